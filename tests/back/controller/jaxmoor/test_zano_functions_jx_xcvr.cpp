/*
 * Checks the import rules that turn transceiver lines of an export into field values. A line with
 * both directions enabled and differently written rates is split and fills two rows, receiver
 * first; other lines fill one. Tests build lines with channel() and its split and duplex variants,
 * write them to a WRITTEN_EXPORT_FILE and pass a rule name, its parameters and the file to run(),
 * which returns values and messages. Rows count from 1 and include values the field already had,
 * so a split line moves the row numbers of the lines after it.
 */
#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "jaxmoor/zano_functions_jx.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_block = "xcvr_channel";
// Goes to the rule and to the message builders alike, so expected and actual messages are made for
// the same format.
const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZAN_FORMAT;
const std::string s_rx_mode = "hd_pcs_channel#prot_mode_rx";
const std::string s_tx_mode = "hd_pcs_channel#prot_mode_tx";
const std::string s_rx_rate = "hssi_datarate_rx";
const std::string s_tx_rate = "hssi_datarate_tx";
// Each word disables only under its own direction's key; the transmitter's word under the
// receiver's key leaves the receiver enabled.
const std::string s_rx_off = "DISABLED_PROT_MODE_RX";
const std::string s_tx_off = "DISABLED_PROT_MODE_TX";

typedef std::vector<std::string> TEXTS;

std::string rule(const std::string& name)
{
    return "ZANO_IMPORT_FUNCTIONS_JX::" + name;
}

// An export line of the transceiver block from key and value pairs.
std::string channel(const std::vector<std::pair<std::string, std::string>>& keys)
{
    // For example, {{"rate", "1000"}} gives "BLOCK,xcvr_channel,rate,1000". Nothing is quoted or
    // escaped, so a comma inside a key or value would shift the pairs after it.
    std::string line = "BLOCK," + s_block;
    for (const auto& key : keys)
        line += "," + key.first + "," + key.second;
    return line;
}

// Typical channels: split (different rates), one row at equal rates, and
// each direction alone; extra keys follow.
std::string split_channel(const std::vector<std::pair<std::string, std::string>>& extra = {})
{
    // The texts 6e8 and 5e8 differ, which is what makes this line split. Extra keys are appended,
    // not merged, so a key already in this list would appear twice on the line.
    std::vector<std::pair<std::string, std::string>> keys = {
        {s_rx_mode, "basic"}, {s_tx_mode, "basic"}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}};
    keys.insert(keys.end(), extra.begin(), extra.end());
    return channel(keys);
}
std::string duplex_channel(const std::vector<std::pair<std::string, std::string>>& extra = {})
{
    std::vector<std::pair<std::string, std::string>> keys = {
        {s_rx_mode, "basic"}, {s_tx_mode, "basic"}, {s_rx_rate, "6e8"}, {s_tx_rate, "6e8"}};
    keys.insert(keys.end(), extra.begin(), extra.end());
    return channel(keys);
}

// The values in values_before take the first rows: with {"x"} the first line's value lands in row
// 2. A new IMPORT_CALL for each run keeps the parameters of one call out of the next.
IMPORT_RESULT run(const std::string& name, const TEXTS& parameters, WRITTEN_EXPORT_FILE& file, TEXTS values_before = {})
{
    IMPORT_CALL call(rule(name), parameters);
    return call.run(file.data(), s_block, s_format, std::move(values_before));
}

// The field that expected messages are made for. It comes from a data rate call but serves the
// tests of the other rules too, so these rely on the message text not depending on which rule the
// call was made for.
const FIELD_TYPE_DESCRIPTION& target()
{
    // Static because the function returns a reference into the call; a local one would leave it
    // dangling.
    static IMPORT_CALL s_call(rule("jx_xcvr_get_datarate"));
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

// The message that names no key. It is expected where both directions are disabled, where the data
// rate rule lacks a mode key, and where an if-else chain finds no match.
std::string row_error(unsigned row)
{
    return make_row_import_error_message(row, &target());
}
} // namespace

TEST(JxXcvrImport, SplitTestAndItsDirectionFlags)
{
    struct CASE
    {
        const char* what;
        IMPORT_LINE_TEXT line;
        bool split;
        bool rx;
        bool tx;
    };
    // A split needs both directions enabled and both rates present with different text. 10000 and
    // 1E4 are the same number but still split, because no conversion takes place. The direction
    // flags follow the mode keys alone, so a missing rate prevents the split and leaves both flags
    // true.
    const std::vector<CASE> cases = {
        {"different rates",
         {{s_rx_mode, "a"}, {s_tx_mode, "b"}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}},
         true,
         true,
         true},
        {"rates compared as written",
         {{s_rx_mode, "a"}, {s_tx_mode, "b"}, {s_rx_rate, "10000"}, {s_tx_rate, "1E4"}},
         true,
         true,
         true},
        {"equal rates",
         {{s_rx_mode, "a"}, {s_tx_mode, "b"}, {s_rx_rate, "6e8"}, {s_tx_rate, "6e8"}},
         false,
         true,
         true},
        {"receiver only",
         {{s_rx_mode, "a"}, {s_tx_mode, s_tx_off}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}},
         false,
         true,
         false},
        {"transmitter only",
         {{s_rx_mode, s_rx_off}, {s_tx_mode, "b"}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}},
         false,
         false,
         true},
        {"the other direction's word does not disable",
         {{s_rx_mode, s_tx_off}, {s_tx_mode, s_rx_off}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}},
         true,
         true,
         true},
        {"an empty mode enables",
         {{s_rx_mode, ""}, {s_tx_mode, ""}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}},
         true,
         true,
         true},
        {"a rate missing", {{s_rx_mode, "a"}, {s_tx_mode, "b"}, {s_rx_rate, "6e8"}}, false, true, true},
        {"both disabled",
         {{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}},
         false,
         false,
         false},
    };
    for (const CASE& c : cases)
    {
        // Starting from false, a true flag below can only have been written by the call.
        bool rx = false;
        bool tx = false;
        EXPECT_EQ(ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_line_splits_rx_tx(c.line, &rx, &tx), c.split) << c.what;
        EXPECT_EQ(rx, c.rx) << c.what;
        EXPECT_EQ(tx, c.tx) << c.what;
        // The flag pointers may be left out; the answer must be the same without them.
        EXPECT_EQ(ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_line_splits_rx_tx(c.line), c.split) << c.what;
    }

    // Without a protocol-mode key the flags are not written.
    for (const std::string& key : {s_rx_mode, s_tx_mode})
    {
        IMPORT_LINE_TEXT line = {{s_rx_mode, "a"}, {s_tx_mode, "b"}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}};
        line.erase(key);
        // Both start as true, so that a write of false would show. A caller must therefore set its
        // flags before the call if a mode key may be missing.
        bool rx = true;
        bool tx = true;
        EXPECT_FALSE(ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_line_splits_rx_tx(line, &rx, &tx)) << key;
        EXPECT_TRUE(rx && tx) << key;
    }
}

TEST(JxXcvrImport, DataRatePerDirectionInMbps)
{
    // The lines in order: split, equal rates, receiver only, transmitter only without a receiver
    // rate, transmitter rate missing, both disabled, transmitter mode missing, receiver rate
    // missing. The first takes two rows and the existing "x" one, so the last line is row 10.
    WRITTEN_EXPORT_FILE file({
        split_channel(),
        duplex_channel(),
        channel({{s_rx_mode, "basic"}, {s_tx_mode, s_tx_off}, {s_rx_rate, "1e9"}, {s_tx_rate, "2e9"}}),
        channel({{s_rx_mode, s_rx_off}, {s_tx_mode, "basic"}, {s_tx_rate, "10312500000"}}),
        channel({{s_rx_mode, "basic"}, {s_tx_mode, "basic"}, {s_rx_rate, "6e8"}}),
        channel({{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}}),
        channel({{s_rx_mode, "basic"}, {s_rx_rate, "6e8"}, {s_tx_rate, "5e8"}}),
        channel({{s_rx_mode, "basic"}, {s_tx_mode, "basic"}, {s_tx_rate, "5e8"}}),
    });
    // Rates are written in bits per second and come out in Mbps: 6e8 gives 600 and 10312500000
    // gives 10312.5.
    const IMPORT_RESULT result = run("jx_xcvr_get_datarate", {}, file, {"x"});
    // Rows: x; 2 and 3 for the split channel; then one per line.
    EXPECT_EQ(result.values, (TEXTS{"x", "600", "500", "600", "1000", "10312.5", "600", "", "", ""}));
    // Row 7 still gets 600 from the receiver although the transmitter's rate is reported missing.
    // In row 10 the receiver's rate is the missing one, and the transmitter's 5e8 does not stand
    // in for it. Row 6 needs no receiver rate, because that direction is disabled.
    EXPECT_EQ(result.messages, (TEXTS{missing(7, s_tx_rate), row_error(8), row_error(9), missing(10, s_rx_rate)}));

    WRITTEN_EXPORT_FILE bad(
        {channel({{s_rx_mode, "basic"}, {s_tx_mode, "basic"}, {s_rx_rate, "fast"}, {s_tx_rate, "5e8"}})});
    const std::string failure = failure_message([&] { run("jx_xcvr_get_datarate", {}, bad); });
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(failure.rfind("Error converting value \"", 0), 0u) << failure;
    EXPECT_NE(failure.find("fast"), std::string::npos) << failure;

    WRITTEN_EXPORT_FILE empty({});
    EXPECT_TRUE(run("jx_xcvr_get_datarate", {}, empty).values.empty());
}

TEST(JxXcvrImport, TransmitterPllFrequencyIsHalfTheRate)
{
    // The key "rate" is separate from the two direction rates and is named to the rule as a
    // parameter. The last line lacks it and leaves an empty value in its row.
    WRITTEN_EXPORT_FILE file({
        channel({{"rate", "600.5"}}),
        split_channel({{"rate", "1000"}}),
        channel({{"other", "1"}}),
    });
    EXPECT_EQ(run("jx_xcvr_convert_datarate_to_tx_pll_frequency", {"rate", "MBPS_TO_MHZ"}, file).values,
              (TEXTS{"300.25", "500", ""}));
    // A split line still takes one value.
    const IMPORT_RESULT bps = run("jx_xcvr_convert_datarate_to_tx_pll_frequency", {"rate", "BPS_TO_MHZ"}, file);
    // Bits per second are halved and divided by a million: 600.5 / 2 / 1000000 = 0.00030025. Row 3
    // is the third line, because the split line before it used only row 2.
    EXPECT_EQ(bps.values, (TEXTS{"0.00030025", "0.0005", ""}));
    EXPECT_EQ(bps.messages, (TEXTS{missing(3, "rate")}));

    // The rate is read here as base 2 digits. 1111101000 is 1000, giving 0.0005 MHz; a one with 22
    // zeros is 4194304, giving 2.097152, which is written with six significant digits as 2.09715.
    WRITTEN_EXPORT_FILE binary({channel({{"rate", "1111101000"}}), channel({{"rate", "10000000000000000000000"}})});
    EXPECT_EQ(run("jx_xcvr_convert_datarate_to_tx_pll_frequency", {"rate", "BINARY_BPS_TO_MHZ"}, binary).values,
              (TEXTS{"0.0005", "2.09715"}));
    // The digit 9 and the letter e are not binary digits, so the conversion has to fail instead of
    // stopping after the leading 1.
    WRITTEN_EXPORT_FILE not_binary({channel({{"rate", "1e9"}})});
    EXPECT_FALSE(failure_message([&] {
                     run("jx_xcvr_convert_datarate_to_tx_pll_frequency", {"rate", "BINARY_BPS_TO_MHZ"}, not_binary);
                 }).empty());

    // An unknown type is looked at only on a line with the key.
    WRITTEN_EXPORT_FILE keyless({channel({{"other", "1"}})});
    // The conversion type is thus not checked up front like the parameter count; a misspelt one
    // goes unnoticed until a line has the key.
    const IMPORT_RESULT unknown = run("jx_xcvr_convert_datarate_to_tx_pll_frequency", {"rate", "GBPS"}, keyless);
    EXPECT_EQ(unknown.values, (TEXTS{""}));
    expect_failure(
        [&] {
            run("jx_xcvr_convert_datarate_to_tx_pll_frequency", {"rate", "GBPS"}, file);
        },
        "Unexpected conversion type GBPS");
}

TEST(JxXcvrImport, OperationModeForSplitAndSingleRows)
{
    // Rows 1 and 2 come from the split line, and the others take one row each. The lines from the
    // third on carry at most one rate or none, which shows that a single row's mode is found from
    // the mode keys alone.
    WRITTEN_EXPORT_FILE file({
        split_channel(),
        duplex_channel(),
        channel({{s_rx_mode, "basic"}, {s_tx_mode, s_tx_off}}),
        channel({{s_rx_mode, s_rx_off}, {s_tx_mode, "basic"}}),
        channel({{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}}),
        channel({{s_rx_rate, "6e8"}}),
        channel({{s_rx_mode, "basic"}}),
    });
    // The three parameters are the results for receiver, transmitter and both. A split line never
    // gives the third: its two rows get the first and the second.
    const IMPORT_RESULT result = run("jx_xcvr_get_operation_mode", {"RX", "TX", "BOTH"}, file);
    EXPECT_EQ(result.values, (TEXTS{"RX", "TX", "BOTH", "RX", "TX", "", "", ""}));
    // A line without both keys names the receiver's only.
    EXPECT_EQ(result.messages, (TEXTS{row_error(6), missing(7, s_rx_mode), missing(8, s_tx_mode)}));
}

TEST(JxXcvrImport, DataWidthMapsEachDirection)
{
    // The receiver's key and its pairs of export text and result come first, then the delimiter,
    // then the same for the transmitter. The two maps are separate: 32 is known for the receiver
    // only, so a transmitter width of 32 is unexpected.
    const TEXTS parameters = {"rx_width", "40", "rx40", "32", "rx32", "###DELIMITER###", "tx_width", "40", "tx40"};
    WRITTEN_EXPORT_FILE file({
        split_channel({{"rx_width", "32"}, {"tx_width", "40"}}),
        duplex_channel({{"rx_width", "40"}, {"tx_width", "32"}}),
        channel({{s_rx_mode, "basic"}, {s_tx_mode, s_tx_off}, {"rx_width", "64"}}),
        channel({{s_rx_mode, s_rx_off}, {s_tx_mode, "basic"}}),
        channel({{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}}),
    });
    const IMPORT_RESULT result = run("jx_xcvr_get_pma_pcs_datawidth", parameters, file);
    // The equal-rate line shows the receiver's width; its transmitter's is
    // still read and reported.
    EXPECT_EQ(result.values, (TEXTS{"rx32", "tx40", "rx40", "", "", ""}));
    // Row 3 has a message although its value is filled, so a message does not imply an empty
    // value. Row 4 reports the receiver's unmapped 64, and row 5 names only the transmitter's key
    // because its receiver is disabled.
    EXPECT_EQ(result.messages, (TEXTS{unexpected(3, "tx_width", "32"), unexpected(4, "rx_width", "64"),
                                      missing(5, "tx_width"), row_error(6)}));

    // A later pair replaces an earlier one; the delimiter counts only where a
    // pair begins.
    WRITTEN_EXPORT_FILE one({channel({{s_rx_mode, "a"}, {s_tx_mode, s_tx_off}, {"k", "A"}})});
    // The list reads as key k, pair A to the delimiter text, pair A to v, then the real delimiter.
    // The first delimiter text stands in second place of a pair and is taken as a plain result,
    // which the next pair for A replaces with v.
    EXPECT_EQ(run("jx_xcvr_get_pma_pcs_datawidth",
                  {"k", "A", "###DELIMITER###", "A", "v", "###DELIMITER###", "tx", "a", "b"}, one)
                  .values,
              (TEXTS{"v"}));
}

TEST(JxXcvrImport, DirectionSettingsPlaceTheValueOnSplitLinesOnly)
{
    // Rows 1 and 2 are the first split line, 3 the transmitter-only line, 4 and 5 the split line
    // without the keys, and 6 the equal-rate line.
    WRITTEN_EXPORT_FILE file({
        split_channel({{"k", "v1"}, {"bits", "1010"}}),
        channel({{s_rx_mode, s_rx_off}, {s_tx_mode, "basic"}, {"k", "v2"}, {"bits", "0"}}),
        split_channel(),
        duplex_channel(),
    });
    struct CASE
    {
        std::string direction;
        TEXTS values;
        TEXTS bits;
    };
    // The setting decides which of a split line's two rows receives the value; the other stays
    // empty. Row 3 gets v2 even under RX ONLY, since the setting has no say on a single row. The
    // bits 1010 are read in base 2 and give 10.
    const std::vector<CASE> cases = {
        {"RX ONLY", {"v1", "", "v2", "", "", ""}, {"10", "", "0", "", "", ""}},
        {"TX ONLY", {"", "v1", "v2", "", "", ""}, {"", "10", "0", "", "", ""}},
        {"RX AND TX", {"v1", "v1", "v2", "", "", ""}, {"10", "10", "0", "", "", ""}},
    };
    for (const CASE& c : cases)
    {
        const IMPORT_RESULT value = run("jx_xcvr_get_zano_field_value_once_or_twice", {"k", c.direction}, file);
        EXPECT_EQ(value.values, c.values) << c.direction;
        // The split line in rows 4 and 5 is reported once, under its first row.
        EXPECT_EQ(value.messages, (TEXTS{missing(4, "k"), missing(6, "k")})) << c.direction;
        // The binary field reports no missing key.
        const IMPORT_RESULT bits = run("xcvr_get_binary_zano_field_as_long64", {"bits", c.direction}, file);
        EXPECT_EQ(bits.values, c.bits) << c.direction;
        EXPECT_TRUE(bits.messages.empty()) << c.direction;
    }

    // The third parameter turns the missing-key message off; more are ignored.
    IMPORT_CALL quiet(rule("jx_xcvr_get_zano_field_value_once_or_twice"), {"k", "RX AND TX"});
    // The flag has to be added with its own type, because the constructor's list here holds only
    // text.
    quiet.add(FIELD_DATA_TYPE::BOOL, "false").add("ignored");
    const IMPORT_RESULT silent = quiet.run(file.data(), s_block, s_format);
    EXPECT_EQ(silent.values, (TEXTS{"v1", "v1", "v2", "", "", ""}));
    EXPECT_TRUE(silent.messages.empty());
    IMPORT_CALL loud(rule("jx_xcvr_get_zano_field_value_once_or_twice"), {"k", "RX AND TX"});
    loud.add(FIELD_DATA_TYPE::BOOL, "true");
    EXPECT_EQ(loud.run(file.data(), s_block, s_format).messages.size(), 2u);

    // An invalid setting is harmless without split lines and fails at the
    // first one.
    WRITTEN_EXPORT_FILE unsplit({duplex_channel({{"k", "v"}, {"bits", "11"}})});
    // With the same invalid setting a single row is converted as usual: binary 11 gives 3.
    EXPECT_EQ(run("xcvr_get_binary_zano_field_as_long64", {"bits", "BOTH"}, unsplit).values, (TEXTS{"3"}));
    EXPECT_EQ(run("jx_xcvr_get_zano_field_value_once_or_twice", {"k", "BOTH"}, unsplit).values, (TEXTS{"v"}));
    expect_failure(
        [&] {
            run("xcvr_get_binary_zano_field_as_long64", {"bits", "BOTH"}, file);
        },
        "Unexpected RX/TX/Both parameter value");
    expect_failure(
        [&] {
            // Settings are compared exactly, so lower case is refused as well.
            run("jx_xcvr_get_zano_field_value_once_or_twice", {"k", "rx only"}, file);
        },
        "Unexpected RX/TX/Both parameter value");

    // The 2 in 102 is not a binary digit. The failure comes from the value here, as the setting is
    // a valid one.
    WRITTEN_EXPORT_FILE bad_bits({duplex_channel({{"bits", "102"}})});
    EXPECT_FALSE(failure_message([&] {
                     run("xcvr_get_binary_zano_field_as_long64", {"bits", "RX ONLY"}, bad_bits);
                 }).empty());
}

TEST(JxXcvrImport, ConstantOnceOrTwice)
{
    // Only the split decides between one row and two. The last line has no mode key and still gets
    // the constant, without a message.
    WRITTEN_EXPORT_FILE file({split_channel(), duplex_channel(), channel({{"other", "1"}})});
    const IMPORT_RESULT result = run("jx_xcvr_set_const_value_once_or_twice", {"1"}, file, {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "1", "1", "1", "1"}));
    EXPECT_TRUE(result.messages.empty());
}

TEST(JxXcvrImport, ValueMapWithItsTrailingDefault)
{
    WRITTEN_EXPORT_FILE file({
        channel({{"key", "A"}}),
        channel({{"other", "A"}}),
        channel({{"key", "C"}}),
        split_channel({{"key", "B"}}),
        channel({{"key", "a"}}),
    });
    // After the key come pairs, A to x and B to y; the one element left over, z, is the default.
    // It fills in for a missing key only: row 2 gets z silently, while the unknown C in row 3
    // stays empty and is reported.
    const IMPORT_RESULT with_default = run("xcvr_map_zano_to_zan_value", {"key", "A", "x", "B", "y", "z"}, file);
    EXPECT_EQ(with_default.values, (TEXTS{"x", "z", "", "y", "y", ""}));
    EXPECT_EQ(with_default.messages, (TEXTS{unexpected(3, "key", "C"), unexpected(6, "key", "a")}));

    // With an even number of elements after the key there is no default, so the missing key is
    // reported. A is given twice and the later result w counts. The unmapped B on the split line
    // gives two empty rows but one message, for row 4.
    const IMPORT_RESULT without_default = run("xcvr_map_zano_to_zan_value", {"key", "A", "x", "A", "w"}, file);
    EXPECT_EQ(without_default.values, (TEXTS{"w", "", "", "", "", ""}));
    EXPECT_EQ(without_default.messages, (TEXTS{missing(2, "key"), unexpected(3, "key", "C"), unexpected(4, "key", "B"),
                                               unexpected(6, "key", "a")}));
}

TEST(JxXcvrImport, IfElseChainWithItsElseResult)
{
    WRITTEN_EXPORT_FILE file({
        channel({{"k1", "1"}, {"k2", "1"}}),
        channel({{"k1", "0"}, {"k2", "1"}}),
        channel({{"k1", "10"}}),
        split_channel({{"k2", "1"}}),
    });
    // After the setting come triples of key, expected text and result, tried in order. The first
    // line matches both and gets r1. A key that is absent, like k1 in row 4, just fails its
    // condition. The text 10 is not 1, so row 3 has no result.
    const IMPORT_RESULT no_else =
        run("xcvr_evaluate_if_else_chain", {"TX ONLY", "k1", "1", "r1", "k2", "1", "r2"}, file);
    EXPECT_EQ(no_else.values, (TEXTS{"r1", "r2", "", "", "r2"}));
    EXPECT_EQ(no_else.messages, (TEXTS{row_error(3)}));

    // The element left over after the triples is the result when none matches. Row 3 now gets e
    // and its message is gone.
    const IMPORT_RESULT with_else =
        run("xcvr_evaluate_if_else_chain", {"RX AND TX", "k1", "1", "r1", "k2", "1", "r2", "e"}, file);
    EXPECT_EQ(with_else.values, (TEXTS{"r1", "r2", "e", "r2", "r2"}));
    EXPECT_TRUE(with_else.messages.empty());
}

TEST(JxXcvrImport, ParametersAreCheckedBeforeTheBlockIsRead)
{
    // No transceiver block at all: the parameter checks still fail.
    WRITTEN_EXPORT_FILE file({});
    const std::string delimiter = "###DELIMITER###";
    struct CASE
    {
        std::string function;
        TEXTS parameters;
        std::string failure;
    };
    // Two kinds of failure appear: a wrong count is caught first, and a list long enough but
    // ending inside a pair or triple runs into the end while it is read. The width rule needs
    // seven elements: a key and one pair for each direction, and the delimiter.
    const std::vector<CASE> cases = {
        {"jx_xcvr_set_const_value_once_or_twice", {}, "ERROR: Function expects 1 parameters."},
        {"jx_xcvr_set_const_value_once_or_twice", {"1", "2"}, "ERROR: Function expects 1 parameters."},
        {"jx_xcvr_convert_datarate_to_tx_pll_frequency", {"rate"}, "ERROR: Function expects 2 parameters."},
        {"jx_xcvr_convert_datarate_to_tx_pll_frequency",
         {"rate", "MBPS_TO_MHZ", "x"},
         "ERROR: Function expects 2 parameters."},
        {"xcvr_get_binary_zano_field_as_long64", {"bits"}, "ERROR: Function expects 2 parameters."},
        {"jx_xcvr_get_operation_mode", {"RX", "TX"}, "ERROR: Function expects 3 parameters."},
        {"jx_xcvr_get_operation_mode", {"RX", "TX", "BOTH", "x"}, "ERROR: Function expects 3 parameters."},
        {"jx_xcvr_get_zano_field_value_once_or_twice", {"k"}, "ERROR: Function expects 2 or more parameters."},
        {"xcvr_map_zano_to_zan_value", {"key", "A"}, "ERROR: Function expects 3 or more parameters."},
        {"xcvr_evaluate_if_else_chain", {"RX ONLY", "k", "1"}, "ERROR: Function expects 4 or more parameters."},
        {"xcvr_evaluate_if_else_chain", {"RX ONLY", "k", "1", "r", "k2", "1"}, "params_iter != params_end"},
        {"jx_xcvr_get_pma_pcs_datawidth",
         {"rx", "a", "b", delimiter, "tx", "c"},
         "ERROR: Function expects 7 or more parameters."},
        // No delimiter, a pair cut short by the end, nothing after the
        // delimiter, a transmitter pair without its second element.
        {"jx_xcvr_get_pma_pcs_datawidth", {"rx", "a", "b", "c", "d", "e", "f"}, "params_iter != params_end"},
        {"jx_xcvr_get_pma_pcs_datawidth", {"rx", "a", "b", "c", "d", "e", "f", "g"}, "params_iter != params_end"},
        {"jx_xcvr_get_pma_pcs_datawidth", {"rx", "a", "b", "c", "d", "e", "f", delimiter}, "params_iter != params_end"},
        {"jx_xcvr_get_pma_pcs_datawidth",
         {"rx", "a", "b", delimiter, "tx", "c", "d", "e"},
         "params_iter != params_end"},
    };
    for (const CASE& c : cases)
        expect_failure([&] { run(c.function, c.parameters, file); }, c.failure);

    // The smallest accepted lists read nothing from a file without the block.
    const std::vector<std::pair<std::string, TEXTS>> accepted = {
        {"xcvr_map_zano_to_zan_value", {"key", "A", "x"}},
        {"xcvr_evaluate_if_else_chain", {"RX ONLY", "k", "1", "r"}},
        {"jx_xcvr_get_pma_pcs_datawidth", {"rx", "a", "b", delimiter, "tx", "c", "d"}},
    };
    for (const auto& call : accepted)
        EXPECT_TRUE(run(call.first, call.second, file).values.empty()) << call.first;

    // A parameter of another kind fails in its getter.
    IMPORT_CALL typed(rule("jx_xcvr_set_const_value_once_or_twice"));
    // The count of one is right here, so the failure can only be about the type.
    typed.add(FIELD_DATA_TYPE::INT, "1");
    EXPECT_FALSE(failure_message([&] { typed.run(file.data(), s_block, s_format); }).empty());
}
