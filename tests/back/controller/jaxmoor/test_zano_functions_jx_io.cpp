/*
 * Runs the import rules for I/O pad and lane blocks on small export files written by the tests
 * themselves, one rule over one block at a time. A short rule name and its string parameters
 * become a call through the helpers; tests that need typed parameters or expect a failure build
 * the IMPORT_CALL directly. A result is checked in two parts: the values, one per line of the
 * block, and the messages, whose expected text the helpers rebuild. Calls that must fail are
 * passed as lambdas, so that they run only inside the failure check.
 */
#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string s_lane = "io_12_lane";
const std::string s_pad = "I/O pad";
const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZAN_FORMAT;

typedef std::vector<std::string> TEXTS;

std::string rule(const std::string& name)
{
    return "ZANO_IMPORT_FUNCTIONS_JX::" + name;
}

// The rule with string parameters run on the block of the file.
IMPORT_RESULT run(const std::string& name,
                  const TEXTS& parameters,
                  WRITTEN_EXPORT_FILE& file,
                  const std::string& block,
                  TEXTS values_before = {})
{
    IMPORT_CALL call(rule(name), parameters);
    // Values handed in stay at the front of the result and the rule appends its own. Tests pass a
    // marker such as "x" to see this, and to see how it shifts the row numbers in messages.
    return call.run(file.data(), block, s_format, std::move(values_before));
}

// Builds the expected text for a line that lacks a key. The jx_io_get_pin_dr_rate call only
// supplies a target; the text is also compared with messages of other rules, so whatever the
// message shows of the target has to be the same for them.
std::string missing(unsigned row, const std::string& block, const std::string& key)
{
    IMPORT_CALL call(rule("jx_io_get_pin_dr_rate"));
    return make_row_missing_keys_message(row, &call.target(), block, key, s_format);
}

// Works like missing, but for a key whose value the rule does not know. The value has to be given
// as the rule reports it, which for jx_io_import_input_term is a lowercased form with underscores.
std::string unexpected(unsigned row, const std::string& block, const std::string& key, const std::string& value)
{
    IMPORT_CALL call(rule("jx_io_get_pin_dr_rate"));
    return make_row_unexpected_values_message(row, &call.target(), block, key, value, s_format);
}
} // namespace

TEST(JxIoImport, FixedParameterCountsAreCheckedBeforeTheBlock)
{
    // The file has no lines, so a failure here can only come from a check made before the rule
    // looks at lines.
    WRITTEN_EXPORT_FILE file({});
    const std::vector<std::pair<const char*, std::size_t>> counts = {
        {"jx_io_get_avg_toggle_rate_ratio", 2}, {"jx_io_get_zano_data_rate", 1},
        {"jx_io_get_zano_drive_strength", 2},   {"jx_io_get_zano_lvdso_buf_parameters", 1},
        {"jx_io_get_zano_pin_oe", 2},           {"jx_io_get_pin_dr_rate", 1},
        {"jx_io_import_drive_strength", 1},     {"jx_io_import_input_term", 1},
    };
    for (const auto& count : counts)
    {
        // One parameter too many has to fail; the right number on the same empty file has to give
        // an empty list, which shows that the count alone made the difference.
        IMPORT_CALL call(rule(count.first), TEXTS(count.second + 1, "key"));
        expect_failure([&] { call.run(file.data(), s_pad); },
                       "ERROR: Function expects " + std::to_string(count.second) + " parameters.");
        IMPORT_CALL right(rule(count.first), TEXTS(count.second, "key"));
        EXPECT_TRUE(right.run(file.data(), s_pad).values.empty()) << count.first;
    }
    IMPORT_CALL application(rule("jx_io_get_zano_ip_application"), {"key"});
    expect_failure([&] { application.run(file.data(), s_lane); }, "ERROR: Function expects 0 parameters.");
    IMPORT_CALL pins(rule("jx_io_get_zano_emif_pins"), {"DQ_PINS"});
    expect_failure([&] { pins.run(file.data(), s_lane); }, "ERROR: Function expects 2 parameters.");
    // The count is right here, but the divisor is a string parameter instead of an unsigned one.
    // Only the fact that the call fails is checked, not the text.
    IMPORT_CALL text_divisor(rule("jx_io_get_zano_emif_pins"), {"DQ_PINS", "9"});
    EXPECT_FALSE(failure_message([&] { text_divisor.run(file.data(), s_lane); }).empty());
}

TEST(JxIoImport, AverageToggleRateRatioAndPinDataRate)
{
    // Only "TRUE" and "1" count as double data rate here, and they halve the ratio: 0.5 becomes
    // 0.25 and 0.3 becomes 0.15. "yes" counts as false and leaves 0.5 as it is. Text after the
    // number is dropped, and a ratio without a number reads as 0.
    WRITTEN_EXPORT_FILE file({"BLOCK,I/O pad,ddr,TRUE,ratio,0.5", "BLOCK,I/O pad,ddr,yes,ratio,0.5",
                              "BLOCK,I/O pad,ddr,1,ratio, 0.3 per cycle", "BLOCK,I/O pad,ddr,0,ratio,none",
                              "BLOCK,I/O pad,ratio,0.5", "BLOCK,I/O pad,ddr,true"});
    const IMPORT_RESULT ratio = run("jx_io_get_avg_toggle_rate_ratio", {"ddr", "ratio"}, file, s_pad, {"x"});
    EXPECT_EQ(ratio.values, (TEXTS{"x", "0.25", "0.5", "0.15", "0", "", ""}));
    EXPECT_EQ(ratio.messages, (TEXTS{missing(6, s_pad, "ddr"), missing(7, s_pad, "ratio")}));

    const IMPORT_RESULT rate = run("jx_io_get_pin_dr_rate", {"ddr"}, file, s_pad);
    EXPECT_EQ(rate.values, (TEXTS{"DDR", "SDR", "DDR", "SDR", "", "DDR"}));
    EXPECT_EQ(rate.messages, (TEXTS{missing(5, s_pad, "ddr")}));
}

TEST(JxIoImport, DataRateOfLaneLinesOnly)
{
    WRITTEN_EXPORT_FILE lanes({"BLOCK,io_12_lane,rate,IN_RATE_FULL", "BLOCK,io_12_lane,rate,IN_RATE_1_2",
                               "BLOCK,io_12_lane,rate,IN_RATE_1_4", "BLOCK,io_12_lane,rate,in_rate_1_4",
                               "BLOCK,io_12_lane,other,IN_RATE_FULL", "BLOCK,I/O pad,rate,IN_RATE_1_8"});
    // The rate names are matched with their case, so "in_rate_1_4" gives an empty value and a
    // message. The line without the key also gives an empty value, but no message.
    const IMPORT_RESULT result = run("jx_io_get_zano_data_rate", {"rate"}, lanes, s_lane);
    EXPECT_EQ(result.values, (TEXTS{"Full", "Half", "Quarter", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{unexpected(4, s_lane, "rate", "in_rate_1_4")}));
    // Lines of another block are left silently.
    const IMPORT_RESULT pad = run("jx_io_get_zano_data_rate", {"rate"}, lanes, s_pad);
    EXPECT_EQ(pad.values, (TEXTS{""}));
    EXPECT_TRUE(pad.messages.empty());
}

TEST(JxIoImport, DriveStrengthFromTwoKeysAndFromOne)
{
    struct CASE
    {
        std::string strength;
        std::string termination;
        std::string value;
    };
    // The termination is used only when the strength is exactly "Default"; "default" is taken as a
    // strength of its own and comes back unchanged. A termination counts only as a series one with
    // a number, in either case and with spaces or underscores, and is rewritten to the form
    // "Series 50 Ohm".
    const std::vector<CASE> cases = {
        {"12mA", "Series 50 Ohm", "12mA"},
        {"Default", "Series 50 Ohm", "Series 50 Ohm"},
        {"Default", "SERIES 50 OHM WITH CALIBRATION", "Series 50 Ohm"},
        {"Default", "SERIES_25_OHM", "Series 25 Ohm"},
        {"Default", "OFF", ""},
        {"Default", "series", ""},
        {"Default", "Parallel 50 Ohm", ""},
        {"default", "Series 50 Ohm", "default"},
    };
    std::vector<std::string> lines;
    TEXTS expected;
    for (const CASE& c : cases)
    {
        // Line and expected value are added in the same pass, so that they keep the same index;
        // the two lines added after the loop are matched by the two empty values below.
        lines.push_back("BLOCK,I/O pad,current," + c.strength + ",termination," + c.termination);
        expected.push_back(c.value);
    }
    lines.push_back("BLOCK,I/O pad,current,8mA");
    lines.push_back("BLOCK,I/O pad,termination,Series 50 Ohm");
    // A line with only one of the two keys gives an empty value, even where the strength "8mA" is
    // present, and no message.
    expected.insert(expected.end(), {"", ""});
    WRITTEN_EXPORT_FILE file(lines);
    const IMPORT_RESULT two = run("jx_io_get_zano_drive_strength", {"current", "termination"}, file, s_pad);
    EXPECT_EQ(two.values, expected);
    EXPECT_TRUE(two.messages.empty());

    // With one key the value is passed on nearly as it stands: "SERIES 50 OHM WITH CALIBRATION" is
    // kept here, while the rule with two keys shortens it. Only the underscore form
    // "SERIES_25_OHM" is rewritten. The ninth line has no termination and gives an empty value.
    const IMPORT_RESULT one = run("jx_io_import_drive_strength", {"termination"}, file, s_pad);
    EXPECT_EQ(one.values, (TEXTS{"Series 50 Ohm", "Series 50 Ohm", "SERIES 50 OHM WITH CALIBRATION", "Series 25 Ohm",
                                 "OFF", "series", "Parallel 50 Ohm", "Series 50 Ohm", "", "Series 50 Ohm"}));
    // "series_" has no number to rewrite and stays as it is, as does "12MA", whose case is not
    // changed.
    WRITTEN_EXPORT_FILE underscores(
        {"BLOCK,I/O pad,strength,Series_40_Ohm", "BLOCK,I/O pad,strength,series_", "BLOCK,I/O pad,strength,12MA"});
    EXPECT_EQ(run("jx_io_import_drive_strength", {"strength"}, underscores, s_pad).values,
              (TEXTS{"Series 40 Ohm", "series_", "12MA"}));
}

TEST(JxIoImport, InputTermination)
{
    WRITTEN_EXPORT_FILE file({"BLOCK,I/O pad,term,PARALLEL 50 OHM WITH CALIBRATION", "BLOCK,I/O pad,term,OFF",
                              "BLOCK,I/O pad,term,Differential", "BLOCK,I/O pad,term,Parallel_40_Ohm",
                              "BLOCK,I/O pad,term,Series 50", "BLOCK,I/O pad,other,OFF",
                              "BLOCK,I/O pad,term,parallel"});
    const IMPORT_RESULT result = run("jx_io_import_input_term", {"term"}, file, s_pad);
    // The message quotes the compared form, "series_50" for "Series 50", not the text of the file.
    // The sixth line lacks the key and is left empty without a message.
    EXPECT_EQ(result.values, (TEXTS{"Parallel 50 Ohm", "Off", "Differential", "Parallel 40 Ohm", "", "", ""}));
    EXPECT_EQ(result.messages,
              (TEXTS{unexpected(5, s_pad, "term", "series_50"), unexpected(7, s_pad, "term", "parallel")}));
}

TEST(JxIoImport, MemoryInterfacePinFrequency)
{
    // The frequency keys stand between the two "#" marks and the rate key follows the second. A
    // parameter after the rate key has no effect.
    const TEXTS parameters = {"#", "f1", "f2", "#", "rate", "ignored"};
    WRITTEN_EXPORT_FILE file({"BLOCK,io_12_lane,f1,0,f2,800000000,rate,OUT_RATE_1_2",
                              "BLOCK,io_12_lane,f1,1600000000,f2,800000000,rate,OUT_RATE_1_4",
                              "BLOCK,io_12_lane,f2,1000000000,rate,OUT_RATE_1_8",
                              "BLOCK,io_12_lane,f1,400000000,rate,OUT_RATE_FULL",
                              "BLOCK,io_12_lane,f1,400000000,rate,OUT_RATE_1_16", "BLOCK,io_12_lane,rate,OUT_RATE_1_2",
                              "BLOCK,io_12_lane,f1,400000000", "BLOCK,io_12_lane,f1,0,f2,0,rate,OUT_RATE_1_2"});
    const IMPORT_RESULT result = run("jx_io_get_zano_emif_pin_freq", parameters, file, s_lane, {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "200", "200", "62.5", "200", "200", "0", "0", "0"}));
    EXPECT_EQ(result.messages, (TEXTS{missing(8, s_lane, "rate")}));

    WRITTEN_EXPORT_FILE pads({"BLOCK,I/O pad,f1,400000000,rate,OUT_RATE_FULL"});
    EXPECT_EQ(run("jx_io_get_zano_emif_pin_freq", parameters, pads, s_pad).values, TEXTS{""});

    // A frequency that is no number stops the rule with the standard text.
    WRITTEN_EXPORT_FILE bad(
        {"BLOCK,io_12_lane,f1,0,f2,800000000,rate,OUT_RATE_1_2", "BLOCK,io_12_lane,f1,fast,rate,OUT_RATE_1_2"});
    IMPORT_CALL call(rule("jx_io_get_zano_emif_pin_freq"), parameters);
    expect_failure([&] { call.run(bad.data(), s_lane); },
                   rule("jx_io_get_zano_emif_pin_freq") +
                       " failed on block \"io_12_lane\" at row 2: invalid stod argument");
    // 1e400 is a well-formed number but too large for a double, so stod reports a range error
    // instead of an invalid argument.
    WRITTEN_EXPORT_FILE huge({"BLOCK,io_12_lane,f1,1e400,rate,OUT_RATE_1_2"});
    expect_failure([&] { call.run(huge.data(), s_lane); },
                   rule("jx_io_get_zano_emif_pin_freq") +
                       " failed on block \"io_12_lane\" at row 1: stod argument out of range");
}

TEST(JxIoImport, MemoryInterfacePinFrequencyParameterFaults)
{
    WRITTEN_EXPORT_FILE file({});
    // These lists end before a rate key is reached. The file is empty, so the parameters are
    // walked through before any line is read.
    for (const TEXTS& parameters : std::vector<TEXTS>{{}, {"#"}, {"#", "f1", "f2"}, {"#", "f1", "#"}})
    {
        IMPORT_CALL call(rule("jx_io_get_zano_emif_pin_freq"), parameters);
        expect_failure([&] { call.run(file.data(), s_lane); }, "params_iter != params_end");
    }
    // No frequency key at all is a list like any other.
    WRITTEN_EXPORT_FILE lane({"BLOCK,io_12_lane,rate,OUT_RATE_1_2"});
    EXPECT_EQ(run("jx_io_get_zano_emif_pin_freq", {"#", "#", "rate"}, lane, s_lane).values, TEXTS{"0"});
}

TEST(JxIoImport, MemoryInterfacePinCount)
{
    // The division by 9 drops the remainder, so 72 and 73 pins both give 8, and " 10 pins" gives
    // 1. A text without a number gives "0" and no message, while -9 and a number beyond the int
    // range give an empty value and an import error.
    WRITTEN_EXPORT_FILE file(
        {"BLOCK,io_12_lane,DQ_PINS,72,DQS_PINS,18,pins,72", "BLOCK,io_12_lane,DQ_PINS,73,DQS_PINS,18,pins,73",
         "BLOCK,io_12_lane,DQ_PINS,72,pins,72", "BLOCK,io_12_lane,DQ_PINS,8,DQS_PINS,2,pins, 10 pins",
         "BLOCK,io_12_lane,DQ_PINS,8,DQS_PINS,2", "BLOCK,io_12_lane,DQ_PINS,8,DQS_PINS,2,pins,-9",
         "BLOCK,io_12_lane,DQ_PINS,8,DQS_PINS,2,pins,99999999999", "BLOCK,io_12_lane,DQ_PINS,8,DQS_PINS,2,pins,many"});
    IMPORT_CALL call(rule("jx_io_get_zano_emif_pins"));
    // The divisor has to be added as an unsigned parameter, which the string list of run cannot
    // express.
    call.add(FIELD_DATA_TYPE::STRING, "pins").add(FIELD_DATA_TYPE::UNSIGNED_INT, "9");
    const IMPORT_RESULT result = call.run(file.data(), s_lane);
    EXPECT_EQ(result.values, (TEXTS{"8", "8", "", "1", "", "", "", "0"}));
    EXPECT_EQ(result.messages, (TEXTS{"Couldn't retrieve DQ and DQS pins for block io_12_lane.",
                                      missing(5, s_lane, "pins"), make_row_import_error_message(6, &call.target()),
                                      make_row_import_error_message(7, &call.target())}));

    // Other blocks are skipped before the divisor is looked at.
    WRITTEN_EXPORT_FILE pads({"BLOCK,I/O pad,DQ_PINS,8,DQS_PINS,2,pins,8"});
    IMPORT_CALL zero(rule("jx_io_get_zano_emif_pins"));
    zero.add(FIELD_DATA_TYPE::STRING, "pins").add(FIELD_DATA_TYPE::UNSIGNED_INT, "0");
    EXPECT_EQ(zero.run(pads.data(), s_pad).values, TEXTS{""});
    // A lane without its pin keys does not need it either; the first that has
    // them fails.
    WRITTEN_EXPORT_FILE lanes({"BLOCK,io_12_lane,DQ_PINS,8,pins,8", "BLOCK,io_12_lane,DQ_PINS,8,DQS_PINS,2,pins,8"});
    expect_failure([&] { zero.run(lanes.data(), s_lane); }, "div_param != 0");
}

TEST(JxIoImport, IpApplicationOfLanesOnly)
{
    WRITTEN_EXPORT_FILE lanes({"BLOCK,io_12_lane,DQ_PINS,8", "BLOCK,io_12_lane,DQS_PINS,2"});
    const IMPORT_RESULT result = run("jx_io_get_zano_ip_application", {}, lanes, s_lane, {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "emif", "emif"}));
    EXPECT_TRUE(result.messages.empty());

    // The rule fails on a pad line instead of leaving it empty, unlike the data rate and pin
    // frequency rules.
    WRITTEN_EXPORT_FILE mixed({"BLOCK,io_12_lane,DQ_PINS,8", "BLOCK,I/O pad,pins,4"});
    IMPORT_CALL call(rule("jx_io_get_zano_ip_application"));
    expect_failure([&] { call.run(mixed.data(), s_pad); },
                   "Block \"I/O pad\" is not supported by jx_io_get_zano_ip_application.");
    // A line handed in without its block name.
    IMPORT_DATA data;
    add_block_lines(data, s_lane, {{{"DQ_PINS", "8"}}});
    expect_failure([&] { call.run(data, s_lane); }, "block_iter != line_hash.end()");
}

TEST(JxIoImport, LvdsBufferParameter)
{
    // A value that reads as -1 gives an empty text, and so does "-1.5", because stoi stops at the
    // point. Otherwise the text of the file is passed on unchanged, with the leading space in "
    // 7".
    WRITTEN_EXPORT_FILE file({"BLOCK,I/O pad,vod,-1", "BLOCK,I/O pad,vod,4", "BLOCK,I/O pad,vod, 7",
                              "BLOCK,I/O pad,other,4", "BLOCK,I/O pad,vod,-1.5"});
    const IMPORT_RESULT result = run("jx_io_get_zano_lvdso_buf_parameters", {"vod"}, file, s_pad);
    EXPECT_EQ(result.values, (TEXTS{"", "4", " 7", "", ""}));
    EXPECT_TRUE(result.messages.empty());

    IMPORT_CALL call(rule("jx_io_get_zano_lvdso_buf_parameters"), {"vod"});
    WRITTEN_EXPORT_FILE bad({"BLOCK,I/O pad,vod,4", "BLOCK,I/O pad,vod,high"});
    expect_failure([&] { call.run(bad.data(), s_pad); },
                   rule("jx_io_get_zano_lvdso_buf_parameters") +
                       " failed on block \"I/O pad\" at row 2: invalid stoi argument");
    WRITTEN_EXPORT_FILE huge({"BLOCK,I/O pad,vod,99999999999"});
    expect_failure([&] { call.run(huge.data(), s_pad); },
                   rule("jx_io_get_zano_lvdso_buf_parameters") +
                       " failed on block \"I/O pad\" at row 1: stoi argument out of range");
}

TEST(JxIoImport, OutputEnableFromTheTwoProbabilities)
{
    // A positive "noe" wins and gives 1 - 0.6 = 0.4, although "oe" says 0.3. With "noe" at 0,
    // below 0 or missing, "oe" is used, and "x" reads as 0. A line without "oe" stays empty even
    // if "noe" is there.
    WRITTEN_EXPORT_FILE file({"BLOCK,I/O PAD,oe,0.3,noe,0.6", "BLOCK,I/O PAD,oe,0.3,noe,0", "BLOCK,I/O PAD,oe,0.3",
                              "BLOCK,I/O PAD,oe,0.25,noe,0.75", "BLOCK,I/O PAD,noe,0.6", "BLOCK,I/O PAD,oe,x,noe,-1"});
    const IMPORT_RESULT result = run("jx_io_get_zano_pin_oe", {"oe", "noe"}, file, "I/O PAD");
    EXPECT_EQ(result.values, (TEXTS{"0.4", "0.3", "0.3", "0.25", "", "0"}));
    EXPECT_TRUE(result.messages.empty());

    WRITTEN_EXPORT_FILE lanes({"BLOCK,io_12_lane,oe,0.3"});
    IMPORT_CALL call(rule("jx_io_get_zano_pin_oe"), {"oe", "noe"});
    expect_failure([&] { call.run(lanes.data(), s_lane); }, "Block io_12_lane is not supported by jx_io_get_zano_pins");
    // The file has no pad lines, so the same call gives an empty list and does not fail.
    EXPECT_EQ(call.run(lanes.data(), s_pad).values, TEXTS{});
}
