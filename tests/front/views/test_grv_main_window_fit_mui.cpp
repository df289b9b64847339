// The windows made for the host design tool, as the stand-in host opens them
// as its main window on a bundled sample: every page as the window first
// opens on the screen of the display the test runs on, then after the user
// maximised and restored it and narrowed it to half the screen, with the
// checks of window_fit.h. The tests run on a virtual display with a window
// manager (tests/support/on_screen.sh; CTest's WindowFitOnScreen.* tests);
// on Qt's offscreen platform they are skipped. With WTR_SCREENSHOT_DIR set,
// the pages are also grabbed into that folder (scripts/screenshots.sh).

#include "current_dir.h"
#include "host_driver.h"
#include "host_state.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "window_fit.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

// A layout of the host window and the sample it opens.
struct HOST_CASE
{
    HOST_LAYOUT layout;
    const char* sample;
};

class GrvMainWindowHostFit : public testing::TestWithParam<HOST_CASE>
{
};

TEST_P(GrvMainWindowHostFit, EveryPageFitsTheScreenOnTheFirstStart)
{
    if (!window_fit::on_a_desktop())
        GTEST_SKIP() << "runs on a display with a window manager: tests/support/on_screen.sh";
    const HOST_CASE& host_case = GetParam();
    const SCOPED_MUI_CMDLINE cmdline;
    const SCOPED_HOST_REGISTRY registry;
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    const std::filesystem::path design = folder.path() / host_case.sample;
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + host_case.sample, design);
    folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
    const SCOPED_INI_SETTINGS ini;
    const CURRENT_DIR inside(folder.path());

    HOST_WINDOW host(true, host_case.layout);
    ASSERT_TRUE(host.start({}, {QString::fromStdString(design.string())}));
    ASSERT_NE(host.frame(), nullptr);
    MUI_FRAME_WND& window = *host.frame();
    ASSERT_TRUE(window.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const QString name =
        QString::fromLatin1(host_case.sample).section('.', 0, 0) +
        (host_case.layout == HOST_LAYOUT::TABBED ? QStringLiteral("_host") : QStringLiteral("_host_navigation"));
    window_fit::check_first_start(window, name, nullptr);
    window_fit::check_after_user_resizes(window, name);
    window.close();
}

INSTANTIATE_TEST_SUITE_P(BundledSamples,
                         GrvMainWindowHostFit,
                         testing::Values(HOST_CASE{HOST_LAYOUT::TABBED, "talvex10_full.wtr"},
                                         HOST_CASE{HOST_LAYOUT::TABBED, "serenta_sample.wtr"},
                                         HOST_CASE{HOST_LAYOUT::NAVIGATION, "talvex10_full.wtr"},
                                         HOST_CASE{HOST_LAYOUT::NAVIGATION, "serenta_sample.wtr"}),
                         [](const testing::TestParamInfo<HOST_CASE>& param) {
                             std::string name =
                                 (param.param.layout == HOST_LAYOUT::TABBED ? "host_" : "host_navigation_") +
                                 std::string(param.param.sample);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
