// The transceiver block kinds of the bundled Talvex 10 sample design: each
// draws its power on its own supplies, following its row's entries, and on
// no other kind's.

#include "field_type_id.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "supply_description.h"

#include "talvex10_design_test.h"

#include <cmath>
#include <map>
#include <set>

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
        // Third-generation PAM4 lanes with their fabric adapters.
        {"third-generation lane, faster",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         3,
         "XCVRDataRate",
         "58000",
         1,
         1,
         {"vcc_hssi_900", "vccert_1030", "vcceht_1120"}},
        {"third-generation lane, fewer",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         3,
         "XCVRChannels",
         "2",
         -1,
         -1,
         {"vcc_hssi_900", "vccert_1030", "vcceht_1120"}},
        // Second-generation lanes at 25 Gbps.
        {"second-generation lane, slower",
         "XCVR",
         "XCVRRowPower",
         "HSSITotalXCVRPower",
         0,
         "XCVRDataRate",
         "12500",
         -1,
         -1,
         {"vccert_1030", "vcceht_1120"}},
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
        {"FEC off", "XCVR", "XCVRRowPower", "HSSITotalXCVRPower", 0, "XCVRFecMode", "None", 0, -1, {"vcc_hssi_900"}},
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

} // namespace
