/*
 * Checks how a PE_MANAGER_JX answers questions about the selected part and how it keeps its small
 * pieces of state, such as the top-level leakage element and the instance counter. Tests of pure
 * logic, such as net name matching and path building, run without device data. Tests of the
 * readers use a fixture that assembles a small XML tree from the text helpers, writes it to a
 * temporary directory, loads it and then selects a package. The selection steers the later
 * lookups, so a test moves to another part by selecting again on the same manager. Refusals are
 * checked by their message, so rewording a condition or a text in the manager breaks tests here.
 */
#include "jx_test_manager.h"

#include "current_dir.h"
#include "make_field_value.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "moravel_device_data.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> PATH;

const std::string s_not_supported = "This function call is not supported for this family.";
// The newline at the end is part of the expected text, unlike in the message above.
const std::string s_vid_not_supported = "VID_CALC not supported for current family\n";

// Turns the type name of the top-level element into the enum value that the element constructors
// and type comparisons work with.
UTN_MICRO_TNODES_ENUM top_level_type()
{
    return PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type);
}

// Builds one element with a string value. Without children it closes itself, so
// text_node("PKG_NET", "vccl") gives a single PKG_NET tag; with children they are placed between
// an opening and a closing tag. Nothing is escaped, so values must not contain quotes or angle
// brackets.
std::string text_node(const std::string& tag, const std::string& value, const std::string& children = "")
{
    const std::string open = "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"string\"";
    return children.empty() ? open + "/>" : open + ">" + children + "</" + tag + ">";
}

// The tag PKG_NET appears at two levels: here, inside a destination, it holds the net name on the
// block's side, while in package_net it names the net of the package.
std::string destination(const std::string& id, const std::string& block_net)
{
    return text_node("DEST_UID", id, text_node("PKG_NET", block_net));
}

// Wraps the destinations in a DEST_UIDS element even when the string is empty. The self-closing
// form needed for "NO_DEST" is therefore written by hand in device_data.
std::string package_net(const std::string& name, const std::string& destinations)
{
    return text_node("PKG_NET", name, "<DEST_UIDS>" + destinations + "</DEST_UIDS>");
}

// The channel count is written as an int without a range check, which is what lets device_data
// describe a package with -3 channels.
std::string package(const std::string& name, int hssi_channels, const std::string& pkg_nets)
{
    return text_node("PACKAGE", name,
                     "<PACKAGE_RESOURCE_COUNTS><HSSI_CHANNEL VALUE=\"" + std::to_string(hssi_channels) +
                         "\" DATA_TYPE=\"int\"/></PACKAGE_RESOURCE_COUNTS>" + pkg_nets);
}

// Family "Fam", device "D1" (base device KZ4), transceiver grade "X1":
// - package "P1": two package nets whose destinations overlap at "core";
// - "EMPTY": a PKG_NETS node without children;
// - "NO_DEST": a package net whose DEST_UIDS node has no children;
// - "NEG": a negative channel count.
std::string device_data()
{
    // The order of the two nets matters, because the expected destination lists follow it. The
    // mixed case matters too: package net names and "VCCL_HSSI" are in upper case, so the tests
    // can tell which names the manager lower-cases and which it returns as written.
    const std::string p1_nets =
        "<PKG_NETS>" +
        package_net("VCCL",
                    destination("core", "vccl") + destination("hps", "vccl_hps") + destination("hssi_0", "VCCL_HSSI")) +
        package_net("VCCL_SHARED", destination("core", "vccl_r") + destination("io_2a", "vccio2a")) + "</PKG_NETS>";
    const std::string packages =
        package("P1", 24, p1_nets) + package("EMPTY", 0, "<PKG_NETS/>") +
        package("NO_DEST", 0, "<PKG_NETS>" + text_node("PKG_NET", "VCCL", "<DEST_UIDS/>") + "</PKG_NETS>") +
        package("NEG", -3, "<PKG_NETS/>");
    // Containers such as DEVICES carry no value and are looked up by tag, while DEVICE or PACKAGE
    // elements are looked up by value, as in FAMILIES|Fam|DEVICES|D1. BASE_DEVICE sits beside
    // XCVR_GRADES, so reading it does not depend on the grade or the package.
    return "<ROOT><ZAN_DATA><FAMILIES>" +
           text_node("FAMILY", "Fam",
                     "<DEVICES>" +
                         text_node("DEVICE", "D1",
                                   text_node("BASE_DEVICE", "KZ4") + "<XCVR_GRADES>" +
                                       text_node("XCVR_GRADE", "X1", "<PACKAGES>" + packages + "</PACKAGES>") +
                                       "</XCVR_GRADES>") +
                         "</DEVICES>") +
           "</FAMILIES></ZAN_DATA></ROOT>";
}

// The fixture's device data loaded as the process-wide tree, and a manager
// on its package "P1".
class PeManagerJxDeviceData : public ::testing::Test
{
protected:
    // The environment variable and the current directory both point at the temporary directory.
    // The manager is a member and so exists before the data is loaded, which works because its
    // constructor needs no device data.
    PeManagerJxDeviceData() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        // The load must follow the writes above. Its return value can be dropped, as the manager's
        // readers find the process-wide tree by themselves.
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        select_package("P1");
    }

    // Selecting does not check that the package exists. A wrong name shows only when a reader
    // looks for its node.
    void select_package(const std::string& package) { m_manager.select("Fam", "D1", "X1", package); }

    // Starts from an empty map, so the result shows one call alone. Tests of appending or
    // replacing pass their own filled map to the manager instead.
    PE_MANAGER_JX::PKG_NET_DESTINATIONS destinations(const std::string& specified_net)
    {
        PE_MANAGER_JX::PKG_NET_DESTINATIONS result;
        m_manager.get_pkg_net_destinations(result, specified_net);
        return result;
    }

    // The declaration order is needed: m_inside and m_common_dir are initialised from
    // m_work.path(), so m_work has to come first. Destruction runs the other way round, so the
    // directory object outlives the members that refer to it.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    JX_TEST_MANAGER m_manager;
};

TEST(PeManagerJx, FreshManagerHasNoResultsYet)
{
    JX_TEST_MANAGER manager;
    EXPECT_EQ(manager.get_max_ambient_temperature(), 0.0);
    EXPECT_FALSE(manager.thermal_limit_exceeded());
    EXPECT_EQ(manager.get_thermal_limit_theta(), 0.0);
    EXPECT_EQ(manager.get_total_power_at_junction_temperature(), 0.0);
    EXPECT_EQ(manager.get_leakage_power_at_junction_temperature(), 0.0);
    // The thermal inputs read as not given before any rebuild writes them.
    EXPECT_TRUE(manager.thermal_inputs_are_zero());
    EXPECT_EQ(manager.top_level_leakage_pe(), nullptr);
    EXPECT_TRUE(manager.pkg_nets_cache().empty());
    EXPECT_EQ(manager.get_core_rail_name(), "vccl");
    EXPECT_EQ(manager.get_family(), ZAN_FAMILY::KAZRIN);
}

TEST(PeManagerJx, InvalidFamilyIsRefused)
{
    // The overrides have empty bodies because none of them runs: the failure comes while the base
    // class is being constructed, before there is an object to call.
    class INVALID_FAMILY : public PE_MANAGER_JX
    {
    public:
        INVALID_FAMILY() : PE_MANAGER_JX(ZAN_FAMILY::INVALID) {}
        void fill_thermal_calc_power_function(const RAIL_MAP&, bool) override {}
        void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES&) override {}
        std::string get_icm_id() override { return std::string(); }
    };
    expect_failure([] { INVALID_FAMILY manager; }, "m_family != ZAN_FAMILY::INVALID");
}

TEST(PeManagerJx, UnsupportedOperationsRefuseWithTheirTexts)
{
    JX_TEST_MANAGER manager;
    // Four different values, so that a refused call that still wrote to one of its output pointers
    // could be noticed in the checks at the end.
    double currents[4] = {1.0, 2.0, 3.0, 4.0};
    expect_failure(
        [&] {
            manager.get_per_rail_currents_after_vid({}, "vccl", 800, &currents[0], &currents[1], &currents[2],
                                                    &currents[3]);
        },
        s_not_supported);
    expect_failure(
        [&] { manager.get_per_rail_currents({}, "vccl", 800, &currents[0], &currents[1], &currents[2], &currents[3]); },
        s_not_supported);
    expect_failure([&] { manager.get_leakage_power_filtered(RAIL_MAP()); }, s_not_supported);
    expect_failure([&] { manager.setup_vid_rails(); }, s_vid_not_supported);
    expect_failure([&] { manager.setup_vid_calculator(); }, s_vid_not_supported);
    EXPECT_EQ(currents[0], 1.0);
    EXPECT_EQ(currents[3], 4.0);
}

TEST(PeManagerJx, OperationsThatDoNothingLeaveEverythingAsItWas)
{
    JX_TEST_MANAGER manager;
    manager.calculate_per_rail_currents();
    std::ostringstream out;
    manager.dump(out);
    EXPECT_TRUE(out.str().empty());

    XCVR_DIE_RAIL_VOLTAGES dies = {{"hssi_0", {{"vccl", 800}}}};
    std::vector<std::string> names = {"hssi_0"};
    GLOBAL_HEAT_SOURCE_SET heat_sources = {PE_GLOBAL_HEAT_SOURCE("u1")};
    // The list of names is the exception to the test's title: it goes in with one entry and comes
    // back empty, while the voltages and the heat sources keep theirs.
    manager.get_xcvr_die_global_heat_sources(dies, names, heat_sources);
    EXPECT_EQ(dies.size(), 1U);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(heat_sources.size(), 1U);
}

TEST(PeManagerJx, InstanceNumbersCountUpFromZero)
{
    // A call hands out the current number and moves on, so a number is used up even when the
    // caller ignores it.
    JX_TEST_MANAGER manager;
    EXPECT_EQ(manager.next_instance_number(), 0U);
    EXPECT_EQ(manager.next_instance_number(), 1U);
    EXPECT_EQ(manager.next_instance_number(), 2U);
    // Resetting the leakage tree does not reset the numbers.
    manager.reset_top_level_leakage_pe();
    EXPECT_EQ(manager.next_instance_number(), 3U);
}

TEST(PeManagerJx, OnlyOneTopLevelLeakageElementUntilReset)
{
    JX_TEST_MANAGER manager;
    // Reset without an element does nothing.
    manager.reset_top_level_leakage_pe();
    EXPECT_EQ(manager.top_level_leakage_pe(), nullptr);

    // Adding an element of the top-level type does not register it. Otherwise the first set call
    // below would already find a registered element and fail.
    PE_JX_LEAKAGE* first = manager.add_leakage_element(top_level_type());
    PE_JX_LEAKAGE* second = manager.add_leakage_element(top_level_type());
    manager.set_top_level_leakage_pe(first);
    // A refused registration leaves the earlier element in place, so replacing it takes a reset
    // first.
    expect_failure([&] { manager.set_top_level_leakage_pe(second); }, "m_top_level_leakage_pe == nullptr");
    EXPECT_EQ(manager.top_level_leakage_pe(), first);

    manager.reset_top_level_leakage_pe();
    EXPECT_EQ(manager.top_level_leakage_pe(), nullptr);
    manager.set_top_level_leakage_pe(second);
    EXPECT_EQ(manager.top_level_leakage_pe(), second);
}

TEST(PeManagerJx, TopLevelLeakageElementIsKnownByItsElementType)
{
    // No element is registered in this test. The answer therefore comes from the element type
    // alone and not from a comparison with the registered pointer.
    JX_TEST_MANAGER manager;
    PE_JX_LEAKAGE* top = manager.add_leakage_element(top_level_type());
    EXPECT_TRUE(manager.is_top_level_leakage_pe(*top));
    // A leakage element below the top takes another element type.
    PE_JX_LEAKAGE* supply = manager.add_leakage_element(top_level_type());
    supply->set_type(PE_BASE::utn_get_micro_tnode_enum_from_string("vccl"));
    EXPECT_FALSE(manager.is_top_level_leakage_pe(*supply));
    // A plain PE whose type value is one above that of the top-level element, to show that a
    // neighbouring value is not accepted.
    PE other(0, top_level_type() + 1, nullptr, nullptr);
    EXPECT_FALSE(manager.is_top_level_leakage_pe(other));
}

TEST(PeManagerJx, PathBuildersExtendThePathWithTheSelection)
{
    struct CASE
    {
        const char* name;
        std::vector<std::string> selection; // family, device, xcvr grade, package, temperature grade
        std::string rail;
        PATH expected;
    };
    // The cases fix which empty parts of the selection are skipped. An empty device, transceiver
    // grade or package adds no path entry, though its container name stays. An empty family,
    // temperature grade or rail is kept as an empty string. The rail is turned into upper case, so
    // "Vcc_Hssi" becomes "VCC_HSSI".
    const CASE cases[] = {
        {"full",
         {"F", "D", "X", "P", "T"},
         "vcceht",
         {"start", "ROOT", "ZAN_DATA", "FAMILIES", "F", "DEVICES", "D", "XCVR_GRADES", "X", "PACKAGES", "P",
          "TEMPERATURE_GRADES", "T", "RAILS", "VCCEHT", "VOLTAGES"}},
        {"empty transceiver grade",
         {"F", "D", "", "P", "T"},
         "Vcc_Hssi",
         {"start", "ROOT", "ZAN_DATA", "FAMILIES", "F", "DEVICES", "D", "XCVR_GRADES", "PACKAGES", "P",
          "TEMPERATURE_GRADES", "T", "RAILS", "VCC_HSSI", "VOLTAGES"}},
        {"empty temperature grade",
         {"F", "D", "X", "P", ""},
         "vccl",
         {"start", "ROOT", "ZAN_DATA", "FAMILIES", "F", "DEVICES", "D", "XCVR_GRADES", "X", "PACKAGES", "P",
          "TEMPERATURE_GRADES", "", "RAILS", "VCCL", "VOLTAGES"}},
        {"empty family and device",
         {"", "", "X", "", "T"},
         "",
         {"start", "ROOT", "ZAN_DATA", "FAMILIES", "", "DEVICES", "XCVR_GRADES", "X", "PACKAGES", "TEMPERATURE_GRADES",
          "T", "RAILS", "", "VOLTAGES"}},
    };
    for (const CASE& c : cases)
    {
        JX_TEST_MANAGER manager;
        manager.select(c.selection[0], c.selection[1], c.selection[2], c.selection[3], c.selection[4]);
        // The path starts with an entry of its own, so a builder that cleared the vector instead
        // of appending would be caught.
        PATH path = {"start"};
        manager.append_device_path_to_temperature_grade(c.rail, path);
        EXPECT_EQ(path, c.expected) << c.name;

        // Each shorter builder appends a prefix of the same chain.
        const std::size_t family_end = c.selection[1].empty() ? 6 : 7;
        const std::size_t device_end = family_end + (c.selection[2].empty() ? 1 : 2);
        const std::size_t package_end = device_end + (c.selection[3].empty() ? 1 : 2);
        PATH family = {"start"};
        manager.append_device_path_to_family(family);
        EXPECT_EQ(family, PATH(c.expected.begin(), c.expected.begin() + family_end)) << c.name;
        PATH device = {"start"};
        manager.append_device_path_to_device(device);
        EXPECT_EQ(device, PATH(c.expected.begin(), c.expected.begin() + device_end)) << c.name;
        PATH package = {"start"};
        manager.append_device_path_to_package(package);
        EXPECT_EQ(package, PATH(c.expected.begin(), c.expected.begin() + package_end)) << c.name;
    }
}

TEST(PeManagerJx, TemperatureGradeMustBeText)
{
    JX_TEST_MANAGER manager;
    // The temperature grade is passed as a field value, and the path builder reads it as a string.
    // An INT of 100 is refused and not converted to "100".
    manager.select("F", "D", "X", "P", make_value(FIELD_DATA_TYPE::INT, "100"));
    PATH path;
    expect_failure([&] { manager.append_device_path_to_temperature_grade("vccl", path); },
                   "Cannot return string from a type that is not FIELD_VALUE_STRING!");
}

TEST(PeManagerJx, PartKeyJoinsPackageGradeDeviceAndFamily)
{
    JX_TEST_MANAGER manager;
    manager.select("Fam", "D1", "X1", "P1");
    EXPECT_EQ(manager.get_part_key(), "P1_X1_D1_Fam");
    // An empty grade keeps its separators, hence the double underscore. The key thus still has
    // four fields, and it is the same key that the cache of package nets uses.
    manager.select("Fam", "D1", "", "P1");
    EXPECT_EQ(manager.get_part_key(), "P1__D1_Fam");
}

TEST(PeManagerJx, PartKeyNeedsExactlyOneMainConfiguration)
{
    // Without a selection there is no main configuration, so the first call fails at the lookup.
    JX_TEST_MANAGER manager;
    expect_failure([&] { manager.get_part_key(); },
                   "No configuration found for configuration type \"main_thermal_calculations\"");
    manager.main_configurations().push_back(nullptr);
    expect_failure([&] { manager.get_part_key(); }, "thermal_config != nullptr");
    // Both entries are null now, yet the message is about their number. The count is checked
    // before the pointer is.
    manager.main_configurations().push_back(nullptr);
    expect_failure([&] { manager.get_part_key(); },
                   "There should be only one configuration for type \"main_thermal_calculations\"");
}

TEST(PeManagerJx, BlockSideNetMatchesSpecifiedNet)
{
    struct CASE
    {
        const char* pkg_net;
        const char* specified_net;
        bool matches;
    };
    // Together the cases describe the rule. The block-side net matches when it equals the
    // specified net, or when it extends it by at most four characters and the first extra one is
    // "_", a digit or "r". Underscores may be ignored in the comparison, but not in the length:
    // "vccn3v_io" is refused for five extra characters, although only four would remain without
    // its underscore. The endings "_hps" and "_sdm" are refused even when short enough.
    const CASE cases[] = {
        {"vccl", "vccl", true},          // equal
        {"gnd", "gnd", true},            // equal needs no prefix
        {"vcc_io_2a", "vccio2a", true},  // equal without underscores
        {"vcceht_pll", "vcceht", true},  // "_" follows, four more characters
        {"vccpd_3v", "vccpd", true},     // "_" follows
        {"vccn3v", "vccn", true},        // a digit follows
        {"vcclr", "vccl", true},         // "r" follows
        {"vccl_l", "vccl", true},        // "_" follows
        {"vcc_ab3", "vccab", true},      // without underscores "3" follows "vccab"
        {"vccl_hps", "vccl", false},     // ends with "_hps"; without underscores "h" follows
        {"vccbat_sdm", "vccbat", false}, // ends with "_sdm"; without underscores "s" follows
        {"vccl_hssi", "vccl", false},    // five more characters
        {"vccn3v_io", "vccn", false},    // five more characters
        {"vcclx", "vccl", false},        // "x" may not follow
        {"vccio", "vccl", false},        // neither begins with the other
        {"vccl", "vccl_r", false},       // the block-side net is the shorter
        {"vccl", "vcc", false},          // nothing follows "vcc" in the specified net
        {"vcc", "vccl", false},          // nothing follows "vcc" in the block-side net
        {"vccl_2", "vccl_sdm", false},   // differs after the specified net's length
    };
    for (const CASE& c : cases)
        EXPECT_EQ(PE_MANAGER_JX::pkg_net_matches(c.pkg_net, c.specified_net), c.matches)
            << c.pkg_net << " / " << c.specified_net;
}

// Equal names are accepted before the prefix is looked at, which is why "gnd" with "gnd" passes in
// the table above. For unequal names the check is case-sensitive, and a name shorter than three
// characters fails it as well.
TEST(PeManagerJx, NetsOtherThanEqualOnesMustBeginWithVcc)
{
    expect_failure([] { PE_MANAGER_JX::pkg_net_matches("gnd", "vccl"); }, "pkg_net.substr(0, 3) == \"vcc\"");
    expect_failure([] { PE_MANAGER_JX::pkg_net_matches("vccl", "VCCL"); }, "specified_net.substr(0, 3) == \"vcc\"");
    expect_failure([] { PE_MANAGER_JX::pkg_net_matches("vccl", "vc"); }, "specified_net.substr(0, 3) == \"vcc\"");
}

TEST(PeManagerJx, EndsWith)
{
    EXPECT_TRUE(PE_MANAGER_JX::ends_with("vccl_hps", "_hps"));
    EXPECT_TRUE(PE_MANAGER_JX::ends_with("_hps", "_hps"));
    EXPECT_TRUE(PE_MANAGER_JX::ends_with("vccl", ""));
    // A suffix longer than the text gives false and must not lead to a read before the start of
    // the string.
    EXPECT_FALSE(PE_MANAGER_JX::ends_with("hps", "_hps"));
    EXPECT_FALSE(PE_MANAGER_JX::ends_with("vccl_hps_x", "_hps"));
}

TEST_F(PeManagerJxDeviceData, BaseDeviceAndChannelCountOfThePart)
{
    EXPECT_EQ(m_manager.get_base_device(), "KZ4");
    EXPECT_EQ(m_manager.get_package_hssi_channel_count(), 24);
    select_package("NEG");
    expect_failure([&] { m_manager.get_package_hssi_channel_count(); }, "hssi_channels >= 0");
    // The message holds the whole path searched, from ROOT down to the channel count, and names
    // the first node that could not be found.
    select_package("NO_SUCH_PACKAGE");
    expect_failure([&] { m_manager.get_package_hssi_channel_count(); },
                   "Cannot find data node 'NO_SUCH_PACKAGE' while searching for "
                   "ROOT|ZAN_DATA|FAMILIES|Fam|DEVICES|D1|XCVR_GRADES|X1|PACKAGES|NO_SUCH_PACKAGE|"
                   "PACKAGE_RESOURCE_COUNTS|HSSI_CHANNEL");
    // The device level alone decides the base device.
    EXPECT_EQ(m_manager.get_base_device(), "KZ4");
}

TEST_F(PeManagerJxDeviceData, BlockSideNetsOfAPackageNet)
{
    PE_MANAGER_JX::PKG_NET_BLOCK_NETS block_nets;
    // The requested name "vccl" finds the package net written as "VCCL", since the data's name is
    // lower-cased for the comparison. The block-side names are returned as written, so "VCCL_HSSI"
    // keeps its case.
    m_manager.get_pkg_nets_device_node(block_nets, "vccl");
    EXPECT_EQ(block_nets,
              (PE_MANAGER_JX::PKG_NET_BLOCK_NETS{{"core", "vccl"}, {"hps", "vccl_hps"}, {"hssi_0", "VCCL_HSSI"}}));

    // A second net adds its destinations and overwrites the shared one.
    m_manager.get_pkg_nets_device_node(block_nets, "vccl_shared");
    EXPECT_EQ(block_nets, (PE_MANAGER_JX::PKG_NET_BLOCK_NETS{
                              {"core", "vccl_r"}, {"hps", "vccl_hps"}, {"hssi_0", "VCCL_HSSI"}, {"io_2a", "vccio2a"}}));

    // Names are compared in lower case: an upper-case name matches nothing.
    PE_MANAGER_JX::PKG_NET_BLOCK_NETS untouched = {{"kept", "vccx"}};
    m_manager.get_pkg_nets_device_node(untouched, "VCCL");
    m_manager.get_pkg_nets_device_node(untouched, "vccq");
    EXPECT_EQ(untouched, (PE_MANAGER_JX::PKG_NET_BLOCK_NETS{{"kept", "vccx"}}));
}

TEST_F(PeManagerJxDeviceData, PackageNetsFeedingASpecifiedNet)
{
    // Both package nets feed "core", each in device-data order.
    EXPECT_EQ(destinations("vccl"), (PE_MANAGER_JX::PKG_NET_DESTINATIONS{{"core", {"vccl", "vccl_shared"}}}));
    EXPECT_EQ(destinations("vccio2a"), (PE_MANAGER_JX::PKG_NET_DESTINATIONS{{"io_2a", {"vccl_shared"}}}));
    // Block-side nets are lower-cased before they are compared.
    EXPECT_EQ(destinations("vccl_hssi"), (PE_MANAGER_JX::PKG_NET_DESTINATIONS{{"hssi_0", {"vccl"}}}));
    EXPECT_TRUE(destinations("vccq").empty());

    // Results are appended to what the map holds.
    PE_MANAGER_JX::PKG_NET_DESTINATIONS result = {{"core", {"earlier"}}};
    m_manager.get_pkg_net_destinations(result, "vccl");
    EXPECT_EQ(result, (PE_MANAGER_JX::PKG_NET_DESTINATIONS{{"core", {"earlier", "vccl", "vccl_shared"}}}));

    // A specified net that does not begin with "vcc" fails at its first
    // differing block-side net.
    expect_failure([&] { destinations("VCCL"); }, "specified_net.substr(0, 3) == \"vcc\"");
}

TEST_F(PeManagerJxDeviceData, CachedDestinationsOfThePartComeFirst)
{
    // The cache is keyed first by part key and then by specified net. The destination "cached" is
    // not in the device data, so it can only come from here.
    m_manager.pkg_nets_cache()["P1_X1_D1_Fam"]["vccl"] = {{"cached", {"vccx"}}};
    // The cached map replaces the output; no device data is read.
    PE_MANAGER_JX::PKG_NET_DESTINATIONS result = {{"earlier", {"vccy"}}};
    m_manager.get_pkg_net_destinations(result, "vccl");
    EXPECT_EQ(result, (PE_MANAGER_JX::PKG_NET_DESTINATIONS{{"cached", {"vccx"}}}));
    select_package("EMPTY");
    // An empty cached map counts as a hit too. Reading the device data of "EMPTY" would fail for
    // want of DEST_UIDS, so an empty answer without a failure shows that the data was not read.
    m_manager.pkg_nets_cache()["EMPTY_X1_D1_Fam"]["vccl"] = {};
    EXPECT_TRUE(destinations("vccl").empty());

    // Another net, or another part, reads the device data; the result is not
    // cached.
    select_package("P1");
    EXPECT_EQ(destinations("vccio2a"), (PE_MANAGER_JX::PKG_NET_DESTINATIONS{{"io_2a", {"vccl_shared"}}}));
    // Uses count on the inner map, because indexing it with the net would insert the very entry
    // whose absence is checked.
    EXPECT_EQ(m_manager.pkg_nets_cache()["P1_X1_D1_Fam"].count("vccio2a"), 0U);
}

TEST_F(PeManagerJxDeviceData, ChildlessLevelsFailWithTheMissingNode)
{
    // A PKG_NETS node without children is one package net named after the
    // node; it has no DEST_UIDS.
    select_package("EMPTY");
    const std::string no_dest_uids = "Cannot find data node 'DEST_UIDS' while searching for pkg_nets|DEST_UIDS";
    expect_failure([&] { destinations("vccl"); }, no_dest_uids);
    PE_MANAGER_JX::PKG_NET_BLOCK_NETS block_nets;
    // This reader looks only into the package net with the requested name. It fails when asked for
    // "pkg_nets", the name of the childless node, but finds nothing and passes for "vccl". The
    // destination search above goes through the nets whatever they are called, so it fails for
    // "vccl" too.
    expect_failure([&] { m_manager.get_pkg_nets_device_node(block_nets, "pkg_nets"); }, no_dest_uids);
    m_manager.get_pkg_nets_device_node(block_nets, "vccl");
    EXPECT_TRUE(block_nets.empty());

    // A DEST_UIDS node without children is one destination without PKG_NET.
    select_package("NO_DEST");
    const std::string no_pkg_net = "Cannot find data node 'PKG_NET' while searching for DEST_UIDS|PKG_NET";
    expect_failure([&] { destinations("vccl"); }, no_pkg_net);
    expect_failure([&] { m_manager.get_pkg_nets_device_node(block_nets, "vccl"); }, no_pkg_net);

    // A package without PKG_NETS.
    select_package("NO_SUCH_PACKAGE");
    // The lookup already stops at the package, so only that part of the message is compared and
    // the rest of the path is left open.
    EXPECT_NE(failure_message([&] { destinations("vccl"); }).find("Cannot find data node 'NO_SUCH_PACKAGE'"),
              std::string::npos);
}

} // namespace
