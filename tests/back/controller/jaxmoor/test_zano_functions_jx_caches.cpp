#include "jaxmoor/zano_functions_jx.h"

#include "rule_function_calls.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "import_data.h"
#include "lutram_import_info.h"
#include "zan_exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace ZANO_IMPORT_FUNCTIONS_JX;

namespace
{
const std::string s_sample_export = std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/talvex10_export_sample.mwtr";

// The process-wide caches start and end every test empty.
class JxImportCaches : public ::testing::Test
{
protected:
    JxImportCaches() { clear(); }
    ~JxImportCaches() override { clear(); }

    static void clear()
    {
        full_alm_groups.clear();
        la_le_register_groups.clear();
        lutram_import_infos.clear();
    }
};

// A logic line of one register output with its routing value.
IMPORT_LINE_TEXT logic_line(const std::string& count,
                            const std::string& clock_rate,
                            const std::string& toggle_rate,
                            const std::string& routing)
{
    return {{"COUNT", count},
            {"NREGOUT0#clock_rate", clock_rate},
            {"NREGOUT0#toggle_rate", toggle_rate},
            {"routing", routing}};
}

// A LUTRAM line whose clock toggles at the rate on its first clock input.
IMPORT_LINE_TEXT lutram_line(const std::string& count, const std::string& clock_toggle_rate, const std::string& we)
{
    return {{"COUNT", count},
            {"we#SP", we},
            {"clkmx[0]#toggle_rate", clock_toggle_rate},
            {"clkmx[1]#toggle_rate", "0"},
            {"lsima#toggle_rate", "0"},
            {"lsimd#toggle_rate", "0"}};
}

IMPORT_LINE_TEXT alm_line(const std::string& count, const std::string& clock_rate, const std::string& toggle_rate)
{
    return {{"COUNT", count}, {"clock_rate", clock_rate}, {"toggle_rate", toggle_rate}};
}

LOGIC_CLOCK_GROUPS groups_of(const IMPORT_DATA& data, const std::string& block, int64_t multiplier = 1)
{
    LOGIC_CLOCK_GROUPS table;
    fill_logic_clock_groups(&data, table, block, multiplier, false);
    return table;
}

// ---------------------------------------------------------------------------
// Logic clock groups
// ---------------------------------------------------------------------------

TEST_F(JxImportCaches, LogicLineLandsInItsClockGroup)
{
    IMPORT_DATA data;
    add_block_lines(data, "full_alm", {logic_line("10", "800", "100", "5")});
    build_logic_clock_cache(&data);
    // 12.5 % rounds half away from zero; logic-cell counts are doubled.
    EXPECT_EQ(full_alm_groups, (LOGIC_CLOCK_GROUPS{{"freq800perc13", {{20, 5.0 / 1000 / 100}}}}));
    EXPECT_TRUE(la_le_register_groups.empty());
}

TEST_F(JxImportCaches, BusierSecondOutputDecidesClockAndEnergy)
{
    IMPORT_LINE_TEXT line = logic_line("10", "800", "100", "5");
    line["NREGOUT1#clock_rate"] = "800";
    line["NREGOUT1#toggle_rate"] = "200";
    IMPORT_DATA data;
    add_block_lines(data, "full_alm", {line});
    EXPECT_EQ(groups_of(data, "full_alm", 2), (LOGIC_CLOCK_GROUPS{{"freq800perc25", {{20, 5.0 / 1000 / 200}}}}));

    // An equally busy second output leaves the first.
    line["NREGOUT1#clock_rate"] = "1600";
    IMPORT_DATA equal;
    add_block_lines(equal, "full_alm", {line});
    EXPECT_EQ(groups_of(equal, "full_alm", 2), (LOGIC_CLOCK_GROUPS{{"freq800perc13", {{20, 5.0 / 1000 / 100}}}}));
}

TEST_F(JxImportCaches, LinesWithoutRegisterOutputsUseTheirOwnRates)
{
    IMPORT_DATA data;
    add_block_lines(data, "la_le_register",
                    {{{"COUNT", "3"}, {"clock_rate", "100"}, {"toggle_rate", "12.9"}, {"routing", "1"}},
                     {{"COUNT", "4"}, {"routing", "1"}}});
    // The toggle rate is cut to 12 before the percentage is taken.
    EXPECT_EQ(groups_of(data, "la_le_register"),
              (LOGIC_CLOCK_GROUPS{{"freq0perc0", {{4, 0.0}}}, {"freq100perc12", {{3, 1.0 / 1000 / 12.9}}}}));
}

TEST_F(JxImportCaches, GroupKeysInByteOrderAndLinesInFileOrder)
{
    IMPORT_DATA data;
    add_block_lines(data, "la_le_register",
                    {logic_line("1", "50000000", "5000000", "1"), logic_line("2", "200000000", "10000000", "1"),
                     logic_line("3", "50000000", "5000000", "2")});
    const LOGIC_CLOCK_GROUPS groups = groups_of(data, "la_le_register");
    std::vector<std::string> keys;
    for (const auto& group : groups)
        keys.push_back(group.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"freq200000000perc5", "freq50000000perc10"}));
    EXPECT_EQ(groups.at("freq50000000perc10"),
              (std::vector<LOGIC_LINE_COUNT_AND_ENERGY>{{1, 1.0 / 1000 / 5000000}, {3, 2.0 / 1000 / 5000000}}));
}

TEST_F(JxImportCaches, LogicGroupFailures)
{
    // (A negative rate of NREGOUT0 loses to the absent NREGOUT1, whose ratio
    // is 0; the line's own rates have no rival.)
    IMPORT_DATA negative;
    add_block_lines(negative, "full_alm",
                    {{{"COUNT", "1"}, {"clock_rate", "100"}, {"toggle_rate", "-50"}, {"routing", "1"}}});
    expect_failure([&] { groups_of(negative, "full_alm"); }, "integer_percentage >= 0");

    IMPORT_DATA unrouted;
    add_block_lines(unrouted, "full_alm", {{{"COUNT", "1"}}});
    expect_failure([&] { groups_of(unrouted, "full_alm"); }, "routing_iter != line_hash.end()");

    // Doubling a count beyond the 64-bit range fails instead of wrapping.
    IMPORT_DATA huge;
    add_block_lines(huge, "full_alm", {logic_line("4611686018427387904", "100", "10", "1")});
    EXPECT_THROW(build_logic_clock_cache(&huge), ZAN_EXCEPTION);

    // So does a toggle rate no whole number of 64 bits holds.
    IMPORT_DATA fast;
    add_block_lines(fast, "full_alm", {logic_line("1", "100", "1e300", "1")});
    EXPECT_THROW(groups_of(fast, "full_alm"), ZAN_EXCEPTION);
}

// A line that fails while the groups are made leaves the lines before it in
// their groups, and the LUTRAM registers they took off taken.
TEST_F(JxImportCaches, LinesBeforeAFailingLineKeepTheirGroups)
{
    lutram_import_infos[200].lutram_ff_sum_by_toggle_rate[10] = 30;
    IMPORT_DATA data;
    add_block_lines(data, "la_le_register",
                    {logic_line("20", "100", "10", "1"), logic_line("5", "200", "20", "2"),
                     logic_line("7", "100", "1e300", "1"), logic_line("9", "300", "30", "1")});
    EXPECT_THROW(build_logic_clock_cache(&data), ZAN_EXCEPTION);
    EXPECT_EQ(la_le_register_groups, (LOGIC_CLOCK_GROUPS{{"freq100perc10", {{0, 1.0 / 1000 / 10}}},
                                                         {"freq200perc10", {{5, 2.0 / 1000 / 20}}}}));
    EXPECT_EQ(lutram_import_infos.at(200).lutram_ff_sum_by_toggle_rate.at(10), 10);
}

// Every value of a block is read in one walk, but a file wrong in several
// places fails with the text of the value the caches reach first: the counts,
// the first output's clock and toggle rates, the second output's, then each
// line's routing energy in turn.
TEST_F(JxImportCaches, FirstFailureInReadingOrder)
{
    const struct
    {
        const char* name;
        std::vector<IMPORT_LINE_TEXT> lines;
        std::string message;
    } cases[] = {
        {"count before rates",
         {{{"COUNT", "1"}, {"NREGOUT0#clock_rate", "c0"}, {"NREGOUT0#toggle_rate", "t0"}, {"routing", "r0"}},
          {{"COUNT", "n1"}, {"NREGOUT0#clock_rate", "100"}, {"NREGOUT0#toggle_rate", "1"}, {"routing", "1"}}},
         "Error converting value \"n1\" to LONG64"},
        {"clock rates before toggle rates",
         {{{"COUNT", "1"}, {"NREGOUT0#clock_rate", "100"}, {"NREGOUT0#toggle_rate", "t0"}, {"routing", "1"}},
          {{"COUNT", "1"}, {"NREGOUT0#clock_rate", "c1"}, {"NREGOUT0#toggle_rate", "1"}, {"routing", "1"}}},
         "Error converting value \"c1\" to LONG64"},
        {"second output before routing",
         {{{"COUNT", "1"}, {"NREGOUT0#clock_rate", "100"}, {"NREGOUT0#toggle_rate", "1"}, {"routing", "r0"}},
          {{"COUNT", "1"},
           {"NREGOUT0#clock_rate", "100"},
           {"NREGOUT0#toggle_rate", "1"},
           {"NREGOUT1#toggle_rate", "t1"},
           {"routing", "1"}}},
         "Error converting value \"t1\" to DOUBLE"},
        {"rates before a missing routing value",
         {{{"COUNT", "1"}, {"NREGOUT0#clock_rate", "100"}, {"NREGOUT0#toggle_rate", "1"}},
          {{"COUNT", "1"}, {"NREGOUT0#clock_rate", "c1"}, {"NREGOUT0#toggle_rate", "1"}, {"routing", "1"}}},
         "Error converting value \"c1\" to LONG64"},
        {"routing line by line",
         {{{"COUNT", "1"}, {"NREGOUT0#clock_rate", "100"}, {"NREGOUT0#toggle_rate", "1"}, {"routing", "r0"}},
          {{"COUNT", "1"}, {"NREGOUT0#clock_rate", "100"}, {"NREGOUT0#toggle_rate", "1"}}},
         "Error converting value \"r0\" to DOUBLE"},
        {"own rates after the counts",
         {{{"COUNT", "1"}, {"clock_rate", "c0"}, {"routing", "1"}}, {{"COUNT", "n1"}, {"routing", "1"}}},
         "Error converting value \"n1\" to LONG64"},
        {"older routing name",
         {{{"COUNT", "1"}, {"toggle_rate", "2"}, {"average_value0", "a0"}}},
         "Error converting value \"a0\" to DOUBLE"},
        {"every routing value before the groups",
         {{{"COUNT", "1"}, {"clock_rate", "100"}, {"toggle_rate", "-50"}, {"routing", "1"}}, {{"COUNT", "1"}}},
         "routing_iter != line_hash.end()"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        IMPORT_DATA data;
        add_block_lines(data, "la_le_register", c.lines);
        expect_failure([&] { groups_of(data, "la_le_register"); }, c.message);
        expect_failure([&] { build_logic_clock_cache(&data); }, c.message);
    }

    // LUTRAM lines: all clock toggle rates first, then the counts, then the
    // write enables.
    IMPORT_LINE_TEXT bad_count = lutram_line("n0", "200", "w0");
    IMPORT_LINE_TEXT bad_rate = lutram_line("1", "200", "0");
    bad_rate["lsimd#toggle_rate"] = "t1";
    IMPORT_DATA lutrams;
    add_block_lines(lutrams, "lutram", {bad_count, bad_rate});
    expect_failure([&] { build_lutram_cache(&lutrams); }, "Error converting value \"t1\" to LONG64");
    IMPORT_DATA counts;
    add_block_lines(counts, "lutram", {lutram_line("1", "200", "w0"), bad_count});
    expect_failure([&] { build_lutram_cache(&counts); }, "Error converting value \"n0\" to LONG64");

    // LUTRAM logic cells: all clock rates, then all toggle rates, then the
    // counts.
    const struct
    {
        std::vector<IMPORT_LINE_TEXT> lines;
        std::string message;
    } alm_cases[] = {
        {{alm_line("n0", "100", "20"), alm_line("1", "100", "t1")}, "Error converting value \"t1\" to DOUBLE"},
        {{alm_line("1", "100", "t0"), alm_line("1", "c1", "20")}, "Error converting value \"c1\" to LONG64"},
    };
    for (const auto& c : alm_cases)
    {
        IMPORT_DATA alms;
        add_block_lines(alms, "full_lutram_alm", c.lines);
        LUTRAM_IMPORT_INFOS infos;
        infos[200].lutram_counts = {1};
        expect_failure([&] { collect_lutram_alm_and_ff_info(&alms, infos); }, c.message);
    }
}

// The LUTRAM cache reads the registers by their first output only: neither a
// second output that does not parse nor a missing routing value stops it,
// while both stop the register groups.
TEST_F(JxImportCaches, LutramCacheReadsRegistersByTheirFirstOutput)
{
    IMPORT_LINE_TEXT line = logic_line("7", "100", "10", "1");
    line["NREGOUT1#toggle_rate"] = "t1";
    line.erase("routing");
    IMPORT_DATA data;
    add_block_lines(data, "lutram", {lutram_line("1", "200", "0")});
    add_block_lines(data, "la_le_register", {line});
    build_lutram_cache(&data);
    EXPECT_EQ(lutram_import_infos.at(200).ff_counts, (std::vector<int64_t>{7}));
    expect_failure([&] { build_logic_clock_cache(&data); }, "Error converting value \"t1\" to DOUBLE");
}

// Each cache reads the register lines as the file holds them when it is
// built: a file changed in between is read anew.
TEST_F(JxImportCaches, RegistersOfAChangedFileAreReadAnew)
{
    IMPORT_DATA data;
    add_block_lines(data, "lutram", {lutram_line("1", "200", "0")});
    add_block_lines(data, "la_le_register", {logic_line("3", "100", "10", "1")});
    build_lutram_cache(&data);
    add_block_lines(data, "la_le_register", {logic_line("4", "100", "20", "2")});
    build_logic_clock_cache(&data);
    EXPECT_EQ(la_le_register_groups, (LOGIC_CLOCK_GROUPS{{"freq100perc10", {{3, 1.0 / 1000 / 10}}},
                                                         {"freq100perc20", {{4, 2.0 / 1000 / 20}}}}));

    // Building both caches on one file twice gives the same groups.
    const LOGIC_CLOCK_GROUPS first = la_le_register_groups;
    build_lutram_cache(&data);
    build_logic_clock_cache(&data);
    EXPECT_EQ(la_le_register_groups, first);
    build_logic_clock_cache(&data);
    EXPECT_EQ(la_le_register_groups, first);
}

// Registers are taken off by the LUTRAM registers of their clock and
// truncated toggle rate; later lines get only what is left.
TEST_F(JxImportCaches, RegistersLoseWhatTheLutramsAbsorb)
{
    lutram_import_infos[200].lutram_ff_sum_by_toggle_rate[10] = 30;
    lutram_import_infos[400].lutram_ff_sum_by_toggle_rate[10] = 1000;

    IMPORT_DATA data;
    add_block_lines(data, "la_le_register",
                    {logic_line("20", "100", "10.5", "1"), logic_line("20", "100", "10", "1"),
                     logic_line("20", "100", "10", "1"), logic_line("20", "100", "20", "1")});
    add_block_lines(data, "full_alm", {logic_line("20", "100", "10", "1")});
    build_logic_clock_cache(&data);

    EXPECT_EQ(
        la_le_register_groups,
        (LOGIC_CLOCK_GROUPS{{"freq100perc10", {{0, 1.0 / 1000 / 10.5}, {10, 1.0 / 1000 / 10}, {20, 1.0 / 1000 / 10}}},
                            {"freq100perc20", {{20, 1.0 / 1000 / 20}}}}));
    EXPECT_EQ(lutram_import_infos.at(200).lutram_ff_sum_by_toggle_rate.at(10), 0);
    // Logic cells keep their counts; another clock's LUTRAMs take nothing.
    EXPECT_EQ(full_alm_groups, (LOGIC_CLOCK_GROUPS{{"freq100perc10", {{40, 1.0 / 1000 / 10}}}}));
    EXPECT_EQ(lutram_import_infos.at(400).lutram_ff_sum_by_toggle_rate.at(10), 1000);
}

TEST_F(JxImportCaches, RebuildingStartsFromEmptyTables)
{
    IMPORT_DATA first;
    add_block_lines(first, "full_alm", {logic_line("1", "100", "10", "1")});
    add_block_lines(first, "la_le_register", {logic_line("1", "100", "10", "1")});
    build_logic_clock_cache(&first);
    build_logic_clock_cache(&first);
    EXPECT_EQ(full_alm_groups.at("freq100perc10").size(), 1u);

    const IMPORT_DATA empty;
    build_logic_clock_cache(&empty);
    EXPECT_TRUE(full_alm_groups.empty());
    EXPECT_TRUE(la_le_register_groups.empty());
}

// Both caches built after those of another file, whole or failed, are those
// built from empty tables: no group, record or line of the file before stays,
// also where the build fails.
TEST_F(JxImportCaches, CachesOfAFileDoNotDependOnTheFileBefore)
{
    // The caches with every member of the LUTRAM records; failed when a
    // cache failed.
    typedef std::tuple<LOGIC_CLOCK_GROUPS, LOGIC_CLOCK_GROUPS, std::vector<std::string>, bool> CACHES;
    const auto caches = [](bool failed) {
        std::vector<std::string> records;
        for (const auto& [rate, info] : lutram_import_infos)
        {
            std::ostringstream record;
            record << rate << ":" << info.lutram_ff_total;
            const auto add = [&record](const auto& values) {
                record << " |";
                for (const auto& value : values)
                    record << " " << value;
            };
            const auto add_sums = [&record](const std::map<int64_t, int64_t>& sums) {
                record << " |";
                for (const auto& [toggle_rate, sum] : sums)
                    record << " " << toggle_rate << "=" << sum;
            };
            add(info.lutram_counts);
            add(info.lutram_tr_percentages);
            add(info.ff_counts);
            add(info.ff_tr_percentages);
            add(info.alm_counts);
            add(info.alm_toggle_rates);
            add(info.alm_tr_percentages);
            add(info.alm_ff_counts);
            add(info.lutram_we_percentages);
            add(info.lutram_alm_count_per_lutram);
            add(info.lutram_depth_ff_count_per_lutram);
            add_sums(info.alm_sum_by_toggle_rate);
            add_sums(info.ff_sum_by_toggle_rate);
            add_sums(info.lutram_ff_sum_by_toggle_rate);
            records.push_back(record.str());
        }
        return CACHES(full_alm_groups, la_le_register_groups, records, failed);
    };
    const auto build = [&caches](const IMPORT_DATA& data) {
        // Each cache is built also where the other fails.
        bool failed = false;
        for (void (*build_cache)(const IMPORT_DATA*) : {build_lutram_cache, build_logic_clock_cache})
        {
            try
            {
                build_cache(&data);
            }
            catch (const ZAN_EXCEPTION&)
            {
                failed = true;
            }
        }
        return caches(failed);
    };

    IMPORT_DATA large;
    add_block_lines(large, "lutram",
                    {lutram_line("2", "200", "50"), lutram_line("3", "400", "20"), lutram_line("1", "200", "10")});
    add_block_lines(large, "full_lutram_alm",
                    {alm_line("30", "100", "20"), alm_line("9", "200", "40"), alm_line("12", "100", "20")});
    add_block_lines(large, "full_alm",
                    {logic_line("5", "100", "10", "1.5"), logic_line("6", "100", "30", "1.5"),
                     logic_line("7", "200", "30", "2"), logic_line("8", "100", "10", "1")});
    add_block_lines(large, "la_le_register",
                    {logic_line("40", "100", "20", "1"), logic_line("7", "100", "10", "1"),
                     logic_line("9", "200", "40", "1"), logic_line("3", "300", "30", "1")});

    // Fewer lines, a clock of the file before gone and one added, groups
    // shared with it and not.
    IMPORT_DATA small;
    add_block_lines(small, "lutram", {lutram_line("4", "400", "30"), lutram_line("5", "600", "60")});
    add_block_lines(small, "full_lutram_alm", {alm_line("20", "200", "40"), alm_line("8", "300", "30")});
    add_block_lines(small, "full_alm", {logic_line("1", "100", "10", "1"), logic_line("2", "400", "40", "1")});
    add_block_lines(small, "la_le_register", {logic_line("50", "200", "40", "1")});

    IMPORT_DATA failing_groups(small);
    add_block_lines(failing_groups, "la_le_register",
                    {logic_line("5", "100", "20", "1"), logic_line("1", "100", "1e300", "1")});
    IMPORT_DATA failing_lutram(small);
    add_block_lines(failing_lutram, "lutram", {lutram_line("x", "200", "50")});
    IMPORT_DATA failing_alms(small);
    add_block_lines(failing_alms, "full_lutram_alm", {alm_line("1", "y", "20")});
    const IMPORT_DATA empty;

    const struct
    {
        const char* name;
        const IMPORT_DATA* data;
        bool fails;
    } files[] = {{"large", &large, false},
                 {"small", &small, false},
                 {"failing groups", &failing_groups, true},
                 {"failing LUTRAM lines", &failing_lutram, true},
                 {"failing LUTRAM logic cells", &failing_alms, true},
                 {"empty", &empty, false}};
    for (const auto& file : files)
    {
        clear();
        const CACHES fresh = build(*file.data);
        EXPECT_EQ(std::get<3>(fresh), file.fails) << file.name;
        for (const auto& before : files)
        {
            clear();
            build(*before.data);
            build(*before.data);
            EXPECT_EQ(build(*file.data), fresh) << file.name << " after " << before.name;
        }
    }
    // The cases are not empty where they should not be.
    clear();
    const CACHES of_large = build(large);
    EXPECT_EQ(std::get<0>(of_large).size(), 3u);
    EXPECT_EQ(std::get<2>(of_large).size(), 2u);
    clear();
    const CACHES of_failing_groups = build(failing_groups);
    EXPECT_EQ(std::get<1>(of_failing_groups).size(), 2u);
    EXPECT_EQ(std::get<2>(of_failing_groups).size(), 2u);

    // Both caches at once, as the pre-import step builds them, are the two
    // built in turn up to the first failure, which is the same.
    IMPORT_DATA failing_registers(small);
    add_block_lines(failing_registers, "la_le_register", {logic_line("n1", "100", "20", "1")});
    IMPORT_DATA unrouted_registers(large);
    add_block_lines(unrouted_registers, "la_le_register", {{{"COUNT", "1"}, {"NREGOUT0#clock_rate", "100"}}});
    for (const IMPORT_DATA* data :
         std::vector<const IMPORT_DATA*>{&large, &small, &failing_groups, &failing_lutram, &failing_alms, &empty,
                                         &failing_registers, &unrouted_registers})
    {
        std::string message;
        const auto in_turn = [data] {
            build_lutram_cache(data);
            build_logic_clock_cache(data);
        };
        clear();
        bool failed = false;
        try
        {
            in_turn();
        }
        catch (const ZAN_EXCEPTION& e)
        {
            message = e.get_message();
            failed = true;
        }
        const CACHES expected = caches(failed);
        clear();
        if (failed)
            expect_failure([data] { build_import_caches(data); }, message);
        else
            build_import_caches(data);
        EXPECT_EQ(caches(failed), expected) << message;
    }
}

// ---------------------------------------------------------------------------
// LUTRAM cache
// ---------------------------------------------------------------------------

TEST_F(JxImportCaches, LutramLinesGoToTheirClock)
{
    IMPORT_DATA data;
    IMPORT_LINE_TEXT fastest_on_lsimd = lutram_line("3", "100", "40");
    fastest_on_lsimd["lsimd#toggle_rate"] = "400";
    add_block_lines(data, "lutram", {lutram_line("2", "200", "25"), fastest_on_lsimd, lutram_line("5", "200", "75")});

    // A line goes to the largest of its four clock toggle rates.
    LUTRAM_IMPORT_INFOS infos;
    collect_lutram_lines(&data, infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos.at(200).lutram_counts, (std::vector<int64_t>{2, 5}));
    EXPECT_EQ(infos.at(200).lutram_we_percentages, (std::vector<int64_t>{25, 75}));
    EXPECT_EQ(infos.at(400).lutram_counts, (std::vector<int64_t>{3}));

    // Negative rates count as no clock.
    IMPORT_DATA slow;
    add_block_lines(slow, "lutram", {lutram_line("1", "-5", "0")});
    LUTRAM_IMPORT_INFOS slow_infos;
    collect_lutram_lines(&slow, slow_infos);
    ASSERT_EQ(slow_infos.size(), 1u);
    EXPECT_EQ(slow_infos.begin()->first, 0);
}

TEST_F(JxImportCaches, LutramLineNeedsAllFourClocks)
{
    for (const char* key : {"clkmx[0]#toggle_rate", "clkmx[1]#toggle_rate", "lsima#toggle_rate", "lsimd#toggle_rate"})
    {
        IMPORT_LINE_TEXT line = lutram_line("1", "200", "0");
        line.erase(key);
        IMPORT_DATA data;
        add_block_lines(data, "lutram", {line});
        expect_failure([&] { build_lutram_cache(&data); }, "tr_iters[i] != line_hash.end()");
    }
}

// ALM and register lines join the record of twice their clock rate; those of
// other clocks are ignored. Registers are shared among the ALM lines of their
// toggle rate in proportion to the ALM counts.
TEST_F(JxImportCaches, AlmAndRegisterLinesOfKnownClocks)
{
    IMPORT_DATA data;
    add_block_lines(data, "full_lutram_alm",
                    {alm_line("30", "100", "20"), alm_line("10", "100", "20.7"), alm_line("5", "100", "40"),
                     alm_line("99", "300", "20"), alm_line("1", "0", "20")});
    add_block_lines(
        data, "la_le_register",
        {logic_line("7", "100", "20", "1"), logic_line("6", "100", "20.2", "1"), logic_line("50", "300", "20", "1")});

    LUTRAM_IMPORT_INFOS infos;
    infos[200].lutram_counts = {1};
    infos[0].lutram_counts = {1};
    collect_lutram_alm_and_ff_info(&data, infos);

    const LUTRAM_IMPORT_INFO& info = infos.at(200);
    EXPECT_EQ(info.alm_counts, (std::vector<int64_t>{30, 10, 5}));
    EXPECT_EQ(info.alm_toggle_rates, (std::vector<double>{20, 20.7, 40}));
    EXPECT_EQ(info.alm_tr_percentages, (std::vector<double>{0.2, 20.7 / 100, 0.4}));
    EXPECT_EQ(info.alm_sum_by_toggle_rate, (std::map<int64_t, int64_t>{{20, 40}, {40, 5}}));
    EXPECT_EQ(info.ff_counts, (std::vector<int64_t>{7, 6}));
    EXPECT_EQ(info.ff_tr_percentages, (std::vector<double>{0.2, 20.2 / 100}));
    EXPECT_EQ(info.ff_sum_by_toggle_rate, (std::map<int64_t, int64_t>{{20, 13}}));
    // 30 x 13 / 40 = 9 and 10 x 13 / 40 = 3 in whole numbers; none at 40.
    EXPECT_EQ(info.alm_ff_counts, (std::vector<double>{9, 3, 0}));

    // A clock rate of 0 joins the record of key 0 with a ratio of 0.
    EXPECT_EQ(infos.at(0).alm_tr_percentages, (std::vector<double>{0.0}));
    EXPECT_FALSE(infos.count(600));
}

TEST_F(JxImportCaches, AlmAndRegisterFailures)
{
    const IMPORT_DATA empty;

    // The records must not hold register shares yet.
    LUTRAM_IMPORT_INFOS filled;
    filled[200].alm_ff_counts = {1.0};
    expect_failure([&] { collect_lutram_alm_and_ff_info(&empty, filled); }, "info.alm_ff_counts.empty()");

    // An ALM line whose toggle rate has no ALM sum.
    LUTRAM_IMPORT_INFOS unsummed;
    unsummed[200].alm_counts = {1};
    unsummed[200].alm_toggle_rates = {20};
    expect_failure([&] { collect_lutram_alm_and_ff_info(&empty, unsummed); },
                   "alm_sum != info.alm_sum_by_toggle_rate.end()");

    // ALM lines of no logic cells (a count of 0) share no registers.
    IMPORT_DATA zero_alms;
    add_block_lines(zero_alms, "full_lutram_alm", {alm_line("0", "100", "20")});
    add_block_lines(zero_alms, "la_le_register", {logic_line("7", "100", "20", "1")});
    LUTRAM_IMPORT_INFOS infos;
    infos[200].lutram_counts = {1};
    collect_lutram_alm_and_ff_info(&zero_alms, infos);
    EXPECT_EQ(infos[200].alm_ff_counts, (std::vector<double>{0.0}));

    // Register sums beyond the 64-bit range fail instead of wrapping.
    IMPORT_DATA huge;
    add_block_lines(huge, "la_le_register",
                    {logic_line("9223372036854775807", "100", "20", "1"), logic_line("1", "100", "20", "1")});
    LUTRAM_IMPORT_INFOS huge_infos;
    huge_infos[200].lutram_counts = {1};
    EXPECT_THROW(collect_lutram_alm_and_ff_info(&huge, huge_infos), ZAN_EXCEPTION);
}

// One LUTRAM line of 2 with one ALM line of 30 logic cells (ratio 0.2) and 40
// registers: 15 cells per LUTRAM, full width 20, 20 registers per LUTRAM of
// which none for depth, 40 absorbed, 10 cells left over for the next pair.
TEST_F(JxImportCaches, WorkedLutramPair)
{
    LUTRAM_IMPORT_INFO info;
    info.lutram_counts = {2};
    info.alm_counts = {30};
    info.alm_toggle_rates = {20.9};
    info.alm_tr_percentages = {0.2};
    info.alm_ff_counts = {40};
    info.lutram_tr_percentages = {0};
    info.lutram_alm_count_per_lutram = {0};
    info.lutram_depth_ff_count_per_lutram = {0};

    int64_t spill_over = 0;
    double spill_over_ratio = 0.0;
    assign_alms_to_lutram(0, 0, 2, spill_over, spill_over_ratio, info);
    EXPECT_EQ(info.lutram_alm_count_per_lutram, (std::vector<int64_t>{15}));
    EXPECT_EQ(info.lutram_depth_ff_count_per_lutram, (std::vector<int64_t>{0}));
    EXPECT_EQ(info.lutram_tr_percentages, (std::vector<double>{0.2}));
    EXPECT_EQ(info.lutram_ff_sum_by_toggle_rate, (std::map<int64_t, int64_t>{{20, 40}}));
    EXPECT_EQ(info.lutram_ff_total, 40);
    EXPECT_EQ(spill_over, 10);
    EXPECT_DOUBLE_EQ(spill_over_ratio, 0.2);

    // The same pair through the whole derivation.
    LUTRAM_IMPORT_INFOS infos;
    infos[40] = info;
    infos[40].lutram_tr_percentages.clear();
    infos[40].lutram_alm_count_per_lutram.clear();
    infos[40].lutram_depth_ff_count_per_lutram.clear();
    infos[40].lutram_ff_sum_by_toggle_rate.clear();
    infos[40].lutram_ff_total = 0;
    derive_lutram_info(nullptr, infos);
    EXPECT_EQ(infos[40].lutram_alm_count_per_lutram, (std::vector<int64_t>{15}));
    EXPECT_EQ(infos[40].lutram_ff_total, 40);
}

// Fewer logic cells per LUTRAM leave room for depth registers: 8 cells and
// 18 registers per LUTRAM give width 8 and 5 depth registers at most.
TEST_F(JxImportCaches, DepthRegistersAreLimitedToFive)
{
    LUTRAM_IMPORT_INFOS infos;
    LUTRAM_IMPORT_INFO& info = infos[100];
    info.lutram_counts = {3};
    info.alm_counts = {24};
    info.alm_toggle_rates = {5};
    info.alm_tr_percentages = {0.1};
    info.alm_ff_counts = {54.9};
    derive_lutram_info(nullptr, infos);
    EXPECT_EQ(info.lutram_alm_count_per_lutram, (std::vector<int64_t>{8}));
    EXPECT_EQ(info.lutram_depth_ff_count_per_lutram, (std::vector<int64_t>{5}));
    // 3 x (min(18, 8) + 5)
    EXPECT_EQ(info.lutram_ff_total, 39);
}

// The smaller ALM lines spill over into the pair of the larger ones, their
// toggle ratios weighted by count.
TEST_F(JxImportCaches, SmallerAlmLinesSpillOver)
{
    LUTRAM_IMPORT_INFOS infos;
    LUTRAM_IMPORT_INFO& info = infos[200];
    info.lutram_counts = {2};
    info.alm_counts = {12, 6};
    info.alm_toggle_rates = {25, 10};
    info.alm_tr_percentages = {0.25, 0.1};
    info.alm_ff_counts = {0, 0};
    derive_lutram_info(nullptr, infos);
    EXPECT_EQ(info.lutram_alm_count_per_lutram, (std::vector<int64_t>{9}));
    ASSERT_EQ(info.lutram_tr_percentages.size(), 1u);
    EXPECT_DOUBLE_EQ(info.lutram_tr_percentages[0], (6 * 0.1 + 12 * 0.25) / 18);

    // Cells beyond ten per LUTRAM pass on to the next, larger pair.
    LUTRAM_IMPORT_INFOS two;
    LUTRAM_IMPORT_INFO& pairs = two[200];
    pairs.lutram_counts = {4, 1};
    pairs.alm_counts = {50, 30};
    pairs.alm_toggle_rates = {10, 30};
    pairs.alm_tr_percentages = {0.1, 0.3};
    pairs.alm_ff_counts = {0, 0};
    derive_lutram_info(nullptr, two);
    // LUTRAM 1 (count 1) takes ALM 1 (30): 30 cells, 20 spill over into
    // LUTRAM 0 (count 4) with ALM 0 (50): 70 / 4 = 17.
    EXPECT_EQ(pairs.lutram_alm_count_per_lutram, (std::vector<int64_t>{17, 30}));
    EXPECT_DOUBLE_EQ(pairs.lutram_tr_percentages[1], 0.3);
    EXPECT_DOUBLE_EQ(pairs.lutram_tr_percentages[0], (20 * 0.3 + 50 * 0.1) / 70);
}

// More LUTRAM lines than ALM lines: the smallest stay without logic cells and
// the first pair's count is theirs together with its own.
TEST_F(JxImportCaches, SurplusLutramLinesShareTheFirstPair)
{
    LUTRAM_IMPORT_INFOS infos;
    LUTRAM_IMPORT_INFO& info = infos[400];
    info.lutram_counts = {4, 1, 2};
    info.alm_counts = {30, 60};
    info.alm_toggle_rates = {40, 40};
    info.alm_tr_percentages = {0.2, 0.2};
    info.alm_ff_counts = {0, 0};
    derive_lutram_info(nullptr, infos);
    // Order 1, 2, 4: line 1 gets nothing; line 2 pairs with ALM 30 at count
    // 1 + 2 = 3 (10 per LUTRAM); line 0 with ALM 60 at count 4 (15).
    EXPECT_EQ(info.lutram_alm_count_per_lutram, (std::vector<int64_t>{15, 0, 10}));
    EXPECT_EQ(info.lutram_tr_percentages, (std::vector<double>{0.2, 0.0, 0.2}));

    // Without ALM lines every LUTRAM line keeps zeros.
    LUTRAM_IMPORT_INFOS bare;
    bare[200].lutram_counts = {3, 1};
    derive_lutram_info(nullptr, bare);
    EXPECT_EQ(bare[200].lutram_alm_count_per_lutram, (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(bare[200].lutram_ff_total, 0);
}

TEST_F(JxImportCaches, DerivationFailures)
{
    for (const int which : {0, 1, 2})
    {
        LUTRAM_IMPORT_INFOS infos;
        LUTRAM_IMPORT_INFO& info = infos[200];
        info.lutram_counts = {1};
        if (which == 0)
            info.lutram_tr_percentages = {0.0};
        if (which == 1)
            info.lutram_alm_count_per_lutram = {0};
        if (which == 2)
            info.lutram_depth_ff_count_per_lutram = {0};
        const char* texts[] = {"info.lutram_tr_percentages.empty()", "info.lutram_alm_count_per_lutram.empty()",
                               "info.lutram_depth_ff_count_per_lutram.empty()"};
        expect_failure([&] { derive_lutram_info(nullptr, infos); }, texts[which]);
    }

    LUTRAM_IMPORT_INFO info;
    info.lutram_counts = {0};
    info.alm_counts = {-5};
    info.alm_toggle_rates = {1};
    info.alm_tr_percentages = {0.1};
    info.alm_ff_counts = {0};
    info.lutram_tr_percentages = {0};
    info.lutram_alm_count_per_lutram = {0};
    info.lutram_depth_ff_count_per_lutram = {0};
    int64_t spill_over = 5;
    double ratio = 0.5;
    expect_failure([&] { assign_alms_to_lutram(0, 0, 1, spill_over, ratio, info); },
                   "(alm_count + spill_over_alm_count) != 0");
}

// A LUTRAM line of no LUTRAMs (a count of 0) takes no logic cells and
// absorbs no registers: the cells of its pair and those spilled over to it
// pass on to the next pair.
TEST_F(JxImportCaches, ALutramLineOfNoLutramsPassesItsLogicCellsOn)
{
    LUTRAM_IMPORT_INFO info;
    info.lutram_counts = {0};
    info.alm_counts = {30};
    info.alm_toggle_rates = {20};
    info.alm_tr_percentages = {0.2};
    info.alm_ff_counts = {40};
    info.lutram_tr_percentages = {0};
    info.lutram_alm_count_per_lutram = {0};
    info.lutram_depth_ff_count_per_lutram = {0};
    int64_t spill_over = 10;
    double spill_over_ratio = 0.4;
    assign_alms_to_lutram(0, 0, 0, spill_over, spill_over_ratio, info);
    EXPECT_EQ(info.lutram_alm_count_per_lutram, (std::vector<int64_t>{0}));
    EXPECT_EQ(info.lutram_depth_ff_count_per_lutram, (std::vector<int64_t>{0}));
    EXPECT_EQ(info.lutram_ff_total, 0);
    EXPECT_TRUE(info.lutram_ff_sum_by_toggle_rate.empty());
    EXPECT_EQ(spill_over, 40);
    EXPECT_DOUBLE_EQ(spill_over_ratio, 0.25);
}

TEST_F(JxImportCaches, LutramCacheReplacesTheLastImport)
{
    IMPORT_DATA first;
    add_block_lines(first, "lutram", {lutram_line("1", "200", "10")});
    build_lutram_cache(&first);
    ASSERT_EQ(lutram_import_infos.size(), 1u);

    IMPORT_DATA second;
    add_block_lines(second, "lutram", {lutram_line("2", "600", "10")});
    build_lutram_cache(&second);
    ASSERT_EQ(lutram_import_infos.size(), 1u);
    EXPECT_EQ(lutram_import_infos.begin()->first, 600);

    const IMPORT_DATA empty;
    build_lutram_cache(&empty);
    EXPECT_TRUE(lutram_import_infos.empty());
}

// The bundled sample export file, prepared as the pre-import step does:
// the LUTRAM cache first, then the logic clock groups.
TEST_F(JxImportCaches, BundledSampleExport)
{
    const IMPORT_DATA data(s_sample_export);
    EXPECT_EQ(data.get_import_format(), IMPORT_DATA::ZANO_FORMAT);
    build_lutram_cache(&data);
    build_logic_clock_cache(&data);

    EXPECT_EQ(full_alm_groups, (LOGIC_CLOCK_GROUPS{{"freq100000000perc13", {{500, 2.5 / 1000 / 12500000}}},
                                                   {"freq200000000perc15",
                                                    {{1000, 6.0 / 1000 / 30000000}, {200, 3.0 / 1000 / 30000000}}}}));
    EXPECT_EQ(la_le_register_groups,
              (LOGIC_CLOCK_GROUPS{{"freq100000000perc25", {{12, 1.0 / 1000 / 25000000}}},
                                  {"freq200000000perc20", {{45, 2.0 / 1000 / 40000000}, {60, 3.0 / 1000 / 40000000}}},
                                  {"freq50000000perc20", {{8, 0.5 / 1000 / 10000000}}}}));

    ASSERT_EQ(lutram_import_infos.size(), 2u);
    const LUTRAM_IMPORT_INFO& slow = lutram_import_infos.at(200000000);
    EXPECT_EQ(slow.lutram_counts, (std::vector<int64_t>{2}));
    EXPECT_EQ(slow.lutram_we_percentages, (std::vector<int64_t>{50}));
    EXPECT_EQ(slow.lutram_alm_count_per_lutram, (std::vector<int64_t>{9}));
    EXPECT_EQ(slow.lutram_depth_ff_count_per_lutram, (std::vector<int64_t>{5}));
    ASSERT_EQ(slow.lutram_tr_percentages.size(), 1u);
    EXPECT_DOUBLE_EQ(slow.lutram_tr_percentages[0], 0.2);
    EXPECT_EQ(slow.lutram_ff_total, 28);
    // All 28 were taken off the registers of that clock.
    EXPECT_EQ(slow.lutram_ff_sum_by_toggle_rate, (std::map<int64_t, int64_t>{{25000000, 0}}));

    const LUTRAM_IMPORT_INFO& fast = lutram_import_infos.at(400000000);
    EXPECT_EQ(fast.lutram_counts, (std::vector<int64_t>{4, 1}));
    EXPECT_EQ(fast.lutram_we_percentages, (std::vector<int64_t>{25, 10}));
    EXPECT_EQ(fast.lutram_alm_count_per_lutram, (std::vector<int64_t>{6, 0}));
    EXPECT_EQ(fast.lutram_depth_ff_count_per_lutram, (std::vector<int64_t>{5, 0}));
    EXPECT_EQ(fast.lutram_tr_percentages, (std::vector<double>{0.2, 0.0}));
    EXPECT_EQ(fast.alm_counts, (std::vector<int64_t>{30}));
    EXPECT_EQ(fast.ff_counts, (std::vector<int64_t>{100, 60}));
    EXPECT_EQ(fast.lutram_ff_total, 55);
    EXPECT_EQ(fast.lutram_ff_sum_by_toggle_rate, (std::map<int64_t, int64_t>{{40000000, 0}}));
}

// The caches are the same however the file's lines are held: read from a file,
// where a value equal to the one at its place on the block's line before is
// kept once (also one that does not parse), added line by line, or with some
// block made into hash maps, after which every revision of the file is new.
TEST_F(JxImportCaches, SameCachesHoweverTheLinesAreHeld)
{
    struct BLOCK_LINES
    {
        const char* block;
        std::vector<IMPORT_LINE_TEXT> lines;
    };
    const std::vector<BLOCK_LINES> blocks = {
        {"lutram", {lutram_line("2", "200", "50"), lutram_line("2", "200", "50"), lutram_line("3", "400", "50")}},
        {"full_lutram_alm", {alm_line("30", "100", "20"), alm_line("30", "100", "20"), alm_line("9", "200", "20")}},
        {"full_alm",
         {logic_line("5", "100", "10", "1.5"), logic_line("5", "100", "10", "1.5"), logic_line("6", "100", "30", "1.5"),
          logic_line("6", "200", "30", "2")}},
        {"la_le_register",
         {logic_line("40", "100", "20", "1"), logic_line("40", "100", "20", "1"), logic_line("7", "100", "10", "1"),
          logic_line("7", "200", "10.5", "1")}},
    };
    const auto build = [](const IMPORT_DATA& data) {
        build_lutram_cache(&data);
        build_logic_clock_cache(&data);
        return std::make_tuple(full_alm_groups, la_le_register_groups, lutram_import_infos);
    };
    const auto counts_of = [](const LUTRAM_IMPORT_INFOS& infos) {
        std::vector<std::vector<int64_t>> counts;
        for (const auto& [rate, info] : infos)
        {
            counts.push_back({rate, info.lutram_ff_total});
            counts.push_back(info.lutram_counts);
            counts.push_back(info.alm_counts);
            counts.push_back(info.ff_counts);
            counts.push_back(info.lutram_alm_count_per_lutram);
            counts.push_back(info.lutram_depth_ff_count_per_lutram);
        }
        return counts;
    };

    IMPORT_DATA added;
    std::string text = "ZANTHEM_FILE_FORMAT_VERSION,10.1\n";
    for (const BLOCK_LINES& block : blocks)
    {
        add_block_lines(added, block.block, block.lines);
        for (const IMPORT_LINE_TEXT& line : block.lines)
        {
            // The keys in one order, so that the lines after the first of a
            // block share its keys.
            std::map<std::string, std::string> ordered(line.begin(), line.end());
            text += std::string("BLOCK,") + block.block;
            for (const auto& [key, value] : ordered)
                text += "," + key + "," + value;
            text += "\n";
        }
    }
    const TEMP_DIR dir;
    const IMPORT_DATA read(dir.write("held.mwtr", text));
    IMPORT_DATA hashed(read);
    ASSERT_NE(hashed.get_data_for_block("lutram"), nullptr);

    const auto expected = build(added);
    EXPECT_EQ(std::get<0>(expected).at("freq100perc10").size(), 2u);
    EXPECT_EQ(std::get<2>(expected).size(), 2u);
    for (const IMPORT_DATA* data : std::vector<const IMPORT_DATA*>{&read, &hashed, &read})
    {
        const auto caches = build(*data);
        EXPECT_EQ(std::get<0>(caches), std::get<0>(expected));
        EXPECT_EQ(std::get<1>(caches), std::get<1>(expected));
        EXPECT_EQ(counts_of(std::get<2>(caches)), counts_of(std::get<2>(expected)));
    }

    // A value that does not parse, repeated on the lines after it, fails.
    std::string failing = "ZANTHEM_FILE_FORMAT_VERSION,10.1\n";
    for (int i = 0; i < 3; ++i)
        failing += "BLOCK,full_alm,COUNT,1,NREGOUT0#clock_rate,100,NREGOUT0#toggle_rate,t1,routing,1\n";
    const IMPORT_DATA bad(dir.write("bad.mwtr", failing));
    expect_failure([&] { build_logic_clock_cache(&bad); }, "Error converting value \"t1\" to DOUBLE");
}

} // namespace
