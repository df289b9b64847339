// The Kazrin PLL import functions of export files, on small export files.

#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "etl_hash.h"
#include "field_data_type.h"
#include "field_type_description.h"
#include "function_maps_auto.h"
#include "import_data.h"
#include "import_rule_support.h"
#include "rule_parameters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The functions tested here turn clock settings into text values, one for each line of a block,
// and append them to the values already there. Most tests write a small export file, run one rule
// on a block through run() and compare values and messages. Frequencies come out with six
// decimals, and "" stands for the field's default. Parameter errors and numbers that cannot be
// read stop the import, which the tests catch as failures.
typedef std::vector<std::string> TEXTS;

const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZANO_FORMAT;

std::string rule(const std::string& name)
{
    return "ZANO_IMPORT_FUNCTIONS_KZ::" + name;
}

IMPORT_RESULT run(IMPORT_CALL& call, WRITTEN_EXPORT_FILE& file, const std::string& block, TEXTS values_before = {})
{
    return call.run(file.data(), block, s_format, std::move(values_before));
}

std::string missing(unsigned row, const std::string& block, const std::string& key)
{
    // The call is made just to supply the target field that the message text needs. It is not run.
    IMPORT_CALL call(rule("kz_fpll_out_frequency_import_function"));
    return make_row_missing_keys_message(row, &call.target(), block, key, s_format);
}

// The nine counter keys of an I/O PLL line, counter c holding the text of
// settings[c].
std::string counters(const TEXTS& settings)
{
    // Each pair starts with its own comma, so the result can be put straight after
    // "BLOCK,iopll_top". Fewer than nine settings give a line that lacks the last counters.
    std::string text;
    for (std::size_t counter = 0; counter < settings.size(); ++counter)
        text += ",iopll_top#powermode_ac_c" + std::to_string(counter) + "," + settings[counter];
    return text;
}

// The type rule on key "type" with the given N and triples.
IMPORT_CALL& type_rule(IMPORT_CALL& call, const std::string& count, const std::vector<TEXTS>& triples)
{
    // The count is passed on its own and not taken from the number of triples, so that a test can
    // make the two disagree. A triple is the PLL type, the key of its frequency and the divisor.
    call.add("type").add(FIELD_DATA_TYPE::INT, count);
    for (const TEXTS& triple : triples)
        call.add(triple[0]).add(triple[1]).add(FIELD_DATA_TYPE::DOUBLE, triple[2]);
    return call;
}
} // namespace

TEST(KzPllImport, FractionalPllOutputFromItsVco)
{
    // The output is the VCO value divided by 4000000: 2400000000 gives 600 and 1e9 gives 250. Just
    // the exact text "PLL_DISABLED" switches a line to the default, so the lower-case one in row 3
    // is still calculated.
    WRITTEN_EXPORT_FILE file({"BLOCK,fpll,vco,2400000000", "BLOCK,fpll,vco,2400000000,ctrl_mode,PLL_DISABLED",
                              "BLOCK,fpll,vco,1e9,ctrl_mode,pll_disabled"});
    // This rule does not check its parameter count, and an extra parameter changes nothing.
    IMPORT_CALL call(rule("kz_fpll_out_frequency_import_function"), {"ignored"});
    const IMPORT_RESULT result = run(call, file, "fpll", {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "600.000000", "", "250.000000"}));
    EXPECT_TRUE(result.messages.empty());
    EXPECT_TRUE(run(call, file, "absent").values.empty());

    // A disabled PLL without its VCO stops the import too.
    WRITTEN_EXPORT_FILE disabled({"BLOCK,fpll,ctrl_mode,PLL_DISABLED"});
    expect_failure([&] { run(call, disabled, "fpll"); }, "vco_iter != line_hash.end()");
    WRITTEN_EXPORT_FILE text({"BLOCK,fpll,vco,fast"});
    expect_failure([&] { run(call, text, "fpll"); }, "Error converting value \"fast\" to DOUBLE");
}

TEST(KzPllImport, IoPllCountersCountOnlyTheirOwnEnableValue)
{
    TEXTS three(9, "AC_OFF");
    three[0] = "AC_C0_ENABLE";
    three[3] = "AC_C3_ENABLE";
    three[8] = "AC_C8_ENABLE";
    // Counter 2 holds the enable text of counter 1, and counter 4 its own text in lower case.
    // Neither counts, which gives the 0 expected below.
    TEXTS crossed(9, "AC_OFF");
    crossed[2] = "AC_C1_ENABLE";
    crossed[4] = "ac_c4_enable";
    TEXTS all;
    for (int counter = 0; counter < 9; ++counter)
        all.push_back("AC_C" + std::to_string(counter) + "_ENABLE");
    WRITTEN_EXPORT_FILE file({"BLOCK,iopll_top" + counters(three), "BLOCK,iopll_top" + counters(crossed),
                              "BLOCK,iopll_top" + counters(all)});
    IMPORT_CALL call(rule("kz_iopll_counter_import_function"));
    EXPECT_EQ(run(call, file, "iopll_top").values, (TEXTS{"3", "0", "9"}));

    // The first eight counters are not enough.
    WRITTEN_EXPORT_FILE eight({"BLOCK,iopll_top" + counters(TEXTS(8, "AC_C0_ENABLE"))});
    // A missing key is not read as a counter that is off. The lookup of the ninth counter fails
    // and stops the import.
    expect_failure([&] { run(call, eight, "iopll_top"); }, "counter_iter != line_hash.end()");
}

TEST(KzPllImport, IoPllFrequencyFromTheHighestToggleRateKey)
{
    // A key counts when "#TR#" has text directly on both sides without blanks, so none of row 2
    // does. The highest rate is divided by 2000000, and 500000000 gives 250 in row 1, where
    // "plain" is ignored. The search starts from 0, so the negative rate in row 3 gives 0, as does
    // a line without such a key.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,iopll_top,outclk#TR#c0,100000000,x_pll#TR#c1_y,500000000,plain,900000000",
        "BLOCK,iopll_top,#TR#x,900000000,a#TR#,900000000,a #TR# b,900000000",
        "BLOCK,iopll_top,a#TR#b,-5",
        "BLOCK,iopll_top,lock,1",
    });
    IMPORT_CALL call(rule("kz_pll_frequency_import_function"));
    EXPECT_EQ(run(call, file, "iopll_top").values, (TEXTS{"250.000000", "0.000000", "0.000000", "0.000000"}));

    // Other blocks get the default; a rate that is no number stops the import.
    WRITTEN_EXPORT_FILE other({"BLOCK,fpll,a#TR#b,100"});
    EXPECT_EQ(run(call, other, "fpll").values, (TEXTS{""}));
    WRITTEN_EXPORT_FILE text({"BLOCK,iopll_top,a#TR#b,high"});
    expect_failure([&] { run(call, text, "iopll_top"); }, "Error converting value \"high\" to DOUBLE");
}

TEST(KzPllImport, IoPllFrequencyStopsAtALineWithoutItsBlockName)
{
    IMPORT_DATA data;
    // The line is put together by hand to leave out the entry with its block name, and the
    // function is called directly so that the values can still be read after the failure.
    auto line = std::make_unique<ETL_HASH<std::string>>();
    (*line)["a#TR#b"] = "100";
    data.add_block_data_line("iopll_top", line.release());
    NAMED_RULE_PARAMETERS named;
    RULE_PARAMETER_LIST parameters;
    FIELD_TYPE_DESCRIPTION target;
    TEXTS messages;
    TEXTS values = {"x"};
    const std::string block = "iopll_top";
    expect_failure(
        [&] {
            get_import_function(rule("kz_pll_frequency_import_function"))(&data, s_format, &target, nullptr, named,
                                                                          &block, parameters, &messages, values);
        },
        "Block field is missing.");
    // The default for the line is appended before its block name is looked up, so it stays in the
    // list.
    EXPECT_EQ(values, (TEXTS{"x", ""}));
}

TEST(KzPllImport, FrequencyByPllType)
{
    // Row 1 gives 600000000 / 2000000 = 300 and row 2 300000000 / 1000000 = 300. Types are
    // compared by case, so "IOPLL" is as unknown as "other", and both get the default silently. A
    // missing type or frequency key is reported.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,pll,type,fpll,f_fpll,600000000,f_io,1",
        "BLOCK,pll,type,iopll,f_io,300000000",
        "BLOCK,pll,type,IOPLL,f_io,300000000",
        "BLOCK,pll,type,other,f_io,300000000",
        "BLOCK,pll,f_io,300000000",
        "BLOCK,pll,type,fpll",
    });
    IMPORT_CALL call(rule("pll_frequency_import_function_dependent_on_pll_type_kz"));
    // The repeated type keeps its last triple.
    type_rule(call, "3", {{"fpll", "f_io", "1"}, {"iopll", "f_io", "1000000"}, {"fpll", "f_fpll", "2000000"}});
    const IMPORT_RESULT result = run(call, file, "pll", {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "300.000000", "300.000000", "", "", "", ""}));
    // Rows 5 and 6 of the file are reported as 6 and 7 because "x" is counted. The run below
    // starts with an empty list and reports row 5 as 5.
    EXPECT_EQ(result.messages, (TEXTS{missing(6, "pll", "type"), missing(7, "pll", "f_fpll")}));

    // No type configured: lines with the type keep the default silently.
    IMPORT_CALL none(rule("pll_frequency_import_function_dependent_on_pll_type_kz"));
    type_rule(none, "0", {});
    const IMPORT_RESULT unconfigured = run(none, file, "pll");
    EXPECT_EQ(unconfigured.values, TEXTS(6, ""));
    EXPECT_EQ(unconfigured.messages, (TEXTS{missing(5, "pll", "type")}));
}

TEST(KzPllImport, PllTypeParametersAreCheckedBeforeAnyLine)
{
    WRITTEN_EXPORT_FILE file({"BLOCK,pll,type,fpll,f,1"});
    const std::string count_message = "ERROR: Function expects 5 or more parameters.";
    struct CASE
    {
        std::string count;
        std::vector<TEXTS> triples;
        std::string failure;
    };
    // The total has to be 2 + 3 * count: a count of 2 needs 8 parameters, and one triple gives 5.
    // A negative count is refused as well. The divisors are checked for each triple, also the
    // second one, and zero is refused like a negative number.
    const std::vector<CASE> cases = {
        {"2", {{"fpll", "f", "1"}}, count_message},
        {"1", {{"fpll", "f", "1"}, {"iopll", "f", "1"}}, count_message},
        {"0", {{"fpll", "f", "1"}}, count_message},
        {"-1", {}, count_message},
        {"1", {{"fpll", "f", "0"}}, "ERROR: The divisor of PLL type fpll must be above 0, not 0."},
        {"2",
         {{"fpll", "f", "1"}, {"iopll", "f", "-2"}},
         "ERROR: The divisor of PLL type iopll must be above 0, not -2."},
    };
    for (const CASE& entry : cases)
    {
        IMPORT_CALL call(rule("pll_frequency_import_function_dependent_on_pll_type_kz"));
        type_rule(call, entry.count, entry.triples);
        TEXTS values;
        expect_failure([&] { values = run(call, file, "pll").values; }, entry.failure);
        EXPECT_TRUE(values.empty()) << entry.count;
    }
    IMPORT_CALL one(rule("pll_frequency_import_function_dependent_on_pll_type_kz"), {"type"});
    expect_failure([&] { run(one, file, "pll"); }, count_message);
    // The count is an int.
    IMPORT_CALL text_count(rule("pll_frequency_import_function_dependent_on_pll_type_kz"),
                           {"type", "1", "fpll", "f", "1"});
    // The five parameters fit a count of 1, so the failure comes from the count being passed as
    // text.
    EXPECT_FALSE(failure_message([&] { run(text_count, file, "pll"); }).empty());
}
