/*
 * Checks that a new import record holds no data and that the shared store of records, keyed by
 * clock, creates records on demand and keeps them sorted.
 */
#include "lutram_import_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(LutramImportInfo, NewRecordIsEmpty)
{
    const LUTRAM_IMPORT_INFO info;
    EXPECT_TRUE(info.lutram_counts.empty());
    EXPECT_TRUE(info.lutram_tr_percentages.empty());
    EXPECT_TRUE(info.ff_counts.empty());
    EXPECT_TRUE(info.ff_tr_percentages.empty());
    EXPECT_TRUE(info.alm_counts.empty());
    EXPECT_TRUE(info.alm_toggle_rates.empty());
    EXPECT_TRUE(info.alm_tr_percentages.empty());
    EXPECT_TRUE(info.alm_ff_counts.empty());
    EXPECT_TRUE(info.lutram_we_percentages.empty());
    EXPECT_TRUE(info.lutram_alm_count_per_lutram.empty());
    EXPECT_TRUE(info.lutram_depth_ff_count_per_lutram.empty());
    EXPECT_TRUE(info.alm_sum_by_toggle_rate.empty());
    EXPECT_TRUE(info.ff_sum_by_toggle_rate.empty());
    EXPECT_TRUE(info.lutram_ff_sum_by_toggle_rate.empty());
    // A plain number, unlike the containers above, so it starts at 0 only if the record
    // initializes it.
    EXPECT_EQ(info.lutram_ff_total, 0);
}

// Records are made on first use of a clock key and walked in ascending key
// order, whatever the order of the lines that made them.
TEST(LutramImportInfo, StoreIteratesInAscendingClockOrder)
{
    // The store is shared by the whole program, so it is emptied before and after to keep tests
    // independent.
    lutram_import_infos.clear();
    for (const int64_t key : {int64_t(400000000), int64_t(200000000), int64_t(300000000)})
        lutram_import_infos[key].lutram_counts.push_back(key / 100000000);
    lutram_import_infos[200000000].lutram_counts.push_back(7);
    // A missing toggle rate starts at 0 when first indexed. Rate 50 is added before 10, yet
    // begin() below finds 10.
    lutram_import_infos[200000000].alm_sum_by_toggle_rate[50] += 3;
    lutram_import_infos[200000000].alm_sum_by_toggle_rate[10] += 4;

    std::vector<int64_t> keys;
    for (const auto& record : lutram_import_infos)
        keys.push_back(record.first);
    EXPECT_EQ(keys, (std::vector<int64_t>{200000000, 300000000, 400000000}));
    // The 2 comes from 200000000 / 100000000 in the loop, and the 7 was appended to that same
    // record.
    EXPECT_EQ(lutram_import_infos.at(200000000).lutram_counts, (std::vector<int64_t>{2, 7}));
    EXPECT_EQ(lutram_import_infos.at(200000000).alm_sum_by_toggle_rate.begin()->first, 10);

    lutram_import_infos.clear();
    EXPECT_TRUE(lutram_import_infos.empty());
}
