// The Kazrin page checks that the bundled Talvex 10 architecture names, on the
// bundled sample design opened and edited through the controller.

#include "controller.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

class BundledTalvex10PageChecks : public ::testing::Test
{
protected:
    BundledTalvex10PageChecks()
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Talvex 10"});
        pull_all();
        push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
        pull_all();
    }

    ~BundledTalvex10PageChecks() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    void pull_all()
    {
        while (CONTROLLER::pull_message(m_id).isValid())
        {
        }
    }

    // Enters the text in the row's cell of the range, as a user would.
    void edit(const QString& range, int row, const QString& text)
    {
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }

    // Moves the design to T10X040, whose converter dies are DRX_0 and DRX_1,
    // and gives the sample's converter rows, which its own part cannot place,
    // their ports: rows 1 and 2 ports 0 and 1 of DRX_0, row 3 port 0 of DRX_1.
    void on_converter_part()
    {
        edit("Device", 0, "T10X040");
        edit("ADCPortId", 0, "0");
        edit("ADCPortId", 1, "1");
        edit("ADCPortId", 2, "0");
    }

    std::string cell(const std::string& page, const std::string& range)
    {
        return CONTROLLER_TEST_ACCESS::get_model(m_id)->get_worksheet(page)->get_range(range)->get(0, 0);
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    long m_id = -1;
};

TEST_F(BundledTalvex10PageChecks, TwoTransceiverRowsOnOneLocationUntilOneMoves)
{
    EXPECT_EQ(cell("XCVR", "XCVR_Errors"), "Errors (0)");
    EXPECT_EQ(cell("ADC", "ADC_Errors"), "Errors (0)");

    // The sample's first two rows are duplex rows of die 0 on channels 4 to 7
    // and 8 to 11; the first moves onto the second's channels.
    edit("XCVRStartingChannel", 0, "8");
    const std::string errors = cell("XCVR", "XCVR_Errors");
    for (const std::string kind : {"RX", "TX"})
        for (const std::string location : {"8", "11"})
            EXPECT_NE(errors.find("ERROR: Multiple " + kind +
                                  " channels placed on transceiver die XCVR_0, channel location " + location + "."),
                      std::string::npos)
                << errors;
    EXPECT_EQ(errors.find("channel location 7."), std::string::npos) << errors;

    edit("XCVRStartingChannel", 0, "0");
    EXPECT_EQ(cell("XCVR", "XCVR_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10PageChecks, ARepeatedAdcPortUntilItIsChanged)
{
    on_converter_part();
    ASSERT_EQ(cell("ADC", "ADC_Errors"), "Errors (0)");
    // The sample's second ADC row is port 1 of die DRX_0, beside port 0.
    edit("ADCPortId", 1, "0");
    EXPECT_EQ(cell("ADC", "ADC_Errors"),
              "Errors (1):\n\nError: Row 2 duplication of ports detected. This port is already specified on row 1.\n");
    edit("ADCPortId", 1, "1");
    EXPECT_EQ(cell("ADC", "ADC_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10PageChecks, MorePinsThanTheBankTypeHoldsUntilCorrected)
{
    EXPECT_EQ(cell("IO", "IO_Errors"), "Errors (0)");
    // The sample's first I/O row has 4 inputs, 8 outputs and 16 bidirectional
    // pins in a 1P8V bank, beside the DDR4 interface's 80 bidirectional pins
    // and 24 outputs; its package holds 144 such pins. Moved to a 3VIO bank,
    // whose 48 pins it has to itself, it fits up to 36 bidirectional pins.
    const struct
    {
        const char* bank;
        const char* bank_type;
        int most_bidir_pins;
        int capacity;
    } banks[] = {{"1p8v", "1P8V", 28, 144}, {"3VIO", "3VIO", 36, 48}};
    for (const auto& bank : banks)
    {
        SCOPED_TRACE(bank.bank_type);
        edit("IOBank", 0, bank.bank);
        edit("IOUSERINPUT_BIDIR_PINS", 0, QString::number(bank.most_bidir_pins));
        EXPECT_EQ(cell("IO", "IO_Errors"), "Errors (0)");
        edit("IOUSERINPUT_BIDIR_PINS", 0, QString::number(bank.most_bidir_pins + 1));
        EXPECT_EQ(cell("IO", "IO_Errors"), std::string("Errors (1):\n\nError: Too many pins allocated for bank type ") +
                                               bank.bank_type + ", which only supports " +
                                               std::to_string(bank.capacity) + " pins.\n");
        edit("IOUSERINPUT_BIDIR_PINS", 0, "16");
        EXPECT_EQ(cell("IO", "IO_Errors"), "Errors (0)");
    }
}

// A computed junction temperature above the maximum of the part's
// temperature grade (100 °C for the sample's part): an error on the Thermal
// page that names both, gone once the cooling is back.
TEST_F(BundledTalvex10PageChecks, AJunctionTemperatureAboveTheGradesMaximumUntilTheCoolingIsBack)
{
    EXPECT_EQ(cell("Thermal", "Thermal_Errors"), "Errors (0)");
    const std::string ambient = cell("Thermal", "ThermalTA");
    edit("ThermalTA", 0, "99");
    const std::string junction = cell("Thermal", "ThermalJunctionTemp");
    ASSERT_GT(std::stod(junction), 100.0);
    const std::string errors = cell("Thermal", "Thermal_Errors");
    EXPECT_EQ(errors.rfind("Errors (1):", 0), 0u) << errors;
    EXPECT_NE(errors.find("The computed junction temperature of " + junction +
                          " °C is above the maximum junction temperature of the temperature grade, 100 °C."),
              std::string::npos)
        << errors;
    edit("ThermalTA", 0, QString::fromStdString(ambient));
    EXPECT_EQ(cell("Thermal", "Thermal_Errors"), "Errors (0)");
}

// More fractional PLLs on one transceiver die than its eight: an error on the
// PLL page that names the die; the rows without a die count as one more group.
TEST_F(BundledTalvex10PageChecks, MoreFractionalPllsOnATransceiverDieThanItHoldsUntilCorrected)
{
    EXPECT_EQ(cell("PLL", "PLL_Errors"), "Errors (0)");
    const auto message = [](const std::string& die, int blocks) {
        return "ERROR: Total number of Fractional PLL blocks on transceiver die " + die + " is " +
               std::to_string(blocks) + ", which exceeds the maximum allowed value of 8.";
    };
    // The sample's first PLL row: two fractional PLLs without a die.
    // A die entered by its number is named by its die's name.
    const struct
    {
        const char* die;
        const char* shown;
        int blocks;
        bool too_many;
    } cases[] = {{"0", "XCVR_0", 8, false}, {"0", "XCVR_0", 9, true},  {"XCVR_1", "XCVR_1", 9, true},
                 {"1", "XCVR_1", 9, true},  {"None", "None", 9, true}, {"None", "None", 2, false}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.die) + " " + std::to_string(entry.blocks));
        edit("PLLUSERINPUT_XCVR_DIE", 0, entry.die);
        edit("PLLUSERINPUT_NUM_BLOCKS", 0, QString::number(entry.blocks));
        const std::string errors = cell("PLL", "PLL_Errors");
        EXPECT_EQ(errors.find("Fractional PLL blocks") != std::string::npos, entry.too_many) << errors;
        if (entry.too_many)
        {
            EXPECT_NE(errors.find(message(entry.shown, entry.blocks)), std::string::npos) << errors;
        }
    }
    EXPECT_EQ(cell("PLL", "PLL_Errors"), "Errors (0)");
}

// A utilization factor that does not suit the clock's fanout: a warning on the
// Clock page naming the row, gone once the entries are put back.
TEST_F(BundledTalvex10PageChecks, AClockUtilizationFactorThatDoesNotSuitTheFanoutUntilCorrected)
{
    struct CASE
    {
        int row;
        const char* fanout;
        const char* factor;
        const char* warning;
    };
    // The sample's clocks: 138000 destinations at factor 3, 58500 at 1.
    const char* const fanouts[] = {"138000", "58500"};
    const char* const factors[] = {"3", "1"};
    const std::vector<CASE> cases = {
        {1, "800", "7",
         "Row 2: A clock of fewer than 1000 destinations rarely spreads far enough for a utilization factor of 7 or "
         "more; check the factor."},
        {0, "138000", "1",
         "Row 1: A clock of 100000 destinations or more spans most of the device; a utilization factor of 1 likely "
         "underestimates its power."},
        // Just outside either range: no warning.
        {1, "1000", "9", ""},
        {1, "99999", "1", ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.warning);
        EXPECT_EQ(cell("Clock", "Clock_Warnings"), "Warnings (0)");
        edit("ClockFanout", c.row, c.fanout);
        edit("ClockUtilization", c.row, c.factor);
        EXPECT_EQ(cell("Clock", "Clock_Warnings"), *c.warning == '\0'
                                                       ? std::string("Warnings (0)")
                                                       : "Warnings (1):\n\n" + std::string(c.warning) + "\n");
        edit("ClockUtilization", c.row, factors[c.row]);
        edit("ClockFanout", c.row, fanouts[c.row]);
    }
    EXPECT_EQ(cell("Clock", "Clock_Warnings"), "Warnings (0)");
}

TEST_F(BundledTalvex10PageChecks, MoreEsramBlocksThanTheDeviceHoldsUntilCorrected)
{
    EXPECT_EQ(cell("RAM", "RAM_Errors"), "Errors (0)");
    // The sample's part holds 2 eSRAM blocks; its first RAM row has 320 blocks.
    edit("RAMType", 0, "eSRAM block");
    EXPECT_EQ(cell("RAM", "RAM_Errors"), "Errors (1):\n\nERROR: There are 320 eSRAM blocks used, but there are only 2 "
                                         "eSRAM blocks available in this device.\n");
    edit("RAMBlocks", 0, "2");
    EXPECT_EQ(cell("RAM", "RAM_Errors"), "Errors (0)");
    edit("RAMBlocks", 0, "320");
    edit("RAMType", 0, "20 Kb block");
    EXPECT_EQ(cell("RAM", "RAM_Errors"), "Errors (0)");
}

// A check that the bundled architecture names, broken by editing the sample
// and mended again: the finding appears on its page while the edits stand
// and is gone once they are undone.
struct BROKEN_SAMPLE_CASE
{
    const char* check;
    std::vector<std::tuple<QString, int, QString>> breaking_edits;
    std::vector<std::tuple<QString, int, QString>> mending_edits;
    std::string page;
    std::string errors_range;
    std::string finding;
};

std::string die_voltage_finding(const std::string& die)
{
    return "ERROR: Transceiver die " + die +
           " has conflicting VCCR_GXB/VCCT_GXB voltage assignments. Please check XCVR and PLL pages and ensure only "
           "one voltage is assigned to this transceiver die.";
}

// Breaks the sample as each case says, finds the finding on its page, mends it
// and finds the page clear again.
void expect_each_case_fires_and_clears(const std::vector<BROKEN_SAMPLE_CASE>& cases,
                                       const std::function<void(const QString&, int, const QString&)>& edit,
                                       const std::function<std::string(const std::string&, const std::string&)>& cell)
{
    for (const BROKEN_SAMPLE_CASE& test : cases)
    {
        SCOPED_TRACE(test.check);
        ASSERT_EQ(cell(test.page, test.errors_range), "Errors (0)");
        for (const auto& change : test.breaking_edits)
            edit(std::get<0>(change), std::get<1>(change), std::get<2>(change));
        EXPECT_NE(cell(test.page, test.errors_range).find(test.finding), std::string::npos)
            << cell(test.page, test.errors_range);
        for (const auto& change : test.mending_edits)
            edit(std::get<0>(change), std::get<1>(change), std::get<2>(change));
        EXPECT_EQ(cell(test.page, test.errors_range), "Errors (0)");
    }
}

TEST_F(BundledTalvex10PageChecks, EachConverterCheckFiresOnTheSampleMadeToBreakIt)
{
    on_converter_part();
    const std::vector<BROKEN_SAMPLE_CASE> cases = {
        // Rows 1 and 2 are ports 0 and 1 of die DRX_0; row 2 sleeps deeply.
        {"check_8F_settings, down conversion",
         {{"ADCSleepDown", 1, "Awake"}, {"ADCDfDown", 0, "8 (user mode x8F)"}},
         {{"ADCDfDown", 0, "2"}, {"ADCSleepDown", 1, "Deep sleep"}},
         "ADC",
         "ADC_Errors",
         "Error: Row 1 indicates that die DRX_0 is in user mode x8F for down conversion. Therefore, all active ports "
         "on this die must also be in x8F mode for down conversion. This conflicts with settings entered on Row 2."},
        {"check_8F_settings, up conversion",
         {{"ADCSleepUp", 1, "Awake"}, {"ADCDfUp", 1, "8 (user mode x8F)"}},
         {{"ADCDfUp", 1, "2"}, {"ADCSleepUp", 1, "Deep sleep"}},
         "ADC",
         "ADC_Errors",
         "Error: Row 2 indicates that die DRX_0 is in user mode x8F for up conversion. Therefore, all active ports on "
         "this die must also be in x8F mode for up conversion. This conflicts with settings entered on Row 1."},
        // Rows 3 and 4 are on die DRX_1 and neither sleeps deeply both ways.
        {"check_raw_mode_settings",
         {{"ADCDfDown", 2, "1 (raw mode)"}},
         {{"ADCDfDown", 2, "2"}},
         "ADC",
         "ADC_Errors",
         "Error: Row 3 indicates that the tile is operating in raw mode (decimation factor of 1). Therefore, only port "
         "of ID 0 can be active. This conflicts with the active port on Row 4."},
    };
    expect_each_case_fires_and_clears(
        cases, [this](const QString& range, int row, const QString& text) { edit(range, row, text); },
        [this](const std::string& page, const std::string& range) { return cell(page, range); });
}

TEST_F(BundledTalvex10PageChecks, EachCrossRowCheckFiresOnTheSampleMadeToBreakIt)
{
    const std::vector<BROKEN_SAMPLE_CASE> cases = {
        // The first PLL row is a fractional PLL with a 2800 MHz VCO; the
        // second, an IO PLL below twice its output frequency, is not checked.
        {"fpll_check_valid_out_frequency",
         {{"PLLUSERINPUT_OUT_FREQ", 0, "1400.5"}},
         {{"PLLUSERINPUT_OUT_FREQ", 0, "1400"}},
         "PLL",
         "PLL_Errors",
         "ERROR: Invalid relationship between VCO Freq & Output Freq on Row 0. Expected: VCO Freq >= 2 * Output Freq."},
        // The fourth transceiver row runs PAM4.
        {"xcvr_check_pam4_channel_count",
         {{"XCVRChannels", 3, "3"}},
         {{"XCVRChannels", 3, "4"}},
         "XCVR",
         "XCVR_Errors",
         "ERROR: Row 4: In High Data Rate PAM4 mode, channel count must be specified in multiples of 2."},
        // The sample uses channels 4 to 11 of die 0 and 0 to 11 of die 1
        // (20 in all); its package has 48. Channels 0 to 40 of die 1 make 49.
        {"xcvr_utilization_valid",
         {{"XCVRChannels", 2, "41"}},
         {{"XCVRChannels", 2, "8"}},
         "XCVR",
         "XCVR_Errors",
         "Total number of XCVR channels utilized is 49, which exceeds the maximum allowed value of 48"},
        // Die 0 runs its two rows at 1.12 V, die 1 its two at 1.03 V; the
        // fractional PLL serves no transceiver die. A finding stands on both
        // pages.
        {"check_xcvr_velot_die_voltages, transceiver rows",
         {{"XCVRVccerVoltage", 3, "1.12"}},
         {{"XCVRVccerVoltage", 3, "1.03"}},
         "XCVR",
         "XCVR_Errors",
         die_voltage_finding("XCVR_1")},
        {"check_xcvr_velot_die_voltages, the same on the PLL page",
         {{"XCVRVccerVoltage", 3, "1.12"}},
         {{"XCVRVccerVoltage", 3, "1.03"}},
         "PLL",
         "PLL_Errors",
         die_voltage_finding("XCVR_1")},
        {"check_xcvr_velot_die_voltages, a fractional PLL on a die",
         {{"PLLUSERINPUT_XCVR_DIE", 0, "0"}},
         {{"PLLUSERINPUT_XCVR_DIE", 0, "None"}},
         "XCVR",
         "XCVR_Errors",
         die_voltage_finding("XCVR_0")},
        // Row 3 puts 8 second-generation channels on die 1, which holds 24.
        {"pe_count_per_global_hs_less_than_max",
         {{"XCVRChannels", 2, "25"}},
         {{"XCVRChannels", 2, "8"}},
         "XCVR",
         "XCVR_Errors",
         "ERROR: Transceiver die XCVR_1 uses 25 channels, which exceeds the maximum allowed value of 24"},
        // Row 3 moved to start at channel 20 keeps its 8 channels, 4 of them
        // beyond the die's last channel, 23.
        {"check_xcvr_channels_within_die",
         {{"XCVRStartingChannel", 2, "20"}},
         {{"XCVRStartingChannel", 2, "0"}},
         "XCVR",
         "XCVR_Errors",
         "ERROR: Row 3 places channels 20 to 27 on transceiver die XCVR_1, which has channels 0 to 23."},
        // The sample's part and transceiver grade hold the dies XCVR_0 to
        // XCVR_2; the page offers XCVR_3 for the parts that have it.
        {"check_xcvr_channels_within_die, a die the part lacks",
         {{"XCVRDieId", 2, "XCVR_3"}},
         {{"XCVRDieId", 2, "XCVR_1"}},
         "XCVR",
         "XCVR_Errors",
         "ERROR: Row 3 places its channels on transceiver die XCVR_3, which the selected part does not have (its "
         "transceiver dies: XCVR_0, XCVR_1, XCVR_2)."},
    };
    expect_each_case_fires_and_clears(
        cases, [this](const QString& range, int row, const QString& text) { edit(range, row, text); },
        [this](const std::string& page, const std::string& range) { return cell(page, range); });
}

TEST_F(BundledTalvex10PageChecks, AnActiveConverterRowNeedsAPartWithItsDie)
{
    // The page's power: a row refused for its die places no converter, so
    // the estimate holds no power of a die the part lacks.
    const auto adc_power = [this] { return std::stod(cell("ADC", "ADCTotalPower")); };
    // The sample's part, T10M027, has no converter die: its converter rows
    // have no port, and a row given one is an error that names the part.
    EXPECT_EQ(cell("ADC", "ADC_Errors"), "Errors (0)");
    edit("ADCPortId", 2, "0");
    EXPECT_EQ(cell("ADC", "ADC_Errors"),
              "Errors (1):\n\nError: Row 3 uses converter die DRX_1, which part T10M027 does "
              "not have (it has no converter dies).\n");
    EXPECT_EQ(adc_power(), 0.0);
    edit("ADCPortId", 2, "-1");
    EXPECT_EQ(cell("ADC", "ADC_Errors"), "Errors (0)");

    // T10X040 holds both dies; back on T10M027 every active row is refused.
    on_converter_part();
    EXPECT_EQ(cell("ADC", "ADC_Errors"), "Errors (0)");
    EXPECT_GT(adc_power(), 0.0);
    edit("Device", 0, "T10M027");
    const std::string errors = cell("ADC", "ADC_Errors");
    EXPECT_EQ(errors.substr(0, errors.find(':')), "Errors (3)");
    for (const std::string row_and_die :
         {"Row 1 uses converter die DRX_0", "Row 2 uses converter die DRX_0", "Row 3 uses converter die DRX_1"})
        EXPECT_NE(errors.find("Error: " + row_and_die + ", which part T10M027 does not have"), std::string::npos)
            << errors;
    EXPECT_EQ(adc_power(), 0.0);
}

TEST_F(BundledTalvex10PageChecks, BoundaryValuesOfTheCrossRowChecksPass)
{
    // Twice the output frequency equal to the VCO frequency; 48 channels used
    // of 48 (row 3 then overlaps row 4, a placement error of its own).
    edit("PLLUSERINPUT_OUT_FREQ", 0, "1400");
    EXPECT_EQ(cell("PLL", "PLL_Errors"), "Errors (0)");
    edit("XCVRChannels", 2, "40");
    EXPECT_EQ(cell("XCVR", "XCVR_Errors").find("Total number of XCVR channels"), std::string::npos)
        << cell("XCVR", "XCVR_Errors");
    // A fractional PLL on die 0 at the die's 1.12 V; an IO PLL is no
    // transceiver PLL, whatever its die and voltage.
    edit("PLLUSERINPUT_XCVR_DIE", 0, "0");
    edit("PLLUSERINPUT_VCCER_VOLTAGE", 0, "1.12");
    edit("PLLUSERINPUT_XCVR_DIE", 1, "0");
    EXPECT_EQ(cell("PLL", "PLL_Errors"), "Errors (0)");
    EXPECT_EQ(cell("XCVR", "XCVR_Errors").find("conflicting VCCR_GXB/VCCT_GXB"), std::string::npos)
        << cell("XCVR", "XCVR_Errors");
    // A computed junction temperature on a part with a thermal model.
    push({"set_cell", "Main_TjMode", "0", "0", "Computed"});
    pull_all();
    EXPECT_EQ(cell("Thermal", "Thermal_Errors").find("detailed thermal modeling"), std::string::npos)
        << cell("Thermal", "Thermal_Errors");
    // Row 3's 8 channels ending on die 1's last channel, 23.
    edit("XCVRChannels", 2, "8");
    edit("XCVRStartingChannel", 2, "16");
    EXPECT_EQ(cell("XCVR", "XCVR_Errors").find("places channels"), std::string::npos) << cell("XCVR", "XCVR_Errors");
    // Row 3 on the part's last transceiver die, XCVR_2.
    edit("XCVRDieId", 2, "XCVR_2");
    EXPECT_EQ(cell("XCVR", "XCVR_Errors").find("does not have"), std::string::npos) << cell("XCVR", "XCVR_Errors");
}

} // namespace
