// The Kazrin checks of PLL frequencies, device supply warnings, elements per
// heat source, transmitter PLLs of transceiver channels, PAM4 channel counts
// and channel use, over rows written directly into a manager.

#include "kz_check_rows.h"

#include "field_type_world.h"

#include "pwx_pe/pe_base.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using FINDINGS = std::vector<std::string>;

// --- fPLL ---

struct FPLL_ROW
{
    std::string type;
    unsigned count;
    double output;
    double vco;
};

// Each field name is preceded by its own category, which makes eleven parameters with the page,
// the configuration and, at the end, the PLL type to be checked. Rows of another type pass
// whatever their frequencies are.
FINDINGS run_fpll(const std::vector<FPLL_ROW>& rows)
{
    CHECK_ROWS_MANAGER manager;
    manager.no_rows("pll");
    for (const FPLL_ROW& row : rows)
        manager.row("pll", {s_cell("type", row.type), u_cell("count", row.count), d_cell("out", row.output),
                            d_cell("vco", row.vco)});
    return run_check({"fpll_check_valid_out_frequency",
                      strings({"PLL", "pll", "c", "type", "c", "count", "c", "out", "c", "vco", "fpll"})},
                     &manager);
}

// The row number in this message counts from 0, so the first row is Row 0; the transceiver
// messages further down count from 1.
std::string fpll_error(int row)
{
    return "PLL|1|ERROR: Invalid relationship between VCO Freq & Output Freq on Row " + std::to_string(row) +
           ". Expected: VCO Freq >= 2 * Output Freq.";
}

// --- elements per heat source ---

class HEAT_SOURCE_MANAGER : public CHECK_ROWS_MANAGER
{
public:
    // The element counts to hand out, set by the test before the check runs, so that no real
    // elements have to be built.
    std::vector<std::pair<std::string, unsigned>> counts;
    // Holds the last request as configuration type, a bar and the number of filter entries, so a
    // test can see what the check asked for.
    std::string asked;

    // Stands in for the counting of the base manager. It records the request and copies the
    // prepared counts into the caller's result without clearing it first; a heat source listed
    // twice would keep its last count. The filter has no effect on the counts, only its size is
    // noted.
    void get_pe_count_per_global_heat_source(const std::string& config_type,
                                             const PE_TYPE_FILTER& pe_type_filter,
                                             PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& result) override
    {
        asked = config_type + "|" + std::to_string(pe_type_filter.size());
        for (const auto& count : counts)
            result[PE_GLOBAL_HEAT_SOURCE(count.first)] = count.second;
    }
};

// --- matching transmitter PLL ---

struct CHANNEL_ROW
{
    // The defaults describe a channel row that needs a transmitter PLL: a W-tile, 4 channels,
    // duplex mode and a protocol that is not exempt. At rate 10000 the PLL has to deliver 5000. A
    // test changes one field to see what that field does, and an empty pair of braces stands for
    // the unchanged row.
    std::string tile = "velot_W_tile";
    int count = 4;
    double data_rate = 10000.0;
    std::string mode = "duplex";
    std::string protocol = "eth";
    std::string die = "d0";
};

struct TX_PLL_ROW
{
    std::string type;
    unsigned count;
    std::string die;
    // Written into both the "out" and the "vco" cell of the row, so it is found whichever of the
    // two fields a PLL type is set up to use.
    double frequency;
};

// The groups are the positional parameters: a PLL type, the field holding its frequency, then any
// number of divider counters. Counters are unsigned and names are strings, so the next string
// opens a new group. The page names are arguments because an empty one switches off the message
// for that page.
CHECK_CALL matching_call(const std::vector<PARAMETER_TEXT>& groups,
                         const std::string& first_page = "XCVR",
                         const std::string& second_page = "PLL")
{
    CHECK_CALL call{"xcvr_check_for_matching_pll_for_each_channel", groups, {}};
    // The check insists on all 17 of these. The field names must equal the cell names built in
    // run_matching, and "c" and "p" must be the categories of the channel and PLL cells.
    const std::vector<std::pair<std::string, std::string>> named = {{"error_page_name_1", first_page},
                                                                    {"error_page_name_2", second_page},
                                                                    {"xcvr_configuration", "xcvr"},
                                                                    {"xcvr_category", "c"},
                                                                    {"xcvr_ch_count_field", "count"},
                                                                    {"xcvr_datarate_field", "rate"},
                                                                    {"xcvr_op_mode_field", "mode"},
                                                                    {"xcvr_tile_field", "tile"},
                                                                    {"xcvr_die_field", "die"},
                                                                    {"xcvr_protocol_field", "protocol"},
                                                                    {"xcvr_rx_mode", "rx"},
                                                                    {"bti_mode", "bti"},
                                                                    {"pll_configuration", "pll"},
                                                                    {"pll_category", "p"},
                                                                    {"pll_count_field", "count"},
                                                                    {"pll_type_field", "type"},
                                                                    {"pll_die_field", "die"}};
    for (const auto& parameter : named)
        call.named.emplace_back(parameter.first, p_string(parameter.second));
    return call;
}

// ATX PLLs divide by 1, 2 or 4 and hold their output in "out"; fPLLs divide
// by nothing and hold their VCO in "vco".
const std::vector<PARAMETER_TEXT> s_groups = {p_string("atx"), p_string("out"),  p_unsigned("1"), p_unsigned("2"),
                                              p_unsigned("4"), p_string("fpll"), p_string("vco")};

// The default call uses both groups and both pages, so an unmatched channel row gives two
// findings, one on each page.
FINDINGS run_matching(const std::vector<CHANNEL_ROW>& channels,
                      const std::vector<TX_PLL_ROW>& plls,
                      const CHECK_CALL& call = matching_call(s_groups))
{
    CHECK_ROWS_MANAGER manager;
    // Both configurations are named up front because tests leave the PLL list empty to see
    // channels without any PLL.
    manager.no_rows("xcvr");
    manager.no_rows("pll");
    for (const CHANNEL_ROW& row : channels)
        manager.row("xcvr", {s_cell("tile", row.tile), i_cell("count", row.count), d_cell("rate", row.data_rate),
                             s_cell("mode", row.mode), s_cell("protocol", row.protocol), s_cell("die", row.die)});
    for (const TX_PLL_ROW& row : plls)
    {
        CELL type = s_cell("type", row.type);
        CELL count = u_cell("count", row.count);
        CELL die = s_cell("die", row.die);
        CELL out = d_cell("out", row.frequency);
        CELL vco = d_cell("vco", row.frequency);
        // The cells are changed through pointers, since a loop over copies would leave the
        // originals in their first category. The call looks for PLL fields in category "p", so all
        // five have to move there.
        for (CELL* cell : {&type, &count, &die, &out, &vco})
            cell->category = "p";
        manager.row("pll", {type, count, die, out, vco});
    }
    return run_check(call, &manager);
}

// The row counts from 1. The default prefix gives the finding on the first page; the one on the
// second page has the prefix "PLL|1|XCVR ", so tests pass an empty prefix and put that text in
// front themselves.
std::string no_pll(int row, const std::string& required, const std::string& prefix = "XCVR|1|")
{
    return prefix + "ERROR: Row " + std::to_string(row) +
           ": XCVR channels do not have a Transmitter PLL with output frequency of " + required +
           " MHz specified in the PLL page. W-tile and U-tile \"Receiver and Transmitter\" and \"Transmitter Only\" "
           "channels require a Transmitter PLL on the same transceiver die, with output frequency of half the "
           "datarate, or another higher frequency that can be divided using local clock divider.";
}
} // namespace

TEST(KazrinPllChecks, VcoAtLeastTwiceTheOutputOfTheCheckedType)
{
    // A VCO of exactly 2 * 5000 = 10000 is valid, and falling short by 1e-10 is tolerated. The
    // next expectation shows that 1e-8 is already too much, so the tolerance lies between the two.
    EXPECT_TRUE(run_fpll({{"fpll", 1, 5000.0, 10000.0}, {"fpll", 1, 5000.0, 10000.0 - 1e-10}}).empty());
    EXPECT_EQ(run_fpll({{"fpll", 1, 5000.0, 9999.0}, {"fpll", 1, 5000.0, 10000.0 - 1e-8}}),
              (FINDINGS{fpll_error(0), fpll_error(1)}));
    // The other type is ignored even with a VCO far too low, and so is a row of the checked type
    // whose count is 0.
    EXPECT_TRUE(run_fpll({{"atx", 1, 5000.0, 1.0}, {"fpll", 0, 5000.0, 1.0}}).empty());

    CHECK_ROWS_MANAGER manager;
    EXPECT_EQ(run_check({"fpll_check_valid_out_frequency", strings({"PLL"})}, &manager),
              FINDINGS{"!ERROR: Function expects 11 parameters."});
    // The type column sets the expected length, and each of the other three columns is compared
    // with it. Every pass shortens one of them on a manager of its own, with frequencies that
    // would otherwise pass, so only the length can be the cause.
    for (const auto& field :
         std::vector<std::pair<std::string, std::string>>{{"count", "pll_counts.size() == pll_types.size()"},
                                                          {"out", "pll_out_freqs.size() == pll_types.size()"},
                                                          {"vco", "pll_vco_freqs.size() == pll_types.size()"}})
    {
        CHECK_ROWS_MANAGER short_manager;
        short_manager.row("pll", {s_cell("type", "fpll"), u_cell("count", 1), d_cell("out", 1.0), d_cell("vco", 2.0)});
        short_manager.short_field = field.first;
        EXPECT_EQ(run_check({"fpll_check_valid_out_frequency",
                             strings({"PLL", "pll", "c", "type", "c", "count", "c", "out", "c", "vco", "fpll"})},
                            &short_manager),
                  FINDINGS{"!" + field.second});
    }
}

TEST(KazrinPllChecks, DevicesThatNeedTheLowerSupplyWarnOnBothPages)
{
    // The second row holds the affected device every time. The runs with another text in the first
    // row still expect no warning, which shows that only the first row decides.
    const auto run = [](const std::string& device, const std::string& second_page) {
        CHECK_ROWS_MANAGER manager;
        manager.row("main", {s_cell("device", device)});
        manager.row("main", {s_cell("device", "KZ7M")});
        return run_check({"kz7m_devices_check", strings({"Main", second_page, "c", "device", "main"})}, &manager);
    };
    const std::string warning = "|0|Warning: 0.88V operation is required for the currently selected device";
    EXPECT_EQ(run("KZ7M", "Report"), (FINDINGS{"Main" + warning, "Report" + warning}));
    // The pages are not compared with each other, so naming the same one twice gives the warning
    // twice.
    EXPECT_EQ(run("KZ7M", "Main"), (FINDINGS{"Main" + warning, "Main" + warning}));
    // The device name has to match exactly: a change of case or a trailing blank is enough to keep
    // the check silent.
    EXPECT_TRUE(run("kz7m", "Report").empty());
    EXPECT_TRUE(run("KZ7M ", "Report").empty());

    CHECK_ROWS_MANAGER manager;
    EXPECT_EQ(run_check({"kz7m_devices_check", strings({"Main"})}, &manager),
              FINDINGS{"!ERROR: Function expects 5 parameters."});
}

TEST(KazrinPllChecks, ElementsPerHeatSourceUpToTheMaximum)
{
    HEAT_SOURCE_MANAGER manager;
    // With a maximum of 4, the count of 4 passes and 5 and 9 are reported. The two memory stack
    // sources lie on either side of the limit, and the one over it appears under a readable name
    // while d2 keeps its own.
    manager.counts = {{"u0", 4}, {"HBM_TOP0", 5}, {"d2", 9}, {"HBM_BOT0", 3}};
    // In order: page, label of the heat source, unit, configuration type, element type and
    // maximum. The label, the unit and the maximum reappear in the message.
    const std::vector<PARAMETER_TEXT> parameters = {p_string("Logic"), p_string("Die"), p_string("blocks"),
                                                    p_string("lab"),   p_string("lab"), p_unsigned("4")};
    EXPECT_EQ(run_check({"pe_count_per_global_hs_less_than_max", parameters}, &manager),
              (FINDINGS{"Logic|1|ERROR: Die Memory stack (top) uses 5 blocks, which exceeds the maximum allowed value "
                        "of 4",
                        "Logic|1|ERROR: Die d2 uses 9 blocks, which exceeds the maximum allowed value of 4"}));
    // The check must ask for configuration type "lab" with exactly one filter entry.
    EXPECT_EQ(manager.asked, "lab|1");

    EXPECT_EQ(run_check({"pe_count_per_global_hs_less_than_max", strings({"Logic"})}, &manager),
              FINDINGS{"!ERROR: Function expects 6 parameters."});
}

TEST(KazrinPllChecks, TransmittingChannelsNeedAPllAtHalfTheirRate)
{
    // Only qualifying rows: W- or U-tile, channels, not receive-only, not the
    // exempted protocol; with no PLL rows each of them is reported.
    CHANNEL_ROW other_tile;
    // This row and the ones after it each leave the default in one respect that should exclude
    // them, except the last, which changes tile and rate but still qualifies.
    other_tile.tile = "velot_G_tile";
    CHANNEL_ROW no_channels;
    no_channels.count = 0;
    CHANNEL_ROW receive_only;
    receive_only.mode = "rx";
    CHANNEL_ROW exempt;
    exempt.protocol = "bti";
    CHANNEL_ROW u_tile;
    u_tile.tile = "velot_U_tile";
    u_tile.data_rate = 25000.0;
    // The four excluded rows still count in the numbering, so the default row is row 5 and the
    // U-tile row is row 6. Half of 25000 gives the 12500 in its message. Findings come row by row,
    // first page before second.
    EXPECT_EQ(run_matching({other_tile, no_channels, receive_only, exempt, {}, u_tile}, {}),
              (FINDINGS{no_pll(5, "5000"), "PLL|1|XCVR " + no_pll(5, "5000", ""), no_pll(6, "12500"),
                        "PLL|1|XCVR " + no_pll(6, "12500", "")}));

    // Counters 1, 2 and 4 of the ATX type: 5000, 10000 or 20000 serve rate 10000.
    for (const double frequency : {5000.0, 10000.0, 20000.0, 5000.04})
        EXPECT_TRUE(run_matching({{}}, {{"atx", 1, "d0", frequency}}).empty()) << frequency;
    // 7500 divided by 1, 2 or 4 gives 7500, 3750 or 1875, and 40000 gives at least 10000, so
    // neither reaches 5000. The value 5000.2 is outside the tolerance that accepted 5000.04. Two
    // findings mean one unmatched row reported on both pages.
    for (const double frequency : {7500.0, 40000.0, 5000.2})
        EXPECT_EQ(run_matching({{}}, {{"atx", 1, "d0", frequency}}).size(), 2u) << frequency;
    // Without counters only half the rate itself.
    EXPECT_TRUE(run_matching({{}}, {{"fpll", 1, "d0", 5000.0}}).empty());
    // The same 10000 served through divider 2 of the ATX type; this type has no divider, so it
    // does not match.
    EXPECT_EQ(run_matching({{}}, {{"fpll", 1, "d0", 10000.0}}).size(), 2u);
    // Another die, no count, or a type that is not a transmitter PLL never match.
    EXPECT_EQ(run_matching({{}}, {{"atx", 1, "d1", 5000.0}, {"atx", 0, "d0", 5000.0}, {"cmu", 1, "d0", 5000.0}}).size(),
              2u);
    // The walk stops at the first match.
    EXPECT_TRUE(
        run_matching({{}}, {{"cmu", 1, "d0", 1.0}, {"atx", 1, "d0", 5000.0}, {"atx", 1, "d1", 5000.0}}).empty());

    // Pages: none, or only the second one (its message then starts with a blank).
    EXPECT_TRUE(run_matching({{}}, {}, matching_call(s_groups, "", "")).empty());
    // The second page's message normally opens with the name of the first page and a blank. With
    // that name empty only the blank is left.
    EXPECT_EQ(run_matching({{}}, {}, matching_call(s_groups, "", "PLL")), FINDINGS{"PLL|1| " + no_pll(1, "5000", "")});
    EXPECT_EQ(run_matching({{}}, {}, matching_call(s_groups, "XCVR", "")), FINDINGS{no_pll(1, "5000")});
}

TEST(KazrinPllChecks, TransmitterPllGroupsAndCounts)
{
    // The same type twice keeps its last field and all counters.
    const std::vector<PARAMETER_TEXT> twice = {p_string("atx"), p_string("vco"), p_unsigned("2"),
                                               p_string("atx"), p_string("out"), p_unsigned("4")};
    // 10000 needs the counter 2 of the first group and 20000 the counter 4 of the second, since
    // 10000 / 2 and 20000 / 4 both give 5000. Both matching shows that the second group adds to
    // the counters of the first instead of replacing them.
    EXPECT_TRUE(run_matching({{}}, {{"atx", 1, "d0", 10000.0}}, matching_call(twice)).empty());
    EXPECT_TRUE(run_matching({{}}, {{"atx", 1, "d0", 20000.0}}, matching_call(twice)).empty());

    // A counter of 0 fails once it is reached.
    EXPECT_EQ(
        run_matching({{}}, {},
                     matching_call({p_string("atx"), p_string("out"), p_unsigned("0"), p_string("x"), p_string("y")})),
        (FINDINGS{no_pll(1, "5000"), "PLL|1|XCVR " + no_pll(1, "5000", "")}));
    // The same groups were accepted above while there were no PLL rows. One row of that type makes
    // the check use the counter, and it stops before dividing by 0.
    EXPECT_EQ(
        run_matching({{}}, {{"atx", 1, "d0", 5000.0}},
                     matching_call({p_string("atx"), p_string("out"), p_unsigned("0"), p_string("x"), p_string("y")})),
        FINDINGS{"!*counters_iter != 0"});

    // A last group without its field name, and the counts.
    EXPECT_EQ(
        run_matching({{}}, {}, matching_call({p_string("atx"), p_string("out"), p_unsigned("2"), p_string("fpll")})),
        FINDINGS{"!ERROR: Function expects the name of the field holding output or VCO frequency for TX PLL "
                 "type fpll"});
    // Three parameters fall below the minimum of four, so the call is refused for its count. The
    // four above pass that test and fail only when the last group is read.
    EXPECT_EQ(run_matching({{}}, {}, matching_call({p_string("atx"), p_string("out"), p_unsigned("2")})),
              FINDINGS{"!ERROR: Function expects 4 or more parameters."});
    CHECK_CALL missing = matching_call(s_groups);
    // Drops pll_die_field, the last of the named parameters, which leaves 16.
    missing.named.pop_back();
    EXPECT_EQ(run_matching({{}}, {}, missing), FINDINGS{"!ERROR: Function expects 17 named parameters."});
}

TEST(KazrinPllChecks, Pam4ChannelsInPairs)
{
    // The configuration comes before the page here, the other way round from the fPLL and supply
    // checks. Eight parameters are passed although the message asks for 7, so a surplus one is
    // accepted and only too few are refused.
    const auto run = [](const std::vector<std::pair<std::string, int>>& rows) {
        CHECK_ROWS_MANAGER manager;
        manager.no_rows("xcvr");
        for (const auto& row : rows)
            manager.row("xcvr", {s_cell("modulation", row.first), i_cell("count", row.second)});
        return run_check({"xcvr_check_pam4_channel_count",
                          strings({"xcvr", "XCVR", "c", "modulation", "pam4_a", "pam4_b", "count", "extra"})},
                         &manager);
    };
    const auto odd = [](int row) {
        return "XCVR|1|ERROR: Row " + std::to_string(row) +
               ": In High Data Rate PAM4 mode, channel count must be specified in multiples of 2.";
    };
    // Only odd counts in one of the two PAM4 modes are reported: rows 4 and 5, counted from 1. A
    // count of 0 is even and passes, and the last row is odd but in a mode the check does not look
    // at.
    EXPECT_EQ(run({{"pam4_a", 2}, {"pam4_b", 4}, {"pam4_a", 0}, {"pam4_a", 1}, {"pam4_b", 3}, {"nrz", 1}}),
              (FINDINGS{odd(4), odd(5)}));

    CHECK_ROWS_MANAGER manager;
    EXPECT_EQ(run_check({"xcvr_check_pam4_channel_count", strings({"xcvr", "XCVR", "c", "m", "a", "b"})}, &manager),
              FINDINGS{"!ERROR: Function expects 7 parameters"});
}

TEST(KazrinPllChecks, ChannelsInUseAgainstTheDevice)
{
    // The device data must outlive every run below, so it is held for the whole test. K1 has 8
    // channels.
    const FIELD_TYPE_WORLD world("<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>"
                                 "<DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">"
                                 "<XCVR_CHANNELS VALUE=\"8\" DATA_TYPE=\"int\"/></DEVICE>"
                                 "</DEVICES></FAMILY></FAMILIES></ROOT>");
    // Each pair is the starting channel and then the channel count, in the reverse order of the
    // cells built from it. All rows share die d0, so their channel ranges can overlap.
    const auto run = [](const std::vector<std::pair<int, int>>& rows) {
        CHECK_ROWS_MANAGER manager;
        manager.no_rows("xcvr");
        for (const auto& row : rows)
            manager.row("xcvr", {{"device", FIELD_DATA_TYPE::STRING, "K1", "", "main"},
                                 s_cell("die", "d0"),
                                 i_cell("count", row.second),
                                 i_cell("first", row.first)});
        CHECK_CALL call{"xcvr_utilization_valid", {}, {}, {[] { return make_device_path("XCVR_CHANNELS"); }}};
        for (const auto& parameter : std::vector<std::pair<std::string, std::string>>{{"page", "XCVR"},
                                                                                      {"config", "xcvr"},
                                                                                      {"category", "c"},
                                                                                      {"channel_count", "count"},
                                                                                      {"xcvr_die_id", "die"},
                                                                                      {"starting_channel", "first"}})
            call.named.emplace_back(parameter.first, p_string(parameter.second));
        return run_check(call, &manager);
    };
    EXPECT_TRUE(run({{0, 4}, {4, 4}}).empty());
    // Channels 2 to 5 already lie within 0 to 7, so they count once and the total stays at 8,
    // although the counts add up to 12.
    EXPECT_TRUE(run({{0, 8}, {2, 4}}).empty());
    // Channels 0 to 3 and 4 to 8 do not overlap, which makes 9 in use, one more than the device
    // has.
    EXPECT_EQ(
        run({{0, 4}, {4, 5}}),
        FINDINGS{"XCVR|1|Total number of XCVR channels utilized is 9, which exceeds the maximum allowed value of 8"});
    // A page without rows uses no channel.
    EXPECT_EQ(run({}), FINDINGS{});
}
