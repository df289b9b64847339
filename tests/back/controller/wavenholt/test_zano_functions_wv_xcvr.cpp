/*
 * Runs the import rules registered under ZANO_IMPORT_FUNCTIONS_WV:: on a few comma-separated
 * import lines and compares what comes back. A test builds IMPORT_DATA from text lines, runs one
 * rule on one block through IMPORT_CALL, then checks two lists: the values, in row order, and the
 * messages. A row that fails keeps its place as an empty value, so the lists have to be read
 * together. Small helpers write the lines and bind the parameters, which keeps the case tables
 * down to what differs. Calls with a wrong number of parameters must fail outright instead of
 * giving a message.
 */
#include "inline_import_data.h"
#include "rule_function_calls.h"
#include "wv_import_messages.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;

// Prefix of the registered rule names; the tests append the bare rule name to it.
const std::string s_zano = "ZANO_IMPORT_FUNCTIONS_WV::";

// Only the target field goes into this text, no row or key. The Velot2e, PLL and Y-tile tests can
// therefore only count its copies, while missing() and unexpected() also pin down which row
// failed.
std::string field_error()
{
    return make_import_error_message_for_field(&wv_message_target());
}

// ---------------------------------------------------------------------------
// Third-generation Velot lines
// ---------------------------------------------------------------------------

TEST(WvVelot3StartingLoc, LocationOfThePathOrARowMessage)
{
    // The location is 2 * x + y taken from the last two path parts: x_2/y_3 gives 7, and x_0/y_0
    // gives 0, a valid value that must not be mistaken for an empty one. x_11/y_3 would give 25,
    // above the highest location 23, so that row is refused. The second row has no LOC key at all.
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        "BLOCK,VL3,LOC,a/b/x_2/y_3",
        "BLOCK,VL3,OTHER,1",
        "BLOCK,VL3,LOC,a/b/x_11/y_3",
        "BLOCK,VL3,LOC,a/b/x_0/y_0",
    });
    const IMPORT_RESULT result = IMPORT_CALL(s_zano + "get_velot3_starting_loc", {"LOC"}).run(*data, "VL3");
    EXPECT_EQ(result.values, (TEXTS{"7", "", "", "0"}));
    EXPECT_EQ(result.messages, (TEXTS{missing(2, "VL3", "LOC"), unexpected(3, "VL3", "LOC", "a/b/x_11/y_3")}));

    // No parameter is passed and the block NONE does not exist, so the failure shows that the
    // parameter count is checked even when there is no row to convert.
    expect_failure([&] { IMPORT_CALL(s_zano + "get_velot3_starting_loc").run(*data, "NONE"); },
                   "(translation_parameters.size() == NUM_EXPECTED_PARAMETERS)");
}

// The seventeen parameters: K1 "KIND" (first kind "DUPLEX"), K3 "MODE"
// (suffixes "_NRZ" and "_PAM4"), K6 "SET" ("s7", "s8" second kind only; "s9",
// "s10" both), K11 "TILE", K12 "LOC", modes "m13" to "m17".
std::unique_ptr<IMPORT_CALL> modulation_call()
{
    // These texts are bound by position, unlike the named parameters of the rules further down, so
    // adding, dropping or moving one shifts the meaning of those after it.
    return std::make_unique<IMPORT_CALL>(s_zano + "import_modulation_mode_wv",
                                         TEXTS{"KIND", "DUPLEX", "MODE", "_NRZ", "_PAM4", "SET", "s7", "s8", "s9",
                                               "s10", "TILE", "LOC", "m13", "m14", "m15", "m16", "m17"});
}

// Writes the location in the form the rule reads back as 2 * x + y: location 5 becomes x_2/y_1. An
// empty mode leaves the MODE key out altogether, which is how a DUPLEX line looks and how a
// SIMPLEX line is made to fail.
std::string velot3_line(const std::string& tile,
                        int location,
                        const std::string& kind,
                        const std::string& set,
                        const std::string& mode = "")
{
    const int a = location / 2;
    const int b = location % 2;
    return "BLOCK,VL3,TILE," + tile + ",LOC,t/c/x_" + std::to_string(a) + "/y_" + std::to_string(b) + ",KIND," + kind +
           ",SET," + set + (mode.empty() ? "" : ",MODE," + mode);
}

// A DUPLEX row at location n pairs with the SIMPLEX row at n - 1 on the same tile. The pair at 5
// and 4 is given in both orders, because a rule that looked only at the rows already read would
// pass one round and fail the other.
TEST(WvModulationMode, PairsTheFirstKindWithTheChannelBelowWhicheverComesFirst)
{
    for (const bool first_kind_first : {true, false})
    {
        SCOPED_TRACE(first_kind_first);
        const std::string first = velot3_line("T0", 5, "DUPLEX", "s9");
        const std::string second = velot3_line("T0", 4, "SIMPLEX", "s7", "X_PAM4");
        const std::unique_ptr<IMPORT_DATA> data = make_import_data({
            first_kind_first ? first : second,
            first_kind_first ? second : first,
            velot3_line("T1", 4, "SIMPLEX", "s7", "X_PAM4"), // another tile: not paired
            velot3_line("T0", 0, "DUPLEX", "s10"),           // pairs with channel -1: none
            velot3_line("T0", 2, "DUPLEX", "other"),
            velot3_line("T0", 3, "SIMPLEX", "other", "X_PAM4"),
            velot3_line("T0", 6, "SIMPLEX", "s9", "Y_NRZ"),
        });
        const IMPORT_RESULT result = modulation_call()->run(*data, "VL3");
        // Both rows of the pair expect m16, so one list serves both orders. The T1 row has the
        // same kind, set, mode and location as the paired SIMPLEX row but no partner, and gets
        // m15: the difference comes from the pairing alone. The last three rows show the set and
        // mode at work without a pair: m17 for DUPLEX with another set, m14 for SIMPLEX with
        // another set and _PAM4, m13 for s9 with _NRZ.
        EXPECT_EQ(result.values, (TEXTS{"m16", "m16", "m15", "m16", "m17", "m14", "m13"}));
        EXPECT_TRUE(result.messages.empty());
    }
}

// Rows 1 to 7 each fail for one reason and leave an empty value, so rows 8 and 9 stay at their own
// index. Those two still pair, 8 being just below 9, and both give m16. Row 9 also shows that a
// DUPLEX row needs no MODE, whereas the SIMPLEX row 6 is reported for lacking it.
TEST(WvModulationMode, LinesThatFailKeepTheirRow)
{
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        "BLOCK,VL3,LOC,t/c/x_0/y_1,KIND,DUPLEX,SET,s9",          // 1: no tile
        "BLOCK,VL3,TILE,T0,KIND,DUPLEX,SET,s9",                  // 2: no location
        "BLOCK,VL3,TILE,T0,LOC,t/c/x_0/y_1,SET,s9",              // 3: no kind
        "BLOCK,VL3,TILE,T0,LOC,t/c/x_0/y_1,KIND,DUPLEX",         // 4: no setting
        "BLOCK,VL3,TILE,T0,LOC,t/c/x_12/y_1,KIND,DUPLEX,SET,s9", // 5: location above 23
        velot3_line("T0", 1, "SIMPLEX", "s9"),                   // 6: no mode
        velot3_line("T0", 1, "SIMPLEX", "s9", "X_QAM"),          // 7: unknown mode
        velot3_line("T0", 8, "SIMPLEX", "s8", "X_PAM4"),         // 8
        velot3_line("T0", 9, "DUPLEX", "s10"),                   // 9
    });
    const IMPORT_RESULT result = modulation_call()->run(*data, "VL3");
    EXPECT_EQ(result.values, (TEXTS{"", "", "", "", "", "", "", "m16", "m16"}));
    EXPECT_EQ(result.messages, (TEXTS{missing(1, "VL3", "TILE"), missing(2, "VL3", "LOC"), missing(3, "VL3", "KIND"),
                                      missing(4, "VL3", "SET"), unexpected(5, "VL3", "LOC", "t/c/x_12/y_1"),
                                      missing(6, "VL3", "MODE"), unexpected(7, "VL3", "MODE", "X_QAM")}));
    // The parameters are read before the block.
    expect_failure([&] { IMPORT_CALL(s_zano + "import_modulation_mode_wv", {"KIND"}).run(*data, "NONE"); },
                   "(translation_parameters.size() == NUM_EXPECTED_PARAMETERS)");
}

// ---------------------------------------------------------------------------
// Velot2e and PLL lines
// ---------------------------------------------------------------------------

// A Velot2e line with both sides active at different data rates (two rows),
// at one data rate (one row), or inactive (no row).
std::string velot2e_line(const std::string& activity, const std::string& path)
{
    std::string line = "BLOCK,VL2,PATH," + path;
    // Words other than "two" and "one" end in the inactive branch, so a new kind of activity needs
    // a branch of its own here.
    if (activity == "two")
        line += ",hd_pcs_channel#prot_mode_rx,ON,hd_pcs_channel#prot_mode_tx,ON,pm_vl2_rx#datarate_bps,1,"
                "pm_vl2_tx#datarate_bps,2";
    else if (activity == "one")
        line += ",hd_pcs_channel#prot_mode_rx,ON,hd_pcs_channel#prot_mode_tx,ON,pm_vl2_rx#datarate_bps,1,"
                "pm_vl2_tx#datarate_bps,1";
    else
        line += ",hd_pcs_channel#prot_mode_rx,DISABLED_PROT_MODE_RX,hd_pcs_channel#prot_mode_tx,"
                "DISABLED_PROT_MODE_TX";
    return line;
}

// The path must split at "/" into exactly six parts, the first one empty because of the leading
// slash. The channel is 6 * the last digit of the second part + the last digit of the fourth: d_3
// and b_5 give 6 * 3 + 5 = 23, d_0 and b_1 give 1. Digits above 3 and 5 are refused, which keeps
// the channel within 0 to 23.
TEST(WvVelot2eStartingChannel, RowsFromActivityAndChannelDigits)
{
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        velot2e_line("two", "/d_3/t/b_5/c/e"),                                         // 23 twice
        velot2e_line("none", "/d_3/t/b_5/c/e"), velot2e_line("one", "/d_0/t/b_1/c/e"), // 1
        velot2e_line("one", "/d_4/t/b_1/c/e"),                                         // second part ends in 4
        velot2e_line("two", "/d_1/t/b_6/c/e"),                                         // fourth part ends in 6
        velot2e_line("one", "/d_1/t/b_1/c"),                                           // five parts
        velot2e_line("one", "/d_1//b_1/c/e/"),                                         // seven parts
        velot2e_line("one", "/d_1/t//c/e"),                                            // empty fourth part
        "BLOCK,VL2,hd_pcs_channel#prot_mode_rx,ON,hd_pcs_channel#prot_mode_tx,ON",     // no path
    });
    const IMPORT_RESULT result =
        IMPORT_CALL(s_zano + "import_velot2e_starting_channel").named("instance_path", "PATH").run(*data, "VL2");
    EXPECT_EQ(result.values, (TEXTS{"23", "23", "1", "", "", "", "", "", "", ""}));
    // Messages are counted by line, not by row: six lines fail, but the one with two data rates
    // fills two rows, which makes seven empty values.
    EXPECT_EQ(result.messages, TEXTS(6, field_error()));
}

// Both rules give three values here, but for different reasons. The Velot2e rule gives two rows,
// none and one for the three lines, following their activity; the PLL rule gives one row for each
// line, active or not.
TEST(WvVccertVoltage, VoltsOfTheRailForEveryRow)
{
    const std::vector<std::string> lines = {velot2e_line("two", "p"), velot2e_line("none", "p"),
                                            velot2e_line("one", "p")};
    struct CASE
    {
        const char* label;
        std::vector<std::string> rails;
        std::string voltage;
    };
    // The rail value is read in millivolts, with or without a leading space and unit, and written
    // in volts with six decimals: 1030mV becomes 1.030000. A missing rail leaves the rows in place
    // with empty values.
    const CASE cases[] = {
        {"900 mV", {"BLOCK,RAIL_VOLTAGES,VCCERT,900"}, "0.900000"},
        {"1030 mV with a unit", {"BLOCK,RAIL_VOLTAGES,VCCERT, 1030mV"}, "1.030000"},
        {"no rail block", {}, ""},
        {"another rail", {"BLOCK,RAIL_VOLTAGES,VCC,800"}, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<std::string> file = c.rails;
        file.insert(file.end(), lines.begin(), lines.end());
        const std::unique_ptr<IMPORT_DATA> data = make_import_data(file);
        const IMPORT_RESULT velot2e =
            IMPORT_CALL(s_zano + "import_velot2e_vccert_voltage").named("vccer_rail_name", "VCCERT").run(*data, "VL2");
        EXPECT_EQ(velot2e.values, TEXTS(3, c.voltage));
        // Without a voltage the Velot2e rule complains once for each active line, hence two
        // messages for three rows, while the PLL rule below complains for all three lines.
        EXPECT_EQ(velot2e.messages, c.voltage.empty() ? TEXTS(2, field_error()) : TEXTS{});
        const IMPORT_RESULT pll =
            IMPORT_CALL(s_zano + "import_pll_vccert_voltage").named("vccer_rail_name", "VCCERT").run(*data, "VL2");
        EXPECT_EQ(pll.values, TEXTS(3, c.voltage));
        EXPECT_EQ(pll.messages, c.voltage.empty() ? TEXTS(3, field_error()) : TEXTS{});
    }
}

// ---------------------------------------------------------------------------
// Y-tile lines
// ---------------------------------------------------------------------------

const char* const s_tvk_rules[] = {"import_tvk_protocol", "import_tvk_channel_count", "import_tvk_starting_channel",
                                   "import_tvk_xcvr_die_id", "import_tvk_value_for_multi_row"};

// A Y-tile rule with the octet parameters and those of its own.
std::unique_ptr<IMPORT_CALL> tvk_call(const std::string& rule)
{
    auto call = std::make_unique<IMPORT_CALL>(s_zano + rule);
    call->named("octet0", "OCT0")
        .named("octet1", "OCT1")
        .named("cxl", "CXL")
        .named("pcie", "PCIE")
        .named("pipe", "PIPE")
        .named("disabled", "OFF");
    if (rule == "import_tvk_protocol")
    {
        call->named("ip8", "IP8").named("ip16", "IP16").named("x16", "X16").named("x8", "X8").named("x4", "X4");
        // Each protocol parameter gets its own name in angle brackets as its text, so a value such
        // as <cxl_x8> tells directly which parameter the rule chose.
        for (const char* protocol : {"disabled_zan", "pcie5_x16", "pcie5_x8x8", "pcie5_x8x4x4", "pcie5_x4x4x4x4",
                                     "cxl_x16", "pipe_zan", "pcie5_x8", "pcie5_x4x4", "cxl_x8"})
            call->named(protocol, std::string("<") + protocol + ">");
    }
    if (rule == "import_tvk_xcvr_die_id")
        call->named("die_id", "DIE");
    if (rule == "import_tvk_value_for_multi_row")
        call->named("value", "v");
    return call;
}

// The two octets are classed together. Two of the same class, or PIPE beside a disabled octet,
// make one row; PCIe or CXL beside PIPE makes two, with the PIPE protocol second whichever octet
// holds it. Other mixtures are unusable and give one empty row and one message from each rule.
TEST(WvTvkImport, TheOctetClassesAndTheRowsOfEachRule)
{
    struct CASE
    {
        const char* label;
        std::string line; // keys after the block
        TEXTS protocol;
        TEXTS channel_count;
        TEXTS starting_channel;
        unsigned messages; // of each rule
    };
    const TEXTS unusable{""};
    // With PCIe in both octets IP16 decides first: X16 and X4 settle the protocol whatever IP8
    // holds in these cases, while X8 needs IP8 to choose between x8x8 and x8x4x4. A PIPE count is
    // the character after the name, and two are added: PIPE4 and PIPE8 give 12. PIPE in the second
    // octet alone starts at channel 8.
    const CASE cases[] = {
        {"both disabled", "OCT0,OFF,OCT1,OFF", {"<disabled_zan>"}, {""}, {"0"}, 0},
        {"PCIe x16", "OCT0,PCIE_A,OCT1,PCIE_B,IP16,X16,IP8,X4", {"<pcie5_x16>"}, {""}, {"0"}, 0},
        {"PCIe x8x8", "OCT0,PCIE_A,OCT1,PCIE_B,IP16,X8,IP8,X8", {"<pcie5_x8x8>"}, {""}, {"0"}, 0},
        {"PCIe x8x4x4", "OCT0,PCIE_A,OCT1,PCIE_B,IP16,X8,IP8,X4", {"<pcie5_x8x4x4>"}, {""}, {"0"}, 0},
        {"PCIe x4x4x4x4", "OCT0,PCIE_A,OCT1,PCIE_B,IP16,X4,IP8,X16", {"<pcie5_x4x4x4x4>"}, {""}, {"0"}, 0},
        {"CXL pair", "OCT0,CXL_A,OCT1,CXL_B", {"<cxl_x16>"}, {""}, {"0"}, 0},
        {"PIPE in both", "OCT0,PIPE4,OCT1,PIPE8", {"<pipe_zan>"}, {"12"}, {"0"}, 0},
        {"PIPE then disabled", "OCT0,PIPE2,OCT1,OFF", {"<pipe_zan>"}, {"2"}, {"0"}, 0},
        {"disabled then PIPE", "OCT0,OFF,OCT1,PIPE4", {"<pipe_zan>"}, {"4"}, {"8"}, 0},
        {"PCIe and PIPE", "OCT0,PCIE_A,OCT1,PIPE5,IP16,X8", {"<pcie5_x8>", "<pipe_zan>"}, {"5", ""}, {"0", "8"}, 0},
        {"PIPE and PCIe", "OCT0,PIPE3,OCT1,PCIE_B,IP16,X4", {"<pcie5_x4x4>", "<pipe_zan>"}, {"3", ""}, {"0", "8"}, 0},
        {"CXL and PIPE", "OCT0,CXL_A,OCT1,PIPE1", {"<cxl_x8>", "<pipe_zan>"}, {"1", ""}, {"0", "8"}, 0},
        {"PIPE and CXL", "OCT0,PIPE7,OCT1,CXL_B", {"<cxl_x8>", "<pipe_zan>"}, {"7", ""}, {"0", "8"}, 0},
        {"unusable: PCIe beside disabled", "OCT0,PCIE_A,OCT1,OFF", unusable, unusable, unusable, 1},
        {"unusable: CXL beside PCIe", "OCT0,CXL_A,OCT1,PCIE_B", unusable, unusable, unusable, 1},
        {"unusable: an unknown octet", "OCT0,SATA,OCT1,PIPE4", unusable, unusable, unusable, 1},
        {"unusable: no second octet", "OCT0,PIPE4", unusable, unusable, unusable, 1},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::unique_ptr<IMPORT_DATA> data = make_import_data({"BLOCK,TVK,DIE,d1," + c.line});
        // The entries must stand in the order of s_tvk_rules, since the loop below uses one index
        // for both. The die and the plain value are repeated on as many rows as the protocol has.
        const std::vector<TEXTS> expected = {c.protocol, c.channel_count, c.starting_channel,
                                             TEXTS(c.protocol.size(), c.messages == 0 ? "d1" : ""),
                                             TEXTS(c.protocol.size(), c.messages == 0 ? "v" : "")};
        for (std::size_t rule = 0; rule < std::size(s_tvk_rules); ++rule)
        {
            SCOPED_TRACE(s_tvk_rules[rule]);
            const IMPORT_RESULT result = tvk_call(s_tvk_rules[rule])->run(*data, "TVK");
            EXPECT_EQ(result.values, expected[rule]);
            EXPECT_EQ(result.messages, TEXTS(c.messages, field_error()));
        }
    }
}

// Here the octets can be classed but a value that one rule needs cannot be read. The number of
// rows stays that of the octet pair, with all of them empty, and there is a single message even
// for two rows.
TEST(WvTvkImport, UnreadableLanesAndCountsAndDies)
{
    struct CASE
    {
        const char* rule;
        std::string line;
        TEXTS values;
    };
    // Each PIPE count is checked before adding: PIPE0 beside PIPE4 fails although the sum would be
    // 4. Likewise the 8-lane value must be present even when IP16 is X16, which alone would name
    // the protocol.
    const CASE cases[] = {
        {"import_tvk_protocol", "OCT0,PCIE_A,OCT1,PCIE_B,IP16,X16", {""}},        // no 8-lane value
        {"import_tvk_protocol", "OCT0,PCIE_A,OCT1,PCIE_B,IP8,X8", {""}},          // no 16-lane value
        {"import_tvk_protocol", "OCT0,PCIE_A,OCT1,PCIE_B,IP16,X8,IP8,X16", {""}}, // x8 beside x16
        {"import_tvk_protocol", "OCT0,PCIE_A,OCT1,PIPE4,IP16,X16", {"", ""}},     // x16 beside PIPE
        {"import_tvk_protocol", "OCT0,PCIE_A,OCT1,PIPE4", {"", ""}},              // no 16-lane value
        {"import_tvk_channel_count", "OCT0,PIPE,OCT1,OFF", {""}},                 // no count character
        {"import_tvk_channel_count", "OCT0,PIPE0,OCT1,PIPE4", {""}},              // 0
        {"import_tvk_channel_count", "OCT0,PIPE4,OCT1,PIPE9", {""}},              // 9
        {"import_tvk_channel_count", "OCT0,OFF,OCT1,PIPEx", {""}},                // a letter
        {"import_tvk_channel_count", "OCT0,CXL_A,OCT1,PIPE", {"", ""}},           // mixed
        {"import_tvk_xcvr_die_id", "OCT0,PIPE4,OCT1,PCIE_B", {"", ""}},           // no die
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.rule) + " " + c.line);
        // Unlike the test above, no DIE key is added, which is what makes the die rule fail.
        const std::unique_ptr<IMPORT_DATA> data = make_import_data({"BLOCK,TVK," + c.line});
        const IMPORT_RESULT result = tvk_call(c.rule)->run(*data, "TVK");
        EXPECT_EQ(result.values, c.values);
        EXPECT_EQ(result.messages, TEXTS{field_error()});
    }

    // An absent block: nothing, and the named parameters are not read; the
    // parameter count is checked first.
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({"BLOCK,TVK,OCT0,OFF,OCT1,OFF"});
    for (const char* rule : s_tvk_rules)
    {
        SCOPED_TRACE(rule);
        const IMPORT_RESULT result = IMPORT_CALL(s_zano + rule).run(*data, "NONE");
        EXPECT_TRUE(result.values.empty());
        expect_failure([&] { IMPORT_CALL(s_zano + rule, {"x"}).run(*data, "NONE"); },
                       "(translation_parameters.size() == NUM_EXPECTED_PARAMETERS)");
    }
}
} // namespace
