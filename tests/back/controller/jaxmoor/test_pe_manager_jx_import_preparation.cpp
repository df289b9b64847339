// What the Jaxmoor manager does with a loaded file before the worksheets
// import it: warnings about block types the family does not import, and the
// import caches rebuilt from the file.

#include "jx_test_manager.h"

#include "rule_function_calls.h"
#include "unsupported_block_warning.h"

#include "import_data.h"
#include "jaxmoor/zano_functions_jx.h"
#include "lutram_import_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZANO_IMPORT_FUNCTIONS_JX;

namespace
{
// The process-wide caches hold entries of an earlier import at the start of
// every test and are emptied afterwards.
class PeManagerJxImportPreparation : public ::testing::Test
{
protected:
    PeManagerJxImportPreparation()
    {
        full_alm_groups["earlier"] = {{1, 0.0}};
        la_le_register_groups["earlier"] = {{1, 0.0}};
        lutram_import_infos[1].lutram_counts = {1};
    }
    ~PeManagerJxImportPreparation() override
    {
        full_alm_groups.clear();
        la_le_register_groups.clear();
        lutram_import_infos.clear();
    }

    // A file with one logic line, one LUTRAM line with its logic, and the given number
    // of lines of each named block.
    static void fill(IMPORT_DATA& data, const std::vector<std::pair<std::string, unsigned>>& blocks)
    {
        add_block_lines(data, "full_alm",
                        {{{"COUNT", "10"},
                          {"NREGOUT0#clock_rate", "200000000"},
                          {"NREGOUT0#toggle_rate", "30000000"},
                          {"routing", "1"}}});
        add_block_lines(data, "lutram",
                        {{{"COUNT", "2"},
                          {"we#SP", "50"},
                          {"clkmx[0]#toggle_rate", "300000000"},
                          {"clkmx[1]#toggle_rate", "0"},
                          {"lsima#toggle_rate", "0"},
                          {"lsimd#toggle_rate", "0"}}});
        add_block_lines(data, "full_lutram_alm",
                        {{{"COUNT", "12"}, {"clock_rate", "300000000"}, {"toggle_rate", "30000000"}}});
        for (const auto& block : blocks)
            add_block_lines(data, block.first, std::vector<IMPORT_LINE_TEXT>(block.second, {{"COUNT", "1"}}));
    }

    // The caches hold what the file gives and nothing of the earlier import.
    static void expect_caches_from_the_file()
    {
        ASSERT_EQ(full_alm_groups.size(), 1u);
        EXPECT_EQ(full_alm_groups.begin()->first, "freq200000000perc15");
        EXPECT_EQ(full_alm_groups.begin()->second.size(), 1u);
        EXPECT_TRUE(la_le_register_groups.empty());
        ASSERT_EQ(lutram_import_infos.size(), 1u);
        EXPECT_EQ(lutram_import_infos.begin()->first, 300000000);
        EXPECT_EQ(lutram_import_infos.begin()->second.lutram_counts, (std::vector<int64_t>{2}));
    }

    JX_TEST_MANAGER m_manager;
};

TEST_F(PeManagerJxImportPreparation, UnsupportedBlocksAreReportedOnTheirWorksheets)
{
    struct CASE
    {
        std::vector<std::pair<std::string, unsigned>> blocks;
        IMPORT_WARNINGS_BY_PAGE expected;
    };
    const std::vector<CASE> cases = {
        {{{"DSP block", 2}}, {{"Logic", {"earlier"}}, {"DSP", {unsupported_block_warning("DSP block", 2)}}}},
        {{{"M10K block", 1}}, {{"Logic", {"earlier"}}, {"RAM", {unsupported_block_warning("M10K block", 1)}}}},
        {{{"M10K block", 3}, {"DSP block", 1}, {"M20K block", 4}},
         {{"Logic", {"earlier"}},
          {"RAM", {unsupported_block_warning("M10K block", 3)}},
          {"DSP", {unsupported_block_warning("DSP block", 1)}}}},
        {{{"M20K block", 1}, {"ds_dsp", 2}}, {{"Logic", {"earlier"}}}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.blocks.front().first);
        IMPORT_DATA data;
        fill(data, c.blocks);
        IMPORT_WARNINGS_BY_PAGE warnings = {{"Logic", {"earlier"}}};
        m_manager.prepare_import_data(data, warnings);
        EXPECT_EQ(warnings, c.expected);
        expect_caches_from_the_file();
    }
}

TEST_F(PeManagerJxImportPreparation, AnEmptyFileEmptiesTheCaches)
{
    IMPORT_DATA data;
    IMPORT_WARNINGS_BY_PAGE warnings;
    m_manager.prepare_import_data(data, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(full_alm_groups.empty());
    EXPECT_TRUE(la_le_register_groups.empty());
    EXPECT_TRUE(lutram_import_infos.empty());
}

} // namespace
