/*
 * Runs the M20K RAM import rules on small files of BLOCK lines and compares the values and
 * messages that come back. The line builders produce the text, WRITTEN_EXPORT_FILE supplies it as
 * import data, and run calls one rule by name for one block type. Version 6 lines use keys such as
 * ram_porta_depth, version 7 lines prefixed keys such as mm_core_20k#m20k_ecc, and the rules of
 * one layout refuse blocks of the other. A faulty line normally costs an empty value and a
 * message, so later rows keep their place, while a wrong block type or text that is no number
 * stops the rule.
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
// The version 6 rules accept this spelling and the short one. A test passes the spelling its lines
// carry, since a rule reads the lines of the block type it is given.
const std::string s_ver6 = "M20K block";
const std::string s_ver6_short = "M20K";
// Compared with regard to case: the version 7 rules refuse MM_M20K.
const std::string s_ver7 = "mm_m20k";
const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZAN_FORMAT;

// Tests name a rule without its class. A stopped rule puts the full name in front of its text, so
// the expected stop messages are built from this as well.
std::string rule(const std::string& name)
{
    return "ZANO_IMPORT_FUNCTIONS_JX::" + name;
}

// A version-6 line of a RAM block.
std::string ver6_line(const std::string& block,
                      const std::string& count,
                      const std::string& mode,
                      const std::string& width_a,
                      const std::string& width_b,
                      const std::string& depth)
{
    // Keys and values alternate after the block name. The numbers stay strings so that a case can
    // put 18.5, 1e999 or plain words where a number is due.
    return "BLOCK," + block + ",count," + count + ",ram_mode," + mode + ",ram_porta_data_width," + width_a +
           ",ram_portb_data_width," + width_b + ",ram_porta_depth," + depth;
}

std::string ver7_line(const std::string& a_width,
                      const std::string& b_width,
                      const std::string& port_mode,
                      const std::string& ecc)
{
    // The widths are whole tokens such as A_X20_MODE, not numbers, which lets a case swap the port
    // prefixes or give a token that is not known.
    return "BLOCK,mm_m20k,mm_core_20k#m20k_a_data_width," + a_width + ",mm_core_20k#m20k_b_data_width," + b_width +
           ",mm_core_20k#m20k_true_dual_port," + port_mode + ",mm_core_20k#m20k_ecc," + ecc;
}

// values_before becomes the start of the result list and the rule appends behind it, so a test
// that passes {"x"} finds "x" again as the first value.
IMPORT_RESULT run(const std::string& name,
                  WRITTEN_EXPORT_FILE& file,
                  const std::string& block,
                  std::vector<std::string> values_before = {})
{
    IMPORT_CALL call(rule(name));
    return call.run(file.data(), block, s_format, std::move(values_before));
}

// Expected text for a key that a line lacks. The count rule is named just to obtain a target;
// version 7 tests use this helper too, so it works as long as the targets of these rules lead to
// the same text.
std::string missing(unsigned row, const std::string& block, const std::string& key)
{
    IMPORT_CALL call(rule("jx_m20k_count_from_ver6"));
    return make_row_missing_keys_message(row, &call.target(), block, key, s_format);
}

// Expected text for a key that is present with a value the rule does not know, such as ram_mode
// with Dual Port.
std::string unexpected(unsigned row, const std::string& block, const std::string& key, const std::string& value)
{
    IMPORT_CALL call(rule("jx_m20k_count_from_ver6"));
    return make_row_unexpected_values_message(row, &call.target(), block, key, value, s_format);
}

// Expected text for a row whose numbers cannot be used. It takes no key, so a match proves the row
// but not which of its values was at fault.
std::string row_error(unsigned row)
{
    IMPORT_CALL call(rule("jx_m20k_count_from_ver6"));
    return make_row_import_error_message(row, &call.target());
}

// Spelled out in full, so a change of wording fails the test. The percentage is the fraction in
// the file times 100 with one decimal: 0.6 gives 60.0 and 2.5 gives 250.0.
std::string limited(unsigned row, const std::string& percent)
{
    return "Row " + std::to_string(row) +
           ": Error importing a valid value. Field \"Target\" will be set to 50.0% instead of value found in the "
           "import file of " +
           percent + "%. Please review this field to ensure that this is appropriate for your application.";
}

// Inside EXPECT_EQ a list with several elements needs parentheses around it, because the
// preprocessor splits macro arguments at commas that only braces enclose.
typedef std::vector<std::string> TEXTS;
} // namespace

// ---------------------------------------------------------------------------
// Block types
// ---------------------------------------------------------------------------

TEST(JxRamImport, EachRuleRefusesTheOtherLayoutsBlockBeforeReadingTheFile)
{
    // No block of either kind: the check does not depend on the lines.
    WRITTEN_EXPORT_FILE file({});
    for (const char* name : {"jx_m20k_count_from_ver6", "jx_m20k_width_from_ver6", "jx_m20k_output_tr_from_ver6",
                             "jx_m20k_port_b_rden_from_ver6"})
    {
        IMPORT_CALL call(rule(name));
        // The failure carries the source text of the condition that did not hold, so renaming one
        // of these constants in the rules means changing the text here.
        expect_failure([&] { call.run(file.data(), s_ver7); },
                       "(block_type == JX_M20K_ZANO_IMPORT_CONSTANTS::ver6_m20k_zan_block_name || block_type == "
                       "JX_M20K_ZANO_IMPORT_CONSTANTS::ver6_m20k_mvl_block_name)");
        // An accepted block type without lines is no error: the list stays empty.
        EXPECT_TRUE(call.run(file.data(), s_ver6).values.empty()) << name;
        EXPECT_TRUE(call.run(file.data(), s_ver6_short).values.empty()) << name;
    }
    for (const char* name : {"jx_m20k_depth_from_ver7", "jx_m20k_width_from_ver7", "jx_m20k_mode_from_ver7",
                             "jx_m20k_output_tr_from_ver7"})
    {
        IMPORT_CALL call(rule(name));
        // MM_M20K differs from the accepted name in case alone, which shows that the comparison is
        // exact.
        for (const std::string& block : {s_ver6, s_ver6_short, std::string("MM_M20K")})
            expect_failure([&] { call.run(file.data(), block); },
                           "block_type == JX_M20K_ZANO_IMPORT_CONSTANTS::ver7_m20k_block_name");
        EXPECT_TRUE(call.run(file.data(), s_ver7).values.empty()) << name;
    }
}

// ---------------------------------------------------------------------------
// Version 6
// ---------------------------------------------------------------------------

TEST(JxRamImport, Version6CountAndWidth)
{
    struct CASE
    {
        std::string line;
        std::string count;
        std::string width;
    };
    // Divisions round up. 40961 words at 20480 per block are three blocks deep, and 5 / 3 gives 2;
    // one block over a depth of 20 still gives 1. The pair with 10 blocks sits on a class border:
    // width 5 holds 4096 words per block and keeps 10, while width 6 falls into the next class
    // with 2048 words, is two deep and gives 5. The width itself is rounded up too, 18.5 to 19,
    // and cut at 40, or at 20 for the single port.
    const std::vector<CASE> cases = {
        // 1024 words per block at width class 20: two blocks deep.
        {ver6_line(s_ver6, "4", "Simple Dual Port", "16", "8", "2048"), "2", "16"},
        // The count doubles for a 32-bit single port; width capped at 20.
        {ver6_line(s_ver6, "4", "Single Port", "32", "32", "512"), "8", "20"},
        {ver6_line(s_ver6_short, "3", "ROM", "36", "4", "512"), "3", "36"},
        {ver6_line(s_ver6, "1", "ROM", "64", "4", "100"), "1", "40"},
        {ver6_line(s_ver6, "1", "True Dual Port", "18.5", "2", "20480"), "1", "19"},
        // Width class 1: 20480 words per block.
        {ver6_line(s_ver6, "5", "Simple Dual Port", "1", "1", "40961"), "2", "1"},
        {ver6_line(s_ver6, "10", "True Dual Port", "5", "4", "4096"), "10", "5"},
        {ver6_line(s_ver6, "10", "True Dual Port", "6", "4", "4096"), "5", "6"},
        // Leading blanks and trailing text of a number are ignored.
        {ver6_line(s_ver6, " 4x", "Simple Dual Port", "16 bits", "8", "2048"), "2", "16"},
    };
    for (const CASE& c : cases)
    {
        // The name begins after the six characters of "BLOCK," and ends at the next comma, so each
        // case runs under the spelling in its own line.
        const std::string block = c.line.substr(6, c.line.find(',', 6) - 6);
        WRITTEN_EXPORT_FILE file({c.line});
        const IMPORT_RESULT count = run("jx_m20k_count_from_ver6", file, block);
        EXPECT_EQ(count.values, TEXTS{c.count}) << c.line;
        EXPECT_TRUE(count.messages.empty()) << c.line;
        const IMPORT_RESULT width = run("jx_m20k_width_from_ver6", file, block);
        EXPECT_EQ(width.values, TEXTS{c.width}) << c.line;
        EXPECT_TRUE(width.messages.empty()) << c.line;
    }
}

TEST(JxRamImport, Version6RowsCountInTheirBlockAndReportEachFault)
{
    // The faults by row: 2 has a port B width of zero, 3 an unknown mode, 4 an unknown mode and a
    // zero count, 5 no depth, 6 nothing but the depth. The counts of rows 7 and 8 do parse as
    // numbers but cannot serve as a count.
    WRITTEN_EXPORT_FILE file(
        {ver6_line(s_ver6, "4", "Simple Dual Port", "16", "8", "2048"), ver6_line(s_ver6, "1", "ROM", "36", "0", "512"),
         ver6_line(s_ver6, "2", "Dual Port", "16", "8", "512"), ver6_line(s_ver6, "0", "Dual Port", "16", "8", "512"),
         "BLOCK,M20K block,count,2,ram_mode,ROM,ram_porta_data_width,8,ram_portb_data_width,8",
         "BLOCK,M20K block,ram_porta_depth,512", ver6_line(s_ver6, "nan", "ROM", "8", "8", "512"),
         ver6_line(s_ver6, "1e30", "ROM", "8", "8", "512")});
    // The values already in the list do not move the rows.
    const IMPORT_RESULT count = run("jx_m20k_count_from_ver6", file, s_ver6, {"x"});
    EXPECT_EQ(count.values, (TEXTS{"x", "2", "", "", "", "", "", "", ""}));
    // A row can give several messages, as row 4 does for its count and its mode. The whole list is
    // compared, so order and repetition matter.
    EXPECT_EQ(count.messages,
              (TEXTS{row_error(2), unexpected(3, s_ver6, "ram_mode", "Dual Port"), row_error(4),
                     unexpected(4, s_ver6, "ram_mode", "Dual Port"), missing(5, s_ver6, "ram_porta_depth"),
                     missing(5, s_ver6, "ram_porta_depth"), missing(6, s_ver6, "count"), missing(6, s_ver6, "ram_mode"),
                     missing(6, s_ver6, "ram_porta_data_width"), missing(6, s_ver6, "ram_portb_data_width"),
                     row_error(7), row_error(8)}));

    // The width rule needs neither count nor depth: rows 5, 7 and 8 now give 8, and row 4 is told
    // for its mode alone. An unknown or missing mode still costs the value, although the widths of
    // rows 3 and 4 are fine.
    const IMPORT_RESULT width = run("jx_m20k_width_from_ver6", file, s_ver6);
    EXPECT_EQ(width.values, (TEXTS{"16", "", "", "", "8", "", "8", "8"}));
    EXPECT_EQ(width.messages,
              (TEXTS{row_error(2), unexpected(3, s_ver6, "ram_mode", "Dual Port"),
                     unexpected(4, s_ver6, "ram_mode", "Dual Port"), missing(6, s_ver6, "ram_mode"),
                     missing(6, s_ver6, "ram_porta_data_width"), missing(6, s_ver6, "ram_portb_data_width")}));
}

TEST(JxRamImport, Version6NumbersThatAreNoneStopTheRuleWithTheStandardText)
{
    // The valid first row does not help: the rule stops at row 2 and returns no list. Row 3 is not
    // reached, so its different text needs a file of its own below. Compare nan and 1e30 above,
    // which parse and merely cost their row.
    WRITTEN_EXPORT_FILE file({ver6_line(s_ver6, "4", "ROM", "16", "8", "2048"),
                              ver6_line(s_ver6, "4", "ROM", "wide", "8", "1"),
                              ver6_line(s_ver6, "4", "ROM", "1e999", "8", "1")});
    for (const char* name : {"jx_m20k_count_from_ver6", "jx_m20k_width_from_ver6"})
    {
        IMPORT_CALL call(rule(name));
        expect_failure([&] { call.run(file.data(), s_ver6); },
                       rule(name) + " failed on block \"M20K block\" at row 2: invalid stod argument");
    }
    // 1e999 is well formed but beyond the largest double, about 1.8e308, so std::stod reports it
    // as out of range and not as an invalid argument.
    WRITTEN_EXPORT_FILE huge({ver6_line(s_ver6, "4", "ROM", "1e999", "8", "1")});
    IMPORT_CALL count(rule("jx_m20k_count_from_ver6"));
    expect_failure([&] { count.run(huge.data(), s_ver6); },
                   rule("jx_m20k_count_from_ver6") +
                       " failed on block \"M20K block\" at row 1: stod argument out of range");
}

TEST(JxRamImport, Version6OutputToggleRatePerPort)
{
    // The mode must be present but its value is not judged: Anything passes, while the third line,
    // complete except for this key, gets an empty value.
    const std::string keys = ",ram_mode,Anything";
    WRITTEN_EXPORT_FILE file({
        // Port A 0.1 / 0.5 / 0.5 = 0.4; port B has no enable, so its ratio.
        "BLOCK,M20K,ram_porta_ena_static_prob,0.5,ram_porta_read_ena_static_prob,0.5,"
        "avg_ram_porta_output_toggle_ratio,0.1,ram_portb_ena_static_prob,0,ram_portb_read_ena_static_prob,1,"
        "avg_ram_portb_output_toggle_ratio,0.2" +
            keys,
        // A zero read enable leaves port A at its ratio; port B 0.05 / 0.25.
        "BLOCK,M20K,ram_porta_ena_static_prob,1,ram_porta_read_ena_static_prob,0,"
        "avg_ram_porta_output_toggle_ratio,0.1,ram_portb_ena_static_prob,1,ram_portb_read_ena_static_prob,0.25,"
        "avg_ram_portb_output_toggle_ratio,0.05" +
            keys,
        "BLOCK,M20K,ram_porta_ena_static_prob,1,ram_porta_read_ena_static_prob,1,"
        "avg_ram_porta_output_toggle_ratio,0.1,ram_portb_ena_static_prob,1,ram_portb_read_ena_static_prob,1,"
        "avg_ram_portb_output_toggle_ratio,0.3",
    });
    const IMPORT_RESULT result = run("jx_m20k_output_tr_from_ver6", file, s_ver6_short);
    // A port's ratio is divided by both of its enable probabilities, unless one is zero, and the
    // larger port wins. Row 1 compares 0.4 with 0.2, row 2 compares 0.1 with 0.05 / 0.25 = 0.2.
    // Results are written with six decimals.
    EXPECT_EQ(result.values, (TEXTS{"0.400000", "0.200000", ""}));
    EXPECT_EQ(result.messages, TEXTS{missing(3, s_ver6_short, "ram_mode")});
}

TEST(JxRamImport, Version6PortBReadEnable)
{
    const auto line = [](const std::string& mode, const std::string& a, const std::string& b) {
        return "BLOCK,M20K block,ram_mode," + mode + ",ram_porta_read_ena_static_prob," + a +
               ",ram_portb_read_ena_static_prob," + b;
    };
    // The mode decides which probability counts. With 0.2 on port A and 0.7 on port B, True Dual
    // Port gives 1, ROM gives port A's 0.2 and Single Port gives port B's 0.7. Both inputs must
    // lie between 0 and 1, bounds included as row 4 shows, even where the mode takes its result
    // from elsewhere: row 5 is refused for its 1.5. A nan is refused as well.
    WRITTEN_EXPORT_FILE file(
        {line("True Dual Port", "0.2", "0.7"), line("ROM", "0.2", "0.7"), line("Single Port", "0.2", "0.7"),
         line("Simple Dual Port", "0", "1"), line("True Dual Port", "0.2", "1.5"), line("ROM", "-0.1", "0.5"),
         line("Quad Port", "0.2", "0.7"), line("Quad Port", "2", "0.7"), line("ROM", "nan", "0.5")});
    const IMPORT_RESULT result = run("jx_m20k_port_b_rden_from_ver6", file, s_ver6);
    EXPECT_EQ(result.values, (TEXTS{"1.000000", "0.200000", "0.700000", "1.000000", "", "", "", "", ""}));
    // Row 8 has both faults, and the range is told before the mode.
    EXPECT_EQ(result.messages, (TEXTS{row_error(5), row_error(6), unexpected(7, s_ver6, "ram_mode", "Quad Port"),
                                      row_error(8), unexpected(8, s_ver6, "ram_mode", "Quad Port"), row_error(9)}));
}

// ---------------------------------------------------------------------------
// Version 7
// ---------------------------------------------------------------------------

TEST(JxRamImport, Version7WidthModesDecideDepthWidthAndMode)
{
    // One line with the expected text of three rules that are run on it separately. An empty mode
    // means that the mode rule refuses the line while depth and width may still succeed.
    struct CASE
    {
        std::string line;
        std::string depth;
        std::string width;
        std::string mode;
    };
    // The wider known port decides, so A_X20_MODE with B_X40_MODE counts as 40. Depth times width
    // class is 20480: 40 x 512, 5 x 4096, 2 x 10240. ECC on a simple dual port leaves 32 of the 40
    // bits and changes the mode to sdp_ecc; on a true dual port it changes neither. In the seventh
    // case the prefixes are swapped between the ports, so neither token is known and depth and
    // width are 0.
    const std::vector<CASE> cases = {
        {ver7_line("A_X20_MODE", "B_X40_MODE", "SIMPLE_DUAL_PORT", "ECC_ENCODER_DECODER"), "512", "32", "sdp_ecc"},
        {ver7_line("A_X20_MODE", "B_X40_MODE", "SIMPLE_DUAL_PORT", "ECC_OFF"), "512", "40", "sdp"},
        {ver7_line("A_X40_MODE", "B_X1_MODE", "TRUE_DUAL_PORT", "ECC_ON"), "512", "40", "tdp"},
        {ver7_line("A_X5_MODE", "B_WIDE", "TRUE_DUAL_PORT", "ECC_OFF"), "4096", "5", "tdp"},
        {ver7_line("A_X1_MODE", "B_X2_MODE", "SIMPLE_DUAL_PORT", "ECC_OFF"), "10240", "2", "sdp"},
        {ver7_line("A_X1_MODE", "B_X1_MODE", "SIMPLE_DUAL_PORT", "ECC_ON"), "20480", "1", "sdp_ecc"},
        {ver7_line("B_X10_MODE", "A_X20_MODE", "TRUE_DUAL_PORT", "ECC_OFF"), "0", "0", "tdp"},
        {ver7_line("a_x10_mode", "B_X10_MODE", "TRUE_DUAL_PORT", "ECC_OFF"), "2048", "10", "tdp"},
        // Nothing known of the widths, but the port mode is.
        {ver7_line("none", "none", "TRUE_DUAL_PORT", "ECC_OFF"), "0", "0", "tdp"},
        // A known width alone is enough for depth and width.
        {ver7_line("A_X20_MODE", "none", "DUAL", "ECC_OFF"), "1024", "20", ""},
    };
    for (const CASE& c : cases)
    {
        WRITTEN_EXPORT_FILE file({c.line});
        // The loop deduces the list type from its elements, so the three pairs must have exactly
        // the same type.
        for (const auto& expected :
             {std::make_pair("jx_m20k_depth_from_ver7", c.depth), std::make_pair("jx_m20k_width_from_ver7", c.width),
              std::make_pair("jx_m20k_mode_from_ver7", c.mode)})
        {
            const IMPORT_RESULT result = run(expected.first, file, s_ver7);
            EXPECT_EQ(result.values, TEXTS{expected.second}) << c.line << " " << expected.first;
            // A refused port mode comes with a message, so silence is required just where a value
            // is expected.
            if (!expected.second.empty())
            {
                EXPECT_TRUE(result.messages.empty()) << c.line << " " << expected.first;
            }
        }
    }
}

TEST(JxRamImport, Version7RowsWithNothingKnownOrKeysMissing)
{
    WRITTEN_EXPORT_FILE file({ver7_line("A_X40_MODE", "B_X40_MODE", "TRUE_DUAL_PORT", "ECC_OFF"),
                              ver7_line("none", "none", "QUAD_PORT", "ECC_OFF"),
                              "BLOCK,mm_m20k,mm_core_20k#m20k_a_data_width,A_X1_MODE,mm_core_20k#m20k_true_dual_port,"
                              "TRUE_DUAL_PORT"});
    // The ECC key is looked up before the port B width, and comparing whole lists holds the rules
    // to that order.
    const std::vector<std::string> both_missing = {missing(3, s_ver7, "mm_core_20k#m20k_ecc"),
                                                   missing(3, s_ver7, "mm_core_20k#m20k_b_data_width")};
    for (const char* name : {"jx_m20k_depth_from_ver7", "jx_m20k_width_from_ver7"})
    {
        const IMPORT_RESULT result = run(name, file, s_ver7, {"a", "b"});
        // Two values were there before, so row 2 is at index 3 and row 3 at index 4. The messages
        // still count rows within the block.
        EXPECT_EQ(result.values[3], "") << name;
        EXPECT_EQ(result.values[4], "") << name;
        // Neither the widths nor the port mode of row 2 are known, which makes it an error. With a
        // known port mode the same widths give 0 without a message.
        TEXTS expected = {row_error(2)};
        expected.insert(expected.end(), both_missing.begin(), both_missing.end());
        EXPECT_EQ(result.messages, expected) << name;
    }
    const IMPORT_RESULT mode = run("jx_m20k_mode_from_ver7", file, s_ver7);
    EXPECT_EQ(mode.values, (TEXTS{"tdp", "", ""}));
    // The mode rule does not read the widths, so the missing port B width of row 3 goes
    // unmentioned here.
    EXPECT_EQ(mode.messages, (TEXTS{unexpected(2, s_ver7, "mm_core_20k#m20k_true_dual_port", "QUAD_PORT"),
                                    missing(3, s_ver7, "mm_core_20k#m20k_ecc")}));
}

TEST(JxRamImport, Version7OutputToggleRateIsLimitedToOneHalf)
{
    // Limiting and telling have different thresholds: anything above 0.5 becomes 0.5, but 0.52 and
    // 0.55 do so silently and 0.6 with a message. 0.55000001 rounds to the same float as 0.55 and
    // therefore stays silent too.
    WRITTEN_EXPORT_FILE file({"BLOCK,mm_m20k,mm_m20k#output_tr,0.3", "BLOCK,mm_m20k,mm_m20k#output_tr,0.52",
                              "BLOCK,mm_m20k,mm_m20k#output_tr,0.55", "BLOCK,mm_m20k,mm_m20k#output_tr,0.55000001",
                              "BLOCK,mm_m20k,mm_m20k#output_tr,0.6", "BLOCK,mm_m20k,COUNT,1",
                              "BLOCK,mm_m20k,mm_m20k#output_tr,2.5"});
    const IMPORT_RESULT result = run("jx_m20k_output_tr_from_ver7", file, s_ver7, {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "0.300000", "0.500000", "0.500000", "0.500000", "0.500000", "", "0.500000"}));
    // 0.55 as a float is 0.550000011920929: only what lies above it is told.
    EXPECT_EQ(result.messages,
              (TEXTS{limited(5, "60.0"), missing(6, s_ver7, "mm_m20k#output_tr"), limited(7, "250.0")}));

    // As in version 6, text that is no number ends the whole call, even after a good row.
    WRITTEN_EXPORT_FILE bad({"BLOCK,mm_m20k,mm_m20k#output_tr,0.3", "BLOCK,mm_m20k,mm_m20k#output_tr,high"});
    IMPORT_CALL call(rule("jx_m20k_output_tr_from_ver7"));
    expect_failure([&] { call.run(bad.data(), s_ver7); },
                   rule("jx_m20k_output_tr_from_ver7") +
                       " failed on block \"mm_m20k\" at row 2: invalid stod argument");
}
