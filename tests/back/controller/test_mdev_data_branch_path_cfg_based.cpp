/*
 * Checks paths whose field values come from a configuration instead of a model. Resolving a path
 * needs a ZAN_CONFIGURATION that holds values, while checking it needs only a
 * ZAN_CONFIGURATION_DESCRIPTION that lists fields. Translation rules and resource counts own such
 * paths and run the same check over them, adding the names of missing fields to the caller's list.
 */
#include "mdev_data_branch_path_cfg_based.h"

#include "field_data_type.h"
#include "field_value.h"
#include "resource_count.h"
#include "translation_rule.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const FIELD_TYPE_ID s_device("main", "device");
const FIELD_TYPE_ID s_bank("io", "bank");

// The configuration holds the device field alone. An empty argument still adds the field, with an
// empty value, so it is present and not missing.
std::unique_ptr<ZAN_CONFIGURATION> make_configuration(const std::string& device)
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
    value->set_value_string(device);
    configuration->add_field(s_device, std::move(value));
    return configuration;
}

std::vector<std::string> path_of(const MDEV_DATA_BRANCH_PATH_CFG_BASED& path, const ZAN_CONFIGURATION& configuration)
{
    std::vector<std::string> elements;
    path.get_path(configuration, elements);
    return elements;
}
} // namespace

TEST(MdevDataBranchPathCfgBased, EmptyValuesStayExceptTheLast)
{
    MDEV_DATA_BRANCH_PATH_CFG_BASED path;
    path.add_section_by_value("ROOT", "");
    path.add_section_by_value("DEVICES", "");
    // This section is last, so its empty value is dropped, while the empty values of ROOT and
    // DEVICES stay as elements. With K1 the path has six elements, with an empty device five.
    path.add_section_by_field("DEVICE", s_device);
    EXPECT_EQ(path_of(path, *make_configuration("K1")),
              (std::vector<std::string>{"ROOT", "", "DEVICES", "", "DEVICE", "K1"}));
    EXPECT_EQ(path_of(path, *make_configuration("")), (std::vector<std::string>{"ROOT", "", "DEVICES", "", "DEVICE"}));

    MDEV_DATA_BRANCH_PATH_CFG_BASED only_field;
    only_field.add_section_by_field("DEVICE", s_device);
    EXPECT_EQ(path_of(only_field, *make_configuration("")), std::vector<std::string>{"DEVICE"});

    // A path without sections fails even though the configuration is complete.
    const MDEV_DATA_BRANCH_PATH_CFG_BASED empty;
    expect_failure([&] { path_of(empty, *make_configuration("K1")); }, "(branches_iter != branches_end)");
}

TEST(MdevDataBranchPathCfgBased, MissingFieldsAreNamedInSectionOrder)
{
    ZAN_CONFIGURATION_DESCRIPTION description;
    description.add_field(s_device);

    MDEV_DATA_BRANCH_PATH_CFG_BASED path;
    path.add_section_by_field("BANK", s_bank);
    // A fixed section refers to no field, so the check passes over it.
    path.add_section_by_value("ROOT", "x");
    path.add_section_by_field("DEVICE", s_device);
    path.add_section_by_field("RAIL", FIELD_TYPE_ID("power", "rail"));
    std::vector<std::string> missing{"earlier"};
    // Names are appended as category:name after what the list already holds, in the order of the
    // sections; the known device field is left out.
    EXPECT_FALSE(path.check_fields_in_configuration(description, missing));
    EXPECT_EQ(missing, (std::vector<std::string>{"earlier", "io:bank", "power:rail"}));

    description.add_field(s_bank);
    description.add_field(FIELD_TYPE_ID("power", "rail"));
    // The check does not empty the list itself, so old names would otherwise remain.
    missing.clear();
    EXPECT_TRUE(path.check_fields_in_configuration(description, missing));
    EXPECT_TRUE(missing.empty());
}

TEST(MdevDataBranchPathCfgBased, RulesCheckEveryPath)
{
    ZAN_CONFIGURATION_DESCRIPTION description;
    description.add_field(s_device);
    auto path_with = [](const FIELD_TYPE_ID& field) {
        auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
        path->add_section_by_field("NODE", field);
        return path;
    };

    // A null function is enough here, since the test only validates paths. A rule without paths
    // passes.
    TRANSLATION_RULE translation(TRANSLATION_FUNCTION(nullptr));
    std::vector<std::string> missing;
    EXPECT_TRUE(translation.validate_mdev_data_paths(description, missing));
    translation.add_mdev_data_path(path_with(s_bank));
    translation.add_mdev_data_path(path_with(s_device));
    // This path comes after one that fails and one that passes; its field is still reported, so
    // validation does not stop at the first missing field.
    translation.add_mdev_data_path(path_with(FIELD_TYPE_ID("power", "rail")));
    EXPECT_FALSE(translation.validate_mdev_data_paths(description, missing));
    EXPECT_EQ(missing, (std::vector<std::string>{"io:bank", "power:rail"}));

    RESOURCE_COUNT count;
    count.add_mdev_data_path(path_with(s_device));
    missing.clear();
    EXPECT_TRUE(count.validate_mdev_data_paths(description, missing));
    EXPECT_TRUE(missing.empty());
}
