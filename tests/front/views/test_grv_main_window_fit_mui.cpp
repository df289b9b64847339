// The windows made for the host design tool, as the stand-in host opens them
// as its main window on a bundled sample: every page as the window first
// opens on the screen of the display the test runs on, then after the user
// maximised and restored it and narrowed it to half the screen, and as it
// opens on the host's second start, with the checks of window_fit.h. The tests run on a virtual display with a window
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
#include <QtTest>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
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

namespace
{
// The sample copied into a folder of the test, the window's messages written
// to a file of the folder instead of dialogs, and the host's registry of
// its own: what every start of the host finds.
class HOST_FOLDER
{
public:
    explicit HOST_FOLDER(const HOST_CASE& host_case)
        : m_host_case(host_case), m_design(m_folder.path() / host_case.sample)
    {
        std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + host_case.sample, m_design);
        m_folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
        m_ini.emplace();
        m_inside.emplace(m_folder.path());
    }

    // The host with its main window of the case's layout on the sample.
    void start(HOST_WINDOW& host) const
    {
        ASSERT_TRUE(host.start({}, {QString::fromStdString(m_design.string())}));
        ASSERT_NE(host.frame(), nullptr);
        ASSERT_TRUE(host.frame()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The name of the grabs and traces.
    QString name() const
    {
        return QString::fromLatin1(m_host_case.sample).section('.', 0, 0) + (m_host_case.layout == HOST_LAYOUT::TABBED
                                                                                 ? QStringLiteral("_host")
                                                                                 : QStringLiteral("_host_navigation"));
    }

private:
    const HOST_CASE& m_host_case;
    const SCOPED_MUI_CMDLINE m_cmdline;
    const SCOPED_HOST_REGISTRY m_registry;
    const SCOPED_ENV m_common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR m_folder;
    const std::filesystem::path m_design;
    std::optional<SCOPED_INI_SETTINGS> m_ini;
    std::optional<CURRENT_DIR> m_inside;
};
} // namespace

TEST_P(GrvMainWindowHostFit, EveryPageFitsTheScreenOnTheFirstStart)
{
    if (!window_fit::on_a_desktop())
        GTEST_SKIP() << "runs on a display with a window manager: tests/support/on_screen.sh";
    const HOST_FOLDER folder(GetParam());
    HOST_WINDOW host(true, GetParam().layout);
    ASSERT_NO_FATAL_FAILURE(folder.start(host));
    MUI_FRAME_WND& window = *host.frame();
    window_fit::check_first_start(window, folder.name(), nullptr);
    window_fit::check_after_user_resizes(window, folder.name());
    window.close();
}

// The second start of the host in the same registry, after a first start
// that the user quit at once.
TEST_P(GrvMainWindowHostFit, EveryPageFitsTheScreenOnTheSecondStart)
{
    if (!window_fit::on_a_desktop())
        GTEST_SKIP() << "runs on a display with a window manager: tests/support/on_screen.sh";
    const HOST_FOLDER folder(GetParam());
    QSize saved;
    {
        HOST_WINDOW host(true, GetParam().layout);
        ASSERT_NO_FATAL_FAILURE(folder.start(host));
        window_fit::wait_for_frame(*host.frame());
        // What the start-up left to the event loop.
        QTest::qWait(500);
        saved = host.frame()->size();
        host.frame()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HOST_WINDOW host(true, GetParam().layout);
    ASSERT_NO_FATAL_FAILURE(folder.start(host));
    MUI_FRAME_WND& window = *host.frame();
    window_fit::check_later_start(window, folder.name(), QStringLiteral("second_start"), nullptr, saved);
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
