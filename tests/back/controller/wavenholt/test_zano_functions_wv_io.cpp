/*
 * Runs the I/O import rules on small hand-written blocks and compares the rows they give. A line
 * gives one row per standard found on its pins, in byte order, and an external-memory line puts a
 * data row and a strobe row before them, even if no pin has those standards. The rules share this
 * layout and differ in what they write into a row, such as a count, a frequency, an average or a
 * mapped text. A test builds lines with pins or emif, joins the common parameters with the rule's
 * own and hands both to run. Messages name rows counted from 1 across the lines, after the values
 * already present.
 */
#include "../import_function_cases.h"

#include "rule_function_calls.h"
#include "wv_import_messages.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;
typedef std::vector<NAMED_PARAMETER> NAMED;

const std::string s_zano = "ZANO_IMPORT_FUNCTIONS_WV::";
const std::string s_io = "IO";

std::string missing(unsigned row, const std::string& key)
{
    return ::missing(row, s_io, key);
}

std::string unexpected(unsigned row, const std::string& key, const std::string& value)
{
    return ::unexpected(row, s_io, key, value);
}

// The named parameters of every I/O rule: lines whose "MEM" is "EMIF" are
// external-memory lines; pins 0 to 3 with their standard under "p@#std",
// counted by their standard itself (so a pin's value is its standard),
// "NONE" and the empty standard ignored; "DQ_STD" and "DQS_STD" are the
// standards of the data and strobe pins.
NAMED common(const std::string& max_index = "3")
{
    // Some tests replace an entry by its position: 1 is cmp_values and 5 is key_for_sum. A new
    // entry must go behind these, or those tests change the wrong parameter.
    return {{"zano_filter_keys", p_string("MEM")}, {"cmp_values", p_string("EMIF")},
            {"max_index", p_unsigned(max_index)},  {"io_std_key", p_string("p@#std")},
            {"ignore_io_std", p_string("NONE,")},  {"key_for_sum", p_string("p@#std")},
            {"key_for_check", p_string("p@#std")}, {"dq_io_std", p_string("DQ_STD")},
            {"dqs_io_std", p_string("DQS_STD")}};
}

NAMED with(NAMED named, const NAMED& more)
{
    // The rule's own entries go to the end, which keeps the positions of the common ones.
    named.insert(named.end(), more.begin(), more.end());
    return named;
}

// values_before stands for what earlier blocks have given. The rule appends to it, and the row
// numbers in by-row messages of by_map and emif_tr go on from its size.
IMPORT_RESULT run(const std::string& rule,
                  const std::vector<IMPORT_LINE_TEXT>& lines,
                  const NAMED& named,
                  const TEXTS& values_before = {})
{
    IMPORT_DATA data;
    add_block_lines(data, s_io, lines);
    IMPORT_CALL call(s_zano + rule);
    add_case_parameters(call, {}, named);
    return call.run(data, s_io, IMPORT_DATA::ZAN_FORMAT, values_before);
}

// A line with the given pin standards at pins 0, 1, ... and further entries.
IMPORT_LINE_TEXT pins(const TEXTS& standards, const std::vector<IMPORT_LINE_TEXT::value_type>& entries = {})
{
    // The standard of pin 0 is stored under "p0#std", the key that "p@#std" stands for at index 0.
    // An empty standard is stored too, so the rule sees an entry with an empty text and not a
    // missing key.
    IMPORT_LINE_TEXT line(entries.begin(), entries.end());
    for (std::size_t pin = 0; pin < standards.size(); ++pin)
        line["p" + std::to_string(pin) + "#std"] = standards[pin];
    return line;
}

// MEM with the value EMIF is what the filter in common() looks for. The entries are taken by value
// because this one is added to them.
IMPORT_LINE_TEXT emif(const TEXTS& standards, std::vector<IMPORT_LINE_TEXT::value_type> entries = {})
{
    entries.push_back({"MEM", "EMIF"});
    return pins(standards, entries);
}

const NAMED s_count = {{"count_field", p_string("COUNT")}};

TEST(WvImportIo, RowsPerStandardInByteOrder)
{
    const std::vector<IMPORT_LINE_TEXT> lines = {
        pins({"SSTL_12", "SSTL_12", "HSTL_12"}, {{"COUNT", "1"}}),
        // Ignored standards make no row; pin 4 is beyond max_index.
        pins({"NONE", "", "NONE", "NONE", "LVDS"}, {{"COUNT", "3"}}),
        emif({"DQ_STD", "DQS_STD", "DQ_STD", "SSTL_12"}, {{"COUNT", "2"}}),
        emif({"HSTL_12"}, {{"COUNT", "1"}}),
    };
    const IMPORT_RESULT result = run("wv_io_import_pins", lines, with(common(), s_count));
    // A row holds its number of pins times COUNT. The first line gives HSTL_12 1 and SSTL_12 2,
    // the second no row. The third has COUNT 2 and gives 2 * 2 = 4 for data, 2 for strobe and 2
    // for SSTL_12. The last has neither data nor strobe pins but keeps their rows with 0.
    EXPECT_EQ(result.values, (TEXTS{"1", "2", "4", "2", "2", "0", "0", "1"}));
    EXPECT_EQ(result.messages, TEXTS{});

    const IMPORT_RESULT lanes = run("wv_io_import_lane_count", lines, with(common(), s_count));
    // The lane count stands in the first row of a line and the others hold 0, so that a sum over
    // the rows counts a line once. The memory line with COUNT 2 gives 1 here.
    EXPECT_EQ(lanes.values, (TEXTS{"1", "0", "1", "0", "0", "1", "0", "0"}));

    // max_index 0 sees pin 0 only.
    EXPECT_EQ(run("wv_io_import_pins", {lines[0]}, with(common("0"), s_count)).values, TEXTS{"1"});
}

TEST(WvImportIo, AbsentBlockReadsNoParameter)
{
    // With no line in the block the rules give no value and ask for no parameter. The same empty
    // parameter list fails as soon as there is one line.
    IMPORT_DATA data;
    for (const char* rule : {"wv_io_import_by_map", "wv_io_import_const_for_emif", "wv_io_import_emif_freq",
                             "wv_io_import_emif_io_setting", "wv_io_import_emif_pin_variable", "wv_io_import_emif_pins",
                             "wv_io_import_emif_tr", "wv_io_import_lane_count", "wv_io_import_pins"})
    {
        SCOPED_TRACE(rule);
        EXPECT_EQ(IMPORT_CALL(s_zano + rule).run(data, s_io).values, TEXTS{});
        expect_failure([&] { run(rule, {pins({"A"})}, {}); }, "iter != container.end()");
    }
}

TEST(WvImportIo, MisconfiguredRules)
{
    // A parameter that is present but has the wrong type fails too: count_field must be a string.
    expect_failure(
        [&] {
            run("wv_io_import_pins", {pins({"A"})}, with(common(), {{"count_field", p_int("1")}}));
        },
        "Cannot return string from a type that is not FIELD_VALUE_STRING!");
    // Position 1 is cmp_values. Filter keys and values belong together in pairs, so two values for
    // the single key MEM are rejected.
    NAMED uneven = common();
    uneven[1].second = p_string("EMIF,DDR");
    expect_failure(
        [&] {
            run("wv_io_import_pins", {pins({"A"}, {{"COUNT", "1"}})}, with(uneven, s_count));
        },
        "num_keys == cmp_values.size()");
    // The line has neither F nor R, so the zero divisor is rejected even though there is no
    // frequency to divide.
    expect_failure(
        [&] {
            run("wv_io_import_emif_freq", {pins({"A"})},
                with(common(),
                     {{"import_field", p_string("F")}, {"divisor", p_unsigned("0")}, {"datarate_key", p_string("R")}}));
        },
        "divisor > 0");
    // Zero and a negative number are both tried, because the multiplier must be strictly positive.
    for (const char* multiplier : {"0", "-1"})
    {
        SCOPED_TRACE(multiplier);
        expect_failure(
            [&] {
                run("wv_io_import_emif_tr", {pins({"A"})},
                    with(common(), {{"tr", p_string("t@")},
                                    {"clk_freq", p_string("f@")},
                                    {"tr_multiplier", p_double(multiplier)}}));
            },
            "tr_multiplier > 0.0");
    }
    const NAMED emif_pins =
        with(common(),
             {{"value_for_sum", p_string("DM")}, {"count_field", p_string("COUNT")}, {"dq_width", p_unsigned("8")}});
    // The value is checked on an external-memory line only.
    EXPECT_EQ(run("wv_io_import_emif_pins", {pins({"A"}, {{"COUNT", "1"}})}, emif_pins).values, TEXTS{""});
    expect_failure(
        [&] {
            run("wv_io_import_emif_pins", {emif({"A"}, {{"COUNT", "1"}})}, emif_pins);
        },
        "This function expects either DQ or DQS for the value_for_sum named_parameter!");
}

TEST(WvImportIo, ByMapEveryRowOfTheLine)
{
    // With filter_cmp_equal false a line is kept if its SKIP differs from YES. FAST and SLOW are
    // parameters named after the texts that SLEW may hold, and their values are the results.
    const NAMED named = with(common(), {{"zano_key", p_string("SLEW")},
                                        {"FAST", p_string("fast")},
                                        {"SLOW", p_string("slow")},
                                        {"use_filter", p_bool("true")},
                                        {"filter_var_name", p_string("SKIP")},
                                        {"filter_var_setting", p_string("YES")},
                                        {"filter_cmp_equal", p_bool("false")}});
    const IMPORT_RESULT result = run("wv_io_import_by_map",
                                     {
                                         emif({"X"}, {{"SLEW", "FAST"}, {"SKIP", "NO"}}),
                                         emif({"X"}, {{"SKIP", "NO"}}),
                                         pins({"A", "B"}, {{"SLEW", "MEDIUM"}, {"SKIP", "NO"}}),
                                         pins({"A"}, {{"SLEW", "SLOW"}, {"SKIP", "YES"}}),
                                     },
                                     named, {"earlier"});
    // The last line has SKIP set to YES and gives neither a row nor a message, although SLOW has a
    // mapping. A memory line with only X on its pins has three rows, so its missing SLEW is
    // reported for rows 5, 6 and 7.
    EXPECT_EQ(result.values, (TEXTS{"earlier", "fast", "fast", "fast", "", "", "", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{missing(5, "SLEW"), missing(6, "SLEW"), missing(7, "SLEW"),
                                      unexpected(8, "SLEW", "MEDIUM"), unexpected(9, "SLEW", "MEDIUM")}));
}

TEST(WvImportIo, ConstantsAndSettingsOfTheMemoryRows)
{
    const std::vector<IMPORT_LINE_TEXT> lines = {emif({"DQ_STD", "B", "A"}), pins({"A"})};
    // The rows are data, strobe, A and B of the first line and A of the second. No dq_setting is
    // given, so the data row takes the default like the plain rows, and only the strobe row gets
    // its own setting.
    EXPECT_EQ(run("wv_io_import_const_for_emif", lines,
                  with(common(), {{"default_val", p_string("d")}, {"dqs_setting", p_string("s")}}))
                  .values,
              (TEXTS{"d", "s", "d", "d", "d"}));
    // Without the settings and the default the rows are still there, with empty values.
    EXPECT_EQ(run("wv_io_import_const_for_emif", lines, common()).values, (TEXTS{"", "", "", "", ""}));

    // The per-pin value of a standard's row is the most frequent one, the
    // first in byte order among equals; here the value key holds a mode.
    NAMED named = with(common(), {{"dq_setting", p_string("dq")},
                                  {"dqs_setting", p_string("dqs")},
                                  {"IN", p_string("input")},
                                  {"OUT", p_string("output")}});
    // Position 5 is key_for_sum, which now reads the direction of a pin instead of its standard.
    named[5].second = p_string("p@#dir");
    const IMPORT_RESULT result =
        run("wv_io_import_emif_io_setting",
            {emif({"A", "A", "A", "B"}, {{"p0#dir", "OUT"}, {"p1#dir", "IN"}, {"p2#dir", "OUT"}, {"p3#dir", "BIDIR"}}),
             pins({"A", "A"}, {{"p0#dir", "IN"}, {"p1#dir", "OUT"}})},
            named);
    // A has OUT twice and IN once, so its row is "output". In the second line IN and OUT occur
    // once each, and IN comes first in byte order. BIDIR has no parameter of that name, so row 4
    // is empty, and its message gives the key pattern and not the key of pin 3.
    EXPECT_EQ(result.values, (TEXTS{"dq", "dqs", "output", "", "input"}));
    EXPECT_EQ(result.messages, TEXTS{unexpected(4, "p@#dir", "BIDIR")});
}

TEST(WvImportIo, FrequencyWithTheDataRateFactor)
{
    // The value is FREQ times the factor named by RATE, divided by the divisor: 800 * 2 / 2 is 800
    // and 333.3 * 1 / 2 is 166.65. QDR has no factor among the parameters and is therefore an
    // unexpected value.
    const NAMED named = with(common(), {{"import_field", p_string("FREQ")},
                                        {"divisor", p_unsigned("2")},
                                        {"datarate_key", p_string("RATE")},
                                        {"DDR", p_unsigned("2")},
                                        {"SDR", p_unsigned("1")}});
    const IMPORT_RESULT result = run("wv_io_import_emif_freq",
                                     {
                                         emif({"A"}, {{"FREQ", "800"}, {"RATE", "DDR"}}),
                                         pins({"A"}, {{"FREQ", "333.3"}, {"RATE", "SDR"}}),
                                         emif({}),
                                         pins({"A", "B"}, {{"FREQ", "fast"}, {"RATE", "SDR"}}),
                                         pins({"A"}, {{"FREQ", "100"}, {"RATE", "QDR"}}),
                                     },
                                     named);
    // The third line has no pins and still gives rows 5 and 6 for data and strobe. Lines in error
    // keep their rows with empty values.
    EXPECT_EQ(result.values, (TEXTS{"800", "800", "800", "166.65", "", "", "", "", ""}));
    // One message per line, naming its first row; the data rate's message
    // takes the place of the frequency's.
    EXPECT_EQ(result.messages,
              (TEXTS{missing(5, "RATE"), unexpected(7, "FREQ", "fast"), unexpected(9, "RATE", "QDR")}));
}

TEST(WvImportIo, PinVariableAveragedOverTheRowsPins)
{
    NAMED named = with(common(), {{"key_to_avg", p_string("p@#slew")}, {"optional_mult", p_double("10")}});
    const IMPORT_RESULT result =
        run("wv_io_import_emif_pin_variable",
            {emif({"DQ_STD", "DQ_STD", "A"}, {{"p0#slew", "1"}, {"p1#slew", "2"}, {"p2#slew", "x"}}),
             pins({"A", "A"}, {{"p0#slew", "0.5"}, {"p1#slew", "1"}})},
            named);
    // The data pins average 1.5, which the multiplier 10 makes 15, and the second line gives 0.75
    // * 10 = 7.5. The strobe row without pins and the row whose only value is the unreadable "x"
    // both get 0.
    EXPECT_EQ(result.values, (TEXTS{"15", "0", "0", "7.5"}));
}

TEST(WvImportIo, MemoryPinCountsInTheFirstRow)
{
    // 18 data pins and 2 strobe pins, counted under their own standard.
    TEXTS standards(18, "DQ_STD");
    // The strobe standards land on pins 18 and 19 and A on pin 20, so the highest index has to be
    // 20 for the rule to see them.
    standards.insert(standards.end(), {"DQS_STD", "DQS_STD", "A"});
    const auto named = [](const std::string& value_for_sum, const std::string& dq_width) {
        return with(common("20"), {{"value_for_sum", p_string(value_for_sum)},
                                   {"count_field", p_string("COUNT")},
                                   {"dq_width", p_unsigned(dq_width)}});
    };
    const std::vector<IMPORT_LINE_TEXT> lines = {emif(standards, {{"COUNT", "2"}}), pins({"A"}, {{"COUNT", "5"}})};
    // Width 8 gives 2 strobe pins * 8 * COUNT 2 = 32, not the 36 of the 18 data pins themselves,
    // which is what width 0 gives. The other rows, and the plain line with its COUNT of 5, stay
    // empty.
    EXPECT_EQ(run("wv_io_import_emif_pins", lines, named("DQ", "8")).values, (TEXTS{"32", "", "", ""}));
    EXPECT_EQ(run("wv_io_import_emif_pins", lines, named("DQ", "0")).values, (TEXTS{"36", "", "", ""}));
    EXPECT_EQ(run("wv_io_import_emif_pins", lines, named("DQS", "0")).values, (TEXTS{"4", "", "", ""}));
    // The largest 32-bit width makes the product too large, which is reported as an unexpected
    // dq_width and not as a wrapped number.
    const IMPORT_RESULT overflow = run("wv_io_import_emif_pins", lines, named("DQ", "4294967295"));
    EXPECT_EQ(overflow.values, (TEXTS{"", "", "", ""}));
    EXPECT_EQ(overflow.messages, TEXTS{unexpected(1, "dq_width", "4294967295")});
}

TEST(WvImportIo, MissingOrUnreadableCountsKeepTheRows)
{
    const std::vector<IMPORT_LINE_TEXT> lines = {
        pins({"A", "B"}),
        emif({"A"}, {{"COUNT", "-1"}}),
        pins({"NONE"}),
        pins({"A"}, {{"COUNT", "3"}}),
    };
    for (const char* rule : {"wv_io_import_pins", "wv_io_import_emif_pins"})
    {
        SCOPED_TRACE(rule);
        // Both rules get the same parameters, although wv_io_import_pins has no use for
        // value_for_sum and dq_width; parameters it does not need do no harm.
        const IMPORT_RESULT result = run(rule, lines,
                                         with(common(), {{"count_field", p_string("COUNT")},
                                                         {"value_for_sum", p_string("DQ")},
                                                         {"dq_width", p_unsigned("8")}}));
        EXPECT_EQ(result.values.size(), 6u);
        // Only the first five rows are compared, because the sixth differs by rule: its line is no
        // memory line, so the memory rule leaves it empty while the other can count its pin.
        EXPECT_EQ(TEXTS(result.values.begin(), result.values.begin() + 5), (TEXTS{"", "", "", "", ""}));
        // A line is reported once, at its first row: rows 1 and 2 come from the first line and
        // rows 3 to 5 from the second. The line with only NONE has no COUNT either, but without
        // rows it gives no message.
        EXPECT_EQ(result.messages, (TEXTS{missing(1, "COUNT"), unexpected(3, "COUNT", "-1")}));
    }
}

TEST(WvImportIo, TogglePercentOfTheRowsPins)
{
    const NAMED named = with(common(), {{"tr", p_string("p@#tr")}, {"clk_freq", p_string("p@#f")}});
    const IMPORT_RESULT result =
        run("wv_io_import_emif_tr",
            {
                emif({"DQ_STD", "DQ_STD", "A"},
                     {{"p0#tr", "100"}, {"p0#f", "400"}, {"p1#tr", "300"}, {"p1#f", "400"}, {"p2#tr", "0"}}),
                pins({"A", "B"}, {{"p0#tr", "-5"}, {"p0#f", "100"}, {"p1#tr", "50"}, {"p1#f", "100"}}),
                pins({"A"}, {{"p0#tr", "1e308"}, {"p0#f", "1e-308"}}),
            },
            with(named, {{"tr_multiplier", p_double("2")}}), {"earlier"});
    // The data pins have the ratios 100 / 400 and 300 / 400, on average 0.5, which the multiplier
    // 2 makes 1. Pin 2 has a rate of 0 and no frequency, and that is 0 without an error. The
    // negative rate in row 5 and the quotient too large for a double in row 7 give an empty value
    // and a message.
    EXPECT_EQ(result.values, (TEXTS{"earlier", "1", "0", "0", "", "1", ""}));
    EXPECT_EQ(result.messages, (TEXTS{row_error(5), row_error(7)}));
}

TEST(WvImportIo, LaneCountTextAsTheLineWritesIt)
{
    const IMPORT_RESULT result =
        run("wv_io_import_lane_count", {pins({"B", "A"}, {{"COUNT", " 4 lanes"}}), pins({"A"}), pins({"NONE"})},
            with(common(), s_count));
    // The text is copied with its leading blank and is not read as a number. It goes to A, the
    // first row in byte order, although B is on pin 0.
    EXPECT_EQ(result.values, (TEXTS{" 4 lanes", "0", ""}));
    EXPECT_EQ(result.messages, TEXTS{missing(3, "COUNT")});
}
} // namespace
