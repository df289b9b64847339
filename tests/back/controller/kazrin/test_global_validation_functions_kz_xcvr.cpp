// The transceiver-page checks of the Kazrin family: shared Ethernet hard IP
// settings, channel placement, one supply voltage per die and the G-tile
// width and digital frequency, over rows written directly into a manager.

#include "kz_check_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// This name also turns up in failure texts, such as "Row 2 of xcvr_rows", so renaming it means
// changing those expectations as well.
const std::string s_xcvr = "xcvr_rows";
const std::string s_pll = "pll_rows";

using FINDINGS = std::vector<std::string>;

// --- Ethernet hard IP ---

struct EHIP_ROW
{
    // Channels are counted per tile, so rows on t0 and t1 with the same channel numbers share no
    // EHIP.
    std::string tile;
    int first;
    // Signed, so that a damaged negative count can be written; a count of 0 or -4 is expected to
    // claim no channels.
    int count;
    // The texts e100, e50 and e25 count as using the EHIP, because run_ehip passes them as the
    // last three parameters. Other texts, such as "a" or "other", stand for a row that does not
    // use it.
    std::string setting;
};

// The manager is taken by rvalue so that a test can set short_field on it before the rows go in.
// Without that argument a new manager is used, and no rows carry over from one call to the next.
FINDINGS run_ehip(const std::vector<EHIP_ROW>& rows, CHECK_ROWS_MANAGER&& manager = CHECK_ROWS_MANAGER())
{
    manager.no_rows(s_xcvr);
    for (const EHIP_ROW& row : rows)
        manager.row(s_xcvr, {s_cell("tile", row.tile), i_cell("first", row.first), i_cell("count", row.count),
                             s_cell("ehip", row.setting)});
    // The check reads its ten parameters by position: page, configuration, category, four field
    // names, then the three settings that use the EHIP. The field names must match those of the
    // cells written above.
    return run_check(
        {"check_ehip_settings", strings({"XCVR", s_xcvr, "c", "tile", "first", "count", "ehip", "e100", "e50", "e25"})},
        &manager);
}

// Both row numbers count from 1. The stored row claimed the EHIP first and the other one disagrees
// with it later, so the smaller number comes first.
std::string ehip_conflict(int stored, int row)
{
    return "XCVR|1|Error: Inconsistent EHIP settings entered on Row " + std::to_string(stored) + " and Row " +
           std::to_string(row) +
           ". These rows share the same 100G EHIP(s), and require the same EHIP settings on "
           "these rows.";
}

// --- placement ---

struct PLACED_ROW
{
    std::string die;
    unsigned first;
    // Unsigned, so that a count above the int range, such as 4000000000, reaches the check and has
    // to be turned down there.
    unsigned count;
    std::string mode;
};

// Runs the check on a new manager. Its thirteen positional parameters put the category "c" before
// each field name and end with the mode texts for receive, transmit and both; a row with another
// mode, such as "off", is expected to occupy nothing.
FINDINGS run_placement(const std::vector<PLACED_ROW>& rows)
{
    CHECK_ROWS_MANAGER manager;
    manager.no_rows(s_xcvr);
    for (const PLACED_ROW& row : rows)
        manager.row(s_xcvr, {s_cell("die", row.die), u_cell("first", row.first), u_cell("count", row.count),
                             s_cell("mode", row.mode)});
    return run_check({"check_xcvr_ch_placement", strings({"XCVR", s_xcvr, "c", "die", "c", "count", "c", "first", "c",
                                                          "mode", "rx", "tx", "duplex"})},
                     &manager);
}

// One text stands for one direction, die and channel location, so two rows that overlap on two
// channels in one direction need two of these.
std::string placement(const std::string& kind, const std::string& die, int location)
{
    return "XCVR|1|ERROR: Multiple " + kind + " channels placed on transceiver die " + die + ", channel location " +
           std::to_string(location) + ".";
}

// --- die voltages ---

struct VOLTAGE_ROW
{
    std::string die;
    unsigned count;
    double volts;
    std::string block = ""; // PLL rows only
};

// Both pages go into one manager, because a die has to agree with itself across them. The second
// page is the name that findings on PLL rows carry; passing it empty leaves just the XCVR finding
// for a die in conflict.
FINDINGS run_voltages(const std::vector<VOLTAGE_ROW>& xcvr_rows,
                      const std::vector<VOLTAGE_ROW>& pll_rows,
                      const std::string& second_page = "PLL")
{
    CHECK_ROWS_MANAGER manager;
    manager.no_rows(s_xcvr);
    manager.no_rows(s_pll);
    for (const VOLTAGE_ROW& row : xcvr_rows)
        manager.row(s_xcvr, {s_cell("die", row.die), u_cell("count", row.count), d_cell("volts", row.volts)});
    for (const VOLTAGE_ROW& row : pll_rows)
        manager.row(s_pll, {s_cell("block", row.block), s_cell("die", row.die), u_cell("count", row.count),
                            d_cell("volts", row.volts)});
    // Eighteen fixed parameters come first, and the list of PLL block texts starts at the
    // nineteenth. Here it holds atx and fpll, so a PLL row with any other block is left out of the
    // comparison.
    std::vector<PARAMETER_TEXT> parameters =
        strings({"XCVR", second_page, s_xcvr, "c",   "die", "c",     "count", "c",     "volts", s_pll,
                 "c",    "block",     "c",    "die", "c",   "count", "c",     "volts", "atx",   "fpll"});
    return run_check({"check_xcvr_velot_die_voltages", parameters}, &manager);
}

// The sentence is the same for both pages and only the page in front differs, so a conflict on d0
// is expected once as XCVR and once as PLL.
std::string voltage_conflict(const std::string& page, const std::string& die)
{
    return page + "|1|ERROR: Transceiver die " + die +
           " has conflicting VCCR_GXB/VCCT_GXB voltage assignments. Please check XCVR and PLL pages and ensure only "
           "one voltage is assigned to this transceiver die.";
}

// --- G-tile ---

struct G_ROW
{
    // The defaults pass the frequency check: 10312.5 / (2 * 16) gives a minimum of 322.265625 MHz,
    // and the row runs at 400. EHIP on is enough to make that check apply, although FEC is off.
    std::string tile = "g";
    int count = 4;
    double data_rate = 10312.5;
    unsigned width = 16;
    double frequency = 400.0;
    std::string ehip = "on";
    std::string fec = "off";
};

// The G-tile checks look their parameters up by name, not by position. One list serves both the
// width and the frequency check.
CHECK_CALL g_call(const std::string& name)
{
    CHECK_CALL call{name, {}, {}};
    // The order matters to one test: it erases the entry at index 7, which is g_tile, to provoke a
    // failed lookup. Entries added before it would shift that index.
    const std::vector<std::pair<std::string, std::string>> named = {{"page", "XCVR"},
                                                                    {"configuration", s_xcvr},
                                                                    {"category", "c"},
                                                                    {"velot_tile", "tile"},
                                                                    {"channel_count", "count"},
                                                                    {"data_rate", "rate"},
                                                                    {"interface_width", "width"},
                                                                    {"g_tile", "g"},
                                                                    {"ehip", "ehip"},
                                                                    {"fec", "fec"},
                                                                    {"dig_freq", "freq"},
                                                                    {"ehip_disabled", "none"},
                                                                    {"fec_disabled", "off"}};
    for (const auto& parameter : named)
        call.named.emplace_back(parameter.first, p_string(parameter.second));
    return call;
}

// Kept apart from run_g so that a test can hold on to the manager, set short_field on it and run a
// check itself.
void add_g_rows(CHECK_ROWS_MANAGER& manager, const std::vector<G_ROW>& rows)
{
    manager.no_rows(s_xcvr);
    for (const G_ROW& row : rows)
        manager.row(s_xcvr, {s_cell("tile", row.tile), i_cell("count", row.count), d_cell("rate", row.data_rate),
                             u_cell("width", row.width), d_cell("freq", row.frequency), s_cell("ehip", row.ehip),
                             s_cell("fec", row.fec)});
}

FINDINGS run_g(const std::string& name, const std::vector<G_ROW>& rows)
{
    CHECK_ROWS_MANAGER manager;
    add_g_rows(manager, rows);
    return run_check(g_call(name), &manager);
}

// Rows count from 1, so the second of two rows is reported as Row 2.
std::string width_error(int row)
{
    return "XCVR|1|Error: Row " + std::to_string(row) +
           " Digital/Analog interface width must be larger to support given data rate.";
}
} // namespace

// Of each twelve channels the first four reach one EHIP and the last four the next. A row with
// channels 2 to 9 therefore touches 2 and 3 on EHIP 0 and 8 and 9 on EHIP 1: it agrees with the
// e100 of row 1 but meets the e50 of row 2, which gives the pair 2 and 3.
TEST(KazrinXcvrChecks, EhipBlocksAreClaimedByTheirOuterChannels)
{
    const std::vector<std::pair<std::vector<EHIP_ROW>, FINDINGS>> cases = {
        // The middle four channels of each twelve reach no EHIP.
        {{{"t0", 0, 4, "e100"}, {"t0", 4, 4, "other"}}, {}},
        {{{"t0", 4, 4, "e100"}, {"t0", 4, 4, "e50"}}, {}},
        // Channels 0 to 3 and 8 to 11 reach EHIPs 0 and 1: no conflict.
        {{{"t0", 0, 4, "e100"}, {"t0", 8, 4, "other"}}, {}},
        // Starting at 2 with 8 channels reaches both.
        {{{"t0", 0, 2, "e100"}, {"t0", 10, 2, "e50"}, {"t0", 2, 8, "e100"}}, {ehip_conflict(2, 3)}},
        // The next tile of twelve, and another tile, are apart.
        {{{"t0", 12, 4, "e100"}, {"t0", 0, 4, "e50"}, {"t1", 0, 4, "e25"}}, {}},
        // Two rows outside the EHIP settings never conflict.
        {{{"t0", 0, 4, "a"}, {"t0", 0, 4, "b"}}, {}},
        // A row using the EHIP against one that does not, either way round.
        {{{"t0", 0, 4, "a"}, {"t0", 0, 4, "e100"}}, {ehip_conflict(1, 2)}},
        {{{"t0", 0, 4, "e100"}, {"t0", 2, 2, "a"}}, {ehip_conflict(1, 2)}},
        // Different uses: the stored record stays the first row's.
        {{{"t0", 0, 4, "e100"}, {"t0", 0, 4, "e50"}, {"t0", 0, 4, "e25"}}, {ehip_conflict(1, 2), ehip_conflict(1, 3)}},
        // One finding per row even when it conflicts on two EHIPs.
        {{{"t0", 0, 12, "e100"}, {"t0", 0, 12, "e50"}}, {ehip_conflict(1, 2)}},
        // Rows without channels take no part.
        {{{"t0", 0, 0, "e100"}, {"t0", 0, -4, "e50"}, {"t0", 0, 4, "e25"}}, {}},
    };
    // The whole list is compared, so an extra finding or another order fails as well as a missing
    // one.
    for (const auto& c : cases)
        EXPECT_EQ(run_ehip(c.first), c.second);
}

TEST(KazrinXcvrChecks, EhipCountsAndListLengths)
{
    CHECK_ROWS_MANAGER manager;
    manager.no_rows(s_xcvr);
    // Nine parameters, one fewer than the check needs. A result that starts with "!" is the text
    // of a failure and not a finding.
    EXPECT_EQ(
        run_check({"check_ehip_settings", strings({"XCVR", s_xcvr, "c", "tile", "first", "count", "ehip", "a", "b"})},
                  &manager),
        FINDINGS{"!ERROR: Function expects 10 parameters"});
    // No rows at all is valid input and gives no finding.
    EXPECT_TRUE(run_ehip({}).empty());
    for (const auto& field :
         std::vector<std::pair<std::string, std::string>>{{"first", "starting_channels.size() == num_rows"},
                                                          {"count", "channel_counts.size() == num_rows"},
                                                          {"ehip", "ehip_settings.size() == num_rows"}})
    {
        // The named field is made to return fewer values than there are rows. The check must
        // notice this before it pairs the lists by index, and the expected text is the condition
        // that failed.
        CHECK_ROWS_MANAGER short_manager;
        short_manager.short_field = field.first;
        EXPECT_EQ(run_ehip({{"t0", 0, 4, "e100"}}, std::move(short_manager)), FINDINGS{"!" + field.second});
    }
    // Damaged channel numbers fail instead of walking billions of channels.
    EXPECT_EQ(run_ehip({{"t0", 0, 4, "a"}, {"t0", 0, 2000000000, "e100"}}),
              FINDINGS{"!Row 2 of xcvr_rows: starting channel 0 or channel count 2000000000 exceeds 10000."});
    // The start alone is above 10000. Adding the count would give 2147484000, which is more than a
    // 32-bit int can hold, so the limit has to be applied before the two are summed.
    EXPECT_EQ(run_ehip({{"t0", 2147483000, 1000, "e100"}}),
              FINDINGS{"!Row 1 of xcvr_rows: starting channel 2147483000 or channel count 1000 exceeds 10000."});
}

// In the first case the duplex row takes channels 0 to 3 in both directions and the rx row takes 3
// again. RX is then doubled at 3, while TX there has a single user and gives nothing.
TEST(KazrinXcvrChecks, ChannelPlacementPerDirection)
{
    const std::vector<std::pair<std::vector<PLACED_ROW>, FINDINGS>> cases = {
        // A duplex row counts as RX and TX.
        {{{"d0", 0, 4, "duplex"}, {"d0", 3, 1, "rx"}}, {placement("RX", "d0", 3)}},
        {{{"d0", 0, 2, "tx"}, {"d0", 1, 2, "tx"}}, {placement("TX", "d0", 1)}},
        {{{"d0", 0, 2, "rx"}, {"d0", 0, 2, "tx"}}, {}},
        // Each location once however many rows share it; RX before TX, dies in
        // text order, locations ascending.
        {{{"d9", 5, 1, "duplex"},
          {"d10", 2, 2, "duplex"},
          {"d9", 5, 1, "duplex"},
          {"d10", 2, 2, "duplex"},
          {"d9", 5, 1, "rx"}},
         {placement("RX", "d10", 2), placement("RX", "d10", 3), placement("RX", "d9", 5), placement("TX", "d10", 2),
          placement("TX", "d10", 3), placement("TX", "d9", 5)}},
        // Other modes and empty rows take no part.
        {{{"d0", 0, 4, "off"}, {"d0", 0, 4, "rx"}, {"d0", 0, 0, "rx"}}, {}},
    };
    // Dies sort as text, so d10 comes before d9, because "1" is less than "9".
    for (const auto& c : cases)
        EXPECT_EQ(run_placement(c.first), c.second);

    // A start beyond the limit fails even with a count of 1, and the next call shows the same for
    // the count with a start of 0.
    EXPECT_EQ(run_placement({{"d0", 20000, 1, "rx"}}),
              FINDINGS{"!Row 1 of xcvr_rows: starting channel 20000 or channel count 1 exceeds 10000."});
    EXPECT_EQ(run_placement({{"d0", 0, 4000000000u, "rx"}}),
              FINDINGS{"!Row 1 of xcvr_rows: starting channel 0 or channel count 4000000000 exceeds 10000."});

    CHECK_ROWS_MANAGER manager;
    manager.no_rows(s_xcvr);
    EXPECT_EQ(run_check({"check_xcvr_ch_placement", strings({"XCVR", s_xcvr})}, &manager),
              FINDINGS{"!ERROR: Function expects 13 parameters."});
}

// The manager is filled by hand here, since run_placement can write neither a separate user text
// nor a signed cell.
TEST(KazrinXcvrChecks, PlacementReadsDiesByTheirUserTextAndCountsAsNonNegative)
{
    CHECK_ROWS_MANAGER manager;
    manager.no_rows(s_xcvr);
    const std::vector<PARAMETER_TEXT> parameters =
        strings({"XCVR", s_xcvr, "c", "die", "c", "count", "c", "first", "c", "mode", "rx", "tx", "duplex"});
    // The stored value "0" and the user text "Die A" differ on purpose: the finding must show the
    // second one.
    CELL die{"die", FIELD_DATA_TYPE::STRING, "0", "Die A"};
    // This row holds channels 0 and 1 as signed cells, the next one channel 1 as unsigned cells.
    // They still have to meet at location 1, so both integer types are read alike.
    manager.row(s_xcvr, {die, i_cell("first", 0), i_cell("count", 2), s_cell("mode", "rx")});
    manager.row(s_xcvr, {die, u_cell("first", 1), u_cell("count", 1), s_cell("mode", "rx")});
    EXPECT_EQ(run_check({"check_xcvr_ch_placement", parameters}, &manager), FINDINGS{placement("RX", "Die A", 1)});
    // The two overlapping rows are still in the manager, yet the negative start turns the whole
    // result into a failure and their finding is not returned.
    manager.row(s_xcvr, {die, i_cell("first", -1), i_cell("count", 1), s_cell("mode", "rx")});
    EXPECT_EQ(run_check({"check_xcvr_ch_placement", parameters}, &manager), FINDINGS{"!int_val >= 0"});
}

TEST(KazrinXcvrChecks, OneVoltagePerTransceiverDie)
{
    // The same voltage from both pages: nothing.
    EXPECT_TRUE(run_voltages({{"d0", 4, 0.9}}, {{"d0", 1, 0.9, "atx"}}).empty());
    // PLL rows come first, and only rows of the listed blocks with a count.
    EXPECT_EQ(run_voltages({{"d0", 4, 0.9}, {"d1", 4, 1.0}}, {{"d1", 1, 1.1, "fpll"}, {"d0", 1, 1.0, "atx"}}),
              (FINDINGS{voltage_conflict("XCVR", "d0"), voltage_conflict("PLL", "d0"), voltage_conflict("XCVR", "d1"),
                        voltage_conflict("PLL", "d1")}));
    // Both PLL rows carry a differing 1.1 but drop out: cmu is not a listed block, and the atx row
    // has a count of 0.
    EXPECT_TRUE(run_voltages({{"d0", 4, 0.9}}, {{"d0", 1, 1.1, "cmu"}, {"d0", 0, 1.1, "atx"}}).empty());
    // A count of 0 takes a row of the XCVR page out in the same way.
    EXPECT_TRUE(run_voltages({{"d0", 4, 0.9}, {"d0", 0, 1.1}}, {}).empty());
    // One finding per page, none on an empty second page; dies in text order.
    EXPECT_EQ(run_voltages({{"d2", 4, 0.9}, {"d10", 4, 0.9}, {"d10", 4, 1.0}, {"d2", 4, 1.0}, {"d2", 4, 1.1}}, {}, ""),
              (FINDINGS{voltage_conflict("XCVR", "d10"), voltage_conflict("XCVR", "d2")}));

    // Eighteen parameters are the fixed part without a single block text, one short of the
    // minimum.
    CHECK_ROWS_MANAGER manager;
    EXPECT_EQ(run_check({"check_xcvr_velot_die_voltages", strings(std::vector<std::string>(18, "x"))}, &manager),
              FINDINGS{"!ERROR: Function expects at least 19 parameters."});
}

TEST(KazrinXcvrChecks, GTileWidthAtTheDataRateLimit)
{
    // At a data rate of 32000 a width of 32 is just enough, and 31 in the next call is too small.
    EXPECT_TRUE(run_g("g_tile_width_valid", {{"g", 4, 32000.0, 32}}).empty());
    EXPECT_EQ(run_g("g_tile_width_valid", {{"g", 4, 32000.0, 32}, {"g", 4, 32000.0, 31}}), FINDINGS{width_error(2)});
    // A width of 0, another tile, or no channels: never reported.
    EXPECT_TRUE(
        run_g("g_tile_width_valid", {{"g", 4, 32000.0, 0}, {"h", 4, 32000.0, 8}, {"g", 0, 32000.0, 8}}).empty());

    for (const auto& field :
         std::vector<std::pair<std::string, std::string>>{{"count", "channel_counts.size() == num_rows"},
                                                          {"rate", "data_rates.size() == num_rows"},
                                                          {"width", "interface_widths.size() == num_rows"}})
    {
        CHECK_ROWS_MANAGER manager;
        // The inner braces make one row of defaults. Without a row, a shortened list could not
        // differ in length from the number of rows.
        add_g_rows(manager, {{}});
        manager.short_field = field.first;
        EXPECT_EQ(run_check(g_call("g_tile_width_valid"), &manager), FINDINGS{"!" + field.second});
    }
}

// The minimum is the data rate divided by twice the width, and a frequency slightly below it still
// passes. The calls come in pairs, one value on each side of the limit.
TEST(KazrinXcvrChecks, MinimumDigitalFrequencyWithItsTolerance)
{
    const std::string at_least = "XCVR|1|Error: Row 1 digital frequency must be at least ";
    G_ROW row;
    // The minimum is 322.265625, so 321.8 is 0.466 below it and passes, while 321.7 is 0.566 below
    // it and fails.
    row.frequency = 321.8;
    EXPECT_TRUE(run_g("ehip_above_min_freq", {row}).empty());
    row.frequency = 321.7;
    EXPECT_EQ(run_g("ehip_above_min_freq", {row}), FINDINGS{at_least + "322.265625MHz."});
    // 25781.25 over 32: minimum 402.832031, tolerance 0.512.
    row.data_rate = 25781.25;
    row.width = 32;
    // 402.832031 less 0.512 is about 402.320, which lies between this 402.4 and the 402.3 tried
    // next.
    row.frequency = 402.4;
    EXPECT_TRUE(run_g("ehip_above_min_freq", {row}).empty());
    row.frequency = 402.3;
    EXPECT_EQ(run_g("ehip_above_min_freq", {row}), FINDINGS{at_least + "402.832031MHz."});
    // FEC alone enables the check; both disabled never reported.
    row.ehip = "none";
    // Any text other than the disabled one, "off", counts as FEC in use. The frequency is still
    // the failing 402.3, so the finding depends on the two settings alone.
    row.fec = "rs";
    EXPECT_EQ(run_g("ehip_above_min_freq", {row}).size(), 1u);
    row.fec = "off";
    EXPECT_TRUE(run_g("ehip_above_min_freq", {row}).empty());
    // A minimum of seven digits before the point leaves no tolerance; one
    // of fewer digits a wider one.
    G_ROW big;
    // 2e7 / (2 * 1) gives a minimum of exactly 10000000, and being 0.001 below it is already
    // reported.
    big.data_rate = 2e7;
    big.width = 1;
    big.frequency = 1e7 - 0.001;
    EXPECT_EQ(run_g("ehip_above_min_freq", {big}), FINDINGS{at_least + "10000000.000000MHz."});
    big.frequency = 1e7;
    EXPECT_TRUE(run_g("ehip_above_min_freq", {big}).empty());
    G_ROW small;
    // 160 / (2 * 16) gives 5. Being 0.00005 below passes and 0.0001 below fails, so the tolerance
    // lies between these two.
    small.data_rate = 160.0;
    small.width = 16;
    small.frequency = 4.99995;
    EXPECT_TRUE(run_g("ehip_above_min_freq", {small}).empty());
    small.frequency = 4.9999;
    EXPECT_EQ(run_g("ehip_above_min_freq", {small}), FINDINGS{at_least + "5.000000MHz."});

    CHECK_ROWS_MANAGER manager;
    add_g_rows(manager, {{}});
    manager.short_field = "freq";
    EXPECT_EQ(run_check(g_call("ehip_above_min_freq"), &manager), FINDINGS{"!dig_freqs.size() == num_rows"});
    CHECK_CALL without_tile = g_call("ehip_above_min_freq");
    // Index 7 is the g_tile entry of g_call. The manager is still short of freq values, but the
    // failed lookup of the name is what gets reported.
    without_tile.named.erase(without_tile.named.begin() + 7);
    EXPECT_EQ(run_check(without_tile, &manager), FINDINGS{"!iter != container.end()"});
}
