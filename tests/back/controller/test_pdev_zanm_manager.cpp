/*
 * Checks PDEV_ZANM_MANAGER against device data, a family table and a supply map that are all built
 * here as text. The fixture writes them into temporary folders, loads the device tree and the map,
 * and restores the global settings afterwards. The tests change settings first and make a manager
 * after that, then compare its die types, package balls, rail data and MOS figures with values
 * worked out from the same text. Wrong input is expected to fail with the text of the condition
 * that was broken, so these strings also fix the order of the manager's checks. The last test
 * leaves the manager out and calls the free functions that read the tree by path.
 */
#include "pdev_zanm_manager.h"

#include "current_dir.h"
#include "field_value.h"
#include "helpers.h"
#include "ini_settings.h"
#include "mdev_data_filter.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "hrx_utn/utn_micro_tnodes_dag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const UTN_MICRO_TNODES_ENUM s_die = 20010; // KZ4
// Has to be the node type of "wv_logic_block", the single top node of the supply maps written
// here: the tests dereference what get_child returns for it directly.
const UTN_MICRO_TNODES_ENUM s_logic = 29160;

UTN_MICRO_TNODES_ENUM node_type(const char* name)
{
    return utn_get_utn_micro_tnodes_enum_by_string(name);
}

// The path takes a container tag and then the VALUE of an item in it, not the item's own tag:
// "DEVICES" is followed by "WV100", with no "DEVICE" between. It must match the nesting in
// device_data(), as must the path text spelled out in the last test.
const PDEV_ZANM_MANAGER::PATH s_package_path = {"ROOT",  "ZAN_DATA",    "FAMILIES", "Serenta",  "DEVICES",
                                                "WV100", "XCVR_GRADES", "X1",       "PACKAGES", "P1"};

// One rail of the temperature grade's "RAILS": its name and the data lines
// below it. The die bump of the same name reaches the package ball of that
// name, whose external rail name is the name in upper case.
struct RAIL_DATA
{
    std::string name;
    // Put between the RAIL tags as it stands. Rails that test a failure simply leave a node out
    // here or give it a bad value.
    std::string lines;
};

std::string int_node(const char* tag, int value)
{
    return std::string("<") + tag + " VALUE=\"" + std::to_string(value) + "\" DATA_TYPE=\"int\"/>";
}

std::string bool_node(const char* tag, bool value)
{
    // The parentheses are needed because + binds tighter than ?:, and without them the whole text
    // on the left would become the condition.
    return std::string("<") + tag + " VALUE=\"" + (value ? "true" : "false") + "\" DATA_TYPE=\"bool\"/>";
}

std::string voltages(std::initializer_list<int> values)
{
    std::string text = "<VOLTAGES>";
    for (int value : values)
        text += int_node("VOLTAGE", value);
    return text + "</VOLTAGES>";
}

// The order of the range counts: the manager takes the first voltage as the minimum and the second
// as the maximum, so {700, 900} is good and {900, 700} is a failure case. The step must be above
// zero and divide the range evenly: 200 mV holds eight steps of 25, but 30 leaves 20 over.
std::string vid_rail(std::initializer_list<int> range, int step, int default_mv)
{
    return bool_node("VOLTAGE_SCALABLE", true) + voltages(range) + bool_node("IS_VID_RAIL", true) +
           int_node("CONTINUOUS_VOLTAGE_DEFAULT", default_mv) + int_node("VID_STEP_VOLTAGE", step);
}

// "vcc" is the good VID rail and "vccn" the good rail with plain voltages; the others break a
// rule. Two of them break several at once to show which check comes first: "vccert_pll" has its
// range reversed and a step of 0, and "vccadc_vl" has three voltages, a step of 0 and no default.
// "vcc_hssi_umt" is sound here and fails through its ratio of -0.5 in the table. "vcc" has to stay
// first, as a later test changes the first default voltage found in the text.
std::vector<RAIL_DATA> rails()
{
    return {
        {"vcc", vid_rail({700, 900}, 25, 800)},
        {"vccn", bool_node("VOLTAGE_SCALABLE", false) + voltages({1200, 1800}) + bool_node("IS_VID_RAIL", false)},
        {"vccn3v_io", vid_rail({700, 800, 900}, 25, 800)},
        {"vccn2p5v_io", vid_rail({700, 900}, 30, 800)},
        {"vcceht_umt", vid_rail({900, 700}, 25, 800)},
        {"vccbat_sdm", vid_rail({700, 900}, 0, 800)},
        {"vccert_pll", vid_rail({900, 700}, 0, 800)},
        {"vccpd", voltages({1800}) + bool_node("IS_VID_RAIL", false)},
        {"vccpd_3v", bool_node("VOLTAGE_SCALABLE", true) + bool_node("IS_VID_RAIL", false)},
        {"vccpd_vl", bool_node("VOLTAGE_SCALABLE", true) + voltages({1800})},
        {"vccpd3v_vl", bool_node("VOLTAGE_SCALABLE", true) + voltages({700, 900}) + bool_node("IS_VID_RAIL", true) +
                           int_node("VID_STEP_VOLTAGE", 25)},
        {"vcc_hssi", bool_node("VOLTAGE_SCALABLE", true) + voltages({700, 900}) + bool_node("IS_VID_RAIL", true) +
                         int_node("CONTINUOUS_VOLTAGE_DEFAULT", 800)},
        {"vcc_hssi_umt", bool_node("VOLTAGE_SCALABLE", true) + voltages({900}) + bool_node("IS_VID_RAIL", false)},
        {"vccadc_vl", bool_node("VOLTAGE_SCALABLE", true) + voltages({700, 800, 900}) + bool_node("IS_VID_RAIL", true) +
                          int_node("VID_STEP_VOLTAGE", 0)},
    };
}

// The good path runs through die instance "u0" and temperature grade "I". Around it lie the gaps
// that the failure tests ask for: bumps whose ball is absent, empty, unknown or without a
// USER_STRING, an instance "u1" without bumps, grades that lack a power model or a speed grade,
// and a package "BARE" without die types.
std::string device_data()
{
    std::ostringstream bumps;
    std::ostringstream rail_nodes;
    for (const RAIL_DATA& rail : rails())
    {
        const std::string upper = HELPERS::to_upper(rail.name);
        // A rail needs its bump as well as its RAIL node: asking for "vcc" on "u1", which has no
        // bumps, fails for want of a package ball.
        bumps << "<DIE_BUMP VALUE=\"" << rail.name << "\" DATA_TYPE=\"string\"><PKG_BALL VALUE=\"" << rail.name
              << "\" DATA_TYPE=\"string\" USER_STRING=\"" << upper << "\"/></DIE_BUMP>\n";
        rail_nodes << "<RAIL VALUE=\"" << rail.name << "\" DATA_TYPE=\"string\">" << rail.lines << "</RAIL>\n";
    }
    // The die types are spelled "kz4" and "KZ2" on purpose, since the tests ask for "KZ4" and
    // "kz2" to show that case does not matter. Their order here is the order in which the tests
    // expect them back.
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Serenta\" DATA_TYPE=\"string\"><DEVICES>\n"
           "<DEVICE VALUE=\"WV100\" DATA_TYPE=\"string\"><XCVR_GRADES>\n"
           "<XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\"><PACKAGES>\n"
           "<PACKAGE VALUE=\"P1\" DATA_TYPE=\"string\">\n"
           "<PKG_BALL_TO_DIE_BUMPS>\n"
           "<DIE_TYPE VALUE=\"kz4\" DATA_TYPE=\"string\"><DIE_INSTANCES>\n"
           "<DIE_INSTANCE VALUE=\"u0\" DATA_TYPE=\"string\"><DIE_BUMPS>\n" +
           bumps.str() +
           "<DIE_BUMP VALUE=\"VCCL_HSSI\" DATA_TYPE=\"string\">"
           "<PKG_BALL VALUE=\"vccpd\" DATA_TYPE=\"string\" USER_STRING=\"VCCPD\"/></DIE_BUMP>\n"
           "<DIE_BUMP VALUE=\"no_ball\" DATA_TYPE=\"string\"/>\n"
           "<DIE_BUMP VALUE=\"empty_ball\" DATA_TYPE=\"string\">"
           "<PKG_BALL VALUE=\"\" DATA_TYPE=\"string\" USER_STRING=\"X\"/></DIE_BUMP>\n"
           "<DIE_BUMP VALUE=\"unknown_ball\" DATA_TYPE=\"string\">"
           "<PKG_BALL VALUE=\"no_such_ball\" DATA_TYPE=\"string\" USER_STRING=\"X\"/></DIE_BUMP>\n"
           "<DIE_BUMP VALUE=\"unnamed_ball\" DATA_TYPE=\"string\">"
           "<PKG_BALL VALUE=\"vccm_word\" DATA_TYPE=\"string\"/></DIE_BUMP>\n"
           "</DIE_BUMPS></DIE_INSTANCE>\n"
           "<DIE_INSTANCE VALUE=\"u1\" DATA_TYPE=\"string\"/>\n"
           "</DIE_INSTANCES></DIE_TYPE>\n"
           "<DIE_TYPE VALUE=\"KZ2\" DATA_TYPE=\"string\"><DIE_INSTANCES>"
           "<DIE_INSTANCE VALUE=\"hssi_0\" DATA_TYPE=\"string\"/></DIE_INSTANCES></DIE_TYPE>\n"
           "</PKG_BALL_TO_DIE_BUMPS>\n"
           "<TEMPERATURE_GRADES>\n"
           "<TEMPERATURE_GRADE VALUE=\"I\" DATA_TYPE=\"string\">"
           "<POWER_MODEL VALUE=\"typical\" DATA_TYPE=\"string\"/>" +
           int_node("MKTG_SPEED_GRADE", 2) + "<RAILS>\n" + rail_nodes.str() +
           "</RAILS></TEMPERATURE_GRADE>\n"
           "<TEMPERATURE_GRADE VALUE=\"NO_MODEL\" DATA_TYPE=\"string\"/>\n"
           "<TEMPERATURE_GRADE VALUE=\"EMPTY_MODEL\" DATA_TYPE=\"string\">"
           "<POWER_MODEL VALUE=\"\" DATA_TYPE=\"string\"/></TEMPERATURE_GRADE>\n"
           "<TEMPERATURE_GRADE VALUE=\"NO_GRADE\" DATA_TYPE=\"string\">"
           "<POWER_MODEL VALUE=\"typical\" DATA_TYPE=\"string\"/></TEMPERATURE_GRADE>\n"
           "</TEMPERATURE_GRADES>\n"
           "</PACKAGE>\n"
           "<PACKAGE VALUE=\"BARE\" DATA_TYPE=\"string\"/>\n"
           "</PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>\n"
           "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>\n";
}

// The family "fam" lists the part WV100 for MOS, ratios for two balls and a
// sigma for "vcc".
const char* const s_table = "tt_to_max_ratios\n"
                            "  typical\n"
                            "    KZ4\n"
                            "      vcc\n"
                            "        2 = 1.3\n"
                            "      vcc_hssi_umt\n"
                            "        2 = -0.5\n"
                            "mos\n"
                            "  savings_multiplier = 0.8\n"
                            "  available_parts\n"
                            "    WV100\n"
                            "  sigmas\n"
                            "    vcc = 0.1\n";

// Device data in the working folder, the package table in the common data
// folder, and the settings as they were before the test when it ends.
class PdevZanmManager : public ::testing::Test
{
protected:
    // By the time the body runs, the working folder and WTR_COMMON_DIR already point to the
    // temporary folders. The load below is told the family but no folder, so it depends on this.
    PdevZanmManager() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_common.path().string())
    {
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        // The file name carries the family: the tests make their managers with "fam", which leads
        // to this table.
        m_common.write("wtr/engine/pdev/fam.pdb", s_table);
        // Has to come after the device files are written.
        m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::WAVENHOLT);
        // "vccn" is its own bump rail and carries the first_bump_rail flag, while "vccn1p8v_io" is
        // fed by "vcc". "vcc" has no entry of its own, so it is looked up under its own name with
        // its flags off.
        m_supply_map = UTN_MICRO_TNODES_DAG::read(m_work.write("supply_map.pdb", "wv_logic_block\n"
                                                                                 "  supplies\n"
                                                                                 "    vccn = \"vccn\"\n"
                                                                                 "      first_bump_rail = 1\n"
                                                                                 "    vccn1p8v_io = \"vcc\"\n"));
    }
    // The settings are one object shared by the whole process, so a switch left on here would
    // reach the tests that run afterwards.
    ~PdevZanmManager() override { INI_SETTINGS::get() = m_saved_settings; }

    // Call this before making the manager that should see the value: a bad VID override already
    // fails in the constructor, and the tests make a new manager after a change.
    void set(const std::string& key, const std::string& value) { INI_SETTINGS::get().add_setting(key, value); }

    // The reference points into m_supply_map and lasts as long as the fixture keeps that map.
    const UTN_DAG_NODE& supply_node() const { return *m_supply_map->get_root()->get_child(s_logic); }

    // Asks the same question apart from the rail and the grade: die instance "u0" of s_die in
    // package P1 of WV100. Tests that need another instance or supply map call get_rail_info
    // themselves.
    PDEV_RAIL_INFO rail_info(const PDEV_ZANM_MANAGER& manager, const char* rail, const std::string& grade = "I") const
    {
        return manager.get_rail_info(node_type(rail), supply_node(), s_die, "u0", "WV100", s_package_path, grade, {});
    }

    // A copy rather than a reference, taken before a test can change anything. The VID override
    // test also goes back to it between its cases.
    const INI_SETTINGS m_saved_settings = INI_SETTINGS::get();
    TEMP_DIR m_work;
    TEMP_DIR m_common;
    // Has to stay below m_work: it is built from that folder's path, and as members are destroyed
    // in reverse order it is gone before the folder is. The same holds for m_common_dir and
    // m_common.
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    // Managers are not handed this tree, yet their answers follow the data loaded last: a test
    // replaces it and sees the same manager answer anew.
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;
    std::unique_ptr<UTN_MICRO_TNODES_DAG> m_supply_map;
};

// A ball that is missing gives -1, which no expected sum here equals, so it cannot pass for a ball
// with zero power.
double mos_static_watts(const PDEV_PKG_BALL_POWERS& powers, const char* ball)
{
    const auto found = powers.find(node_type(ball));
    return found == powers.end() ? -1.0 : found->second;
}

TEST_F(PdevZanmManager, SwitchesDefaultOff)
{
    const PDEV_ZANM_MANAGER manager("fam");
    // -1 means that no override is set. It cannot be mistaken for one, since an accepted override
    // is above zero.
    EXPECT_EQ(manager.get_override_vid_voltage_mv(), -1);
    EXPECT_FALSE(manager.is_tt_to_max_scaling_disabled());
    EXPECT_FALSE(manager.is_mos_disabled());
    EXPECT_FALSE(manager.is_show_tt_ippwrmod_data_on());
}

// Neither disable setting is touched here, so both answers come from the show switch alone. The
// next test shows that the link does not run the other way.
TEST_F(PdevZanmManager, ShowSwitchInAnyCaseTurnsBothDisablesOn)
{
    set(INI_SETTINGS::s_pdev_show_tt_ippwrmod_data, "oN");
    const PDEV_ZANM_MANAGER manager("fam");
    EXPECT_TRUE(manager.is_show_tt_ippwrmod_data_on());
    EXPECT_TRUE(manager.is_tt_to_max_scaling_disabled());
    EXPECT_TRUE(manager.is_mos_disabled());
}

TEST_F(PdevZanmManager, DisableSwitchesOnTheirOwn)
{
    set(INI_SETTINGS::s_pdev_disable_mos, "ON");
    const PDEV_ZANM_MANAGER mos_off("fam");
    EXPECT_TRUE(mos_off.is_mos_disabled());
    EXPECT_FALSE(mos_off.is_tt_to_max_scaling_disabled());
    // WV100 is listed in the table and this is no engineering sample, so it is the switch alone
    // that makes MOS unavailable.
    EXPECT_FALSE(mos_off.mos_is_available("WV100", false));

    set(INI_SETTINGS::s_pdev_disable_tt_to_max_scaling, "on");
    set(INI_SETTINGS::s_pdev_show_tt_ippwrmod_data, "OFF");
    // Turning the show switch explicitly off does not undo a disable that was set on its own.
    const PDEV_ZANM_MANAGER both("fam");
    EXPECT_TRUE(both.is_tt_to_max_scaling_disabled());
    EXPECT_FALSE(both.is_show_tt_ippwrmod_data_on());
}

TEST_F(PdevZanmManager, VidOverrideMustBeAWholeNumberAboveZero)
{
    struct CASE
    {
        const char* value;
        const char* failure; // empty: accepted
        int override_mv;
    };
    // The text is parsed first and its range checked second. "0" and "-5" are whole numbers and
    // get as far as the range check, while "850mV", "8.5" and the empty text fail in the
    // conversion, which wants the whole text to be an integer.
    const CASE cases[] = {
        {"850", "", 850},
        {"1", "", 1},
        {"0", "m_pdev_override_vid_voltage_mv > 0", 0},
        {"-5", "m_pdev_override_vid_voltage_mv > 0", 0},
        {"850mV", "HELPERS::stoi(vid_voltage_mv_str, m_pdev_override_vid_voltage_mv)", 0},
        {"8.5", "HELPERS::stoi(vid_voltage_mv_str, m_pdev_override_vid_voltage_mv)", 0},
        {"", "HELPERS::stoi(vid_voltage_mv_str, m_pdev_override_vid_voltage_mv)", 0},
    };
    for (const CASE& c : cases)
    {
        // Drops the value of the case before, so that a case sees just its own override.
        INI_SETTINGS::get() = m_saved_settings;
        set(INI_SETTINGS::s_pdev_override_vid_voltage_mv, c.value);
        if (*c.failure == '\0')
        {
            EXPECT_EQ(PDEV_ZANM_MANAGER("fam").get_override_vid_voltage_mv(), c.override_mv) << c.value;
            continue;
        }
        // Making the manager is enough to fail; no question has to be asked of it.
        expect_failure([] { PDEV_ZANM_MANAGER manager("fam"); }, c.failure);
    }
}

TEST_F(PdevZanmManager, DieTypesAndInstancesOfThePackage)
{
    const PDEV_ZANM_MANAGER manager("fam");
    const std::vector<const FIELD_VALUE*> by_path = manager.get_die_types_in_package(s_package_path);
    ASSERT_EQ(by_path.size(), 2u);
    EXPECT_EQ(by_path[0]->value_to_string(), "kz4");
    EXPECT_EQ(by_path[1]->value_to_string(), "KZ2");

    const MORAVEL_DEVICE_DATA_NODE* package = MORAVEL_DEVICE_DATA::find_node(m_root.get(), s_package_path, 0);
    // This compares pointers, not texts: both overloads must give the very same field values of
    // the loaded tree, in the same order.
    EXPECT_EQ(manager.get_die_types_in_package(package), by_path);

    EXPECT_TRUE(manager.die_type_in_package("KZ4", s_package_path));
    EXPECT_TRUE(manager.die_type_in_package("kz2", s_package_path));
    EXPECT_TRUE(manager.die_type_in_package(s_die, s_package_path));
    // Names match in any case but as a whole: "KZ4" in the package does not answer for "KZ4H".
    EXPECT_FALSE(manager.die_type_in_package("KZ4H", s_package_path));
    expect_failure([&] { manager.die_type_in_package(UTN_MICRO_TNODES_INVALID, s_package_path); },
                   "die_type != UTN_MICRO_TNODES_INVALID");

    EXPECT_EQ(manager.get_die_instances("KZ4", package), (std::vector<std::string>{"u0", "u1"}));
    EXPECT_EQ(manager.get_die_instances("kz2", package), (std::vector<std::string>{"hssi_0"}));
    // A die type that the package lacks gives an empty list, whereas a package with no die types
    // at all is a failure, as the end of this test shows.
    EXPECT_TRUE(manager.get_die_instances("KZ4H", package).empty());

    PDEV_ZANM_MANAGER::PATH bare = s_package_path;
    bare.back() = "BARE";
    expect_failure([&] { manager.get_die_types_in_package(bare); }, "die_types_in_package.size() > 0");
}

TEST_F(PdevZanmManager, PackageBallOfADieBumpRail)
{
    const PDEV_ZANM_MANAGER manager("fam");
    PDEV_RAIL_INFO info;
    // The ball's name is returned, while its node type and its external rail name are written into
    // the info passed in.
    EXPECT_EQ(manager.get_package_ball(s_package_path, s_die, "u0", "vccn", info), "vccn");
    EXPECT_EQ(info.package_ball, node_type("vccn"));
    EXPECT_EQ(info.user_string, "VCCN");

    // The transceiver bump rail answers without device data, even for a
    // package that does not exist...
    PDEV_RAIL_INFO xcvr;
    // Neither the path nor the instance "u9" exists, so this answer cannot have come from the
    // device data.
    EXPECT_EQ(manager.get_package_ball({"ROOT", "NOWHERE"}, s_die, "u9", "vccl_hssi", xcvr), "VCCH_AIB00");
    EXPECT_EQ(xcvr.package_ball, 8856);
    EXPECT_EQ(xcvr.user_string, "VCCH");
    // ...but only in its own spelling; another case is looked up.
    PDEV_RAIL_INFO upper;
    // The device data has a bump in this spelling that leads to "vccpd", so the result tells the
    // lookup apart from the built-in answer.
    EXPECT_EQ(manager.get_package_ball(s_package_path, s_die, "u0", "VCCL_HSSI", upper), "vccpd");
    EXPECT_EQ(upper.user_string, "VCCPD");
    expect_failure(
        [&] {
            manager.get_package_ball({"ROOT", "NOWHERE"}, s_die, "u0", "Vccl_hssi", upper);
        },
        "pkg_ball_fv != nullptr");

    struct CASE
    {
        const char* die_instance;
        const char* bump;
        const char* failure;
    };
    // The rows follow a ball from missing to incomplete: no ball, an empty name, a name that is no
    // known node type, and a known ball without an external name. "vcc" on "u1" shows that the
    // instance counts, since the same bump has a ball on "u0".
    const CASE failures[] = {
        {"u0", "no_ball", "pkg_ball_fv != nullptr"},
        {"u1", "vcc", "pkg_ball_fv != nullptr"},
        {"u0", "empty_ball", "!pkg_ball_str.empty()"},
        {"u0", "unknown_ball", "package_ball_info.package_ball != UTN_MICRO_TNODES_INVALID"},
        {"u0", "unnamed_ball", "!package_ball_info.user_string.empty()"},
    };
    for (const CASE& c : failures)
    {
        PDEV_RAIL_INFO failed;
        expect_failure([&] { manager.get_package_ball(s_package_path, s_die, c.die_instance, c.bump, failed); },
                       c.failure);
    }
}

TEST_F(PdevZanmManager, RailInfoOfAVidRail)
{
    const PDEV_RAIL_INFO info = rail_info(PDEV_ZANM_MANAGER("fam"), "vcc");
    EXPECT_EQ(info.package_ball, node_type("vcc"));
    EXPECT_EQ(info.user_string, "VCC");
    // The voltage is the rail's default of 800 and not one of its listed voltages, which give the
    // limits 700 and 900.
    EXPECT_EQ(info.voltage_mv, 800);
    EXPECT_EQ(info.vid_information.min_voltage_mv, 700);
    EXPECT_EQ(info.vid_information.max_voltage_mv, 900);
    EXPECT_EQ(info.vid_information.step_voltage_mv, 25);
    EXPECT_FALSE(info.fixed_voltage);
    EXPECT_FALSE(info.first_bump_rail);
    // Grade "I" has the power model "typical" and speed grade 2, so the ratio is read from the
    // table under typical, KZ4, vcc, at the entry 2 = 1.3.
    EXPECT_FLOAT_EQ(info.tt_to_max_ratio, 1.3F);

    set(INI_SETTINGS::s_pdev_override_vid_voltage_mv, "875");
    // The override replaces the voltage of a VID rail but leaves its limits as the device data
    // gives them. It takes a new manager, made after the setting.
    const PDEV_RAIL_INFO overridden = rail_info(PDEV_ZANM_MANAGER("fam"), "vcc");
    EXPECT_EQ(overridden.voltage_mv, 875);
    EXPECT_EQ(overridden.vid_information.min_voltage_mv, 700);
}

TEST_F(PdevZanmManager, RailInfoOfAFixedRailTakesItsFirstVoltage)
{
    // Not scalable, first of its bump: not fixed. Not in the supply map:
    // its own name is the bump, its flags are off, so it is fixed.
    const PDEV_ZANM_MANAGER manager("fam");
    const PDEV_RAIL_INFO first = rail_info(manager, "vccn");
    EXPECT_EQ(first.voltage_mv, 1200);
    EXPECT_TRUE(first.first_bump_rail);
    EXPECT_FALSE(first.fixed_voltage);
    // The VID limits stay at zero for a rail that is not a VID rail, although it lists two
    // voltages.
    EXPECT_EQ(first.vid_information.max_voltage_mv, 0);
    // The table has no ratio for "vccn", and a missing ratio counts as 1.
    EXPECT_FLOAT_EQ(first.tt_to_max_ratio, 1.0F);

    // Kept in a variable because the supply node passed below is a reference into this map.
    const auto bare = UTN_MICRO_TNODES_DAG::read(m_work.write("bare.pdb", "wv_logic_block\n  supplies\n"));
    const PDEV_RAIL_INFO fixed = PDEV_ZANM_MANAGER("fam").get_rail_info(
        node_type("vccn"), *bare->get_root()->get_child(s_logic), s_die, "u0", "WV100", s_package_path, "I", {});
    EXPECT_EQ(fixed.voltage_mv, 1200);
    EXPECT_TRUE(fixed.fixed_voltage);
}

TEST_F(PdevZanmManager, RailInfoChecksInOrder)
{
    const PDEV_ZANM_MANAGER manager("fam");
    struct CASE
    {
        const char* rail;
        const char* grade;
        const char* failure;
    };
    // The first three rows use the good rail "vcc" and vary the grade. "NO_MODEL" and
    // "EMPTY_MODEL" lack a speed grade too, yet the power model is reported, so it is checked
    // first. Further down, "vccadc_vl" shows that a missing default is found before the wrong
    // number of voltages, and "vccert_pll" that the order of the limits is checked before the
    // step.
    const CASE cases[] = {
        {"vcc", "NO_MODEL", "power_model_fv != nullptr"},
        {"vcc", "EMPTY_MODEL", "!power_model.empty()"},
        {"vcc", "NO_GRADE", "speed_grade_fv != nullptr"},
        {"vccpd", "I", "voltage_scalable_fv != nullptr"},
        {"vccpd_3v", "I", "list_of_voltages.size() > 0"},
        {"vccpd_vl", "I", "is_vid != nullptr"},
        {"vccpd3v_vl", "I", "cont_voltage_default_fv != nullptr"},
        {"vccn3v_io", "I", "list_of_voltages.size() == 2"},
        {"vccadc_vl", "I", "cont_voltage_default_fv != nullptr"},
        {"vcc_hssi", "I", "vid_step_voltage_fv != nullptr"},
        {"vcceht_umt", "I",
         "package_ball_info.vid_information.min_voltage_mv < package_ball_info.vid_information.max_voltage_mv"},
        {"vccert_pll", "I",
         "package_ball_info.vid_information.min_voltage_mv < package_ball_info.vid_information.max_voltage_mv"},
        {"vccbat_sdm", "I", "package_ball_info.vid_information.step_voltage_mv > 0"},
        {"vccn2p5v_io", "I",
         "((package_ball_info.vid_information.max_voltage_mv - package_ball_info.vid_information.min_voltage_mv) % "
         "package_ball_info.vid_information.step_voltage_mv) == 0"},
        {"vcc_hssi_umt", "I", "package_ball_info.tt_to_max_ratio >= 0.0f"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.rail);
        expect_failure([&] { rail_info(manager, c.rail, c.grade); }, c.failure);
    }
}

TEST_F(PdevZanmManager, RailInfoFollowsTheBumpRailOfTheSupplyMap)
{
    // "vccn1p8v_io" is fed by the bump rail "vcc" in the supply map.
    const PDEV_RAIL_INFO info = rail_info(PDEV_ZANM_MANAGER("fam"), "vccn1p8v_io");
    // The device data has neither a bump nor a rail called "vccn1p8v_io", so the answer can only
    // be reached through the supply map.
    EXPECT_EQ(info.package_ball, node_type("vcc"));
    EXPECT_EQ(info.voltage_mv, 800);
}

// One manager asked in turn: each answer is that of the grade, the die
// instance, the bump flags and the device data of the question, whatever it
// answered before, and a question that failed fails again.
TEST_F(PdevZanmManager, RailInfoKeptPerQuestionAndDeviceData)
{
    const PDEV_ZANM_MANAGER manager("fam");
    EXPECT_EQ(rail_info(manager, "vcc").voltage_mv, 800);
    // Asked twice, so that a half-made answer kept from the first failure would show up as a
    // missing failure the second time.
    for (int round = 0; round < 2; ++round)
        expect_failure([&] { rail_info(manager, "vcc", "NO_MODEL"); }, "power_model_fv != nullptr");
    EXPECT_EQ(rail_info(manager, "vcc").voltage_mv, 800);
    // The same bump rail reached from another rail of the supply map.
    EXPECT_EQ(rail_info(manager, "vccn1p8v_io").user_string, "VCC");
    // "u0" has just answered for the same rail, so the failure shows that the answer is not shared
    // between die instances.
    expect_failure(
        [&] { manager.get_rail_info(node_type("vcc"), supply_node(), s_die, "u1", "WV100", s_package_path, "I", {}); },
        "pkg_ball_fv != nullptr");

    // The first rail of its bump is not fixed; the same bump rail without
    // the flag is.
    EXPECT_FALSE(rail_info(manager, "vccn").fixed_voltage);
    const auto bare = UTN_MICRO_TNODES_DAG::read(m_work.write("bare.pdb", "wv_logic_block\n  supplies\n"));
    // Rail, die, instance, package and grade are those of the question before; just the supply
    // node differs, and with it the first_bump_rail flag.
    const PDEV_RAIL_INFO fixed = manager.get_rail_info(node_type("vccn"), *bare->get_root()->get_child(s_logic), s_die,
                                                       "u0", "WV100", s_package_path, "I", {});
    EXPECT_TRUE(fixed.fixed_voltage);
    EXPECT_FALSE(fixed.first_bump_rail);

    // Device data loaded again with another default voltage.
    std::string data = device_data();
    const std::string old_default = int_node("CONTINUOUS_VOLTAGE_DEFAULT", 800);
    // This changes the first match in the text, which is the default of "vcc" because that rail
    // comes first in rails(). The search text comes from the same helper as the data, so the two
    // agree to the letter.
    data.replace(data.find(old_default), old_default.size(), int_node("CONTINUOUS_VOLTAGE_DEFAULT", 850));
    m_work.write("devices.wtrdb", data);
    m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::WAVENHOLT);
    // The manager was not told of the reload. An answer kept from the earlier tree would still say
    // 800.
    EXPECT_EQ(rail_info(manager, "vcc").voltage_mv, 850);
}

TEST_F(PdevZanmManager, RatioIsOneWhenScalingIsDisabled)
{
    set(INI_SETTINGS::s_pdev_disable_tt_to_max_scaling, "ON");
    const PDEV_ZANM_MANAGER manager("fam");
    EXPECT_FLOAT_EQ(rail_info(manager, "vcc").tt_to_max_ratio, 1.0F);
    // With scaling on, this rail fails because of its ratio of -0.5. With scaling off the ratio is
    // 1 and the table's value does no harm.
    EXPECT_FLOAT_EQ(rail_info(manager, "vcc_hssi_umt").tt_to_max_ratio, 1.0F);
}

// Static currents of three rails: two entries on "vcc" at 900 mV, another
// voltage on the same ball, one on "vccn", and entries without static
// current whose keys would not pass the checks.
RAIL_CURRENT_TABLE sample_currents()
{
    RAIL_CURRENT_TABLE currents;
    // The third number of an entry is the static current, the one that MOS counts: 2.0 and 1.0
    // make 3.0 here. The 0.1 in first place must not show up in the sums.
    currents[{"900", "VCC", node_type("vcc")}] = {{"logic", {0.1, 0.0, 2.0}}, {"ram", {0.0, 0.0, 1.0}}};
    currents[{"1200", "VCC", node_type("vcc")}] = {{"io", {0.0, 0.0, 0.5}}};
    currents[{"800", "VCCN", node_type("vccn")}] = {{"io", {0.3, 0.0, 1.0}}, {"pll", {0.2, 0.0, 0.0}}};
    // A negative static current is passed over just like a zero one, so this key is not checked
    // and its ball gets no power.
    currents[{"bad", "X", UTN_MICRO_TNODES_INVALID}] = {{"none", {1.0, 0.0, 0.0}}, {"negative", {1.0, 0.0, -2.0}}};
    return currents;
}

TEST_F(PdevZanmManager, MosPowersAddUpPerBallInVolts)
{
    const PDEV_ZANM_MANAGER manager("fam");
    THERMAL_CALC_MOS calculator;
    const PDEV_PKG_BALL_POWERS powers = manager.fill_mos_rail_powers("WV100", "typical", sample_currents(), calculator);
    ASSERT_EQ(powers.size(), 2u);
    // The key's voltage is text in millivolts, so 900 counts as 0.9 V. Both keys of the ball add
    // up: 0.9 * 3.0 + 1.2 * 0.5 = 3.3 W.
    EXPECT_DOUBLE_EQ(mos_static_watts(powers, "vcc"), 0.9 * 3.0 + 1.2 * 0.5);
    EXPECT_DOUBLE_EQ(mos_static_watts(powers, "vccn"), 0.8);
    // The calculator holds the balls' sigmas and the multiplier.
    EXPECT_DOUBLE_EQ(calculator.get_rail_sigma_factor(node_type("vcc")), 0.1F);
    // The table gives no sigma for "vccn", so this is the default. It is compared as a double,
    // while the values read from the table are compared as floats, hence the F on 0.1 and 0.8.
    EXPECT_DOUBLE_EQ(calculator.get_rail_sigma_factor(node_type("vccn")), 0.2);
    EXPECT_DOUBLE_EQ(calculator.get_savings_multiplier(), 0.8F);
}

TEST_F(PdevZanmManager, MosKeysAreCheckedOnlyForStaticCurrent)
{
    const PDEV_ZANM_MANAGER manager("fam");
    struct CASE
    {
        EXTERNAL_RAIL_KEY key;
        const char* failure;
    };
    const CASE cases[] = {
        {{"900", "X", UTN_MICRO_TNODES_INVALID}, "pkg_ball_utn_enum != UTN_MICRO_TNODES_INVALID"},
        {{"0.9", "X", node_type("vcc")}, "conv_successful"},
        {{"900mV", "X", node_type("vcc")}, "conv_successful"},
        {{"0", "X", node_type("vcc")}, "voltage_mv > 0"},
        {{"-900", "X", node_type("vcc")}, "voltage_mv > 0"},
    };
    for (const CASE& c : cases)
    {
        RAIL_CURRENT_TABLE currents;
        // Without static current the bad key passes unnoticed and yields no power.
        currents[c.key] = {{"idle", {1.0, 0.0, 0.0}}};
        THERMAL_CALC_MOS calculator;
        EXPECT_TRUE(manager.fill_mos_rail_powers("WV100", "typical", currents, calculator).empty());
        // The second entry goes under the same key, so its static current is all that changes
        // between the accepted table and the failing one.
        currents[c.key]["busy"] = {0.0, 0.0, 0.25};
        expect_failure([&] { manager.fill_mos_rail_powers("WV100", "typical", currents, calculator); }, c.failure);
    }
}

TEST_F(PdevZanmManager, MosRailPowersOnlyWhenAvailable)
{
    const PDEV_ZANM_MANAGER manager("fam");
    struct CASE
    {
        const char* part;
        bool engineering_sample;
        bool available;
    };
    const CASE cases[] = {{"WV100", false, true}, {"WV100", true, false}, {"WV200", false, false}};
    for (const CASE& c : cases)
    {
        THERMAL_CALC_MOS calculator;
        // A value that differs from the table's 0.8 shows whether the calculator was touched: it
        // has to stay 0.3 when MOS is not available.
        calculator.set_savings_multiplier(0.3);
        const PDEV_PKG_BALL_POWERS powers =
            manager.get_mos_rail_powers(c.part, "typical", c.engineering_sample, sample_currents(), calculator);
        EXPECT_EQ(powers.size(), c.available ? 2u : 0u) << c.part;
        EXPECT_DOUBLE_EQ(calculator.get_savings_multiplier(), c.available ? 0.8F : 0.3) << c.part;
    }
}

TEST_F(PdevZanmManager, MosSavingsWithinTheSolverBounds)
{
    const PDEV_ZANM_MANAGER manager("fam");
    const double vcc = 0.9 * 3.0 + 1.2 * 0.5;
    const double vccn = 0.8;
    const double a = 0.1F * vcc;
    const double b = 0.2 * vccn;
    // The balls' sigmas are added up plainly and as a root of squares, and the multiplier is
    // applied to the difference. Here a = 0.1 * 3.3 = 0.33 and b = 0.2 * 0.8 = 0.16, so 0.49 -
    // 0.3667 = 0.1233, which times 0.8 gives about 0.0986 W.
    const double expected = 0.8F * (a + b - std::sqrt(a * a + b * b));
    const double savings = manager.get_mos_power_savings("WV100", "typical", false, sample_currents());
    EXPECT_NEAR(savings, expected, 1e-12);
    EXPECT_GT(savings, 0.0);
    EXPECT_LE(savings, vcc + vccn);

    EXPECT_EQ(manager.get_mos_power_savings("WV100", "typical", true, sample_currents()), 0.0);
    EXPECT_EQ(manager.get_mos_power_savings("WV200", "typical", false, sample_currents()), 0.0);
    EXPECT_EQ(manager.get_mos_power_savings("WV100", "typical", false, RAIL_CURRENT_TABLE()), 0.0);

    set(INI_SETTINGS::s_pdev_disable_mos, "ON");
    // Needs a manager of its own, as the one above was made before the switch was set.
    EXPECT_EQ(PDEV_ZANM_MANAGER("fam").get_mos_power_savings("WV100", "typical", false, sample_currents()), 0.0);
}

TEST_F(PdevZanmManager, ReadersByPathAndPathText)
{
    const std::string rails_text = "ROOT|ZAN_DATA|FAMILIES|Serenta|DEVICES|WV100|XCVR_GRADES|X1|PACKAGES|P1|"
                                   "TEMPERATURE_GRADES|I|RAILS";
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values_by_text(m_root.get(), rails_text + "|vcc|VOLTAGES", values, nullptr);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1]->get_value_int(), 900);

    // A node without children that pass: its own value, but only into an
    // empty list.
    MDEV_DATA_FILTER none_pass(ZAN_FAMILY::WAVENHOLT);
    // The filter lets through the value 5, which neither 700 nor 900 matches, so no child of
    // VOLTAGES passes.
    std::unique_ptr<FIELD_VALUE> wanted = FIELD_VALUE::create_from_type_name("int");
    wanted->set_value_from_string("5", true);
    none_pass.add_value(std::move(wanted));
    // Holds plain pointers, so none_pass has to outlive the calls that use the list.
    const std::vector<MDEV_DATA_FILTER*> filters{&none_pass};
    std::vector<const FIELD_VALUE*> own;
    get_device_data_values_by_text(m_root.get(), rails_text + "|vcc|VOLTAGES", own, &filters);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]->value_to_string(), "VOLTAGES");
    std::vector<const FIELD_VALUE*> filled{values[0]};
    get_device_data_values(m_root.get(), MORAVEL_DEVICE_DATA::split_path(rails_text + "|vcc|VOLTAGES"), filled,
                           &filters);
    // The list already held a value, so the node's own value is not added.
    EXPECT_EQ(filled, std::vector<const FIELD_VALUE*>{values[0]});

    // A path to nowhere appends nothing; an empty path fails.
    get_device_data_values_by_text(m_root.get(), rails_text + "|nowhere", filled, nullptr);
    EXPECT_EQ(filled.size(), 1u);
    expect_failure([&] { get_device_data_values(m_root.get(), {}, filled, nullptr); },
                   "Can't search for a data node with an empty path");

    EXPECT_EQ(get_device_data_value_by_text(m_root.get(), rails_text + "|vcc|VID_STEP_VOLTAGE", 0)->get_value_int(),
              25);
    // The last piece of the path is the rail's value "vcc", but the node found carries the tag
    // RAIL.
    EXPECT_EQ(find_device_data_node_by_text(m_root.get(), rails_text + "|vcc", 0)->get_tag(), "RAIL");
    // The last argument decides what a missing node means: with 0 it is a failure that names the
    // missing piece and the path, while the 2 here and the 1 below give a null pointer.
    EXPECT_EQ(get_device_data_value_by_text(m_root.get(), "NO_SUCH_NODE", 2), nullptr);
    EXPECT_EQ(find_device_data_node_by_text(m_root.get(), rails_text + "|nowhere", 1), nullptr);
    expect_failure([&] { get_device_data_value_by_text(m_root.get(), "NO_SUCH_NODE", 0); },
                   "Cannot find data node 'NO_SUCH_NODE' while searching for NO_SUCH_NODE");
}

} // namespace
