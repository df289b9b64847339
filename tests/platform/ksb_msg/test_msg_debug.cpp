/*
 * Checks which debug levels are enabled, first as chosen by an environment variable and then as
 * set by the test itself. The environment cases run in child processes that pack their answers
 * into an exit code, which the parent compares with an expected bit mask. The level set by the
 * test is state shared by the whole process, so it is unset again before the last child is
 * started.
 */
#include "ksb_msg/msg_debug.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>

namespace
{
// Exit code of a child process: bit n set when level n - 1 is enabled, for
// the levels -1 to 5.
[[noreturn]] void exit_with_enabled_levels()
{
    const MSG_D debug(nullptr);
    int bits = 0;
    // Seven levels use bits 0 to 6, which fit in the eight bits an exit status keeps.
    for (int level = -1; level <= 5; ++level)
        if (debug.is_debug_enabled("ZANM_FRONT", level))
            bits |= 1 << (level + 1);
    std::exit(bits);
}

bool debug_line(const char* component, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool written = msg_local_vdebug(component, level, format, args);
    va_end(args);
    return written;
}
} // namespace

TEST(MsgDebug, DebugWriterWithoutReportAnswersByTheDebugLevel)
{
    // The debug level is read once per process: each case runs in a new one.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style starts the test binary afresh for the child, so it does not inherit a
    // level the parent has already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct CASE
    {
        std::optional<std::string> level;
        int expected_bits;
    };
    // Level 2 enables levels 0, 1 and 2, which are bits 1 to 3, hence 0b1110. Bit 0, for level -1,
    // is expected in no case.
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

TEST(MsgDebug, TestLevelGoesAheadOfTheEnvironment)
{
    const MSG_D debug(nullptr);
    msg_set_test_debug_level(1);
    EXPECT_EQ(msg_get_debug_level(), 1);
    EXPECT_TRUE(MSG_D::debug_messages_enabled("ZANM_FRONT"));
    EXPECT_TRUE(debug.is_debug_enabled("ZANM_FRONT", 1));
    EXPECT_FALSE(debug.is_debug_enabled("ZANM_FRONT", 2));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(debug_line("ZAN", 2, "not written %d", 2));
    EXPECT_TRUE(debug_line("ZAN", 1, "written %d", 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZAN: written 1\n");

    msg_set_test_debug_level(-1);
    EXPECT_FALSE(MSG_D::debug_messages_enabled("ZANM_FRONT"));
    EXPECT_FALSE(debug.is_debug_enabled("ZANM_FRONT", 0));

    // Unset, the environment's level holds again (read in a new process).
    msg_set_test_debug_level(std::nullopt);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SCOPED_ENV env("WTR_DEBUG_LEVEL", "2");
    EXPECT_EXIT(exit_with_enabled_levels(), testing::ExitedWithCode(0b1110), "");
    GTEST_FLAG_SET(death_test_style, style);
}
