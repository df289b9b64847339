// Every page of the bundled samples in both standalone layouts as the
// window opens on its first start (fresh settings) on the screen of the
// display the test runs on (window_fit.h: the window inside the screen's
// available area with its frame, texts whole, editors in their cells, the
// total power and the junction temperature in sight, the rows of the row
// tables shown, no column cut off without a scroll bar), then after the user
// maximised and restored it and narrowed it to half the screen; the same
// checks on the second start, with the settings of a first start that the
// user quit at once, and, on a screen smaller than 1600 x 1000, on a start
// with the settings saved at that size. One window per layout and family
// and start opens its samples one after another. The tests run on a virtual
// display with a window manager, one screen size after another
// (tests/support/on_screen.sh; CTest's WindowFitOnScreen.* tests); on
// Qt's offscreen platform, which has no window manager, they are skipped.
// With WTR_SCREENSHOT_DIR set, the pages are also grabbed into that folder
// (scripts/screenshots.sh).

#include "grv_main_window_standalone.h"
#include "grv_main_window_standalone_new.h"
#include "grv_screen_fit.h"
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
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QtTest>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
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

// The samples of a layout copied into a folder of the test, the first of
// them on the command line, the window's messages written to a file of the
// folder instead of dialogs, and the settings in `settings`: what every
// start of the window finds.
class SAMPLES_FOLDER
{
public:
    SAMPLES_FOLDER(const LAYOUT_CASE& layout, const std::filesystem::path& settings)
        : m_layout(layout), m_settings(settings)
    {
        for (const char* sample : layout.samples)
            std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + sample,
                                       m_folder.path() / sample);
        test_cmdline().set_positional_arguments({path_of(layout.samples.front())});
        m_folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
        m_ini.emplace();
        m_inside.emplace(m_folder.path());
    }

    QString path_of(const char* sample) const { return QString::fromStdString((m_folder.path() / sample).string()); }

    // The name of the sample's grabs and traces in this layout.
    QString name_of(const char* sample) const
    {
        return QString::fromLatin1(sample).section('.', 0, 0) +
               (m_layout.navigation ? QStringLiteral("_navigation") : QStringLiteral("_tabbed"));
    }

private:
    const LAYOUT_CASE& m_layout;
    const SCOPED_SETTINGS m_settings;
    const SCOPED_ENV m_common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR m_folder;
    const SCOPED_CMDLINE m_cmdline{{}};
    std::optional<SCOPED_INI_SETTINGS> m_ini;
    std::optional<CURRENT_DIR> m_inside;
};

// As the start-up left the window: the dock with the junction temperature
// used is shown in either layout.
template <typename WINDOW>
void expect_thermal_dock_shown(const WINDOW& window)
{
    bool thermal_dock_shown = false;
    for (const QWidget* widget : window.template findChildren<QWidget*>(QStringLiteral("m_junction_temperature")))
        for (const QWidget* parent = widget; parent != nullptr; parent = parent->parentWidget())
            if (qobject_cast<const QDockWidget*>(parent) != nullptr)
                thermal_dock_shown = thermal_dock_shown || parent->isVisible();
    EXPECT_TRUE(thermal_dock_shown);
}

// A start of the window as the program makes it, on the layout's samples in
// turn, each checked as `check` says (window_fit's check of a start);
// navigation windows also with the pages' details hidden. Ends with the
// window open, for the caller's further checks.
template <typename WINDOW>
void check_each_sample(WINDOW& window,
                       const LAYOUT_CASE& layout,
                       const SAMPLES_FOLDER& folder,
                       const std::function<void(const QString&)>& check)
{
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    ASSERT_TRUE(window.isVisible());
    expect_thermal_dock_shown(window);
    for (const char* sample : layout.samples)
    {
        if (sample != layout.samples.front())
        {
            ASSERT_TRUE(window.read_design(folder.path_of(sample))) << sample;
        }
        // The fields a family lacks go as the event loop runs.
        run_deferred_deletes();
        QCoreApplication::processEvents();
        const QString name = folder.name_of(sample);
        check(name);
        if (!layout.navigation)
            continue;
        // The row tables stay in sight with the pages' details hidden.
        for (QAbstractButton* button : window.template findChildren<QAbstractButton*>())
            if (button->objectName().endsWith(QLatin1String("_summary_button")))
                button->click();
        window_fit::check_pages(window, name, QStringLiteral("details_hidden"), nullptr, window_fit::CHECKS::IN_SIGHT);
        for (QAbstractButton* button : window.template findChildren<QAbstractButton*>())
            if (button->objectName().endsWith(QLatin1String("_summary_button")))
                button->click();
    }
}

// A start that the user quits at once, once the window manager has framed
// the window: the window saves its settings. The size of the window it
// saved.
template <typename WINDOW>
QSize start_and_quit()
{
    QSize saved;
    {
        WINDOW window;
        window.initialize_ui();
        EXPECT_TRUE(window.model_is_loaded());
        window_fit::wait_for_frame(window);
        // What the start-up left to the event loop.
        QTest::qWait(500);
        saved = window.size();
        EXPECT_TRUE(window.close());
    }
    run_deferred_deletes();
    return saved;
}

// The window of the layout on the samples in turn on its first start, then
// as the user maximises, restores and narrows it.
template <typename WINDOW>
void check_first_start(const LAYOUT_CASE& layout)
{
    const TEMP_DIR settings;
    const SAMPLES_FOLDER folder(layout, settings.path());
    {
        WINDOW window;
        QString name;
        check_each_sample(window, layout, folder, [&window, &name](const QString& sample) {
            name = sample;
            window_fit::check_first_start(window, name, window.m_zan.get());
        });
        window_fit::check_after_user_resizes(window, name);
        window.close();
    }
    run_deferred_deletes();
}

// The window of the layout on the samples in turn on its second start, with
// the settings of a first start that the user quit at once.
template <typename WINDOW>
void check_second_start(const LAYOUT_CASE& layout)
{
    const TEMP_DIR settings;
    const SAMPLES_FOLDER folder(layout, settings.path());
    const QSize saved = start_and_quit<WINDOW>();
    {
        WINDOW window;
        check_each_sample(window, layout, folder, [&window, saved](const QString& name) {
            window_fit::check_later_start(window, name, QStringLiteral("second_start"), window.m_zan.get(), saved);
        });
        window.close();
    }
    run_deferred_deletes();
}

// Where the run on the larger screen saves its settings.
const char* const s_save_settings_in = "WTR_FIT_SAVE_SETTINGS_IN";
// The screen the settings are saved on, and the file that keeps the size of
// the window saved.
const char* const s_larger_screen = "1600x1000";
const char* const s_saved_size_file = "saved_size";

// A start with the settings of a first start quit at once on a larger
// screen: this test itself, run on a virtual display of that screen
// (tests/support/on_screen.sh) with s_save_settings_in naming the folder,
// saves them.
template <typename WINDOW>
void check_start_after_larger_screen(const LAYOUT_CASE& layout)
{
    const QString save_in = qEnvironmentVariable(s_save_settings_in);
    if (!save_in.isEmpty())
    {
        const SAMPLES_FOLDER folder(layout, save_in.toStdString());
        const QSize saved = start_and_quit<WINDOW>();
        QFile size_file(QDir(save_in).filePath(QLatin1String(s_saved_size_file)));
        ASSERT_TRUE(size_file.open(QIODevice::WriteOnly));
        size_file.write(QStringLiteral("%1x%2").arg(saved.width()).arg(saved.height()).toLatin1());
        return;
    }
    const QSize larger = QSize(QString::fromLatin1(s_larger_screen).section('x', 0, 0).toInt(),
                               QString::fromLatin1(s_larger_screen).section('x', 1, 1).toInt());
    if (window_fit::screen_size().width() >= larger.width() && window_fit::screen_size().height() >= larger.height())
        GTEST_SKIP() << "checks a smaller screen than the one the settings are saved on, " << s_larger_screen;
    const TEMP_DIR settings;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    QProcess larger_screen;
    larger_screen.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(s_save_settings_in), QString::fromStdString(settings.path().string()));
    larger_screen.setProcessEnvironment(environment);
    larger_screen.start(QStringLiteral(WTR_TEST_SOURCE_DIR "/support/on_screen.sh"),
                        {QLatin1String(s_larger_screen), QCoreApplication::applicationFilePath(),
                         QStringLiteral("--gtest_filter=%1.%2")
                             .arg(QLatin1String(test.test_suite_name()), QLatin1String(test.name()))});
    ASSERT_TRUE(larger_screen.waitForFinished(300000));
    ASSERT_EQ(larger_screen.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(larger_screen.exitCode(), 0) << larger_screen.readAll().toStdString();
    QFile size_file(QString::fromStdString((settings.path() / s_saved_size_file).string()));
    ASSERT_TRUE(size_file.open(QIODevice::ReadOnly)) << larger_screen.readAll().toStdString();
    const QString size = QString::fromLatin1(size_file.readAll());
    const QSize saved(size.section('x', 0, 0).toInt(), size.section('x', 1, 1).toInt());

    const SAMPLES_FOLDER folder(layout, settings.path());
    {
        WINDOW window;
        // Saved larger than the room on this screen: the window would not
        // fit as it was saved.
        const QSize room = grv_room_on_screen(window).size();
        EXPECT_TRUE(saved.width() > room.width() || saved.height() > room.height())
            << "saved " << size.toStdString() << ", room " << room.width() << "x" << room.height();
        const char* const first = layout.samples.front();
        const LAYOUT_CASE first_only{layout.navigation, {first}};
        check_each_sample(window, first_only, folder, [&window, saved](const QString& name) {
            window_fit::check_later_start(window, name, QStringLiteral("saved_at_") + QLatin1String(s_larger_screen),
                                          window.m_zan.get(), saved);
        });
        window.close();
    }
    run_deferred_deletes();
}

// The starts the tests check.
enum class START
{
    FIRST,
    SECOND,
    AFTER_LARGER_SCREEN
};

// The start checked with the window of the case's layout.
template <typename WINDOW>
void check_start(const LAYOUT_CASE& layout, START start)
{
    switch (start)
    {
    case START::FIRST:
        return check_first_start<WINDOW>(layout);
    case START::SECOND:
        return check_second_start<WINDOW>(layout);
    case START::AFTER_LARGER_SCREEN:
        return check_start_after_larger_screen<WINDOW>(layout);
    }
}

void check_layout(const LAYOUT_CASE& layout, START start)
{
    if (layout.navigation)
        check_start<FIT_NAVIGATION>(layout, start);
    else
        check_start<FIT_TABBED>(layout, start);
}
} // namespace

TEST_P(GrvMainWindowStandaloneFit, EveryPageFitsTheScreenOnTheFirstStart)
{
    if (!window_fit::on_a_desktop())
        GTEST_SKIP() << "runs on a display with a window manager: tests/support/on_screen.sh";
    check_layout(GetParam(), START::FIRST);
}

TEST_P(GrvMainWindowStandaloneFit, EveryPageFitsTheScreenOnTheSecondStart)
{
    if (!window_fit::on_a_desktop())
        GTEST_SKIP() << "runs on a display with a window manager: tests/support/on_screen.sh";
    check_layout(GetParam(), START::SECOND);
}

TEST_P(GrvMainWindowStandaloneFit, EveryPageFitsTheScreenAfterAStartOnALargerScreen)
{
    if (!window_fit::on_a_desktop())
        GTEST_SKIP() << "runs on a display with a window manager: tests/support/on_screen.sh";
    check_layout(GetParam(), START::AFTER_LARGER_SCREEN);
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
