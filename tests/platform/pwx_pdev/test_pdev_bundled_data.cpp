#include "pwx_pdev/pdev_manager.h"
#include "pwx_pdev/pdev_table.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
const std::string s_common_data = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
} // namespace

// Every bundled table loads through its family's manager, lists each
// category once with "other" among them (the category of unlisted
// molecules), and keeps its ratios and sigmas within the ranges of the
// README.
TEST(PdevBundledData, EveryFamilyTableLoadsWithSensibleValues)
{
    const SCOPED_ENV common("WTR_COMMON_DIR", s_common_data);
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(s_common_data + "/wtr/engine/pdev"))
    {
        const std::string family = entry.path().stem().string();
        SCOPED_TRACE(family);
        const PDEV_MANAGER manager(family);
        EXPECT_TRUE(std::filesystem::equivalent(manager.get_table_path(), entry.path()));

        std::set<PE_HIER_CATEGORY_ENUM> seen;
        for (PE_HIER_CATEGORY_ENUM category : manager.get_top_level_categories())
            EXPECT_TRUE(seen.insert(category).second);
        EXPECT_TRUE(seen.count(PE_HIER_CATEGORY_OTHER));

        const PDEV_TABLE table(entry.path().string());
        for (const auto& [key, ratio] : table.get_tt_to_max_ratios())
        {
            EXPECT_GE(ratio, 1.0F) << std::get<0>(key);
            EXPECT_LE(ratio, 2.5F) << std::get<0>(key);
        }
        for (const auto& [ball, sigma] : table.get_sigmas())
        {
            EXPECT_GE(sigma, 0.05) << utn_get_debug_string(ball);
            EXPECT_LE(sigma, 0.3) << utn_get_debug_string(ball);
        }
        EXPECT_GT(table.get_savings_multiplier(), 0.0);
        ++tables;
    }
    EXPECT_GE(tables, 1);
}
