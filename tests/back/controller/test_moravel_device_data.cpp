/*
 * Checks how two XML data files become one tree of device data: they are read, the second is
 * merged into the first, LINKs make a node share the children of another, and the result becomes
 * the current tree only if the whole load succeeds. Lookups then follow paths of tags or values
 * through that tree. The files lie in a temporary working folder and must be written before each
 * load. Returned nodes and values are raw pointers into a tree, so its shared pointer has to
 * outlive them.
 */
#include "moravel_device_data.h"

#include "current_dir.h"
#include "device_data_outline.h"
#include "device_file_text.h"
#include "field_value.h"
#include "ini_settings.h"
#include "mdev_data_filter.h"
#include "moravel_device_data_node.h"
#include "repeated_text.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "tagged_dom_parser.h"
#include "temp_dir.h"
#include "xml_parser_db.h"
#include "xml_parser_mddb.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace MORAVEL_DEVICE_DATA;

// A path element may name a node by tag or by value: FAMILIES is a tag, while "Talvex 10" and
// "K4270A" are values of a FAMILY and a DEVICE.
const std::string s_device_path = "ROOT|ZAN_DATA|FAMILIES|Talvex 10|DEVICES|K4270A";

const std::string s_devices =
    "<ROOT>\n"
    "  <ZAN_DATA>\n"
    "    <FAMILIES>\n"
    "      <FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\">\n"
    "        <DEVICES>\n"
    "          <DEVICE VALUE=\"K4270A\" DATA_TYPE=\"string\" USER_STRING=\"Talvex 10 K4270A\">\n"
    "            <RAILS>\n"
    "              <RAIL VALUE=\"VCC\" DATA_TYPE=\"string\">\n"
    "                <VOLTAGE VALUE=\"0.9\" DATA_TYPE=\"double\"/>\n"
    "                <IS_VID_RAIL VALUE=\"true\" DATA_TYPE=\"bool\"/>\n"
    "                <RAIL VALUE=\"VCC_HPS\" DATA_TYPE=\"string\"/>\n"
    "              </RAIL>\n"
    "              <RAIL VALUE=\"VCCIO\" DATA_TYPE=\"string\" USER_STRING=\"I/O supply\">\n"
    "                <VOLTAGE VALUE=\"1.8\" DATA_TYPE=\"double\"/>\n"
    "                <IS_VID_RAIL VALUE=\"false\" DATA_TYPE=\"bool\"/>\n"
    "              </RAIL>\n"
    "              <RAIL VALUE=\"VCCPT\" DATA_TYPE=\"string\">\n"
    "                <VOLTAGE VALUE=\"1.8\" DATA_TYPE=\"double\"/>\n"
    "                <IS_VID_RAIL VALUE=\"false\" DATA_TYPE=\"bool\"/>\n"
    "              </RAIL>\n"
    "            </RAILS>\n"
    "            <PACKAGES LINK=\"ROOT|ZAN_DATA|PACKAGE_LIBRARY\"/>\n"
    "            <REGIONS>\n"
    "              <CORE><ORIENTATION VALUE=\"North\" DATA_TYPE=\"string\"/>\n"
    "                <LEFT VALUE=\"0\" DATA_TYPE=\"int\"/><BOTTOM VALUE=\"0\" DATA_TYPE=\"int\"/>\n"
    "                <RIGHT VALUE=\"119\" DATA_TYPE=\"int\"/><TOP VALUE=\"89\" DATA_TYPE=\"int\"/></CORE>\n"
    "              <FLIPPED><ORIENTATION VALUE=\"FX\" DATA_TYPE=\"string\"/>\n"
    "                <LEFT VALUE=\"0\" DATA_TYPE=\"int\"/><BOTTOM VALUE=\"0\" DATA_TYPE=\"int\"/>\n"
    "                <RIGHT VALUE=\"9\" DATA_TYPE=\"int\"/><TOP VALUE=\"9\" DATA_TYPE=\"int\"/></FLIPPED>\n"
    "              <TEXT_EDGE><ORIENTATION VALUE=\"E\" DATA_TYPE=\"string\"/>\n"
    "                <LEFT VALUE=\"0\" DATA_TYPE=\"string\"/></TEXT_EDGE>\n"
    "              <NO_TOP><ORIENTATION VALUE=\"E\" DATA_TYPE=\"string\"/>\n"
    "                <LEFT VALUE=\"0\" DATA_TYPE=\"int\"/><BOTTOM VALUE=\"0\" DATA_TYPE=\"int\"/>\n"
    "                <RIGHT VALUE=\"9\" DATA_TYPE=\"int\"/></NO_TOP>\n"
    "            </REGIONS>\n"
    "          </DEVICE>\n"
    "        </DEVICES>\n"
    "      </FAMILY>\n"
    "    </FAMILIES>\n"
    "    <PACKAGE_LIBRARY>\n"
    "      <PACKAGE VALUE=\"F672\" DATA_TYPE=\"string\"><PINS VALUE=\"672\" DATA_TYPE=\"unsigned_int\"/></PACKAGE>\n"
    "      <PACKAGE VALUE=\"F1152\" DATA_TYPE=\"string\"><PINS VALUE=\"1152\" DATA_TYPE=\"unsigned_int\"/></PACKAGE>\n"
    "    </PACKAGE_LIBRARY>\n"
    "  </ZAN_DATA>\n"
    "</ROOT>\n";

// The FAMILY has the same tag and value as the one in the device file, so its POWER_MODULES go
// into that family. The VARIANT shares just the value, so it must become a separate node.
const std::string s_power_modules = "<ROOT>\n"
                                    "  <ZAN_DATA>\n"
                                    "    <FAMILIES>\n"
                                    "      <FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\">\n"
                                    "        <POWER_MODULES>\n"
                                    "          <MODULE VALUE=\"PM-12A\" DATA_TYPE=\"string\"><MAX_CURRENT VALUE=\"12\" "
                                    "DATA_TYPE=\"double\"/></MODULE>\n"
                                    "        </POWER_MODULES>\n"
                                    "      </FAMILY>\n"
                                    "      <VARIANT VALUE=\"Talvex 10\" DATA_TYPE=\"string\"/>\n"
                                    "    </FAMILIES>\n"
                                    "  </ZAN_DATA>\n"
                                    "</ROOT>\n";

std::vector<std::string> texts_of(const std::vector<const FIELD_VALUE*>& values)
{
    std::vector<std::string> texts;
    for (const FIELD_VALUE* value : values)
        texts.push_back(value->value_to_string());
    return texts;
}

// Keeps the order of the children, so a comparison also checks where merged or adopted nodes were
// placed.
std::vector<std::string> tags_of(const MORAVEL_DEVICE_DATA_NODE& node)
{
    std::vector<std::string> tags;
    for (const auto& child : node.get_children())
        tags.push_back(child->get_tag());
    return tags;
}

// Both data files in an otherwise empty working folder; the common data
// folder is empty.
class DeviceData : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration, not of this list, so both
    // temporary folders exist before their paths are used here.
    DeviceData() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_common.path().string())
    {
        // The load is given a family and no file name: it finds the files through the working
        // folder, which is already set when the body runs.
        write_files(s_devices, s_power_modules);
        m_root = load(ZAN_FAMILY::KAZRIN);
    }

    // Replaces both files, so a test can call it again with other contents and load a second time.
    // The tree read earlier is not touched by this.
    void write_files(const std::string& devices, const std::string& power_modules) const
    {
        m_work.write("devices.wtrdb", devices);
        m_work.write("dovriant.wtrdb", power_modules);
    }

    // With the default mode a missing node throws, so tests may use the result without a null
    // check. With the other modes it can be null.
    const MORAVEL_DEVICE_DATA_NODE* node_at(const std::string& path_text, int mode = FIND_THROW) const
    {
        return find_node(m_root.get(), split_path(path_text), mode);
    }

    // The folders must stay declared before the two members that use their paths. Destruction runs
    // in reverse, so the working folder and the environment setting are given up before the
    // folders go.
    TEMP_DIR m_work;
    TEMP_DIR m_common;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    // Holds the tree of the constructor for the whole test, which keeps node pointers valid when a
    // later load replaces the current tree, and gives a failed load something to be compared with.
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;
};

struct FILTER_SETUP
{
    // True keeps the children that match, false drops them. An empty relative path means that the
    // filter looks at the child's own value.
    bool include;
    std::vector<std::string> relative_path;
    std::vector<std::pair<std::string, std::string>> values; // type name, text
};

// Builds a filter step by step: the direction, the path below the child, and then the accepted
// values. The caller owns the result and must keep it while raw pointers to it are in use.
std::unique_ptr<MDEV_DATA_FILTER> make_filter(const FILTER_SETUP& setup)
{
    auto filter = std::make_unique<MDEV_DATA_FILTER>(ZAN_FAMILY::KAZRIN);
    filter->set_include(setup.include);
    for (const std::string& element : setup.relative_path)
        filter->get_relative_path().add_section_by_value(element, "");
    // The cached path is brought up to date once all elements are added, and not at all when there
    // are none.
    if (!setup.relative_path.empty())
        filter->update_cached_path(nullptr, true, 0);
    for (const auto& typed : setup.values)
    {
        // The type name decides the kind of value, which matters because a double 1.8 and a string
        // "1.8" do not match each other.
        std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create_from_type_name(typed.first);
        value->set_value_from_string(typed.second, true);
        filter->add_value(std::move(value));
    }
    return filter;
}

// Covers both steps after reading: the merge of the second file and the resolving of LINKs, whose
// targets may be reached by either path afterwards.
TEST_F(DeviceData, PowerModulesAreMergedAndLinksResolved)
{
    EXPECT_EQ(get_root(), m_root);
    EXPECT_EQ(
        node_at("ROOT|ZAN_DATA|FAMILIES|Talvex 10|POWER_MODULES|PM-12A|MAX_CURRENT")->get_value()->get_value_double(),
        12.0);
    // Equal tag and value: merged; another tag: appended beside it.
    EXPECT_EQ(tags_of(*node_at("ROOT|ZAN_DATA|FAMILIES")), (std::vector<std::string>{"FAMILY", "VARIANT"}));
    // The family keeps its own children first and gets those of the second file behind them.
    EXPECT_EQ(tags_of(*node_at("ROOT|ZAN_DATA|FAMILIES|FAMILY")),
              (std::vector<std::string>{"DEVICES", "POWER_MODULES"}));

    // The linked children are the same nodes under both parents.
    const MORAVEL_DEVICE_DATA_NODE* pins = node_at(s_device_path + "|PACKAGES|F672|PINS");
    // Comparing addresses, not texts, shows that the linked children are shared and not copied.
    EXPECT_EQ(pins, node_at("ROOT|ZAN_DATA|PACKAGE_LIBRARY|F672|PINS"));
    EXPECT_EQ(pins->get_line(), 41u);
    // A resolved link is removed from the node, so PACKAGES looks like a node that had these
    // children from the beginning.
    EXPECT_TRUE(node_at(s_device_path + "|PACKAGES")->get_links().empty());
    std::vector<std::string> texts;
    // With tags instead of values the path fits both packages, and the shared nodes are found
    // through the link in file order.
    collect_value_texts(m_root.get(), split_path("ROOT|ZAN_DATA|FAMILIES|FAMILY|DEVICES|DEVICE|PACKAGES|PACKAGE|PINS"),
                        texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"672", "1152"}));
}

// The mode decides what a missing node means: FIND_THROW fails, FIND_NULL gives null wherever the
// path breaks, and FIND_NULL_IF_LAST_MISSING gives null for the last element but fails for an
// earlier one.
TEST_F(DeviceData, FindNodeModes)
{
    struct CASE
    {
        std::string path;
        int mode;
        std::string found; // value text of the node; empty for null
        std::string failure;
    };
    const std::string rails = s_device_path + "|RAILS";
    // Matching ignores letter case and accepts a tag, a value or a USER_STRING. An element that
    // names the node already reached stays there: that is why the path may begin with ROOT or
    // below it, and why VCC|RAIL|RAIL ends at VCC and not at its child VCC_HPS, whose tag is also
    // RAIL. A plain RAIL takes the first of the three rails.
    const CASE cases[] = {
        {s_device_path, FIND_THROW, "K4270A", ""},
        {"ZAN_DATA|FAMILIES|Talvex 10|DEVICES|K4270A", FIND_THROW, "K4270A", ""},
        {"root|zan_data|families|TALVEX 10|devices|talvex 10 k4270a", FIND_THROW, "K4270A", ""},
        {rails + "|i/o SUPPLY", FIND_THROW, "VCCIO", ""},
        {rails + "|RAIL", FIND_THROW, "VCC", ""},
        {rails + "|VCC|RAIL|RAIL", FIND_THROW, "VCC", ""},
        {rails + "|VCC|VCC_HPS", FIND_THROW, "VCC_HPS", ""},
        {rails + "|VCCX", FIND_NULL_IF_LAST_MISSING, "", ""},
        {rails + "|VCCX", FIND_NULL, "", ""},
        {s_device_path + "|NOPE|VCC", FIND_NULL, "", ""},
        {rails + "|VCCX", FIND_THROW, "", "Cannot find data node 'VCCX' while searching for " + rails + "|VCCX"},
        {s_device_path + "|NOPE|VCC", FIND_NULL_IF_LAST_MISSING, "",
         "Cannot find data node 'NOPE' while searching for " + s_device_path + "|NOPE|VCC"},
        {"", FIND_THROW, "", "Cannot find data node '' while searching for "},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
        if (!c.failure.empty())
        {
            // The message gives the element that failed and the whole path, so a break in the
            // middle can be told from a missing last node.
            expect_failure([&] { node_at(c.path, c.mode); }, c.failure);
            continue;
        }
        const FIELD_VALUE* value = get_value(m_root.get(), split_path(c.path), c.mode);
        EXPECT_EQ(value == nullptr ? std::string() : value->value_to_string(), c.found);
    }
    // A path without elements fails even with FIND_NULL. It differs from the path split from an
    // empty text, which has one empty element and fails as an ordinary missing node.
    expect_failure([&] { find_node(m_root.get(), {}, FIND_NULL); }, "Can't search for a data node with an empty path");
}

// A text with n separators gives n + 1 elements, so "|a|" gives three and the empty text one.
// Dropping empty elements would turn a mistyped path into a valid one.
TEST(DeviceDataPaths, SplitKeepsEmptyElements)
{
    EXPECT_EQ(split_path("a|b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split_path("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split_path("|a|"), (std::vector<std::string>{"", "a", ""}));
    EXPECT_EQ(split_path(""), (std::vector<std::string>{""}));
}

// The values of a node's children are returned, or the node's own value when it has no children or
// the filters leave none. A child without a VALUE shows its tag as its text.
TEST_F(DeviceData, GetValuesWithFilters)
{
    const std::string rails = s_device_path + "|RAILS";
    struct CASE
    {
        const char* label;
        std::string path;
        std::vector<FILTER_SETUP> filters;
        // Tells a null filter list from one that is given but empty; both let all children
        // through.
        bool use_filters;
        std::vector<std::string> expected;
        std::string user_string;
    };
    const std::vector<std::pair<std::string, std::string>> io_voltage = {{"double", "1.8"}};
    // Two filters must both agree: 1.8 keeps VCCIO and VCCPT, then excluding the value VCCIO
    // leaves VCCPT. With 3.3 nothing passes, so the node's own text RAILS comes back instead of an
    // empty list. The string "1.8" has the same effect, because VOLTAGE is a double.
    const CASE cases[] = {
        {"children", rails, {}, false, {"VCC", "VCCIO", "VCCPT"}, ""},
        {"leaf", rails + "|VCC|VOLTAGE", {}, false, {"0.9"}, ""},
        {"user string", s_device_path, {}, false, {"RAILS", "PACKAGES", "REGIONS"}, "Talvex 10 K4270A"},
        {"include", rails, {{true, {"VOLTAGE"}, io_voltage}}, true, {"VCCIO", "VCCPT"}, ""},
        {"exclude", rails, {{false, {"VOLTAGE"}, io_voltage}}, true, {"VCC"}, ""},
        {"own value", rails, {{true, {}, {{"string", "VCCPT"}}}}, true, {"VCCPT"}, ""},
        {"two filters",
         rails,
         {{true, {"VOLTAGE"}, io_voltage}, {false, {}, {{"string", "VCCIO"}}}},
         true,
         {"VCCPT"},
         ""},
        {"no filters given", rails, {}, true, {"VCC", "VCCIO", "VCCPT"}, ""},
        {"all filtered out", rails, {{true, {"VOLTAGE"}, {{"double", "3.3"}}}}, true, {"RAILS"}, ""},
        {"other kind never matches", rails, {{true, {"VOLTAGE"}, {{"string", "1.8"}}}}, true, {"RAILS"}, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The filters are owned here and passed as raw pointers, so this vector must live until
        // the values have been fetched.
        std::vector<std::unique_ptr<MDEV_DATA_FILTER>> owned;
        std::vector<MDEV_DATA_FILTER*> filters;
        for (const FILTER_SETUP& setup : c.filters)
        {
            owned.push_back(make_filter(setup));
            filters.push_back(owned.back().get());
        }
        std::vector<const FIELD_VALUE*> values;
        // Starting from a text shows that the call overwrites it, with an empty text where the
        // node has no USER_STRING.
        std::string user_string = "previous";
        get_values(m_root.get(), split_path(c.path), values, user_string, c.use_filters ? &filters : nullptr);
        EXPECT_EQ(texts_of(values), c.expected);
        EXPECT_EQ(user_string, c.user_string);
    }
}

// When the list already holds values, a node's own value is not added as a substitute, and a path
// that breaks off adds nothing and does not throw.
TEST_F(DeviceData, GetValuesIntoAFilledListAndOnMissingNodes)
{
    const FIELD_VALUE* earlier = node_at(s_device_path)->get_value();
    const auto all_filtered_out = make_filter({true, {"VOLTAGE"}, {{"double", "3.3"}}});
    const std::vector<MDEV_DATA_FILTER*> filters{all_filtered_out.get()};

    std::vector<const FIELD_VALUE*> values{earlier};
    std::string user_string = "previous";
    // The three calls cover a leaf, a node whose children are all filtered out, and a missing
    // node. The first two would each give one value with an empty list.
    get_values(m_root.get(), split_path(s_device_path + "|RAILS|VCC|VOLTAGE"), values, user_string, nullptr);
    get_values(m_root.get(), split_path(s_device_path + "|RAILS"), values, user_string, &filters);
    get_values(m_root.get(), split_path(s_device_path + "|NOPE|RAILS"), values, user_string, nullptr);
    EXPECT_EQ(values, (std::vector<const FIELD_VALUE*>{earlier}));
    EXPECT_EQ(user_string, "");

    // The lookup below a child is strict: a filter path that the child lacks fails the whole call.
    // The message shows just the relative path, not that of the node being read.
    const auto missing_below = make_filter({true, {"NOPE"}, {}});
    const std::vector<MDEV_DATA_FILTER*> failing{missing_below.get()};
    expect_failure(
        [&] { get_values(m_root.get(), split_path(s_device_path + "|RAILS"), values, user_string, &failing); },
        "Cannot find data node 'NOPE' while searching for NOPE");
}

// Unlike a search for one node, which stops at the first fit, this follows every child that
// matches an element and adds the values in file order.
TEST_F(DeviceData, SearchReachesEveryMatch)
{
    const std::string voltages = "ROOT|ZAN_DATA|FAMILIES|FAMILY|DEVICES|DEVICE|RAILS|RAIL|VOLTAGE";
    std::vector<std::string> texts;
    collect_value_texts(m_root.get(), split_path(voltages), texts);
    // The value 1.8 appears twice, for VCCIO and VCCPT: equal texts are not merged.
    EXPECT_EQ(texts, (std::vector<std::string>{"0.9", "1.8", "1.8"}));

    std::vector<const FIELD_VALUE*> values;
    collect_values(m_root.get(), split_path("ROOT|ZAN_DATA|FAMILIES|talvex 10|DEVICES|DEVICE|RAILS|VCCIO|VOLTAGE"),
                   values);
    EXPECT_EQ(values, (std::vector<const FIELD_VALUE*>{node_at(s_device_path + "|RAILS|VCCIO|VOLTAGE")->get_value()}));

    // The first element names the start node itself.
    collect_values(m_root.get(), split_path("ZAN_DATA|FAMILIES"), values);
    // ZAN_DATA does not name the start node ROOT, so nothing matches and the one value from the
    // call before remains. The search for a single node accepts such a shortened path, this one
    // does not.
    EXPECT_EQ(values.size(), 1u);
    expect_failure([&] { collect_values(m_root.get(), {}, values); },
                   "Cannot use an empty string as the path to search through device database");
}

// A box is read from five children of the node at a relative path. A missing box is no failure,
// but a box that exists must be complete and have integer sides.
TEST_F(DeviceData, Boxes)
{
    const MORAVEL_DEVICE_DATA_NODE* device = node_at(s_device_path);
    const WTR_BOX core = get_box(device, "REGIONS|CORE");
    EXPECT_EQ(std::make_tuple(core.left, core.bottom, core.right, core.top, core.orientation),
              std::make_tuple(0, 0, 119, 89, 'N'));
    // The result for a missing box has right below left and top below bottom, 0 against 1, so it
    // can be recognised as empty.
    const WTR_BOX missing = get_box(device, "REGIONS|NOPE");
    EXPECT_EQ(std::make_tuple(missing.left, missing.bottom, missing.right, missing.top, missing.orientation),
              std::make_tuple(1, 1, 0, 0, 'N'));

    // The sides of this box are fine, so the failure comes from the orientation alone.
    expect_failure([&] { get_box(device, "REGIONS|FLIPPED"); }, "Invalid UDM orientation: FX");
    expect_failure([&] { get_box(device, "REGIONS|TEXT_EDGE"); },
                   "Cannot return int from a type that is not FIELD_VALUE_INT!");
    expect_failure([&] { get_box(device, "REGIONS|NO_TOP"); }, "Cannot find data node 'TOP' while searching for TOP");
}

// An orientation is reduced to one character. A plain direction counts by its first letter, so
// "North" and "N" are equal; after an F exactly one more letter is allowed, and the pair gets a
// character of its own, such as 'Y' for FN.
TEST(DeviceDataBox, Orientations)
{
    const std::pair<std::string, char> accepted[] = {
        {"N", 'N'},  {"North", 'N'}, {"E", 'E'},  {"S", 'S'},  {"West", 'W'},
        {"FN", 'Y'}, {"FS", 'X'},    {"FE", '-'}, {"FW", '+'},
    };
    for (const auto& entry : accepted)
        EXPECT_EQ(WTR_BOX::parse_orientation(entry.first), entry.second) << entry.first;

    // Length is checked before the letters: "F" is too short and "FNW" too long, while "FX" has
    // the right length and fails on its letter. Lower case is not accepted, in contrast to the
    // paths.
    const std::pair<std::string, std::string> refused[] = {
        {"", "o.size() >= 1"},
        {"F", "o.size() == 2"},
        {"FNW", "o.size() == 2"},
        {"FX", "Invalid UDM orientation: FX"},
        {"n", "Invalid UDM orientation: n"},
    };
    for (const auto& entry : refused)
        expect_failure([&] { WTR_BOX::parse_orientation(entry.first); }, entry.second);
}

// The new tree takes over only at the end of a load that worked. A failure in reading, merging or
// linking must leave the same tree object in place, so its users see no half-built data.
TEST_F(DeviceData, FailedLoadKeepsThePreviousTree)
{
    struct CASE
    {
        std::string devices;
        std::string power_modules;
        std::string failure;
    };
    // The link leads to the parent of the node itself. Adopting that parent's children would put
    // PACKAGES below itself and make the tree endless.
    const std::string linked_to_ancestor = "<ROOT><ZAN_DATA><PACKAGES LINK=\"ROOT|ZAN_DATA\"/></ZAN_DATA></ROOT>";
    // The first two cases fail in the merge: the second file's root must agree with the first in
    // tag and value. The others fail on a link or on a typed value. The path is made canonical
    // because the message shows the file that way, which differs when the temporary folder is
    // reached through a symbolic link.
    const CASE cases[] = {
        {s_devices, "<OTHER/>", "dovriant_data_loaded == true"},
        {s_devices, "<ROOT VALUE=\"1\" DATA_TYPE=\"int\"/>", "dovriant_data_loaded == true"},
        {linked_to_ancestor, "<ROOT/>",
         "LINK 'ROOT|ZAN_DATA' of data node 'PACKAGES' on line 1 leads back to the node itself or to one of its "
         "ancestors"},
        {"<ROOT>\n<A LINK=\"ROOT|A\"/></ROOT>", "<ROOT/>",
         "LINK 'ROOT|A' of data node 'A' on line 2 leads back to the node itself or to one of its ancestors"},
        {"<ROOT><A LINK=\"ROOT|B\"/></ROOT>", "<ROOT/>", "Cannot find data node 'B' while searching for ROOT|B"},
        {"<ROOT><RAIL VALUE=\"VCC\"/></ROOT>", "<ROOT/>",
         "Attribute DATA_TYPE not found in node RAIL in " +
             (std::filesystem::canonical(m_work.path()) / "devices.wtrdb").string() + ":1"},
        {"<ROOT><RAIL VALUE=\"VCC\" DATA_TYPE=\"float\"/></ROOT>", "<ROOT/>", "Unsupported FIELD_VALUE type: float!"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.failure);
        write_files(c.devices, c.power_modules);
        expect_failure([] { load(ZAN_FAMILY::KAZRIN); }, c.failure);
        // The comparison is of pointers, so an equal tree built anew would not pass.
        EXPECT_EQ(get_root(), m_root);
    }
}

// SLOT has no link in the first file and gets it through the merge, so links must be resolved
// after merging. The node adopts the children of the target, PART, and not LIBRARY itself.
TEST_F(DeviceData, LinkOfAMergedPowerModuleNodeIsResolved)
{
    write_files("<ROOT><LIBRARY><PART VALUE=\"7\" DATA_TYPE=\"int\"/></LIBRARY><SLOT/></ROOT>",
                "<ROOT><SLOT LINK=\"ROOT|LIBRARY\"/></ROOT>");
    const auto root = load(ZAN_FAMILY::KAZRIN);
    const MORAVEL_DEVICE_DATA_NODE* slot = find_node(root.get(), split_path("ROOT|SLOT"), FIND_THROW);
    EXPECT_EQ(tags_of(*root), (std::vector<std::string>{"LIBRARY", "SLOT"}));
    EXPECT_EQ(tags_of(*slot), (std::vector<std::string>{"PART"}));
    EXPECT_TRUE(slot->get_links().empty());
}

// Merging the two SLOT nodes brings together two equal links. PART must still appear once, not
// once per link.
TEST_F(DeviceData, ATargetThatBothMergedFilesLinkIsAdoptedOnce)
{
    write_files("<ROOT><LIBRARY><PART VALUE=\"7\" DATA_TYPE=\"int\"/></LIBRARY><SLOT LINK=\"ROOT|LIBRARY\"/></ROOT>",
                "<ROOT><SLOT LINK=\"ROOT|LIBRARY\"/></ROOT>");
    const auto root = load(ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(tags_of(*find_node(root.get(), split_path("ROOT|SLOT"), FIND_THROW)), (std::vector<std::string>{"PART"}));
}

TEST_F(DeviceData, ElementsAddedByOverrideRecordsLoadWithLineZero)
{
    INI_SETTINGS& settings = INI_SETTINGS::get();
    // The settings are one object shared by all tests, so a copy is taken here and put back right
    // after the load; otherwise the records would change later loads.
    const INI_SETTINGS saved = settings;
    // Records are separated by && and their parts by $$: the file, the action, the path and, for
    // an addition, the XML. Here one record adds EXTRA to the device file and the other removes
    // VARIANT from the second file.
    settings.add_setting(INI_SETTINGS::s_override_xml_data,
                         "DEVICE$$ADD$$ROOT|ZAN_DATA$$<EXTRA VALUE=\"7\" DATA_TYPE=\"int\"/>&&"
                         "DOVRIANT$$DELETE$$ROOT|ZAN_DATA|FAMILIES|VARIANT");
    const auto root = load(ZAN_FAMILY::KAZRIN);
    settings = saved;

    const MORAVEL_DEVICE_DATA_NODE* extra = find_node(root.get(), split_path("ROOT|ZAN_DATA|EXTRA"), FIND_THROW);
    EXPECT_EQ(extra->get_value()->get_value_int(), 7);
    // An added element has no place in the file, so its line is 0, which no element read from a
    // file has.
    EXPECT_EQ(extra->get_line(), 0u);
    // Without the record this list would also have VARIANT. The deletion is applied to the second
    // file's data before it can reach the merged tree.
    EXPECT_EQ(tags_of(*find_node(root.get(), split_path("ROOT|ZAN_DATA|FAMILIES"), FIND_THROW)),
              (std::vector<std::string>{"FAMILY"}));
}

// The device database with the override records of the values read into a
// tree as it is read, without a document, and the same read into a document
// first, with the records applied to the document: the outline of the tree,
// or the failure.
std::string tree_outlines(const std::vector<std::string>& records)
{
    // Both ways write into a text, either an outline or "failure: " with the message, so that
    // equal failures compare as equal just like equal trees.
    std::string streamed;
    std::string from_document;
    try
    {
        // Each way has its own parser, so nothing that the first leaves behind can influence the
        // second.
        XML_PARSER_MDDB parser;
        parser.parse_override_records(records);
        streamed = device_data_outline(*parser.read_tree(ZAN_FAMILY::KAZRIN));
    }
    catch (const std::exception& failure)
    {
        streamed = std::string("failure: ") + failure.what();
    }
    try
    {
        XML_PARSER_MDDB parser;
        parser.parse_override_records(records);
        parser.load(ZAN_FAMILY::KAZRIN);
        from_document = device_data_outline(*parser.get_tree());
    }
    catch (const std::exception& failure)
    {
        from_document = std::string("failure: ") + failure.what();
    }
    // A difference is recorded without stopping, and the caller still gets the first result for
    // its own check.
    EXPECT_EQ(streamed, from_document);
    return streamed;
}

// The same tree, or the same failure (a value that fails is reported only
// once the file is known to be well-formed, and only when the records leave
// its element in the tree).
TEST_F(DeviceData, TreeReadWithoutADocumentIsTheTreeOfTheDocument)
{
    // The second text mixes in what the tree does not keep as nodes: a declaration, a comment,
    // text, a processing instruction and CDATA. The third has two bad values, of which both ways
    // must report the same one. In the fourth a bad value comes before a tag that is not closed,
    // and the broken XML takes precedence.
    const std::string texts[] = {
        s_devices,
        "<?xml version=\"1.0\"?>\n<!-- note -->\n<ROOT>text<A/><?pi data?>\n<B VALUE=\" x &amp; y \" "
        "DATA_TYPE=\"string\" LINK=\"ROOT|A\"><![CDATA[c]]></B></ROOT>",
        "<ROOT><RAIL VALUE=\"VCC\"/><RAIL VALUE=\"1\" DATA_TYPE=\"float\"/></ROOT>",
        "<ROOT><RAIL VALUE=\"VCC\"/><BROKEN></ROOT>",
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        m_work.write("devices.wtrdb", text);
        // The result is not needed here, since the comparison of the two ways happens inside the
        // call.
        tree_outlines({});
    }

    // Paths find elements by attributes that the tree does not keep (KIND),
    // by VALUE as written rather than as its typed value shows it (0.50),
    // and in elements that earlier records added; an element whose value
    // fails counts only when it stays.
    m_work.write("devices.wtrdb",
                 "<ROOT>\n"
                 "  <GROUP VALUE=\"G1\" DATA_TYPE=\"string\" KIND=\"k\">\n"
                 "    <ITEM VALUE=\"0.50\" DATA_TYPE=\"double\"/><ITEM VALUE=\"B\" DATA_TYPE=\"string\" KIND=\"k\"/>\n"
                 "  </GROUP>\n"
                 "  <GROUP VALUE=\"G2\" DATA_TYPE=\"string\"><ITEM VALUE=\"C\" DATA_TYPE=\"string\"/>\n"
                 "    <BAD VALUE=\"x\" DATA_TYPE=\"int\"/><WORSE VALUE=\"y\"/></GROUP>\n"
                 "  <ABC/><X VALUE=\"ABC\" DATA_TYPE=\"string\"/><L LINK=\"ROOT|G1\"/>\n"
                 "</ROOT>\n");
    // Removes the two elements whose values cannot be read. Put in front of a case, it makes sure
    // that a failed load comes from that case's own records.
    const std::string clean = "DEVICE$$DELETE$$ROOT|G2|BAD&&DEVICE$$DELETE$$ROOT|G2|WORSE&&";
    struct CASE
    {
        std::string records;
        // Whether the tree loads.
        bool loads;
    };
    // A record that cannot be applied does not fail the load: a path without a match, such as
    // ROOT|NOPE, the action MOVE, or a fragment like "<A" still gives a tree. A record whose new
    // element has a bad value does fail it, as with the int "x". REPLACE_NODE keeps the children
    // of the old node and REPLACE_BRANCH drops them, so only the latter gets rid of BAD and WORSE.
    const CASE cases[] = {
        {"", false},
        {"DEVICE$$DELETE$$ROOT|G2|BAD", false},
        {"DEVICE$$DELETE$$ROOT|G2|WORSE&&DEVICE$$DELETE$$ROOT|G2|BAD", true},
        {"DEVICE$$DELETE$$ROOT|G2", true},
        // Both failing elements stay below the new node: the first in the
        // document's order fails the load.
        {"DEVICE$$REPLACE_NODE$$ROOT|G2$$<NEW VALUE=\"z\" DATA_TYPE=\"int\"/>", false},
        {"DEVICE$$REPLACE_BRANCH$$ROOT|G2$$<NEW VALUE=\"z\" DATA_TYPE=\"int\"/>", false},
        {"DEVICE$$REPLACE_BRANCH$$ROOT|G2$$<NEW VALUE=\"7\" DATA_TYPE=\"int\"><SUB/></NEW>", true},
        {clean + "DEVICE$$ADD$$ROOT|G1$$<ITEM VALUE=\"N\" DATA_TYPE=\"string\" LINK=\"ROOT|G2\"><SUB/></ITEM>", true},
        {clean + "DEVICE$$ADD$$ROOT$$<N VALUE=\"x\" DATA_TYPE=\"int\"/>", false},
        {clean + "DEVICE$$ADD$$ROOT$$<N VALUE=\"1\"/>", false},
        {clean + "DEVICE$$DELETE$$ROOT|G1|0.50", true},
        {clean + "DEVICE$$DELETE$$ROOT|G1|0.5&&DEVICE$$DELETE$$ROOT|ABC", true},
        {clean + "DEVICE$$DELETE$$ROOT|G1|KIND=k", true},
        {clean + "DEVICE$$DELETE$$ROOT|KIND=k|ITEM[1]", true},
        {clean + "DEVICE$$DELETE$$ROOT|ABC[1]&&DEVICE$$DELETE$$ROOT|VALUE=ABC", true},
        {clean + "DEVICE$$REPLACE_NODE$$ROOT|G1$$<SET VALUE=\"S\" DATA_TYPE=\"string\" KIND=\"k\"><ITEM/></SET>"
                 "&&DEVICE$$DELETE$$ROOT|KIND=k|ITEM[1]&&DEVICE$$ADD$$ROOT|S|B$$<UNDER/>",
         true},
        {clean + "DEVICE$$DELETE$$ROOT|G1&&DEVICE$$DELETE$$ROOT|GROUP", true},
        {clean + "DEVICE$$DELETE$$ROOT|G1&&DEVICE$$DELETE$$ROOT|NOPE&&DEVICE$$DELETE$$ROOT|X", true},
        {clean + "DEVICE$$DELETE$$ROOT", true},
        {clean + "DEVICE$$REPLACE_NODE$$ROOT$$<R/>", true},
        {clean + "DEVICE$$MOVE$$ROOT|G1$$<A/>", true},
        {clean + "DEVICE$$ADD$$ROOT$$<A", true},
        {clean + "DEVICE$$REPLACE_BRANCH$$ROOT|G1$$<A><B></A>", true},
        {clean + "DEVICE$$DELETE$$ROOT|%", true},
        {clean + "DEVICE$$ADD$$ROOT|G1$$" + repeated_text("<D>", 999) + repeated_text("</D>", 999), true},
        {clean + "DOVRIANT$$DELETE$$ROOT|G1&&ARCHITECTURE$$DELETE$$ROOT|G2", true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.records);
        // The list has one text, which may hold several records joined by &&.
        const std::string outline = tree_outlines({c.records});
        // A text that does not begin with "failure: " is an outline, so this tells whether the
        // tree loaded.
        EXPECT_EQ(outline.rfind("failure: ", 0) != 0, c.loads) << outline;
    }
}

// Elements nested depth deep below ROOT, each with the same tag.
std::string nested(int depth, const std::string& tag)
{
    // ROOT counts as a level too, so the deepest element is on level depth + 1.
    std::string text = "<ROOT>";
    for (int i = 0; i < depth; ++i)
        text += "<" + tag + ">";
    for (int i = 0; i < depth; ++i)
        text += "</" + tag + ">";
    return text + "</ROOT>";
}

// levels levels of two siblings A and B under L<i>, both linking to the next
// level, so that each adopts both children of the next level: walked as a
// tree, level i is reached on 2^i paths.
std::string doubling_links(int levels)
{
    std::string text = "<ROOT>\n";
    for (int i = 0; i < levels; ++i)
    {
        // The last level links nowhere, which ends the chain. Each level takes one line after
        // ROOT, so level i is on line i + 2.
        const std::string next = i + 1 < levels ? " LINK=\"ROOT|L" + std::to_string(i + 1) + "\"" : "";
        text += "<L" + std::to_string(i) + "><A" + next + "/><B" + next + "/></L" + std::to_string(i) + ">\n";
    }
    return text + "</ROOT>\n";
}

// Small files can describe huge or very deep trees. Each limit must stop such a file with a
// message of its own, before memory or the call stack runs out, and the current tree must stay.
TEST_F(DeviceData, HostileShapesAreRefusedAndKeepThePreviousTree)
{
    const std::string devices_file = (std::filesystem::canonical(m_work.path()) / "devices.wtrdb").string();
    // A chain of LINKs, each adopting the next element's child: 1,100 levels
    // deep once resolved, from a file three levels deep.
    std::string chain = "<ROOT>";
    // The C of element i adopts the C of element i + 1, so each link adds one level to the path
    // below E0, although the file itself stays flat.
    for (int i = 0; i < 1100; ++i)
    {
        const std::string link = i + 1 < 1100 ? " LINK=\"ROOT|E" + std::to_string(i + 1) + "\"" : "";
        chain += "<E" + std::to_string(i) + "><C" + link + "/></E" + std::to_string(i) + ">";
    }
    chain += "</ROOT>";

    struct CASE
    {
        std::string devices;
        std::string failure;
    };
    // The shapes are chosen so that one limit at a time applies. Depth 1000 plus ROOT is one level
    // too many. Forty doubling levels adopt few children, but the last is reached on 2^39 paths,
    // far more than 20,000,000 nodes. The shared target gives 300 * 8000 = 2,400,000 adopted
    // children, which is above 2,000,000 but well below the node limit.
    const CASE cases[] = {
        {nested(30000, "N"), "The XML document " + devices_file + " nests elements deeper than 1000 levels"},
        {nested(1000, "N"), "The XML document " + devices_file + " nests elements deeper than 1000 levels"},
        {doubling_links(40), "The device data has more than 20000000 nodes once its LINKs are resolved"},
        {chain, "The device data nests deeper than 1000 levels once its LINKs are resolved"},
        // Links sharing one large target: refused by the running count of
        // adopted children, before the copies are made.
        {"<ROOT><T>" + repeated_text("<C/>", 8000) + "</T>" + repeated_text("<L LINK=\"ROOT|T\"/>", 300) + "</ROOT>",
         "The LINKs of the device data adopt more than 2000000 children"},
        {"<!DOCTYPE ROOT [<!ENTITY big \"" + std::string(1000, 'x') +
             "\">]><ROOT><A VALUE=\"&big;&big;\" "
             "DATA_TYPE=\"string\"/></ROOT>",
         "The XML document " + devices_file +
             " has a document type declaration (<!DOCTYPE>), which data files and override data must not have"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.failure);
        write_files(c.devices, "<ROOT/>");
        expect_failure([] { load(ZAN_FAMILY::KAZRIN); }, c.failure);
        EXPECT_EQ(get_root(), m_root);
    }
}

// A device file named by override records is read into its tree as one
// without: it loads at the same size, with the records applied.
TEST_F(DeviceData, TreesOfTheDataFilesShapeLoadPastTheFreeMemoryAndShortElementsDoNot)
{
    // Enough elements for the tree to take more than the memory that nodes
    // may take whatever their text.
    const long elements =
        static_cast<long>(TAGGED_DOM_PARSER::s_free_node_memory / XML_PARSER_DB::s_tree_element_memory * 5 / 4);
    // The number of elements is a quarter above what the free memory covers, so the file has to
    // pass the check that relates nodes to file size.
    const std::string devices = device_file_text(elements);
    // The same number of elements with four characters each: as many nodes, but much less text to
    // justify them.
    const std::string short_elements = "<ROOT>" + repeated_text("<a/>", static_cast<int>(elements)) + "</ROOT>";
    const std::string family = "ROOT|ZAN_DATA|FAMILIES|FAMILY|DEVICES|";
    for (const bool with_records : {false, true})
    {
        SCOPED_TRACE(with_records ? "with override records" : "without override records");
        // Created anew in each round, so that the records added in the second round end with it.
        const SCOPED_INI_SETTINGS settings;
        if (with_records)
            INI_SETTINGS::get().add_setting(INI_SETTINGS::s_override_xml_data,
                                            "DEVICE$$ADD$$ROOT|ZAN_DATA$$<EXTRA VALUE=\"7\" DATA_TYPE=\"int\"/>&&"
                                            "DEVICE$$DELETE$$" +
                                                family + "K1|RAILS|VCC0");
        write_files(devices, "<ROOT/>");
        std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> root;
        // The rest of the round uses the tree, so a failed load must end the test here.
        ASSERT_NO_THROW(root = load(ZAN_FAMILY::KAZRIN));
        std::vector<std::string> pins;
        collect_value_texts(root.get(), split_path(family + "DEVICE|RAILS|RAIL|PINS"), pins);
        // Scaled by 4 so that no fraction is lost: with 1600 elements at least 300 pins are
        // needed, since 300 * 4 = 1600 * 3 / 4. This shows that the large file was read to a good
        // part and not cut short.
        EXPECT_GE(pins.size() * 4, static_cast<std::size_t>(elements) * 3 / 4);
        EXPECT_EQ(pins.front(), "0");
        EXPECT_EQ(find_node(root.get(), split_path("ROOT|ZAN_DATA|EXTRA"), FIND_NULL) != nullptr, with_records);
        const MORAVEL_DEVICE_DATA_NODE* rails = find_node(root.get(), split_path(family + "K1|RAILS"), FIND_THROW);
        // Deleting VCC0 moves VCC1 to the front. This and EXTRA show that the records took effect
        // in a file of this size.
        EXPECT_EQ(rails->get_children().front()->get_value()->value_to_string(), with_records ? "VCC1" : "VCC0");

        // As many elements of the shortest text are refused, and the tree
        // read before stays.
        write_files(short_elements, "<ROOT/>");
        const std::string message = failure_message([] { load(ZAN_FAMILY::KAZRIN); });
        EXPECT_NE(message.find("devices.wtrdb has too many nodes for its size: "), std::string::npos) << message;
        // The tree to be kept is the one loaded in this round, no longer the one from the
        // constructor.
        EXPECT_EQ(get_root(), root);
    }
}

// The counterpart of the refused shapes: trees right at the depth limit, and with many shared
// paths, must load and be searchable to the last level.
TEST_F(DeviceData, DeepAndWidelySharedTreesWithinTheLimitsLoad)
{
    // The deepest nesting accepted: ROOT and 999 levels below it.
    write_files(nested(999, "N"), "<ROOT/>");
    auto root = load(ZAN_FAMILY::KAZRIN);
    std::vector<std::string> texts;
    // Shows that depth alone does not make a match: the path has the right length, but its first
    // element does not name ROOT.
    collect_value_texts(root.get(), std::vector<std::string>(1000, "N"), texts);
    EXPECT_TRUE(texts.empty());
    collect_value_texts(
        root.get(),
        [] {
            // The same path with the proper first element: ROOT and 999 times N, which is exactly
            // the depth of the file.
            std::vector<std::string> path(1000, "N");
            path[0] = "ROOT";
            return path;
        }(),
        texts);
    // One node lies at that depth, and without a VALUE its text is its tag.
    EXPECT_EQ(texts, std::vector<std::string>{"N"});

    // Shared nodes are resolved once but reached on every path.
    write_files(doubling_links(12), "<ROOT/>");
    root = load(ZAN_FAMILY::KAZRIN);
    // The search appends to the list, so the earlier results have to go first.
    texts.clear();
    // After L0 come 12 names, one for each of the levels 0 to 11. A link adopts A and B directly,
    // so the names L1 to L11 do not occur in the path. Each name picks one of two children, which
    // leaves a single match.
    collect_value_texts(root.get(), split_path("ROOT|L0|A|A|B|A|B|A|B|A|B|A|B|A"), texts);
    EXPECT_EQ(texts, std::vector<std::string>{"A"});
    texts.clear();
    collect_value_texts(root.get(), split_path("ROOT|L0|A|A|A|A|A|A|A|A|A|A|A|B"), texts);
    EXPECT_EQ(texts, std::vector<std::string>{"B"});
    const MORAVEL_DEVICE_DATA_NODE* last = find_node(root.get(), split_path("ROOT|L11|B"), FIND_THROW);
    // The same address by the long way and by the direct one means that the last level exists once
    // in memory, whatever the number of paths. The names alternate, as this search takes an
    // element that names the node already reached as that node, so A|A would not go down a level.
    EXPECT_EQ(find_node(root.get(), split_path("ROOT|L0|A|B|A|B|A|B|A|B|A|B|A|B"), FIND_THROW), last);
    EXPECT_EQ(last->get_line(), 13u);
}

} // namespace
