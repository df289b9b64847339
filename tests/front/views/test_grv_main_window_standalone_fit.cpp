// Every page of the bundled samples in both standalone layouts as the
// window opens on its first start (fresh settings) on the screen of the
// display the test runs on (window_fit.h: the window inside the screen's
// available area with its frame, texts whole, editors in their cells, the
// total power and the junction temperature in sight, the rows of the row
// tables shown, no column cut off without a scroll bar), then after the user
// maximised and restored it and narrowed it to half the screen. One window
// per layout and family opens its samples one after another. The tests run
// on a virtual display with a window manager, one screen size after another
// (tests/support/on_screen.sh; CTest's WindowFitOnScreen.* tests); on
// Qt's offscreen platform, which has no window manager, they are skipped.
// With WTR_SCREENSHOT_DIR set, the pages are also grabbed into that folder
// (scripts/screenshots.sh).

#include "grv_main_window_standalone.h"
#include "grv_main_window_standalone_new.h"
#include "grv_zan_instance.h"

#include "current_dir.h"
#include "scoped_cmdline.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "scoped_settings.h"
#include "temp_dir.h"
#include "window_fit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

// The windows of both layouts, with their first-start layout of the docks
// and their reading of a design open to the tests.
class FIT_TABBED : public GRV_MAIN_WINDOW_STANDALONE
{
public:
    using GRV_MAIN_WINDOW_STANDALONE::m_zan;
    using GRV_MAIN_WINDOW_STANDALONE::read_design;
};
class FIT_NAVIGATION : public GRV_MAIN_WINDOW_STANDALONE_NEW
{
public:
    using GRV_MAIN_WINDOW_STANDALONE_NEW::m_zan;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::read_design;
};

// A layout and the bundled samples of one family that its window opens.
struct LAYOUT_CASE
{
    bool navigation;
    std::vector<const char*> samples;
};

class GrvMainWindowStandaloneFit : public testing::TestWithParam<LAYOUT_CASE>
{
};

namespace
{
void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string case_name(const testing::TestParamInfo<LAYOUT_CASE>& info)
{
    std::string name = std::string(info.param.navigation ? "navigation_" : "tabbed_") + info.param.samples.front();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The window of the layout on the samples in turn, its messages written to
// a file of the test's folder instead of dialogs.
template <typename WINDOW>
void check_samples(const LAYOUT_CASE& layout)
{
    const SCOPED_SETTINGS settings;
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    for (const char* sample : layout.samples)
        std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + sample,
                                   folder.path() / sample);
    const auto path_of = [&folder](const char* sample) {
        return QString::fromStdString((folder.path() / sample).string());
    };
    const SCOPED_CMDLINE cmdline{{}};
    test_cmdline().set_positional_arguments({path_of(layout.samples.front())});
    folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
    const SCOPED_INI_SETTINGS ini;
    const CURRENT_DIR inside(folder.path());
    {
        // As the program starts it: the start-up shows the window.
        WINDOW window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        ASSERT_TRUE(window.isVisible());
        // As the start-up left it: the dock with the junction temperature
        // used is shown in either layout.
        bool thermal_dock_shown = false;
        for (const QWidget* widget : window.template findChildren<QWidget*>(QStringLiteral("m_junction_temperature")))
            for (const QWidget* parent = widget; parent != nullptr; parent = parent->parentWidget())
                if (qobject_cast<const QDockWidget*>(parent) != nullptr)
                    thermal_dock_shown = thermal_dock_shown || parent->isVisible();
        EXPECT_TRUE(thermal_dock_shown);
        const QString layout_name = layout.navigation ? QStringLiteral("_navigation") : QStringLiteral("_tabbed");
        QString name;
        for (const char* sample : layout.samples)
        {
            if (sample != layout.samples.front())
            {
                ASSERT_TRUE(window.read_design(path_of(sample))) << sample;
            }
            // The fields a family lacks go as the event loop runs.
            run_deferred_deletes();
            QCoreApplication::processEvents();
            name = QString::fromLatin1(sample).section('.', 0, 0) + layout_name;
            window_fit::check_first_start(window, name, window.m_zan.get());
            if (!layout.navigation)
                continue;
            // The row tables stay in sight with the pages' details hidden.
            for (QAbstractButton* button : window.template findChildren<QAbstractButton*>())
                if (button->objectName().endsWith(QLatin1String("_summary_button")))
                    button->click();
            window_fit::check_pages(window, name, QStringLiteral("details_hidden"), nullptr,
                                    window_fit::CHECKS::IN_SIGHT);
            for (QAbstractButton* button : window.template findChildren<QAbstractButton*>())
                if (button->objectName().endsWith(QLatin1String("_summary_button")))
                    button->click();
        }
        window_fit::check_after_user_resizes(window, name);
        window.close();
    }
    run_deferred_deletes();
}
} // namespace

TEST_P(GrvMainWindowStandaloneFit, EveryPageFitsTheScreenOnTheFirstStart)
{
    if (!window_fit::on_a_desktop())
        GTEST_SKIP() << "runs on a display with a window manager: tests/support/on_screen.sh";
    if (GetParam().navigation)
        check_samples<FIT_NAVIGATION>(GetParam());
    else
        check_samples<FIT_TABBED>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(BundledSamples,
                         GrvMainWindowStandaloneFit,
                         testing::Values(LAYOUT_CASE{false,
                                                     {"talvex10_full.wtr", "talvex10_sample.wtr",
                                                      "talvex10_export_sample.mwtr", "talvex10_export_kz.mwtr"}},
                                         LAYOUT_CASE{false, {"serenta_sample.wtr", "serenta_export_wv.mwtr"}},
                                         LAYOUT_CASE{true, {"serenta_sample.wtr", "serenta_export_wv.mwtr"}},
                                         LAYOUT_CASE{true, {"talvex10_full.wtr", "talvex10_sample.wtr"}}),
                         case_name);
