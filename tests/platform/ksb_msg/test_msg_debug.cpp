#include "ksb_msg/msg_debug.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Exit code of a child process: bit n set when level n - 1 is enabled, for
// the levels -1 to 5.
[[noreturn]] void exit_with_enabled_levels()
{
    const MSG_D debug(nullptr);
    int bits = 0;
    for (int level = -1; level <= 5; ++level)
        if (debug.is_debug_enabled("ZANM_FRONT", level))
            bits |= 1 << (level + 1);
    std::exit(bits);
}
} // namespace

TEST(MsgDebug, DebugWriterWithoutReportAnswersByTheDebugLevel)
{
    // The debug level is read once per process: each case runs in a new one.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct CASE
    {
        std::optional<std::string> level;
        int expected_bits;
    };
    const CASE cases[] = {
        {std::nullopt, 0},
        {"x", 0},
        {"0", 0b10},
        {"2", 0b1110},
        {"4", 0b111110},
        {"9", 0b111110},
    };
    for (const CASE& c : cases)
    {
        SCOPED_ENV env("WTR_DEBUG_LEVEL", c.level);
        EXPECT_EXIT(exit_with_enabled_levels(), testing::ExitedWithCode(c.expected_bits), "")
            << (c.level ? *c.level : "<unset>");
    }
    GTEST_FLAG_SET(death_test_style, style);
}
