// The transceiver block kinds of the bundled Talvex 10 sample design: each
// draws its power on its own supplies, following its row's entries, and on
// no other kind's. Also the block elements that the memory, DSP, converter,
// UMT and transceiver rows place beside their main element.

#include "field_type_id.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "supply_description.h"
#include "zan_configuration.h"

#include "talvex10_design_test.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The design's own current (standby and dynamic, the leakage tree left out)
// per Report supply, keyed "<rail>_<mV>".
using RAIL_CURRENTS = std::map<std::string, double>;

class BundledTalvex10XcvrBlocks : public TALVEX10_DESIGN_TEST
{
protected:
    BundledTalvex10XcvrBlocks() : TALVEX10_DESIGN_TEST(data_dir() + "/samples/talvex10_sample.wtr") {}

    RAIL_CURRENTS design_currents()
    {
        RAIL_CURRENTS currents;
        const GUI_GROUP_DESCRIPTION& rails =
            *model().get_worksheet("Report")->get_group_description("power_supply_currents");
        for (auto supply = rails.supplies_begin(); supply != rails.supplies_end(); ++supply)
        {
            double leakage = 0.0;
            double standby = 0.0;
            double dynamic = 0.0;
            double total = 0.0;
            manager().get_per_rail_currents({}, supply->name, supply->value, &leakage, &standby, &dynamic, &total);
            currents[supply->name + "_" + std::to_string(supply->value)] = standby + dynamic;
        }
        return currents;
    }

    // The elements of one type that a configuration type holds, one entry
    // per instance, in configuration and group order.
    std::vector<const PE*> elements(const std::string& config_type, const std::string& type)
    {
        std::vector<const PE*> found;
        const auto& by_type = manager().get_power_elements();
        const auto of_type = by_type.find(config_type);
        if (of_type == by_type.end())
            return found;
        std::vector<unsigned> ids;
        for (const auto& entry : of_type->second)
            ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        for (const unsigned id : ids)
            for (const auto& group : of_type->second.at(id))
                if (utn_get_debug_string(group.pe->get_type()) == type)
                    found.insert(found.end(), group.instances, group.pe.get());
        return found;
    }

    // The voltage an element draws on a rail; 0 when it does not draw on it.
    static int drawn(const PE& pe, const std::string& rail)
    {
        const UTN_MICRO_TNODES_ENUM supply = utn_get_utn_micro_tnodes_enum_by_string(rail.c_str());
        for (const auto& [drawn_supply, mv] : pe.get_power_supplies())
            if (drawn_supply == supply)
                return mv;
        return 0;
    }

    // The Report's row of a rail at a voltage; -1, with a failure, when it
    // has none.
    int rail_row(const std::string& name, int mv)
    {
        const GUI_GROUP_DESCRIPTION& report =
            *model().get_worksheet("Report")->get_group_description("power_supply_currents");
        int row = 0;
        for (auto supply = report.supplies_begin(); supply != report.supplies_end(); ++supply, ++row)
            if (supply->name == name && supply->value == mv)
                return row;
        ADD_FAILURE() << "the Report has no row " << name << " at " << mv << " mV";
        return -1;
    }

    // Every rail row's power is its current at its voltage, and the rails
    // add up to the total less the named leakage savings.
    void check_rails()
    {
        const GUI_GROUP_DESCRIPTION& report =
            *model().get_worksheet("Report")->get_group_description("power_supply_currents");
        double rails = 0.0;
        int row = 0;
        for (auto supply = report.supplies_begin(); supply != report.supplies_end(); ++supply, ++row)
        {
            const double watts = number("Report", "ReportRailCurrent", row) * supply->value / 1000.0;
            EXPECT_NEAR(number("Report", "ReportRailPower", row), watts, 1e-5 + 2e-5 * watts) << supply->name;
            rails += watts;
        }
        const double total = number("Report", "Main_TotalPower") - number("Report", "Main_StatisticalLeakageSavings");
        EXPECT_NEAR(rails, total, 1e-4 * total);
    }
};

// -1 down, 0 unchanged, 1 up.
int direction(double before, double after)
{
    if (std::abs(after - before) <= 1e-9 + 1e-9 * std::abs(before))
        return 0;
    return after > before ? 1 : -1;
}

// Each entry edits one row of one block kind. The kind's own supplies change
// (the rest of the Report's supplies keep the design's currents), the row's
// power and the page total move as the edit says, and putting the entry back
// gives the first currents again.
TEST_F(BundledTalvex10XcvrBlocks, AnEditOfABlockKindsRowMovesOnlyThatKindsSupplies)
{
    // The converter rows place their elements on a part with converter dies.
    on_converter_part();
    struct EDIT_CASE
    {
        const char* kind;
        const char* page;
        const char* row_power;
        const char* page_total;
        int row;
        const char* range;
        const char* text;
        int row_direction;
        int total_direction;
        std::set<std::string> rails;
    };
    const std::vector<EDIT_CASE> cases = {
        // Third-generation PAM4 lanes with their fabric adapters, on VCCEHT
        // at the part's third-generation voltage.
        {"third-generation lane, faster",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         3,
         "XCVRDataRate",
         "58000",
         1,
         1,
         {"vcc_hssi_900", "vccert_1030", "vcceht_950"}},
        {"third-generation lane, fewer",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         3,
         "XCVRChannels",
         "2",
         -1,
         -1,
         {"vcc_hssi_900", "vccert_1030", "vcceht_950"}},
        // Second-generation lanes at 25 Gbps, on a die at 1.12 V.
        {"second-generation lane, slower",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         0,
         "XCVRDataRate",
         "12500",
         -1,
         -1,
         {"vccert_1120", "vcceht_1120"}},
        // The Ethernet hard IP of the 100G row and its time-stamping adapters.
        {"Ethernet hard IP, faster clock",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         1,
         "XCVRDigitalFreq",
         "500",
         0,
         1,
         {"vcc_hssi_900"}},
        {"time stamping off",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         1,
         "XCVREhipMode",
         "Core PCS and MAC",
         0,
         -1,
         {"vcc_hssi_900"}},
        // The FEC block of the lane-FEC row.
        // Without FEC the lanes' datapath into the hard IP runs slower too.
        {"FEC off",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         0,
         "XCVRFecMode",
         "None",
         -1,
         -1,
         {"vcc_hssi_900", "vccert_1120"}},
        // The PCIe hard IP of the x8 row.
        {"PCIe hard IP off",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         2,
         "XCVRPcsHipMode",
         "None",
         0,
         -1,
         {"vcch_900", "vccert_1030"}},
        // The bank clock blocks of the transmitting x8 row.
        {"bank clocks of a receiver",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         2,
         "XCVROpMode",
         "RX",
         0,
         -1,
         {"vccert_1030", "vcceht_1120"}},
        // UMT blocks: a faster fabric clock, and none of a row.
        {"UMT, faster clock",
         "XCVR",
         "UMTRowPower",
         "HSSITotalXCVRPower",
         0,
         "UMTPldFreq",
         "500",
         1,
         1,
         {"vcch_900", "vccert_1030"}},
        {"UMT, no instances",
         "XCVR",
         "UMTRowPower",
         "HSSITotalXCVRPower",
         2,
         "UMTInstances",
         "0",
         -1,
         -1,
         {"vcch_900", "vccert_1030"}},
        // A DRX converter at a faster sample clock.
        {"DRX, faster sampling",
         "ADC",
         "ADCRowPower",
         "ADCTotalPower",
         0,
         "ADCSampleRate",
         "1500",
         1,
         1,
         {"vcch_900", "vccadc_1800"}},
    };

    const RAIL_CURRENTS first = design_currents();
    for (const EDIT_CASE& c : cases)
    {
        SCOPED_TRACE(c.kind);
        for (const std::string& rail : c.rails)
            ASSERT_EQ(first.count(rail), 1u) << rail;
        const double row_before = number(c.page, c.row_power, c.row);
        const double total_before = number(c.page, c.page_total);
        const std::string entry = text(c.page, c.range, c.row);
        ASSERT_NE(entry, c.text);

        edit(QString::fromLatin1(c.range), c.row, QString::fromLatin1(c.text));
        ASSERT_EQ(text(c.page, c.range, c.row), c.text);
        EXPECT_EQ(take_displays(), std::vector<std::string>());
        EXPECT_EQ(direction(row_before, number(c.page, c.row_power, c.row)), c.row_direction);
        EXPECT_EQ(direction(total_before, number(c.page, c.page_total)), c.total_direction);
        const RAIL_CURRENTS edited = design_currents();
        for (const auto& [rail, current] : first)
        {
            const bool own = c.rails.count(rail) != 0;
            EXPECT_EQ(direction(current, edited.at(rail)) != 0, own) << rail;
        }

        edit(QString::fromLatin1(c.range), c.row, QString::fromStdString(entry));
        const RAIL_CURRENTS restored = design_currents();
        for (const auto& [rail, current] : first)
            EXPECT_NEAR(restored.at(rail), current, 1e-9 + 1e-9 * current) << rail;
    }
}

// The sample's 53.125 Gbps PAM4 lanes draw more per lane than its 25 Gbps
// ones; the transceiver dies' digital supply (VCC_HSSI) carries the lanes',
// adapters', Ethernet and FEC blocks' current, VCCH that of the PCIe hard IP
// and the UMT blocks.
TEST_F(BundledTalvex10XcvrBlocks, APam4LaneDrawsMoreThanAn25GbpsLaneAndTheDigitalSuppliesCarryTransceiverCurrent)
{
    ASSERT_EQ(text("XCVR", "XCVRDataRate", 3), "53125");
    ASSERT_EQ(text("XCVR", "XCVRDataRate", 0), "25000");
    const double pam4_lane = number("XCVR", "XCVRRowPower", 3) / number("XCVR", "XCVRChannels", 3);
    const double nrz_lane = number("XCVR", "XCVRRowPower", 0) / number("XCVR", "XCVRChannels", 0);
    EXPECT_GT(pam4_lane, nrz_lane);
    // A few hundred milliwatts a lane.
    EXPECT_GT(pam4_lane, 0.2);
    EXPECT_LT(pam4_lane, 0.5);

    // The transceiver page's own rows of VCCH and VCC_HSSI at 0.9 V.
    const GUI_GROUP_DESCRIPTION& rails =
        *model().get_worksheet("XCVR")->get_group_description("xcvr_power_supply_currents");
    std::map<std::string, double> digital;
    for (auto supply = rails.supplies_begin(); supply != rails.supplies_end(); ++supply)
    {
        if ((supply->name == "vcch" || supply->name == "vcc_hssi") && supply->value == 900)
            digital[supply->name] =
                manager()
                    .get_field_value_per_supply(FIELD_TYPE_ID("xcvr_rails", "current"), "xcvr_rail_currents", *supply)
                    ->get_value_double();
    }
    ASSERT_EQ(digital.size(), 2u);
    EXPECT_GT(digital["vcch"], 1.0);
    EXPECT_LT(digital["vcch"], 5.0);
    EXPECT_GT(digital["vcc_hssi"], 0.5);
    EXPECT_LT(digital["vcc_hssi"], 5.0);
}

// Each block element that a row places beside its main element: how many
// the sample's rows (or the row edited) place, the power of one of them, and
// the supplies it draws on.
TEST_F(BundledTalvex10XcvrBlocks, TheRowsPlaceTheirBlockElementsAndEachDrawsPlausiblePower)
{
    // The converter rows place their elements on a part with converter dies.
    on_converter_part();
    struct BLOCK_CASE
    {
        const char* what;
        const char* page;
        const char* range; // an edit made first, none when empty
        int row;
        const char* text;
        const char* config_type;
        const char* type;
        std::size_t count;
        double min_watts; // one instance
        double max_watts;
        std::set<std::string> rails;
    };
    const std::vector<BLOCK_CASE> cases = {
        // The 20 Kb row (the other is logic array memory).
        {"M20K column control", "RAM", "", 0, "", "ram_row_configuration", "m20k_column_ctrl", 1, 5e-4, 3e-3, {"vccl"}},
        {"M20K column control of no memory",
         "RAM",
         "RAMBlocks",
         0,
         "0",
         "ram_row_configuration",
         "m20k_column_ctrl",
         0,
         0.0,
         0.0,
         {}},
        // One element for a row of three eSRAM blocks.
        {"eSRAM", "RAM", "RAMType", 1, "eSRAM block", "ram_row_configuration", "esram", 1, 0.01, 0.05, {"vccl"}},
        {"DSP row clocks", "DSP", "", 0, "", "dsp_row_configuration", "dsp_row_clock", 2, 5e-4, 5e-3, {"vccl"}},
        {"DSP row clock of an empty row",
         "DSP",
         "DSPBlocks",
         1,
         "0",
         "dsp_row_configuration",
         "dsp_row_clock",
         1,
         5e-4,
         5e-3,
         {"vccl"}},
        // host_link and proc_link bring up a reference clock; legacy_link
        // shares host_link's.
        {"UMT reference clocks",
         "XCVR",
         "",
         0,
         "",
         "umt_row_configuration",
         "umt_refclk",
         2,
         0.01,
         0.025,
         {"vcch", "vccert"}},
        {"UMT reference clock of one more row",
         "XCVR",
         "UMTRefclkCount",
         1,
         "1",
         "umt_row_configuration",
         "umt_refclk",
         3,
         0.01,
         0.025,
         {"vcch", "vccert"}},
        // Six fabric channels per converter port in use (the fourth row has
        // none); the control channel draws the least.
        {"DRX fabric channels", "ADC", "", 0, "", "adc_row_configuration", "drx_maib", 18, 5e-4, 0.01, {"vcch"}},
        // T10X040 has two DRX dies; the sample's own part has none.
        {"DRX die clocks", "ADC", "", 0, "", "adc_summary", "drx_die_clock", 2, 0.03, 0.15, {"vcch", "vccadc"}},
        {"DRX die clocks of a part without DRX die",
         "Main",
         "Device",
         0,
         "T10M027",
         "adc_summary",
         "drx_die_clock",
         0,
         0.0,
         0.0,
         {}},
    };
    for (const BLOCK_CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string entry = *c.range != '\0' ? text(c.page, c.range, c.row) : std::string();
        if (*c.range != '\0')
        {
            edit(QString::fromLatin1(c.range), c.row, QString::fromLatin1(c.text));
            EXPECT_EQ(take_displays(), std::vector<std::string>());
        }
        const std::vector<const PE*> found = elements(c.config_type, c.type);
        EXPECT_EQ(found.size(), c.count);
        for (const PE* pe : found)
        {
            const double watts = pe->calculate_total_power();
            EXPECT_GE(watts, c.min_watts) << pe->get_name();
            EXPECT_LE(watts, c.max_watts) << pe->get_name();
            std::set<std::string> rails;
            for (const auto& supply : pe->get_power_supplies())
                rails.insert(utn_get_debug_string(supply.first));
            EXPECT_EQ(rails, c.rails) << pe->get_name();
        }
        if (*c.range != '\0')
            edit(QString::fromLatin1(c.range), c.row, QString::fromStdString(entry));
    }
}

// The rules behind the block elements' settings, read back from the elements.
TEST_F(BundledTalvex10XcvrBlocks, TheBlockElementsTakeTheSettingsOfTheirRows)
{
    // The converter rows place their elements on a part with converter dies.
    on_converter_part();
    // eSRAM: the channels below the row's block count run.
    edit("RAMType", 1, "eSRAM block");
    const std::vector<const PE*> esram = elements("ram_row_configuration", "esram");
    ASSERT_EQ(esram.size(), 1u);
    EXPECT_EQ(esram[0]->get_attribute_value("esram_channel_0"), "AC_C0_NORMAL");
    EXPECT_EQ(esram[0]->get_attribute_value("esram_channel_2"), "AC_C2_NORMAL");
    EXPECT_EQ(esram[0]->get_attribute_value("esram_channel_3"), "AC_C3_DISABLE");
    edit("RAMBlocks", 1, "1");
    EXPECT_EQ(elements("ram_row_configuration", "esram").at(0)->get_attribute_value("esram_channel_1"),
              "AC_C1_DISABLE");

    // DRX fabric channels: the first of every six is the control channel.
    const UTN_MICRO_TNODES_ENUM maib = utn_get_utn_micro_tnodes_enum_by_string("maib_clk");
    std::vector<float> maib_rates;
    for (const PE* pe : elements("adc_row_configuration", "drx_maib"))
        maib_rates.push_back(pe->get_toggle_rate(maib));
    ASSERT_EQ(maib_rates.size(), 18u);
    for (std::size_t i = 0; i < maib_rates.size(); ++i)
        EXPECT_EQ(maib_rates[i], i % 6 == 0 ? 1e8F : 8e8F) << i;

    // Lanes' datapath into the Ethernet hard IP: lane modes with FEC, core
    // modes with FEC, none in bypass.
    const UTN_MICRO_TNODES_ENUM ehip_dp = utn_get_utn_micro_tnodes_enum_by_string("ehip_dp_clk");
    std::vector<float> lane_rates;
    for (const PE* pe : elements("xcvr_row_configuration", "vl2_lane_a"))
        lane_rates.push_back(pe->get_toggle_rate(ehip_dp));
    std::vector<float> expected(4, 4e8F);
    expected.insert(expected.end(), 4, 8e8F);
    expected.insert(expected.end(), 8, 0.0F);
    EXPECT_EQ(lane_rates, expected);

    // DRX die clocks: twice the sample rate of each die's first row with a
    // port, at the die.
    const UTN_MICRO_TNODES_ENUM clock = utn_get_utn_micro_tnodes_enum_by_string("clock");
    edit("Device", 0, "T10X040");
    std::vector<std::string> dice;
    std::vector<float> sampling;
    for (const PE* pe : elements("adc_summary", "drx_die_clock"))
    {
        dice.push_back(pe->get_global_heat_source().str());
        sampling.push_back(pe->get_toggle_rate(clock));
    }
    EXPECT_EQ(dice, (std::vector<std::string>{"DRX_0", "DRX_1"}));
    EXPECT_EQ(sampling, (std::vector<float>{4e9F, 3e9F}));
    // Without a row with a port, a die's clock stands still.
    edit("ADCPortId", 2, "-1");
    sampling.clear();
    for (const PE* pe : elements("adc_summary", "drx_die_clock"))
        sampling.push_back(pe->get_toggle_rate(clock));
    EXPECT_EQ(sampling, (std::vector<float>{4e9F, 0.0F}));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

// A second-generation transceiver row runs its die's receiver and
// transmitter supplies (VCCER and VCCET, both fed by VCCERT) at the row's
// VCCER voltage: its channel element and lanes draw at the row's millivolts
// (the "VCCER (mV)" column), and the Report files that current under VCCERT
// at that voltage, 1.12 V on a rail row of its own. The third-generation row
// stays on the device's one VCCERT voltage. The sample runs die 0 (rows 0
// and 1) at 1.12 V and die 1 (rows 2 and 3) at 1.03 V.
TEST_F(BundledTalvex10XcvrBlocks, ASecondGenerationRowDrawsItsCurrentAtItsOwnVccerVoltage)
{
    unsigned rows_with_channels = 0;
    for (const auto& [id, groups] : manager().get_power_elements().at("xcvr_row_configuration"))
    {
        ZAN_CONFIGURATION& row = *manager().get_configuration("xcvr_row_configuration", id);
        const bool third_generation =
            row.get_field_value(FIELD_TYPE_ID("xcvr", "velot_type"))->get_value_string() == "k4288a";
        const int row_mv = row.get_field_value(FIELD_TYPE_ID("xcvr", "vccer_voltage_mv"))->get_value_int();
        unsigned channel_elements = 0;
        for (const auto& group : groups)
        {
            const std::string type = utn_get_debug_string(group.pe->get_type());
            if (type != "velot_chan" && type != "vl2_lane_a")
                continue;
            SCOPED_TRACE("row " + std::to_string(id) + " " + type);
            ++channel_elements;
            EXPECT_EQ(drawn(*group.pe, "vccer"), third_generation ? 0 : row_mv);
            EXPECT_EQ(drawn(*group.pe, "vccert"), third_generation ? 1030 : 0);
        }
        rows_with_channels += channel_elements > 0 ? 1 : 0;
    }
    EXPECT_EQ(rows_with_channels, 4u);

    const int at_1030 = rail_row("vccert", 1030);
    const int at_1120 = rail_row("vccert", 1120);
    ASSERT_GE(at_1030, 0);
    ASSERT_GE(at_1120, 0);
    EXPECT_EQ(text("Report", "ReportRailSupplyVoltage", at_1120), "1120");
    const double first_1030 = number("Report", "ReportRailCurrent", at_1030);
    const double first_1120 = number("Report", "ReportRailCurrent", at_1120);
    EXPECT_GT(first_1030, 0.0);
    EXPECT_GT(first_1120, 0.0);
    check_rails();

    // Die 0 at 1.03 V: nothing draws at 1.12 V any more, and its current
    // comes to the 1.03 V row, at the lower voltage a little less of it.
    // (Between the two edits the die's rows disagree, which the page
    // reports; both edits together leave no message.)
    edit("XCVRVccerVoltage", 0, "1.03");
    take_displays();
    edit("XCVRVccerVoltage", 1, "1.03");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(text("XCVR", "XCVR_Errors"), "Errors (0)");
    EXPECT_EQ(text("XCVR", "XCVRVccerMillivolts", 0), "1030");
    EXPECT_EQ(number("Report", "ReportRailCurrent", at_1120), 0.0);
    EXPECT_GT(number("Report", "ReportRailCurrent", at_1030), first_1030);
    EXPECT_LT(number("Report", "ReportRailCurrent", at_1030), first_1030 + first_1120);
    check_rails();

    for (int row : {0, 1})
        edit("XCVRVccerVoltage", row, "1.12");
    EXPECT_NEAR(number("Report", "ReportRailCurrent", at_1030), first_1030, 1e-9 + 1e-6 * first_1030);
    EXPECT_NEAR(number("Report", "ReportRailCurrent", at_1120), first_1120, 1e-9 + 1e-6 * first_1120);
}

// On a part with dies of both transceiver generations (T10X040) one VCCEHT
// rail runs the second-generation dies at 1.12 V and the third-generation die
// at 0.95 V. Whatever the Main page's VCCEHT voltage (the rail's own leakage),
// the second-generation rows' channel elements, lanes and bank clocks draw
// VCCEHT at 1.12 V and the third-generation row's at 0.95 V, and the Report
// has a VCCEHT row at each voltage, so its rails add up to the total less the
// named savings.
TEST_F(BundledTalvex10XcvrBlocks, OnAPartWithBothGenerationsEachRowDrawsVccehtAtItsDiesVoltage)
{
    edit("Device", "T10X040");
    // The sample's third-generation row (row 3) on the part's third-generation die.
    edit("XCVRDieId", 3, "XCVR_2");
    const int at_950 = rail_row("vcceht", 950);
    const int at_1120 = rail_row("vcceht", 1120);
    ASSERT_GE(at_950, 0);
    ASSERT_GE(at_1120, 0);
    EXPECT_EQ(text("Report", "ReportRailSupplyVoltage", at_950), "950");
    // The sample's 1.12 V stays on the Main page; the part's default is 0.95 V.
    for (const char* main_voltage : {"1.12 V", "0.95 V"})
    {
        SCOPED_TRACE(main_voltage);
        edit("Main_VCCEHTVoltage", main_voltage);
        EXPECT_EQ(text("Main", "Main_VCCEHTVoltage"), main_voltage);
        std::set<int> second_generation_mv;
        std::set<int> third_generation_mv;
        for (const auto& [id, groups] : manager().get_power_elements().at("xcvr_row_configuration"))
        {
            ZAN_CONFIGURATION& row = *manager().get_configuration("xcvr_row_configuration", id);
            const bool third_generation =
                row.get_field_value(FIELD_TYPE_ID("xcvr", "velot_type"))->get_value_string() == "k4288a";
            for (const auto& group : groups)
            {
                const int mv = drawn(*group.pe, "vcceht");
                if (mv > 0)
                    (third_generation ? third_generation_mv : second_generation_mv).insert(mv);
            }
        }
        for (const PE* pe : elements("xcvr_summary", "vl2_bank_extra"))
            second_generation_mv.insert(drawn(*pe, "vcceht"));
        EXPECT_EQ(second_generation_mv, std::set<int>{1120});
        EXPECT_EQ(third_generation_mv, std::set<int>{950});
        EXPECT_GT(number("Report", "ReportRailCurrent", at_950), 0.0);
        EXPECT_GT(number("Report", "ReportRailCurrent", at_1120), 0.0);
        check_rails();
    }
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

// The bank clocks of the second-generation tiles, one element per bank of
// six channels that transmits, each on the die of its bank. The sample
// transmits on banks 0 and 1 of die 0 (channels 4 to 11) and of die 1 (the
// PCIe row's channels 0 to 7); moved to channels 20 to 27, that row runs past
// its die's 24 channels into a bank beyond the die, which still stands on
// its die without stopping the estimate.
TEST_F(BundledTalvex10XcvrBlocks, TheBankClocksStandOnTheDieOfTheirBank)
{
    const auto dice = [&] {
        std::vector<std::string> names;
        for (const PE* pe : elements("xcvr_summary", "vl2_bank_extra"))
            names.push_back(pe->get_global_heat_source().str());
        return names;
    };
    const std::vector<std::string> expected = {"XCVR_0", "XCVR_0", "XCVR_1", "XCVR_1"};
    EXPECT_EQ(dice(), expected);
    edit("XCVRStartingChannel", 2, "20");
    EXPECT_EQ(dice(), expected);
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

} // namespace
