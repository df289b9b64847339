// The window-fit checks (support/window_fit.h) on a display without a window
// manager: the first check fails once with that reason and the later ones
// are skipped at once, rather than each waiting for a frame that cannot come
// and failing on its own. Qt's offscreen platform has no window manager;
// on a desktop (tests/support/on_screen.sh) the test is skipped.

#include "window_fit.h"

#include <QMainWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

TEST(WindowFitWithoutManager, TheFirstCheckFailsWithTheReasonAndTheLaterOnesAreSkipped)
{
    if (window_fit::on_a_desktop())
        GTEST_SKIP() << "runs where no window manager manages the windows (Qt's offscreen platform)";
    QMainWindow first;
    QMainWindow second;
    first.show();
    second.show();
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        window_fit::check_first_start(first, QStringLiteral("first"), nullptr);
        window_fit::check_after_user_resizes(first, QStringLiteral("first"));
        window_fit::check_first_start(second, QStringLiteral("second"), nullptr);
        window_fit::wait_for_frame(second);
    }
    std::string failures;
    int failed = 0;
    int skipped = 0;
    for (int i = 0; i < results.size(); ++i)
    {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.failed())
        {
            ++failed;
            failures += std::string(result.message()) + "\n";
        }
        skipped += result.skipped() ? 1 : 0;
    }
    EXPECT_EQ(failed, 1) << failures;
    EXPECT_NE(failures.find("set-up: no window manager manages the windows of this display (the windows are on "
                            "Qt's offscreen platform), so no layout is checked in this process"),
              std::string::npos)
        << failures;
    EXPECT_EQ(skipped, 3);
}
