/*
 * Runs import functions by name on small blocks of key and value lines and compares the values and
 * messages they give with the expected ones. A case carries a label, a function name, positional
 * and named parameters and the lines, then either the expected values and messages or, for a
 * failure, one expected text. run_import_cases and run_import_failure_cases work through tables of
 * such cases. Tests that need a missing block, values already in the list, a thrown exception or a
 * host export fill an IMPORT_DATA themselves and then run an IMPORT_CALL on a named block. Rows in
 * the expected messages count from 1.
 */
#include "import_function_cases.h"

#include "import_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tail of the generic message, which starts with a space because the test appends it straight
// after the closing quote of the field name.
const std::string s_review = " will be set to default value. Please review this field to ensure that this is "
                             "appropriate for your application.";
} // namespace

TEST(ImportFunctions, CopiedAndConditionalValues)
{
    // The conditional functions ask just for the key they are about to use. With (c, ON, k, 0), a
    // line with c=OFF gives 0 although k is missing, c=ON without k reports k, and a line without
    // c reports c alone. The comparison heeds case, so c=on gives 0.
    // import_value_from_field_based_on_other_field is stricter: c=ON with k1=1 but no k2 gives an
    // empty value and reports k2, and an empty line gives three messages. A default or fallback
    // does not stand in for a missing key.
    run_import_cases({
        {"set_value: one text per line",
         "set_value",
         {p_string("7")},
         {},
         {{{"k", "1"}}, {}, {{"x", "2"}}, {{"k", ""}}},
         {"7", "7", "7", "7"},
         {}},
        {"set_to_field_value_of_import_file",
         "set_to_field_value_of_import_file",
         {p_string("k")},
         {},
         {{{"k", "a"}}, {{"x", "1"}}, {{"k", ""}}},
         {"a", "", ""},
         {missing_key_text(2, "k")}},
        {"import_module_and_comment: a leading = is kept a text",
         "import_module_and_comment",
         {p_string("k")},
         {},
         {{{"k", "=SUM(A1)"}}, {{"k", "a=b"}}, {{"k", ""}}, {}},
         {"'=SUM(A1)", "a=b", "", ""},
         {missing_key_text(4, "k")}},
        {"conditional_import1 (c, ON, k, 0)",
         "conditional_import1",
         {p_string("c"), p_string("ON"), p_string("k"), p_string("0")},
         {},
         {{{"c", "ON"}, {"k", "5"}}, {{"c", "OFF"}}, {{"c", "ON"}}, {{"k", "1"}}, {{"c", "on"}, {"k", "5"}}},
         {"5", "0", "", "", "0"},
         {missing_key_text(3, "k"), missing_key_text(4, "c")}},
        {"conditional_import2 (c, ON, t, k)",
         "conditional_import2",
         {p_string("c"), p_string("ON"), p_string("t"), p_string("k")},
         {},
         {{{"c", "ON"}}, {{"c", "OFF"}, {"k", "5"}}, {{"c", "OFF"}}},
         {"t", "5", ""},
         {missing_key_text(3, "k")}},
        {"conditional_import_two_fields (c, ON, k1, k2)",
         "conditional_import_two_fields",
         {p_string("c"), p_string("ON"), p_string("k1"), p_string("k2")},
         {},
         {{{"c", "ON"}, {"k1", "1"}}, {{"c", "OFF"}, {"k2", "2"}}, {{"c", "OFF"}, {"k1", "1"}}, {}},
         {"1", "2", "", ""},
         {missing_key_text(3, "k2"), missing_key_text(4, "c")}},
        {"import_value_from_field_based_on_other_field needs all three keys",
         "import_value_from_field_based_on_other_field",
         {p_string("c"), p_string("ON"), p_string("k1"), p_string("k2")},
         {},
         {{{"c", "ON"}, {"k1", "1"}, {"k2", "2"}},
          {{"c", "OFF"}, {"k1", "1"}, {"k2", "2"}},
          {{"c", "ON"}, {"k1", "1"}},
          {}},
         {"1", "2", "", ""},
         {missing_key_text(3, "k2"), missing_key_text(4, "c"), missing_key_text(4, "k1"), missing_key_text(4, "k2")}},
        {"field_switch_with_default",
         "field_switch_with_default",
         {p_string("k"), p_string("none"), p_string("a"), p_string("1"), p_string("b"), p_string("2")},
         {},
         {{{"k", "a"}}, {{"k", "c"}}, {}, {{"k", "b"}}},
         {"1", "none", "", "2"},
         {missing_key_text(3, "k")}},
        {"map_field_value_to_another_value",
         "map_field_value_to_another_value",
         {p_string("k"), p_string("a"), p_string("b")},
         {},
         {{{"k", "a"}}, {{"k", "c"}}, {}},
         {"b", "c", ""},
         {"Error importing a valid value. Field \"Target\" will be set to b. Please review this field to ensure "
          "that this is appropriate for your application.",
          missing_key_text(3, "k")}},
    });
}

// Texts are matched with the keys of the map as numbers, not as characters: "2.000" finds 2.0 and
// "1e0" finds 1.0.
TEST(ImportFunctions, MappedDoubleValues)
{
    // Number and result take turns, and a result may be of another kind than its neighbours.
    // Results come out in the form of their kind, so the double 0.50 is expected as "0.5" and the
    // int 7 as "7".
    const std::vector<PARAMETER_TEXT> pairs = {p_double("1.0"), p_string("x"), p_double("2.0"), p_string("y"),
                                               p_double("4"),   p_int("7"),    p_double("5"),   p_double("0.50")};
    // Puts the key and the two flags before the pairs: 3 + 8 = 11 parameters. The count has to
    // stay odd and at least 5, or map_double_values fails as ParameterChecks shows, so a new entry
    // in the map needs both its number and its result.
    auto parameters = [&](const char* report_unmapped, const char* report_missing) {
        std::vector<PARAMETER_TEXT> all = {p_string("k"), p_bool(report_unmapped), p_bool(report_missing)};
        all.insert(all.end(), pairs.begin(), pairs.end());
        return all;
    };
    // With report_unmapped false, a number that is not in the map passes through in its shortest
    // form ("2.50" gives "2.5"); with true, it gives an empty value and a message. A text that is
    // no number, such as "abc", is reported even when report_unmapped is false. An empty text and
    // a single space are silently empty, while two spaces are reported, hence the message for row
    // 11 and none for row 4. With report_missing false, a line without the key loses its message
    // but not its row: "y" stays third.
    run_import_cases({
        {"exact, numeric, blank and unparsable texts",
         "map_double_values",
         parameters("false", "true"),
         {},
         {{{"k", "1"}},
          {{"k", "2.000"}},
          {{"k", "3"}},
          {{"k", " "}},
          {{"k", ""}},
          {{"k", "abc"}},
          {},
          {{"k", "2.50"}},
          {{"k", "4"}},
          {{"k", "5"}},
          {{"k", "  "}}},
         {"x", "y", "3", "", "", "", "", "2.5", "7", "0.5", ""},
         {unexpected_value_text(6, "k", "abc"), missing_key_text(7, "k"), unexpected_value_text(11, "k", "  ")}},
        {"unmapped values reported",
         "map_double_values",
         parameters("true", "true"),
         {},
         {{{"k", "3"}}, {{"k", "1e0"}}},
         {"", "x"},
         {unexpected_value_text(1, "k", "3")}},
        {"a line without the key keeps its row when missing keys are not reported",
         "map_double_values",
         parameters("false", "false"),
         {},
         {{{"k", "1"}}, {}, {{"k", "2"}}},
         {"x", "", "y"},
         {}},
    });
}

// A text that cannot be read as the number the function needs gives an empty value and a message
// that quotes the text, and the lines after it are still converted.
TEST(ImportFunctions, ScaledAndConvertedNumbers)
{
    // The kind of the multiplier decides which texts are accepted: the unsigned 3 turns 7 into 21
    // but rejects -7 and 2.5, while the double 0.5 turns 7 into 3.5. Unsigned products are cut to
    // 32 bits: 2147483649 * 2 = 4294967298, less 4294967296, leaves 2. The mega conversion divides
    // by a million, so 2e6 gives 2, and the binary text 1010 is ten and gives 1e-05. The notation
    // is looked at when a line holds the key, so OCTAL passes here and fails in ParameterChecks.
    run_import_cases({
        {"field_div_by_const by 4",
         "field_div_by_const",
         {},
         {{"import_field", p_string("k")}, {"divisor", p_unsigned("4")}},
         {{{"k", "10"}}, {{"k", "ten"}}, {}, {{"k", "-2"}}},
         {"2.5", "", "", "-0.5"},
         {unexpected_value_text(2, "k", "ten"), missing_key_text(3, "k")}},
        {"field_mult_by_const by the unsigned 3",
         "field_mult_by_const",
         {},
         {{"import_field", p_string("k")}, {"multiplier", p_unsigned("3")}},
         {{{"k", "7"}}, {{"k", "-7"}}, {{"k", "2.5"}}, {}},
         {"21", "", "", ""},
         {unexpected_value_text(2, "k", "-7"), unexpected_value_text(3, "k", "2.5"), missing_key_text(4, "k")}},
        {"field_mult_by_const wraps in 32 bits",
         "field_mult_by_const",
         {},
         {{"import_field", p_string("k")}, {"multiplier", p_unsigned("2")}},
         {{{"k", "2147483649"}}},
         {"2"},
         {}},
        {"field_mult_by_const by the double 0.5",
         "field_mult_by_const",
         {},
         {{"import_field", p_string("k")}, {"multiplier", p_double("0.5")}},
         {{{"k", "7"}}, {{"k", "x"}}},
         {"3.5", ""},
         {unexpected_value_text(2, "k", "x")}},
        {"decimal notation",
         "convert_base_to_mega_double_format",
         {p_string("k"), p_string("DECIMAL")},
         {},
         {{{"k", "2e6"}}, {{"k", "abc"}}, {}, {{"k", "1500000"}}},
         {"2", "", "", "1.5"},
         {unexpected_value_text(2, "k", "abc"), missing_key_text(3, "k")}},
        {"binary notation",
         "convert_base_to_mega_double_format",
         {p_string("k"), p_string("BINARY")},
         {},
         {{{"k", "1010"}}, {{"k", "0"}}},
         {"1e-05", "0"},
         {}},
        {"an unknown notation fails only at a line that holds the key",
         "convert_base_to_mega_double_format",
         {p_string("k"), p_string("OCTAL")},
         {},
         {{}},
         {""},
         {missing_key_text(1, "k")}},
    });
}

// The field is read as the kind of the threshold before the two are compared, so the same text can
// be valid for one threshold and reported for another.
TEST(ImportFunctions, ThresholdsOfTheirOwnKind)
{
    // Equality counts as reached: 8 against 8 and 7.5 against 7.5 give TRUE. The int threshold
    // accepts -9 as a number below it but reports 7.5. The unsigned threshold reports -1 instead
    // of letting it wrap to a large number, which would give TRUE. A text threshold gets by here
    // because the line lacks the key; ParameterChecks runs it on a line that has it.
    run_import_cases({
        {"int threshold 8",
         "import_field_is_ge_threshold",
         {p_string("k"), p_int("8")},
         {},
         {{{"k", "8"}}, {{"k", "7"}}, {{"k", "7.5"}}, {}, {{"k", "-9"}}},
         {"TRUE", "FALSE", "", "", "FALSE"},
         {unexpected_value_text(3, "k", "7.5"), missing_key_text(4, "k")}},
        {"unsigned threshold 8",
         "import_field_is_ge_threshold",
         {p_string("k"), p_unsigned("8")},
         {},
         {{{"k", "9"}}, {{"k", "-1"}}},
         {"TRUE", ""},
         {unexpected_value_text(2, "k", "-1")}},
        {"double threshold 7.5",
         "import_field_is_ge_threshold",
         {p_string("k"), p_double("7.5")},
         {},
         {{{"k", "7.5"}}, {{"k", "7.49"}}},
         {"TRUE", "FALSE"},
         {}},
        {"a threshold of another kind fails only at a line that holds the key",
         "import_field_is_ge_threshold",
         {p_string("k"), p_string("8")},
         {},
         {{}},
         {""},
         {missing_key_text(1, "k")}},
    });
}

// The output of the inner function and every value already in the list are
// rewritten in place; empty values stay.
TEST(ImportFunctions, FunctionOutputComparedWithThresholdInPlace)
{
    IMPORT_DATA data;
    // One value equal to the threshold 5, one below it, and one line without the key to give an
    // empty value.
    add_block_lines(data, "B", {{{"k", "5"}}, {{"k", "4"}}, {}});
    IMPORT_CALL call("IMPORT_FUNCTIONS::import_function_output_is_ge_threshold");
    // The threshold comes first, then the full name of the inner function; what follows are the
    // inner function's own parameters, here the key k.
    call.add({p_int("5"), p_string("IMPORT_FUNCTIONS::set_to_field_value_of_import_file"), p_string("k")});
    // The list starts with "7" and an empty value, and the inner function appends "5", "4" and an
    // empty value. The comparison with 5 then runs over the five values together, so the earlier
    // "7" becomes TRUE as well.
    const IMPORT_RESULT result = call.run(data, "B", IMPORT_DATA::ZAN_FORMAT, {"7", ""});
    EXPECT_EQ(result.values, (std::vector<std::string>{"TRUE", "", "TRUE", "FALSE", ""}));
    // The third line of the block is reported as row 5, since two values were in the list before
    // it.
    EXPECT_EQ(result.messages, std::vector<std::string>{missing_key_text(5, "k")});
}

// Positional parameters are handed to the inner function, while the named ones steer the filter.
// The inner function has to give one value for each line of the block, because the filter pairs
// values with lines by their place.
TEST(ImportFunctions, FilterEmptyImportKeepsLinesWithAnotherValue)
{
    run_import_cases({
        {"lines whose mode is off or absent are dropped",
         "filter_empty_import",
         {p_string("k")},
         {{"ignore_field", p_string("mode")},
          {"ignore_value", p_string("off")},
          {"import_function", p_string("IMPORT_FUNCTIONS::set_to_field_value_of_import_file")}},
         {{{"mode", "on"}, {"k", "1"}}, {{"mode", "off"}, {"k", "2"}}, {{"k", "3"}}, {{"mode", "OFF"}}},
         {"1", ""},
         // The inner function numbers its rows in its own list.
         {missing_key_text(4, "k")}},
        {"a missing block does not call the inner function",
         "filter_empty_import",
         {},
         {{"ignore_field", p_string("mode")},
          {"ignore_value", p_string("off")},
          {"import_function", p_string("IMPORT_FUNCTIONS::no_such_function")}},
         {},
         {},
         {}},
    });
}

// The parameters are the key, the number of rows to delete, that many row numbers, and the row
// after which an empty one goes in. Lines without the key give neither a value nor a message and
// are not counted as rows.
TEST(ImportFunctions, RegulatorGroupRowsDeletedAndInserted)
{
    // Row numbers refer to the list before the deletion. The rows are r1, r2, r3, r4; row 2 takes
    // out r2, and the empty row goes after r3, which was row 3. Counted after the deletion, row 3
    // would be r4 and the empty row would come last. With a delete count of 0, the next number is
    // already the insert position.
    run_import_cases({
        {"(k, 1, 2, 3): row 2 deleted, an empty row after row 3",
         "report_import_regulator_group",
         {p_string("k"), p_int("1"), p_int("2"), p_int("3")},
         {},
         {{{"k", "r1"}}, {{"x", "skipped"}}, {{"k", "r2"}}, {{"k", "r3"}}, {{"k", "r4"}}},
         {"r1", "r3", "", "r4"},
         {}},
        {"no deleted rows, insert after the last",
         "report_import_regulator_group",
         {p_string("k"), p_int("0"), p_int("2")},
         {},
         {{{"k", "r1"}}, {{"k", "r2"}}},
         {"r1", "r2", ""},
         {}},
    });
}

// The block is looked up before several of the parameter checks, so an absent block gives an empty
// result even with parameters that fail once there is a line.
TEST(ImportFunctions, AMissingBlockGivesNothing)
{
    // The lone text "b", the divisor 0 and the int multiplier 3 are rejected in ParameterChecks,
    // where the block exists. The two arithmetic cases also leave out import_field, which must not
    // matter here either.
    const std::vector<IMPORT_CASE> cases = {
        {"set_value", "set_value", {p_string("7")}, {}, {}, {}, {}},
        {"field_switch_with_default with a lone text",
         "field_switch_with_default",
         {p_string("k"), p_string("none"), p_string("a"), p_string("1"), p_string("b")},
         {},
         {},
         {},
         {}},
        {"field_div_by_const is block first", "field_div_by_const", {}, {{"divisor", p_unsigned("0")}}, {}, {}, {}},
        {"field_mult_by_const is block first", "field_mult_by_const", {}, {{"multiplier", p_int("3")}}, {}, {}, {}},
        {"report_import_regulator_group", "report_import_regulator_group", {p_string("k"), p_int("0")}, {}, {}, {}, {}},
    };
    for (const IMPORT_CASE& test_case : cases)
    {
        // The expectations below are shared by the whole table, so the label is what tells which
        // case failed.
        SCOPED_TRACE(test_case.label);
        IMPORT_DATA data;
        // The data holds a block, just not the one asked for, so the test covers a missing block
        // and not empty data.
        add_block_lines(data, "OTHER", {{{"k", "1"}}});
        IMPORT_CALL call("IMPORT_FUNCTIONS::" + test_case.function);
        add_case_parameters(call, test_case.positional, test_case.named);
        const IMPORT_RESULT result = call.run(data, "B");
        EXPECT_TRUE(result.values.empty());
        // A missing block is not reported as a missing key: there is no line, hence no row to
        // name.
        EXPECT_TRUE(result.messages.empty());
    }
}

// Wrong parameters end the call with a failure, unlike wrong field texts, which mostly become
// messages. Several expected texts are the checked condition itself, such as "divisor > 0", so
// rewording such a condition in a function means changing its case here too.
TEST(ImportFunctions, ParameterChecks)
{
    // The line holds the key k, because the notation and the kind of a threshold are checked just
    // when there is a field to convert or compare.
    const std::vector<IMPORT_LINE_TEXT> line = {{{"k", "1"}}};
    // Some cases fail on the relation between parameters rather than on their count. Six
    // parameters for map_double_values leave the number 2 without a result. (k, 2, 1) announces
    // two deleted rows but has a single number left. The filter case with
    // report_import_regulator_group brings its own two lines: the one without k gives no value, so
    // one value faces two lines and the sizes differ. A text threshold is rejected even if it
    // reads "1" and the inner output is the number 2.
    run_import_failure_cases({
        {"set_value", "set_value", {}, {}, line, "translation_parameters.size() == 1"},
        {"set_to_field_value_of_import_file",
         "set_to_field_value_of_import_file",
         {p_string("k"), p_string("k")},
         {},
         line,
         "translation_parameters.size() == 1"},
        {"import_module_and_comment",
         "import_module_and_comment",
         {},
         {},
         line,
         "ERROR: Function expects 1 parameter."},
        {"conditional_import1", "conditional_import1", {p_string("c")}, {}, line, "translation_parameters.size() == 4"},
        {"conditional_import2", "conditional_import2", {}, {}, line, "translation_parameters.size() == 4"},
        {"conditional_import_two_fields",
         "conditional_import_two_fields",
         {},
         {},
         line,
         "translation_parameters.size() == 4"},
        {"import_value_from_field_based_on_other_field",
         "import_value_from_field_based_on_other_field",
         {},
         {},
         line,
         "translation_parameters.size() == 4"},
        {"field_switch_with_default too few",
         "field_switch_with_default",
         {p_string("k"), p_string("d")},
         {},
         line,
         "ERROR: Function expects at least 3 parameters."},
        {"field_switch_with_default lone text",
         "field_switch_with_default",
         {p_string("k"), p_string("none"), p_string("a"), p_string("1"), p_string("b")},
         {},
         line,
         "params_iter != params_end"},
        {"map_field_value_to_another_value",
         "map_field_value_to_another_value",
         {p_string("k")},
         {},
         line,
         "ERROR: Function expects exactly 3 parameters."},
        {"map_double_values too few",
         "map_double_values",
         {p_string("k"), p_bool("true"), p_bool("true"), p_double("1")},
         {},
         line,
         "ERROR: Function expects 5 or more parameters."},
        {"map_double_values even",
         "map_double_values",
         {p_string("k"), p_bool("true"), p_bool("true"), p_double("1"), p_string("x"), p_double("2")},
         {},
         line,
         "((translation_parameters.size() % 2) == 1)"},
        {"field_div_by_const divisor 0",
         "field_div_by_const",
         {},
         {{"import_field", p_string("k")}, {"divisor", p_unsigned("0")}},
         line,
         "divisor > 0"},
        {"field_div_by_const without import_field",
         "field_div_by_const",
         {},
         {{"divisor", p_unsigned("2")}},
         line,
         "iter != container.end()"},
        {"field_mult_by_const int multiplier",
         "field_mult_by_const",
         {},
         {{"import_field", p_string("k")}, {"multiplier", p_int("3")}},
         line,
         "Unsupported data type"},
        {"convert_base_to_mega_double_format",
         "convert_base_to_mega_double_format",
         {p_string("k")},
         {},
         line,
         "ERROR: Function expects 2 parameters."},
        {"convert_base_to_mega_double_format unknown notation",
         "convert_base_to_mega_double_format",
         {p_string("k"), p_string("OCTAL")},
         {},
         line,
         "Unexpected case"},
        {"import_field_is_ge_threshold",
         "import_field_is_ge_threshold",
         {p_string("k")},
         {},
         line,
         "ERROR: Function expects 2 parameters."},
        {"import_field_is_ge_threshold text threshold",
         "import_field_is_ge_threshold",
         {p_string("k"), p_string("8")},
         {},
         line,
         "Given threshold has unexpected data type."},
        {"import_function_output_is_ge_threshold",
         "import_function_output_is_ge_threshold",
         {p_int("1")},
         {},
         line,
         "ERROR: Function expects at least 2 parameters."},
        {"import_function_output_is_ge_threshold unknown function",
         "import_function_output_is_ge_threshold",
         {p_int("1"), p_string("IMPORT_FUNCTIONS::no_such_function")},
         {},
         line,
         "Import function IMPORT_FUNCTIONS::no_such_function not found in function map."},
        {"import_function_output_is_ge_threshold text output",
         "import_function_output_is_ge_threshold",
         {p_int("1"), p_string("IMPORT_FUNCTIONS::set_value"), p_string("abc")},
         {},
         line,
         "Given function: IMPORT_FUNCTIONS::set_value does not produce output of valid type."},
        {"import_function_output_is_ge_threshold text threshold",
         "import_function_output_is_ge_threshold",
         {p_string("1"), p_string("IMPORT_FUNCTIONS::set_value"), p_string("2")},
         {},
         line,
         "Given threshold has unexpected data type."},
        {"filter_empty_import without ignore_value",
         "filter_empty_import",
         {},
         {{"ignore_field", p_string("mode")}, {"import_function", p_string("IMPORT_FUNCTIONS::set_value")}},
         line,
         "iter != container.end()"},
        {"filter_empty_import with an inner function that drops a line",
         "filter_empty_import",
         {p_string("k"), p_int("0")},
         {{"ignore_field", p_string("mode")},
          {"ignore_value", p_string("off")},
          {"import_function", p_string("IMPORT_FUNCTIONS::report_import_regulator_group")}},
         {{{"k", "1"}}, {{"x", "1"}}},
         "block_data->size() == potential_import_values.size()"},
        {"filter_empty_import filtering itself",
         "filter_empty_import",
         {},
         {{"ignore_field", p_string("mode")},
          {"ignore_value", p_string("off")},
          {"import_function", p_string("IMPORT_FUNCTIONS::filter_empty_import")}},
         line,
         "Function IMPORT_FUNCTIONS::filter_empty_import cannot filter its own output."},
        {"report_import_regulator_group too few",
         "report_import_regulator_group",
         {p_string("k")},
         {},
         line,
         "ERROR: Function expects at least 2 parameters."},
        {"report_import_regulator_group rows missing",
         "report_import_regulator_group",
         {p_string("k"), p_int("2"), p_int("1")},
         {},
         line,
         "ERROR: Expected number of deleted rows is: 2."},
        {"report_import_regulator_group negative count",
         "report_import_regulator_group",
         {p_string("k"), p_int("-1"), p_int("1")},
         {},
         line,
         "ERROR: Expected number of deleted rows is: -1."},
    });
}

// In decimal notation a text that is no number is reported and the import goes on; in binary
// notation it throws, so the caller gets no result at all.
TEST(ImportFunctions, BinaryTextThatIsNotBinaryAbortsTheImport)
{
    IMPORT_DATA data;
    // The digit 2 makes the text invalid as binary, although it would be a valid decimal number.
    add_block_lines(data, "B", {{{"k", "102"}}});
    IMPORT_CALL call("IMPORT_FUNCTIONS::convert_base_to_mega_double_format", {"k", "BINARY"});
    EXPECT_THROW(call.run(data, "B"), ZAN_EXCEPTION);
}

// Most functions number a message's row by the place its value takes in the
// whole list; import_value_from_field_based_on_other_field by the line's
// place in its block. A host-tool export gets the generic text.
TEST(ImportFunctions, RowNumbersAndHostExportTexts)
{
    IMPORT_DATA data;
    // The line has c but neither k nor k1, so both functions below have one missing key to report.
    add_block_lines(data, "B", {{{"c", "ON"}}});
    IMPORT_CALL by_value("IMPORT_FUNCTIONS::set_to_field_value_of_import_file", {"k"});
    // One value is already in the list, so the value of the block's first line takes place 2 and
    // the message says row 2.
    EXPECT_EQ(by_value.run(data, "B", IMPORT_DATA::ZAN_FORMAT, {"earlier"}).messages,
              std::vector<std::string>{missing_key_text(2, "k")});
    // The last key is c, which the line has. This function asks for its three keys together, so a
    // key absent from the line would add a second message.
    IMPORT_CALL by_line("IMPORT_FUNCTIONS::import_value_from_field_based_on_other_field", {"c", "ON", "k1", "c"});
    // The same earlier value is in the list, yet the message says row 1, the place of the line in
    // its block.
    EXPECT_EQ(by_line.run(data, "B", IMPORT_DATA::ZAN_FORMAT, {"earlier"}).messages,
              std::vector<std::string>{missing_key_text(1, "k1")});

    // The same call runs again without earlier values, so the row is back to 1; the format is what
    // changes the wording.
    const IMPORT_RESULT host = by_value.run(data, "B", IMPORT_DATA::ZANO_FORMAT);
    // The format does not touch the value: a missing key still gives an empty text.
    EXPECT_EQ(host.values, std::vector<std::string>{""});
    // The text names the field being set, "Target", and not the missing key k as the other format
    // does.
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Row 1: Error importing a valid value. Field \"Target\"" + s_review});
}
