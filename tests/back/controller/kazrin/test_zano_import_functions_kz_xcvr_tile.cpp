// The Kazrin import rules of single transceiver settings: one value per line,
// row messages at the line's place among the values.

#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;
// A vector of pairs rather than a map, so the keys of a line are written in the order a test lists
// them.
typedef std::vector<std::pair<std::string, std::string>> KEYS;

const std::string s_block = "vl3_xcvr_channel";
const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZANO_FORMAT;

// Joins the block name and each key with its value by commas: {{"fec", "A"}} becomes
// "BLOCK,vl3_xcvr_channel,fec,A". No keys at all still gives a line of the block, which is how the
// tests make a line whose key is absent.
std::string line(const KEYS& keys)
{
    std::string text = "BLOCK," + s_block;
    for (const auto& key : keys)
        text += "," + key.first + "," + key.second;
    return text;
}

std::string rule(const std::string& name)
{
    return "ZANO_IMPORT_FUNCTIONS_KZ::" + name;
}

// The values in before are handed to the rule as if earlier lines had already produced them. The
// rule appends to them, and its row messages count from there: with one earlier value, the first
// line of the file is row 2.
IMPORT_RESULT run(const std::string& name, const TEXTS& parameters, WRITTEN_EXPORT_FILE& file, TEXTS before = {})
{
    IMPORT_CALL call(rule(name), parameters);
    return call.run(file.data(), s_block, s_format, std::move(before));
}

const FIELD_TYPE_DESCRIPTION& target()
{
    // Static, so that the call outlives the reference returned here. The expected messages are
    // built with this one target while the tested rules run in calls of their own, so the
    // comparisons need a target that reads the same in the messages of every rule.
    static IMPORT_CALL s_call(rule("import_fec"));
    return s_call.target();
}

std::string missing(unsigned row, const std::string& key)
{
    return make_row_missing_keys_message(row, &target(), s_block, key, s_format);
}

std::string unexpected(unsigned row, const std::string& key, const std::string& value)
{
    return make_row_unexpected_values_message(row, &target(), s_block, key, value, s_format);
}

// Rates are written to the file as binary digits; the names give the decimal values. "1111101000"
// is 1000, and s_giga is 1000000000.
const std::string s_1000 = "1111101000";
const std::string s_500 = "111110100";
const std::string s_giga = "111011100110101100101000000000";
const std::string s_800_mega = "101111101011110000100000000000";
const std::string s_100_mega = "101111101011110000100000000";
// One below 4000000, chosen so that cutting and rounding give different results in the Gen4
// frequency test.
const std::string s_3999999 = "1111010000100011111111";

// The order matters: add_pcie_names hands these out by position, the x16 text first, then x8x8,
// then x4x4x4x4.
const TEXTS s_pcie_gen4 = {"PCIE_G4_X16", "PCIE_G4_X8X8", "PCIE_G4_X4X4X4X4"};

// The named parameters of the PCIe rules.
void add_pcie_names(IMPORT_CALL& call, bool with_frequency_key)
{
    call.named("protocol_field", "protocol")
        .named("pcie_g4_x16", s_pcie_gen4[0])
        .named("pcie_g4_x8x8", s_pcie_gen4[1])
        .named("pcie_g4_x4x4x4x4", s_pcie_gen4[2]);
    // Only import_pld_frequency needs the frequency key. Leaving it out is also how
    // PldFrequencyParameters provokes the failure for an absent name.
    if (with_frequency_key)
        call.named("freq_field", "pld_clock");
}
} // namespace

// The larger of the two enabled rates in mega units; a disabled side counts 0;
// the first absent key is reported alone, at the line's place among the
// values.
TEST(KazrinXcvrTileImport, DigitalFrequency)
{
    // Two rate keys, their two enable keys in the same order, and the enable text that switches a
    // side off.
    const TEXTS parameters = {"rate_a", "rate_b", "enable_a", "enable_b", "DISABLED"};
    // With both sides on, the larger rate 1000 gives 0.001; with side a off, 500 is left and gives
    // 0.0005; with both off the result is 0. The last line lacks rate_a and enable_b, yet only
    // rate_a is expected in the messages.
    WRITTEN_EXPORT_FILE file({
        line({{"rate_a", s_1000}, {"rate_b", s_500}, {"enable_a", "ON"}, {"enable_b", "ON"}}),
        line({{"rate_a", s_1000}, {"rate_b", s_500}, {"enable_a", "DISABLED"}, {"enable_b", "ON"}}),
        line({{"rate_a", s_1000}, {"rate_b", s_500}, {"enable_a", "DISABLED"}, {"enable_b", "DISABLED"}}),
        line({{"rate_a", s_1000}, {"rate_b", s_500}, {"enable_a", "ON"}}),
        line({{"rate_b", s_500}, {"enable_a", "ON"}}),
    });
    // The one earlier value moves every row by one, so the fourth and fifth lines are reported as
    // rows 5 and 6.
    const IMPORT_RESULT result = run("import_digital_freq", parameters, file, {"earlier"});
    EXPECT_EQ(result.values, (TEXTS{"earlier", "0.001", "0.0005", "0", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{missing(5, "enable_b"), missing(6, "rate_a")}));

    // "1020" starts with valid digits, but its 2 is not binary. This ends the import with a
    // failure, unlike an absent key, which leaves an empty value and a message.
    WRITTEN_EXPORT_FILE decimal(
        {line({{"rate_a", "1020"}, {"rate_b", s_500}, {"enable_a", "ON"}, {"enable_b", "ON"}})});
    expect_failure([&] { run("import_digital_freq", parameters, decimal); },
                   "Error: unexpected characters in a binary number: 1020");
}

// Each of the seven results; the second mode key decides first, and a
// setting text that fits neither suffix nor the plain value is reported.
TEST(KazrinXcvrTileImport, EthernetHardIp)
{
    // After the mode and setting keys come the plain text and the two suffixes, then the results.
    // r0 stands for both modes off, r1 to r3 for set_b as plain, "_MAC" and "_PTP", and r4 to r6
    // for set_a in that same order.
    const TEXTS parameters = {"mode_a", "mode_b", "ON", "set_a", "set_b", "PLAIN", "_PTP", "_MAC",
                              "r0",     "r1",     "r2", "r3",    "r4",    "r5",    "r6"};
    struct CASE
    {
        KEYS keys;
        std::string value;
        TEXTS messages;
    };
    // A suffix counts only at the end of the text, so "X_MAC_NO" is reported, and case matters, so
    // "plain" is not "PLAIN". With both modes on, set_b alone decides: "X_MAC" gives r2 although
    // set_a is "PLAIN". Both mode keys must be present, even when mode_b is on and would settle
    // the result by itself.
    const std::vector<CASE> cases = {
        {{{"mode_a", "OFF"}, {"mode_b", "OFF"}}, "r0", {}},
        {{{"mode_a", "OFF"}, {"mode_b", "ON"}, {"set_b", "X_PTP"}}, "r3", {}},
        {{{"mode_a", "OFF"}, {"mode_b", "ON"}, {"set_b", "X_MAC"}}, "r2", {}},
        {{{"mode_a", "OFF"}, {"mode_b", "ON"}, {"set_b", "PLAIN"}}, "r1", {}},
        {{{"mode_a", "OFF"}, {"mode_b", "ON"}, {"set_b", "X_MAC_NO"}}, "", {unexpected(1, "set_b", "X_MAC_NO")}},
        {{{"mode_a", "ON"}, {"mode_b", "OFF"}, {"set_a", "X_PTP"}}, "r6", {}},
        {{{"mode_a", "ON"}, {"mode_b", "OFF"}, {"set_a", "X_MAC"}}, "r5", {}},
        {{{"mode_a", "ON"}, {"mode_b", "OFF"}, {"set_a", "PLAIN"}}, "r4", {}},
        {{{"mode_a", "ON"}, {"mode_b", "OFF"}, {"set_a", "plain"}}, "", {unexpected(1, "set_a", "plain")}},
        {{{"mode_a", "ON"}, {"mode_b", "ON"}, {"set_a", "PLAIN"}, {"set_b", "X_MAC"}}, "r2", {}},
        {{{"mode_a", "ON"}, {"mode_b", "OFF"}}, "", {missing(1, "set_a")}},
        {{{"mode_a", "OFF"}, {"mode_b", "ON"}}, "", {missing(1, "set_b")}},
        {{{"mode_b", "ON"}}, "", {missing(1, "mode_a")}},
        {{{"mode_a", "ON"}}, "", {missing(1, "mode_b")}},
    };
    for (const CASE& c : cases)
    {
        // A file of its own for each case, so the expected messages can all name row 1.
        WRITTEN_EXPORT_FILE file({line(c.keys)});
        const IMPORT_RESULT result = run("import_ehip", parameters, file);
        EXPECT_EQ(result.values, TEXTS{c.value}) << line(c.keys);
        EXPECT_EQ(result.messages, c.messages) << line(c.keys);
    }
}

// FEC by value; an absent key is the first value's result, silently.
TEST(KazrinXcvrTileImport, Fec)
{
    WRITTEN_EXPORT_FILE file(
        {line({}), line({{"fec", "A"}}), line({{"fec", "B"}}), line({{"fec", "C"}}), line({{"fec", "D"}})});
    // The results are not in the order of the values: after the three values come the results for
    // the first, the third and the second. "B" therefore gives "rb", the last parameter, and "C"
    // gives "rc", the one before it.
    const IMPORT_RESULT result = run("import_fec", {"fec", "A", "B", "C", "ra", "rc", "rb"}, file);
    EXPECT_EQ(result.values, (TEXTS{"ra", "ra", "rb", "rc", ""}));
    EXPECT_EQ(result.messages, TEXTS{unexpected(5, "fec", "D")});
}

// Plain modulation modes: a registered channel is rewritten after the block
// when a later channel at the mode value names it as partner; a line whose
// index is not an integer does not shift the registered places.
TEST(KazrinXcvrTileImport, ModulationModeRewritesRegisteredPartners)
{
    // The mode key and its paired value, the setting key with its two suffixes, the status key
    // with its four values, the tile and index keys, then the five results.
    const TEXTS parameters = {"mode", "PAIRED", "setting", "_NRZ", "_PAM4", "status", "S1", "S2", "S3",
                              "S4",   "tile",   "ch",      "R1",   "R2",    "R3",     "R4", "R5"};
    // Every channel is put on tile "t0", so the index alone decides which lines can be partners.
    const auto lane = [](const std::string& index, const KEYS& rest) {
        KEYS keys = {{"tile", "t0"}, {"ch", index}};
        keys.insert(keys.end(), rest.begin(), rest.end());
        return line(keys);
    };
    // Channel 2 becomes R4 through channel 3, which is at "PAIRED" with status S3. The line with
    // index "x" stands between them and keeps its own empty place; if it were not counted, the
    // rewrite would land on the wrong value. The lines at "PAIRED" have no setting key and get no
    // message for it.
    WRITTEN_EXPORT_FILE file({
        lane("2", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"status", "S1"}}),
        lane("x", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"status", "S1"}}),
        lane("3", {{"mode", "PAIRED"}, {"status", "S3"}}),
        lane("4", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"status", "OTHER"}}),
        lane("6", {{"mode", "OWN"}, {"setting", "X_NRZ"}, {"status", "S1"}}),
        lane("8", {{"mode", "PAIRED"}, {"status", "S2"}}),
        lane("10", {{"mode", "OWN"}, {"setting", "X"}, {"status", "S1"}}),
        lane("12", {{"mode", "OWN"}, {"setting", "X_PAM4"}}),
        lane("14", {{"mode", "OWN"}, {"status", "S4"}}),
        lane("16", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"status", "S4"}}),
    });
    const IMPORT_RESULT result = run("import_modulation_mode", parameters, file, {"earlier"});
    // A "_PAM4" channel whose status is none of the four values gives R2, and one with S4 gives
    // R3. "_NRZ" gives R1. Lines that are reported keep an empty value, so the values still match
    // the lines one to one.
    EXPECT_EQ(result.values, (TEXTS{"earlier", "R4", "", "R4", "R2", "R1", "R5", "", "", "", "R3"}));
    EXPECT_EQ(result.messages, (TEXTS{unexpected(3, "ch", "x"), unexpected(8, "setting", "X"), missing(9, "status"),
                                      missing(10, "setting")}));

    // The keys are looked up name, index, mode, status; the first absent one
    // is reported.
    WRITTEN_EXPORT_FILE bare({line({{"mode", "OWN"}})});
    // This line also lacks the index, the status and the setting, but the first absent key ends
    // its lookup. No earlier values are passed here, so it is row 1.
    EXPECT_EQ(run("import_modulation_mode", parameters, bare).messages, TEXTS{missing(1, "tile")});
}

// "_v12" modulation modes: an unused odd neighbour makes its even channel the
// third result, an odd neighbour at the mode value the fourth, which wins.
TEST(KazrinXcvrTileImport, V12ModulationModePairsNeighbours)
{
    // There is no status here; the rate key at the end tells whether a channel is used.
    const TEXTS parameters = {"mode", "PAIRED", "setting", "_NRZ", "_PAM4", "Q1",  "Q2",
                              "Q3",   "Q4",     "Q5",      "tile", "ch",    "rate"};
    const auto lane = [](const std::string& index, const KEYS& rest) {
        KEYS keys = {{"tile", "t0"}, {"ch", index}};
        keys.insert(keys.end(), rest.begin(), rest.end());
        return line(keys);
    };
    // An odd channel pairs with the even one just below it: 3 with 2, and 5 with 4. Channel 2 has
    // two lines for its neighbour, one with rate 0 and one at "PAIRED", and ends as Q4. Channel 4
    // only has the unused channel 5 and becomes Q3. The "PAIRED" lines carry neither setting nor
    // rate and are not reported.
    WRITTEN_EXPORT_FILE file({
        lane("2", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"rate", "101"}}),
        lane("3", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"rate", "0"}}),
        lane("3", {{"mode", "PAIRED"}}),
        lane("4", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"rate", "1"}}),
        lane("5", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"rate", "0"}}),
        lane("6", {{"mode", "OWN"}, {"setting", "X_NRZ"}, {"rate", "1"}}),
        lane("seven", {{"mode", "OWN"}, {"setting", "X_PAM4"}, {"rate", "1"}}),
        lane("1", {{"mode", "PAIRED"}}),
        lane("8", {{"mode", "OWN"}, {"setting", "X"}, {"rate", "1"}}),
        lane("10", {{"mode", "OWN"}, {"setting", "X_PAM4"}}),
    });
    const IMPORT_RESULT result = run("import_modulation_mode_v12", parameters, file);
    // The line with index "seven" stays empty although channel 1 at "PAIRED" follows it. An
    // unreadable index must not be taken as channel 0, or channel 1 would turn that line into Q4.
    EXPECT_EQ(result.values, (TEXTS{"Q4", "Q2", "Q5", "Q3", "Q2", "Q1", "", "Q5", "", ""}));
    EXPECT_EQ(result.messages,
              (TEXTS{unexpected(7, "ch", "seven"), unexpected(9, "setting", "X"), missing(10, "rate")}));

    // The rate is read for an "_NRZ" line too, so a malformed one stops the import there as well.
    WRITTEN_EXPORT_FILE decimal({lane("2", {{"mode", "OWN"}, {"setting", "X_NRZ"}, {"rate", "12"}})});
    expect_failure([&] { run("import_modulation_mode_v12", parameters, decimal); },
                   "Error: unexpected characters in a binary number: 12");
}

// The warning rule leaves every value empty and reports Gen4 lines only.
TEST(KazrinXcvrTileImport, PldFrequencyWarningOnlyForGen4Lines)
{
    WRITTEN_EXPORT_FILE file({line({{"protocol", s_pcie_gen4[0]}}), line({{"protocol", "PCIE_G3_X16"}}),
                              line({{"protocol", s_pcie_gen4[2]}}), line({})});
    IMPORT_CALL call(rule("import_pld_freq_and_issue_warning"));
    add_pcie_names(call, false);
    const IMPORT_RESULT result = call.run(file.data(), s_block, s_format);
    EXPECT_EQ(result.values, TEXTS(4, ""));
    // Rows 1 and 3 are the Gen4 lines. The Gen3 line passes without a message, while the line
    // without the protocol key gets the message for an absent key instead of the warning.
    EXPECT_EQ(result.messages, (TEXTS{make_row_import_error_message(1, &target()),
                                      make_row_import_error_message(3, &target()), missing(4, "protocol")}));
}

// Gen4 lines take half their frequency in megahertz, cut toward zero.
TEST(KazrinXcvrTileImport, PldFrequencyOfGen4Lines)
{
    // 1000000000 gives 1000 megahertz and half of it is 500. 3999999 is just under 4 megahertz, so
    // its half lies just under 2 and is cut to 1; rounding would give 2. A line of another
    // protocol stays empty without a message, even with a frequency present.
    WRITTEN_EXPORT_FILE file({
        line({{"protocol", s_pcie_gen4[0]}, {"pld_clock", s_giga}}),
        line({{"protocol", s_pcie_gen4[1]}, {"pld_clock", s_800_mega}}),
        line({{"protocol", s_pcie_gen4[2]}, {"pld_clock", s_3999999}}),
        line({{"protocol", "PCIE_G3_X16"}, {"pld_clock", s_giga}}),
        line({{"protocol", s_pcie_gen4[0]}}),
        line({{"pld_clock", s_giga}}),
    });
    IMPORT_CALL call(rule("import_pld_frequency"));
    add_pcie_names(call, true);
    const IMPORT_RESULT result = call.run(file.data(), s_block, s_format);
    EXPECT_EQ(result.values, (TEXTS{"500", "400", "1", "", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{missing(5, "pld_clock"), missing(6, "protocol")}));
}

// Both PCIe rules take named parameters only; an absent one fails also
// without the block.
TEST(KazrinXcvrTileImport, PldFrequencyParameters)
{
    // The file has no lines, so a failure below can come only from the parameters and not from
    // reading a line.
    WRITTEN_EXPORT_FILE empty({});
    IMPORT_CALL without_frequency_key(rule("import_pld_frequency"));
    add_pcie_names(without_frequency_key, false);
    expect_failure([&] { without_frequency_key.run(empty.data(), s_block, s_format); }, "iter != container.end()");
    IMPORT_CALL without_protocols(rule("import_pld_freq_and_issue_warning"));
    without_protocols.named("protocol_field", "protocol");
    expect_failure([&] { without_protocols.run(empty.data(), s_block, s_format); }, "iter != container.end()");
    for (const std::string name : {"import_pld_frequency", "import_pld_freq_and_issue_warning"})
    {
        IMPORT_CALL with_unnamed(rule(name));
        // Every name either rule looks up is supplied, so the unnamed "x" is the only reason left
        // to fail.
        add_pcie_names(with_unnamed, true);
        with_unnamed.add("x");
        expect_failure([&] { with_unnamed.run(empty.data(), s_block, s_format); },
                       "ERROR: Function expects exactly 0 unnamed parameters.");
    }
}

// Reference clocks: 1 for the first line of each clock in count mode, the
// first line's frequency in frequency mode (mega above the threshold, only
// above 1); a missing frequency key is reported except for clocks 9 to 15.
TEST(KazrinXcvrTileImport, ReferenceClocks)
{
    // The index is given in binary digits and becomes a decimal number inside the frequency key:
    // "10" is clock 2 and leads to "refclk2#freq".
    const auto clock = [](const std::string& name, const std::string& index, const KEYS& rest) {
        KEYS keys = {{"clk", name}, {"idx", index}};
        keys.insert(keys.end(), rest.begin(), rest.end());
        return line(keys);
    };
    // Clock d has index "1100", which is 12 and so in the range where an absent frequency key is
    // not reported. Clock e has index 3 and the same key absent, which is reported.
    WRITTEN_EXPORT_FILE file({
        clock("a", "1", {{"refclk1#freq", s_100_mega}}),
        clock("a", "1", {{"refclk1#freq", s_100_mega}}),
        clock("a", "1", {{"refclk1#freq", s_100_mega}}),
        clock("b", "10", {{"refclk2#freq", s_500}}),
        clock("c", "11", {{"refclk3#freq", "1"}}),
        clock("d", "1100", {}),
        clock("e", "11", {}),
        line({{"idx", "1"}}),
    });
    // The mode comes first, followed by the two texts it is compared with, the name and index
    // keys, the prefix and suffix around the clock number, and the threshold.
    const auto parameters = [](const std::string& mode) {
        return std::vector<PARAMETER_TEXT>{p_string(mode),  p_string("COUNT"),  p_string("FREQ"),  p_string("clk"),
                                           p_string("idx"), p_string("refclk"), p_string("#freq"), p_double("1000")};
    };
    const TEXTS messages = {missing(7, "refclk3#freq"), missing(8, "clk")};

    IMPORT_CALL count(rule("import_refclk"));
    count.add(parameters("COUNT"));
    const IMPORT_RESULT counted = count.run(file.data(), s_block, s_format);
    // Repeats of clock a count 0, but a line without its frequency key stays empty rather than 0.
    // Clock c counts 1 even though its frequency of 1 is too small to be shown in frequency mode.
    EXPECT_EQ(counted.values, (TEXTS{"1", "0", "0", "1", "1", "", "", ""}));
    EXPECT_EQ(counted.messages, messages);

    IMPORT_CALL frequency(rule("import_refclk"));
    frequency.add(parameters("FREQ"));
    const IMPORT_RESULT frequencies = frequency.run(file.data(), s_block, s_format);
    // 100000000 is above the threshold of 1000 and becomes 100, while 500 is below it and stays as
    // it is. Clock c's frequency is not above 1, so its value is empty.
    EXPECT_EQ(frequencies.values, (TEXTS{"100", "", "", "500", "", "", "", ""}));
    EXPECT_EQ(frequencies.messages, messages);

    IMPORT_CALL neither(rule("import_refclk"));
    neither.add(parameters("OTHER"));
    // A mode that matches neither text still makes one value per line, all empty.
    EXPECT_EQ(neither.run(file.data(), s_block, s_format).values, TEXTS(8, ""));

    // The threshold must be a double parameter.
    IMPORT_CALL text_threshold(rule("import_refclk"), {"COUNT", "COUNT", "FREQ", "clk", "idx", "refclk", "#freq", "1"});
    // The threshold is passed as the text "1" here, and the count of eight is right, so the
    // failure comes from the type. Only the fact that it fails is checked, not the wording.
    EXPECT_FALSE(failure_message([&] { text_threshold.run(file.data(), s_block, s_format); }).empty());
}

// Parameter counts are checked before the block is read.
TEST(KazrinXcvrTileImport, ParameterCounts)
{
    // The two PCIe rules are not in this list because they take named parameters;
    // PldFrequencyParameters covers them.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"import_digital_freq", "ERROR: Function expects 5 parameters."},
        {"import_ehip", "ERROR: Function expects 15 parameters."},
        {"import_fec", "ERROR: Function expects 7 parameters."},
        {"import_modulation_mode", "ERROR: Function expects 17 parameters."},
        {"import_modulation_mode_v12", "ERROR: Function expects 13 parameters."},
        {"import_refclk", "ERROR: Function expects 8 parameters."},
    };
    WRITTEN_EXPORT_FILE empty({});
    // Four parameters fit none of these rules, so one call for each is enough to show its expected
    // count.
    for (const auto& c : cases)
        expect_failure([&] { run(c.first, TEXTS(4, "x"), empty); }, c.second);
}
