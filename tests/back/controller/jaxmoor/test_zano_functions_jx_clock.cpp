#include "jaxmoor/zano_functions_jx.h"

#include "current_dir.h"
#include "kazrin_voltage_field.h"
#include "rule_function_calls.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "import_data.h"
#include "lutram_import_info.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "zan_exception.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZANO_IMPORT_FUNCTIONS_JX;

namespace
{
typedef std::vector<std::string> TEXTS;

// The LUTRAM cache starts and ends every test empty.
class JxClockImport : public ::testing::Test
{
protected:
    JxClockImport() { lutram_import_infos.clear(); }
    ~JxClockImport() override { lutram_import_infos.clear(); }
};

// A clock-cell line with one clock output "a".
IMPORT_LINE_TEXT clock_line(const std::string& count, const std::string& fanout, const std::string& toggle_rate)
{
    return {{"COUNT", count}, {"a#fanout", fanout}, {"a#toggle_rate", toggle_rate}, {"a#power", "0.5"}};
}

IMPORT_RESULT run_rule(const std::string& name, IMPORT_DATA& data, const std::string& block = "clock")
{
    return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::" + name).run(data, block);
}

const std::vector<std::string> s_version7_rules = {"default_values_for_clocks_v7", "jx_clock_fanout_import",
                                                   "jx_clock_frequency_import", "jx_clock_global_enable_import",
                                                   "jx_clock_local_enable_import"};

TEST_F(JxClockImport, OneRowPerUnitOfCount)
{
    IMPORT_DATA data;
    add_block_lines(data, "clock", {clock_line("3", "10", "200000000")});
    EXPECT_EQ(run_rule("default_values_for_clocks_v7", data).values, TEXTS(3, ""));
    EXPECT_EQ(run_rule("jx_clock_fanout_import", data).values, TEXTS(3, "10"));
    EXPECT_EQ(run_rule("jx_clock_frequency_import", data).values, TEXTS(3, "100.000000"));
    EXPECT_EQ(run_rule("jx_clock_global_enable_import", data).values, TEXTS(3, "1.0"));
    EXPECT_EQ(run_rule("jx_clock_local_enable_import", data).values, TEXTS(3, "1.0"));
}

// Without the pre-import step every rule walks the blocks itself, so any
// change, also one made through the lines as hash maps, and another file
// give their own rows.
TEST_F(JxClockImport, UnpreparedRulesFollowEveryChangeOfTheFile)
{
    IMPORT_DATA data;
    add_block_lines(data, "clock", {clock_line("1", "10", "200000000")});
    IMPORT_DATA other;
    add_block_lines(other, "clock", {clock_line("2", "5", "600000000")});
    EXPECT_EQ(run_rule("jx_clock_frequency_import", data).values, TEXTS(1, "100.000000"));
    EXPECT_EQ(run_rule("jx_clock_frequency_import", other).values, TEXTS(2, "300.000000"));
    EXPECT_EQ(run_rule("jx_clock_fanout_import", data).values, TEXTS(1, "10"));

    add_block_lines(data, "clock", {clock_line("1", "7", "400000000")});
    EXPECT_EQ(run_rule("jx_clock_frequency_import", data).values, (TEXTS{"100.000000", "200.000000"}));

    data.remove_block_lines("clock", {0});
    EXPECT_EQ(run_rule("jx_clock_frequency_import", data).values, TEXTS(1, "200.000000"));
    EXPECT_EQ(run_rule("jx_clock_fanout_import", data).values, TEXTS(1, "7"));
}

// The pre-import step walks the clock cells once and the page's rules read
// that walk, until a line added to the file drops it.
TEST_F(JxClockImport, PreparedWalkServesThePageUntilALineIsAdded)
{
    IMPORT_DATA data;
    add_block_lines(data, "clock", {clock_line("1", "10", "200000000")});
    prepare_clock_walks(data);
    ASSERT_NE(data.get_prepared_pairs("toggle_rate"), nullptr);
    ASSERT_NE(data.get_prepared_pairs("fanout"), nullptr);

    // The rules read the prepared lists, not the lines: the lists of other
    // lines give those lines' values.
    IMPORT_DATA other;
    add_block_lines(other, "clock", {clock_line("1", "70", "800000000")});
    prepare_clock_walks(other);
    for (const char* name : {"toggle_rate", "fanout"})
        data.set_prepared_pairs(name, *other.get_prepared_pairs(name));
    EXPECT_EQ(run_rule("jx_clock_frequency_import", data).values, TEXTS(1, "400.000000"));
    EXPECT_EQ(run_rule("jx_clock_fanout_import", data).values, TEXTS(1, "70"));

    add_block_lines(data, "clock", {clock_line("1", "7", "400000000")});
    EXPECT_EQ(data.get_prepared_pairs("toggle_rate"), nullptr);
    EXPECT_EQ(data.get_prepared_pairs("fanout"), nullptr);
    EXPECT_EQ(run_rule("jx_clock_frequency_import", data).values, (TEXTS{"100.000000", "200.000000"}));
    EXPECT_EQ(run_rule("jx_clock_fanout_import", data).values, (TEXTS{"10", "7"}));
}

TEST_F(JxClockImport, RowsFollowBlockListFileAndKeyOrder)
{
    IMPORT_DATA data;
    IMPORT_LINE_TEXT two_outputs = clock_line("1", "2", "2000000");
    two_outputs["b#fanout"] = "1";
    two_outputs["b#toggle_rate"] = "4000000";
    // "clock" is last in the block list, so the cell block comes first.
    add_block_lines(data, "clock", {two_outputs, clock_line("0", "9", "2000000"), clock_line("2", "3", "6000000")});
    add_block_lines(data, "cc_dcm_h_b_1", {clock_line("1", "4", "8000000")});
    EXPECT_EQ(run_rule("jx_clock_fanout_import", data).values, (TEXTS{"4", "2", "1", "3", "3"}));
    EXPECT_EQ(run_rule("jx_clock_frequency_import", data).values,
              (TEXTS{"4.000000", "1.000000", "2.000000", "3.000000", "3.000000"}));
}

TEST_F(JxClockImport, LutramRegistersComeOffTheFirstRowsOfTheirClock)
{
    lutram_import_infos[200000000].lutram_ff_total = 25;
    IMPORT_DATA data;
    add_block_lines(
        data, "clock",
        {clock_line("2", "10", "200000000"), clock_line("1", "7", "100000000"), clock_line("2", "10", "200000000")});
    EXPECT_EQ(run_rule("jx_clock_fanout_import", data).values, (TEXTS{"0", "0", "7", "5", "10"}));
    EXPECT_EQ(lutram_import_infos[200000000].lutram_ff_total, 0);
    // The cache stays consumed for the rest of the import.
    EXPECT_EQ(run_rule("jx_clock_fanout_import", data).values, (TEXTS{"10", "10", "7", "10", "10"}));
}

TEST_F(JxClockImport, MissingPartnersStopEveryVersion7Rule)
{
    IMPORT_DATA no_toggle;
    add_block_lines(no_toggle, "clock", {{{"COUNT", "1"}, {"a#fanout", "3"}}});
    IMPORT_DATA no_count;
    add_block_lines(no_count, "clock", {{{"a#fanout", "3"}, {"a#toggle_rate", "1"}}});
    // Wrong in two places: the first line's fault is the one reported.
    IMPORT_DATA toggle_then_count;
    add_block_lines(toggle_then_count, "clock",
                    {{{"COUNT", "1"}, {"a#fanout", "3"}}, {{"a#fanout", "3"}, {"a#toggle_rate", "1"}}});
    IMPORT_DATA count_then_toggle;
    add_block_lines(count_then_toggle, "clock",
                    {{{"a#fanout", "3"}, {"a#toggle_rate", "1"}}, {{"COUNT", "1"}, {"a#fanout", "3"}}});
    for (const bool prepared : {false, true})
    {
        SCOPED_TRACE(prepared ? "after the pre-import step" : "without the pre-import step");
        if (prepared)
        {
            // The step itself fails on nothing: it leaves these walks to the
            // rules.
            for (IMPORT_DATA* data : {&no_toggle, &no_count, &toggle_then_count, &count_then_toggle})
                prepare_clock_walks(*data);
            EXPECT_EQ(no_toggle.get_prepared_pairs("toggle_rate"), nullptr);
            EXPECT_EQ(no_count.get_prepared_pairs("fanout"), nullptr);
        }
        for (const std::string& rule : s_version7_rules)
        {
            expect_failure([&] { run_rule(rule, no_toggle); }, "match_iter != ordered_line_hash.end()");
            expect_failure([&] { run_rule(rule, no_count); }, "count_iter != line_hash.end()");
            expect_failure([&] { run_rule(rule, toggle_then_count); }, "match_iter != ordered_line_hash.end()");
            expect_failure([&] { run_rule(rule, count_then_toggle); }, "count_iter != line_hash.end()");
        }
    }
    IMPORT_DATA text_fanout;
    add_block_lines(text_fanout, "clock", {clock_line("1", "many", "1")});
    EXPECT_NE(failure_message([&] { run_rule("jx_clock_fanout_import", text_fanout); }).find("Error converting value"),
              std::string::npos);
}

TEST_F(JxClockImport, TooManyRowsFailBeforeAnythingIsAppended)
{
    IMPORT_DATA data;
    add_block_lines(data, "clock", {clock_line("12000", "1", "2"), clock_line("8001", "1", "2")});
    for (const std::string& rule : s_version7_rules)
    {
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::" + rule);
        expect_failure([&] { call.run(data, "clock"); },
                       "The clock-cell blocks of the import file describe 20001 clock rows, more than the 20000 "
                       "rows one page can hold; the clocks were not imported.");
    }
    // Exactly the bound is imported.
    IMPORT_DATA at_bound;
    add_block_lines(at_bound, "clock", {clock_line("20000", "1", "2")});
    EXPECT_EQ(run_rule("jx_clock_global_enable_import", at_bound).values.size(), 20000u);
}

TEST_F(JxClockImport, Version6Clocks)
{
    IMPORT_DATA data;
    add_block_lines(data, "global_clock",
                    {{{"avg_fanout", "2.5"}, {"fmax", "100"}, {"avg_toggle_rate", "50000000"}},
                     {{"avg_fanout", "7.2"}, {"fmax", "0"}, {"avg_toggle_rate", "1"}},
                     {{"avg_fanout", "0.4"}, {"fmax", "200"}, {"avg_toggle_rate", "0"}}});
    EXPECT_EQ(run_rule("jx_version6_avg_fanout_import", data, "global_clock").values, (TEXTS{"3", "6", "0"}));
    EXPECT_EQ(run_rule("jx_version6_global_clock_import", data, "global_clock").values,
              (TEXTS{"0.250000", "", "0.000000"}));
    EXPECT_TRUE(run_rule("jx_version6_avg_fanout_import", data, "absent").values.empty());

    IMPORT_DATA missing;
    add_block_lines(missing, "g", {{{"avg_toggle_rate", "1"}}});
    expect_failure([&] { run_rule("jx_version6_avg_fanout_import", missing, "g"); }, "fanout_iter != line_hash.end()");
    expect_failure([&] { run_rule("jx_version6_global_clock_import", missing, "g"); }, "fmax_iter != line_hash.end()");
    IMPORT_DATA no_rate;
    add_block_lines(no_rate, "g", {{{"fmax", "1"}}});
    expect_failure([&] { run_rule("jx_version6_global_clock_import", no_rate, "g"); }, "tr_iter != line_hash.end()");
}

// ---------------------------------------------------------------------------
// Utilisation factor
// ---------------------------------------------------------------------------

// Device data with one Talvex 10 device "T4" whose base device is KZ4, the
// bundled power database and a core-voltage field of 900 mV.
class JxClockUtilization : public JxClockImport
{
protected:
    JxClockUtilization()
        : m_inside(m_work.path()),
          m_common("WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"),
          m_voltage("900")
    {
        m_work.write("devices.wtrdb",
                     "<ROOT><ZAN_DATA><FAMILIES><KAZRIN VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>"
                     "<DEVICE VALUE=\"T4\" DATA_TYPE=\"string\"><BASE_DEVICE VALUE=\"KZ4\" DATA_TYPE=\"string\"/>"
                     "</DEVICE></DEVICES></KAZRIN></FAMILIES></ZAN_DATA></ROOT>\n");
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
    }

    // One clock output (fanout 4, toggle rate 1e8, power 2e-3) of a file for
    // the device at a core voltage of 0.85 V.
    static IMPORT_DATA design(const std::string& device)
    {
        IMPORT_DATA data;
        data.add_header_data("FAMILY", "Talvex 10");
        data.add_header_data("DEVICE", device);
        add_block_lines(data, IMPORT_DATA::s_import_key_rail_voltages, {{{"VCC", "0.85"}}});
        add_block_lines(data, "clock",
                        {{{"COUNT", "2"}, {"a#fanout", "4"}, {"a#toggle_rate", "100000000"}, {"a#power", "2e-3"}}});
        return data;
    }

    static IMPORT_RESULT run(IMPORT_DATA& data, const std::string& write_energy)
    {
        return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_clock_utilization_factor_import")
            .add({p_bool(write_energy), p_unsigned("3"), p_string("main"), p_string("vccl"), p_string("Talvex 10")})
            .run(data, "clock");
    }

    static std::string bin_of(double energy)
    {
        std::vector<double> thresholds;
        IMPORT_DATA data = design("T4");
        utilization_factor_thresholds_at_vcc("clock", "KZ4", 3, KAZRIN_VOLTAGE_FIELD::s_field, &data, thresholds,
                                             ZAN_FAMILY::KAZRIN);
        return std::to_string(utilization_factor_bin(thresholds, energy));
    }

private:
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common;
    KAZRIN_VOLTAGE_FIELD m_voltage;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;
};

TEST_F(JxClockUtilization, EnergyOfTheClockWithItsShareOfLabAndLutramClocks)
{
    IMPORT_DATA alone = design("T4");
    EXPECT_EQ(run(alone, "true").values, TEXTS(2, "5.000000e-12"));
    EXPECT_EQ(run(alone, "false").values, TEXTS(2, bin_of(5e-12)));

    // LAB clock energy 2 x 1e-3 / 1e8 / 1000 and LUTRAM clock energy
    // 4e-3 / 1e8 / 1000 - 1e-12 / 1e12, shared over the total fanout 8.
    IMPORT_DATA shared = design("T4ES2");
    add_block_lines(shared, "lab", {{{"COUNT", "2"}, {"x#clock_power", "1e-3"}, {"x#toggle_rate", "100000000"}}});
    add_block_lines(
        shared, "lutram",
        {{{"COUNT", "1"}, {"y#clock_power", "4e-3"}, {"y#toggle_rate", "100000000"}, {"y#clock_energy#wpg", "1e-12"}}});
    const double energy = 5e-12 + (4.0 / 8.0) * (2e-14 + (4e-14 - 1e-24)) / 4.0;
    std::ostringstream expected;
    expected << std::scientific << std::setprecision(6) << energy;
    EXPECT_EQ(run(shared, "true").values, TEXTS(2, expected.str()));
}

TEST_F(JxClockUtilization, UnknownDeviceLeavesTheDefaults)
{
    IMPORT_DATA data = design("T5ES");
    const IMPORT_RESULT result = run(data, "false");
    EXPECT_EQ(result.values, TEXTS(2, ""));
    EXPECT_EQ(result.messages, (TEXTS{"Device being imported could not be determined. This is needed to determine "
                                      "clock utilization factors. Therefore, the factors have not been imported "
                                      "properly."}));
}

// A clock of fanout or toggle rate 0 draws nothing: its energy is 0; the
// write ports' share of a LUTRAM's clock energy beyond its whole energy
// leaves it 0; a file without its device names no device. A clock line
// without its power (which the export's check names before the rules run)
// and a rule of the wrong parameters still fail.
TEST_F(JxClockUtilization, ZeroesGiveNoEnergyAndAFileWithoutItsDeviceNamesNone)
{
    IMPORT_DATA zero_rate = design("T4");
    add_block_lines(zero_rate, "clock",
                    {{{"COUNT", "1"}, {"b#fanout", "3"}, {"b#toggle_rate", "0"}, {"b#power", "1"}}});
    // The design's own clock rows come first.
    EXPECT_EQ(run(zero_rate, "true").values.back(), "0.000000e+00");

    IMPORT_DATA zero_fanout = design("T4");
    add_block_lines(zero_fanout, "clock",
                    {{{"COUNT", "1"}, {"b#fanout", "0"}, {"b#toggle_rate", "7"}, {"b#power", "1"}}});
    EXPECT_EQ(run(zero_fanout, "true").values.back(), "0.000000e+00");

    IMPORT_DATA negative = design("T4");
    add_block_lines(
        negative, "lutram",
        {{{"COUNT", "1"}, {"y#clock_power", "1e-3"}, {"y#toggle_rate", "100000000"}, {"y#clock_energy#wpg", "1"}}});
    add_block_lines(negative, "clock",
                    {{{"COUNT", "1"}, {"b#fanout", "1"}, {"b#toggle_rate", "100000000"}, {"b#power", "0"}}});
    EXPECT_EQ(run(negative, "true").values.back(), "0.000000e+00");

    IMPORT_DATA no_device;
    add_block_lines(no_device, "clock",
                    {{{"COUNT", "1"}, {"a#fanout", "1"}, {"a#toggle_rate", "1"}, {"a#power", "1"}}});
    no_device.add_header_data("FAMILY", "Talvex 10");
    const IMPORT_RESULT without_device = run(no_device, "true");
    EXPECT_EQ(without_device.values, TEXTS{""});
    EXPECT_EQ(without_device.messages,
              (TEXTS{"Device being imported could not be determined. This is needed to determine clock utilization "
                     "factors. Therefore, the factors have not been imported properly."}));

    IMPORT_DATA no_power;
    add_block_lines(no_power, "clock", {{{"COUNT", "1"}, {"a#fanout", "1"}, {"a#toggle_rate", "1"}}});
    expect_failure([&] { run(no_power, "true"); }, "match_iter != ordered_line_hash.end()");

    expect_failure(
        [&] { IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_clock_utilization_factor_import").run(zero_rate, "clock"); },
        "translation_parameters.size() == 5");
}

// ---------------------------------------------------------------------------
// The bundled export sample, end to end
// ---------------------------------------------------------------------------

// The bundled device data and clock power data, the sample's caches built as
// the pre-import step builds them, and a core voltage of 850 mV.
class JxClockBundledSample : public JxClockImport
{
protected:
    JxClockBundledSample()
        : m_inside(m_work.path()),
          m_common("WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"),
          m_voltage("850"),
          m_data(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/talvex10_export_sample.mwtr")
    {
        m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        build_lutram_cache(&m_data);
        build_logic_clock_cache(&m_data);
        prepare_clock_walks(m_data);
    }
    ~JxClockBundledSample() override
    {
        full_alm_groups.clear();
        la_le_register_groups.clear();
    }

    IMPORT_RESULT run(const std::string& rule) { return run_rule(rule, m_data); }
    IMPORT_RESULT utilization(const std::string& write_energy)
    {
        return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_clock_utilization_factor_import")
            .add({p_bool(write_energy), p_unsigned("3"), p_string("main"), p_string("vccl"), p_string("Talvex 10")})
            .run(m_data, "clock");
    }

private:
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common;
    KAZRIN_VOLTAGE_FIELD m_voltage;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;

protected:
    IMPORT_DATA m_data;
};

TEST_F(JxClockBundledSample, GivesItsDocumentedClockRows)
{
    // Three clock lines, the second of COUNT 2: four rows in file order.
    EXPECT_EQ(run("default_values_for_clocks_v7").values, TEXTS(4, ""));
    EXPECT_EQ(run("jx_clock_frequency_import").values, (TEXTS{"200.000000", "100.000000", "100.000000", "50.000000"}));
    EXPECT_EQ(run("jx_clock_global_enable_import").values, TEXTS(4, "1.0"));
    EXPECT_EQ(run("jx_clock_local_enable_import").values, TEXTS(4, "1.0"));
    // The LUTRAM registers of each clock come off its first rows: 55 at the
    // 400 MHz toggle rate, 28 at 200 MHz.
    EXPECT_EQ(run("jx_clock_fanout_import").values, (TEXTS{"1445", "372", "400", "90"}));

    // T10M016 is a KZ4 device, so the bundled power data has its thresholds
    // and every row gets a factor without a message. Each row's energy is its
    // line's power over its fanout times its toggle rate: 1.2 / (1500 x 4e8)
    // for the first.
    const IMPORT_RESULT energies = utilization("true");
    EXPECT_EQ(energies.values, (TEXTS{"2.000000e-12", "5.000000e-13", "5.000000e-13", "5.555556e-12"}));
    EXPECT_TRUE(energies.messages.empty());
    const IMPORT_RESULT bins = utilization("false");
    // The nearest of the first three levels of KZ4 at 0.85 V (about 4.5e-13,
    // 7.1e-13 and 1.1e-12 J): 5e-13 J is level 1, the others lie beyond 3.
    EXPECT_EQ(bins.values, (TEXTS{"3", "1", "1", "3"}));
    EXPECT_TRUE(bins.messages.empty());
}

} // namespace
