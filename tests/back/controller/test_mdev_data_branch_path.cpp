/*
 * Checks how a path of named sections is turned into path elements and read against a device data
 * tree given as XML text. The fixture puts that tree into a world where the device cell gives K1
 * and the reset default gives K2, so the device in a result shows which source was used. Tests
 * take a path from device_path(), append sections, and set the list flag and filters before
 * reading. Text lookups go another way: the path is rewritten to the user string mapping branch
 * and read for reset. Misuse is checked through the text of the failure.
 */
#include "mdev_data_branch_path.h"

#include "field_type_world.h"
#include "mdev_data_filter.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// The gaps in this tree carry the failure and fallback cases: LEVEL is only under grade 1, K2 has
// no GRADES, and grade 3 has no USER_STRING. The TEMP values E, I, E of grades 1, 2, 3 decide
// which grades pass a filter. Filling a gap changes what the tests below expect.
const std::string s_devices =
    "<ROOT>\n"
    " <ZAN_DATA>\n"
    "  <FAMILIES>\n"
    "   <FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\">\n"
    "    <DEVICES>\n"
    "     <DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">\n"
    "      <GRADES>\n"
    "       <GRADE VALUE=\"1\" DATA_TYPE=\"int\"><TEMP VALUE=\"E\" DATA_TYPE=\"string\"/>"
    "<LEVEL VALUE=\"1\" DATA_TYPE=\"int\"/></GRADE>\n"
    "       <GRADE VALUE=\"2\" DATA_TYPE=\"int\"><TEMP VALUE=\"I\" DATA_TYPE=\"string\"/></GRADE>\n"
    "       <GRADE VALUE=\"3\" DATA_TYPE=\"int\"><TEMP VALUE=\"E\" DATA_TYPE=\"string\"/></GRADE>\n"
    "      </GRADES>\n"
    "      <MAX_FREQ VALUE=\"500\" DATA_TYPE=\"double\"/>\n"
    "     </DEVICE>\n"
    "     <DEVICE VALUE=\"K2\" DATA_TYPE=\"string\"><MAX_FREQ VALUE=\"400\" DATA_TYPE=\"double\"/></DEVICE>\n"
    "    </DEVICES>\n"
    "    <USER_STRING_MAPPINGS_DEVICES>\n"
    "     <USER_STRING_MAPPINGS_GRADES>\n"
    "      <GRADE VALUE=\"1\" DATA_TYPE=\"int\" USER_STRING=\"Fastest\"/>\n"
    "      <GRADE VALUE=\"2\" DATA_TYPE=\"int\" USER_STRING=\"Middle\"/>\n"
    "     </USER_STRING_MAPPINGS_GRADES>\n"
    "     <USER_STRING_MAPPINGS_MAX_FREQ VALUE=\"500\" DATA_TYPE=\"double\" USER_STRING=\"500 MHz\"/>\n"
    "    </USER_STRING_MAPPINGS_DEVICES>\n"
    "   </FAMILY>\n"
    "  </FAMILIES>\n"
    " </ZAN_DATA>\n"
    "</ROOT>\n";

// Names a group, page Main and group device, although its type is that of a field ID. The
// dependency sets hold pairs of group and field, so it must match the add_group() call in the
// fixture.
const FIELD_TYPE_ID s_main_group("Main", "device");
const FIELD_TYPE_ID s_device("main", "device");
const FIELD_TYPE_ID s_note("main", "note");

// Device and note fields on the page Main; the device is K2 on reset and
// shown as "Device one" for K1; the note is empty on reset.
class DevicePaths : public ::testing::Test
{
protected:
    DevicePaths() : m_world(s_devices)
    {
        FIELD_TYPE_DESCRIPTION& device = m_world.add_field(s_device, FIELD_DATA_TYPE::STRING, "Device");
        add_allowed(device, FIELD_DATA_TYPE::STRING, "K1", "Device one");
        // K2 as the default keeps reset reads apart from model reads, which see K1.
        device.set_default_value(add_allowed(device, FIELD_DATA_TYPE::STRING, "K2"));
        FIELD_TYPE_DESCRIPTION& note = m_world.add_field(s_note, FIELD_DATA_TYPE::STRING, "Note");
        note.set_default_value(add_allowed(note, FIELD_DATA_TYPE::STRING, ""));
        m_world.add_group("Main", "device", {s_device, s_note});
        // The cell takes the shown text, not the stored value: "Device one" becomes K1 when a path
        // is resolved.
        m_world.set_cell("Main", s_device, "Device one");
    }

    // ROOT|ZAN_DATA|FAMILIES|Talvex 10|DEVICES|<device field>
    std::unique_ptr<MDEV_DATA_BRANCH_PATH> device_path() const
    {
        // A new path is built on each call, so a test may append sections or filters or set the
        // list flag without changing another path.
        auto path = make_family_path();
        // One section gives two elements, the name DEVICES and then the field's value: K1 from the
        // model or K2 on reset.
        path->add_section_by_field("DEVICES", s_main_group, s_device);
        return path;
    }

    std::vector<std::string> read(MDEV_DATA_BRANCH_PATH& path)
    {
        // The pointers stay inside this method and callers get only the texts. The read uses the
        // model's cells, so the device is K1.
        std::vector<const FIELD_VALUE*> values;
        path.read_values(m_world.model(), false, 0, values);
        return value_texts(values);
    }

    FIELD_TYPE_WORLD m_world;
};

// A filter on the value of the node below each child, with values of one kind.
std::unique_ptr<MDEV_DATA_FILTER> make_filter(const std::string& node,
                                              bool include,
                                              FIELD_DATA_TYPE type,
                                              const std::vector<std::string>& texts)
{
    auto filter = std::make_unique<MDEV_DATA_FILTER>(ZAN_FAMILY::KAZRIN);
    filter->set_include(include);
    // An empty section value adds no element, so the relative path is just the node name, looked
    // up below each child of the list.
    filter->get_relative_path().add_section_by_value(node, "");
    // An empty text list leaves the filter without values, which the two modes treat in opposite
    // ways: include then passes no child, exclude passes every child.
    for (const std::string& text : texts)
        filter->add_value(make_value(type, text));
    return filter;
}

TEST_F(DevicePaths, ElementsFromTheModelAndForReset)
{
    auto path = device_path();
    // The note is empty in both reads, so NOTE is followed directly by GRADES, with no empty
    // element between them.
    path->add_section_by_field("NOTE", s_main_group, s_note);
    path->add_section_by_value("GRADES", "");

    std::vector<std::string> from_model;
    path->get_path_vector(m_world.model(), from_model, false, 0, nullptr, nullptr);
    EXPECT_EQ(from_model, (std::vector<std::string>{"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10", "DEVICES", "K1",
                                                    "NOTE", "GRADES"}));

    // Reset reads the reset defaults; an empty one adds no element. The
    // elements are appended to what the vector holds.
    std::vector<std::string> for_reset{"before"};
    // The null model is accepted here because the reset flag is set; MisuseIsRefused covers a null
    // model without it.
    path->get_path_vector(nullptr, for_reset, true, 0, nullptr, nullptr);
    EXPECT_EQ(for_reset, (std::vector<std::string>{"before", "ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10", "DEVICES",
                                                   "K2", "NOTE", "GRADES"}));

    GROUP_FIELD_KEY_SET fields;
    // Sections made from fields give the dependencies; fixed ones such as GRADES add nothing.
    path->collect_field_dependencies(fields);
    EXPECT_EQ(fields, (GROUP_FIELD_KEY_SET{{s_main_group, s_device}, {s_main_group, s_note}}));
}

TEST_F(DevicePaths, DescriptionNamesEachFieldNodeOnce)
{
    auto first = device_path();
    auto second = device_path();
    second->add_section_by_field("NOTE", s_main_group, s_note);
    std::string description = "earlier";
    std::unordered_set<std::string> described;
    std::vector<std::string> elements;
    first->get_path_vector(m_world.model(), elements, false, 0, &description, &described);
    // The shared set remembers that the first path described DEVICES, so this call adds only NOTE.
    // Its value is empty, yet it is still described, which leaves the text ending in "NOTE is ".
    second->get_path_vector(m_world.model(), elements, false, 0, &description, &described);
    EXPECT_EQ(description, "earlier, DEVICES is K1, NOTE is ");
}

TEST_F(DevicePaths, MisuseIsRefused)
{
    MDEV_DATA_BRANCH_PATH empty(ZAN_FAMILY::KAZRIN);
    std::vector<std::string> elements;
    // Reset is requested so that the null model is allowed and the lack of sections is what fails.
    expect_failure([&] { empty.get_path_vector(nullptr, elements, true, 0, nullptr, nullptr); },
                   "(branches_iter != branches_end)");
    const auto path = device_path();
    expect_failure([&] { path->get_path_vector(nullptr, elements, false, 0, nullptr, nullptr); },
                   "get_reset_path || (zan_model != nullptr)");
    // No read has run on this path, so it has sections but no cached elements, and asking for them
    // fails instead of giving an empty path.
    expect_failure([&] { path->get_cached_path(); }, "(!m_cached_path_vector.empty() || m_dev_db_path.empty())");
    expect_failure([] { MDEV_DATA_BRANCH_PATH invalid(ZAN_FAMILY::INVALID); }, "m_family != ZAN_FAMILY::INVALID");

    const MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_FIELD section(ZAN_FAMILY::KAZRIN, "DEVICES",
                                                                    {s_main_group, s_device});
    std::string name;
    std::string value;
    // The value of a field section comes from a model or a reset default, and this overload has no
    // argument for either.
    expect_failure([&] { section.get(name, value); },
                   "This version of the function cannot be called on MDEV_PATH_SECTION_BY_FIELD.");
}

TEST_F(DevicePaths, ListReadsThroughFilters)
{
    struct CASE
    {
        const char* name;
        bool include;
        FIELD_DATA_TYPE type;
        std::vector<std::string> values;
        std::vector<std::string> expected;
    };
    const FIELD_DATA_TYPE string = FIELD_DATA_TYPE::STRING;
    // Including E gives grades 1 and 3, and excluding it leaves grade 2. When include passes no
    // child, the read gives the list node's own name, GRADES, and not an empty result.
    const std::vector<CASE> cases = {
        {"include", true, string, {"E"}, {"1", "3"}},
        {"exclude", false, string, {"E"}, {"2"}},
        {"include without values keeps the list node only", true, string, {}, {"GRADES"}},
        {"exclude without values", false, string, {}, {"1", "2", "3"}},
        {"a value of another kind never matches", true, FIELD_DATA_TYPE::INT, {"1"}, {"GRADES"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own path, so that the filter of one case does not act on the next.
        auto path = device_path();
        path->add_section_by_value("GRADES", "");
        path->set_is_list(true);
        path->add_filter(make_filter("TEMP", c.include, c.type, c.values));
        EXPECT_EQ(read(*path), c.expected);
        // The filter's elements live only for the read.
        expect_failure([&] { (*path->get_sub_branches())[0]->get_cached_path(); },
                       "(!m_cached_path_vector.empty() || m_dev_db_path.empty())");
    }

    // A child without the filter's node fails the read.
    auto path = device_path();
    path->add_section_by_value("GRADES", "");
    path->set_is_list(true);
    // Grade 1 has LEVEL 1 and would pass, but grade 2 has no LEVEL, so the whole read fails rather
    // than skipping that child. The failure names the filter's relative path, not the path of the
    // list.
    path->add_filter(make_filter("LEVEL", true, string, {"1"}));
    expect_failure([&] { read(*path); }, "Cannot find data node 'LEVEL' while searching for LEVEL");
}

TEST_F(DevicePaths, NodeReadsAndFilterDependencies)
{
    auto path = device_path();
    path->add_section_by_value("MAX_FREQ", "");
    // Without the list flag a path reads the VALUE of its last node: 500 belongs to K1, while K2
    // would have given 400.
    EXPECT_EQ(read(*path), std::vector<std::string>{"500"});

    auto missing = device_path();
    missing->add_section_by_value("NOPE", "");
    expect_failure([&] { read(*missing); },
                   "Cannot find data node 'NOPE' while searching for ROOT|ZAN_DATA|FAMILIES|Talvex 10|DEVICES|K1|NOPE");

    // A filter whose relative path has no section cannot be resolved.
    auto list = device_path();
    list->set_is_list(true);
    list->add_filter(std::make_unique<MDEV_DATA_FILTER>(ZAN_FAMILY::KAZRIN));
    // The filter is accepted when it is added; its empty relative path fails only once a read
    // resolves it, on the same condition as an empty branch path.
    expect_failure([&] { read(*list); }, "(branches_iter != branches_end)");

    auto filter = std::make_unique<MDEV_DATA_FILTER>(ZAN_FAMILY::KAZRIN);
    filter->get_relative_path().add_section_by_field("NOTE", s_main_group, s_note);
    auto filtered = std::make_unique<MDEV_DATA_BRANCH_PATH>(ZAN_FAMILY::KAZRIN);
    filtered->add_section_by_value("ROOT", "");
    filtered->add_filter(std::move(filter));
    GROUP_FIELD_KEY_SET fields;
    // The path itself has just a fixed section, so the note can come only from the filter: a
    // path's dependencies include those of its filters.
    filtered->collect_field_dependencies(fields);
    EXPECT_EQ(fields, (GROUP_FIELD_KEY_SET{{s_main_group, s_note}}));
}

TEST(MdevDataBranchPath, UserStringMappingPath)
{
    std::vector<std::string> mapped;
    // DEVICES gets the prefix, the device d after it is dropped, the node n gets the prefix and v
    // is dropped. In the same way DEVICES, K1, GRADES becomes USER_STRING_MAPPINGS_DEVICES,
    // USER_STRING_MAPPINGS_GRADES, so the devices of a family share one mapping.
    MDEV_DATA_BRANCH_PATH::to_user_string_mapping_path({"r", "a", "DEVICES", "d", "n", "v"}, mapped);
    EXPECT_EQ(mapped, (std::vector<std::string>{"r", "a", "USER_STRING_MAPPINGS_DEVICES", "USER_STRING_MAPPINGS_n"}));

    std::vector<std::string> unchanged;
    MDEV_DATA_BRANCH_PATH::to_user_string_mapping_path({"r", "a", "b"}, unchanged);
    EXPECT_EQ(unchanged, (std::vector<std::string>{"r", "a", "b"}));
}

TEST_F(DevicePaths, FindValueTextThroughTheMappingBranch)
{
    MDEV_DATA_BRANCH_PATH::PATH_LIST paths;
    paths.push_back(device_path());
    // K2 has no GRADES node, but the lookup still works because the mapping branch has no device
    // level.
    paths.back()->add_section_by_value("GRADES", "");
    paths.back()->set_is_list(true);
    paths.push_back(device_path());
    paths.back()->add_section_by_value("MAX_FREQ", "");

    // The paths are read for reset: the device is K2 there.
    EXPECT_EQ(MDEV_DATA_BRANCH_PATH::find_value_text(*make_value(FIELD_DATA_TYPE::INT, "2"), paths), "Middle");
    // The match lies behind the second path, whose mapping node carries the value 500 itself,
    // while in the GRADES list the children carry the values. K2's own MAX_FREQ of 400 plays no
    // part.
    EXPECT_EQ(MDEV_DATA_BRANCH_PATH::find_value_text(*make_value(FIELD_DATA_TYPE::DOUBLE, "500"), paths), "500 MHz");
    // Grade 3 exists in the device data but has no mapping entry; that gives an empty text, not a
    // failure.
    EXPECT_EQ(MDEV_DATA_BRANCH_PATH::find_value_text(*make_value(FIELD_DATA_TYPE::INT, "3"), paths), "");
    EXPECT_EQ(MDEV_DATA_BRANCH_PATH::find_value_text(*make_value(FIELD_DATA_TYPE::INT, "2"), {}), "");

    MDEV_DATA_BRANCH_PATH::PATH_LIST unmapped;
    unmapped.push_back(device_path());
    // A mapping node that does not exist fails the lookup, in contrast to a value that an existing
    // node does not list.
    unmapped.back()->add_section_by_value("NOPE", "");
    expect_failure([&] { MDEV_DATA_BRANCH_PATH::find_value_text(*make_value(FIELD_DATA_TYPE::INT, "2"), unmapped); },
                   "Cannot find data node 'USER_STRING_MAPPINGS_NOPE' while searching for "
                   "ROOT|ZAN_DATA|FAMILIES|Talvex 10|USER_STRING_MAPPINGS_DEVICES|USER_STRING_MAPPINGS_NOPE");
}

// A plain TEST is used because the DevicePaths fixture would bring in device data.
TEST(DevicePathsDeathTest, NoPathsGiveNoTextWithoutDeviceData)
{
    // A fresh process, in which no device data has been loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test program anew for the child, so it inherits nothing that
    // earlier tests loaded. The child answers by exit code, 0 for an empty text and 1 otherwise,
    // and _exit ends it without running exit handlers.
    EXPECT_EXIT(
        {
            const std::unique_ptr<FIELD_VALUE> value = make_value(FIELD_DATA_TYPE::INT, "2");
            const bool empty = MDEV_DATA_BRANCH_PATH::find_value_text(*value, {}).empty();
            _exit(empty ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
