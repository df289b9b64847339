/*
 * Checks the rule that gives each logic line a utilization level, and the thresholds behind it.
 * The rule works out a line's energy per element and MHz from power, toggle rate and count, then
 * places it among thresholds that lie midway between the level energies of a power database,
 * scaled to the rail voltage. Tests either ask for the thresholds directly or send text lines
 * through make_import_data and utilization_call. The environment variable, the device data, the
 * installed architecture and the cache of power trees are shared by the whole process, so the
 * fixtures set them up in a fixed order and clear the cache around each test.
 */
#include "wavenholt/zano_functions_wv.h"

#include "current_dir.h"
#include "inline_import_data.h"
#include "rule_function_calls.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "wv_import_messages.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"
#include "jaxmoor/zano_functions_jx.h"
#include "moravel_device_data.h"
#include "power_dag_cache.h"
#include "zan_architecture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace ZANO_IMPORT_FUNCTIONS_WV;

namespace
{
typedef std::vector<std::string> TEXTS;

const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::string s_rule = "ZANO_IMPORT_FUNCTIONS_WV::utilization_factor_if_field_in_set";
const std::string s_block = "LOGIC";

std::vector<UTN_MICRO_TNODES_ENUM> levels_path()
{
    // These are the same three nodes that the utn_prefix parameter spells as
    // power_db|wv_logic_block|levels. The numbered levels are the children of the last one.
    return {utn_get_utn_micro_tnodes_enum_by_string("power_db"),
            utn_get_utn_micro_tnodes_enum_by_string("wv_logic_block"),
            utn_get_utn_micro_tnodes_enum_by_string("levels")};
}

// The rule with the named parameters of the logic rows of the bundled data,
// some of them changed.
std::unique_ptr<IMPORT_CALL> utilization_call(const std::map<std::string, std::string>& changed = {})
{
    std::map<std::string, std::string> named = {{"family", "Serenta"},
                                                {"topcell", "wv_fabric"},
                                                {"utn_prefix", "power_db|wv_logic_block|levels"},
                                                {"rail", "vcc"},
                                                {"port", "sig_clock"},
                                                {"tr_field", "TR"},
                                                {"power_field", "POWER"},
                                                {"power_type", "logic"},
                                                {"device_zan_category", "main"},
                                                {"device_zan_field_name", "device"}};
    // Changes go into the map before anything reaches the call, so a changed name replaces its
    // default instead of being passed a second time.
    for (const auto& entry : changed)
        named[entry.first] = entry.second;
    auto call = std::make_unique<IMPORT_CALL>(s_rule);
    for (const auto& entry : named)
        call->named(entry.first, entry.second);
    return call;
}

// A line of 1000 elements toggling at 100 MHz of cycles: its energy per
// element and MHz is the power x 1e-5.
std::string line_of_energy(double energy, const std::string& more = "")
{
    // 200000000 toggles per second are 100 MHz of cycles at two toggles each, and 1000 elements x
    // 100 MHz = 1e5, so an energy of 1.5e-8 is written as a power of 0.0015. Nine significant
    // digits keep energies apart that differ by one part in a million, which the tests beside a
    // threshold need. Extra fields in more must start with a comma.
    char power[64];
    std::snprintf(power, sizeof(power), "%.9g", energy * 1e5);
    return "BLOCK," + s_block + ",POWER," + power + ",TR,200000000,COUNT,1000" + more;
}

std::string voltage_message()
{
    // This message speaks for all rows and carries no row number, so it is expected once per run,
    // however many lines there are.
    return "Unexpected error reading import file. This error affects accuracy of field \"Target\" in all rows. "
           "Please review this field to ensure that the imported values are appropriate for your application.";
}

std::string lost_power_message(unsigned row, const std::string& watts)
{
    // The watts are passed as text because the message shows them with six decimals, for example
    // 0.100000.
    return "Row " + std::to_string(row) + ": Field \"Target\" Unexpected error reading import file. As a result, " +
           watts +
           " W of logic power will be unaccounted for in this row. To compensate, you can manually add another row "
           "and adjust its settings to produce this amount of power.";
}

// The bundled device data, and the bundled Wavenholt architecture while the
// object lives; the one
// installed before is put back afterwards.
class BUNDLED_ARCHITECTURE
{
public:
    // Installing null hands back the architecture in place so far, which is kept here before
    // load() puts the bundled one in.
    BUNDLED_ARCHITECTURE() : m_previous(ZAN_ARCHITECTURE::install(ZAN_FAMILY::WAVENHOLT, nullptr))
    {
        // The variable points to the bundled data only until the constructor ends. A fixture that
        // needs it during the test must set it itself.
        const SCOPED_ENV bundled("WTR_COMMON_DIR", s_data_dir);
        // The architecture's fields read their defaults from the device data.
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::WAVENHOLT);
        ZAN_ARCHITECTURE::load(ZAN_FAMILY::WAVENHOLT, nullptr);
    }
    // Only the architecture is put back. The device data stays as last loaded, so a fixture has to
    // load what it needs and not rely on what an earlier test left.
    ~BUNDLED_ARCHITECTURE() { ZAN_ARCHITECTURE::install(ZAN_FAMILY::WAVENHOLT, std::move(m_previous)); }

private:
    std::unique_ptr<ZAN_ARCHITECTURE> m_previous;
};

// The bundled device data and power databases; the trees are read anew by
// each test.
class WvUtilizationBundled : public ::testing::Test
{
protected:
    // Trees read under another data directory could still be in the cache, so it is emptied before
    // the test and again after it. The destructor body runs before the members are destroyed,
    // while the directory setting still holds.
    WvUtilizationBundled() { power_dag_cache().clear(); }
    ~WvUtilizationBundled() override { power_dag_cache().clear(); }

    // Declared before the architecture so that the variable is set first and reset last. It also
    // keeps the setting for the test body, after the architecture's own short-lived one has ended.
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    BUNDLED_ARCHITECTURE m_architecture;
};

// The energies of the bundled levels at 850 mV (W/MHz, C·V² of 10 to
// 100 fF).
const double s_energies_850[] = {7.225e-9, 1.3005e-8, 2.312e-8, 4.046e-8, 7.225e-8};

TEST_F(WvUtilizationBundled, ThresholdsLieHalfWayAndOtherVoltagesScaleFromTheNearest)
{
    struct CASE
    {
        int32_t voltage_mv;
        double scale; // of the energies at 850 mV
    };
    // Energy grows with the square of the voltage, so the factor from 850 to 800 mV is 0.64 /
    // 0.7225, about 0.886. The cases at 825 and 823 mV scale on from 800 mV; written out, 825 mV
    // comes to (825/850)², about 0.942.
    const double ratio_800 = (0.8 * 0.8) / (0.85 * 0.85);
    const CASE cases[] = {
        {850, 1.0},                                           // held by the database
        {800, ratio_800},                                     // held by the database
        {900, (900.0 * 900.0) / (850.0 * 850.0)},             // nearest 850
        {825, ratio_800 * (825.0 * 825.0) / (800.0 * 800.0)}, // 800 and 850 equally near: the lower
        {823, ratio_800 * (823.0 * 823.0) / (800.0 * 800.0)}, // no node type of its own
        {1000, (1000.0 * 1000.0) / (850.0 * 850.0)},          // above all
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.voltage_mv);
        const std::vector<double> thresholds = utilization_factor_thresholds(
            "wv_fabric", levels_path(), "vcc", c.voltage_mv, "sig_clock", ZAN_FAMILY::WAVENHOLT, "S5M050");
        // Five levels have four midpoints. The loop below reads the energy after each threshold's
        // own, so a longer list would run past the end of the array.
        ASSERT_EQ(thresholds.size(), 4u);
        // The tolerance is a millionth of the threshold itself, because with values near 1e-8 a
        // fixed tolerance could easily hide a wrong result.
        for (std::size_t k = 0; k < thresholds.size(); ++k)
            EXPECT_NEAR(thresholds[k], (s_energies_850[k] + s_energies_850[k + 1]) * 0.5 * c.scale,
                        thresholds[k] * 1e-6);
    }
}

TEST_F(WvUtilizationBundled, EachLineTakesTheLevelNearestItsEnergy)
{
    // The first threshold is (7.225e-9 + 1.3005e-8) / 2 = 1.01125e-8, and the last two lines lie
    // one part in a million below and above it. The others follow at about 1.806e-8, 3.179e-8 and
    // 5.636e-8, so 1.5e-8 is level 2 and 3e-8 is level 3. There is no upper limit: 1e-6 still gets
    // level 5.
    const double t1 = (s_energies_850[0] + s_energies_850[1]) * 0.5;
    const std::unique_ptr<IMPORT_DATA> data = make_import_data(
        {"BLOCK,RAIL_VOLTAGES,vcc,850", line_of_energy(1e-9), line_of_energy(1.5e-8), line_of_energy(3e-8),
         line_of_energy(1e-6), line_of_energy(t1 * 0.999999), line_of_energy(t1 * 1.000001)});
    const IMPORT_RESULT result = utilization_call()->run(*data, s_block);
    EXPECT_EQ(result.values, (TEXTS{"1", "2", "3", "5", "1", "2"}));
    EXPECT_TRUE(result.messages.empty());
}

TEST_F(WvUtilizationBundled, TheFileVoltageChoosesTheThresholds)
{
    // 1.9e-8 W/MHz lies above the second threshold at 850 mV and below it at
    // 900 mV.
    struct CASE
    {
        const char* label;
        std::vector<std::string> rail_lines;
        std::string level;
        bool message;
    };
    // The second threshold is about 1.806e-8 at 850 mV and, times (900/850)², about 2.025e-8 at
    // 900 mV. The energy of 1.9e-8 lies between the two, so the level tells which voltage was
    // used. Two rail lines count as no voltage even when they agree, and 850.5 is used as 850 with
    // a message.
    const CASE cases[] = {
        {"850 mV", {"BLOCK,RAIL_VOLTAGES,vcc,850"}, "3", false},
        {"900 mV", {"BLOCK,RAIL_VOLTAGES,vcc,900"}, "2", false},
        // A file without the voltage is named by the check of the export's
        // values, which says what is used: the rule adds no message of its
        // own.
        {"no rail-voltage block: 900 mV", {}, "2", false},
        {"no key of the rail: 900 mV", {"BLOCK,RAIL_VOLTAGES,vccio,850"}, "2", false},
        {"two lines: 900 mV", {"BLOCK,RAIL_VOLTAGES,vcc,850", "BLOCK,RAIL_VOLTAGES,vcc,850"}, "2", false},
        {"not whole: the parsed 850 mV", {"BLOCK,RAIL_VOLTAGES,vcc,850.5"}, "3", true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<std::string> lines = c.rail_lines;
        // Two equal lines show that the voltage message comes once for the whole run and not once
        // per row.
        lines.push_back(line_of_energy(1.9e-8));
        lines.push_back(line_of_energy(1.9e-8));
        const std::unique_ptr<IMPORT_DATA> data = make_import_data(lines);
        const IMPORT_RESULT result = utilization_call()->run(*data, s_block);
        EXPECT_EQ(result.values, (TEXTS{c.level, c.level}));
        EXPECT_EQ(result.messages, c.message ? TEXTS{voltage_message()} : TEXTS{});
    }
}

TEST_F(WvUtilizationBundled, LinesThatCannotBePlaced)
{
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        "BLOCK,RAIL_VOLTAGES,vcc,850",
        "BLOCK," + s_block + ",POWER,0.05,TR,0,COUNT,10",    // 1: under the limit, no toggling
        "BLOCK," + s_block + ",POWER,0.1,TR,0,COUNT,10",     // 2: at the limit
        "BLOCK," + s_block + ",POWER,0.25,TR,1000,COUNT,0",  // 3: no elements
        "BLOCK," + s_block + ",POWER,0.001,TR,200000000",    // 4: no count
        "BLOCK," + s_block + ",POWER,0.001,TR,2e8,COUNT,x",  // 5: unreadable count
        "BLOCK," + s_block + ",POWER,0.001,TR,2e8,COUNT,-1", // 6: negative count
        "BLOCK," + s_block + ",TR,200000000,COUNT,1000",     // 7: no power
        "BLOCK," + s_block + ",POWER,0.001,COUNT,1000",      // 8: no toggle rate
        "BLOCK," + s_block + ",POWER,1mW,TR,2e8,COUNT,1000", // 9: unreadable power
    });
    const IMPORT_RESULT result = utilization_call()->run(*data, s_block);
    EXPECT_EQ(result.values, TEXTS(9, ""));
    // Rows count the lines of the logic block, so the rail line is not included. Power that cannot
    // be placed is reported as lost from 0.1 W upwards; the 0.05 W of row 1 is dropped without a
    // message. Missing or unreadable fields and a negative count give the plain row error instead.
    EXPECT_EQ(result.messages,
              (TEXTS{lost_power_message(2, "0.100000"), lost_power_message(3, "0.250000"), row_error(4), row_error(5),
                     row_error(6), row_error(7), row_error(8), row_error(9)}));

    // The flags read a missing power or toggle rate as 0; the multiplier
    // scales the toggle rate read.
    const IMPORT_RESULT defaults = utilization_call()
                                       ->named("power_default_zero", "true", FIELD_DATA_TYPE::BOOL)
                                       .named("tr_default_zero", "true", FIELD_DATA_TYPE::BOOL)
                                       .named("tr_multiplier", "0.5", FIELD_DATA_TYPE::DOUBLE)
                                       .run(*data, s_block);
    // Only row 7 gains a value: its missing power is read as 0, so its energy is 0 and it takes
    // level 1. Row 8 now has a toggle rate of 0 and still cannot be placed. The flags stand in for
    // missing fields, not unreadable ones, so 1mW in row 9 stays empty.
    EXPECT_EQ(defaults.values, (TEXTS{"", "", "", "", "", "", "1", "", ""}));
    const std::unique_ptr<IMPORT_DATA> scaled =
        make_import_data({"BLOCK,RAIL_VOLTAGES,vcc,850", line_of_energy(1.5e-8)});
    // Halving the toggle rate doubles the energy per MHz, from 1.5e-8 to 3e-8, which moves the
    // line from level 2 to level 3.
    EXPECT_EQ(utilization_call()->named("tr_multiplier", "0.5", FIELD_DATA_TYPE::DOUBLE).run(*scaled, s_block).values,
              TEXTS{"3"});
}

TEST_F(WvUtilizationBundled, TheDeterminerLeavesOtherLinesWithoutValue)
{
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        "BLOCK,RAIL_VOLTAGES,vcc,850",
        line_of_energy(1.5e-8, ",KIND,A"),
        line_of_energy(1.5e-8, ",KIND,C"),
        line_of_energy(3e-8),
        line_of_energy(3e-8, ",KIND,B"),
    });
    // The first unnamed parameter names the field, and those after it are the accepted values. The
    // line of kind C makes no row at all, while the line without the field makes an empty one.
    // That line is the third of the block but row 2 in the message, as the rows counted are those
    // of the values.
    const IMPORT_RESULT result = utilization_call()->add("KIND").add("A").add("B").run(*data, s_block);
    EXPECT_EQ(result.values, (TEXTS{"2", "", "3"}));
    EXPECT_EQ(result.messages, TEXTS{missing(2, s_block, "KIND")});

    expect_failure([&] { utilization_call()->add("").add("A").run(*data, s_block); }, "!determiner_field_name.empty()");
}

TEST_F(WvUtilizationBundled, OneUnnamedParameterFailsOnlyAfterTheThresholds)
{
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({"BLOCK,RAIL_VOLTAGES,vcc,850", line_of_energy(1e-8)});
    // A field name without an accepted value is too little: the unnamed parameters must be absent
    // altogether or reach the minimum number.
    expect_failure([&] { utilization_call()->add("KIND").run(*data, s_block); },
                   "translation_parameters.empty() || (translation_parameters.size() >= MIN_EXPECTED_PARAMETERS)");
    // No die of the package has a model of this top cell.
    expect_failure(
        [&] {
            // This call has two faults, the unknown top cell and the single unnamed parameter. The
            // top cell is the one reported, which shows that the thresholds are worked out first.
            utilization_call({{"topcell", "wv_periphery"}})->add("KIND").run(*data, s_block);
        },
        "model_node != nullptr");
}

TEST_F(WvUtilizationBundled, AFileWithoutTheBlockReadsNothing)
{
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({"BLOCK,OTHER,POWER,1"});
    // Not even the named parameters are read.
    const IMPORT_RESULT result = IMPORT_CALL(s_rule).run(*data, s_block);
    EXPECT_TRUE(result.values.empty());
    EXPECT_TRUE(result.messages.empty());
}

TEST_F(WvUtilizationBundled, MisconfiguredRulesFail)
{
    // The logic line is needed for these failures to appear, since a file without the block
    // returns before the parameters are read.
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({line_of_energy(1e-8)});
    expect_failure(
        [&] {
            utilization_call({{"family", "Unknown"}})->run(*data, s_block);
        },
        "family != ZAN_FAMILY::INVALID");
    IMPORT_CALL without_port(s_rule);
    // The port is among the names left out here. Reading a required name that was not given stops
    // the rule, so the placeholder prefix x does not come into play.
    without_port.named("family", "wavenholt")
        .named("topcell", "wv_fabric")
        .named("utn_prefix", "x")
        .named("rail", "vcc");
    expect_failure([&] { without_port.run(*data, s_block); }, "iter != container.end()");
    expect_failure(
        [&] {
            // The prefix skips the middle node, so the path leads to no node in the tree.
            utilization_call({{"utn_prefix", "power_db|levels"}})->run(*data, s_block);
        },
        "util_factors_node != nullptr");
    expect_failure([&] { utilization_call({{"port", "le_comb"}})->run(*data, s_block); }, "energy_data_valid");
}

// A small device database of two Serenta devices and power databases of
// their own: S5A (user string "Part A", revision RA, levels at 1e-8 and
// 3e-8 W/MHz at 850 mV) and S5B ("Part B", revision RB, one level).
class WvUtilizationOwnData : public ::testing::Test
{
protected:
    WvUtilizationOwnData()
    {
        // The members are complete by now, so the bundled device data has been loaded and the
        // variable points to the work directory. The files must be written before load() replaces
        // that device data with this small database.
        m_work.write("devices.wtrdb", devices_xml());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        // A device leads to its energies in two steps. Its revision RA picks this model tree,
        // whose value for the die type and top cell is ma, and that text is part of the name of
        // the dynamic tree that holds the levels.
        m_work.write("wtr/engine/pdb/ddb_wavenholt_model_RA_pwr.pdb", "WV5\n  wv_fabric\n    value = \"ma\"\n");
        m_work.write("wtr/engine/pdb/ddb_wavenholt_model_RB_pwr.pdb", "WV5\n  wv_fabric\n    value = \"mb\"\n");
        m_work.write("wtr/engine/pdb/ddb_wavenholt_wv_fabric_ma_dynamic_pwr.pdb", levels_tree({1e-8, 3e-8}));
        m_work.write("wtr/engine/pdb/ddb_wavenholt_wv_fabric_mb_dynamic_pwr.pdb", levels_tree({1e-8}));
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::WAVENHOLT);
        power_dag_cache().clear();
    }
    ~WvUtilizationOwnData() override { power_dag_cache().clear(); }

    static std::string device_xml(const std::string& name,
                                  const std::string& user_string,
                                  const std::string& revision,
                                  const std::string& bumps)
    {
        // The device gets a single grade with a single package. The bumps text lists the die types
        // of that package, and an empty text gives a package without dies.
        return "<DEVICE VALUE=\"" + name + "\" DATA_TYPE=\"string\" USER_STRING=\"" + user_string +
               "\"><DEVICE_REVISION VALUE=\"" + revision +
               "\" DATA_TYPE=\"string\"/><XCVR_GRADES><XCVR_GRADE VALUE=\"1\" DATA_TYPE=\"string\"><PACKAGES>"
               "<PACKAGE VALUE=\"SP42A\" DATA_TYPE=\"string\"><PKG_BALL_TO_DIE_BUMPS>" +
               bumps + "</PKG_BALL_TO_DIE_BUMPS></PACKAGE></PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>";
    }
    static std::string devices_xml()
    {
        // Both die types are in the package, but the model trees written by the constructor have
        // an entry for WV5 alone, so exactly one model is found.
        const std::string dies = "<WV5 VALUE=\"WV5\" DATA_TYPE=\"string\"/><WV5E VALUE=\"WV5E\" DATA_TYPE=\"string\"/>";
        return "<ROOT><ZAN_DATA><FAMILIES><WAVENHOLT VALUE=\"Serenta\" DATA_TYPE=\"string\"><FAMILY_NAMES>"
               "<FAMILY_NAME VALUE=\"Serenta\" DATA_TYPE=\"string\"/></FAMILY_NAMES><DEVICES>" +
               device_xml("S5A", "Part A", "RA", dies) + device_xml("S5B", "Part B", "RB", dies) +
               // Faulty data for the failure cases below.
               device_xml("S5UP", "Up", "../RA", dies) + device_xml("S5SLASH", "Slash", "x/RA", dies) +
               device_xml("S5NONE", "None", "RN", dies) + device_xml("S5TWICE", "Twice", "RT", dies) +
               device_xml("S5TEXT", "Text", "RX", dies) + device_xml("S5NOBUMPS", "No bumps", "RA", "") +
               "</DEVICES></WAVENHOLT></FAMILIES></ZAN_DATA></ROOT>\n";
    }
    static std::string levels_tree(const std::vector<double>& energies)
    {
        // Two more spaces of indentation make a child node, and the levels are named from 1
        // upwards. Energies are given at 850 mV only, so a request at that voltage gets them
        // unscaled.
        std::string text = "power_db\n  wv_logic_block\n    levels\n";
        for (std::size_t i = 0; i < energies.size(); ++i)
        {
            char energy[64];
            std::snprintf(energy, sizeof(energy), "%.9g", energies[i]);
            text += "      " + std::to_string(i + 1) + "\n        vcc\n          850MV\n            ports\n" +
                    "              sig_clock\n                energy = " + energy + "\n";
        }
        return text;
    }

    std::vector<double> thresholds_of(const std::string& device) const
    {
        return utilization_factor_thresholds("wv_fabric", levels_path(), "vcc", 850, "sig_clock", ZAN_FAMILY::WAVENHOLT,
                                             device);
    }

    // The order of these members matters. The architecture loads the bundled data first, and the
    // directory must exist before the two members that take its path. Destruction runs the other
    // way round, so the current directory and the variable are dealt with before the directory
    // object goes.
    BUNDLED_ARCHITECTURE m_architecture;
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", m_work.path().string()};
};

TEST_F(WvUtilizationOwnData, TheHeaderDeviceMatchesByUserStringElseTheDefault)
{
    struct CASE
    {
        const char* label;
        std::vector<std::string> header;
        TEXTS values;
    };
    // 2.5e-8 W/MHz: level 2 of S5A; S5B has one level only.
    const CASE cases[] = {
        {"user string of S5B", {"DEVICE,Part B"}, {"1"}},
        {"user string of S5A", {"DEVICE,Part A"}, {"2"}},
        {"value text of a device with a user string: the default", {"DEVICE,S5B"}, {"2"}},
        {"no device: the default", {}, {"2"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<std::string> lines = c.header;
        lines.push_back("BLOCK,RAIL_VOLTAGES,vcc,850");
        lines.push_back(line_of_energy(2.5e-8));
        const std::unique_ptr<IMPORT_DATA> data = make_import_data(lines);
        const IMPORT_RESULT result = utilization_call()->run(*data, s_block);
        EXPECT_EQ(result.values, c.values);
        EXPECT_TRUE(result.messages.empty());
    }
}

TEST_F(WvUtilizationOwnData, OneLevelOrNoneGivesNoThresholdAndLevelOne)
{
    // Two levels at 1e-8 and 3e-8 have one midpoint, 2e-8. A single level has none, which is a
    // valid empty list and not a failure.
    const std::vector<double> two_levels = thresholds_of("S5A");
    ASSERT_EQ(two_levels.size(), 1u);
    EXPECT_NEAR(two_levels[0], 2e-8, 1e-14);
    EXPECT_TRUE(thresholds_of("S5B").empty());
    // Without thresholds every placed line is at level 1.
    for (const double energy : {0.0, 1e-9, 1e-3})
        EXPECT_EQ(ZANO_IMPORT_FUNCTIONS_JX::utilization_factor_bin({}, energy), 1u);
    // A value exactly on a threshold takes the lower level.
    EXPECT_EQ(ZANO_IMPORT_FUNCTIONS_JX::utilization_factor_bin({2e-8}, 2e-8), 1u);
    // The level is one more than the number of thresholds strictly below the energy, so a value
    // just above 2e-8 is already at level 2.
    EXPECT_EQ(ZANO_IMPORT_FUNCTIONS_JX::utilization_factor_bin({2e-8}, 2.0000001e-8), 2u);
}

TEST_F(WvUtilizationOwnData, RevisionsThatAreNoPlainNameAreRefusedByTheReader)
{
    // The devices by their user strings, through the whole rule.
    for (const char* device : {"Up", "Slash"})
    {
        SCOPED_TRACE(device);
        // The revision becomes part of a file name, so ../RA or x/RA would lead into another
        // directory. Going through the header line shows that the refusal also reaches a caller of
        // the whole rule.
        const std::unique_ptr<IMPORT_DATA> data =
            make_import_data({std::string("DEVICE,") + device, "BLOCK,RAIL_VOLTAGES,vcc,850", line_of_energy(1e-8)});
        try
        {
            utilization_call()->run(*data, s_block);
            // Without this line a run that returns normally would pass the test unnoticed, because
            // the check of the text sits in the catch block.
            ADD_FAILURE() << "no failure";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string(error.what()).find("cannot name a power database"), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(WvUtilizationOwnData, FaultyModelTreesFail)
{
    // No model tree of the revision.
    expect_failure([&] { thresholds_of("S5NONE"); }, "utn_root != nullptr");
    // Both die types hold a model of the top cell.
    m_work.write("wtr/engine/pdb/ddb_wavenholt_model_RT_pwr.pdb",
                 "WV5\n  wv_fabric\n    value = \"ma\"\nWV5E\n  wv_fabric\n    value = \"ma\"\n");
    // Both entries name the same model, ma, and the device is still refused: a second die type
    // with a model is a failure whatever its value.
    expect_failure([&] { thresholds_of("S5TWICE"); }, "model_node == nullptr");
    // The model is no text.
    m_work.write("wtr/engine/pdb/ddb_wavenholt_model_RX_pwr.pdb", "WV5\n  wv_fabric\n    value = 3\n");
    // The 3 has no quotes, so the tree holds a number where the name of a model is needed.
    expect_failure([&] { thresholds_of("S5TEXT"); }, "model_data.holds_string()");
    // No die type in the package.
    expect_failure([&] { thresholds_of("S5NOBUMPS"); }, "model_node != nullptr");
    // A dynamic tree whose energy is negative.
    m_work.write("wtr/engine/pdb/ddb_wavenholt_model_RN_pwr.pdb", "WV5\n  wv_fabric\n    value = \"mn\"\n");
    // This tree has one level and so would give no threshold, yet its negative energy is refused
    // as it is read.
    m_work.write("wtr/engine/pdb/ddb_wavenholt_wv_fabric_mn_dynamic_pwr.pdb", levels_tree({-1e-8}));
    // The revision RN was already asked for at the start of this test, when it had no file.
    // Clearing the cache makes sure that the new files are read.
    power_dag_cache().clear();
    expect_failure([&] { thresholds_of("S5NONE"); }, "factor_energy >= 0");
    // A dynamic tree missing.
    m_work.write("wtr/engine/pdb/ddb_wavenholt_model_RN_pwr.pdb", "WV5\n  wv_fabric\n    value = \"gone\"\n");
    power_dag_cache().clear();
    // The condition is the same as in the first case, but here the model tree is found and it is
    // the dynamic tree named by gone that does not exist.
    expect_failure([&] { thresholds_of("S5NONE"); }, "utn_root != nullptr");
}
} // namespace
