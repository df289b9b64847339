/*
 * Checks how a validation rule stores its parameters and what a resource count reports after each
 * way of building it. The rule is filled through its add methods and then read back through its
 * getters, so order, name uniqueness and separate storage show in the results. The count tests
 * compare getters across constructions, then set a field id.
 */
#include "global_validation_rule.h"
#include "resource_count.h"
#include "translation_rule.h"

#include "field_data_type.h"
#include "field_value.h"
#include "mdev_data_branch_path_cfg_based.h"

#include "make_field_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::unique_ptr<FIELD_VALUE> make_text(const std::string& text)
{
    return make_value(FIELD_DATA_TYPE::STRING, text);
}
} // namespace

TEST(RuleParameters, PositionalKeepOrderAndNamesAreUnique)
{
    GLOBAL_VALIDATION_RULE rule(nullptr);
    rule.add_parameter(make_text("first"));
    rule.add_parameter(make_text("second"));
    rule.add_named_parameter("page", make_text("Main"));
    rule.add_mdev_data_path(std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>());

    // The refused value is freed, the first one stays.
    expect_failure(
        [&] { rule.add_named_parameter("page", make_text("Other")); },
        "m_named_translation_parameters.find(param_name) == m_named_translation_parameters.end()");
    EXPECT_EQ(rule.get_named_translation_parameters().at("page")->get_value_string(), "Main");
    // Stops the test on a wrong size, since the next lines index elements 0 and 1. The named value
    // and the path must not count here: four successful adds, two positional.
    ASSERT_EQ(rule.get_translation_parameters().size(), 2u);
    EXPECT_EQ(rule.get_translation_parameters()[0]->get_value_string(), "first");
    EXPECT_EQ(rule.get_translation_parameters()[1]->get_value_string(), "second");
    EXPECT_EQ(rule.get_mdev_data_paths().size(), 1u);
}

TEST(ResourceCount, ConstructionsGiveConstantFunctionOrEmptyCounts)
{
    const RESOURCE_COUNT empty;
    const RESOURCE_COUNT constant(7u);
    // A null function reads back like the default construction: count 0 and no function.
    const RESOURCE_COUNT function(RESOURCE_COUNT_FUNCTION(nullptr));
    EXPECT_EQ(empty.get_constant_count(), 0u);
    EXPECT_EQ(constant.get_constant_count(), 7u);
    EXPECT_EQ(function.get_constant_count(), 0u);
    for (const RESOURCE_COUNT* count : {&empty, &constant, &function})
    {
        EXPECT_EQ(count->get_function(), nullptr);
        EXPECT_EQ(count->get_count_field_id(), FIELD_TYPE_ID());
        EXPECT_TRUE(count->get_translation_parameters().empty());
    }

    RESOURCE_COUNT field;
    field.set_count_field_id(FIELD_TYPE_ID("ram", "count"));
    EXPECT_EQ(field.get_count_field_id(), FIELD_TYPE_ID("ram", "count"));
}
