// The windows made for the host design tool, as the stand-in host opens them
// as its main window on a bundled sample: every page at the smallest screen
// the window is made for, with the checks of window_fit.h, and the first
// showing no larger than the screen. With WTR_SCREENSHOT_DIR set, the pages
// are also grabbed into that folder at each size of WTR_SCREENSHOT_SIZES
// (scripts/screenshots.sh).

#include "grv_window_fit.h"

#include "current_dir.h"
#include "host_driver.h"
#include "host_state.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "window_fit.h"

#include <QCoreApplication>
#include <QDockWidget>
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
    const char* summary_dock;
    const char* warnings_dock;
};

class GrvMainWindowHostFit : public testing::TestWithParam<HOST_CASE>
{
};

TEST_P(GrvMainWindowHostFit, EveryPageFitsTheSmallScreen)
{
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
    // The form's own size is larger than many screens; the first showing
    // takes the first-start size instead (or the window's minimum, on a
    // screen smaller than the ones checked below).
    const QSize first = grv_first_start_size(window).expandedTo(window.minimumSizeHint());
    EXPECT_LE(window.width(), first.width());
    EXPECT_LE(window.height(), first.height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QDockWidget* const summary = window.findChild<QDockWidget*>(QString::fromLatin1(host_case.summary_dock));
    QDockWidget* const warnings = window.findChild<QDockWidget*>(QString::fromLatin1(host_case.warnings_dock));
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(warnings, nullptr);
    QDockWidget* const beside = host_case.layout == HOST_LAYOUT::NAVIGATION
                                    ? window.findChild<QDockWidget*>(QStringLiteral("m_dock_thermal_analysis_new"))
                                    : nullptr;
    const QString name =
        QString::fromLatin1(host_case.sample).section('.', 0, 0) +
        (host_case.layout == HOST_LAYOUT::TABBED ? QStringLiteral("_host") : QStringLiteral("_host_navigation"));
    window_fit::check_every_page(
        window, [&] { grv_size_first_start_docks(window, *summary, *warnings, beside); }, name, nullptr);
    window.close();
}

INSTANTIATE_TEST_SUITE_P(BundledSamples,
                         GrvMainWindowHostFit,
                         testing::Values(HOST_CASE{HOST_LAYOUT::TABBED, "talvex10_full.wtr", "m_dock_power_summary",
                                                   "m_dock_warnings_and_errors"},
                                         HOST_CASE{HOST_LAYOUT::NAVIGATION, "serenta_sample.wtr",
                                                   "m_dock_power_summary_new", "m_dock_warnings_and_errors_new"}),
                         [](const testing::TestParamInfo<HOST_CASE>& param) {
                             std::string name =
                                 (param.param.layout == HOST_LAYOUT::TABBED ? "host_" : "host_navigation_") +
                                 std::string(param.param.sample);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
