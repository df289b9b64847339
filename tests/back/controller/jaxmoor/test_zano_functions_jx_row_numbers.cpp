/*
 * Runs the rules that number the rows of an import page and checks that they append one number per
 * new row, continuing from the length of the list they receive. What makes a row differs: a line
 * of the block, a clock group, a LUTRAM line in a cache, a clock fanout key times COUNT, or one or
 * two rows for a transceiver line. The logic and LUTRAM rules read process-wide caches, which the
 * tests fill by hand before the call and the fixture empties around each test.
 */
#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "jaxmoor/zano_functions_jx.h"

#include "import_data.h"
#include "lutram_import_info.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;

// Rule parameters are fixed when the call object is made, whereas the list so far is handed to
// run, so a test can chain block types by passing the values of the previous result.
IMPORT_RESULT run(const std::string& name,
                  WRITTEN_EXPORT_FILE& file,
                  const std::string& block,
                  TEXTS values_before = {},
                  const TEXTS& parameters = {})
{
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::" + name, parameters);
    return call.run(file.data(), block, IMPORT_DATA::ZAN_FORMAT, std::move(values_before));
}

// Leaves the process-wide caches of the logic and LUTRAM rows empty.
class JxRowNumbers : public ::testing::Test
{
protected:
    // Emptied before a test so that entries left by other code in the process add no rows, and
    // afterwards so that this test's groups do not reach a later one.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups.clear();
        ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups.clear();
        lutram_import_infos.clear();
    }
};

// A LUTRAM record of the given number of LUTRAM lines.
LUTRAM_IMPORT_INFO lutram_lines(std::size_t count)
{
    LUTRAM_IMPORT_INFO info;
    // The vectors run in parallel, one element per LUTRAM line, so they all get the same length.
    // The contents are fillers; the tests here look at the number of rows.
    info.lutram_counts.assign(count, 1);
    info.lutram_tr_percentages.assign(count, 0.1);
    info.lutram_we_percentages.assign(count, 50);
    info.lutram_alm_count_per_lutram.assign(count, 2);
    info.lutram_depth_ff_count_per_lutram.assign(count, 1);
    return info;
}

TEST_F(JxRowNumbers, LinesOfTheBlockContinueAfterTheValuesThere)
{
    WRITTEN_EXPORT_FILE file({"BLOCK,pll,COUNT,1", "BLOCK,pll,COUNT,2", "BLOCK,pll,COUNT,3", "BLOCK,dsp,COUNT,1"});
    // The numbers follow from the size of the list, not its contents: after "a" and "b" the three
    // pll lines become 3, 4 and 5. The dsp line in the same file is not counted.
    const IMPORT_RESULT result = run("jx_populate_with_row_number", file, "pll", {"a", "b"});
    EXPECT_EQ(result.values, (TEXTS{"a", "b", "3", "4", "5"}));
    EXPECT_TRUE(result.messages.empty());
    // Numbering runs on across the block types of one field rule.
    EXPECT_EQ(run("jx_populate_with_row_number", file, "dsp", result.values).values,
              (TEXTS{"a", "b", "3", "4", "5", "6"}));
    EXPECT_TRUE(run("jx_populate_with_row_number", file, "absent").values.empty());
}

TEST_F(JxRowNumbers, LogicRowsFollowTheClockGroups)
{
    WRITTEN_EXPORT_FILE file({});
    EXPECT_TRUE(run("jx_populate_with_row_number_logic_ver7", file, "full_alm").values.empty());

    // Three groups in two maps make three rows. The second group holds two entries but still
    // counts once; counting entries would give four.
    ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups["freq100perc10"] = {{4, 0.5}};
    ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups["freq200perc10"] = {{2, 0.5}, {3, 0.5}};
    ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups["freq100perc20"] = {{8, 0.1}};
    // The block type is not read: the rows are the groups.
    EXPECT_EQ(run("jx_populate_with_row_number_logic_ver7", file, "absent", {"x"}).values, (TEXTS{"x", "2", "3", "4"}));
}

TEST_F(JxRowNumbers, MemoryRowsFromTheLutramCacheOrTheBlock)
{
    WRITTEN_EXPORT_FILE file({"BLOCK,M20K block,count,1", "BLOCK,M20K block,count,2", "BLOCK,lutram,COUNT,9"});
    // The parameter names the block type whose rows come from the cache instead of the file.
    const TEXTS parameter = {"lutram"};
    // An empty cache gives no LUTRAM rows, whatever the file's lines.
    EXPECT_TRUE(run("jx_populate_with_row_number_ram_ver7", file, "lutram", {}, parameter).values.empty());

    // The rows are the LUTRAM lines of all records, 1 + 2 = 3, and not the two map entries. The
    // lutram line in the file adds nothing.
    lutram_import_infos[400000000] = lutram_lines(1);
    lutram_import_infos[200000000] = lutram_lines(2);
    const IMPORT_RESULT lutram = run("jx_populate_with_row_number_ram_ver7", file, "lutram", {"x"}, parameter);
    EXPECT_EQ(lutram.values, (TEXTS{"x", "2", "3", "4"}));
    // Other block types number their lines.
    EXPECT_EQ(run("jx_populate_with_row_number_ram_ver7", file, "M20K block", lutram.values, parameter).values,
              (TEXTS{"x", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(run("jx_populate_with_row_number_ram_ver7", file, "mm_m20k", {}, parameter).values.empty());
    // The comparison is exact.
    EXPECT_TRUE(run("jx_populate_with_row_number_ram_ver7", file, "LUTRAM", {}, parameter).values.empty());

    // Exactly one parameter is accepted; none and two are both refused.
    for (const TEXTS& parameters : {TEXTS{}, TEXTS{"lutram", "M20K block"}})
        expect_failure([&] { run("jx_populate_with_row_number_ram_ver7", file, "lutram", {}, parameters); },
                       "ERROR: Function expects 1 parameters.");
}

TEST_F(JxRowNumbers, ClockRowsPerFanoutKeyTimesCount)
{
    // Rows are fanout keys times COUNT: the first line gives 2 x 4 = 8, the second 1 x 0 = 0 and
    // the third 1 x 1 = 1. These nine follow "x" as 2 to 10. The block type passed in is not used,
    // since the rule looks up the clock blocks itself.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,clock,COUNT,4,a#fanout,10,a#toggle_rate,100,b#fanout,5,b#toggle_rate,50",
        "BLOCK,clock,COUNT,0,a#fanout,10,a#toggle_rate,100",
        "BLOCK,cc_dcm_io_t,COUNT,1,c#fanout,1,c#toggle_rate,1",
    });
    const IMPORT_RESULT result = run("jx_populate_with_row_number_clock_ver7", file, "ignored", {"x"});
    // The clock-cell blocks in their fixed order, the clock block last.
    EXPECT_EQ(result.values, (TEXTS{"x", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_TRUE(result.messages.empty());

    WRITTEN_EXPORT_FILE no_clocks({});
    EXPECT_TRUE(run("jx_populate_with_row_number_clock_ver7", no_clocks, "clock").values.empty());

    // A fanout key needs the toggle_rate key of the same prefix, and a line with fanout keys needs
    // a COUNT. Lacking either stops the rule instead of skipping the line.
    WRITTEN_EXPORT_FILE partnerless({"BLOCK,clock,COUNT,1,a#fanout,10"});
    expect_failure([&] { run("jx_populate_with_row_number_clock_ver7", partnerless, "clock"); },
                   "match_iter != ordered_line_hash.end()");
    WRITTEN_EXPORT_FILE countless({"BLOCK,clock,a#fanout,10,a#toggle_rate,100"});
    expect_failure([&] { run("jx_populate_with_row_number_clock_ver7", countless, "clock"); },
                   "count_iter != line_hash.end()");

    // A hostile COUNT is refused before anything is appended.
    WRITTEN_EXPORT_FILE huge({"BLOCK,clock,COUNT,4000000000,a#fanout,10,a#toggle_rate,100"});
    std::vector<std::string> values = {"x"};
    // One fanout key times 4000000000 is far above the limit of 20000. The count does not fit a
    // signed 32-bit integer, so the exact figure in the text also shows that it was not cut on the
    // way.
    const std::string failure = failure_message([&] {
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_populate_with_row_number_clock_ver7");
        values = call.run(huge.data(), "clock", IMPORT_DATA::ZAN_FORMAT, values).values;
    });
    EXPECT_EQ(failure, "The clock-cell blocks of the import file describe 4000000000 clock rows, more than the "
                       "20000 rows one page can hold; the clocks were not imported.");
    EXPECT_EQ(values, (TEXTS{"x"}));
}

TEST_F(JxRowNumbers, TransceiverLinesTakeOneOrTwoRows)
{
    const std::string modes = "hd_pcs_channel#prot_mode_rx,basic,hd_pcs_channel#prot_mode_tx,basic";
    // Four lines make six rows, so two of them take two. The last line gives one rate in two
    // spellings, 10000 and 1E4, equal as numbers but not as text.
    WRITTEN_EXPORT_FILE file({
        "BLOCK,xcvr_channel," + modes + ",hssi_datarate_rx,6e8,hssi_datarate_tx,5e8",
        "BLOCK,xcvr_channel," + modes + ",hssi_datarate_rx,6e8,hssi_datarate_tx,6e8",
        "BLOCK,xcvr_channel,hssi_datarate_rx,6e8,hssi_datarate_tx,5e8",
        "BLOCK,xcvr_channel," + modes + ",hssi_datarate_rx,10000,hssi_datarate_tx,1E4",
    });
    const IMPORT_RESULT result = run("jx_populate_with_row_number_xcvr_ver7", file, "xcvr_channel", {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", "2", "3", "4", "5", "6", "7"}));
    // The third line lacks the protocol mode keys, yet numbering reports nothing.
    EXPECT_TRUE(result.messages.empty());
    // Every field of the page makes as many rows.
    EXPECT_EQ(run("jx_xcvr_get_datarate", file, "xcvr_channel", {"x"}).values.size(), result.values.size());
    EXPECT_TRUE(run("jx_populate_with_row_number_xcvr_ver7", file, "absent").values.empty());
}

} // namespace
