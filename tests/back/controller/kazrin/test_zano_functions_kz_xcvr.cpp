/*
 * Exercises the transceiver line helpers directly and the import rules built on them through
 * short, hand-made lines of text keys. The helpers decide whether a line needs one or two rows per
 * instance, which direction is marked, and how many instances it has; the rule tests then check
 * how those answers turn into appended values and messages. Expected rows follow from the lines:
 * "split" gives a receiver and a transmitter row per instance, while "duplex" gives one. Message
 * row numbers count from 1 over the whole value list, including values present before the call.
 * Several cases also fix the order of checks, so a rule must reject bad parameters before it reads
 * lines.
 */
#include "kz_xcvr_test_lines.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include "kazrin/zano_functions_kz_xcvr.h"

#include "field_value_string.h"
#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_KZ;
using namespace KZ_XCVR_TEST_LINES;

// Pairs keep the order in which they are written, and a repeated key is allowed. The line builder
// assigns them in turn, so a later pair replaces an earlier one.
typedef std::vector<std::pair<std::string, std::string>> KEYS;

// A line of the given count: "split" runs both sides at different rates,
// "duplex" at one rate, "off" has both sides disabled; more keys follow.
IMPORT_LINE_TEXT line(const std::string& kind, const std::string& count, const KEYS& more = {})
{
    IMPORT_LINE_TEXT text;
    // An empty count leaves the key out entirely instead of storing an empty text. The count
    // helper answers both with 1 and a message, which the block count test checks separately.
    if (!count.empty())
        text["COUNT"] = count;
    text[s_rx_mode] = kind == "off" ? s_rx_off : "INTERLAKEN_RX";
    text[s_tx_mode] = kind == "off" ? s_tx_off : "INTERLAKEN_TX";
    text[s_rx_rate] = "1010";
    // Only the difference between the two texts matters: "1010" against "1100" makes two rows per
    // instance, and equal texts make one. An "off" line keeps equal rates too, so nothing but its
    // modes sets it apart from "duplex".
    text[s_tx_rate] = kind == "split" ? "1100" : "1010";
    // The extra keys go in last, so a caller can override the count, a mode or a rate set above as
    // well as add new keys.
    for (const auto& key : more)
        text[key.first] = key.second;
    return text;
}

struct FILE_DATA
{
    // The lines are stored under s_block, so a call on this data must name that same block to find
    // them.
    explicit FILE_DATA(const LINES& lines) { add_block_lines(data, s_block, lines); }
    IMPORT_DATA data;
};

// Wraps the shared runner for tests whose parameters are all plain texts. Values given in
// values_before come back at the front of the result, followed by the rows the rule appended.
// Calls that need typed parameters build an IMPORT_CALL themselves.
IMPORT_RESULT run(const std::string& name, const TEXTS& parameters, const LINES& lines, TEXTS values_before = {})
{
    return KZ_XCVR_TEST_LINES::run_rule(name, parameters, lines, {}, std::move(values_before));
}

// The field name "Target" is part of the text, so a direct call of the count helper must pass that
// name for its message to match.
std::string count_message(unsigned row)
{
    return "Row " + std::to_string(row) +
           ": Error importing a valid value. Field \"Target\" will be set assuming block count of 1. Please review "
           "this field to ensure that this is appropriate for your application.";
}

// The named parameters of the Wavenholt naming.
struct WAVENHOLT_NAMES
{
    // Two passes are needed: growing a vector can move its elements, so addresses are taken only
    // after the last value is in place. Since named then points into values, the object has to be
    // used where it was built; a copy would still point into the original.
    WAVENHOLT_NAMES()
    {
        for (const auto& entry : texts)
            values.emplace_back(FIELD_VALUE_STRING(entry.second));
        for (std::size_t index = 0; index < texts.size(); ++index)
            named[texts[index].first] = &values[index];
    }
    // The names ending in "_attr" give the line key to look up, while those ending in "_setting"
    // give the text that marks a side. For example, a line marks its transmitter when its key
    // "tx_bti" holds "TX_BTI_ON".
    const KEYS texts = {
        {"wv_zano_flow", ""},           {"rx_activity_attr", "rx_on"},   {"tx_activity_attr", "tx_on"},
        {"rx_datarate_attr", "rx_bps"}, {"tx_datarate_attr", "tx_bps"},  {"tx_bti_attr", "tx_bti"},
        {"rx_bti_attr", "rx_bti"},      {"tx_bti_setting", "TX_BTI_ON"}, {"rx_bti_setting", "RX_BTI_ON"}};
    // Owns what named points to. Adding or removing elements after construction could leave those
    // pointers dangling.
    std::vector<FIELD_VALUE_STRING> values;
    // Holds plain pointers without ownership. Erasing an entry therefore hides one name from the
    // tested function and leaves the stored values untouched.
    NAMED_RULE_PARAMETERS named;
};

// What the activity test gives; an output it leaves alone stays 'u'.
struct ACTIVITY
{
    // The return value of the tested function, true when each instance of the line takes a
    // receiver row and a transmitter row.
    bool two_row;
    char rx;
    char tx;
    // Uses the same three letters as rx and tx: 'y' for true, 'n' for false and 'u' for an output
    // that was not written.
    char bti;
};

// Finds out whether an output was written by running the test twice from opposite starting values.
// An output set to true ends as true and true, giving 'y'; one set to false ends as false and
// false, giving 'n'; an untouched one ends as true and false, giving 'u'. A single run could not
// tell an untouched output from one set to its starting value.
ACTIVITY activity(const IMPORT_LINE_TEXT& text, const NAMED_RULE_PARAMETERS& named)
{
    // Each output starts set, so that one the test does not write shows.
    bool rx = true;
    bool tx = true;
    bool bti = true;
    const bool two_row = xcvr_line_tx_rx_enabled(text, named, &rx, &tx, &bti);
    bool rx2 = false;
    bool tx2 = false;
    bool bti2 = false;
    EXPECT_EQ(xcvr_line_tx_rx_enabled(text, named, &rx2, &tx2, &bti2), two_row);
    // Null outputs must be accepted, and the answer must not depend on whether the caller asks for
    // them.
    EXPECT_EQ(xcvr_line_tx_rx_enabled(text, named, nullptr, nullptr, nullptr), two_row);
    // The inequality has to be tested first, because two different results mean the output kept
    // its starting value and neither letter for a written value applies.
    const auto shown = [](bool from_set, bool from_clear) {
        return from_set != from_clear ? 'u' : from_set ? 'y' : 'n';
    };
    return {two_row, shown(rx, rx2), shown(tx, tx2), shown(bti, bti2)};
}
} // namespace

// With both sides on, two rows follow from rates that differ as text, so "1" and "01" count as
// different; a missing rate gives one row. A marker naming the opposite side of one that is on
// also gives two rows, even at equal rates. Both activity keys must be present before rx and tx
// are written. The marker output is independent of them: an absent marker leaves it alone, exactly
// "none" clears it, and other texts, including "None", set it.
TEST(KzXcvrLineModel, ActivityUnderTheDefaultNaming)
{
    struct CASE
    {
        const char* what;
        IMPORT_LINE_TEXT line;
        bool two_row;
        char rx, tx, bti;
    };
    // An empty set of named parameters selects the default naming, where keys such as s_rx_mode
    // are read directly.
    const NAMED_RULE_PARAMETERS none;
    const std::vector<CASE> cases = {
        {"both sides at different rates",
         {{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_rx_rate, "1"}, {s_tx_rate, "10"}},
         true,
         'y',
         'y',
         'u'},
        {"rates compared as written",
         {{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_rx_rate, "1"}, {s_tx_rate, "01"}},
         true,
         'y',
         'y',
         'u'},
        {"both sides at one rate",
         {{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_rx_rate, "1"}, {s_tx_rate, "1"}},
         false,
         'y',
         'y',
         'u'},
        {"a rate missing", {{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_rx_rate, "1"}}, false, 'y', 'y', 'u'},
        {"receiver on, marker tx", {{s_rx_mode, "A"}, {s_tx_mode, s_tx_off}, {s_puc, "tx"}}, true, 'y', 'n', 'y'},
        {"transmitter on, marker rx", {{s_rx_mode, s_rx_off}, {s_tx_mode, "B"}, {s_puc, "rx"}}, true, 'n', 'y', 'y'},
        {"receiver on, marker on its own side",
         {{s_rx_mode, "A"}, {s_tx_mode, s_tx_off}, {s_puc, "rx"}},
         false,
         'y',
         'n',
         'y'},
        {"both on at one rate, marker tx",
         {{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_rx_rate, "1"}, {s_tx_rate, "1"}, {s_puc, "tx"}},
         true,
         'y',
         'y',
         'y'},
        {"both off, marker duplex",
         {{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "duplex"}},
         false,
         'n',
         'n',
         'y'},
        {"both off, marker none",
         {{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "none"}},
         false,
         'n',
         'n',
         'n'},
        {"a marker of another text",
         {{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "None"}},
         false,
         'n',
         'n',
         'y'},
        {"no activity attributes, marker duplex", {{s_puc, "duplex"}}, false, 'u', 'u', 'y'},
        {"no activity attributes, marker tx", {{s_puc, "tx"}}, false, 'u', 'u', 'y'},
        {"only the receiver attribute", {{s_rx_mode, "A"}, {s_puc, "tx"}}, false, 'u', 'u', 'y'},
        {"the other side's word does not disable",
         {{s_rx_mode, s_tx_off}, {s_tx_mode, s_rx_off}},
         false,
         'y',
         'y',
         'u'},
    };
    for (const CASE& c : cases)
    {
        const ACTIVITY got = activity(c.line, none);
        EXPECT_EQ(got.two_row, c.two_row) << c.what;
        EXPECT_EQ(got.rx, c.rx) << c.what;
        EXPECT_EQ(got.tx, c.tx) << c.what;
        EXPECT_EQ(got.bti, c.bti) << c.what;
    }
}

// The row decisions match those of the default naming, but keys and marks come from the named
// parameters. Both BTI keys must be present before the bti output is written: with "rx_bti"
// missing, a marked transmitter neither sets bti nor gives the second row. A key holding any text
// other than its setting counts as unmarked, so "X" with "Y" gives 'n'.
TEST(KzXcvrLineModel, ActivityUnderTheWavenholtNaming)
{
    struct CASE
    {
        const char* what;
        IMPORT_LINE_TEXT line;
        bool two_row;
        char rx, tx, bti;
    };
    // Must outlive the loop below, since the map handed to each call points into this object.
    const WAVENHOLT_NAMES names;
    const std::vector<CASE> cases = {
        {"named rates differ",
         {{"rx_on", "A"}, {"tx_on", "B"}, {"rx_bps", "1"}, {"tx_bps", "10"}},
         true,
         'y',
         'y',
         'u'},
        {"the default names are not read",
         {{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_rx_rate, "1"}, {s_tx_rate, "10"}, {s_puc, "tx"}},
         false,
         'u',
         'u',
         'u'},
        {"receiver on, transmitter marked",
         {{"rx_on", "A"}, {"tx_on", s_tx_off}, {"tx_bti", "TX_BTI_ON"}, {"rx_bti", "X"}},
         true,
         'y',
         'n',
         'y'},
        {"transmitter on, receiver marked",
         {{"rx_on", s_rx_off}, {"tx_on", "B"}, {"tx_bti", "X"}, {"rx_bti", "RX_BTI_ON"}},
         true,
         'n',
         'y',
         'y'},
        {"receiver on, receiver marked",
         {{"rx_on", "A"}, {"tx_on", s_tx_off}, {"tx_bti", "X"}, {"rx_bti", "RX_BTI_ON"}},
         false,
         'y',
         'n',
         'y'},
        {"neither marked",
         {{"rx_on", "A"}, {"tx_on", s_tx_off}, {"tx_bti", "X"}, {"rx_bti", "Y"}},
         false,
         'y',
         'n',
         'n'},
        {"one BTI attribute missing",
         {{"rx_on", "A"}, {"tx_on", s_tx_off}, {"tx_bti", "TX_BTI_ON"}},
         false,
         'y',
         'n',
         'u'},
        {"marked without activity attributes",
         {{"tx_bti", "TX_BTI_ON"}, {"rx_bti", "RX_BTI_ON"}},
         false,
         'u',
         'u',
         'y'},
    };
    for (const CASE& c : cases)
    {
        const ACTIVITY got = activity(c.line, names.named);
        EXPECT_EQ(got.two_row, c.two_row) << c.what;
        EXPECT_EQ(got.rx, c.rx) << c.what;
        EXPECT_EQ(got.tx, c.tx) << c.what;
        EXPECT_EQ(got.bti, c.bti) << c.what;
    }
}

TEST(KzXcvrLineModel, TheWavenholtNamingNeedsAllEightNames)
{
    // The line carries neither rates nor BTI keys, so a failure over one of those names shows that
    // names are resolved whether or not the line would use them.
    const IMPORT_LINE_TEXT text = {{"rx_on", "A"}, {"tx_on", "B"}};
    for (const char* name : {"rx_activity_attr", "tx_activity_attr", "rx_datarate_attr", "tx_datarate_attr",
                             "tx_bti_attr", "rx_bti_attr", "tx_bti_setting", "rx_bti_setting"})
    {
        // Built anew on each pass so that exactly one of the eight names is missing. With a shared
        // object, names erased earlier would cause the failure and hide whether the current one is
        // required.
        WAVENHOLT_NAMES names;
        names.named.erase(name);
        expect_failure([&] { xcvr_line_tx_rx_enabled(text, names.named, nullptr, nullptr, nullptr); },
                       "iter != container.end()");
        // A rule fails the same way before it appends anything.
        FILE_DATA file(LINES{line("split", "1")});
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::populate_with_row_number_xcvr");
        // Passes the remaining names on as text, which gives the rule the same incomplete set as
        // the direct call above.
        for (const auto& entry : names.named)
            call.named(entry.first, entry.second->get_value_string());
        expect_failure([&] { call.run(file.data, s_block, s_format); }, "iter != container.end()");
    }
}

// The flag picks the source of the answer. When false, the s_puc text is returned unchanged, with
// "none" if the key is absent. When true, the two named keys are compared with their settings and
// s_puc is ignored.
TEST(KzXcvrLineModel, BtiDirectionInBothNamings)
{
    EXPECT_EQ(xcvr_get_bti_direction({}, false, "a", "b", "c", "d"), "none");
    // The line also holds a matching "tx_bti", which would matter under the other naming. Getting
    // the marker back as written, capital letters and the empty text included, shows that this key
    // is not consulted and the marker is not normalised.
    for (const char* marker : {"none", "rx", "tx", "duplex", "Duplex", ""})
        EXPECT_EQ(xcvr_get_bti_direction({{s_puc, marker}, {"tx_bti", "T"}}, false, "tx_bti", "rx_bti", "T", "R"),
                  marker);

    struct CASE
    {
        IMPORT_LINE_TEXT line;
        const char* direction;
    };
    // With settings "T" and "R", both keys matching gives "duplex" and one match gives that side,
    // provided the other key is present. The swapped pair matches nothing because each key is
    // compared with its own setting, and a lone "tx_bti" gives "none" although it holds "T".
    const std::vector<CASE> cases = {
        {{{"tx_bti", "T"}, {"rx_bti", "R"}}, "duplex"}, {{{"tx_bti", "T"}, {"rx_bti", "x"}}, "tx"},
        {{{"tx_bti", "x"}, {"rx_bti", "R"}}, "rx"},     {{{"tx_bti", "R"}, {"rx_bti", "T"}, {s_puc, "duplex"}}, "none"},
        {{{"tx_bti", "T"}, {s_puc, "tx"}}, "none"},     {{{"rx_bti", "R"}}, "none"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(xcvr_get_bti_direction(c.line, true, "tx_bti", "rx_bti", "T", "R"), c.direction);
}

TEST(KzXcvrLineModel, BlockCount)
{
    struct CASE
    {
        const char* text; // null: no "COUNT"
        unsigned count;
        bool message;
    };
    // A plain whole number from 0 to 10000 is taken as it stands, and 0 is a real count, not an
    // error. A leading blank is tolerated, but a trailing blank, a minus sign even on zero, a
    // fraction or a hexadecimal form falls back to 1 with a message.
    const std::vector<CASE> cases = {
        {"3", 3, false}, {"0", 0, false},  {"10000", 10000, false}, {" 7", 7, false},
        {"-1", 1, true}, {" -0", 1, true}, {"word", 1, true},       {"", 1, true},
        {"2 ", 1, true}, {"2.5", 1, true}, {"0x10", 1, true},       {nullptr, 1, true},
    };
    for (const CASE& c : cases)
    {
        IMPORT_LINE_TEXT text;
        if (c.text != nullptr)
            text["COUNT"] = c.text;
        // A new list for each case, so a message from one text cannot satisfy or spoil the
        // comparison for the next.
        std::vector<std::string> messages;
        EXPECT_EQ(xcvr_get_block_count(text, 12, s_block, "Target", &messages), c.count) << c.text;
        EXPECT_EQ(messages, c.message ? TEXTS{count_message(12)} : TEXTS{}) << c.text;
    }
    std::vector<std::string> messages;
    // Numbers that can be read but exceed the limit stop with a failure instead of falling back to
    // 1. The first is just past the limit, and the second is the largest 32-bit unsigned value.
    for (const char* text : {"10001", "4294967295"})
        expect_failure(
            [&] {
                xcvr_get_block_count({{"COUNT", text}}, 1, s_block, "Target", &messages);
            },
            "block_count <= MAX_SUPPORTED_BLOCK_COUNT");
    EXPECT_EQ(MAX_SUPPORTED_BLOCK_COUNT, 10000u);
}

// The instances of a two-row line: receiver row, then transmitter row, for
// each instance; a count of 0 makes no row and no message.
TEST(KzXcvrRules, InstancesOfATwoRowLineAlternateReceiverAndTransmitter)
{
    // The first line makes 3 x 2 = 6 rows, the second none and the third 2, so eight rows are
    // expected from each rule below.
    const std::vector<IMPORT_LINE_TEXT> lines = {line("split", "3", {{"k", "v"}}), line("split", "0"),
                                                 line("duplex", "2", {{"k", "w"}})};
    // "RX ONLY" blanks the transmitter row of each pair, giving "v" then "" three times. The
    // one-row instances of the last line still get their value, because the selector has no second
    // row to choose between.
    const IMPORT_RESULT rx = run("xcvr_get_zano_field_value_count_or_2x_count_times", {"k", "RX ONLY"}, lines);
    EXPECT_EQ(rx.values, (TEXTS{"v", "", "v", "", "v", "", "w", "w"}));
    EXPECT_EQ(rx.messages, TEXTS{});
    // Numbering runs on across lines and pairs; it does not restart, and the line with count 0
    // leaves no gap.
    const IMPORT_RESULT numbers = run("populate_with_row_number_xcvr", {}, lines);
    EXPECT_EQ(numbers.values, (TEXTS{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(numbers.messages, TEXTS{});
}

TEST(KzXcvrRules, ACountAboveTheLimitStopsTheImport)
{
    for (const char* name : {"populate_with_row_number_xcvr", "xcvr_map_zano_to_zan_value_kz"})
    {
        // The map rule needs a key, a text and its replacement to pass its parameter check;
        // otherwise that check would fail first and hide the limit.
        const TEXTS parameters = std::string(name) == "populate_with_row_number_xcvr" ? TEXTS{} : TEXTS{"k", "a", "b"};
        expect_failure(
            [&] {
                // The oversized count sits on an inactive line after a good one, so the limit is
                // applied even to a line that has both sides disabled.
                run(name, parameters, {line("split", "1"), line("off", "10001")});
            },
            "block_count <= MAX_SUPPORTED_BLOCK_COUNT");
    }
}

// A line without a usable count makes one instance and tells so against its
// first row, once per rule; the rules that skip inactive lines take the count
// before the activity test, except the if-else chain.
TEST(KzXcvrRules, WhichRulesSkipInactiveLinesAndWhenTheCountIsTaken)
{
    struct CASE
    {
        const char* rule;
        TEXTS parameters;
        TEXTS values;         // for the lines below
        // Held as texts to reuse the list type, and converted back to numbers when the full
        // messages are built.
        TEXTS count_messages; // row numbers of the count messages
    };
    // Rows: an active line of count 1, an inactive line without a count, an
    // active two-row line with the count "x".
    const std::vector<IMPORT_LINE_TEXT> lines = {line("duplex", "1", {{"k", "a"}}), line("off", "", {{"k", "b"}}),
                                                 line("split", "x", {{"k", "a"}})};
    // Rules that keep inactive lines place the off line at row 2 and the split line at rows 3 and
    // 4, hence messages at 2 and 3. The constant and the getter skip the off line after taking its
    // count, so its message names row 2 although no row is added; the split line then starts at
    // row 2 and repeats that number. The if-else chain tests activity first, so only the split
    // line complains.
    const std::vector<CASE> cases = {
        {"populate_with_row_number_xcvr", {}, {"1", "2", "3", "4"}, {"2", "3"}},
        {"xcvr_map_zano_to_zan_value_kz", {"k", "a", "A", "b", "B"}, {"A", "B", "A", "A"}, {"2", "3"}},
        {"xcvr_set_const_value_count_or_2x_count_times", {"c"}, {"c", "c", "c"}, {"2", "2"}},
        {"xcvr_get_zano_field_value_count_or_2x_count_times", {"k", "RX AND TX"}, {"a", "a", "a"}, {"2", "2"}},
        {"xcvr_evaluate_if_else_chain_kz", {"RX AND TX", "k", "a", "A", "B"}, {"A", "A", "A"}, {"2"}},
    };
    for (const CASE& c : cases)
    {
        const IMPORT_RESULT result = run(c.rule, c.parameters, lines);
        EXPECT_EQ(result.values, c.values) << c.rule;
        TEXTS expected;
        for (const std::string& row : c.count_messages)
            expected.push_back(count_message(static_cast<unsigned>(std::stoi(row))));
        EXPECT_EQ(result.messages, expected) << c.rule;
    }
    // The tile rule keeps inactive lines too.
    FILE_DATA file(lines);
    // The inner rule named below takes its part text from this header entry, not from the lines.
    file.data.add_header_data("PART", "T10M0162PK35AE");
    // The first four texts are the two tile names, a prefix and a suffix; the fifth names the
    // inner rule, and whatever follows is passed on to it. Here the second tile name is chosen, so
    // each row reads "k427" + "2" + "a".
    IMPORT_CALL tile("ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_w_or_u_tile",
                     {"1", "2", "k427", "a", "ZANO_IMPORT_FUNCTIONS_JX::jx_import_string_from_version7_opn"});
    // Added one by one because the inner rule's parameters carry their own types, which the list
    // of plain texts above cannot express.
    tile.add(FIELD_DATA_TYPE::STRING, "PART")
        .add(FIELD_DATA_TYPE::UNSIGNED_INT, "10")
        .add(FIELD_DATA_TYPE::UNSIGNED_INT, "20")
        .add(FIELD_DATA_TYPE::UNSIGNED_INT, "7")
        .add(FIELD_DATA_TYPE::UNSIGNED_INT, "1");
    const IMPORT_RESULT tiles = tile.run(file.data, s_block, s_format);
    EXPECT_EQ(tiles.values, (TEXTS{"k4272a", "k4272a", "k4272a", "k4272a"}));
    EXPECT_EQ(tiles.messages, (TEXTS{count_message(2), count_message(3)}));
}

TEST(KzXcvrRules, RowNumbersContinueFromTheValuesAlreadyThere)
{
    // Four values are already there, and each line adds two rows, so the numbers go from 5 to 8.
    const IMPORT_RESULT result =
        run("populate_with_row_number_xcvr", {}, {line("split", "1"), line("duplex", "2")}, {"a", "b", "c", "d"});
    EXPECT_EQ(result.values, (TEXTS{"a", "b", "c", "d", "5", "6", "7", "8"}));
    // Messages name the rows of the whole list too.
    const IMPORT_RESULT getter = run("xcvr_get_zano_field_value_count_or_2x_count_times", {"k", "TX ONLY"},
                                     {line("split", "1")}, {"a", "b", "c", "d"});
    // The receiver row becomes row 5 and the transmitter row becomes row 6. With "TX ONLY" just
    // the latter looks for the key, so one missing-key message appears, for row 6.
    EXPECT_EQ(getter.values, (TEXTS{"a", "b", "c", "d", "", ""}));
    EXPECT_EQ(getter.messages, TEXTS{missing(6, "k")});
}

TEST(KzXcvrRules, TheRowSelectorPlacesTheValueAndItsMessages)
{
    struct CASE
    {
        const char* selector;
        TEXTS present;  // a two-row line with the key "v", then a one-row line
        TEXTS absent;   // the same lines without the key
        TEXTS messages; // rows of the missing-key messages
    };
    // The last row belongs to a one-row line, so it takes the value or reports the missing key
    // under all three selectors. In the pair before it, a row that is not selected stays empty
    // without a message.
    const std::vector<CASE> cases = {
        {"RX ONLY", {"v", "", "v"}, {"", "", ""}, {"1", "3"}},
        {"TX ONLY", {"", "v", "v"}, {"", "", ""}, {"2", "3"}},
        {"RX AND TX", {"v", "v", "v"}, {"", "", ""}, {"1", "2", "3"}},
    };
    for (const CASE& c : cases)
    {
        const IMPORT_RESULT present = run("xcvr_get_zano_field_value_count_or_2x_count_times", {"k", c.selector},
                                          {line("split", "1", {{"k", "v"}}), line("duplex", "1", {{"k", "v"}})});
        EXPECT_EQ(present.values, c.present) << c.selector;
        EXPECT_EQ(present.messages, TEXTS{}) << c.selector;

        const std::vector<IMPORT_LINE_TEXT> absent_lines = {line("split", "1"), line("duplex", "1")};
        const IMPORT_RESULT absent =
            run("xcvr_get_zano_field_value_count_or_2x_count_times", {"k", c.selector}, absent_lines);
        // A missing key still yields its rows, as empty texts, so later values keep their
        // positions.
        EXPECT_EQ(absent.values, c.absent) << c.selector;
        TEXTS expected;
        for (const std::string& row : c.messages)
            expected.push_back(missing(static_cast<unsigned>(std::stoi(row)), "k"));
        EXPECT_EQ(absent.messages, expected) << c.selector;

        // The report flag off keeps the rows silent; parameters after it
        // are not read.
        FILE_DATA file(absent_lines);
        // Built directly because the report flag has to be a BOOL parameter, while the helper used
        // above passes texts.
        IMPORT_CALL quiet("ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_zano_field_value_count_or_2x_count_times",
                          {"k", c.selector});
        quiet.add(FIELD_DATA_TYPE::BOOL, "false").add(FIELD_DATA_TYPE::INT, "7");
        const IMPORT_RESULT silent = quiet.run(file.data, s_block, s_format);
        EXPECT_EQ(silent.values, c.absent) << c.selector;
        EXPECT_EQ(silent.messages, TEXTS{}) << c.selector;
    }
}

TEST(KzXcvrRules, AnUnknownSelectorFailsOnlyAtATwoRowInstance)
{
    for (const char* rule : {"xcvr_get_zano_field_value_count_or_2x_count_times", "xcvr_evaluate_if_else_chain_kz"})
    {
        // The selector is the first parameter of the chain but the last one of the getter. Its
        // lower-case spelling is what makes it unknown, as the comparison respects case.
        const TEXTS parameters = std::string(rule) == "xcvr_evaluate_if_else_chain_kz"
                                     ? TEXTS{"rx and tx", "k", "v", "R", "D"}
                                     : TEXTS{"k", "rx and tx"};
        // None of these lines reaches a choice between two rows: duplex has one row per instance,
        // the off line is skipped, and the split line has no instances. The bad selector therefore
        // goes unnoticed and the two duplex rows remain.
        const IMPORT_RESULT one_row =
            run(rule, parameters, {line("duplex", "2", {{"k", "v"}}), line("off", "1"), line("split", "0")});
        EXPECT_EQ(one_row.values.size(), 2u) << rule;
        expect_failure(
            [&] {
                // The duplex line is handled first without complaint; the split line is where the
                // selector must be understood.
                run(rule, parameters, {line("duplex", "1"), line("split", "1")});
            },
            "Unexpected RX/TX/Both parameter value");
    }
}

TEST(KzXcvrRules, TheConstantGoesOnEveryRowOfActiveLines)
{
    const IMPORT_RESULT result = run("xcvr_set_const_value_count_or_2x_count_times", {"1"},
                                     {line("split", "2"), line("off", "3"), line("duplex", "1")});
    EXPECT_EQ(result.values, (TEXTS{"1", "1", "1", "1", "1"}));
    EXPECT_EQ(result.messages, TEXTS{});
}

TEST(KzXcvrRules, IfElseChain)
{
    // After the selector come triples of key, wanted text and result, tried in order. One
    // parameter left over after the triples is the default; two left over form a triple without
    // its result, which fails even when there are no lines.
    const TEXTS chain = {"RX ONLY", "a", "A", "first", "b", "B", "second"};
    TEXTS with_default = chain;
    with_default.push_back("other");
    const std::vector<IMPORT_LINE_TEXT> lines = {
        line("duplex", "1", {{"a", "X"}, {"b", "B"}}), // the first triple does not hold
        line("split", "1", {{"a", "A"}, {"b", "B"}}),  // the first that holds wins
        line("duplex", "1", {{"a", "a"}}),             // none holds (case counts)
        line("split", "1"),                            // none holds, two rows
    };
    // Row 1 takes "second" and row 2 takes "first". Rows 4 and 5 fall to the default, as "a" does
    // not equal "A" and the last line has neither key. Rows 3 and 6 are transmitter rows, which
    // "RX ONLY" leaves empty, default or not.
    const IMPORT_RESULT defaulted = run("xcvr_evaluate_if_else_chain_kz", with_default, lines);
    EXPECT_EQ(defaulted.values, (TEXTS{"second", "first", "", "other", "other", ""}));
    EXPECT_EQ(defaulted.messages, TEXTS{});

    // Without a default, an unmatched chain gives an empty text and an import error. Row 6 stays
    // silent, since the selector already excludes it.
    const IMPORT_RESULT plain = run("xcvr_evaluate_if_else_chain_kz", chain, lines);
    EXPECT_EQ(plain.values, (TEXTS{"second", "first", "", "", "", ""}));
    EXPECT_EQ(plain.messages, (TEXTS{import_error(4), import_error(5)}));

    // A triple that lacks its result.
    for (const TEXTS& incomplete : {TEXTS{"RX ONLY", "a", "A", "first", "b", "B"},
                                    TEXTS{"RX ONLY", "a", "A", "first", "b", "B", "second", "c", "C"}})
        expect_failure([&] { run("xcvr_evaluate_if_else_chain_kz", incomplete, {}); }, "params_iter != params_end");
}

TEST(KzXcvrRules, ValueMap)
{
    // Rows 1 and 2 belong to the split line, so the missing key lands on row 3 and the unmapped
    // "q" on row 4.
    const std::vector<IMPORT_LINE_TEXT> lines = {
        line("split", "1", {{"k", "x"}}), // mapped, on both rows
        line("duplex", "1"),              // key absent
        line("off", "1", {{"k", "q"}}),   // not in the map, inactive
        line("duplex", "1", {{"k", "y"}}),
    };
    // A repeated export text keeps its later value.
    const IMPORT_RESULT defaulted =
        run("xcvr_map_zano_to_zan_value_kz", {"k", "x", "X", "y", "Y1", "y", "Y2", "fallback"}, lines);
    // The default stands in for a missing key and suppresses its message, but it does not cover a
    // text outside the map: "q" gives an empty value and a message even though "fallback" was
    // supplied.
    EXPECT_EQ(defaulted.values, (TEXTS{"X", "X", "fallback", "", "Y2"}));
    EXPECT_EQ(defaulted.messages, TEXTS{unexpected(4, "k", "q")});

    // An even number of texts after the key leaves no default. The split line then reports its
    // missing key on each of its 2 x 2 rows, not once for the line.
    const IMPORT_RESULT plain = run("xcvr_map_zano_to_zan_value_kz", {"k", "x", "X", "y", "Y"},
                                    {line("split", "2"), line("duplex", "1", {{"k", "y"}})});
    EXPECT_EQ(plain.values, (TEXTS{"", "", "", "", "Y"}));
    EXPECT_EQ(plain.messages, (TEXTS{missing(1, "k"), missing(2, "k"), missing(3, "k"), missing(4, "k")}));
}

TEST(KzXcvrRules, TileFromTheOneValueOfAnotherRule)
{
    const std::vector<IMPORT_LINE_TEXT> lines = {line("split", "1"), line("duplex", "1")};
    const auto tile = [&](const std::string& part, const std::string& inner, const TEXTS& inner_parameters) {
        FILE_DATA file(lines);
        // An empty part means no header entry at all, which is a different case from an entry with
        // an empty text.
        if (!part.empty())
            file.data.add_header_data("PART", part);
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_w_or_u_tile", {"W", "U", "pre_", "_post", inner});
        for (const std::string& text : inner_parameters)
            call.add(FIELD_DATA_TYPE::STRING, text);
        return call.run(file.data, s_block, s_format);
    };
    const std::string opn = "ZANO_IMPORT_FUNCTIONS_JX::jx_import_string_from_version7_opn";
    // Separate from the helper above because this inner rule takes unsigned numbers after the
    // header name, whereas that helper passes everything as text.
    const auto opn_tile = [&](const std::string& part) {
        FILE_DATA file(lines);
        if (!part.empty())
            file.data.add_header_data("PART", part);
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_w_or_u_tile", {"W", "U", "pre_", "_post", opn});
        call.add(FIELD_DATA_TYPE::STRING, "PART")
            .add(FIELD_DATA_TYPE::UNSIGNED_INT, "2")
            .add(FIELD_DATA_TYPE::UNSIGNED_INT, "10")
            .add(FIELD_DATA_TYPE::UNSIGNED_INT, "1")
            .add(FIELD_DATA_TYPE::UNSIGNED_INT, "1");
        return call.run(file.data, s_block, s_format);
    };

    // One value: the first or second tile name, anything else the second;
    // the inner rule's own messages are dropped.
    const TEXTS w(3, "pre_W_post");
    // Three copies, because the split line has two rows and the duplex line one; the single tile
    // name is repeated on each of them.
    const TEXTS u(3, "pre_U_post");
    EXPECT_EQ(opn_tile("aWb").values, w);
    EXPECT_EQ(opn_tile("aUb").values, u);
    EXPECT_EQ(opn_tile("aXb").values, u);
    // A part number the substring rule cannot read, or none in the header (the
    // rule gives the empty text for both), names no tile: the second.
    for (const std::string& part : {std::string("a-part-name-too-long"), std::string()})
    {
        const IMPORT_RESULT unread = opn_tile(part);
        EXPECT_EQ(unread.values, u) << part;
        EXPECT_EQ(unread.messages, TEXTS{}) << part;
    }

    // Several values (one per line): empty rows, each with the import error.
    const TEXTS empty(3, "");
    const TEXTS errors = {import_error(1), import_error(2), import_error(3)};
    // The inner rule runs over both lines and returns "W" twice. Even equal values are not
    // accepted as one, so no tile is chosen and all three rows stay empty.
    const IMPORT_RESULT several = tile("", "IMPORT_FUNCTIONS::set_value", {"W"});
    EXPECT_EQ(several.values, empty);
    EXPECT_EQ(several.messages, errors);

    // An unknown rule fails before any line is read.
    FILE_DATA file(LINES{line("split", "x")});
    // The count "x" would have produced a count message if the line had been processed; the lookup
    // of the inner rule has to fail before that.
    IMPORT_CALL unknown("ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_w_or_u_tile", {"W", "U", "p", "s", "NO::such_rule"});
    expect_failure([&] { unknown.run(file.data, s_block, s_format); },
                   "Import function NO::such_rule not found in function map.");
}

TEST(KzXcvrRules, ParameterCounts)
{
    struct CASE
    {
        const char* rule;
        TEXTS parameters;
        const char* message;
    };
    // Each case falls outside the accepted number of parameters, mostly by one, so the minimum is
    // tested at its edge. The constant takes exactly one and is tried on both sides of it.
    const std::vector<CASE> cases = {
        {"xcvr_set_const_value_count_or_2x_count_times", {}, "ERROR: Function expects 1 parameters."},
        {"xcvr_set_const_value_count_or_2x_count_times", {"a", "b"}, "ERROR: Function expects 1 parameters."},
        {"xcvr_get_zano_field_value_count_or_2x_count_times", {"k"}, "ERROR: Function expects 2 or more parameters."},
        {"xcvr_evaluate_if_else_chain_kz", {"RX ONLY", "k", "v"}, "ERROR: Function expects 4 or more parameters."},
        {"xcvr_map_zano_to_zan_value_kz", {"k", "a"}, "ERROR: Function expects 3 or more parameters."},
        {"xcvr_get_w_or_u_tile", {"W", "U", "p", "s"}, "ERROR: Function expects 5 or more parameters."},
    };
    for (const CASE& c : cases)
        expect_failure([&] { run(c.rule, c.parameters, {line("split", "1")}); }, c.message);
    // Parameters are checked before the block is looked at.
    FILE_DATA file(LINES{});
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::xcvr_set_const_value_count_or_2x_count_times");
    // The block name is unknown as well, so getting the parameter message shows which check comes
    // first.
    expect_failure([&] { call.run(file.data, "no_such_block", s_format); }, "ERROR: Function expects 1 parameters.");
    // A report flag that is not a bool is refused by its value.
    IMPORT_CALL flag("ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_zano_field_value_count_or_2x_count_times", {"k", "RX ONLY"});
    // The text reads like a false flag, but its type is STRING, and the type is what gets it
    // refused. The list of lines is empty, so the refusal cannot depend on reaching a row.
    flag.add(FIELD_DATA_TYPE::STRING, "false");
    // Only the presence of a failure is required here, not its wording.
    EXPECT_NE(failure_message([&] { flag.run(file.data, s_block, s_format); }), "");
}

TEST(KzXcvrRules, AnAbsentBlockGivesNoValues)
{
    IMPORT_DATA data;
    for (const char* rule : {"populate_with_row_number_xcvr", "xcvr_set_const_value_count_or_2x_count_times"})
    {
        IMPORT_CALL call(std::string("ZANO_IMPORT_FUNCTIONS_KZ::") + rule);
        // The constant rule needs its one parameter; without it the parameter check would fail
        // before the absent block could be tried.
        if (std::string(rule) != "populate_with_row_number_xcvr")
            call.add("c");
        // The value already in the list must survive unchanged, showing that an absent block is
        // treated as nothing to append, without an error or a message.
        const IMPORT_RESULT result = call.run(data, s_block, s_format, {"x"});
        EXPECT_EQ(result.values, TEXTS{"x"});
        EXPECT_EQ(result.messages, TEXTS{});
    }
}
