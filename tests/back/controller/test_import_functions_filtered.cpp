/*
 * Checks the import functions that can drop block lines by a filter or by a set of allowed
 * settings, and the per-line routines for clock frequency, toggle percentage and the clock domain
 * comment. The first three tests call those routines directly on one line at a time; the later
 * ones name a function by its string, pass positional and named parameters, and compare the values
 * and messages collected over a whole list of lines. A dropped line leaves no value behind, while
 * a kept line that cannot be read leaves an empty one, usually with a message. Message numbers
 * therefore follow the position among the produced values, counted from 1, and not the position of
 * the line in the input.
 */
#include "import_function_cases.h"

#include "import_function_support.h"
#include "import_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The comparison is exact, so this must match the produced comment letter for letter, including
// the space that ends the first literal and joins it to the second.
const std::string s_comment = "Could not determine clock domain. One or more clock frequencies were set based on "
                              "toggle rate of corresponding data port.";

// The named filter that keeps the lines whose type is io or absent.
const std::vector<NAMED_PARAMETER> s_io_filter = {{"use_filter", p_bool("true")},
                                                  {"filter_var_name", p_string("type")},
                                                  {"filter_var_setting", p_string("io")},
                                                  {"filter_cmp_equal", p_bool("true")}};

// Takes the list by value, so the caller's parameters and the shared s_io_filter both stay
// unchanged while the four filter entries are appended to the copy.
std::vector<NAMED_PARAMETER> with_io_filter(std::vector<NAMED_PARAMETER> named)
{
    named.insert(named.end(), s_io_filter.begin(), s_io_filter.end());
    return named;
}

// Runs one per-line routine on one line and gives what it appended.
template <typename ROUTINE>
IMPORT_RESULT run_line(const IMPORT_LINE_TEXT& line, ROUTINE routine)
{
    // The target lives only for this call. The routine gets a pointer to it and appends into the
    // local result, so it must not keep either one after it returns.
    FIELD_TYPE_DESCRIPTION target;
    target.set_display_name("Target");
    IMPORT_RESULT result;
    routine(line, &target, result);
    return result;
}

// Both multipliers are 1, so the expected numbers show the bare rule: a positive clk is taken as
// it is, otherwise half of tr.
IMPORT_RESULT clock_frequency(const IMPORT_LINE_TEXT& line)
{
    return run_line(line, [](const IMPORT_LINE_TEXT& l, const FIELD_TYPE_DESCRIPTION* target, IMPORT_RESULT& r) {
        // Messages and values both land in the result that run_line returns, which lets one
        // comparison cover what was appended and what was reported.
        const IMPORT_OUTPUT output(IMPORT_DATA::ZAN_FORMAT, target, &s_case_block, &r.messages, r.values);
        IMPORT_FUNCTIONS::clock_frequency_from_line(l, output, "tr", "clk", 1.0, 1.0);
    });
}

// The multiplier of 100 turns the ratio of tr to clk into a percentage, so tr 25 with clk 100
// gives 25 * 100 / 100 = 25.
IMPORT_RESULT toggle_percent(const IMPORT_LINE_TEXT& line)
{
    return run_line(line, [](const IMPORT_LINE_TEXT& l, const FIELD_TYPE_DESCRIPTION* target, IMPORT_RESULT& r) {
        const IMPORT_OUTPUT output(IMPORT_DATA::ZAN_FORMAT, target, &s_case_block, &r.messages, r.values);
        IMPORT_FUNCTIONS::toggle_percent_from_line(l, output, "tr", "clk", 100.0);
    });
}

// This routine receives neither a target nor a message list, so it has no way to report a bad
// value here; the message lists of its cases are empty for that reason.
IMPORT_RESULT comment(const IMPORT_LINE_TEXT& line)
{
    return run_line(line, [](const IMPORT_LINE_TEXT& l, const FIELD_TYPE_DESCRIPTION*, IMPORT_RESULT& r) {
        IMPORT_FUNCTIONS::clock_domain_comment_for_line(l, "tr", "clk", r.values);
    });
}

// One input line with the single value it must append and the messages it must raise. An empty
// value is still a value: it stands for a line that gave no usable result.
struct LINE_CASE
{
    IMPORT_LINE_TEXT line;
    std::string value;
    std::vector<std::string> messages;
};

// Shared loop for the three per-line tests. The checks are non-fatal, so a failing case does not
// stop the ones after it.
template <typename ROUTINE>
void run_line_cases(ROUTINE routine, const std::vector<LINE_CASE>& cases)
{
    for (const LINE_CASE& test_case : cases)
    {
        const IMPORT_RESULT result = routine(test_case.line);
        std::string shown;
        // Spells the line out as key=value pairs, because the cases have no title and a failure
        // could not otherwise be traced to its input.
        for (const auto& entry : test_case.line)
            shown += entry.first + "=" + entry.second + " ";
        SCOPED_TRACE(shown);
        // Compares against a list of exactly one element, so a routine that appends nothing, or
        // appends twice, fails even where the expected text is empty.
        EXPECT_EQ(result.values, std::vector<std::string>{test_case.value});
        EXPECT_EQ(result.messages, test_case.messages);
    }
}
} // namespace

// A clk of 0 counts as absent and falls back to tr, so tr 50 gives 50 / 2 = 25, and with neither
// key the result is 0. A negative or non-numeric clk is reported and gives an empty value, with no
// fallback even if tr is good. A positive clk settles the result, so the unreadable tr beside 100
// goes unreported.
TEST(ImportFunctionsFiltered, ClockFrequencyFromLine)
{
    run_line_cases(clock_frequency,
                   {
                       {{{"clk", "100"}}, "100", {}},
                       {{{"clk", "0"}, {"tr", "50"}}, "25", {}},
                       {{{"tr", "50"}}, "25", {}},
                       {{}, "0", {}},
                       {{{"clk", "0"}, {"tr", "0"}}, "0", {}},
                       {{{"clk", "-5"}}, "", {unexpected_value_text(1, "clk", "-5")}},
                       {{{"clk", "fast"}, {"tr", "50"}}, "", {unexpected_value_text(1, "clk", "fast")}},
                       {{{"clk", "100"}, {"tr", "abc"}}, "100", {}},
                       {{{"tr", "-1"}}, "", {unexpected_value_text(1, "tr", "-1")}},
                   });
}

// Without a positive clock the expected percentage is 2, not a value scaled by 100: the clock is
// then taken as half the toggle rate, and 25 / 12.5 = 2. A tr that is 0 or absent gives 0. When
// both keys are unreadable only tr is reported, so tr is judged first.
TEST(ImportFunctionsFiltered, TogglePercentFromLine)
{
    run_line_cases(toggle_percent, {
                                       {{{"tr", "25"}, {"clk", "100"}}, "25", {}},
                                       {{{"tr", "25"}, {"clk", "0"}}, "2", {}},
                                       {{{"tr", "25"}}, "2", {}},
                                       {{{"tr", "0"}, {"clk", "100"}}, "0", {}},
                                       {{}, "0", {}},
                                       {{{"tr", "abc"}, {"clk", "bad"}}, "", {unexpected_value_text(1, "tr", "abc")}},
                                       {{{"tr", "5"}, {"clk", "-100"}}, "", {unexpected_value_text(1, "clk", "-100")}},
                                   });
}

// The comment appears only for a positive tr together with a clk that is 0 or absent. An
// unreadable clk or a negative tr gives an empty comment, which keeps one entry per line.
TEST(ImportFunctionsFiltered, ClockDomainCommentForLine)
{
    run_line_cases(comment, {
                                {{{"tr", "10"}, {"clk", "0"}}, s_comment, {}},
                                {{{"tr", "10"}}, s_comment, {}},
                                {{{"tr", "10"}, {"clk", "50"}}, "", {}},
                                {{{"tr", "0"}, {"clk", "0"}}, "", {}},
                                {{{"clk", "0"}}, "", {}},
                                {{{"tr", "10"}, {"clk", "x"}}, "", {}},
                                {{{"tr", "-10"}}, "", {}},
                            });
}

// Covers plain copying, scaling, matching and constants, each with or without the filter. A line
// that has no type key passes the filter whether filter_cmp_equal is true or false.
TEST(ImportFunctionsFiltered, FilteredImportsOfKeys)
{
    // Four lines chosen to separate the outcomes: an io line with a number, a core line, an
    // untyped line whose k is not a number, and an io line without k.
    const std::vector<IMPORT_LINE_TEXT> typed_lines = {
        {{"type", "io"}, {"k", "0.5"}}, {{"type", "core"}, {"k", "1"}}, {{"k", "n/a"}}, {{"type", "io"}}};
    // Each case gives a title, the function, its positional and named parameters, the lines, then
    // the expected values and messages. With a multiplier of 1000, 0.5 becomes 500 and n/a is
    // reported; with a multiplier of 1, or none, the text is copied without being parsed. Under
    // the io filter the core line vanishes, so the missing k of the fourth line is reported as
    // number 3. A line that fails the match on mode is not dropped: it gives an empty value, so
    // the results stay aligned.
    run_import_cases({
        {"import_by_field_if_not_filtered scaled, without filter",
         "import_by_field_if_not_filtered",
         {},
         {{"zano_key", p_string("k")}, {"optional_mult", p_double("1000")}},
         typed_lines,
         {"500", "1000", "", ""},
         {unexpected_value_text(3, "k", "n/a"), missing_key_text(4, "k")}},
        {"import_by_field_if_not_filtered copies with a multiplier of 1",
         "import_by_field_if_not_filtered",
         {},
         {{"zano_key", p_string("k")}, {"optional_mult", p_double("1")}},
         {{{"k", "n/a"}}, {{"k", ""}}},
         {"n/a", ""},
         {}},
        {"import_by_field_if_not_filtered with the filter: other types dropped, no type kept",
         "import_by_field_if_not_filtered",
         {},
         with_io_filter({{"zano_key", p_string("k")}}),
         typed_lines,
         {"0.5", "n/a", ""},
         {missing_key_text(3, "k")}},
        {"filter without equal switch drops the io lines",
         "import_by_field_if_not_filtered",
         {},
         {{"zano_key", p_string("k")},
          {"use_filter", p_bool("true")},
          {"filter_var_name", p_string("type")},
          {"filter_var_setting", p_string("io")},
          {"filter_cmp_equal", p_bool("false")}},
         typed_lines,
         {"1", "n/a"},
         {}},
        {"import_by_field_if_match_and_not_filtered",
         "import_by_field_if_match_and_not_filtered",
         {},
         {{"zano_key", p_string("k")},
          {"match_attribute", p_string("mode")},
          {"match_setting", p_string("on")},
          {"optional_mult", p_double("2")}},
         {{{"mode", "on"}, {"k", "3"}}, {{"mode", "off"}, {"k", "3"}}, {{"k", "3"}}, {{"mode", "on"}}},
         {"6", "", "", ""},
         {missing_key_text(3, "mode"), missing_key_text(4, "k")}},
        {"import_const_if_not_filtered with (key, setting)",
         "import_const_if_not_filtered",
         {p_string("mode"), p_string("on")},
         with_io_filter({{"import_val", p_string("yes")}}),
         {{{"mode", "on"}}, {{"mode", "off"}}, {}, {{"mode", "on"}, {"type", "core"}}},
         {"yes", "", ""},
         {}},
        {"import_const_if_not_filtered ignores three positional parameters",
         "import_const_if_not_filtered",
         {p_string("mode"), p_string("on"), p_string("x")},
         {{"import_val", p_string("yes")}},
         {{{"mode", "off"}}, {}},
         {"yes", "yes"},
         {}},
    });
}

// Here the text found in a line is itself looked up as the name of a parameter, so FAST yields
// fast.
TEST(ImportFunctionsFiltered, FilteredImportsThroughNamedMaps)
{
    // The extended form reads its positional parameters in triples of key, setting and source key.
    // With dir=in the source is k_in, so the first line gives a although k holds B. The default
    // key serves only lines that match no triple: the last line matches dir=in but lacks k_in, so
    // k_in is reported and k is not used instead.
    run_import_cases({
        {"import_by_map_if_not_filtered",
         "import_by_map_if_not_filtered",
         {},
         with_io_filter({{"zano_key", p_string("k")}, {"FAST", p_string("fast")}, {"SLOW", p_string("slow")}}),
         {{{"k", "FAST"}}, {{"k", "SLOW"}, {"type", "core"}}, {}, {{"k", "SLOW"}, {"type", "io"}}},
         {"fast", "", "slow"},
         {missing_key_text(2, "k")}},
        {"import_by_extended_map_if_not_filtered: first matching triple, else the default key",
         "import_by_extended_map_if_not_filtered",
         {p_string("dir"), p_string("in"), p_string("k_in"), p_string("dir"), p_string("out"), p_string("k_out")},
         {{"default_zano_key", p_string("k")}, {"A", p_string("a")}, {"B", p_string("b")}},
         {{{"dir", "in"}, {"k_in", "A"}, {"k", "B"}},
          {{"dir", "out"}, {"k_out", "B"}},
          {{"dir", "bidir"}, {"k", "A"}},
          {{"dir", "in"}, {"k", "A"}}},
         {"a", "b", "a", ""},
         {missing_key_text(4, "k_in")}},
    });
    // The expected strings are the texts of the failed checks, so rewording a condition or
    // renaming a variable in the import functions breaks these cases. A count of two fails the
    // minimum of 3, and four passes it but is no multiple of 3.
    run_import_failure_cases({
        {"an imported text without a named mapping",
         "import_by_map_if_not_filtered",
         {},
         {{"zano_key", p_string("k")}},
         {{{"k", "FAST"}}},
         "iter != container.end()"},
        {"extended map with two parameters",
         "import_by_extended_map_if_not_filtered",
         {p_string("dir"), p_string("in")},
         {{"default_zano_key", p_string("k")}},
         {},
         "translation_parameters.size() >= 3"},
        {"extended map with four parameters",
         "import_by_extended_map_if_not_filtered",
         {p_string("dir"), p_string("in"), p_string("k"), p_string("x")},
         {{"default_zano_key", p_string("k")}},
         {},
         "(translation_parameters.size() % 3) == 0"},
    });
}

// The positional parameters are the value key, the determining key, and then the settings that
// form the set.
TEST(ImportFunctionsFiltered, FieldValueOrConstantIfOtherFieldInSet)
{
    const std::vector<PARAMETER_TEXT> parameters = {p_string("v"), p_string("d"), p_string("x"), p_string("y")};
    // The second and third lines both have d outside the set, but only the second is dropped
    // silently when v is read. The third lacks v and leaves an empty value plus a message, which
    // shows that v is looked up before the set is consulted.
    const std::vector<IMPORT_LINE_TEXT> lines = {
        {{"d", "x"}, {"v", "1"}}, {{"d", "z"}, {"v", "2"}}, {{"d", "z"}}, {{"v", "3"}}, {{"d", "y"}, {"v", "4"}}};
    // With const the result is the first parameter's own text, so v is not read from the line. The
    // missing v then goes unreported, both z lines disappear, and the missing d moves from number
    // 3 to number 2.
    run_import_cases({
        {"value of v; outside the set dropped, but a missing v still reported",
         "import_field_value_or_const_if_other_field_in_set",
         parameters,
         {},
         lines,
         {"1", "", "", "4"},
         {missing_key_text(2, "v"), missing_key_text(3, "d")}},
        {"v itself with const",
         "import_field_value_or_const_if_other_field_in_set",
         parameters,
         {{"const", p_bool("true")}},
         lines,
         {"v", "", "v"},
         {missing_key_text(2, "d")}},
    });
    run_import_failure_cases({{"one positional parameter",
                               "import_field_value_or_const_if_other_field_in_set",
                               {p_string("v")},
                               {},
                               lines,
                               "ERROR: Function expects at least 2 parameters."}});
}

// Keys pair up by position, a with x and b with y, and only the toggle-rate key decides the
// choice. A clock key of the other pair is ignored even when the line holds it.
TEST(ImportFunctionsFiltered, ClockPairsChosenPerLine)
{
    // tr = a,b and clk_freq = x,y: the first toggle-rate key the line holds
    // chooses the pair; a line with neither uses the last pair.
    const std::vector<NAMED_PARAMETER> named = {{"tr", p_string("a,b")}, {"clk_freq", p_string("x,y")}};
    // In the first line b selects y, which is absent, so the result is 10 / 2 = 5 and x=100 plays
    // no part. In the filter case the multipliers act on separate paths: 2 * 1e6 gives 2e+06 when
    // the clock is used, while a=3 gives 3 * 4 / 2 = 6 with no frequency multiplier applied.
    run_import_cases({
        {"clock frequencies",
         "clk_freq_from_clk_and_tr",
         {},
         named,
         {{{"b", "10"}, {"x", "100"}}, {{"y", "70"}, {"x", "100"}}, {{"a", "10"}, {"b", "20"}, {"y", "90"}}},
         {"5", "70", "5"},
         {}},
        {"toggle percentages with multiplier",
         "toggle_percent_from_tr_and_clk",
         {},
         {{"tr", p_string("a,b")}, {"clk_freq", p_string("x,y")}, {"tr_multiplier", p_double("100")}},
         {{{"b", "25"}, {"y", "100"}, {"x", "50"}}, {{"a", "25"}, {"y", "100"}}, {}},
         {"25", "2", "0"},
         {}},
        {"multipliers and the filter",
         "clk_freq_from_clk_and_tr",
         {},
         with_io_filter({{"tr", p_string("a")},
                         {"clk_freq", p_string("x")},
                         {"tr_multiplier", p_double("4")},
                         {"freq_multiplier", p_double("1e6")}}),
         {{{"x", "2"}}, {{"a", "3"}, {"type", "io"}}, {{"x", "2"}, {"type", "core"}}},
         {"2e+06", "6"},
         {}},
    });
    // Parameters are checked even though the only line is empty. The lists must be equally long,
    // and a trailing comma counts: "x," has two entries against one for "a". Multipliers must be
    // above 0, and an enabled filter needs its setting, with as many entries as there are filter
    // names.
    run_import_failure_cases({
        {"lists of different length",
         "clk_freq_from_clk_and_tr",
         {},
         {{"tr", p_string("a,b")}, {"clk_freq", p_string("x")}},
         {{}},
         "clk_freq_fields.size() == tr_fields.size()"},
        {"toggle lists of different length",
         "toggle_percent_from_tr_and_clk",
         {},
         {{"tr", p_string("a")}, {"clk_freq", p_string("x,")}},
         {{}},
         "clk_freq_fields.size() == tr_fields.size()"},
        {"tr_multiplier 0",
         "toggle_percent_from_tr_and_clk",
         {},
         {{"tr", p_string("a")}, {"clk_freq", p_string("x")}, {"tr_multiplier", p_double("0")}},
         {{}},
         "tr_multiplier > 0.0"},
        {"freq_multiplier negative",
         "clk_freq_from_clk_and_tr_if_field_in_set",
         {},
         {{"tr", p_string("a")}, {"clk_freq", p_string("x")}, {"freq_multiplier", p_double("-1")}},
         {{}},
         "clk_freq_multiplier > 0.0"},
        {"missing clk_freq", "clk_freq_from_clk_and_tr", {}, {{"tr", p_string("a")}}, {{}}, "iter != container.end()"},
        {"filter without its setting",
         "toggle_percent_from_tr_and_clk",
         {},
         {{"tr", p_string("a")},
          {"clk_freq", p_string("x")},
          {"use_filter", p_bool("true")},
          {"filter_var_name", p_string("type")},
          {"filter_cmp_equal", p_bool("true")}},
         {{}},
         "iter != container.end()"},
        {"filter lists of different length",
         "clk_freq_from_clk_and_tr",
         {},
         {{"tr", p_string("a")},
          {"clk_freq", p_string("x")},
          {"use_filter", p_bool("true")},
          {"filter_var_name", p_string("type,mode")},
          {"filter_var_setting", p_string("io")},
          {"filter_cmp_equal", p_bool("true")}},
         {{}},
         "name_vec_size == setting_fields.size()"},
    });
}

// Positional parameters, when given, name a determining key and its allowed settings. A line with
// another setting is dropped, but one without the key keeps its place with an empty value and a
// message.
TEST(ImportFunctionsFiltered, DeterminerSetSelectsLines)
{
    const std::vector<NAMED_PARAMETER> named = {{"tr", p_string("tr")}, {"clk_freq", p_string("clk")}};
    // The lines are, in order, an allowed mode with a clock, a mode outside the set, no mode at
    // all, and an allowed mode with only a toggle rate.
    const std::vector<IMPORT_LINE_TEXT> lines = {{{"mode", "on"}, {"clk", "100"}, {"tr", "10"}},
                                                 {{"mode", "idle"}, {"clk", "100"}},
                                                 {{"clk", "50"}},
                                                 {{"mode", "off"}, {"tr", "10"}}};
    const std::vector<PARAMETER_TEXT> on_or_off = {p_string("mode"), p_string("on"), p_string("off")};
    // With the set, the third line gives an empty value although its clk of 50 is usable, because
    // mode is missing; without a set the same line gives 50. The last line has no clock, so it
    // gives 10 / 2 = 5 as a frequency, 2 as a percentage, and the comment text.
    run_import_cases({
        {"clock frequency of lines whose mode is on or off",
         "clk_freq_from_clk_and_tr_if_field_in_set",
         on_or_off,
         named,
         lines,
         {"100", "", "5"},
         {missing_key_text(2, "mode")}},
        {"clock frequency of every line without a set",
         "clk_freq_from_clk_and_tr_if_field_in_set",
         {},
         named,
         lines,
         {"100", "100", "50", "5"},
         {}},
        {"toggle percentages",
         "toggle_percent_from_tr_and_clk_if_field_in_set",
         on_or_off,
         {{"tr", p_string("tr")}, {"clk_freq", p_string("clk")}, {"tr_multiplier", p_double("100")}},
         lines,
         {"10", "", "2"},
         {missing_key_text(2, "mode")}},
        {"comments",
         "comment_if_no_clk_domain_if_field_in_set",
         on_or_off,
         named,
         lines,
         {"", "", s_comment},
         {missing_key_text(2, "mode")}},
    });
    const std::vector<std::string> set_functions = {"clk_freq_from_clk_and_tr_if_field_in_set",
                                                    "toggle_percent_from_tr_and_clk_if_field_in_set",
                                                    "comment_if_no_clk_domain_if_field_in_set"};
    // The three functions must agree on these checks: a determining key without any setting is
    // refused, while no positional parameters at all is valid and selects every line.
    for (const std::string& function : set_functions)
        run_import_failure_cases({
            {"a single parameter",
             function,
             {p_string("mode")},
             named,
             lines,
             "ERROR: Function expects either 0, or 2 or more parameters."},
            {"an empty determiner key",
             function,
             {p_string(""), p_string("on")},
             named,
             lines,
             "!determiner_field_name.empty()"},
        });
}

// For the listed functions an absent block means an empty result, not a failure, even when the
// parameters are wrong. Moving a parameter check ahead of the block lookup in one of them would
// break this.
TEST(ImportFunctionsFiltered, AMissingBlockGivesNothingBeforeAnyCheck)
{
    const std::vector<std::string> functions = {"import_by_field_if_not_filtered",
                                                "import_by_field_if_match_and_not_filtered",
                                                "import_by_map_if_not_filtered",
                                                "import_const_if_not_filtered",
                                                "import_field_value_or_const_if_other_field_in_set",
                                                "clk_freq_from_clk_and_tr",
                                                "clk_freq_from_clk_and_tr_if_field_in_set",
                                                "toggle_percent_from_tr_and_clk",
                                                "toggle_percent_from_tr_and_clk_if_field_in_set",
                                                "comment_if_no_clk_domain_if_field_in_set"};
    for (const std::string& function : functions)
    {
        SCOPED_TRACE(function);
        IMPORT_DATA data;
        // The data holds a different block from the requested B, so the run meets data that is
        // present but lacks the block.
        add_block_lines(data, "OTHER", {{{"k", "1"}}});
        // One positional parameter and no named ones break every check.
        IMPORT_CALL call("IMPORT_FUNCTIONS::" + function, {"k"});
        const IMPORT_RESULT result = call.run(data, "B");
        EXPECT_TRUE(result.values.empty());
        EXPECT_TRUE(result.messages.empty());
    }
    // The extended map function is left out of the list because it checks its parameters first:
    // with one positional parameter it fails although the data has no block at all.
    IMPORT_DATA data;
    IMPORT_CALL extended("IMPORT_FUNCTIONS::import_by_extended_map_if_not_filtered", {"k"});
    expect_failure([&] { extended.run(data, "B"); }, "translation_parameters.size() >= 3");
}
