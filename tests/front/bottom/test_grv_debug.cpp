/*
 * Pins down which debug lines reach stderr, through the macro and through the function, at three
 * debug levels. Each case sets its level for one pass of the loop, captures stderr around the
 * calls, then compares the text and asks which of the levels 0 to 4 are enabled.
 */
#include "grv_debug.h"

#include "scoped_debug_level.h"

#include <gtest/gtest.h>

#include <string>

TEST(GrvDebug, LinesAreWrittenUpToTheDebugLevel)
{
    const struct
    {
        int debug_level;
        std::string expected;
    } cases[] = {
        {-1, ""},
        {0, "ZANM_FRONT: checked 0\nZANM_FRONT: library 0\n"},
        {2, "ZANM_FRONT: checked 0\nZANM_FRONT: library 0\nZANM_FRONT: checked 2 'Talvex 10'\n"
            "ZANM_FRONT: library 2\n"},
    };
    for (const auto& c : cases)
    {
        const SCOPED_DEBUG_LEVEL level(c.debug_level);
        int evaluated = 0;
        testing::internal::CaptureStderr();
        // At debug level 2 the lines of level 0 and 2 appear, those of level 3 do not.
        for (int line_level : {0, 2, 3})
        {
            // The comma expression counts its own evaluation and still yields the text for %s.
            if (line_level == 2)
                GRV_DEBUG(line_level, "checked %d '%s'", line_level, (++evaluated, "Talvex 10"));
            else
                GRV_DEBUG(line_level, "checked %d", line_level);
            zanm_front_debug_printf(line_level, "library %d", line_level);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.debug_level;
        // The arguments of a line that is not written are not evaluated.
        EXPECT_EQ(evaluated, c.debug_level >= 2 ? 1 : 0) << c.debug_level;
        for (int line_level = 0; line_level <= 4; ++line_level)
            EXPECT_EQ(zanm_front_debug_enabled(line_level), line_level <= c.debug_level) << c.debug_level;
    }
}
