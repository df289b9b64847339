// The conventions shared by the Kazrin import functions, the logic and LUTRAM
// caches built from a Kazrin export file, the DRX sample rate and the
// comparison of transmit and receive operation modes.

#include "kazrin/zano_functions_kz.h"

#include "rule_function_calls.h"
#include "zan_failure.h"

#include "field_type_description.h"
#include "import_data.h"
#include "import_rule_support.h"
#include "lutram_import_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace ZANO_IMPORT_FUNCTIONS_KZ;
using ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups;
using ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups;
using ZANO_IMPORT_FUNCTIONS_JX::LOGIC_CLOCK_GROUPS;
using ZANO_IMPORT_FUNCTIONS_JX::LOGIC_LINE_COUNT_AND_ENERGY;

namespace
{
// An export file of the version with the blocks' lines.
IMPORT_DATA export_file(const std::string& version, const std::vector<std::pair<std::string, IMPORT_LINE_TEXT>>& lines)
{
    // The version in the header decides which logic layout build_logic_clock_cache_kz reads, so a
    // test has to choose it with care; "15" selects the Kazrin layout.
    IMPORT_DATA data;
    data.add_header_data("ZANTHEM_FILE_FORMAT_VERSION", version);
    // Lines are added one at a time, so a block named several times in the list gathers its lines
    // in the order given.
    for (const auto& line : lines)
        add_block_lines(data, line.first, {line.second});
    return data;
}

// The process-wide caches start and end every test empty.
class KzImportCaches : public ::testing::Test
{
protected:
    // Clearing on both sides keeps a test independent of what ran before it, and keeps its own
    // entries away from tests that do not use this fixture.
    KzImportCaches() { clear(); }
    ~KzImportCaches() override { clear(); }

    // Static and callable from a test body, since a test that loops over several files needs empty
    // caches for each round.
    static void clear()
    {
        full_alm_groups.clear();
        la_le_register_groups.clear();
        lutram_import_infos.clear();
    }
};

// A plain sequence copy of the table, so that a test can index the groups and check their order
// along with their contents.
typedef std::vector<std::pair<std::string, std::vector<LOGIC_LINE_COUNT_AND_ENERGY>>> GROUPS;

GROUPS groups_of(const LOGIC_CLOCK_GROUPS& table)
{
    return GROUPS(table.begin(), table.end());
}

// The table that one block gives.
GROUPS table_of(const std::vector<IMPORT_LINE_TEXT>& lines, int multiplier = 1)
{
    // The file starts without blocks and gets all its lines under the one name that is read back
    // below. Version 15 is only a header here, since the fill function is called directly.
    IMPORT_DATA data = export_file("15", {});
    add_block_lines(data, "la_le_register", lines);
    // A local table receives the groups, so what a test compares cannot come from entries left in
    // the process-wide tables.
    LOGIC_CLOCK_GROUPS table;
    fill_logic_clock_table_kz(data, table, "la_le_register", multiplier);
    return groups_of(table);
}

// ---------------------------------------------------------------------------
// Parameter checks
// ---------------------------------------------------------------------------

TEST(KzImportConventions, EveryRuleOfTheMessageTableFailsAWrongCountWithItsMessage)
{
    // One expected entry of the rule table. The messages hold a single text, except for
    // AT_INDICES, where there is one for each index below count.
    struct ROW
    {
        std::string rule;
        PARAMETER_CHECK check;
        std::size_t count;
        std::vector<std::string> messages;
    };
    const std::string zan = "ZAN_IMPORT_FUNCTIONS_KZ::";
    const std::string zano = "ZANO_IMPORT_FUNCTIONS_KZ::";
    // Two wordings exist for an exact count: this one says "expects N", while the ZAN rules and
    // the rules with only named parameters say "exactly". Both are compared as whole texts.
    const auto exactly = [](std::size_t n) {
        return std::vector<std::string>{"ERROR: Function expects " + std::to_string(n) + " parameters."};
    };
    const auto or_more = [](std::size_t n) {
        return std::vector<std::string>{"ERROR: Function expects " + std::to_string(n) + " or more parameters."};
    };
    const std::vector<std::string> zero_unnamed = {"ERROR: Function expects exactly 0 unnamed parameters."};
    const std::string device_key = "ERROR: Function expects the device key to be at index 0 of the translation "
                                   "parameters";
    using C = PARAMETER_CHECK;
    const std::vector<ROW> rows = {
        {zan + "calculate_digital_freq", C::EXACTLY, 0, zero_unnamed},
        {zan + "import_pdl_freq_and_issue_warning", C::EXACTLY, 0, zero_unnamed},
        {zan + "import_hps_legacy_versions", C::AT_LEAST, 6, {"ERROR: Function expects at least 6 parameters."}},
        {zan + "import_io_bank_legacy_versions", C::AT_LEAST, 1, {"ERROR: Function expects at least 1 parameters."}},
        {zan + "import_modulation_mode_legacy_versions",
         C::EXACTLY,
         6,
         {"ERROR: Function expects exactly 6 parameters."}},
        {zan + "kz_import_auto_compute_from_jx_zan",
         C::AT_LEAST,
         3,
         {"ERROR: Function expects at least 3 parameters."}},
        {zano + "get_drx_sample_rate", C::EXACTLY, 0, zero_unnamed},
        {zano + "import_pld_freq_and_issue_warning", C::EXACTLY, 0, zero_unnamed},
        {zano + "import_pld_frequency", C::EXACTLY, 0, zero_unnamed},
        {zano + "kz_io_get_zano_application", C::EXACTLY, 0, exactly(0)},
        {zano + "kz_io_get_zano_io_std", C::EXACTLY, 0, exactly(0)},
        {zano + "jx_io_get_zano_serdes_mode_kz", C::EXACTLY, 1, exactly(1)},
        {zano + "xcvr_set_const_value_count_or_2x_count_times", C::EXACTLY, 1, exactly(1)},
        {zano + "kz_io_get_serdes_mode_and_jfactor", C::EXACTLY, 2, exactly(2)},
        {zano + "kz_io_get_serdes_rate", C::EXACTLY, 2, exactly(2)},
        {zano + "xcvr_import_compensation", C::EXACTLY, 2, exactly(2)},
        {zano + "kz_io_import_bank_type", C::EXACTLY, 3, exactly(3)},
        {zano + "xcvr_get_operation_mode", C::EXACTLY, 3, exactly(3)},
        {zano + "mx_devices_check", C::EXACTLY, 4, exactly(4)},
        {zano + "kz_import_input_temp", C::EXACTLY, 4, exactly(4)},
        {zano + "kz_import_main_junction_temp_mode", C::EXACTLY, 4, exactly(4)},
        {zano + "import_digital_freq", C::EXACTLY, 5, exactly(5)},
        {zano + "io_get_zano_pins_v6", C::EXACTLY, 6, exactly(6)},
        {zano + "import_fec", C::EXACTLY, 7, exactly(7)},
        {zano + "import_refclk", C::EXACTLY, 8, exactly(8)},
        {zano + "io_get_zano_pins", C::EXACTLY, 8, exactly(8)},
        {zano + "import_velot3_row_number_v12", C::EXACTLY, 11, exactly(11)},
        {zano + "import_velot3_datarate_v12", C::EXACTLY, 12, exactly(12)},
        {zano + "import_velot3_pcs_pma_interface_width_v12", C::EXACTLY, 13, exactly(13)},
        {zano + "import_modulation_mode_v12", C::EXACTLY, 13, exactly(13)},
        {zano + "import_velot3_channel_counts_v12", C::EXACTLY, 14, exactly(14)},
        {zano + "import_velot3_datarate", C::EXACTLY, 14, exactly(14)},
        {zano + "import_velot3_operation_mode_v12", C::EXACTLY, 14, exactly(14)},
        {zano + "import_velot3_row_number", C::EXACTLY, 14, exactly(14)},
        {zano + "import_ehip", C::EXACTLY, 15, exactly(15)},
        {zano + "import_velot3_channel_counts", C::EXACTLY, 16, exactly(16)},
        {zano + "import_velot3_operation_mode", C::EXACTLY, 16, exactly(16)},
        {zano + "import_velot3_pcs_pma_interface_width", C::EXACTLY, 17, exactly(17)},
        {zano + "import_modulation_mode", C::EXACTLY, 17, exactly(17)},
        {zano + "xcvr_get_zano_field_value_count_or_2x_count_times", C::AT_LEAST, 2, or_more(2)},
        {zano + "xcvr_map_vccert_voltage_v10", C::AT_LEAST, 2, or_more(2)},
        {zano + "xcvr_map_zano_to_zan_value_kz", C::AT_LEAST, 3, or_more(3)},
        {zano + "xcvr_evaluate_if_else_chain_kz", C::AT_LEAST, 4, or_more(4)},
        {zano + "xcvr_get_w_or_u_tile", C::AT_LEAST, 5, or_more(5)},
        {zano + "pll_frequency_import_function_dependent_on_pll_type_kz", C::AT_LEAST, 5, or_more(5)},
        {zano + "xcvr_get_pma_pcs_datawidth", C::AT_LEAST, 7, or_more(7)},
        {zano + "import_velot3_function_output_for_multi_row_v12", C::AT_LEAST, 13, or_more(13)},
        {zano + "import_velot3_function_output_for_multi_row", C::AT_LEAST, 15, or_more(15)},
        {zano + "io_get_zano_slew_rate", C::NAMED_EXACTLY, 6, {"ERROR: Function expects 6 named parameters."}},
        {zano + "kz_import_device_from_version10",
         C::AT_INDICES,
         2,
         {device_key,
          "ERROR: Function expects the engineering sample suffix to be at index 1 of the translation parameters"}},
        {zano + "kz_import_device_from_version7",
         C::AT_INDICES,
         3,
         {device_key, "ERROR: Function expects the family key to be at index 1 of the translation parameters",
          "ERROR: Function expects the engineering sample suffix to be at index 2 of the translation parameters"}},
    };
    // Together with the loop below this ties the two tables to each other: a rule added to the
    // program without a row here makes the sizes differ.
    EXPECT_EQ(parameter_check_table().size(), rows.size());

    // Null pointers are enough because the check looks at counts only. It must not read a
    // parameter, or these calls would crash.
    const auto positional = [](std::size_t n) { return RULE_PARAMETER_LIST(n, nullptr); };
    // The names must differ, p0, p1 and so on, because equal keys would collapse into one entry
    // and give a wrong count.
    const auto named = [](std::size_t n) {
        NAMED_RULE_PARAMETERS parameters;
        for (std::size_t i = 0; i < n; ++i)
            parameters.emplace("p" + std::to_string(i), nullptr);
        return parameters;
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.rule);
        // (unnamed, named) counts that fail with the message given, and
        // counts that pass.
        std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> failing;
        std::vector<std::pair<std::size_t, std::size_t>> passing;
        switch (row.check)
        {
        // One parameter too many and one too few both fail. A count of 0 has no lower neighbour,
        // and subtracting from it would wrap round to a huge unsigned number. The passing pair
        // with three named parameters shows that named ones are not counted.
        case C::EXACTLY:
            failing.push_back({{row.count + 1, 0}, row.messages[0]});
            if (row.count > 0)
                failing.push_back({{row.count - 1, 0}, row.messages[0]});
            passing = {{row.count, 0}, {row.count, 3}};
            break;
        // The subtraction needs no guard, as the rows of this kind have counts of 1 or more. Four
        // extra parameters must still pass, since there is no upper limit.
        case C::AT_LEAST:
            failing.push_back({{row.count - 1, 0}, row.messages[0]});
            passing = {{row.count, 0}, {row.count + 4, 0}};
            break;
        // Here the roles are swapped: with a count of 6, five or seven named parameters fail, and
        // two positional ones beside the six are ignored.
        case C::NAMED_EXACTLY:
            failing = {{{0, row.count - 1}, row.messages[0]}, {{0, row.count + 1}, row.messages[0]}};
            passing = {{0, row.count}, {2, row.count}};
            break;
        // With index parameters present, the first absent position is the one reported. For a
        // count of 3 and one parameter given, that is index 1, whose message asks for the family
        // key. Extra parameters after the last index pass.
        case C::AT_INDICES:
            for (std::size_t index = 0; index < row.count; ++index)
                failing.push_back({{index, 0}, row.messages[index]});
            passing = {{row.count, 0}, {row.count + 2, 0}};
            break;
        }
        for (const auto& c : failing)
        {
            const RULE_PARAMETER_LIST p = positional(c.first.first);
            const NAMED_RULE_PARAMETERS n = named(c.first.second);
            expect_failure([&] { check_rule_parameters(row.rule, p, n); }, c.second);
        }
        for (const auto& c : passing)
            EXPECT_NO_THROW(check_rule_parameters(row.rule, positional(c.first), named(c.second))) << c.first;
    }

    // A rule that is not in the table fails even without parameters, so a new rule cannot skip its
    // check unnoticed.
    expect_failure([&] { check_rule_parameters("ZANO_IMPORT_FUNCTIONS_KZ::no_such_rule", {}, {}); },
                   "The import function ZANO_IMPORT_FUNCTIONS_KZ::no_such_rule has no parameter check.");
}

TEST(KzImportConventions, NumbersAndKeysOfALineFollowTheRowMessages)
{
    FIELD_TYPE_DESCRIPTION target;
    target.set_display_name("Target");
    const std::string block = "drx";
    // The values differ in one trait each: a leading blank with an exponent, a trailing blank, a
    // word, and 9223372036854775808, which is one more than the largest signed 64-bit integer.
    const IMPORT_LINE_TEXT line = {
        {"good", " 2.5e3"}, {"tail", "12 "}, {"word", "abc"}, {"big", "9223372036854775808"}};

    std::vector<std::string> messages;
    // One value is there already, so the first failed read is reported for row 2.
    std::vector<std::string> values = {"earlier"};
    const IMPORT_OUTPUT output(IMPORT_DATA::ZANO_FORMAT, &target, &block, &messages, values);
    double number = 0.0;
    // A successful read changes only the number. It adds neither a value nor a message, which
    // leaves the output of the row to the caller.
    EXPECT_TRUE(line_double(line, "good", output, number));
    EXPECT_EQ(number, 2500.0);
    int64_t whole = 0;
    // The same text that reads as 2500 for a double is refused as an integer. Each failed read
    // adds one empty value, which is why a caller must not add another for that line.
    EXPECT_FALSE(line_int64(line, "good", output, whole));
    EXPECT_FALSE(line_double(line, "tail", output, number));
    EXPECT_FALSE(line_int64(line, "big", output, whole));
    EXPECT_FALSE(line_double(line, "none", output, number));
    EXPECT_EQ(values, (std::vector<std::string>{"earlier", "", "", "", ""}));
    // An ASSERT, because the lines after it index the messages and would read past the end of a
    // shorter list.
    ASSERT_EQ(messages.size(), 4u);
    // Each message names the row its empty value takes.
    EXPECT_EQ(messages[0], output.unexpected_value_message(2, "good", " 2.5e3"));
    EXPECT_EQ(messages[1], output.unexpected_value_message(3, "tail", "12 "));
    EXPECT_EQ(messages[2], output.unexpected_value_message(4, "big", "9223372036854775808"));
    EXPECT_EQ(messages[3], output.missing_key_message(5, "none"));
    // Checks the literal start of the text as well, since the comparisons above only show that
    // both sides are built alike.
    EXPECT_EQ(messages[3].rfind("Row 5: ", 0), 0u) << messages[3];

    // A header key: the value, or a message without row and no value.
    IMPORT_DATA data = export_file("15", {});
    data.add_header_data("DEVICE", "T10M016");
    std::string text;
    EXPECT_TRUE(header_value(data, "DEVICE", output, text));
    EXPECT_EQ(text, "T10M016");
    // A header key belongs to no row, so its absence adds a message but leaves the five values as
    // they were. Adding a value here would shift the rows of what follows.
    EXPECT_FALSE(header_value(data, "PART", output, text));
    EXPECT_EQ(values.size(), 5u);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[4], make_missing_keys_message(&target, block, "PART", IMPORT_DATA::ZANO_FORMAT));
}

// ---------------------------------------------------------------------------
// Logic clock tables
// ---------------------------------------------------------------------------

TEST_F(KzImportCaches, TheKeyTakesTheTruncatedToggleRateRoundedToOneDecimal)
{
    struct CASE
    {
        std::string clock_rate;
        std::string toggle_rate;
        std::string key;
    };
    // The key is built from 100 * toggle / clock with the toggle rate cut to a whole number first.
    // For 124.99 and 10000 that is 124, so 1.24 becomes 1.2, while 125 gives 1.25 and becomes 1.3.
    // A clock of 0 gives 0.0 without a division, and a ratio above 100 is kept, as 7 / 3 shows
    // with 233.3.
    const std::vector<CASE> cases = {
        {"100000000", "33333333.9", "freq100000000perc33.3"},
        // 2.5 counts as 2.
        {"10", "2.5", "freq10perc20.0"},
        // 12.5 tenths round away from zero.
        {"10000", "125", "freq10000perc1.3"},
        {"10000", "124.99", "freq10000perc1.2"},
        {"100000000", "25000000.7", "freq100000000perc25.0"},
        {"200000000", "0", "freq200000000perc0.0"},
        {"0", "5000", "freq0perc0.0"},
        {"3", "7", "freq3perc233.3"},
    };
    for (const CASE& c : cases)
    {
        const GROUPS groups = table_of({{{"COUNT", "3"},
                                         {"REGOUT_TOP#clock_rate", c.clock_rate},
                                         {"REGOUT_TOP#toggle_rate", c.toggle_rate},
                                         {"routing", "0"}}});
        // A line belongs to one group, and the test needs that group to exist before it reads the
        // key.
        ASSERT_EQ(groups.size(), 1u) << c.toggle_rate;
        EXPECT_EQ(groups[0].first, c.key) << c.toggle_rate;
    }
}

TEST_F(KzImportCaches, TheBusierOutputChoosesTheKeyAndTwoActiveOutputsCountTwice)
{
    // routing 6 / 1000 / 30e6 toggles of the chosen output.
    const double energy = 6.0 / 1000.0 / 30e6;
    struct CASE
    {
        const char* what;
        IMPORT_LINE_TEXT line;
        std::string key;
        int64_t count;
        double energy;
    };
    // The ratio decides, not the toggle rate alone. In the first case the top output has 20 / 200
    // = 10 percent and the bottom one 30 / 100 = 30 percent, so the bottom one gives the key. At
    // equal ratios the top one stays, and its 30e6 toggles are also the divisor: 12 / 1000 / 30e6
    // / 2. An output with a clock but no toggle rate counts as active; one with both at 0 does
    // not.
    const std::vector<CASE> cases = {
        {"both active, bottom busier",
         {{"COUNT", "5"},
          {"REGOUT_TOP#clock_rate", "200000000"},
          {"REGOUT_TOP#toggle_rate", "20000000"},
          {"REGOUT_BOT#clock_rate", "100000000"},
          {"REGOUT_BOT#toggle_rate", "30000000"},
          {"routing", "6"}},
         "freq100000000perc30.0",
         20,
         energy / 2},
        {"only the bottom output",
         {{"COUNT", "5"},
          {"REGOUT_TOP#clock_rate", "0"},
          {"REGOUT_TOP#toggle_rate", "0"},
          {"REGOUT_BOT#clock_rate", "50000000"},
          {"REGOUT_BOT#toggle_rate", "30000000"},
          {"routing", "6"}},
         "freq50000000perc60.0",
         10,
         energy},
        {"equal ratios keep the top output",
         {{"COUNT", "5"},
          {"REGOUT_TOP#clock_rate", "100000000"},
          {"REGOUT_TOP#toggle_rate", "30000000"},
          {"REGOUT_BOT#clock_rate", "200000000"},
          {"REGOUT_BOT#toggle_rate", "60000000"},
          {"routing", "12"}},
         "freq100000000perc30.0",
         20,
         12.0 / 1000.0 / 30e6 / 2},
        {"a bottom output with a clock only is active",
         {{"COUNT", "5"},
          {"REGOUT_TOP#clock_rate", "100000000"},
          {"REGOUT_TOP#toggle_rate", "30000000"},
          {"REGOUT_BOT#clock_rate", "100000000"},
          {"routing", "6"}},
         "freq100000000perc30.0",
         20,
         energy / 2},
        {"the top output alone",
         {{"COUNT", "5"},
          {"REGOUT_TOP#clock_rate", "100000000"},
          {"REGOUT_TOP#toggle_rate", "30000000"},
          {"routing", "6"}},
         "freq100000000perc30.0",
         10,
         energy},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With a multiplier of 2 a COUNT of 5 becomes 10, and 20 when both outputs are active.
        // That keeps the effect of the multiplier apart from that of the second output.
        const GROUPS groups = table_of({c.line}, 2);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].first, c.key);
        ASSERT_EQ(groups[0].second.size(), 1u);
        EXPECT_EQ(groups[0].second[0].first, c.count);
        // Compared within a few units of the last place, since the order of the divisions may
        // change the final bits.
        EXPECT_DOUBLE_EQ(groups[0].second[0].second, c.energy);
    }
}

TEST_F(KzImportCaches, ABlockWithoutTopOutputsUsesTheLinesOwnRates)
{
    // The first and third lines show that average_value0 serves where routing is absent: both give
    // the same energy. The second has no rates and lands in the group of clock 0. Nothing here is
    // doubled, as the multiplier is 1 and no line has a top output.
    const GROUPS groups = table_of({
        {{"COUNT", "4"}, {"clock_rate", "100000000"}, {"toggle_rate", "12500000"}, {"routing", "5"}},
        {{"COUNT", "1"}, {"routing", "1"}},
        {{"COUNT", "2"}, {"clock_rate", "100000000"}, {"toggle_rate", "12500000"}, {"average_value0", "5"}},
        // Bottom outputs alone are not looked at.
        {{"COUNT", "7"}, {"REGOUT_BOT#clock_rate", "100"}, {"REGOUT_BOT#toggle_rate", "50"}, {"routing", "1"}},
    });
    // That is 4e-10 for a toggle rate of 12500000.
    const double energy = 5.0 / 1000.0 / 12500000;
    // The line without a toggle rate expects an energy of 0.0, so the division by the toggle rate
    // has to be skipped for it. The line with 50 toggles expects 1 / 1000 / 50 = 2e-5 although its
    // key says 0.
    const GROUPS expected = {
        // The bottom output still gives the routing energy its toggle rate.
        {"freq0perc0.0", {{1, 0.0}, {7, 1.0 / 1000.0 / 50}}},
        {"freq100000000perc12.5", {{4, energy}, {2, energy}}},
    };
    // The sizes are asserted before the loops because both lists are read by the same index.
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        EXPECT_EQ(groups[i].first, expected[i].first);
        ASSERT_EQ(groups[i].second.size(), expected[i].second.size()) << groups[i].first;
        for (std::size_t j = 0; j < groups[i].second.size(); ++j)
        {
            EXPECT_EQ(groups[i].second[j].first, expected[i].second[j].first) << groups[i].first << " " << j;
            EXPECT_DOUBLE_EQ(groups[i].second[j].second, expected[i].second[j].second) << groups[i].first << " " << j;
        }
    }
}

TEST_F(KzImportCaches, BothTablesAreRebuiltInByteOrderOfTheirKeys)
{
    IMPORT_DATA data = export_file(
        "15",
        {{"full_alm",
          {{"COUNT", "10"},
           {"REGOUT_TOP#clock_rate", "25000000"},
           {"REGOUT_TOP#toggle_rate", "12500000"},
           {"routing", "1"}}},
         {"full_alm",
          {{"COUNT", "3"},
           {"REGOUT_TOP#clock_rate", "100000000"},
           {"REGOUT_TOP#toggle_rate", "25000000"},
           {"routing", "1"}}},
         {"full_alm",
          {{"COUNT", "4"},
           {"REGOUT_TOP#clock_rate", "25000000"},
           {"REGOUT_TOP#toggle_rate", "12500000"},
           {"routing", "1"}}},
         {"la_le_register", {{"COUNT", "6"}, {"clock_rate", "25000000"}, {"toggle_rate", "0"}, {"routing", "1"}}}});
    // Entries under a foreign key show that the build clears both tables first; otherwise the
    // sizes checked below would be one larger.
    full_alm_groups["earlier"] = {{1, 0.0}};
    la_le_register_groups["earlier"] = {{1, 0.0}};
    build_logic_clock_cache_kz(data);

    ASSERT_EQ(full_alm_groups.size(), 2u);
    auto group = full_alm_groups.begin();
    // Keys are ordered as text, not by frequency: "freq1..." sorts before "freq25..." although 100
    // MHz is more than 25 MHz. Code that walks the table must not expect rising clocks.
    EXPECT_EQ(group->first, "freq100000000perc25.0");
    ASSERT_EQ(group->second.size(), 1u);
    // The COUNT of 3 is doubled for the full_alm block.
    EXPECT_EQ(group->second[0].first, 6);
    ++group;
    EXPECT_EQ(group->first, "freq25000000perc50.0");
    // The two lines with equal clock and ratio share a group but are not added up; each keeps its
    // own count and energy.
    ASSERT_EQ(group->second.size(), 2u);
    // File order, counts of full ALMs as half ALMs.
    EXPECT_EQ(group->second[0].first, 20);
    EXPECT_EQ(group->second[1].first, 8);
    ASSERT_EQ(la_le_register_groups.size(), 1u);
    EXPECT_EQ(la_le_register_groups.begin()->first, "freq25000000perc0.0");
    // Registers are not doubled: the COUNT of 6 stays 6, in contrast to the full_alm block above.
    EXPECT_EQ(la_le_register_groups.begin()->second[0].first, 6);
}

TEST_F(KzImportCaches, LogicLinesThatCannotBeUsedEndTheImport)
{
    // The expected texts are partly the failed conditions themselves, so renaming a variable in
    // such a check changes what is compared here. Unlike the row messages of the import rules,
    // these failures end the run and leave no value for the line.
    const std::vector<std::pair<IMPORT_LINE_TEXT, std::string>> cases = {
        {{{"COUNT", "1"}, {"REGOUT_TOP#clock_rate", "100"}, {"REGOUT_TOP#toggle_rate", "10"}},
         "routing_iter != line_hash.end()"},
        // (A negative ratio of the top output loses to an absent bottom
        // output, so the lines' own rates show the check.)
        {{{"COUNT", "1"}, {"clock_rate", "100"}, {"toggle_rate", "-10"}, {"routing", "1"}}, "double_percentage >= 0"},
        {{{"COUNT", "1"}, {"clock_rate", "-100"}, {"toggle_rate", "10"}, {"routing", "1"}}, "double_percentage >= 0"},
        {{{"COUNT", "x1"}, {"REGOUT_TOP#clock_rate", "100"}, {"routing", "1"}},
         "Error converting value \"x1\" to LONG64"},
        {{{"COUNT", "1"}, {"REGOUT_TOP#clock_rate", "100"}, {"REGOUT_TOP#toggle_rate", "fast"}, {"routing", "1"}},
         "Error converting value \"fast\" to DOUBLE"},
    };
    // The failure is raised while the table is being filled, so the call as a whole is expected to
    // fail and its result is not looked at.
    for (const auto& c : cases)
        expect_failure([&] { table_of({c.first}); }, c.second);
}

TEST_F(KzImportCaches, JaxmoorVersionsTakeTheJaxmoorTablesWhileTheLutramCacheStaysKazrin)
{
    // 7 and 8 take the Jaxmoor layout and 15 the Kazrin one. The same line carries both sets of
    // keys with different clocks, so the resulting key tells which set was read.
    for (const std::string version : {"7", "8", "15"})
    {
        SCOPED_TRACE(version);
        // The caches outlive a round of the loop, and a leftover of the previous version could
        // hide a build that stores nothing.
        clear();
        // A LUTRAM line with a clock pin that only the Kazrin layout knows,
        // and a logic line in both layouts.
        IMPORT_DATA data = export_file(
            version, {{"lutram", {{"COUNT", "3"}, {"we#SP", "40"}, {"rowclk_buf[2]#toggle_rate", "300000000"}}},
                      {"full_alm",
                       {{"COUNT", "10"},
                        {"NREGOUT0#clock_rate", "200000000"},
                        {"NREGOUT0#toggle_rate", "30000000"},
                        {"REGOUT_TOP#clock_rate", "100000000"},
                        {"REGOUT_TOP#toggle_rate", "30000000"},
                        {"routing", "1"}}}});
        build_lutram_cache_kz(data);
        build_logic_clock_cache_kz(data);
        ASSERT_EQ(lutram_import_infos.size(), 1u);
        // The same clock comes out for all three versions, so the version does not steer how the
        // LUTRAM lines are read.
        EXPECT_EQ(lutram_import_infos.begin()->first, 300000000);
        ASSERT_EQ(full_alm_groups.size(), 1u);
        // NREGOUT0 gives 30 / 200 = 15 percent and REGOUT_TOP 30 / 100 = 30 percent. The two
        // layouts also write the ratio differently: "15" without a decimal, "30.0" with one.
        EXPECT_EQ(full_alm_groups.begin()->first, version == "15" ? "freq100000000perc30.0" : "freq200000000perc15");
    }
}

// ---------------------------------------------------------------------------
// LUTRAM cache
// ---------------------------------------------------------------------------

TEST_F(KzImportCaches, TheLutramClockIsTheLargestPinValueWithNegativesAsZero)
{
    // The largest value wins whichever pin it is on, so 70 on lsim[7] beats 50 on rowclk_buf[5].
    // If the pins present are all negative the clock is 0, which is still a valid clock and does
    // not end the import.
    const std::vector<std::pair<IMPORT_LINE_TEXT, int64_t>> cases = {
        {{{"clkmx[1]#toggle_rate", "400000000"}}, 400000000},
        {{{"lsim[3]#toggle_rate", "10"},
          {"lsim[7]#toggle_rate", "70"},
          {"rowclk_buf[0]#toggle_rate", "0"},
          {"rowclk_buf[5]#toggle_rate", "50"},
          {"lsimd#toggle_rate", "-900"}},
         70},
        {{{"rowclk_buf[3]#toggle_rate", "-5"}, {"lsima#toggle_rate", "-1"}}, 0},
        {{{"rowclk_buf[1]#toggle_rate", "12"},
          {"rowclk_buf[2]#toggle_rate", "13"},
          {"rowclk_buf[4]#toggle_rate", "11"},
          {"clkmx[0]#toggle_rate", "9"}},
         13},
    };
    for (const auto& c : cases)
    {
        IMPORT_DATA data = export_file("15", {{"lutram", c.first}, {"other", c.first}});
        // The -1 stays in front of the result, which shows that the function appends and does not
        // clear the list. Callers that want only the new clocks have to pass an empty one.
        std::vector<int64_t> clocks = {-1};
        // The blocks are read in the order given, and one that the file does not contain is passed
        // over without a failure.
        collect_lutram_clock_values_kz(data, {"lutram", "absent", "other"}, clocks);
        EXPECT_EQ(clocks, (std::vector<int64_t>{-1, c.second, c.second}));
    }

    // A plain clock_rate is not a clock pin. A line without one of the pins has no clock to be
    // filed under, so the import ends.
    IMPORT_DATA bare = export_file("15", {{"lutram", {{"COUNT", "1"}, {"clock_rate", "5"}}}});
    std::vector<int64_t> clocks;
    expect_failure([&] { collect_lutram_clock_values_kz(bare, {"lutram"}, clocks); },
                   "at_least_one_valid_lutram_clock_specified");
    // Pin values are read as integers, so an exponent is refused here, while the toggle rates of
    // logic lines are read as doubles.
    IMPORT_DATA word = export_file("15", {{"lutram", {{"lsima#toggle_rate", "2e8"}}}});
    expect_failure([&] { collect_lutram_clock_values_kz(word, {"lutram"}, clocks); },
                   "Error converting value \"2e8\" to LONG64");
}

TEST_F(KzImportCaches, LutramCountsAndWriteEnablesGoToTheirClockInFileOrder)
{
    // The lines differ in what they lack: the second has no write enable, the third no COUNT. Two
    // of them share the clock 400 through different pins.
    IMPORT_DATA data =
        export_file("15", {
                              {"lutram", {{"COUNT", "4"}, {"we#SP", "25"}, {"lsima#toggle_rate", "400"}}},
                              {"lutram", {{"COUNT", "2"}, {"clkmx[0]#toggle_rate", "200"}}},
                              {"lutram", {{"we#SP", "10"}, {"lsimd#toggle_rate", "400"}}},
                          });
    LUTRAM_IMPORT_INFOS cache;
    // Existing entries show that this step only appends; clearing is left to
    // build_lutram_cache_kz.
    cache[400].lutram_counts = {9};
    cache[400].lutram_we_percentages = {90};
    collect_lutram_lines_kz(data, cache);
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache[200].lutram_counts, (std::vector<int64_t>{2}));
    EXPECT_EQ(cache[200].lutram_we_percentages, (std::vector<int64_t>{0}));
    // The absent COUNT and the absent write enable are stored as 0 and not left out. The two lists
    // run in parallel, so index 1 is the line with 4 LUTRAMs at 25 percent, and skipping an entry
    // would pair counts with the percentages of other lines.
    EXPECT_EQ(cache[400].lutram_counts, (std::vector<int64_t>{9, 4, 0}));
    EXPECT_EQ(cache[400].lutram_we_percentages, (std::vector<int64_t>{90, 25, 10}));
}

TEST_F(KzImportCaches, TheLutramCacheIsRebuiltWithItsLogicAndRegisters)
{
    // Two LUTRAMs at 100 MHz (clock value 200000000) with 30 logic cells and
    // 40 registers of their clock.
    IMPORT_DATA data = export_file(
        "15", {{"lutram", {{"COUNT", "2"}, {"we#SP", "50"}, {"clkmx[0]#toggle_rate", "200000000"}}},
               {"full_lutram_alm", {{"COUNT", "30"}, {"clock_rate", "100000000"}, {"toggle_rate", "40000000"}}},
               {"la_le_register",
                {{"COUNT", "40"}, {"clock_rate", "100000000"}, {"toggle_rate", "40000000"}, {"routing", "1"}}}});
    // An entry under a clock that the file does not use must be gone after the build.
    lutram_import_infos[7].lutram_counts = {1};
    build_lutram_cache_kz(data);
    ASSERT_EQ(lutram_import_infos.size(), 1u);
    // The cache key is twice the clock rate of the logic lines, 2 * 100000000, since a clock
    // toggles twice in each period. The logic and registers are found through that relation.
    const LUTRAM_IMPORT_INFO& info = lutram_import_infos.at(200000000);
    EXPECT_EQ(info.lutram_counts, (std::vector<int64_t>{2}));
    EXPECT_EQ(info.lutram_we_percentages, (std::vector<int64_t>{50}));
    // The 30 comes from the full_lutram_alm block and the 40 below from la_le_register, so the
    // cache draws on three blocks of the file.
    EXPECT_EQ(info.alm_counts, (std::vector<int64_t>{30}));
    EXPECT_EQ(info.ff_counts, (std::vector<int64_t>{40}));
    // 15 logic cells per LUTRAM, so the LUTRAM is 20 wide and its registers
    // beyond that serve its depth.
    EXPECT_EQ(info.lutram_alm_count_per_lutram, (std::vector<int64_t>{15}));
    // 40 registers for 2 LUTRAMs are 20 each, and the width of 20 uses them all, so none is left
    // for the depth.
    EXPECT_EQ(info.lutram_depth_ff_count_per_lutram, (std::vector<int64_t>{0}));
    // The total covers all LUTRAMs of this clock, unlike the two lists above, which hold numbers
    // for a single LUTRAM.
    EXPECT_EQ(info.lutram_ff_total, 40);
}

// ---------------------------------------------------------------------------
// DRX sample rate
// ---------------------------------------------------------------------------

TEST(KzDrxSampleRate, BinarySamplesPerSecondBecomeGigasamples)
{
    // The binary texts are 100000000, 2000000000 and 2500000000, which divided by 1e9 give 0.1, 2
    // and 2.5. The last one does not fit a signed 32-bit integer, so a narrower type in the
    // conversion would show up here.
    IMPORT_DATA data = export_file("15", {
                                             {"drx", {{"rate", "101111101011110000100000000"}}},
                                             {"drx", {{"rate", "1110111001101011001010000000000"}}},
                                             {"drx", {{"other", "1"}}},
                                             {"drx", {{"rate", "10010101000000101111100100000000"}}},
                                             {"drx", {{"rate", "0"}}},
                                         });
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::get_drx_sample_rate");
    call.named("field", "rate");
    const IMPORT_RESULT result = call.run(data, "drx", IMPORT_DATA::ZANO_FORMAT, {"x"});
    EXPECT_EQ(result.values, (std::vector<std::string>{"x", "0.1", "2", "", "2.5", "0"}));
    // The line without the key is the third in the file, but "x" takes row 1, so the message names
    // row 4. The line keeps its place with an empty value, and the lines after it are still
    // converted.
    EXPECT_EQ(result.messages, (std::vector<std::string>{make_row_missing_keys_message(4, &call.target(), "drx", "rate",
                                                                                       IMPORT_DATA::ZANO_FORMAT)}));

    // No block, no values.
    EXPECT_TRUE(call.run(data, "absent").values.empty());
}

TEST(KzDrxSampleRate, AValueThatIsNotBinaryOrParametersThatDoNotFitEndTheImport)
{
    // In contrast to an absent key, a value that cannot be converted ends the import. Any
    // character other than 0 and 1 is enough, at the start or at the end. 64 ones are valid digits
    // but exceed the signed 64-bit range, so they get a message of their own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1012", "Error: unexpected characters in a binary number: 1012"},
        {"", "Error: unexpected characters in a binary number: "},
        {"x101", "Error: unexpected characters in a binary number: x101"},
        {std::string(64, '1'), "Error: binary number out of range: " + std::string(64, '1')},
    };
    for (const auto& c : cases)
    {
        IMPORT_DATA data = export_file("15", {{"drx", {{"rate", c.first}}}});
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::get_drx_sample_rate");
        call.named("field", "rate");
        expect_failure([&] { call.run(data, "drx"); }, c.second);
    }

    IMPORT_DATA data = export_file("15", {{"drx", {{"rate", "1"}}}});
    // The field is named as well, so the positional parameter is the only thing wrong with this
    // call.
    IMPORT_CALL unnamed("ZANO_IMPORT_FUNCTIONS_KZ::get_drx_sample_rate", {"rate"});
    unnamed.named("field", "rate");
    expect_failure([&] { unnamed.run(data, "drx"); }, "ERROR: Function expects exactly 0 unnamed parameters.");
    // The count check has nothing to object to without parameters; the failure comes from looking
    // up "field" by name.
    IMPORT_CALL no_field("ZANO_IMPORT_FUNCTIONS_KZ::get_drx_sample_rate");
    expect_failure([&] { no_field.run(data, "drx"); }, "iter != container.end()");
}

// ---------------------------------------------------------------------------
// Transmit and receive operation modes
// ---------------------------------------------------------------------------

TEST(KzXcvrModes, ModesMatchWhenEqualOrEqualAfterTheirPrefixes)
{
    struct CASE
    {
        const char* tx;
        const char* rx;
        const char* tx_prefix;
        const char* rx_prefix;
        bool match;
    };
    // Equal modes match without a look at the prefixes. Otherwise both modes must carry their own
    // prefix and agree in what follows: AC_TX1 and AC_RX1 both leave 1, while AC_RX2 leaves 2. A
    // prefix on one side only is not enough, nor is one in another case, and a longer rest such as
    // PCIE_G3 does not match PCIE. Two modes that consist of their prefixes alone leave nothing
    // and match.
    const CASE cases[] = {
        {"PCIE", "PCIE", "TX_", "RX_", true},
        {"TX_PCIE", "RX_PCIE", "TX_", "RX_", true},
        {"TX_PCIE", "PCIE", "TX_", "RX_", false},
        {"PCIE", "RX_PCIE", "TX_", "RX_", false},
        {"TX_PCIE", "RX_PCIE_G3", "TX_", "RX_", false},
        {"AC_TX1", "AC_RX1", "AC_TX", "AC_RX", true},
        {"AC_TX1", "AC_RX2", "AC_TX", "AC_RX", false},
        {"TX_", "RX_", "TX_", "RX_", true},
        {"tx_pcie", "rx_pcie", "TX_", "RX_", false},
        {"A", "A", "", "", true},
        {"A", "B", "", "", false},
        {"", "", "TX_", "RX_", true},
    };
    // The inputs are added to the failure text because the cases carry no names of their own.
    for (const CASE& c : cases)
        EXPECT_EQ(xcvr_tx_rx_modes_match(c.tx, c.rx, c.tx_prefix, c.rx_prefix), c.match)
            << c.tx << " " << c.rx << " " << c.tx_prefix << " " << c.rx_prefix;
}

} // namespace
