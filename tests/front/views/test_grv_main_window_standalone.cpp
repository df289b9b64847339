#include "grv_main_window_standalone.h"

#include "grv_zan_instance.h"

#include "modal_answer.h"
#include "scoped_cmdline.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The window with its protected operations open to the tests.
class STANDALONE : public GRV_MAIN_WINDOW_STANDALONE
{
public:
    using GRV_MAIN_WINDOW_STANDALONE::central_widget;
    using GRV_MAIN_WINDOW_STANDALONE::is_ok_to_continue;
    using GRV_MAIN_WINDOW_STANDALONE::load_window_settings;
    using GRV_MAIN_WINDOW_STANDALONE::m_action_recent_file;
    using GRV_MAIN_WINDOW_STANDALONE::m_current_file;
    using GRV_MAIN_WINDOW_STANDALONE::m_force_save_as;
    using GRV_MAIN_WINDOW_STANDALONE::m_last_read_path;
    using GRV_MAIN_WINDOW_STANDALONE::m_recent_file_separator;
    using GRV_MAIN_WINDOW_STANDALONE::m_recent_files;
    using GRV_MAIN_WINDOW_STANDALONE::m_zan;
    using GRV_MAIN_WINDOW_STANDALONE::save;
    using GRV_MAIN_WINDOW_STANDALONE::save_window_settings;
    using GRV_MAIN_WINDOW_STANDALONE::set_current_file;
    using GRV_MAIN_WINDOW_STANDALONE::setup_recent_file_list;
};

// Settings in a folder of the test, never the user's.
class SCOPED_SETTINGS
{
public:
    SCOPED_SETTINGS()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(m_folder.path().string()));
        QCoreApplication::setOrganizationName(QStringLiteral("WattrelTest"));
        QCoreApplication::setApplicationName(QStringLiteral("WindowTest"));
    }
    ~SCOPED_SETTINGS()
    {
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QString());
    }
    SCOPED_SETTINGS(const SCOPED_SETTINGS&) = delete;
    SCOPED_SETTINGS& operator=(const SCOPED_SETTINGS&) = delete;

private:
    TEMP_DIR m_folder;
};

void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bundled data as the common folder, a copy of the Talvex 10 sample in a
// folder of the test named on the command line.
struct BUNDLED_WORLD
{
    BUNDLED_WORLD()
    {
        std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/talvex10_sample.wtr",
                                   folder.path() / "design.wtr");
        design = QString::fromStdString((folder.path() / "design.wtr").string());
        test_cmdline().set_positional_arguments({design});
    }
    ~BUNDLED_WORLD() { run_deferred_deletes(); }

    const SCOPED_CMDLINE cmdline{{}};
    const SCOPED_SETTINGS settings;
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    QString design;
};
} // namespace

TEST(GrvMainWindowStandalone, ADesignOfTheCommandLineOpensAndSavesInPlace)
{
    BUNDLED_WORLD world;
    {
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        EXPECT_TRUE(window.central_widget()->isEnabled());
        EXPECT_EQ(window.windowTitle(), "design.wtr[*]");
        EXPECT_EQ(window.m_current_file, world.design);
        EXPECT_EQ(window.m_recent_files, QStringList{world.design});
        EXPECT_EQ(window.m_last_read_path,
                  QString::fromStdString(std::filesystem::canonical(world.folder.path()).string()));

        QFile::remove(world.design);
        window.setWindowModified(true);
        EXPECT_TRUE(window.save());
        EXPECT_TRUE(QFile::exists(world.design));
        EXPECT_FALSE(window.isWindowModified());
    }
    // The saved design opens again.
    STANDALONE again;
    again.initialize_ui();
    EXPECT_TRUE(again.model_is_loaded());
    EXPECT_EQ(again.m_current_file, world.design);
}

TEST(GrvMainWindowStandalone, ClosingAModifiedDesignFollowsTheAnswer)
{
    struct CASE
    {
        QMessageBox::StandardButton m_answer;
        bool m_closed;
    };
    for (const CASE& c : {CASE{QMessageBox::Cancel, false}, CASE{QMessageBox::No, true}, CASE{QMessageBox::Yes, true}})
    {
        BUNDLED_WORLD world;
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        QFile::remove(world.design);
        window.setWindowModified(true);

        const auto seen = answer_next_message_box(c.m_answer);
        const bool closed = window.close();

        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->title, "Wattrel");
        EXPECT_EQ(seen->text, "This design has been modified.\nDo you want to save your changes?");
        EXPECT_EQ(closed, c.m_closed) << c.m_answer;
        // Settings are written only when the window closes; Yes saved the design.
        EXPECT_EQ(QSettings().contains("WindowGeometry"), c.m_closed) << c.m_answer;
        EXPECT_EQ(QFile::exists(world.design), c.m_answer == QMessageBox::Yes) << c.m_answer;
    }
}

TEST(GrvMainWindowStandalone, RecentFilesShowTheFiveLatestExistingOnes)
{
    const SCOPED_SETTINGS settings;
    const TEMP_DIR folder;
    STANDALONE window;
    window.setup_recent_file_list();
    EXPECT_FALSE(window.m_recent_file_separator->isVisible());
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files << QString::fromStdString(folder.write("d" + std::to_string(i) + ".wtr", "x"));
    for (const QString& file : files)
        window.set_current_file(file);

    ASSERT_EQ(window.m_recent_files.size(), 6);
    EXPECT_EQ(window.m_recent_files.first(), files[5]);
    for (int j = 0; j < GRV_MAIN_WINDOW_STANDALONE::s_max_recent_files; ++j)
    {
        const QAction* const entry = window.m_action_recent_file[static_cast<size_t>(j)];
        EXPECT_TRUE(entry->isVisible());
        EXPECT_EQ(entry->text(), QString("&%1 d%2.wtr").arg(j + 1).arg(6 - j));
        EXPECT_EQ(entry->data().toString(), files[5 - j]);
        EXPECT_EQ(entry->statusTip(), "Open " + files[5 - j]);
    }
    EXPECT_TRUE(window.m_recent_file_separator->isVisible());

    // A reopened file moves to the front; a deleted one is dropped.
    QFile::remove(files[4]);
    window.set_current_file(files[1]);
    EXPECT_EQ(window.m_recent_files, (QStringList{files[1], files[5], files[3], files[2], files[0]}));
    EXPECT_EQ(window.windowTitle(), "d2.wtr[*]");
    window.set_current_file(QString());
    EXPECT_EQ(window.windowTitle(), "Untitled[*]");
}

TEST(GrvMainWindowStandalone, SettingsAndSplittersAreWrittenAndRestored)
{
    const SCOPED_SETTINGS settings;
    const TEMP_DIR folder;
    const QString design = QString::fromStdString(folder.write("kept.wtr", "x"));
    QList<int> sizes;
    {
        STANDALONE window;
        window.setup_recent_file_list();
        window.resize(900, 700);
        window.set_current_file(design);
        QSplitter* const logic = window.findChild<QSplitter*>("m_logic_splitter");
        ASSERT_NE(logic, nullptr);
        logic->resize(400, 300);
        logic->setSizes({100, 300});
        sizes = logic->sizes();
        auto* const four_parts = new QSplitter(&window);
        four_parts->setObjectName("m_two_part_splitter");
        window.save_window_settings();
    }
    QSettings stored;
    EXPECT_EQ(stored.value("RecentFiles").toStringList(), QStringList{design});
    EXPECT_TRUE(stored.contains("WindowGeometry"));
    EXPECT_TRUE(stored.contains("WindowState"));
    EXPECT_TRUE(stored.contains("LastReadPathname"));
    EXPECT_TRUE(stored.contains("LastWritePathname"));
    stored.beginGroup("Splitters");
    EXPECT_TRUE(stored.contains("logic"));
    EXPECT_FALSE(stored.contains("two_part"));
    EXPECT_FALSE(stored.contains("two"));
    stored.endGroup();

    STANDALONE restored;
    restored.setup_recent_file_list();
    QSplitter* const logic = restored.findChild<QSplitter*>("m_logic_splitter");
    logic->resize(400, 300);
    restored.load_window_settings();
    EXPECT_EQ(restored.m_recent_files, QStringList{design});
    EXPECT_TRUE(restored.m_action_recent_file[0]->isVisible());
    EXPECT_EQ(logic->sizes(), sizes);
}

TEST(GrvMainWindowStandalone, AFirstStartFitsTheScreenAndWidensTheRightDocks)
{
    BUNDLED_WORLD world;
    STANDALONE window;
    const QSize form_size = window.size();
    window.initialize_ui();
    window.show();
    QCoreApplication::processEvents();
    const QScreen* const screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Within most of the screen, unless the window cannot be made smaller.
    const QSize room = (screen->availableSize() * 0.9).expandedTo(window.minimumSizeHint());
    EXPECT_LE(window.width(), room.width());
    EXPECT_LE(window.height(), room.height());
    // Larger than the bare form wherever the screen leaves room for it.
    if (room.width() > form_size.width())
    {
        EXPECT_GT(window.width(), form_size.width());
    }
    // On a screen with room for it, the summary keeps its figures readable.
    QDockWidget* const summary = window.findChild<QDockWidget*>("m_dock_power_summary");
    ASSERT_NE(summary, nullptr);
    if (window.width() >= 1200)
    {
        EXPECT_GE(summary->width(), 300);
    }
}

TEST(GrvMainWindowStandalone, SaveWithoutAModelIsRefused)
{
    const SCOPED_SETTINGS settings;
    STANDALONE window;
    EXPECT_FALSE(window.save());
    window.m_action_save_as->trigger();
    EXPECT_EQ(window.statusBar()->currentMessage(), "There is no design to save.");
}

TEST(GrvMainWindowStandalone, ACancelledSelectorLeavesAnEmptyWindowAndOpenAsksAgain)
{
    const SCOPED_CMDLINE cmdline{{}};
    const SCOPED_SETTINGS settings;
    const SCOPED_ENV common("WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data");
    STANDALONE window;
    const auto first = answer_next_modal();
    window.initialize_ui();
    EXPECT_TRUE(first->seen);
    EXPECT_FALSE(window.model_is_loaded());
    EXPECT_FALSE(window.central_widget()->isEnabled());
    EXPECT_TRUE(window.isVisible());

    bool open_existing_checked = false;
    const auto second = answer_next_modal([&](QWidget* selector) {
        const QGroupBox* const group = selector->findChild<QGroupBox*>("m_open_existing_design_file");
        open_existing_checked = group != nullptr && group->isChecked();
    });
    window.m_action_open->trigger();
    EXPECT_TRUE(second->seen);
    EXPECT_TRUE(open_existing_checked);
    EXPECT_FALSE(window.model_is_loaded());
}

TEST(GrvMainWindowStandalone, AnExportFileForcesSaveAsOnce)
{
    BUNDLED_WORLD world;
    const std::string export_file = (world.folder.path() / "export.mwtr").string();
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/talvex10_export_sample.mwtr",
                               export_file);
    test_cmdline().set_positional_arguments({QString::fromStdString(export_file)});
    STANDALONE window;
    // The import lists its warnings in a dialog first.
    const auto warnings = answer_next_modal();
    window.initialize_ui();
    EXPECT_EQ(warnings->title, "WTR Import Warnings");
    ASSERT_TRUE(window.model_is_loaded());
    ASSERT_TRUE(window.m_force_save_as);

    const QString saved = QString::fromStdString((world.folder.path() / "saved.wtr").string());
    const auto dialog = answer_next_modal([&](QWidget* widget) {
        auto* const file_dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(file_dialog, nullptr);
        file_dialog->selectFile(saved);
        static_cast<QDialog*>(file_dialog)->accept();
    });
    EXPECT_TRUE(window.save());
    EXPECT_TRUE(dialog->seen);
    EXPECT_EQ(dialog->title, "Save WTR File");
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(window.m_force_save_as);
    EXPECT_EQ(window.m_current_file, saved);

    // The next save writes in place, without a dialog.
    QFile::remove(saved);
    EXPECT_TRUE(window.save());
    EXPECT_TRUE(QFile::exists(saved));
}

TEST(GrvMainWindowStandalone, TheCommandLineDesignServesTheFirstStartUpOnly)
{
    BUNDLED_WORLD world;
    const QString chosen = QString::fromStdString((world.folder.path() / "chosen.wtr").string());
    QFile::copy(world.design, chosen);
    // A command-line design without a family: the selector asks, the user cancels.
    test_cmdline().set_positional_arguments({QString::fromStdString(world.folder.write("plain.wtr", "no header\n"))});
    STANDALONE window;
    const auto cancelled = answer_next_modal();
    window.initialize_ui();
    EXPECT_TRUE(cancelled->seen);
    ASSERT_FALSE(window.model_is_loaded());

    // A recent file chosen afterwards opens, not the command line's design.
    window.set_current_file(chosen);
    window.m_action_recent_file[0]->trigger();
    ASSERT_TRUE(window.model_is_loaded());
    EXPECT_EQ(window.m_current_file, chosen);
}
