/*
 * Checks the rules that turn grouped logic cells, registers and LUTRAMs into import rows, and the
 * version-6 MLAB rules that work on block lines. The first kind reads three shared caches, which
 * the tests fill by hand or, for the bundled sample, with the two build functions before any rule
 * runs. Because the caches outlive a test, the fixture empties them on both sides of it. Rows
 * follow the order of the groups, so the columns from different rules line up by index.
 */
#include "jaxmoor/zano_functions_jx.h"

#include "kazrin_voltage_field.h"
#include "rule_function_calls.h"
#include "scoped_env.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"
#include "lutram_import_info.h"
#include "zan_exception.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <string>
#include <vector>

using namespace ZANO_IMPORT_FUNCTIONS_JX;

namespace
{
const std::string s_bundled_data = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::string s_sample_export = std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/talvex10_export_sample.mwtr";

typedef std::vector<std::string> TEXTS;

// The caches start and end every test empty.
class JxLogicImport : public ::testing::Test
{
protected:
    JxLogicImport() { clear(); }
    ~JxLogicImport() override { clear(); }

    // A cache left out here would carry its groups into the next test and add rows to that test's
    // results.
    static void clear()
    {
        full_alm_groups.clear();
        la_le_register_groups.clear();
        lutram_import_infos.clear();
    }

    // Two logic-cell groups and three register groups.
    static void fill_five_groups()
    {
        full_alm_groups = {{"freq100000000perc13", {{4, 1e-14}, {6, 1e-14}}}, {"freq200000000perc15", {{7, 1e-14}}}};
        la_le_register_groups = {{"freq100000000perc25", {{3, 1.0}}},
                                 {"freq200000000perc20", {{1, 1.0}, {2, 1.0}}},
                                 {"freq50000000perc20", {{8, 1.0}}}};
    }

    // One LUTRAM line of the record of the clock toggle rate.
    static void add_lutram_line(int64_t clock_toggle_rate,
                                int64_t count,
                                double toggle_ratio,
                                int64_t we,
                                int64_t alms,
                                int64_t depth_registers)
    {
        LUTRAM_IMPORT_INFO& info = lutram_import_infos[clock_toggle_rate];
        info.lutram_counts.push_back(count);
        info.lutram_tr_percentages.push_back(toggle_ratio);
        info.lutram_we_percentages.push_back(we);
        info.lutram_alm_count_per_lutram.push_back(alms);
        info.lutram_depth_ff_count_per_lutram.push_back(depth_registers);
    }
};

IMPORT_RESULT run_rule(const std::string& name, IMPORT_DATA& data, const std::string& block = "full_alm")
{
    return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::" + name).run(data, block);
}

// Runs the rule on empty import data, so that its rows can only come from the caches.
TEXTS values_of(const std::string& name)
{
    IMPORT_DATA data;
    return run_rule(name, data).values;
}

// ---------------------------------------------------------------------------
// Logic rows
// ---------------------------------------------------------------------------

TEST_F(JxLogicImport, EveryLogicRuleGivesOneRowPerGroupInOrder)
{
    fill_five_groups();
    EXPECT_EQ(values_of("default_values_for_logic_v7"), TEXTS(5, ""));
    // The register groups still get a row in the logic-cell column, and the other way round for
    // jx_ff_import; the zeros keep the columns the same length. The sums are 4 + 6 = 10 and 1 + 2
    // = 3.
    EXPECT_EQ(values_of("jx_half_alm_import"), (TEXTS{"10", "7", "0", "0", "0"}));
    EXPECT_EQ(values_of("jx_ff_import"), (TEXTS{"0", "0", "3", "3", "8"}));
    EXPECT_EQ(values_of("jx_logic_frequency_import"),
              (TEXTS{"100.000000", "200.000000", "100.000000", "200.000000", "50.000000"}));

    // Values already there stay, the new rows follow.
    IMPORT_DATA data;
    // The block "x" does not exist in the data, which makes no difference to a rule that reads the
    // caches.
    EXPECT_EQ(
        IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_ff_import").run(data, "x", IMPORT_DATA::ZANO_FORMAT, {"a"}).values,
        (TEXTS{"a", "0", "0", "3", "3", "8"}));
}

TEST_F(JxLogicImport, EmptyCachesGiveNoRows)
{
    for (const char* name : {"default_values_for_logic_v7", "jx_half_alm_import", "jx_ff_import",
                             "jx_logic_frequency_import", "jx_ver7_lutram_count", "jx_ver7_lutram_toggle_rate"})
        EXPECT_TRUE(values_of(name).empty()) << name;
}

TEST_F(JxLogicImport, FrequencyNeedsAWellFormedGroupKey)
{
    // The three keys break the format in turn: no "perc" at all, "perc" at index 0 with no room
    // for a frequency before it, and an "x" where the number should be.
    full_alm_groups = {{"freq100", {{1, 0.0}}}};
    IMPORT_DATA data;
    expect_failure([&] { run_rule("jx_logic_frequency_import", data); }, "perc_index != key.npos");
    full_alm_groups = {{"perc100", {{1, 0.0}}}};
    expect_failure([&] { run_rule("jx_logic_frequency_import", data); }, "perc_index > freq_len");
    full_alm_groups = {{"freqxperc1", {{1, 0.0}}}};
    EXPECT_NE(failure_message([&] { run_rule("jx_logic_frequency_import", data); }).find("Error converting value"),
              std::string::npos);
}

TEST_F(JxLogicImport, RoutingMetricAndItsBins)
{
    // Both objects are named so that they live until the end of the test; unnamed temporaries
    // would be gone before the first rule runs.
    const SCOPED_ENV common("WTR_COMMON_DIR", s_bundled_data);
    const KAZRIN_VOLTAGE_FIELD voltage("900");
    fill_five_groups();
    IMPORT_DATA data;
    add_block_lines(data, IMPORT_DATA::s_import_key_rail_voltages, {{{"VCC", "0.85"}}});

    // The first parameter chooses between the two outputs for the same groups: "true" writes the
    // metric, "false" the number of its bin.
    auto call = [&](const std::string& write_metric) {
        return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_logic_routing_metric_import")
            .add({p_bool(write_metric), p_unsigned("3"), p_string("main"), p_string("vccl"), p_string("Talvex 10")})
            .run(data, "full_alm");
    };
    // The logic-cell metric 1e-14 lies below the first midpoint of the le_comb
    // levels; a register metric of 1 J lies above every le_ff_q level.
    EXPECT_EQ(call("true").values,
              (TEXTS{"1.000000e-14", "1.000000e-14", "1.000000e+00", "1.000000e+00", "1.000000e+00"}));
    EXPECT_EQ(call("false").values, (TEXTS{"1", "1", "3", "3", "3"}));

    // A group of no cells (lines of count 0) routes nothing: its metric is 0.
    la_le_register_groups["freq1perc1"] = {{0, 1.0}};
    const TEXTS metrics = call("true").values;
    EXPECT_EQ(metrics.size(), 6u);
    // Only the number of zero metrics is checked, not the place: the new key sorts in front of the
    // other register groups and moves their rows.
    EXPECT_EQ(std::count(metrics.begin(), metrics.end(), "0.000000e+00"), 1);
    EXPECT_EQ(values_of("jx_ff_import").size(), 6u);

    // One parameter instead of five fails even though the block "x" has no lines.
    expect_failure(
        [&] {
            IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_logic_routing_metric_import")
                .add({p_bool("true")})
                .run(data, "x");
        },
        "translation_parameters.size() == 5");
    // The number of parameters is right here, so the check that fails is the one on the family
    // name.
    expect_failure(
        [&] {
            IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_logic_routing_metric_import")
                .add({p_bool("true"), p_unsigned("3"), p_string("main"), p_string("vccl"), p_string("Nowhere")})
                .run(data, "x");
        },
        "family != ZAN_FAMILY::INVALID");
}

// ---------------------------------------------------------------------------
// LUTRAM rows
// ---------------------------------------------------------------------------

TEST_F(JxLogicImport, LutramRowsByClockThenFileOrder)
{
    // The clocks are added in mixed order on purpose: the rows have to come out by rising toggle
    // rate, 200000000 first, and within one rate in the order of adding. The counts 4, 2, 9, 1
    // therefore come out as 2, 9, 4, 1.
    add_lutram_line(400000000, 4, 0.2, 25, 15, 3);
    add_lutram_line(200000000, 2, 0.1, 50, 0, 0);
    add_lutram_line(200000000, 9, 0.52, 100, 9, 5);
    add_lutram_line(400000000, 1, 0.6, 0, 1, 1);

    EXPECT_EQ(values_of("jx_ver7_lutram_count"), (TEXTS{"2", "9", "4", "1"}));
    EXPECT_EQ(values_of("jx_ver7_lutram_default"), TEXTS(4, ""));
    EXPECT_EQ(values_of("jx_ver7_lutram_type"), TEXTS(4, "MLAB"));
    // The record key is a toggle rate, twice the clock frequency: 200000000 gives 100 MHz.
    EXPECT_EQ(values_of("jx_ver7_lutram_freq"), (TEXTS{"100.000000", "100.000000", "200.000000", "200.000000"}));
    // The width is not simply the ALM count: 9 stays 9, but 0 gives 1 and 15 gives 20.
    EXPECT_EQ(values_of("jx_ver7_lutram_width"), (TEXTS{"1", "9", "20", "1"}));
    // The depth doubles with each depth register: 0, 5, 3 and 1 give 1, 32, 8 and 2.
    EXPECT_EQ(values_of("jx_ver7_lutram_depth"), (TEXTS{"1", "32", "8", "2"}));
    EXPECT_EQ(values_of("jx_ver7_lutram_wren"), (TEXTS{"0.500000", "1.000000", "0.250000", "0.000000"}));

    // 0.52 is limited silently, 0.6 with a message under the rule's own row
    // count, which does not include values already in the list.
    IMPORT_DATA data;
    const IMPORT_RESULT toggle = IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_ver7_lutram_toggle_rate")
                                     .run(data, "lutram", IMPORT_DATA::ZANO_FORMAT, {"x"});
    // The limit is 0.5. The row of 0.6 is the fourth from the rule and is reported as row 4,
    // although it is the fifth value in the list.
    EXPECT_EQ(toggle.values, (TEXTS{"x", "0.100000", "0.500000", "0.200000", "0.500000"}));
    EXPECT_EQ(toggle.messages,
              (TEXTS{"Row 4: Error importing a valid value. Field \"Target\" will be set to 50.0% instead of value "
                     "found in the import file of 60.0%. Please review this field to ensure that this is "
                     "appropriate for your application."}));
}

TEST_F(JxLogicImport, LutramRecordsMustAgree)
{
    add_lutram_line(200000000, 2, 0.1, 50, 0, 0);
    // Leaves one list shorter than the others. The count rule does not print ALM counts, yet it
    // fails, so the lengths are checked whichever column is asked for.
    lutram_import_infos[200000000].lutram_alm_count_per_lutram.clear();
    expect_failure([] { values_of("jx_ver7_lutram_count"); },
                   "count == static_cast<int>(info.lutram_alm_count_per_lutram.size())");
    // The list is filled again before the next one is emptied; otherwise the first check would
    // fail again and hide the second.
    lutram_import_infos[200000000].lutram_alm_count_per_lutram = {0};
    lutram_import_infos[200000000].lutram_we_percentages.clear();
    expect_failure([] { values_of("jx_ver7_lutram_width"); },
                   "count == static_cast<int>(info.lutram_we_percentages.size())");
    lutram_import_infos[200000000].lutram_we_percentages = {50};
    // Five depth registers, a depth of 32, are accepted in the test above; six are one too many.
    lutram_import_infos[200000000].lutram_depth_ff_count_per_lutram = {6};
    expect_failure([] { values_of("jx_ver7_lutram_depth"); }, "ff_count <= MAX_FF_PER_LUTRAM");
}

// ---------------------------------------------------------------------------
// Version-6 memory rows
// ---------------------------------------------------------------------------

TEST_F(JxLogicImport, Version6DepthAndCountSplitDeepMemories)
{
    struct CASE
    {
        std::string depth;
        std::string count;
        std::string depth_value;
        std::string count_value;
        std::string factor; // empty: no message
    };
    // A depth above 32 is split into as many parts as needed to fit, rounded up, and the count
    // grows by the same factor: 100 in three parts would be 34, so it takes four of 25, and the
    // count 2 becomes 8. An odd depth rounds up, 33 to 17. "64abc" reads as 64, and -5 is left
    // alone.
    const std::vector<CASE> cases = {
        {"64", "3", "32", "6", "2"}, {"40", "3", "20", "6", "2"},    {"33", "1", "17", "2", "2"},
        {"32", "3", "32", "3", ""},  {"64abc", "3", "32", "6", "2"}, {"100", "2", "25", "8", "4"},
        {"-5", "7", "-5", "7", ""},
    };
    for (const CASE& c : cases)
    {
        IMPORT_DATA data;
        add_block_lines(data, "mlab", {{{"depth", c.depth}, {"n", c.count}}});
        // Depth and count come from separate rules that must find the same factor, or the imported
        // memory would change its size. That is why the count rule takes the depth key as its
        // second parameter.
        const IMPORT_RESULT depth =
            IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_ver6_mlab_depth", {"depth"}).run(data, "mlab");
        const IMPORT_RESULT count =
            IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_ver6_mlab_count", {"n", "depth"}).run(data, "mlab");
        EXPECT_EQ(depth.values, TEXTS{c.depth_value}) << c.depth;
        EXPECT_EQ(count.values, TEXTS{c.count_value}) << c.depth;
        // The count rule stays silent even when it multiplies; the depth rule reports the change
        // for both.
        EXPECT_TRUE(count.messages.empty());
        if (c.factor.empty())
            EXPECT_TRUE(depth.messages.empty()) << c.depth;
        else
            EXPECT_EQ(depth.messages,
                      TEXTS{"Row 1: MLAB depth in import file has value of " + c.depth +
                            ", which exceeds the maximum supported value of 32 for the target device. MLAB depth was "
                            "reduced to " +
                            c.depth_value + " and MLAB count has correspondingly been increased by a factor of " +
                            c.factor +
                            ". Please review this field to ensure that this is appropriate for your "
                            "application."})
                << c.depth;
    }
}

TEST_F(JxLogicImport, Version6MissingKeysAndBadNumbers)
{
    IMPORT_DATA data;
    // In the third line the doubled count, 2 * 2147483647, does not fit an int.
    add_block_lines(data, "mlab", {{{"depth", "64"}}, {{"n", "5"}}, {{"n", "2147483647"}, {"depth", "64"}}});
    IMPORT_CALL count_call("ZANO_IMPORT_FUNCTIONS_JX::jx_ver6_mlab_count", {"n", "depth"});
    const IMPORT_RESULT count = count_call.run(data, "mlab", IMPORT_DATA::ZANO_FORMAT);
    // No count key: empty and a message; no depth key: the count as it is; a
    // product beyond the int range: empty and the import-error message.
    EXPECT_EQ(count.values, (TEXTS{"", "5", ""}));
    ASSERT_EQ(count.messages.size(), 2u);
    // The format given to run has to be the one used for the expected text.
    EXPECT_EQ(count.messages[0],
              make_row_missing_keys_message(1, &count_call.target(), "mlab", "n", IMPORT_DATA::ZANO_FORMAT));
    EXPECT_EQ(count.messages[1], make_row_import_error_message(3, &count_call.target()));

    IMPORT_CALL depth_call("ZANO_IMPORT_FUNCTIONS_JX::jx_ver6_mlab_depth", {"depth"});
    const IMPORT_RESULT depth = depth_call.run(data, "mlab");
    EXPECT_EQ(depth.values, (TEXTS{"32", "", "32"}));
    // Index 1 is the second line's message; index 0 is the reduction of the first line from 64 to
    // 32. This run names no format, and the expected text uses ZAN_FORMAT.
    EXPECT_EQ(depth.messages[1],
              make_row_missing_keys_message(2, &depth_call.target(), "mlab", "depth", IMPORT_DATA::ZAN_FORMAT));

    // A depth without a leading number ends the import with the standard error.
    IMPORT_DATA bad;
    add_block_lines(bad, "mlab", {{{"depth", "abc"}, {"n", "1"}}});
    const std::string message = failure_message([&] { depth_call.run(bad, "mlab"); });
    EXPECT_NE(message.find("invalid stoi argument"), std::string::npos) << message;

    // The count rule needs both keys by parameter, while a depth key absent from a line is allowed
    // and leaves the count as it is.
    expect_failure([&] { IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_ver6_mlab_count", {"n"}).run(data, "mlab"); },
                   "ERROR: Function expects 2 parameters.");
    expect_failure([&] { IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_ver6_mlab_depth").run(data, "mlab"); },
                   "ERROR: Function expects 1 parameters.");
    // A block the file lacks gives nothing.
    EXPECT_TRUE(depth_call.run(data, "absent").values.empty());
}

// ---------------------------------------------------------------------------
// The bundled export sample, end to end
// ---------------------------------------------------------------------------

TEST_F(JxLogicImport, BundledSampleGivesItsDocumentedRows)
{
    IMPORT_DATA data(s_sample_export);
    // Both caches have to be built before the rules run, since the fixture has emptied them and
    // the rules would give no rows.
    build_lutram_cache(&data);
    build_logic_clock_cache(&data);
    // The sample has two logic-cell groups followed by three register groups, so the zeros mark
    // the same split in both columns.
    EXPECT_EQ(run_rule("jx_half_alm_import", data).values, (TEXTS{"500", "1200", "0", "0", "0"}));
    EXPECT_EQ(run_rule("jx_ff_import", data).values, (TEXTS{"0", "0", "12", "105", "8"}));
    EXPECT_EQ(run_rule("jx_logic_frequency_import", data).values,
              (TEXTS{"100.000000", "200.000000", "100.000000", "200.000000", "50.000000"}));
    // The LUTRAM columns have three rows, one at 100 MHz and two at 200 MHz, and have to keep this
    // order in each column.
    EXPECT_EQ(run_rule("jx_ver7_lutram_count", data, "lutram").values, (TEXTS{"2", "4", "1"}));
    EXPECT_EQ(run_rule("jx_ver7_lutram_freq", data, "lutram").values,
              (TEXTS{"100.000000", "200.000000", "200.000000"}));
    EXPECT_EQ(run_rule("jx_ver7_lutram_width", data, "lutram").values, (TEXTS{"9", "6", "1"}));
    EXPECT_EQ(run_rule("jx_ver7_lutram_depth", data, "lutram").values, (TEXTS{"32", "32", "1"}));
    EXPECT_EQ(run_rule("jx_ver7_lutram_wren", data, "lutram").values, (TEXTS{"0.500000", "0.250000", "0.100000"}));
    EXPECT_EQ(run_rule("jx_ver7_lutram_toggle_rate", data, "lutram").values,
              (TEXTS{"0.200000", "0.200000", "0.000000"}));
}

} // namespace
