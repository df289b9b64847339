// The transceiver dies of the Kazrin manager: inventory and die types, rail
// voltages, the scan of the dies the design uses, the treatment of unused
// dies and the power-mode table of a die type.

#include "kazrin/pe_manager_kz.h"

#include "kz_die_test_manager.h"

#include "current_dir.h"
#include "default_thermal_model.h"
#include "make_field_value.h"
#include "pe_test_trees.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"

#include "pwx_pe/pe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Builds one self-closing element. The value goes between the quotes as it stands, without
// escaping, so a name holding a quote, an ampersand or an angle bracket would break the document
// around it.
std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

// A rail with its voltages; is_vid -1 leaves IS_VID_RAIL out, a default of 0
// CONTINUOUS_VOLTAGE_DEFAULT.
std::string rail(const std::string& name, const std::vector<int>& voltages, int is_vid = 0, int default_mv = 0)
{
    std::string text = "<RAIL VALUE=\"" + name + "\" DATA_TYPE=\"string\"><VOLTAGES>";
    for (const int voltage : voltages)
        text += node("VOLTAGE", std::to_string(voltage), "int");
    text += "</VOLTAGES>";
    // Three states share one int: -1 writes no flag at all, 1 writes "true", and 0 or another
    // non-negative value writes "false". A missing flag is not the same as "false": OneRailVoltage
    // expects "vcch", which has no flag, to fail.
    if (is_vid >= 0)
        text += node("IS_VID_RAIL", is_vid == 1 ? "true" : "false", "bool");
    if (default_mv != 0)
        text += node("CONTINUOUS_VOLTAGE_DEFAULT", std::to_string(default_mv), "int");
    return text + "</RAIL>";
}

// The die rails of a temperature grade: "vccer" and "vccet" at 900 and
// 1030 mV, "vccert" and "vccert_pll" at one voltage each, "vcceht" as
// given; replaced or left out as asked.
std::string die_rails(const std::vector<int>& vcceht, const std::map<std::string, std::vector<int>>& changes = {})
{
    // The map sorts the rails by name, so the order in which they are written does not depend on
    // the changes asked for. VCCER is listed high to low and VCCET low to high, so a reader that
    // relied on the listed order would give different answers for the two.
    std::map<std::string, std::vector<int>> rails = {
        {"VCCER", {1030, 900}}, {"VCCET", {900, 1030}}, {"VCCERT", {1030}}, {"VCCERT_PLL", {1000}}, {"VCCEHT", vcceht}};
    std::string text;
    // A change replaces the whole voltage list of a rail and is not merged with it: {"VCCET",
    // {1030}} leaves 1030 alone, without 900. A name outside the five defaults would add a rail.
    for (const auto& change : changes)
        rails[change.first] = change.second;
    // An empty list leaves the rail out altogether and does not write a rail with an empty
    // VOLTAGES node. This is how NO_VCCER, NO_VCCET, PLL_NONE and, through an empty vcceht
    // argument, NO_VCCEHT are made.
    for (const auto& entry : rails)
        if (!entry.second.empty())
            text += rail(entry.first, entry.second);
    return text;
}

std::string temperature_grade(const std::string& name, const std::string& rails)
{
    return "<TEMPERATURE_GRADE VALUE=\"" + name + "\" DATA_TYPE=\"string\"><RAILS>" + rails +
           "</RAILS></TEMPERATURE_GRADE>";
}

// Package "P" with the temperature grades:
// - "ONE": the die rails with one "vcceht" voltage (1120 mV), and rails to
//   read one voltage of: VCCL a VID rail (800/850/900, default 850), VCCP
//   one voltage (850), VCCH without IS_VID_RAIL, VCCIO a VID rail without
//   default, VCCPT at -1 mV;
// - "TWO" (950 and 1100 mV), "THREE" (900, 950, 1100) and "NO_VCCEHT";
// - "SPLIT": "vccet" only at 1030 mV; "NO_VCCER", "NO_VCCET";
// - "VCCERT_TWO", "PLL_TWO", "PLL_NONE": "vccert" or "vccert_pll" at two
//   voltages or none.
std::string package()
{
    // Each of these rails takes a different way through the reading of one voltage, and three of
    // them are meant to fail. VCCPT lists exactly one voltage, so it passes the size check and is
    // stopped by the later test against -1. Changing a value here changes which check
    // OneRailVoltage reaches.
    const std::string single = rail("VCCL", {800, 850, 900}, 1, 850) + rail("VCCP", {850}) + rail("VCCH", {900}, -1) +
                               rail("VCCIO", {1200, 1800}, 1) + rail("VCCPT", {-1});
    // TWO lists 1100 before 950 on purpose of the split: the higher voltage must go to the second
    // generation and the lower to the third by value, not by position in the list.
    const std::string grades =
        temperature_grade("ONE", die_rails({1120}) + single) + temperature_grade("TWO", die_rails({1100, 950})) +
        temperature_grade("THREE", die_rails({900, 950, 1100})) + temperature_grade("NO_VCCEHT", die_rails({})) +
        temperature_grade("SPLIT", die_rails({1120}, {{"VCCET", {1030}}})) +
        temperature_grade("NO_VCCER", die_rails({1120}, {{"VCCER", {}}})) +
        temperature_grade("NO_VCCET", die_rails({1120}, {{"VCCET", {}}})) +
        temperature_grade("VCCERT_TWO", die_rails({1120}, {{"VCCERT", {1000, 1030}}})) +
        temperature_grade("PLL_TWO", die_rails({1120}, {{"VCCERT_PLL", {900, 1000}}})) +
        temperature_grade("PLL_NONE", die_rails({1120}, {{"VCCERT_PLL", {}}}));
    return "<PACKAGES><PACKAGE VALUE=\"P\" DATA_TYPE=\"string\"><TEMPERATURE_GRADES>" + grades +
           "</TEMPERATURE_GRADES></PACKAGE></PACKAGES>";
}

// A die listed under XCVR_DIES with its name as value and user string.
std::string die(const std::string& name, const std::string& type_code)
{
    return "<XCVR_DIE VALUE=\"" + name + "\" DATA_TYPE=\"string\" USER_STRING=\"" + name + "\">" +
           node("XCVR_TYPE", type_code) + "</XCVR_DIE>";
}

// The die list is inserted as given, so a caller can pass an empty string for no XCVR_DIES node,
// or a node of its own making as SOLO does. Each device carries the same package, so a test can
// combine any device here with any temperature grade.
std::string device(const std::string& name, const std::string& xcvr_dies)
{
    return "<DEVICE VALUE=\"" + name +
           "\" DATA_TYPE=\"string\"><XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" "
           "DATA_TYPE=\"string\">" +
           xcvr_dies + package() + "</XCVR_GRADE></XCVR_GRADES></DEVICE>";
}

std::string dies(const std::string& children)
{
    return "<XCVR_DIES>" + children + "</XCVR_DIES>";
}

// Family "Fam" with the devices:
// - "D4": four second-generation dies VL2_A..VL2_D, one of each code;
// - "MIX": VL2_A (second generation), VL3_A (third), PM_A (k4293a), PM_B
//   (k6604a);
// - "VL3": a third-generation die only; "PM": the two power-mode dies only;
// - "SOLO": an XCVR_DIES node without children, valued "SOLO";
// - "UNKNOWN": VL2_A and a die of an unknown code; "NO_TYPE": a die without
//   XCVR_TYPE; "NO_DIES": no XCVR_DIES; "LOWER": a die named "Vl2_a".
std::string device_data()
{
    const std::string vl2 =
        die("VL2_A", "k4271a") + die("VL2_B", "k4271b") + die("VL2_C", "k4272a") + die("VL2_D", "k4272b");
    // UNKNOWN differs from a good device only by the upper-case code "K4271A", since codes compare
    // exactly. LOWER differs only in the case of the die name, which matters once a powered die is
    // looked up again by its upper-cased key.
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>" + device("D4", dies(vl2)) +
           device("MIX", dies(die("VL2_A", "k4271a") + die("VL3_A", "k4288a") + die("PM_A", "k4293a") +
                              die("PM_B", "k6604a"))) +
           device("VL3", dies(die("VL3_A", "k4288a"))) +
           device("PM", dies(die("PM_A", "k4293a") + die("PM_B", "k6604a"))) +
           device("SOLO", "<XCVR_DIES VALUE=\"SOLO\" DATA_TYPE=\"string\"/>") +
           device("UNKNOWN", dies(die("VL2_A", "k4271a") + die("VL2_X", "K4271A"))) +
           device("NO_TYPE", dies(die("VL2_A", "k4271a") + "<XCVR_DIE VALUE=\"VL2_B\" DATA_TYPE=\"string\"/>")) +
           device("NO_DIES", "") + device("LOWER", dies(die("Vl2_a", "k4271a"))) +
           "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

// The order of the members is part of the set-up. The temporary directory comes first because the
// next two are built from its path, then the data is written, and the manager comes last because
// it loads files when it is built. Destruction runs the other way, so the manager goes before the
// directory and the environment setting.
class PeManagerKzXcvrDies : public ::testing::Test
{
protected:
    PeManagerKzXcvrDies() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string()) {}
    // The cache is reached through a free function and outlives the fixture, so it is emptied here
    // as well as in write_data; otherwise entries made from this test's data could serve the next
    // one.
    ~PeManagerKzXcvrDies() override { power_dag_cache().clear(); }

    // The fixture's device data and the thermal model that the manager
    // loads when it is built.
    static bool write_data(const TEMP_DIR& work)
    {
        // The files must be in place before MORAVEL_DEVICE_DATA::load below, and the thermal model
        // before m_manager is built.
        work.write("devices.wtrdb", device_data());
        work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        copy_default_thermal_model(work);
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        power_dag_cache().clear();
        // The result is constant and carries no information; it only lets the call stand as the
        // initialiser of a member.
        return true;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    // A member rather than a statement in the constructor body, because the body would run after
    // m_manager is built, too late for the files it loads. Moving this line below m_manager or
    // above m_work breaks the fixture.
    bool m_written = write_data(m_work);
    KZ_DIE_TEST_MANAGER m_manager;
};

// The full entry of a powered second-generation die: "vccer" and "vccet" at the same voltage, plus
// "vcceht" at 1120 mV as grade ONE lists it. Tests on grade TWO need their own maps, because there
// "vcceht" is 1100 mV.
const std::map<std::string, int> s_vl2_1030 = {{"vccer", 1030}, {"vccet", 1030}, {"vcceht", 1120}};
const std::map<std::string, int> s_vl2_900 = {{"vccer", 900}, {"vccet", 900}, {"vcceht", 1120}};
const std::map<std::string, int> s_vl2_1120 = {{"vccer", 1120}, {"vccet", 1120}, {"vcceht", 1120}};

// The names must come back in the order of the device data, not sorted: MIX gives VL3_A before
// PM_A. The counts are keyed by die type, so the four different codes of D4 add up to one entry,
// {0, 4}, and a type that the device lacks has no entry, as types 0 and 1 for PM.
TEST_F(PeManagerKzXcvrDies, InventoryFollowsTheDeviceDataOrder)
{
    struct CASE
    {
        const char* device;
        PE_MANAGER_KZ::XCVR_DIE_NAMES names;
        PE_MANAGER_KZ::XCVR_DIE_COUNTS counts;
    };
    const CASE cases[] = {
        {"D4", {"VL2_A", "VL2_B", "VL2_C", "VL2_D"}, {{0, 4}}},
        {"MIX", {"VL2_A", "VL3_A", "PM_A", "PM_B"}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"PM", {"PM_A", "PM_B"}, {{2, 1}, {3, 1}}},
    };
    for (const CASE& c : cases)
    {
        m_manager.select(c.device, "ONE");
        PE_MANAGER_KZ::XCVR_DIE_NAMES names;
        PE_MANAGER_KZ::XCVR_DIE_TYPES types;
        m_manager.get_xcvr_dies(names, types);
        EXPECT_EQ(names, c.names) << c.device;
        EXPECT_EQ(types.size(), names.size()) << c.device;
        EXPECT_EQ(PE_MANAGER_KZ::count_xcvr_dies_per_type(types), c.counts) << c.device;
    }
    // The table above compares only the number of types; here one device is compared code by code,
    // with one die of each of the four types.
    m_manager.select("MIX", "ONE");
    PE_MANAGER_KZ::XCVR_DIE_NAMES names;
    PE_MANAGER_KZ::XCVR_DIE_TYPES types;
    m_manager.get_xcvr_dies(names, types);
    EXPECT_EQ(types, (PE_MANAGER_KZ::XCVR_DIE_TYPES{
                         {"VL2_A", "k4271a"}, {"VL3_A", "k4288a"}, {"PM_A", "k4293a"}, {"PM_B", "k6604a"}}));
}

TEST_F(PeManagerKzXcvrDies, InventoryFailures)
{
    // A node without children is one die named by its value, which has no
    // type below it.
    m_manager.select("SOLO", "ONE");
    PE_MANAGER_KZ::XCVR_DIE_NAMES names;
    PE_MANAGER_KZ::XCVR_DIE_TYPES types;
    expect_failure([&] { m_manager.get_xcvr_dies(names, types); }, "xcvr_type_value");
    // The name is recorded before the type is read, so the failed call still leaves it in the
    // list. The NO_TYPE case below shows the same: two names, but a type for the first die only.
    EXPECT_EQ(names, PE_MANAGER_KZ::XCVR_DIE_NAMES{"SOLO"});

    names.clear();
    types.clear();
    m_manager.select("NO_TYPE", "ONE");
    expect_failure([&] { m_manager.get_xcvr_dies(names, types); }, "xcvr_type_value");
    EXPECT_EQ(names, (PE_MANAGER_KZ::XCVR_DIE_NAMES{"VL2_A", "VL2_B"}));
    EXPECT_EQ(types, (PE_MANAGER_KZ::XCVR_DIE_TYPES{{"VL2_A", "k4271a"}}));

    names.clear();
    m_manager.select("NO_DIES", "ONE");
    expect_failure([&] { m_manager.get_xcvr_dies(names, types); }, "!xcvr_dies_fv.empty()");
    // A transceiver grade that does not exist ends at the same check as a device without
    // XCVR_DIES: the lookup yields nothing and the emptiness is caught afterwards.
    m_manager.select("D4", "ONE", "POWER_UP_MIN_LEAKAGE", "Fam", "NO_SUCH_GRADE");
    expect_failure([&] { m_manager.get_xcvr_dies(names, types); }, "!xcvr_dies_fv.empty()");

    // A die of an unknown code fails the whole request, used or not.
    m_manager.select("UNKNOWN", "ONE");
    // The group sits on the die with the known code, so the failure must come from VL2_X, which
    // nothing uses.
    m_manager.add_group("vl2_lane_a", 1, "VL2_A", {{"vccer", 900}});
    expect_failure([&] { m_manager.powered(); }, "Unsupported transceiver type");
}

// Several codes share a type: the four second-generation codes give 0, and the others give 1, 2
// and 3. The near misses cover a change of case, a missing last letter, a trailing blank, an empty
// code and a neighbouring number; each must fail and not fall back to a type.
TEST(PeManagerKzXcvrDieTypes, TypeCodesCompareExactly)
{
    const std::pair<const char*, int> known[] = {{"k4271a", 0}, {"k4271b", 0}, {"k4272a", 0}, {"k4272b", 0},
                                                 {"k4288a", 1}, {"k4293a", 2}, {"k6604a", 3}};
    for (const auto& code : known)
        EXPECT_EQ(PE_MANAGER_KZ::get_xcvr_die_type(code.first), code.second) << code.first;
    for (const char* code : {"K4271A", "k4271", "k4288a ", "", "k4270a"})
        expect_failure([&] { PE_MANAGER_KZ::get_xcvr_die_type(code); }, "Unsupported transceiver type");
}

TEST_F(PeManagerKzXcvrDies, OneRailVoltage)
{
    m_manager.select("D4", "ONE");
    const auto voltage = [&](const char* rail) { return m_manager.get_rail_voltage(node_type(rail)); };
    EXPECT_EQ(voltage("vccl"), 850); // VID: the default, though three are listed
    EXPECT_EQ(voltage("vccp"), 850); // the one listed
    EXPECT_EQ(voltage("vcceht"), 1120);
    EXPECT_EQ(voltage("vccert_pll"), 1000);
    // The answer is a set, so the listed order 1030, 900 is lost. A rail that the grade does not
    // list gives an empty set here, whereas get_rail_voltage fails for such a rail.
    EXPECT_EQ(m_manager.get_rail_voltages("vccer"), (std::set<int>{900, 1030}));
    EXPECT_EQ(m_manager.get_rail_voltages("no_such_rail"), std::set<int>());

    // The expected texts show the order of the checks. The VID flag is read first, so "vcch" fails
    // on it despite its single voltage, and "vcc_hssi", which the grade does not list, fails there
    // too and not on the number of voltages. A VID rail then needs its default, another rail
    // exactly one voltage, and last the value must not be -1.
    const std::pair<const char*, const char*> failures[] = {
        {"vccer", "voltages.size() == 1"},         {"vcch", "is_vid_rail_fv != nullptr"},
        {"vccio", "voltage_fv != nullptr"},        {"vccpt", "voltage != -1"},
        {"vcc_hssi", "is_vid_rail_fv != nullptr"},
    };
    for (const auto& failure : failures)
        expect_failure([&] { voltage(failure.first); }, failure.second);
    expect_failure([&] { m_manager.get_rail_voltage(UTN_MICRO_TNODES_INVALID); },
                   "pm_rail != UTN_MICRO_TNODES_INVALID");
    m_manager.select("D4", "TWO");
    expect_failure([&] { voltage("vcceht"); }, "voltages.size() == 1");
}

// The voltages allowed depend on which generations are counted. With both present, "vcceht" must
// list exactly two voltages: the second generation takes the higher and the third the lower, so
// {1100, 950} gives 1100 to type 0 and 950 to type 1. With the second alone there must be exactly
// one. With the third alone one is taken as it is and of two the lower is used.
TEST_F(PeManagerKzXcvrDies, AllowedVoltagesSplitVccehtBetweenTheGenerations)
{
    typedef PE_MANAGER_KZ::XCVR_RAIL_VOLTAGE_SETS ALLOWED;
    const std::map<std::string, std::set<int>> vl2 = {{"vccer", {900, 1030}}, {"vccet", {900, 1030}}};
    const std::map<std::string, std::set<int>> vl3 = {{"vccert", {1030}}, {"vccert_pll", {1000}}};
    // The map is taken by value, so vl2 and vl3 stay without "vcceht" and can be reused for each
    // row.
    const auto with = [](std::map<std::string, std::set<int>> rails, int vcceht) {
        rails["vcceht"] = {vcceht};
        return rails;
    };
    struct CASE
    {
        const char* grade;
        PE_MANAGER_KZ::XCVR_DIE_COUNTS counts;
        ALLOWED allowed;     // when it succeeds
        const char* failure; // else
    };
    // For the third generation alone, the failing check depends on the number listed: none fails
    // the test for one voltage, three fail the test for two. Rails of a generation that is not
    // counted are not checked, so NO_VCCER passes for type 1 and PLL_TWO for type 0. Counts of
    // types 2 and 3 do not take part: four dies of type 0 with one of type 2 still need a single
    // "vcceht".
    const CASE cases[] = {
        {"TWO", {{0, 2}, {1, 1}}, {{0, with(vl2, 1100)}, {1, with(vl3, 950)}}, nullptr},
        {"ONE", {{0, 2}, {1, 1}}, {}, "vcceht_voltages.size() == 2"},
        {"THREE", {{0, 2}, {1, 1}}, {}, "vcceht_voltages.size() == 2"},
        {"ONE", {{0, 4}, {2, 1}}, {{0, with(vl2, 1120)}}, nullptr},
        {"TWO", {{0, 4}}, {}, "vcceht_voltages.size() == 1"},
        {"NO_VCCEHT", {{0, 4}}, {}, "vcceht_voltages.size() == 1"},
        {"ONE", {{1, 1}}, {{1, with(vl3, 1120)}}, nullptr},
        {"TWO", {{1, 1}, {3, 2}}, {{1, with(vl3, 950)}}, nullptr},
        {"NO_VCCEHT", {{1, 1}}, {}, "vcceht_voltages.size() == 1"},
        {"THREE", {{1, 1}}, {}, "vcceht_voltages.size() == 2"},
        // Neither generation: no rail is read or checked.
        {"THREE", {{2, 1}, {3, 1}}, {}, nullptr},
        {"NO_VCCEHT", {}, {}, nullptr},
        {"NO_VCCER", {{0, 1}}, {}, "vccer_voltages.size() > 0"},
        {"NO_VCCET", {{0, 1}}, {}, "vccet_voltages.size() > 0"},
        {"NO_VCCER", {{1, 1}}, {{1, with(vl3, 1120)}}, nullptr},
        {"VCCERT_TWO", {{1, 1}}, {}, "vccert_voltages.size() == 1"},
        {"PLL_TWO", {{1, 1}}, {}, "vccert_pll_rail_voltages.size() == 1"},
        {"PLL_NONE", {{1, 1}}, {}, "vccert_pll_rail_voltages.size() == 1"},
        {"PLL_TWO", {{0, 1}}, {{0, with(vl2, 1120)}}, nullptr},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.grade) + " " + std::to_string(c.counts.size()));
        // The device stays D4 throughout, although it has no third-generation die: the counts are
        // handed in directly, so only the temperature grade matters to the result.
        m_manager.select("D4", c.grade);
        if (c.failure == nullptr)
            EXPECT_EQ(m_manager.get_xcvr_die_rail_voltages(c.counts), c.allowed);
        else
            expect_failure([&] { m_manager.get_xcvr_die_rail_voltages(c.counts); }, c.failure);
    }
}

// Runs the scan on its own, before any treatment of unused dies. A group makes its die a user when
// its heat source matches a die name exactly and it has a die rail above 0 mV. Of the groups
// below, those with 7, 9, 11 and 13 elements miss one of these conditions and must leave no trace
// in the dies, heat sources, tally or used voltages.
TEST_F(PeManagerKzXcvrDies, ScanOfUsedDies)
{
    m_manager.select("MIX", "TWO");
    // The first of the two second-generation rails above 0 mV decides.
    m_manager.add_group("vl2_lane_a", 30, "VL2_A", {{"vccer", 0}, {"vccet", 850}}, "xcvr_row_configuration", 2);
    // A third-generation user; a die named in another case; no heat source;
    // a die rail at 0 mV only; a core element on a die rail.
    m_manager.add_group("vl3_lane", 5, "VL3_A", {{"vccert", 1030}}, "xcvr_row_configuration", 1);
    m_manager.add_group("vl2_lane_a", 7, "vl2_a", {{"vccer", 900}});
    m_manager.add_group("vl2_lane_a", 9, "", {{"vccer", 900}});
    m_manager.add_group("vl2_lane_a", 11, "VL2_A", {{"vccer", 0}});
    m_manager.add_group("lab", 13, "u0", {{"vccer", 900}});
    // Elements on a die whose type has no rails still make it a user; the
    // last group visited (configuration types by name) keeps its voltages.
    m_manager.add_group("pcie", 3, "PM_A", {{"vccer", 1030}}, "a_first");
    m_manager.add_group("pcie", 1, "VL2_A", {{"vccer", 900}}, "z_last");

    PE_MANAGER_KZ::XCVR_DIE_NAMES names;
    PE_MANAGER_KZ::XCVR_DIE_TYPES types;
    m_manager.get_xcvr_dies(names, types);
    const auto allowed = m_manager.get_xcvr_die_rail_voltages(PE_MANAGER_KZ::count_xcvr_dies_per_type(types));
    // The dies and the tally start with an entry each, to show that the scan adds to what it is
    // given and does not clear it.
    XCVR_DIE_RAIL_VOLTAGES dies = {{"old", {{"vccl", 1}}}};
    GLOBAL_HEAT_SOURCE_SET heat_sources;
    PE_MANAGER_KZ::XCVR_INSTANCE_TALLY tally = {{3937, 4}};
    PE_MANAGER_KZ::XCVR_RAIL_VOLTAGE_SETS used;
    m_manager.collect_used_xcvr_dies(names, allowed, dies, heat_sources, tally, used);

    // The keys are lower-case although the inventory names are upper-case. VL2_A was first seen at
    // 850 mV and ends at 900 because "z_last" is visited after "xcvr_row_configuration". The
    // deciding voltage goes to both "vccer" and "vccet", while "vcceht" and "vccert_pll" come from
    // the allowed voltages.
    EXPECT_EQ(DIES(dies.begin(), dies.end()),
              (DIES{{"old", {{"vccl", 1}}},
                    {"vl2_a", {{"vccer", 900}, {"vccet", 900}, {"vcceht", 1100}}},
                    {"vl3_a", {{"vccert", 1030}, {"vccert_pll", 1000}, {"vcceht", 950}}},
                    {"pm_a", {{"vccer", 1030}, {"vccet", 1030}, {"vcceht", 1100}}}}));
    // Heat sources keep the case of the inventory name. VL3_A has an entry among the dies but is
    // not a heat source here.
    EXPECT_EQ(heat_sources, (GLOBAL_HEAT_SOURCE_SET{PE_GLOBAL_HEAT_SOURCE("VL2_A"), PE_GLOBAL_HEAT_SOURCE("PM_A")}));
    // The 30, the 5 and the two PCIe groups of 3 and 1 are added per element type; the 4 already
    // there under 3937 is kept.
    EXPECT_EQ(tally, (PE_MANAGER_KZ::XCVR_INSTANCE_TALLY{{3937, 4}, {7605, 30}, {8332, 5}, {3982, 4}}));
    // Unlike the die entries, the used voltages accumulate, so the overwritten 850 mV is still
    // there. They are keyed by the generation of the rail and not by the type of the die, which is
    // why the 1030 mV from PM_A appears under 0.
    EXPECT_EQ(used, (PE_MANAGER_KZ::XCVR_RAIL_VOLTAGE_SETS{
                        {0, {{"vccer", {850, 900, 1030}}, {"vccet", {850, 900, 1030}}, {"vcceht", {1100}}}},
                        {1, {{"vccert", {1030}}, {"vccert_pll", {1000}}, {"vcceht", {950}}}}}));
}

// With only type 0 among the allowed voltages, "vccert" does not make a die used. The group on
// VL2_B therefore leaves neither an entry nor a tally, while the one on VL2_C counts through its
// "vccet" at 900 mV, which both "vccer" and "vccet" then get.
TEST_F(PeManagerKzXcvrDies, ThirdGenerationRailCountsOnlyWithSuchADie)
{
    m_manager.select("D4", "ONE");
    m_manager.add_group("vl3_lane", 5, "VL2_B", {{"vccert", 1030}});
    m_manager.add_group("xcvr_lane_a", 2, "VL2_C", {{"vccert", 1030}, {"vccet", 900}});
    XCVR_DIE_RAIL_VOLTAGES dies;
    GLOBAL_HEAT_SOURCE_SET heat_sources;
    PE_MANAGER_KZ::XCVR_INSTANCE_TALLY tally;
    PE_MANAGER_KZ::XCVR_RAIL_VOLTAGE_SETS used;
    const auto allowed = m_manager.get_xcvr_die_rail_voltages({{0, 4}});
    m_manager.collect_used_xcvr_dies({"VL2_A", "VL2_B", "VL2_C", "VL2_D"}, allowed, dies, heat_sources, tally, used);
    EXPECT_EQ(DIES(dies.begin(), dies.end()), (DIES{{"vl2_c", s_vl2_900}}));
    EXPECT_EQ(tally, (PE_MANAGER_KZ::XCVR_INSTANCE_TALLY{{3937, 2}}));

    // Allowed voltages of a generation whose "vcceht" is not one voltage.
    const std::pair<PE_MANAGER_KZ::XCVR_RAIL_VOLTAGE_SETS, const char*> faulty[] = {
        {{{0, {{"vcceht", {900, 1000}}}}}, "vcceht_voltages_vl2.size() == 1"},
        {{{1, {{"vccert_pll", {900}}}}}, "vcceht_voltages_vl3.size() == 1"},
        {{{1, {{"vcceht", {900}}}}}, "vccert_pll_voltages_vl3.size() == 1"},
    };
    for (const auto& entry : faulty)
        expect_failure(
            [&] { m_manager.collect_used_xcvr_dies({"VL2_A"}, entry.first, dies, heat_sources, tally, used); },
            entry.second);
}

// Counting the same type twice must add up, 3 and 4 giving 7. The elements are built with null
// pointers, since the count needs only their type.
TEST_F(PeManagerKzXcvrDies, InstanceTallyOfTheFifteenTransceiverTypes)
{
    const std::vector<UTN_MICRO_TNODES_ENUM> tallied = {3937, 7605, 5136, 6979, 7616, 4010, 7611, 3928,
                                                        6972, 7618, 3959, 6971, 7622, 3982, 8332};
    PE_MANAGER_KZ::XCVR_INSTANCE_TALLY tally;
    PE_MANAGER_KZ::XCVR_INSTANCE_TALLY expected;
    for (const UTN_MICRO_TNODES_ENUM type : tallied)
    {
        const PE element(0, type, nullptr, nullptr);
        PE_MANAGER_KZ::count_xcvr_pe_instances(element, 3, tally);
        PE_MANAGER_KZ::count_xcvr_pe_instances(element, 4, tally);
        expected[type] = 7;
    }
    // Types outside the list must not create an entry, not even one of zero, or the comparison of
    // the whole map below would fail.
    for (const UTN_MICRO_TNODES_ENUM type : {3905, 3984, 8292, 4000, 0, -1})
        PE_MANAGER_KZ::count_xcvr_pe_instances(PE(0, type, nullptr, nullptr), 5, tally);
    EXPECT_EQ(tally, expected);
}

// The used die keeps its voltage under each option, and the options differ only in the other
// three. Minimum leakage gives them the lowest allowed voltage, 900 mV; minimum supplies gives
// them the 1030 mV already in use, so that no second voltage is needed; power down leaves them
// out.
TEST_F(PeManagerKzXcvrDies, TreatmentsOfUnusedDies)
{
    struct CASE
    {
        const char* option;
        DIES expected;
    };
    // VL2_B used at 1030 mV; 900 mV is the lowest allowed.
    const CASE cases[] = {
        {"POWER_UP_MIN_LEAKAGE",
         {{"vl2_a", s_vl2_900}, {"vl2_b", s_vl2_1030}, {"vl2_c", s_vl2_900}, {"vl2_d", s_vl2_900}}},
        {"POWER_UP_MIN_SUPPLIES",
         {{"vl2_a", s_vl2_1030}, {"vl2_b", s_vl2_1030}, {"vl2_c", s_vl2_1030}, {"vl2_d", s_vl2_1030}}},
        {"POWER_DOWN", {{"vl2_b", s_vl2_1030}}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.option);
        KZ_DIE_TEST_MANAGER manager;
        manager.select("D4", "ONE", c.option);
        // 24 elements are just what one die holds, so power down needs no further die. One element
        // more would power a second die and change the expected result of that option.
        manager.add_group("vl2_lane_a", 24, "VL2_B", {{"vccer", 1030}});
        const auto [dies, heat_sources] = manager.powered();
        EXPECT_EQ(dies, c.expected);
        // Dies that are merely kept powered do not become heat sources under either power-up
        // option. PowerDownPowersWhatTheBusiestTypeNeeds shows the contrast: there an added die
        // does.
        EXPECT_EQ(heat_sources, NAMES{"VL2_B"});

        // Both flags start as true, so a call that left one of them unwritten would show up as a
        // wrong true. Minimum leakage is the option for which both must come back false.
        bool power_down = true;
        bool min_supplies = true;
        manager.get_unused_xcvr_die_treatment(power_down, min_supplies);
        EXPECT_EQ(power_down, std::string(c.option) == "POWER_DOWN");
        EXPECT_EQ(min_supplies, std::string(c.option) == "POWER_UP_MIN_SUPPLIES");
    }

    // Without a used die, the lowest allowed voltages.
    m_manager.select("D4", "ONE", "POWER_UP_MIN_SUPPLIES");
    EXPECT_EQ(m_manager.powered().first,
              (DIES{{"vl2_a", s_vl2_900}, {"vl2_b", s_vl2_900}, {"vl2_c", s_vl2_900}, {"vl2_d", s_vl2_900}}));

    // The option must match one of the three names exactly. Mixed-up names, lower case and an
    // empty string fail, and none of them falls back to a default treatment.
    for (const char* option : {"POWER_DOWN_MIN_LEAKAGE", "POWER_DOWN_MIN_SUPPLIES", "power_down", ""})
    {
        m_manager.select("D4", "ONE", option);
        expect_failure([&] { m_manager.powered(); },
                       "Unsupported option selected for Treatement of Unused Transceiver Dies");
    }
}

TEST_F(PeManagerKzXcvrDies, PowerDownPowersWhatTheBusiestTypeNeeds)
{
    // 30 lanes of one type on VL2_A (24 per die): two dies, the second at the
    // largest voltage in use, under its lower-case name; the used die keeps
    // the voltage of its last group.
    m_manager.select("D4", "ONE", "POWER_DOWN");
    m_manager.add_group("xcvr_lane_a", 10, "VL2_A", {{"vccer", 1030}});
    m_manager.add_group("xcvr_lane_a", 20, "VL2_A", {{"vccer", 900}});
    m_manager.add_group("xcvr_lane_b", 12, "VL2_A", {{"vccer", 900}});
    // The two groups of one type make 10 + 20 = 30 elements, and 30 at 24 per die needs two dies;
    // the 12 of the other type would fit on one. VL2_B is added as the next unused die at 1030 mV,
    // the largest voltage seen, although VL2_A itself ends at 900.
    std::pair<DIES, NAMES> result = m_manager.powered();
    EXPECT_EQ(result.first, (DIES{{"vl2_a", s_vl2_900}, {"vl2_b", s_vl2_1030}}));
    EXPECT_EQ(result.second, (NAMES{"VL2_A", "vl2_b"}));

    // Three PCIe elements (one per die) on two dies: one more die.
    KZ_DIE_TEST_MANAGER pcie;
    pcie.select("D4", "ONE", "POWER_DOWN");
    pcie.add_group("pcie", 2, "VL2_C", {{"vccer", 900}});
    pcie.add_group("pcie", 1, "VL2_D", {{"vccet", 900}});
    result = pcie.powered();
    // 2 + 1 = 3 PCIe elements need three dies, and VL2_C and VL2_D are already on. The missing one
    // is taken from the start of the inventory, so VL2_A is powered. VL2_D names only "vccet", yet
    // its "vccer" gets 900 mV as well.
    EXPECT_EQ(result.first, (DIES{{"vl2_a", s_vl2_900}, {"vl2_c", s_vl2_900}, {"vl2_d", s_vl2_900}}));
    EXPECT_EQ(result.second, (NAMES{"VL2_C", "VL2_D", "vl2_a"}));
}

// The need of a die type is the largest need of its element types, each rounded up: 24 elements of
// 3937 fit on one die and 25 take two. For the third generation the device's own count is a lower
// limit, so one element of 8332 still gives 2, while 49 give 3, more than the two dies of the
// device. The result is not cut to what the device has.
TEST_F(PeManagerKzXcvrDies, RequiredDiesFromTheCapacityTable)
{
    typedef PE_MANAGER_KZ::XCVR_DIE_COUNTS COUNTS;
    const COUNTS device = {{0, 4}, {1, 2}, {2, 1}};
    struct CASE
    {
        PE_MANAGER_KZ::XCVR_INSTANCE_TALLY tally;
        COUNTS required;
    };
    const CASE cases[] = {
        {{}, {{0, 0}, {1, 2}}},
        {{{3937, 24}}, {{0, 1}, {1, 2}}},
        {{{3937, 25}, {7605, 10}}, {{0, 2}, {1, 2}}},
        {{{5136, 17}}, {{0, 3}, {1, 2}}},
        {{{7611, 8}, {3928, 49}}, {{0, 3}, {1, 2}}},
        {{{6971, 1}, {3982, 4}}, {{0, 4}, {1, 2}}},
        {{{8332, 49}}, {{0, 0}, {1, 3}}},
        {{{8332, 1}, {7622, 24}}, {{0, 1}, {1, 2}}},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(PE_MANAGER_KZ::get_required_xcvr_dies_per_type(c.tally, true, device), c.required);
        // Without power down the tally plays no part and the device's counts come back unchanged,
        // including the entry for type 2, which the power-down answer does not have.
        EXPECT_EQ(PE_MANAGER_KZ::get_required_xcvr_dies_per_type(c.tally, false, device), device);
    }
    // Types 0 and 1 get an entry even when nothing needs them and the device has no die of type 1.
    EXPECT_EQ(PE_MANAGER_KZ::get_required_xcvr_dies_per_type({}, true, {{0, 4}}), (COUNTS{{0, 0}, {1, 0}}));
    // An element type without a capacity is an error and not a need of zero.
    // count_xcvr_pe_instances does not tally 3984 either, so this can only come from a tally
    // filled by hand.
    expect_failure(
        [&] {
            PE_MANAGER_KZ::get_required_xcvr_dies_per_type({{3984, 1}}, true, device);
        },
        "Unexpected case");
}

TEST_F(PeManagerKzXcvrDies, EveryDieTypeUnderEachTreatment)
{
    // VL2_A used; the third-generation die is powered under every option,
    // the power-mode dies never get an entry.
    const std::map<std::string, int> vl2_a = {{"vccer", 900}, {"vccet", 900}, {"vcceht", 1100}};
    const std::map<std::string, int> vl3_a = {{"vccert", 1030}, {"vccert_pll", 1000}, {"vcceht", 950}};
    // One element on the only second-generation die leaves no unused die of that type, so the
    // three options must agree. VL3_A has no user, yet it gets its entry under each of them and is
    // not reported as a heat source.
    for (const char* option : {"POWER_DOWN", "POWER_UP_MIN_LEAKAGE", "POWER_UP_MIN_SUPPLIES"})
    {
        KZ_DIE_TEST_MANAGER manager;
        manager.select("MIX", "TWO", option);
        manager.add_group("xcvr_lane_a", 1, "VL2_A", {{"vccer", 900}});
        const auto [dies, heat_sources] = manager.powered();
        EXPECT_EQ(dies, (DIES{{"vl2_a", vl2_a}, {"vl3_a", vl3_a}})) << option;
        EXPECT_EQ(heat_sources, NAMES{"VL2_A"}) << option;
    }
    // NO_VCCEHT would fail for a die of either generation. It passes here because the device has
    // only power-mode dies, for which no rail is read.
    m_manager.select("PM", "NO_VCCEHT", "POWER_UP_MIN_LEAKAGE");
    EXPECT_EQ(m_manager.powered(), (std::pair<DIES, NAMES>()));

    // The powered count finds a die by its upper-cased key.
    const PE_MANAGER_KZ::XCVR_DIE_TYPES types = {{"VL2_A", "k4271a"}, {"VL3_A", "k4288a"}, {"PM_A", "k4293a"}};
    const PE_MANAGER_KZ::XCVR_DIE_COUNTS counts = {{0, 1}, {1, 1}, {2, 1}};
    // The result has an entry for each type in the counts passed in, so the unpowered third
    // generation shows as 0 and is not left out. A key whose upper-cased form is not in the
    // inventory, such as "vl2_b" below, is an error and is not skipped.
    EXPECT_EQ(PE_MANAGER_KZ::count_powered_xcvr_dies_per_type({{"vl2_a", {}}, {"pm_a", {}}}, types, counts),
              (PE_MANAGER_KZ::XCVR_DIE_COUNTS{{0, 1}, {1, 0}, {2, 1}}));
    expect_failure(
        [&] {
            PE_MANAGER_KZ::count_powered_xcvr_dies_per_type({{"vl2_b", {}}}, types, counts);
        },
        "die_type_iter != xcvr_die_to_type.end()");
}

TEST_F(PeManagerKzXcvrDies, FailuresOfTheTreatment)
{
    // A used die named with lower-case letters cannot be found again.
    m_manager.select("LOWER", "ONE");
    // The scan accepts the name, since it matches the inventory exactly, and stores the die as
    // "vl2_a". Upper-cased again this is "VL2_A", which is not the "Vl2_a" of the inventory, so
    // the later lookup of its type fails.
    m_manager.add_group("xcvr_lane_a", 1, "Vl2_a", {{"vccer", 900}});
    expect_failure([&] { m_manager.powered(); }, "die_type_iter != xcvr_die_to_type.end()");

    // The lowest "vccer" and "vccet" voltages differ: the first unused die
    // fails, and keeps the entry made before the check.
    KZ_DIE_TEST_MANAGER split;
    split.select("D4", "SPLIT", "POWER_UP_MIN_LEAKAGE");
    XCVR_DIE_RAIL_VOLTAGES dies;
    std::vector<std::string> names;
    // "vccer" allows 900 and 1030 mV but "vccet" only 1030, so their lowest values are 900 and
    // 1030. Both are written before they are compared, which is why a caller that catches the
    // failure finds a half-checked entry for the first die.
    expect_failure([&] { split.get_powered_xcvr_dies(dies, names); },
                   "powered_xcvr_dies[xcvr_die][s_vccer_rail] == powered_xcvr_dies[xcvr_die][s_vccet_rail]");
    EXPECT_EQ(DIES(dies.begin(), dies.end()), (DIES{{"vl2_a", {{"vccer", 900}, {"vccet", 1030}, {"vcceht", 1120}}}}));
}

TEST_F(PeManagerKzXcvrDies, PoweredDiesAreTheHeatSourceAnswerWithoutTheHeatSources)
{
    m_manager.select("D4", "ONE", "POWER_DOWN");
    m_manager.add_group("xcvr_lane_a", 30, "VL2_A", {{"vccer", 1030}});
    XCVR_DIE_RAIL_VOLTAGES dies;
    // The list starts with old names to show that the call empties it. It stays empty even though
    // power down adds "vl2_b" here, a die that the other query would report as a heat source.
    std::vector<std::string> names = {"old", "older"};
    m_manager.get_powered_xcvr_dies(dies, names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(DIES(dies.begin(), dies.end()), (DIES{{"vl2_a", s_vl2_1030}, {"vl2_b", s_vl2_1030}}));
}

// A die type "k4293a" whose BLOCK level and power-mode elements are given.
const UTN_DAG_NODE* pm_die(PE_TEST_TREES& trees, const std::string& body)
{
    // The body is placed below the die type by its indentation, so its first level must start with
    // two spaces. The returned node belongs to the tree held by the caller's PE_TEST_TREES, which
    // must therefore outlive it.
    const UTN_MICRO_TNODES_DAG& tree = trees.read("pm", "k4293a\n" + body);
    return tree.get_root()->move_to_node(1, node_type("k4293a"));
}

// The count of an element comes from its line under BLOCK, its settings from the names of the
// children of its own node. A fraction is cut off, not rounded, so 16.7 gives 16, and a count of 0
// is valid. Children with other names, such as "routing", are passed over.
TEST(PeManagerKzXcvrPmInfo, CountsAndSettingsOfThePowerModeElements)
{
    PE_TEST_TREES trees;
    const UTN_DAG_NODE* root = pm_die(trees, "  BLOCK\n"
                                             "    pm_a_core = 1\n"
                                             "    pm_a_channel = 16.7\n"
                                             "    pm_a_link = 0\n"
                                             "  pm_a_core\n"
                                             "    POWERDOWN_DC\n"
                                             "      Final\n"
                                             "    POWERUP_DC\n"
                                             "      Final\n"
                                             "  pm_a_channel\n"
                                             "    POWERUP_DC\n"
                                             "      Final\n"
                                             "    routing\n"
                                             "      Final\n"
                                             "  pm_a_link\n"
                                             "    POWERUP_LVDS_RX\n"
                                             "      Final\n"
                                             "    POWERDOWN_TX\n"
                                             "      Final\n");
    PE_MANAGER_KZ::XCVR_PM_INFO_MAP info;
    PE_MANAGER_KZ::get_xcvr_pm_info(root, info);
    ASSERT_EQ(info.size(), 3U);
    const auto expect = [&](const char* pm, int count, const char* down, const char* up) {
        const PE_MANAGER_KZ::XCVR_PM_INFO& entry = info.at(node_type(pm));
        EXPECT_EQ(entry.count_per_tile, count) << pm;
        EXPECT_EQ(entry.powerdown_setting, node_type(down)) << pm;
        EXPECT_EQ(entry.powerup_setting, node_type(up)) << pm;
    };
    expect("pm_a_core", 1, "POWERDOWN_DC", "POWERUP_DC");
    // Without a POWERDOWN setting the power-up setting serves for both, so the caller still finds
    // a usable power-down entry.
    expect("pm_a_channel", 16, "POWERUP_DC", "POWERUP_DC");
    // The power-up setting stands first in this tree and the power-down one second, the reverse of
    // "pm_a_core": the settings are found by name and not by position.
    expect("pm_a_link", 0, "POWERDOWN_TX", "POWERUP_LVDS_RX");

    // The starting values lie outside what a valid tree can give. The checks rely on this: a
    // setting that is no longer invalid means a second one was found, and a count must be at least
    // 0 to pass.
    const PE_MANAGER_KZ::XCVR_PM_INFO fresh;
    EXPECT_EQ(fresh.count_per_tile, -1);
    EXPECT_EQ(fresh.powerdown_setting, UTN_MICRO_TNODES_INVALID);
    EXPECT_EQ(fresh.powerup_setting, UTN_MICRO_TNODES_INVALID);
}

TEST(PeManagerKzXcvrPmInfo, Failures)
{
    struct CASE
    {
        const char* body;
        const char* failure;
    };
    // The rows follow the reading: first the BLOCK node, then the count, then the element's own
    // node, then its settings. A node that holds a plain value where children are needed fails
    // like a missing one. POWERUP is required exactly once; POWERDOWN may be absent but must not
    // appear twice.
    const CASE cases[] = {
        {"  pm_a_core\n    POWERUP_DC\n", "(block_root != nullptr) && !block_root->is_leaf()"},
        {"  BLOCK = 1\n", "(block_root != nullptr) && !block_root->is_leaf()"},
        {"  BLOCK\n    pm_a_core\n      Final\n  pm_a_core\n    POWERUP_DC\n", "block_root->data_exists(1, pm_enum)"},
        {"  BLOCK\n    pm_a_core = -2\n  pm_a_core\n    POWERUP_DC\n", "xcvr_pm_info[pm_enum].count_per_tile >= 0"},
        {"  BLOCK\n    pm_a_core = 1\n", "(pm_root != nullptr) && !pm_root->is_leaf()"},
        {"  BLOCK\n    pm_a_core = 1\n  pm_a_core = 2\n", "(pm_root != nullptr) && !pm_root->is_leaf()"},
        // No setting named "POWERUP..." (the node-type table spells every
        // power-mode setting in upper case, so no lower-case one exists).
        {"  BLOCK\n    pm_a_core = 1\n  pm_a_core\n    routing\n    POWERDOWN_DC\n",
         "xcvr_pm_info[pm_enum].powerup_setting != UTN_MICRO_TNODES_INVALID"},
        {"  BLOCK\n    pm_a_core = 1\n  pm_a_core\n    POWERUP_DC\n    POWERUP_LVDS_RX\n",
         "xcvr_pm_info[pm_enum].powerup_setting == UTN_MICRO_TNODES_INVALID"},
        {"  BLOCK\n    pm_a_core = 1\n  pm_a_core\n    POWERDOWN_DC\n    POWERDOWN_RX\n    POWERUP_DC\n",
         "xcvr_pm_info[pm_enum].powerdown_setting == UTN_MICRO_TNODES_INVALID"},
    };
    for (const CASE& c : cases)
    {
        // Each row gets its own set of trees, because pm_die reads each body under the same name,
        // "pm".
        PE_TEST_TREES trees;
        const UTN_DAG_NODE* root = pm_die(trees, c.body);
        SCOPED_TRACE(c.body);
        PE_MANAGER_KZ::XCVR_PM_INFO_MAP info;
        expect_failure([&] { PE_MANAGER_KZ::get_xcvr_pm_info(root, info); }, c.failure);
    }
    PE_MANAGER_KZ::XCVR_PM_INFO_MAP info;
    expect_failure([&] { PE_MANAGER_KZ::get_xcvr_pm_info(nullptr, info); }, "xcvr_utn_root != nullptr");
}

const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// The bundled device and engine data.
class PeManagerKzXcvrDiesBundled : public ::testing::Test
{
protected:
    PeManagerKzXcvrDiesBundled() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", s_data_dir)
    {
        // The loaded tree is kept here because children() walks it to list the parts.
        m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        power_dag_cache().clear();
    }
    ~PeManagerKzXcvrDiesBundled() override { power_dag_cache().clear(); }

    // The values of the children of the node at the path below the family.
    std::vector<std::string> children(const std::vector<std::string>& path) const
    {
        // Paths are given from below the family, so {"DEVICES"} lists the devices. The strings
        // returned can serve as the next step of a path, which is how the nested loops below go
        // down level by level. A path that does not exist throws and does not return an empty
        // list.
        std::vector<std::string> path_from_root = {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10"};
        path_from_root.insert(path_from_root.end(), path.begin(), path.end());
        std::vector<std::string> values;
        for (const auto& child :
             MORAVEL_DEVICE_DATA::find_node(m_root.get(), path_from_root, MORAVEL_DEVICE_DATA::FIND_THROW)
                 ->get_children())
            values.push_back(child->get_value()->value_to_string());
        return values;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;
};

// The same three treatments on bundled data. Here the lowest allowed voltage is 1030 mV and the
// one in use 1120 mV, so minimum leakage and minimum supplies give different voltages to the three
// unused dies. Four elements fit on the used die, so power down adds none.
TEST_F(PeManagerKzXcvrDiesBundled, SampleDeviceWithOneUsedSecondGenerationDie)
{
    struct CASE
    {
        const char* option;
        DIES expected;
    };
    // The device's VCCER and VCCET span 1030 to 1120 mV; the used die runs
    // at 1.12 V.
    const CASE cases[] = {
        {"POWER_DOWN", {{"xcvr_1", s_vl2_1120}}},
        {"POWER_UP_MIN_LEAKAGE",
         {{"xcvr_0", s_vl2_1030}, {"xcvr_1", s_vl2_1120}, {"xcvr_2", s_vl2_1030}, {"xcvr_3", s_vl2_1030}}},
        {"POWER_UP_MIN_SUPPLIES",
         {{"xcvr_0", s_vl2_1120}, {"xcvr_1", s_vl2_1120}, {"xcvr_2", s_vl2_1120}, {"xcvr_3", s_vl2_1120}}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.option);
        KZ_DIE_TEST_MANAGER manager;
        manager.select("T10M016", "EXTENDED", c.option, "Talvex 10", "G2", "PK35A");
        manager.add_group("vl2_lane_a", 4, "XCVR_1", {{"vccer", 1120}});
        XCVR_DIE_RAIL_VOLTAGES dies;
        std::vector<std::string> names = {"old"};
        manager.get_powered_xcvr_dies(dies, names);
        EXPECT_EQ(dies, c.expected);
        EXPECT_TRUE(names.empty());
        // The second query runs on the same manager and must give the same dies, so the first must
        // not leave anything behind that changes the answer.
        EXPECT_EQ(manager.powered(), std::make_pair(c.expected, NAMES{"XCVR_1"}));
    }
}

// Goes through each combination of device, transceiver grade, package and temperature grade in the
// bundled data and demands an answer without failure. It adds no groups, so each die counts as
// unused and the expected set of powered dies follows from the die types alone.
TEST_F(PeManagerKzXcvrDiesBundled, EveryPartAnswersEveryTreatment)
{
    unsigned parts = 0;
    std::set<int> die_types;
    for (const std::string& device : children({"DEVICES"}))
        for (const std::string& grade : children({"DEVICES", device, "XCVR_GRADES"}))
            for (const std::string& package : children({"DEVICES", device, "XCVR_GRADES", grade, "PACKAGES"}))
                for (const std::string& temp_grade :
                     children({"DEVICES", device, "XCVR_GRADES", grade, "PACKAGES", package, "TEMPERATURE_GRADES"}))
                {
                    SCOPED_TRACE(device + " " + grade + " " + package + " " + temp_grade);
                    ++parts;
                    KZ_DIE_TEST_MANAGER manager;
                    manager.select(device, temp_grade, "POWER_DOWN", "Talvex 10", grade, package);
                    PE_MANAGER_KZ::XCVR_DIE_NAMES names;
                    PE_MANAGER_KZ::XCVR_DIE_TYPES types;
                    manager.get_xcvr_dies(names, types);
                    std::set<std::string> velot_dies;
                    for (const auto& [name, code] : types)
                    {
                        // Powered dies are found again through the upper-cased key, so a bundled
                        // name with a lower-case letter would fail as soon as the die is used.
                        EXPECT_EQ(name, HELPERS::to_upper(name));
                        const int die_type = PE_MANAGER_KZ::get_xcvr_die_type(code);
                        die_types.insert(die_type);
                        if (die_type <= PE_MANAGER_KZ::s_xcvr_die_vl3)
                            velot_dies.insert(HELPERS::to_lower(name));
                    }
                    const auto allowed =
                        manager.get_xcvr_die_rail_voltages(PE_MANAGER_KZ::count_xcvr_dies_per_type(types));
                    // Every rail that a die type of the part needs reads as
                    // one voltage where it lists one.
                    for (const auto& type_rails : allowed)
                        for (const auto& [rail, voltages] : type_rails.second)
                            if (manager.get_rail_voltages(rail).size() == 1)
                            {
                                // Compares two ways of reading one rail: as the allowed voltage of
                                // a die type and as the rail's single voltage. It also requires
                                // the VID flag to be present on these rails, since
                                // get_rail_voltage fails without it.
                                EXPECT_EQ(manager.get_rail_voltage(node_type(rail.c_str())), *voltages.begin()) << rail;
                            }

                    for (const char* option : {"POWER_DOWN", "POWER_UP_MIN_LEAKAGE", "POWER_UP_MIN_SUPPLIES"})
                    {
                        // Only the option changes; the part is selected again with the same names,
                        // so one manager serves the three treatments.
                        manager.select(device, temp_grade, option, "Talvex 10", grade, package);
                        const DIES dies = manager.powered().first;
                        std::set<std::string> powered;
                        for (const auto& die : dies)
                            powered.insert(die.first);
                        // Power down leaves only third-generation dies on.
                        std::set<std::string> expected;
                        // Builds the expected set from the type codes: type 1 under each option,
                        // type 0 unless the option is power down, and types 2 and 3 not at all.
                        // Names are lower-cased because the powered dies are keyed that way.
                        for (const auto& [name, code] : types)
                        {
                            const int die_type = PE_MANAGER_KZ::get_xcvr_die_type(code);
                            if (die_type == 1 || (die_type == 0 && std::string(option) != "POWER_DOWN"))
                                expected.insert(HELPERS::to_lower(name));
                        }
                        EXPECT_EQ(powered, expected) << option;
                    }
                }
    // Guards the loops above, which would pass without checking anything if the data listed no
    // parts.
    EXPECT_GE(parts, 10U);
    // The bundled data has no die of type 3, so that type is covered only by the hand-written
    // devices. Data that adds or drops a die type needs a change here.
    EXPECT_EQ(die_types, (std::set<int>{0, 1, 2}));
}

} // namespace
