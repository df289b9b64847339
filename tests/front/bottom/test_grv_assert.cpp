/*
 * Checks that GRV_ASSERT lets a true condition pass, and that failed checks and GRV_FATAL end the
 * program with the expected text on stderr.
 */
#include "grv_assert.h"

#include <gtest/gtest.h>

namespace
{
int checked_row(int row)
{
    GRV_ASSERT(row >= 0);
    return row;
}
} // namespace

TEST(GrvAssert, PassingCheckGoesOn)
{
    EXPECT_EQ(checked_row(3), 3);
}

TEST(GrvAssertDeathTest, FailedCheckStopsWithTheConditionText)
{
    EXPECT_DEATH(checked_row(-1), "row >= 0");
}

TEST(GrvAssertDeathTest, FatalMessageIsComposedPrintfStyle)
{
    EXPECT_DEATH(GRV_FATAL("Received invalid message from ZAN model"), "Received invalid message from ZAN model");
    // EXPECT_DEATH matches a regular expression, so the literal brackets are escaped.
    EXPECT_DEATH(GRV_FATAL("Could not find range '%s' [%s:%d]", "LogicRange", "pull_update", 12),
                 "Could not find range 'LogicRange' \\[pull_update:12\\]");
}

TEST(GrvAssertDeathTest, ReportedCheckIsReportedUnderTheFrontComponentThenStops)
{
    const void* header_view = nullptr;
    // The condition is expected twice: inside the report, then on a line of its own.
    EXPECT_DEATH(GRV_ASSERT_REPORTED(header_view != nullptr),
                 "ZANM_FRONT: internal error: header_view != nullptr \\[test_grv_assert.cpp:[0-9]+\\]\n"
                 "header_view != nullptr");
}
