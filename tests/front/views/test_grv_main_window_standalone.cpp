#include "grv_main_window_standalone.h"
#include "grv_window_fit.h"

#include "grv_error_warning_model.h"
#include "grv_family_selector.h"
#include "grv_thermal_analysis.h"
#include "grv_zan_instance.h"

#include "current_dir.h"
#include "modal_answer.h"
#include "read_file.h"
#include "scoped_cmdline.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "scoped_settings.h"
#include "temp_dir.h"
#include "window_screenshot.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    using GRV_MAIN_WINDOW_STANDALONE::resize_table_cells;
    using GRV_MAIN_WINDOW_STANDALONE::save;
    using GRV_MAIN_WINDOW_STANDALONE::save_window_settings;
    using GRV_MAIN_WINDOW_STANDALONE::set_current_file;
    using GRV_MAIN_WINDOW_STANDALONE::setup_recent_file_list;
};

void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bundled data as the common folder, a copy of the Talvex 10 sample in a
// folder of the test named on the command line.
struct BUNDLED_WORLD
{
    // The bundled sample, copied under the name.
    explicit BUNDLED_WORLD(const std::string& sample = "talvex10_sample.wtr", const std::string& name = "design.wtr")
    {
        std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + sample,
                                   folder.path() / name);
        design = QString::fromStdString((folder.path() / name).string());
        test_cmdline().set_positional_arguments({design});
    }
    ~BUNDLED_WORLD() { run_deferred_deletes(); }

    const SCOPED_CMDLINE cmdline{{}};
    const SCOPED_SETTINGS settings;
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    QString design;
};

// The logic page's row table of a window with a model.
QAbstractItemModel* logic_rows(const QWidget& window)
{
    const QTableView* const view = window.findChild<QTableView*>("logic_row_group");
    return view == nullptr ? nullptr : view->model();
}

// The texts of the Thermal page's result table of a window with a model, row
// by row; empty without the table.
QStringList thermal_table(const QWidget& window)
{
    QStringList texts;
    const QTableView* const view = window.findChild<QTableView*>("thermal_row_group");
    if (view == nullptr)
        return texts;
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            texts << model.index(row, column).data().toString();
    return texts;
}

// The cell of the first row that shows the text; invalid when none does.
QModelIndex find_cell(const QAbstractItemModel& model, const QString& text)
{
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.index(0, column).data().toString() == text)
            return model.index(0, column);
    return QModelIndex();
}

// Every text that Qt's message handler receives while it lives.
class CAPTURED_QT_MESSAGES
{
public:
    CAPTURED_QT_MESSAGES() { m_previous = qInstallMessageHandler(&CAPTURED_QT_MESSAGES::handle); }
    ~CAPTURED_QT_MESSAGES()
    {
        qInstallMessageHandler(m_previous);
        s_messages.clear();
    }
    CAPTURED_QT_MESSAGES(const CAPTURED_QT_MESSAGES&) = delete;
    CAPTURED_QT_MESSAGES& operator=(const CAPTURED_QT_MESSAGES&) = delete;

    const QStringList& messages() const { return s_messages; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { s_messages.append(text); }

    static QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};
QStringList CAPTURED_QT_MESSAGES::s_messages;
// Types the name into the file dialog's name field, as a user does.
// (QFileDialog::selectFile leaves a name field that has the focus as it is,
// and whether it has the focus yet depends on the window system's timing.)
void type_file_name(QFileDialog& dialog, const QString& name)
{
    auto* const edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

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

// A bundled sample opened where it is installed is never written over: Save
// asks for a name, in a folder outside the data folder, and a cancelled
// dialog leaves the sample as it was.
TEST(GrvMainWindowStandalone, ABundledSampleIsNeverSavedInPlace)
{
    const SCOPED_CMDLINE cmdline{{}};
    const SCOPED_SETTINGS settings;
    const std::string data = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
    const SCOPED_ENV common{"WTR_COMMON_DIR", data};
    const QString sample = QString::fromStdString(data + "/samples/talvex10_sample.wtr");
    const auto written = std::filesystem::last_write_time(sample.toStdString());
    test_cmdline().set_positional_arguments({sample});
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    window.setWindowModified(true);

    QString folder;
    QString name;
    const auto dialog = answer_next_modal([&](QWidget* widget) {
        auto* const file_dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(file_dialog, nullptr);
        folder = file_dialog->directory().absolutePath();
        const auto* const edit = file_dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        name = edit->text();
    });
    EXPECT_FALSE(window.save());
    EXPECT_TRUE(dialog->seen);
    EXPECT_EQ(dialog->title, "Save WTR File");
    EXPECT_EQ(name, "talvex10_sample.wtr");
    const QString canonical_data = QString::fromStdString(std::filesystem::canonical(data).string());
    EXPECT_FALSE(folder.startsWith(canonical_data)) << folder.toStdString();
    EXPECT_EQ(std::filesystem::last_write_time(sample.toStdString()), written);
    run_deferred_deletes();
}

// Nor is anything written into the data folder under a name typed or chosen
// in the save dialog, a new name or that of a bundled sample: a message says
// why, before any other question (whether to replace the sample), and the
// dialog opens again elsewhere. A question whether to replace the sample
// would be answered Yes, as a user keen to save would answer it.
TEST(GrvMainWindowStandalone, SaveAsRefusesANameInTheDataFolderBeforeAnyOtherQuestion)
{
    const SCOPED_CMDLINE cmdline{{}};
    const SCOPED_SETTINGS settings;
    const std::string data = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
    const SCOPED_ENV common{"WTR_COMMON_DIR", data};
    test_cmdline().set_positional_arguments({QString::fromStdString(data + "/samples/talvex10_sample.wtr")});
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    const std::filesystem::path samples = std::filesystem::canonical(data) / "samples";
    const QString canonical_data = QString::fromStdString(std::filesystem::canonical(data).string());

    for (const char* name : {"typed_into_the_data_folder.wtr", "serenta_sample.wtr"})
    {
        const std::filesystem::path chosen = samples / name;
        const bool existed = std::filesystem::exists(chosen);
        const auto written = existed ? std::filesystem::last_write_time(chosen) : std::filesystem::file_time_type();
        int dialogs = 0;
        QString folder_again;
        const MODALS_ANSWERED modals([&](QWidget* widget) {
            if (auto* const dialog = qobject_cast<QFileDialog*>(widget))
            {
                // The second dialog is cancelled.
                if (++dialogs > 1)
                {
                    folder_again = dialog->directory().absolutePath();
                    return;
                }
                type_file_name(*dialog, QString::fromStdString(chosen.string()));
                static_cast<QDialog*>(dialog)->accept();
            }
            else if (auto* const box = qobject_cast<QMessageBox*>(widget))
            {
                QAbstractButton* const yes = box->button(QMessageBox::Yes);
                (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
            }
        });
        window.m_action_save_as->trigger();

        QStringList seen;
        for (const MODAL_ANSWER& answer : modals.seen())
            seen << answer.class_name + ": " + answer.title + ": " + answer.text.section('\n', 0, 0);
        ASSERT_EQ(seen.size(), 3) << name << ": " << seen.join(" | ").toStdString();
        EXPECT_EQ(seen[0], "QFileDialog: Save WTR File: ") << name;
        EXPECT_TRUE(
            seen[1].startsWith("QMessageBox: Wattrel: " + QString::fromLatin1(name) + " was not saved: its folder "))
            << seen[1].toStdString();
        EXPECT_EQ(seen[2], "QFileDialog: Save WTR File: ") << name;
        EXPECT_FALSE(folder_again.startsWith(canonical_data)) << folder_again.toStdString();
        if (existed)
            EXPECT_EQ(std::filesystem::last_write_time(chosen), written) << name;
        else
            EXPECT_FALSE(std::filesystem::exists(chosen)) << name;
        if (!existed)
            std::filesystem::remove(chosen);
    }
    run_deferred_deletes();
}

// A name chosen outside the data folder whose file exists: Save As asks
// whether to replace it, naming the file the save writes (with the design
// extension it adds to a name typed without one). No brings the dialog back
// on that name and leaves the file alone; Yes replaces it.
TEST(GrvMainWindowStandalone, SaveAsAsksBeforeReplacingTheFileItWrites)
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes})
    {
        BUNDLED_WORLD world;
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        const QString existing = QString::fromStdString(world.folder.write("copy.wtr", "kept as it was\n"));
        const QString typed = QString::fromStdString((world.folder.path() / "copy").string());

        int dialogs = 0;
        QString proposed_again;
        const MODALS_ANSWERED modals([&](QWidget* widget) {
            if (auto* const dialog = qobject_cast<QFileDialog*>(widget))
            {
                if (++dialogs > 1)
                {
                    const auto* const edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                    proposed_again = edit == nullptr ? QString() : edit->text();
                    return;
                }
                type_file_name(*dialog, typed);
                static_cast<QDialog*>(dialog)->accept();
            }
            else if (auto* const box = qobject_cast<QMessageBox*>(widget))
            {
                box->button(answer)->click();
            }
        });
        window.m_action_save_as->trigger();

        const std::deque<MODAL_ANSWER>& seen = modals.seen();
        ASSERT_GE(seen.size(), 2U) << answer;
        EXPECT_EQ(seen[1].class_name, "QMessageBox") << answer;
        EXPECT_EQ(seen[1].title, "Wattrel") << answer;
        EXPECT_EQ(seen[1].text, "copy.wtr already exists.\nDo you want to replace it?") << answer;
        if (answer == QMessageBox::No)
        {
            ASSERT_EQ(seen.size(), 3U);
            EXPECT_EQ(seen[2].class_name, "QFileDialog");
            EXPECT_EQ(proposed_again, "copy.wtr");
            EXPECT_EQ(read_file(existing.toStdString()), "kept as it was\n");
        }
        else
        {
            EXPECT_EQ(seen.size(), 2U);
            EXPECT_EQ(QFileInfo(window.m_current_file).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
            EXPECT_NE(read_file(existing.toStdString()), "kept as it was\n");
        }
        window.setWindowModified(false);
    }
}

TEST(GrvMainWindowStandalone, ExitOnAModifiedDesignFollowsTheAnswer)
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
        ASSERT_TRUE(window.isVisible());
        QFile::remove(world.design);
        window.setWindowModified(true);

        const auto seen = answer_next_message_box(c.m_answer);
        window.m_action_exit->trigger();

        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->title, "Wattrel");
        EXPECT_EQ(seen->text, "This design has been modified.\nDo you want to save your changes?");
        EXPECT_EQ(window.isVisible(), !c.m_closed) << c.m_answer;
        // Settings are written only when the window closes; Yes saved the
        // design, Cancel kept the changes.
        EXPECT_EQ(QSettings().contains("WindowGeometry"), c.m_closed) << c.m_answer;
        EXPECT_EQ(QFile::exists(world.design), c.m_answer == QMessageBox::Yes) << c.m_answer;
        EXPECT_EQ(window.isWindowModified(), c.m_answer != QMessageBox::Yes) << c.m_answer;
    }
}

TEST(GrvMainWindowStandalone, YesKeepsTheWindowAndTheChangesWhenTheWriteFails)
{
    BUNDLED_WORLD world;
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    // The design's folder is gone: the save cannot write.
    const QString unwritable = QString::fromStdString((world.folder.path() / "gone" / "design.wtr").string());
    window.m_current_file = unwritable;
    window.setWindowModified(true);

    std::shared_ptr<const MODAL_ANSWER> error;
    const auto question = answer_next_modal([&error](QWidget* widget) {
        auto* const box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        // The model reports the failed write in a box of its own.
        error = answer_next_modal();
        box->button(QMessageBox::Yes)->click();
    });
    window.m_action_exit->trigger();

    EXPECT_TRUE(question->seen);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->seen);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.m_current_file, unwritable);
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_FALSE(QSettings().contains("WindowGeometry"));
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
    // Within the available area less a window manager's frame, unless the
    // window cannot be made smaller.
    const QSize room =
        screen->availableGeometry().marginsRemoved(grv_frame_allowance()).size().expandedTo(window.minimumSizeHint());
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
    // ... and the larger share of the right column's height (the device
    // selection below it keeps what its fields need), with the warnings list
    // a strip at the bottom rather than a third of the window.
    if (window.height() >= 500)
    {
        EXPECT_GE(summary->height(), window.height() / 3);
        EXPECT_LE(window.m_dock_warnings_and_errors->height(), 160);
        EXPECT_GE(window.m_dock_warnings_and_errors->height(), 60);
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

// A file of random bytes named on the command line: the family selector
// gives the reader's reason, and after a family is picked and OK pressed it
// comes back with that reason, rather than a message of its own over an
// empty, untitled design standing in the file's place. Cancel then leaves
// the window without a design, as a cancelled selector does.
TEST(GrvMainWindowStandalone, AFileTheReaderRefusesIsRefusedOnceInTheSelector)
{
    const SCOPED_CMDLINE cmdline{{}};
    const SCOPED_SETTINGS settings;
    const SCOPED_ENV common("WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data");
    const TEMP_DIR folder;
    const QString random = QString::fromStdString(
        folder.write("random.wtr", std::string("\x8f\x13\xd2\0\x7a\xe4\n\x91\x05,\xbb\x42", 12)));
    test_cmdline().set_positional_arguments({random});
    STANDALONE window;

    QStringList reasons;
    const MODALS_ANSWERED modals([&](QWidget* widget) {
        auto* const selector = qobject_cast<GRV_FAMILY_SELECTOR*>(widget);
        if (selector == nullptr)
            return;
        reasons << (selector->m_msg_text->isVisible() ? selector->m_msg_text->text() : QString());
        // The second time, the selector is cancelled.
        if (reasons.size() > 1)
            return;
        const QList<QTableWidgetItem*> serenta = selector->m_family_list->findItems("Serenta", Qt::MatchExactly);
        ASSERT_EQ(serenta.size(), 1);
        selector->m_family_list->setCurrentItem(serenta.first());
        selector->m_buttons->button(QDialogButtonBox::Ok)->click();
    });
    window.initialize_ui();

    QStringList seen;
    for (const MODAL_ANSWER& answer : modals.seen())
        seen << answer.class_name;
    EXPECT_EQ(seen, QStringList({"GRV_FAMILY_SELECTOR", "GRV_FAMILY_SELECTOR"}));
    const QString reason =
        "The design file \"" + random + "\" is neither a design file (.wtr) nor an export of the host tool (.mwtr).";
    EXPECT_EQ(reasons, QStringList({reason, reason}));
    EXPECT_FALSE(window.model_is_loaded());
    EXPECT_FALSE(window.central_widget()->isEnabled());
    EXPECT_EQ(window.windowTitle(), "Untitled[*]");
    run_deferred_deletes();
}

// With a design open, File > Open of a file of random bytes: the reader's
// reason is given once, and the design open before stays.
TEST(GrvMainWindowStandalone, AFileTheReaderRefusesLeavesTheOpenDesign)
{
    BUNDLED_WORLD world;
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    const QString random =
        QString::fromStdString(world.folder.write("random.wtr", std::string("\x8f\x13\xd2\0\x7a\xe4\n\x91", 8)));

    const MODALS_ANSWERED modals([&](QWidget* widget) {
        if (auto* const dialog = qobject_cast<QFileDialog*>(widget))
        {
            type_file_name(*dialog, random);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    window.m_action_open->trigger();

    const std::deque<MODAL_ANSWER>& seen = modals.seen();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].class_name, "QFileDialog");
    EXPECT_EQ(seen[1].class_name, "GRV_MESSAGE_BOX");
    EXPECT_TRUE(seen[1].text.contains("is not a valid import file")) << seen[1].text.toStdString();
    EXPECT_EQ(window.m_current_file, world.design);
    EXPECT_EQ(window.windowTitle(), "design.wtr[*]");
    EXPECT_FALSE(window.isWindowModified());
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
    QString proposed;
    const auto dialog = answer_next_modal([&](QWidget* widget) {
        auto* const file_dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(file_dialog, nullptr);
        // Typed as a user types it: selectFile depends on the dialog's
        // folder listing, which fills in the background. The name is typed
        // without its extension, which the save adds.
        auto* const name = file_dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        proposed = name->text();
        name->setText(saved.chopped(4));
        static_cast<QDialog*>(file_dialog)->accept();
    });
    EXPECT_TRUE(window.save());
    EXPECT_TRUE(dialog->seen);
    // A design file beside the export is proposed, never the export.
    EXPECT_EQ(proposed, "export.wtr");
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

TEST(GrvMainWindowStandalone, AnEditedCellComesBackAfterSaveAndOpen)
{
    BUNDLED_WORLD world;
    {
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        QAbstractItemModel* const rows = logic_rows(window);
        ASSERT_NE(rows, nullptr);
        const QModelIndex module = find_cell(*rows, "top|packet_parser");
        ASSERT_TRUE(module.isValid());

        EXPECT_TRUE(rows->setData(module, "top|edited_parser", Qt::EditRole));
        EXPECT_EQ(module.data().toString(), "top|edited_parser");
        EXPECT_TRUE(window.isWindowModified());
        window.m_action_save->trigger();
        EXPECT_FALSE(window.isWindowModified());
    }
    run_deferred_deletes();

    STANDALONE again;
    again.initialize_ui();
    ASSERT_TRUE(again.model_is_loaded());
    EXPECT_EQ(again.windowTitle(), "design.wtr[*]");
    EXPECT_FALSE(again.isWindowModified());
    QAbstractItemModel* const rows = logic_rows(again);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(find_cell(*rows, "top|edited_parser").isValid());
    EXPECT_FALSE(find_cell(*rows, "top|packet_parser").isValid());
}

// The sample's figures reach the window: every resource row of the power
// summary dock, the device total, the Logic page's utilisation table and the
// other pages' summary fields show numbers.
TEST(GrvMainWindowStandalone, TheSampleShowsItsFiguresInTheSummaryAndOnItsPages)
{
    BUNDLED_WORLD world;
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    const auto positive = [](const QString& text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok && value > 0.0;
    };
    // Utilisations show as a percent.
    const auto positive_percent = [&positive](const QString& text) {
        return text.endsWith('%') && positive(text.chopped(1));
    };

    const auto* summary = window.findChild<QTableWidget*>("m_power_summary_table");
    ASSERT_NE(summary, nullptr);
    QSet<QString> shown;
    for (int row = 0; row < summary->rowCount(); ++row)
    {
        const QString label = summary->item(row, 0)->text();
        if (positive(summary->item(row, 1)->text()))
            shown.insert(label);
    }
    for (const char* label :
         {"Logic", "RAM", "DSP", "Clock", "PLL", "I/O", "Transceiver", "Static Power", "Total, Before Veltrim Savings"})
        EXPECT_TRUE(shown.contains(label)) << label;
    const auto* total = window.findChild<QLineEdit*>("Main_TotalPower");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(positive(total->text())) << total->text().toStdString();

    const auto* utilization = window.findChild<QTableWidget*>("logic_utilization_table");
    ASSERT_NE(utilization, nullptr);
    for (int row = 0; row < utilization->rowCount(); ++row)
        for (int column = 0; column < utilization->columnCount(); ++column)
            EXPECT_TRUE(positive_percent(utilization->item(row, column)->text()))
                << row << " " << column << ": " << utilization->item(row, column)->text().toStdString();

    for (const char* name : {"LogicTotalPower", "RAMMediumUtilization", "DSPUtilization", "PLLTotalPower",
                             "PLLfPLLUtilization", "IOAnalogPower", "IODigitalPower", "HSSIAvgPowerPerChannel"})
    {
        const auto* field = window.findChild<QLineEdit*>(name);
        ASSERT_NE(field, nullptr) << name;
        const bool percent = QString(name).endsWith("Utilization");
        EXPECT_TRUE(percent ? positive_percent(field->text()) : positive(field->text()))
            << name << ": " << field->text().toStdString();
    }
}

// The Serenta export of the host tool reaches the window with its estimate:
// the power summary shows the logic rows and the leakage, and the device
// total lies between a few and some tens of watts.
TEST(GrvMainWindowStandalone, TheSerentaExportShowsItsEstimateInThePowerSummary)
{
    BUNDLED_WORLD world("serenta_export_wv.mwtr", "serenta_export_wv.mwtr");
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());

    const auto* summary = window.findChild<QTableWidget*>("m_power_summary_table");
    ASSERT_NE(summary, nullptr);
    std::map<QString, double> shown;
    for (int row = 0; row < summary->rowCount(); ++row)
        shown[summary->item(row, 0)->text()] = summary->item(row, 1)->text().toDouble();
    EXPECT_GT(shown["Logic"], 1.0);
    EXPECT_GT(shown["Static Power"], 0.5);
    const auto* total = window.findChild<QLineEdit*>("Main_TotalPower");
    ASSERT_NE(total, nullptr);
    EXPECT_GT(total->text().toDouble(), 2.0) << total->text().toStdString();
    EXPECT_LT(total->text().toDouble(), 60.0) << total->text().toStdString();
}

// The Talvex 10 sample's UMT rows show in a table below the transceiver
// rows, with a column for each of their inputs, the reference clocks
// included.
TEST(GrvMainWindowStandalone, TheTalvex10SampleShowsItsUmtRowsBelowTheTransceiverRows)
{
    BUNDLED_WORLD world;
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    auto* umt = window.findChild<QTableView*>("umt_row");
    auto* xcvr = window.findChild<QTableView*>("xcvr_row");
    ASSERT_NE(umt, nullptr);
    ASSERT_NE(xcvr, nullptr);
    ASSERT_NE(umt->model(), nullptr);
    // Four rows and five blank ones.
    EXPECT_EQ(umt->model()->rowCount(), 9);
    const auto* splitter = qobject_cast<const QSplitter*>(umt->parentWidget());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->indexOf(umt), splitter->indexOf(xcvr) + 1);
    QStringList titles;
    for (int column = 0; column < umt->model()->columnCount(); ++column)
        titles << umt->model()->headerData(column, Qt::Horizontal).toString().simplified();
    EXPECT_TRUE(titles.contains("# Reference Clocks")) << titles.join(", ").toStdString();
}

// An older Pellin 10 design opened in a Serenta window (the family named on
// the command line) shows its import notice once, becomes a Serenta design,
// which the window says, and shows its estimate in the power summary.
TEST(GrvMainWindowStandalone, AnOlderPellin10DesignOpensAsASerentaDesignWithItsEstimate)
{
    BUNDLED_WORLD world("pellin10_for_serenta.wtr", "pellin10_for_serenta.wtr");
    test_cmdline().set_option(ZANM_CMDLINE::FAMILY_ID, "Serenta");
    STANDALONE window;
    {
        const MODALS_ANSWERED modals;
        window.initialize_ui();
        ASSERT_EQ(modals.seen().size(), 2u);
        EXPECT_EQ(modals.seen()[0].title, "WTR Import Warnings");
        EXPECT_EQ(modals.seen()[1].title, "WTR Message");
        EXPECT_TRUE(modals.seen()[1].text.startsWith("pellin10_for_serenta.wtr is a Pellin 10 design for the part "
                                                     "P10G066. It was converted into a Serenta design"))
            << modals.seen()[1].text.toStdString();
    }
    ASSERT_TRUE(window.model_is_loaded());

    const auto* family = window.findChild<QComboBox*>("Family");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->currentText(), "Serenta");
    const auto* summary = window.findChild<QTableWidget*>("m_power_summary_table");
    ASSERT_NE(summary, nullptr);
    std::map<QString, double> shown;
    for (int row = 0; row < summary->rowCount(); ++row)
        shown[summary->item(row, 0)->text()] = summary->item(row, 1)->text().toDouble();
    for (const char* label : {"Logic", "RAM", "DSP", "IO", "Transceiver", "Static Power"})
        EXPECT_GT(shown[label], 0.0) << label;
    const auto* total = window.findChild<QLineEdit*>("Main_TotalPower");
    ASSERT_NE(total, nullptr);
    EXPECT_GT(total->text().toDouble(), 2.0) << total->text().toStdString();
    EXPECT_LT(total->text().toDouble(), 30.0) << total->text().toStdString();
}

// A Talvex 10 design opened with File > Open in a Serenta window is
// converted, and the window says so, naming both families and both parts.
// The converted design has no file of its own: its title names the file it
// came from and the conversion, and Save asks where to save it, proposing a
// new name beside that file; a cancelled question writes nothing, and the
// Talvex 10 file stays as it was.
TEST(GrvMainWindowStandalone, ADesignOfAnotherFamilyIsConvertedWithAWordAndSavedWhereTheUserSays)
{
    BUNDLED_WORLD world("serenta_sample.wtr", "serenta.wtr");
    const std::filesystem::path source = world.folder.path() / "talvex10_full.wtr";
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/talvex10_full.wtr", source);
    const std::string source_bytes = read_file(source);
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    ASSERT_EQ(window.windowTitle(), "serenta.wtr[*]");

    QString proposed;
    QString typed;
    const MODALS_ANSWERED modals([&](QWidget* widget) {
        auto* const dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr || typed.isEmpty())
            return;
        auto* const name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        if (dialog->acceptMode() == QFileDialog::AcceptSave)
            proposed = name->text();
        name->setText(typed);
        static_cast<QDialog*>(dialog)->accept();
    });
    typed = QString::fromStdString(source.string());
    window.m_action_open->trigger();
    std::vector<QString> titles;
    for (const MODAL_ANSWER& seen : modals.seen())
        titles.push_back(seen.title);
    const auto notice = std::find(titles.begin(), titles.end(), "WTR Message");
    ASSERT_NE(notice, titles.end()) << titles.size();
    const QString text = modals.seen()[static_cast<size_t>(notice - titles.begin())].text;
    EXPECT_TRUE(text.startsWith("talvex10_full.wtr is a Talvex 10 design for the part T10H011. It was converted "
                                "into a Serenta design for the part S"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Save asks where to save it, and talvex10_full.wtr stays as it is."))
        << text.toStdString();
    EXPECT_EQ(window.windowTitle(), "talvex10_full.wtr (converted from Talvex 10 to Serenta)[*]");
    EXPECT_TRUE(window.m_current_file.isEmpty());
    EXPECT_EQ(window.findChild<QComboBox*>("Family")->currentText(), "Serenta");

    // Ctrl+S asks; cancelled, nothing is written.
    const std::size_t before_save = modals.seen().size();
    typed.clear();
    window.m_action_save->trigger();
    ASSERT_EQ(modals.seen().size(), before_save + 1);
    EXPECT_EQ(modals.seen().back().title, "Save WTR File");
    EXPECT_EQ(read_file(source), source_bytes);
    EXPECT_TRUE(window.m_current_file.isEmpty());

    // Saved where the user says: a new name beside the source is proposed.
    const std::filesystem::path converted = world.folder.path() / "converted.wtr";
    typed = QString::fromStdString(converted.string());
    window.m_action_save->trigger();
    EXPECT_EQ(proposed, "talvex10_full_serenta.wtr");
    EXPECT_EQ(read_file(source), source_bytes);
    EXPECT_NE(read_file(converted).find("Family,Serenta"), std::string::npos);
    EXPECT_EQ(window.m_current_file, typed);
    EXPECT_EQ(window.windowTitle(), "converted.wtr[*]");

    // From then on Save writes there, without a question.
    const std::size_t after_save = modals.seen().size();
    std::filesystem::remove(converted);
    window.m_action_save->trigger();
    EXPECT_EQ(modals.seen().size(), after_save);
    EXPECT_TRUE(std::filesystem::exists(converted));
    EXPECT_EQ(read_file(source), source_bytes);
    run_deferred_deletes();
}

// The Serenta sample shows each row group in its own table with the rows the
// model holds (a group the design fills gets five blank rows beyond its
// rows; the transceiver PLL rows, which it leaves empty, keep their default
// row), the LUTRAM, UMT and transceiver PLL rows, which the form has no
// table for, in tables below the logic, transceiver and UMT rows.
TEST(GrvMainWindowStandalone, TheSerentaSampleShowsEachRowGroupWithItsRows)
{
    BUNDLED_WORLD world("serenta_sample.wtr", "serenta_sample.wtr");
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    const struct
    {
        const char* table;
        const char* beside;
        int rows;
    } cases[] = {
        {"logic_row_group", nullptr, 4}, {"lutram_row_group", "logic_row_group", 4},
        {"xcvr_row", nullptr, 7},        {"umt_row", "xcvr_row", 6},
        {"xcvr_pll_row", "umt_row", 1},  {"pll_row_group", nullptr, 5},
    };
    for (const auto& c : cases)
    {
        auto* table = window.findChild<QTableView*>(c.table);
        ASSERT_NE(table, nullptr) << c.table;
        ASSERT_NE(table->model(), nullptr) << c.table;
        EXPECT_EQ(table->model()->rowCount(), c.rows) << c.table;
        if (c.beside == nullptr)
            continue;
        auto* beside = window.findChild<QTableView*>(c.beside);
        ASSERT_NE(beside, nullptr) << c.beside;
        const auto* splitter = qobject_cast<const QSplitter*>(table->parentWidget());
        ASSERT_NE(splitter, nullptr) << c.table;
        EXPECT_EQ(splitter->indexOf(table), splitter->indexOf(beside) + 1) << c.table;
    }
}

// The Main page offers the revision-B stepping of S5M050 beside the other
// parts. Picked, a SERDES row of the I/O page places one register pair per
// channel, where revision A places whole lanes of them and powers the spare
// ones down, which still leak a little: the I/O summary's digital part
// (shown to a milliwatt, held in full) is smaller. The sample's registered
// host bus draws a digital part of its own before.
TEST(GrvMainWindowStandalone, TheRevisionBPartIsOfferedAndCountsItsOwnRegisterPairs)
{
    BUNDLED_WORLD world("serenta_sample.wtr", "serenta_sample.wtr");
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    auto* device = window.findChild<QComboBox*>("Device");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->currentText(), "S5M050");
    EXPECT_NE(device->findText("S5M050B"), -1);
    const auto* shown = window.findChild<QLineEdit*>("IODigitalPower");
    ASSERT_NE(shown, nullptr);
    const GRV_NAMED_RANGE_BASE* held = window.m_zan->find_range("IODigitalPower", __func__, __LINE__);
    ASSERT_NE(held, nullptr);
    const auto digital = [&] { return held->get_value(0).toDouble(); };
    const double registered = digital();
    EXPECT_GT(registered, 0.0);

    ASSERT_TRUE(window.m_zan->push_set_cell(QStringLiteral("IOUSERINPUT_APPLICATION"), 0, 0, QStringLiteral("SERDES")));
    ASSERT_TRUE(window.m_zan->push_set_cell(QStringLiteral("IOSerdesChannels"), 0, 0, QStringLiteral("4")));
    const double revision_a = digital();
    EXPECT_GT(revision_a, registered);
    EXPECT_GT(shown->text().toDouble(), 0.0) << shown->text().toStdString();

    ASSERT_TRUE(window.m_zan->push_set_cell(QStringLiteral("Device"), 0, 0, QStringLiteral("S5M050B")));
    EXPECT_EQ(device->currentText(), "S5M050B");
    const double revision_b = digital();
    EXPECT_GT(revision_b, 0.0);
    EXPECT_LT(revision_b, revision_a);
    EXPECT_GT(shown->text().toDouble(), 0.0) << shown->text().toStdString();
    EXPECT_EQ(window.m_zan->get_error_count(), 0);
}

// The Main page offers the part with two memory stacks. The Serenta window
// has no HBM tab, yet the HBM rows of a design reach the estimate: the
// stacks' power shows in the power summary, and a channel used twice on one
// stack is listed among the errors without flagging any tab.
TEST(GrvMainWindowStandalone, TheMemoryStackPartsRowsReachTheSummaryAndTheErrorList)
{
    BUNDLED_WORLD world("serenta_sample.wtr", "serenta_sample.wtr");
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    EXPECT_EQ(window.m_tab_container->indexOf(window.m_hbm_tab), -1);
    auto* device = window.findChild<QComboBox*>("Device");
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->findText("S5M050H"), -1);
    GRV_ZAN_INSTANCE& zan = *window.m_zan;
    const auto value = [&](const char* range) {
        const GRV_NAMED_RANGE_BASE* held = zan.find_range(range, __func__, __LINE__);
        return held == nullptr ? -1.0 : held->get_value(0).toDouble();
    };
    EXPECT_EQ(value("Main_HBMDynamicPower"), 0.0);

    ASSERT_TRUE(zan.push_set_cell(QStringLiteral("Device"), 0, 0, QStringLiteral("S5M050H")));
    for (const int row : {0, 1})
    {
        ASSERT_TRUE(zan.push_set_cell(QStringLiteral("HBMChannel"), row, 0, QStringLiteral("3")));
        ASSERT_TRUE(zan.push_set_cell(QStringLiteral("HBMPattern0"), row, 0, QStringLiteral("Read/Write")));
    }
    EXPECT_GT(value("Main_HBMDynamicPower"), 0.0);
    EXPECT_GT(value("HBMTotalPower"), value("Main_HBMDynamicPower"));

    const auto* errors = window.findChild<GRV_ERROR_WARNING_MODEL*>();
    ASSERT_NE(errors, nullptr);
    QStringList listed;
    for (int row = 0; row < errors->rowCount(); ++row)
        for (int column = 0; column < errors->columnCount(); ++column)
            listed << errors->index(row, column).data().toString();
    EXPECT_NE(listed.join(QLatin1Char('|'))
                  .indexOf(QStringLiteral("A physical channel is instantiated more than once on HBM TOP_0 : CH_3")),
              -1)
        << listed.join(QLatin1Char('|')).toStdString();
    for (int index = 0; index < window.m_tab_container->count(); ++index)
        EXPECT_TRUE(window.m_tab_container->tabIcon(index).isNull())
            << window.m_tab_container->tabText(index).toStdString();
}

// The sample computes its junction temperature, which its Thermal table
// shows; once the temperature is entered the table leaves the solve's
// figures for what the design saved so shows when it is opened again.
TEST(GrvMainWindowStandalone, TheThermalTableLeavesTheSolveForAnEnteredJunction)
{
    BUNDLED_WORLD world;
    QStringList entered;
    {
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        const QStringList solved = thermal_table(window);
        ASSERT_FALSE(solved.isEmpty());
        EXPECT_TRUE(std::any_of(solved.begin(), solved.end(), [](const QString& text) {
            return text.toDouble() > 35.0;
        })) << solved.join(QLatin1Char(' ')).toStdString();

        ASSERT_TRUE(window.m_zan->push_set_cell(QStringLiteral("Main_TjMode"), 0, 0, QStringLiteral("User entered")));
        entered = thermal_table(window);
        EXPECT_NE(entered, solved);
        window.m_action_save->trigger();
        EXPECT_FALSE(window.isWindowModified());
    }
    run_deferred_deletes();

    STANDALONE again;
    again.initialize_ui();
    ASSERT_TRUE(again.model_is_loaded());
    EXPECT_EQ(thermal_table(again), entered);
}

// The junction temperature the Thermal page's table shows in its middle
// (nominal) place, in whichever direction the table lays its levels out;
// empty without one.
QString nominal_junction_temperature(const QWidget& window)
{
    const QTableView* const view = window.findChild<QTableView*>("thermal_row_group");
    if (view == nullptr || view->model() == nullptr)
        return QString();
    const QAbstractItemModel& model = *view->model();
    for (const Qt::Orientation along : {Qt::Vertical, Qt::Horizontal})
    {
        const int count = along == Qt::Vertical ? model.rowCount() : model.columnCount();
        const int levels = along == Qt::Vertical ? model.columnCount() : model.rowCount();
        for (int i = 0; i < count; ++i)
            if (model.headerData(i, along).toString().simplified() ==
                QString::fromUtf8("Junction Temperature (\u00B0C)"))
                return (along == Qt::Vertical ? model.index(i, levels / 2) : model.index(levels / 2, i))
                    .data()
                    .toString();
    }
    return QString();
}

// The temperatures the thermal forms of the Main page and of the thermal dock
// show; the test expects them to agree.
QString junction_temperature_shown(const QWidget& window)
{
    const QList<GRV_THERMAL_ANALYSIS*> forms = window.findChildren<GRV_THERMAL_ANALYSIS*>();
    EXPECT_EQ(forms.size(), 2);
    if (forms.isEmpty())
        return QString();
    for (const GRV_THERMAL_ANALYSIS* form : forms)
    {
        EXPECT_EQ(form->m_junction_temperature->text(), forms.first()->m_junction_temperature->text());
        EXPECT_TRUE(form->m_junction_temperature->isReadOnly());
    }
    return forms.first()->m_junction_temperature->text();
}

// Whether every editor of the entered junction temperature, and its label,
// is hidden; the test expects them to agree.
bool entered_junction_temperature_hidden(const QWidget& window)
{
    const QList<QWidget*> editors = window.findChildren<QWidget*>(QStringLiteral("Main_User_Tj"));
    const QList<QWidget*> labels = window.findChildren<QWidget*>(QStringLiteral("Main_User_Tj_Label"));
    EXPECT_FALSE(editors.isEmpty());
    EXPECT_EQ(labels.size(), editors.size());
    if (editors.isEmpty())
        return false;
    for (const QWidget* widget : editors + labels)
        EXPECT_EQ(widget->isHidden(), editors.first()->isHidden()) << widget->objectName().toStdString();
    return editors.first()->isHidden();
}

// The Main page and the dock show the junction temperature the estimate uses:
// the Thermal page's nominal result while it is computed, the entered one
// otherwise, each time the model recalculates, and the entered one's editor
// only while it is used; for both families.
TEST(GrvMainWindowStandalone, TheMainPageShowsTheJunctionTemperatureTheEstimateUses)
{
    for (const char* sample : {"talvex10_sample.wtr", "serenta_sample.wtr"})
    {
        SCOPED_TRACE(sample);
        BUNDLED_WORLD world;
        std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + sample,
                                   world.folder.path() / sample);
        test_cmdline().set_positional_arguments({QString::fromStdString((world.folder.path() / sample).string())});
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());

        const QString solved = nominal_junction_temperature(window);
        ASSERT_GT(solved.toDouble(), 25.0) << solved.toStdString();
        EXPECT_EQ(junction_temperature_shown(window), solved + QString::fromUtf8(" \u00B0C (computed)"));
        // The entered temperature, which a computed estimate ignores, is not shown.
        EXPECT_TRUE(entered_junction_temperature_hidden(window));

        ASSERT_TRUE(window.m_zan->push_set_cell(QStringLiteral("ThermalTA"), 0, 0, QStringLiteral("45")));
        const QString warmer = nominal_junction_temperature(window);
        EXPECT_GT(warmer.toDouble(), solved.toDouble());
        EXPECT_EQ(junction_temperature_shown(window), warmer + QString::fromUtf8(" \u00B0C (computed)"));

        ASSERT_TRUE(window.m_zan->push_set_cell(QStringLiteral("Main_TjMode"), 0, 0, QStringLiteral("User entered")));
        EXPECT_EQ(junction_temperature_shown(window), QString::fromUtf8("85 \u00B0C (entered)"));
        EXPECT_FALSE(entered_junction_temperature_hidden(window));
        ASSERT_TRUE(window.m_zan->push_set_cell(QStringLiteral("Main_User_Tj"), 0, 0, QStringLiteral("70")));
        EXPECT_EQ(junction_temperature_shown(window), QString::fromUtf8("70 \u00B0C (entered)"));

        ASSERT_TRUE(window.m_zan->push_set_cell(QStringLiteral("Main_TjMode"), 0, 0, QStringLiteral("Computed")));
        EXPECT_EQ(junction_temperature_shown(window),
                  nominal_junction_temperature(window) + QString::fromUtf8(" \u00B0C (computed)"));
        EXPECT_TRUE(entered_junction_temperature_hidden(window));
    }
}

TEST(GrvMainWindowStandalone, MissingRecentFilesAreDroppedAndAChosenOneThatVanishedKeepsTheDesign)
{
    BUNDLED_WORLD world;
    const QString kept = QString::fromStdString(world.folder.write("kept.wtr", "x"));
    const QString missing = QString::fromStdString((world.folder.path() / "missing.wtr").string());
    QSettings().setValue("RecentFiles", QStringList{missing, kept});

    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    // Loaded with the settings: the missing file is gone before the design opens.
    EXPECT_EQ(window.m_recent_files, (QStringList{world.design, kept}));
    EXPECT_TRUE(window.m_action_recent_file[1]->isVisible());
    EXPECT_FALSE(window.m_action_recent_file[2]->isVisible());

    // A listed file deleted afterwards and then chosen: the model reports the
    // failed read, and the open design stays the current one.
    QFile::remove(kept);
    const auto error = answer_next_modal();
    window.m_action_recent_file[1]->trigger();
    EXPECT_TRUE(error->seen);
    EXPECT_EQ(window.m_current_file, world.design);
    EXPECT_EQ(window.windowTitle(), "design.wtr[*]");
    window.set_current_file(world.design);
    EXPECT_EQ(window.m_recent_files, QStringList{world.design});
}

// The full Talvex 10 sample (memory interface with generated rows, memory
// stack, VID) opens from the command line with nothing to report: messages
// would go to a file of the test's folder instead of a dialog.
TEST(GrvMainWindowStandalone, TheFullTalvex10SampleOpensWithoutAMessage)
{
    BUNDLED_WORLD world;
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/talvex10_full.wtr",
                               world.folder.path() / "full.wtr");
    const QString design = QString::fromStdString((world.folder.path() / "full.wtr").string());
    test_cmdline().set_positional_arguments({design});
    world.folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
    const SCOPED_INI_SETTINGS settings;
    const CURRENT_DIR inside(world.folder.path());
    {
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        EXPECT_EQ(window.m_current_file, design);
        EXPECT_EQ(window.m_zan->get_error_count(), 0);
        QAbstractItemModel* const rows = logic_rows(window);
        ASSERT_NE(rows, nullptr);
        EXPECT_TRUE(find_cell(*rows, "top|pkt_parser").isValid());
    }
    run_deferred_deletes();
    QFile messages(QString::fromStdString((world.folder.path() / "messages.txt").string()));
    if (messages.open(QIODevice::ReadOnly))
    {
        EXPECT_EQ(QString::fromUtf8(messages.readAll()), QString());
    }
}

namespace
{
// The messages of the list below the pages, one text per row.
QStringList listed_messages(const QWidget& window)
{
    QStringList listed;
    const auto* errors = window.findChild<GRV_ERROR_WARNING_MODEL*>();
    if (errors == nullptr)
        return {QStringLiteral("no list")};
    for (int row = 0; row < errors->rowCount(); ++row)
        listed << errors->index(row, 1).data().toString();
    return listed;
}
} // namespace

// A new design of either family (File > New) starts with no error and no
// warning on any page: every rail it draws current from has a regulator
// group, and the default thermal settings have a solution. The Serenta Main
// page says what its Power Characteristics do, and offers neither a core
// voltage nor voltage identification, which its estimate does not take.
TEST(GrvMainWindowStandalone, ANewDesignOfEitherFamilyStartsWithoutFindings)
{
    for (const char* sample : {"talvex10_sample.wtr", "serenta_sample.wtr"})
    {
        SCOPED_TRACE(sample);
        BUNDLED_WORLD world(sample, sample);
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        window.m_action_new->trigger();
        EXPECT_EQ(listed_messages(window), QStringList()) << listed_messages(window).join('\n').toStdString();
        EXPECT_EQ(window.m_zan->get_error_count(), 0);

        const bool serenta = std::string(sample) == "serenta_sample.wtr";
        const auto* note = window.findChild<QLabel*>(QStringLiteral("PowerChar_Note"));
        ASSERT_EQ(note != nullptr, serenta);
        if (serenta)
        {
            EXPECT_FALSE(note->isHidden());
            EXPECT_NE(note->text().indexOf(QStringLiteral("maximum-process parts")), -1);
            EXPECT_NE(note->text().indexOf(QStringLiteral("regulator checks")), -1);
            // The window removes the fields that the family does not take.
            run_deferred_deletes();
            for (const char* field : {"Main_VCCLVoltage", "Main_VIDEnabled", "Main_VIDEnabled_Label"})
                EXPECT_TRUE(window.findChildren<QWidget*>(field).isEmpty()) << field;
        }
    }
}

// Where voltage identification runs the core rail at another voltage than
// the one chosen, the Main page shows the voltage in use beside it; where it
// does not, the note is hidden.
TEST(GrvMainWindowStandalone, TheMainPageShowsTheCoreVoltageThatVidPutsInUse)
{
    for (const auto& [sample, shown] : std::vector<std::pair<const char*, QString>>{
             {"talvex10_full.wtr", QStringLiteral("0.88 V in use after VID")}, {"talvex10_sample.wtr", QString()}})
    {
        SCOPED_TRACE(sample);
        BUNDLED_WORLD world(sample, sample);
        STANDALONE window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        const auto* in_use = window.findChild<QLabel*>(QStringLiteral("Main_VCCLVoltageInUse_Value"));
        ASSERT_NE(in_use, nullptr);
        EXPECT_EQ(in_use->text(), shown);
        EXPECT_EQ(in_use->isHidden(), shown.isEmpty());
        // Beside the chosen voltage, which stays in the window.
        const auto* chosen = window.findChild<QComboBox*>(QStringLiteral("Main_VCCLVoltage"));
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->parentWidget(), in_use->parentWidget());
    }
}

TEST(GrvMainWindowStandalone, StartsWithoutAQtWarning)
{
    BUNDLED_WORLD world;
    const CAPTURED_QT_MESSAGES captured;
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    EXPECT_EQ(captured.messages().filter("connectSlotsByName"), QStringList{});
}

// ---------------------------------------------------------------------------
// The window as the user sees it: grabbed after opening the Talvex 10 sample
// on the Logic page (see window_screenshot).

TEST(GrvMainWindowStandaloneScreenshot, TheLogicPageOfTheSampleLooksRight)
{
    using namespace window_screenshot;
    BUNDLED_WORLD world;
    STANDALONE window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    window.resize(s_shot_size);
    window.m_tab_container->setCurrentWidget(window.m_logic_tab);
    window.resize_table_cells();
    QCoreApplication::processEvents();

    const QImage shot = grab_window(window);
    ASSERT_EQ(shot.size(), window.size());
    ASSERT_EQ(shot.size(), s_shot_size);

    // The page header: white text on the blue band.
    const QLabel* const header = window.findChild<QLabel*>("logic_header");
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->isVisible());
    const QRect header_rect = rect_in(window, *header);
    const QColor blue(0, 113, 203);
    EXPECT_GT(share_of(shot, header_rect, [&](QRgb pixel) { return near(pixel, blue, 20); }), 0.5);
    EXPECT_GT(share_of(shot, header_rect, [](QRgb pixel) { return near(pixel, Qt::white, 40); }), 0.01);

    // A filled table: the sample's rows, drawn as dark text in the view.
    const QTableView* const table = window.findChild<QTableView*>("logic_row_group");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    EXPECT_GE(table->model()->rowCount(), 2);
    const QRect cells = rect_in(window, *table->viewport());
    EXPECT_GT(share_of(shot, cells, [](QRgb pixel) { return qGray(pixel) < 110; }), 0.002);

    expect_like_reference(shot, "standalone_logic_page.png");
}
