// Entries outside the physical range of their fields, on the bundled samples
// of both families: refused at the cell with the field's message, and not
// taken when a design file holds them (an import warning naming the page, the
// row and the field instead).

#include "controller.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "read_file.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

struct FAMILY
{
    const char* m_name;
    ZAN_FAMILY m_family;
    const char* m_sample;
};

const FAMILY s_talvex10 = {"Talvex 10", ZAN_FAMILY::KAZRIN, "talvex10_sample.wtr"};
const FAMILY s_serenta = {"Serenta", ZAN_FAMILY::WAVENHOLT, "serenta_sample.wtr"};

// One input field: where it is shown, the name its messages use, and an
// entry just below and just above its range (the text entry is the same for
// all). The design file holds the row as the n-th line of its group.
struct ENTRY_CASE
{
    const FAMILY* m_family;
    const char* m_page;
    const char* m_group;
    const char* m_range;
    int m_row;
    const char* m_field_name;
    const char* m_below;
    const char* m_above;
};

const ENTRY_CASE s_cases[] = {
    // Talvex 10: temperatures within the grade (its maximum junction
    // temperature is 100 degrees), frequencies above 0 and below the
    // fabric's limit, rates and enables 0 to 100 %, counts within the device.
    {&s_talvex10, "Main", "family_definition", "Main_User_Tj", 0, "Junction Temperature (°C)", "-41", "101"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_NUM_HALF_ALM", 0, "Half ALMs", "-1", "1000000001"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_NUM_FF", 1, "FFs", "-1", "1000000001"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_CLOCK_FREQ", 0, "Clock Freq (MHz)", "0", "1501"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_TOGGLE_RATE", 1, "Toggle %", "-50%", "100.5%"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMBlocks", 0, "# RAM Blocks", "-1", "1000001"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMWidth", 0, "Data Width", "0", "1025"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMDepth", 0, "Depth", "0", "1048577"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMClockFreq", 0, "Port A Clock Freq (MHz)", "-1", "1501"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMPortAClockEnable", 0, "Port A Clock Enable", "-0.1", "1.1"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMReadRate", 0, "Port A Read Enable", "-0.1", "1.1"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMPortBClockFreq", 0, "Port B Clock Freq (MHz)", "-1", "1501"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMPortBClockEnable", 0, "Port B Clock Enable", "-0.1", "1.1"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMPortBReadEnable", 0, "Port B Read Enable", "-0.1", "1.1"},
    {&s_talvex10, "DSP", "dsp_row_group", "DSPBlocks", 0, "# DSP Blocks", "-1", "1000001"},
    {&s_talvex10, "DSP", "dsp_row_group", "DSPRegisteredStages", 0, "Registered Stages", "-1", "6"},
    {&s_talvex10, "DSP", "dsp_row_group", "DSPClockFreq", 0, "Clock Freq (MHz)", "0", "1501"},
    {&s_talvex10, "DSP", "dsp_row_group", "DSPToggle", 1, "Toggle %", "-1%", "101%"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockFrequency", 0, "Clock Freq (MHz)", "0", "1501"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockFanout", 0, "Total Fanout", "-1", "100000001"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockGlobalEnable", 0, "Global Enable %", "-1%", "101%"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockLocalEnable", 1, "Local Enable %", "-1%", "101%"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockUtilization", 0, "Utilization Factor", "0", "10"},
    {&s_talvex10, "PLL", "pll_row_group", "PLLUSERINPUT_NUM_BLOCKS", 0, "# PLL Blocks", "-1", "1001"},
    {&s_talvex10, "PLL", "pll_row_group", "PLLUSERINPUT_VCO_FREQ", 0, "VCO Freq (MHz)", "0", "20001"},
    {&s_talvex10, "PLL", "pll_row_group", "PLLUSERINPUT_VCCER_VOLTAGE", 1, "VCCR_GXB/VCCT_GXB Voltage (V)", "0.9",
     "1.2"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_BIDIR_PINS", 0, "# Bidir Pins", "-1", "100001"},
    {&s_talvex10, "IO", "io_row_group", "IOToggleFreq", 0, "Toggle Freq (MHz)", "-1", "2501"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_INPUT_PINS", 0, "# Input Pins", "-1", "100001"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_OUTPUT_PINS", 0, "# Output Pins", "-1", "100001"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_MEM_CLOCK_FREQ", 0, "Memory Clock (MHz)", "0", "2501"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_DQS_GROUPS", 0, "DQS Groups", "-1", "129"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_ADDRESS_WIDTH", 0, "Address Width", "-1", "65"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRChannels", 0, "# Channels", "-1", "49"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRDataRate", 0, "Data Rate (Mbps)", "0", "116001"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRStartingChannel", 0, "Starting Channel", "-1", "24"},
    // The receiver and transmitter supply of a channel takes one of the two
    // voltages the channel models know (1.03 and 1.12 V); 0.9 V is a voltage
    // of the rail, not of a channel.
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRVccerVoltage", 0, "VCCER Voltage (V)", "0.9", "1.2"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRPcsWidth", 0, "PCS Data Width", "-1", "129"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRAibWidth", 0, "AIB Data Width", "-1", "129"},
    {&s_talvex10, "XCVR", "umt_row", "UMTInstances", 0, "# UMT Blocks", "-1", "1001"},
    {&s_talvex10, "ADC", "adc_row", "ADCChannels", 0, "# Channels", "-1", "65"},
    {&s_talvex10, "ADC", "adc_row", "ADCSampleRate", 0, "Sample Rate (MSPS)", "0", "64001"},
    {&s_talvex10, "ADC", "adc_row", "ADCSampleRateGsps", 0, "Sample Rate (GSPS)", "0", "65"},
    {&s_talvex10, "ADC", "adc_row", "ADCPortId", 0, "Port", "-2", "64"},
    {&s_talvex10, "HBM", "hbm_row_group", "HBMChannels", 0, "# Channels", "-1", "65"},
    {&s_talvex10, "HBM", "hbm_row_group", "HBMBandwidth", 0, "Bandwidth Use %", "-1%", "101%"},
    {&s_talvex10, "HBM", "hbm_summary", "HBMUSERINPUT_HBM0_FREQUENCY", 0, "HBM0 Frequency (MHz)", "-1", "1601"},
    {&s_talvex10, "HPS", "hps_selection", "HPSUSERINPUT_CPU_FREQUENCY", 0, "CPU Frequency (MHz)", "0", "1501"},
    {&s_talvex10, "Thermal", "thermal_settings", "ThermalTA", 0, "Ambient Temperature TA (°C)", "-41", "126"},
    {&s_talvex10, "Thermal", "thermal_settings", "ThermalTJMAX", 0, "Maximum Junction Temperature (°C)", "-1", "101"},
    {&s_talvex10, "Thermal", "thermal_settings", "ThermalPsiCAInput", 0, "Psi CA (°C/W)", "0", "101"},
    {&s_talvex10, "Report", "power_supply_currents", "ReportRailAssignedRegulatorGroup", 0, "Assigned Regulator Group",
     "-1", "65"},
    // Serenta: the pages of this change only.
    {&s_serenta, "Main", "family_definition", "Main_User_Tj", 0, "Junction Temperature (°C)", "-41", "126"},
    {&s_serenta, "Logic", "logic_row_group", "LOGICUSERINPUT_NUM_HALF_ALM", 0, "Half ALMs", "-1", "1000000001"},
    {&s_serenta, "Logic", "logic_row_group", "LOGICUSERINPUT_NUM_FF", 0, "FFs", "-1", "1000000001"},
    {&s_serenta, "Logic", "logic_row_group", "LOGICUSERINPUT_CLOCK_FREQ", 1, "Clock Freq (MHz)", "0", "1501"},
    {&s_serenta, "Logic", "logic_row_group", "LOGICUSERINPUT_TOGGLE_RATE", 2, "Toggle %", "-50%", "150%"},
    {&s_serenta, "Thermal", "thermal_settings", "ThermalTA", 0, "Ambient Temperature TA (°C)", "-41", "126"},
    {&s_serenta, "Thermal", "thermal_settings", "ThermalTJMAX", 0, "Maximum Junction Temperature (°C)", "-1", "126"},
    {&s_serenta, "Thermal", "thermal_settings", "ThermalPsiCAInput", 0, "Psi CA (°C/W)", "0", "101"},
};

const char* const s_text_entry = "abc";

// One model of a family on its bundled sample, driven through the exported
// controller as a front end drives it.
class BUNDLED_ENTRY_MODEL
{
public:
    explicit BUNDLED_ENTRY_MODEL(const FAMILY& family) : m_family(family)
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", family.m_name});
        pull_all();
    }

    ~BUNDLED_ENTRY_MODEL()
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(m_family.m_family, nullptr);
    }

    BUNDLED_ENTRY_MODEL(const BUNDLED_ENTRY_MODEL&) = delete;
    BUNDLED_ENTRY_MODEL& operator=(const BUNDLED_ENTRY_MODEL&) = delete;

    // Opens the design; the display messages it brought.
    std::vector<std::string> import(const std::string& file)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        return pull_all();
    }

    // Enters the text in the cell as a user would; the display messages the
    // entry brought.
    std::vector<std::string> edit(const ENTRY_CASE& entry, const std::string& text)
    {
        push({"set_cell", entry.m_range, QString::number(entry.m_row), "0", QString::fromStdString(text)});
        return pull_all();
    }

    std::string cell(const std::string& page, const std::string& range, int row = 0) const
    {
        return CONTROLLER_TEST_ACCESS::get_model(m_id)->get_worksheet(page)->get_range(range)->get(row, 0);
    }

    // The display messages ("kind | text | ...") of everything pulled.
    std::vector<std::string> pull_all()
    {
        std::vector<std::string> displays;
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return displays;
            const QStringList texts = next.toStringList();
            if (texts.value(0) == "display_message" || texts.value(0) == "display_custom_message")
                displays.push_back(texts.join(" | ").toStdString());
        }
    }

private:
    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    const FAMILY& m_family;
    long m_id = -1;
};

// The design text with the value of a field in the row-th line of its group
// replaced.
std::string with_entry(std::string design, const ENTRY_CASE& entry, const std::string& value)
{
    const std::string line_start = std::string("BLOCK,") + entry.m_group + ",";
    size_t line = design.find(line_start);
    for (int row = 0; row < entry.m_row && line != std::string::npos; ++row)
        line = design.find("\n" + line_start, line + 1);
    EXPECT_NE(line, std::string::npos) << entry.m_range;
    if (line == std::string::npos)
        return design;
    const size_t end = design.find('\n', line + 1);
    const std::string key = std::string(",") + entry.m_range + ",";
    const size_t at = design.find(key, line);
    EXPECT_TRUE(at != std::string::npos && at < end) << entry.m_range << " is not in its line";
    if (at == std::string::npos || at >= end)
        return design;
    const size_t value_start = at + key.size();
    const size_t value_end = std::min(design.find(',', value_start), end);
    design.replace(value_start, value_end - value_start, value);
    return design;
}

class BundledEntryRanges : public ::testing::TestWithParam<const FAMILY*>
{
protected:
    std::vector<const ENTRY_CASE*> cases() const
    {
        std::vector<const ENTRY_CASE*> found;
        for (const ENTRY_CASE& entry : s_cases)
            if (entry.m_family == GetParam())
                found.push_back(&entry);
        return found;
    }

    std::string sample_file() const { return s_data_dir + "/samples/" + GetParam()->m_sample; }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
};

TEST_P(BundledEntryRanges, AnEntryOutsideItsRangeIsRefusedAtTheCellWithTheFieldsMessage)
{
    BUNDLED_ENTRY_MODEL model(*GetParam());
    model.import(sample_file());

    for (const ENTRY_CASE* entry : cases())
    {
        const std::string before = model.cell(entry->m_page, entry->m_range, entry->m_row);
        // The cell's own value entered again is taken without a message
        // (some pages bring their generated rows up to date on any edit).
        EXPECT_EQ(model.edit(*entry, before), std::vector<std::string>()) << entry->m_range;
        const std::string total = model.cell("Report", "Main_TotalPower");
        ASSERT_FALSE(total.empty());
        for (const std::string text : {entry->m_below, entry->m_above, s_text_entry})
        {
            SCOPED_TRACE(std::string(entry->m_range) + " = " + text);
            const std::vector<std::string> displays = model.edit(*entry, text);
            ASSERT_EQ(displays.size(), 1u);
            EXPECT_EQ(displays[0].rfind(std::string("display_message | Input field \"") + entry->m_field_name +
                                            "\" has an invalid value of \"",
                                        0),
                      0u)
                << displays[0];
            EXPECT_NE(displays[0].find(" | true"), std::string::npos) << displays[0];
            EXPECT_EQ(model.cell(entry->m_page, entry->m_range, entry->m_row), before);
            EXPECT_EQ(model.cell("Report", "Main_TotalPower"), total);
        }
    }
}

// A design holding the entries opens with each field at its default and one
// import warning per entry, on the field's page, naming its row and field;
// a number below or above its range and a text are treated alike, and none
// reaches the engine.
TEST_P(BundledEntryRanges, ADesignHoldingAnEntryOutsideItsRangeOpensWithTheFieldDefaultedAndAWarning)
{
    const std::string sample = read_file(sample_file());
    for (const int kind : {0, 1, 2})
    {
        const auto entry_text = [kind](const ENTRY_CASE& entry) -> std::string {
            return kind == 0 ? entry.m_below : kind == 1 ? entry.m_above : s_text_entry;
        };
        std::string design = sample;
        for (const ENTRY_CASE* entry : cases())
            design = with_entry(design, *entry, entry_text(*entry));
        const std::string file = m_work.write("entries.wtr", design);

        BUNDLED_ENTRY_MODEL model(*GetParam());
        const std::vector<std::string> displays = model.import(file);
        ASSERT_EQ(displays.size(), 1u) << ::testing::PrintToString(displays);
        const std::string& warnings = displays[0];
        ASSERT_EQ(warnings.rfind("display_custom_message | Import Warnings on ", 0), 0u) << warnings;
        for (const ENTRY_CASE* entry : cases())
        {
            const std::string text = entry_text(*entry);
            SCOPED_TRACE(std::string(entry->m_range) + " = " + text);
            const std::string heading = std::string("Import Warnings on ") + entry->m_page + " worksheet.";
            const size_t section = warnings.find(heading);
            ASSERT_NE(section, std::string::npos) << warnings;
            const size_t section_end = warnings.find("Import Warnings on ", section + heading.size());
            const std::string line = "Row " + std::to_string(entry->m_row + 1) + ": Input field \"" +
                                     entry->m_field_name + "\" had an invalid import value of \"" + text +
                                     "\". The field was defaulted to a value of \"";
            const size_t at = warnings.find(line, section);
            EXPECT_TRUE(at != std::string::npos && at < section_end) << warnings;
            EXPECT_NE(model.cell(entry->m_page, entry->m_range, entry->m_row), text);
        }
    }
}

// Entries within their fields' ranges that together use more than the
// sample's part (T10M027 in PK45B) holds: the page lists the capacity error
// until the design fits again.
struct CAPACITY_CASE
{
    const char* m_page;
    std::vector<std::pair<const char*, int>> m_cells; // range and row
    const char* m_text;
    const char* m_error;
};

class BundledCapacityChecks : public ::testing::TestWithParam<CAPACITY_CASE>
{
protected:
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
};

TEST_P(BundledCapacityChecks, ADesignUsingMoreThanThePartHoldsListsTheErrorOnItsPage)
{
    const CAPACITY_CASE& capacity = GetParam();
    const std::string errors_range = std::string(capacity.m_page) + "_Errors";
    BUNDLED_ENTRY_MODEL model(s_talvex10);
    model.import(s_data_dir + "/samples/" + s_talvex10.m_sample);
    EXPECT_EQ(model.cell(capacity.m_page, errors_range), "Errors (0)");

    std::vector<std::string> before;
    for (const auto& cell : capacity.m_cells)
    {
        const ENTRY_CASE entry{&s_talvex10, capacity.m_page, "", cell.first, cell.second, "", "", ""};
        before.push_back(model.cell(capacity.m_page, cell.first, cell.second));
        EXPECT_EQ(model.edit(entry, capacity.m_text), std::vector<std::string>());
    }
    EXPECT_NE(model.cell(capacity.m_page, errors_range).find(capacity.m_error), std::string::npos)
        << model.cell(capacity.m_page, errors_range);

    for (size_t index = 0; index < capacity.m_cells.size(); ++index)
    {
        const auto& cell = capacity.m_cells[index];
        model.edit({&s_talvex10, capacity.m_page, "", cell.first, cell.second, "", "", ""}, before[index]);
    }
    EXPECT_EQ(model.cell(capacity.m_page, errors_range), "Errors (0)");
}

INSTANTIATE_TEST_SUITE_P(
    Talvex10,
    BundledCapacityChecks,
    ::testing::Values(
        CAPACITY_CASE{"Logic",
                      {{"LOGICUSERINPUT_NUM_HALF_ALM", 0}},
                      "99999999",
                      "ERROR: Total number of ALMs is 50009280, which exceeds the maximum allowed value of 270000."},
        CAPACITY_CASE{"RAM",
                      {{"RAMBlocks", 0}},
                      "2601",
                      "ERROR: Total number of RAM blocks is 2601, which exceeds the maximum allowed value of 2600."},
        CAPACITY_CASE{"DSP", {{"DSPBlocks", 0}}, "1000000", "which exceeds the maximum allowed value of 1600."},
        CAPACITY_CASE{"PLL",
                      {{"PLLUSERINPUT_NUM_BLOCKS", 0}},
                      "16",
                      "ERROR: Total number of PLLs is 17, which exceeds the maximum allowed value of 16."},
        CAPACITY_CASE{"XCVR",
                      {{"XCVRChannels", 0}, {"XCVRChannels", 1}},
                      "24",
                      "ERROR: Total number of transceiver channels is 60, which exceeds the maximum allowed value of "
                      "48."}),
    [](const ::testing::TestParamInfo<CAPACITY_CASE>& param_info) { return std::string(param_info.param.m_page); });

INSTANTIATE_TEST_SUITE_P(BothFamilies,
                         BundledEntryRanges,
                         ::testing::Values(&s_talvex10, &s_serenta),
                         [](const ::testing::TestParamInfo<const FAMILY*>& param_info) {
                             return std::string(param_info.param->m_family == ZAN_FAMILY::KAZRIN ? "Talvex10"
                                                                                                 : "Serenta");
                         });
} // namespace
