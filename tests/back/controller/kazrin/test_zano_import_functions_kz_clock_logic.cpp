#include "kazrin/zano_device_name_kz.h"

#include "jaxmoor/zano_functions_jx.h"

#include "current_dir.h"
#include "kazrin_voltage_field.h"
#include "rule_function_calls.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "import_data.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace ZANO_IMPORT_FUNCTIONS_JX;

namespace
{
typedef std::vector<std::string> TEXTS;

std::string scientific(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%e", value);
    return text;
}

// ---------------------------------------------------------------------------
// Device names
// ---------------------------------------------------------------------------

struct DEVICE_NAME_CASE
{
    const char* device;
    const char* part; // null: the header has no part number
    const char* name_or_failure;
    bool fails;
};

TEST(KzDeviceNameFromOpn, TakesThePartNumberOnlyForTheOrderingForm)
{
    const DEVICE_NAME_CASE cases[] = {
        {"T10M016", nullptr, "T10M016", false},
        {"T10M016ES", "T10M027E2F", "T10M016ES", false},
        {"Z4TQ", "T10M016E2F35", "T10M016", false},
        {"Z4TQ_S2", "T10M016E2F35", "T10M016_S2", false},
        // Without a part number of seven characters the device is taken as
        // the file names it.
        {"Z4TQ", "T10M01", "Z4TQ", false},
        {"Z4TQ_S1", nullptr, "Z4TQ_S1", false},
    };
    for (const DEVICE_NAME_CASE& c : cases)
    {
        SCOPED_TRACE(c.device);
        IMPORT_DATA data;
        if (c.part != nullptr)
            data.add_header_data("PART", c.part);
        if (c.fails)
            expect_failure([&] { ZANO_IMPORT_FUNCTIONS_KZ::device_name_from_opn(data, c.device); }, c.name_or_failure);
        else
            EXPECT_EQ(ZANO_IMPORT_FUNCTIONS_KZ::device_name_from_opn(data, c.device), c.name_or_failure);
    }
}

// ---------------------------------------------------------------------------
// Clock utilisation factors
// ---------------------------------------------------------------------------

// Device data with two Talvex 10 devices of the base device KZ4, the bundled
// clock power data, and a core voltage field of 850 mV.
class KzClockUtilization : public ::testing::Test
{
protected:
    KzClockUtilization()
        : m_inside(m_work.path()),
          m_common("WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"),
          m_voltage("850")
    {
        m_work.write("devices.wtrdb",
                     "<ROOT><ZAN_DATA><FAMILIES><KAZRIN VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>"
                     "<DEVICE VALUE=\"T4\" DATA_TYPE=\"string\"><BASE_DEVICE VALUE=\"KZ4\" DATA_TYPE=\"string\"/>"
                     "</DEVICE>"
                     "<DEVICE VALUE=\"T10M016\" DATA_TYPE=\"string\"><BASE_DEVICE VALUE=\"KZ4\" DATA_TYPE=\"string\"/>"
                     "</DEVICE></DEVICES></KAZRIN></FAMILIES></ZAN_DATA></ROOT>\n");
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
    }

    // A file of the device at 0.85 V without clock lines.
    static IMPORT_DATA design(const std::string& device)
    {
        IMPORT_DATA data;
        data.add_header_data("FAMILY", "Talvex 10");
        data.add_header_data("DEVICE", device);
        add_block_lines(data, IMPORT_DATA::s_import_key_rail_voltages, {{{"VCC", "0.85"}}});
        return data;
    }

    // A clock-cell line with one clock pin "a".
    static IMPORT_LINE_TEXT clock_pin(const std::string& count,
                                      const std::string& fanout,
                                      const std::string& toggle_rate,
                                      const std::string& power)
    {
        return {{"COUNT", count}, {"a#fanout", fanout}, {"a#toggle_rate", toggle_rate}, {"a#power", power}};
    }

    static IMPORT_RESULT run(IMPORT_DATA& data, const std::string& raw, const std::string& levels = "3")
    {
        return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_KZ::kz_clock_utilization_factor_import_ver10")
            .add({p_bool(raw), p_unsigned(levels), p_string("main"), p_string("vccl")})
            .run(data, "clock", IMPORT_DATA::ZANO_FORMAT);
    }

    static std::vector<double> thresholds(unsigned levels)
    {
        IMPORT_DATA data = design("T4");
        std::vector<double> result;
        utilization_factor_thresholds_at_vcc("clock", "KZ4", levels, KAZRIN_VOLTAGE_FIELD::s_field, &data, result,
                                             ZAN_FAMILY::KAZRIN);
        return result;
    }

private:
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common;
    KAZRIN_VOLTAGE_FIELD m_voltage;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;
};

TEST_F(KzClockUtilization, OneValuePerClockPinAndInstance)
{
    IMPORT_DATA data = design("T4");
    // Three instances of a cell with two clock pins (fanout 4 and 2 at 1e8
    // toggles per second), then one instance of a single pin.
    IMPORT_LINE_TEXT two_pins = clock_pin("3", "4", "100000000", "2e-3");
    two_pins["b#fanout"] = "2";
    two_pins["b#toggle_rate"] = "50000000";
    two_pins["b#power"] = "1e-3";
    add_block_lines(data, "clock", {two_pins, clock_pin("1", "5", "25000000", "1e-3")});
    const IMPORT_RESULT result = run(data, "true");
    TEXTS expected(3, scientific(2e-3 / (4 * 1e8)));
    expected.insert(expected.end(), 3, scientific(1e-3 / (2 * 5e7)));
    expected.push_back(scientific(1e-3 / (5 * 2.5e7)));
    EXPECT_EQ(result.values, expected);
    EXPECT_TRUE(result.messages.empty());
}

// The device is found under its own name, after cutting each known ending,
// and under the name built from the part number of an ordering-form device.
TEST_F(KzClockUtilization, BaseDeviceFoundUnderTheNameOrAfterEachSuffix)
{
    for (const std::string device : {"T4", "T4ES", "T4ES2", "T4QOR", "T4_S1", "T4_S2", "T4_S3", "Z4TQ_S3"})
    {
        SCOPED_TRACE(device);
        IMPORT_DATA data = design(device);
        data.add_header_data("PART", "T10M016E2F35");
        add_block_lines(data, "clock", {clock_pin("2", "4", "100000000", "2e-3")});
        const IMPORT_RESULT result = run(data, "true");
        EXPECT_EQ(result.values, TEXTS(2, "5.000000e-12"));
        EXPECT_TRUE(result.messages.empty());
    }
}

TEST_F(KzClockUtilization, UndeterminedDeviceGivesOneMessageAndDefaultRows)
{
    // "T4ES" less its ending is known, but the ending is cut only once and
    // only from the end.
    for (const std::string device : {"T5", "T4ESES", "ES", "T4ES_S1X"})
    {
        SCOPED_TRACE(device);
        IMPORT_DATA data = design(device);
        add_block_lines(data, "clock", {clock_pin("2", "4", "100000000", "2e-3"), clock_pin("3", "1", "7", "1")});
        const IMPORT_RESULT result = run(data, "false");
        EXPECT_EQ(result.values, TEXTS(5, ""));
        EXPECT_EQ(result.messages, (TEXTS{"Device being imported could not be determined. This is needed to "
                                          "determine clock utilization factors. Therefore, the factors have not "
                                          "been imported properly."}));
    }
}

// LAB and LUTRAM clock energy reaches the clocks whose toggle-rate text is
// the same, shared by fanout; "100000000.0" is another clock than
// "100000000".
TEST_F(KzClockUtilization, LabAndLutramEnergyJoinsOnlyIdenticalToggleTexts)
{
    IMPORT_DATA data = design("T4");
    add_block_lines(data, "clock",
                    {clock_pin("1", "4", "100000000", "2e-3"), clock_pin("1", "4", "100000000.0", "2e-3"),
                     clock_pin("1", "12", "100000000", "6e-3")});
    // LAB: 2 x 1e-3 / 1e8 / 1000 = 2e-14 J. LUTRAM: 3e-3 / 1e8 / 1000 less the
    // write port's 1e-15 J = 2.9e-14 J; a LUTRAM line without clock power
    // adds 0, not a negative energy.
    add_block_lines(data, "lab", {{{"COUNT", "2"}, {"x#clock_power", "1e-3"}, {"x#toggle_rate", "100000000"}}});
    add_block_lines(
        data, "lutram",
        {{{"COUNT", "1"}, {"y#clock_power", "3e-3"}, {"y#toggle_rate", "100000000"}, {"y#clock_energy#wpg", "1e-3"}},
         {{"COUNT", "4"}, {"y#clock_power", "0"}, {"y#toggle_rate", "100000000"}, {"y#clock_energy#wpg", "5e-3"}}});
    const double shared = 2e-14 + (3e-3 / 1e8 / 1000 - 1e-3 / 1e12);
    const double own = 2e-3 / (4 * 1e8);
    const IMPORT_RESULT result = run(data, "true");
    EXPECT_EQ(result.values, (TEXTS{scientific((4.0 / 16.0) * shared / 4.0 + own), scientific(own),
                                    scientific((12.0 / 16.0) * shared / 12.0 + own)}));
}

// Levels: a factor equal to a threshold lands in the lower level, one just
// above it in the next; beyond the last threshold is the top level.
TEST_F(KzClockUtilization, LevelsOfTheFactorsWithThresholdsInTheLowerLevel)
{
    const std::vector<double> limits = thresholds(4);
    ASSERT_EQ(limits.size(), 3u);
    IMPORT_DATA data = design("T4");
    char exact[64];
    std::snprintf(exact, sizeof(exact), "%.17g", limits[1]);
    char above[64];
    std::snprintf(above, sizeof(above), "%.17g", limits[1] * 1.001);
    // Fanout 1 and toggle rate 1, each written differently so that every
    // pin is a clock of its own: the factor is the power itself.
    add_block_lines(data, "clock",
                    {clock_pin("1", "1", "1", "1e-16"), clock_pin("1", "1", "1.0", exact),
                     clock_pin("1", "1", "1e0", above), clock_pin("1", "1", "1.00", "1")});
    EXPECT_EQ(run(data, "false", "4").values, (TEXTS{"1", "2", "3", "4"}));
    // Raw factors are printed in scientific notation with six decimals.
    EXPECT_EQ(run(data, "true", "4").values.front(), "1.000000e-16");
}

// A clock that does not toggle, a fanout cut to 0 and a LUTRAM whose write
// ports' share exceeds its clock energy give no energy; a file without its
// family or device names no device. Values of no whole number where the rule
// reads one (which the export's check names before the rules run) still end
// the rule.
TEST_F(KzClockUtilization, ZeroesGiveNoEnergyAndAFileWithoutItsDeviceNamesNone)
{
    IMPORT_DATA zero_rate = design("T4");
    add_block_lines(zero_rate, "clock", {clock_pin("1", "3", "0", "1")});
    EXPECT_EQ(run(zero_rate, "true").values, TEXTS{"0.000000e+00"});

    IMPORT_DATA half = design("T4");
    add_block_lines(half, "clock", {clock_pin("1", "0.5", "7", "1")});
    EXPECT_EQ(run(half, "true").values.size(), 1u);

    IMPORT_DATA write_port = design("T4");
    add_block_lines(write_port, "clock", {clock_pin("1", "3", "100000000", "0")});
    add_block_lines(
        write_port, "lutram",
        {{{"COUNT", "1"}, {"y#clock_power", "1e-3"}, {"y#toggle_rate", "100000000"}, {"y#clock_energy#wpg", "1"}}});
    EXPECT_EQ(run(write_port, "true").values, TEXTS{"0.000000e+00"});

    IMPORT_DATA no_family;
    no_family.add_header_data("DEVICE", "T4");
    add_block_lines(no_family, "clock", {clock_pin("1", "3", "1", "1")});
    IMPORT_DATA no_device;
    no_device.add_header_data("FAMILY", "Talvex 10");
    add_block_lines(no_device, "clock", {clock_pin("1", "3", "1", "1")});
    for (IMPORT_DATA* data : {&no_family, &no_device})
    {
        const IMPORT_RESULT result = run(*data, "true");
        EXPECT_EQ(result.values, TEXTS{""});
        EXPECT_EQ(result.messages.size(), 1u);
    }

    IMPORT_DATA text_rate = design("T4");
    add_block_lines(text_rate, "lab", {{{"COUNT", "1"}, {"x#clock_power", "1"}, {"x#toggle_rate", "1.5"}}});
    expect_failure([&] { run(text_rate, "true"); }, "Error converting value \"1.5\" to LONG64");

    expect_failure(
        [&] {
            IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_KZ::kz_clock_utilization_factor_import_ver10")
                .add({p_bool("true"), p_unsigned("3"), p_string("main")})
                .run(half, "clock");
        },
        "translation_parameters.size() == 4");
}

// One row per instance: a file whose counts add up to more rows than a page
// may hold fails, naming the blocks and the count.
TEST_F(KzClockUtilization, TooManyClockRowsFailBeforeAnythingIsAppended)
{
    IMPORT_DATA data = design("T4");
    add_block_lines(data, "clock", {clock_pin("12000", "1", "2", "1"), clock_pin("8001", "1", "2", "1")});
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::kz_clock_utilization_factor_import_ver10");
    call.add({p_bool("true"), p_unsigned("3"), p_string("main"), p_string("vccl")});
    const std::string message = failure_message([&] { call.run(data, "clock", IMPORT_DATA::ZANO_FORMAT); });
    EXPECT_EQ(message, "The clock-cell blocks of the import file describe 20001 clock rows, more than the 20000 "
                       "rows one page can hold; the clocks were not imported.");
}

// ---------------------------------------------------------------------------
// Logic toggle percentages
// ---------------------------------------------------------------------------

class KzLogicTogglePercentage : public ::testing::Test
{
protected:
    KzLogicTogglePercentage() { clear(); }
    ~KzLogicTogglePercentage() override { clear(); }

    static void clear()
    {
        full_alm_groups.clear();
        la_le_register_groups.clear();
    }

    static IMPORT_RESULT run()
    {
        IMPORT_DATA data;
        return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_KZ::kz_logic_toggle_percentage_import")
            .run(data, "full_alm", IMPORT_DATA::ZANO_FORMAT);
    }

    static std::string clamp_message(unsigned row, const std::string& percent)
    {
        return "Row " + std::to_string(row) +
               ": Error importing a valid value. Field \"Target\" will be set to 100.0% instead of value found in "
               "the import file of " +
               percent + "%. Please review this field to ensure that this is appropriate for your application.";
    }
};

TEST_F(KzLogicTogglePercentage, RowsNumberedAcrossBothTablesWithRegisterPercentagesLimited)
{
    full_alm_groups["freq100000000perc25.0"].push_back({2, 1e-12});
    full_alm_groups["freq25000000perc150.0"].push_back({2, 1e-12});
    la_le_register_groups["freq100000000perc103.0"].push_back({1, 1e-12});
    la_le_register_groups["freq100000000perc105.0"].push_back({1, 1e-12});
    la_le_register_groups["freq100000000perc140.0"].push_back({1, 1e-12});
    la_le_register_groups["freq50000000perc12.5"].push_back({1, 1e-12});
    const IMPORT_RESULT result = run();
    // Logic-cell percentages are not limited; register percentages above 100
    // are, with a message only beyond the single-precision 1.05 (which 105.0
    // exceeds as a double).
    EXPECT_EQ(result.values, (TEXTS{"0.250000", "1.500000", "1.000000", "1.000000", "1.000000", "0.125000"}));
    EXPECT_EQ(result.messages, (TEXTS{clamp_message(4, "105.0"), clamp_message(5, "140.0")}));
}

TEST_F(KzLogicTogglePercentage, EmptyTablesGiveNoValue)
{
    const IMPORT_RESULT result = run();
    EXPECT_TRUE(result.values.empty());
    EXPECT_TRUE(result.messages.empty());
}

TEST_F(KzLogicTogglePercentage, UnreadableKeysEndTheImportWithNothingAppended)
{
    const std::pair<const char*, const char*> cases[] = {
        {"freq100000000", "perc_index != key.npos"},
        {"freq100000000perc", "after_perc_index < key.length()"},
        {"freq100000000perc1x", "Error converting value \"1x\" to DOUBLE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        clear();
        full_alm_groups["freq1perc10.0"].push_back({2, 0});
        la_le_register_groups[c.first].push_back({1, 0});
        IMPORT_DATA data;
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::kz_logic_toggle_percentage_import");
        IMPORT_RESULT result;
        expect_failure([&] { result = call.run(data, "full_alm"); }, c.second);
        EXPECT_TRUE(result.values.empty());
    }
}

} // namespace
