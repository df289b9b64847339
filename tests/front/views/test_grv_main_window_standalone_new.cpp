/*
 * Builds the navigation main window in one test after another and checks its menus, shortcuts,
 * recent files, saved layout, docks and rendered Logic page. Two small subclasses expose protected
 * members, so a test can call single steps such as setup_recent_file_list or save_window_settings
 * without the whole start. Tests that run initialize_ui first set up the command line, which
 * decides whether a design or a selector opens. Settings carry state from one window to the next
 * inside a test; they are declared before the windows, so they outlive them.
 */
#include "grv_main_window_standalone_new.h"

#include "grv_about.h"
#include "grv_input_panel_tree.h"
#include "grv_main_window_standalone.h"
#include "grv_zan_instance.h"

#include "modal_answer.h"
#include "scoped_cmdline.h"
#include "scoped_env.h"
#include "scoped_settings.h"
#include "temp_dir.h"
#include "window_screenshot.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The navigation window with its protected operations open to the tests.
class STANDALONE_NEW : public GRV_MAIN_WINDOW_STANDALONE_NEW
{
public:
    using GRV_MAIN_WINDOW_STANDALONE_NEW::load_window_settings;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::m_action_recent_file;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::m_last_read_path;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::m_last_write_path;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::m_recent_file_separator;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::m_recent_files;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::resize_table_cells;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::save_window_settings;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::set_current_file;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::setup_recent_file_list;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::setup_shortcuts;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::toggle_summary_content;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::update_recent_file_actions;
};

// The tabbed window, for the settings both keep.
class STANDALONE_TABBED : public GRV_MAIN_WINDOW_STANDALONE
{
public:
    using GRV_MAIN_WINDOW_STANDALONE::load_window_settings;
    using GRV_MAIN_WINDOW_STANDALONE::m_last_read_path;
    using GRV_MAIN_WINDOW_STANDALONE::m_last_write_path;
    using GRV_MAIN_WINDOW_STANDALONE::m_recent_files;
    using GRV_MAIN_WINDOW_STANDALONE::save_window_settings;
    using GRV_MAIN_WINDOW_STANDALONE::set_current_file;
    using GRV_MAIN_WINDOW_STANDALONE::setup_recent_file_list;
};

// Objects released with deleteLater wait for an event loop, and the tests run none of their own.
// Sending the DeferredDelete events by hand, with a null receiver for all objects, destroys them
// at a known point.
void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The entries of a menu: action texts, "-" for separators.
QStringList entries(const QMenu* menu)
{
    QStringList texts;
    // actions() also returns hidden actions, so invisible recent-file entries and the hidden Undo
    // and Redo count as entries here.
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}
} // namespace

// Works on a window that is not shown: texts, order and shortcuts are read from the actions
// themselves.
TEST(GrvMainWindowStandaloneNew, MenusActionsAndFormTexts)
{
    const SCOPED_SETTINGS settings;
    STANDALONE_NEW window;
    // The body form named the window first; the standalone form keeps it.
    EXPECT_EQ(window.objectName(), "GRV_MAIN_WINDOW_NEW");
    EXPECT_EQ(window.centralWidget(), window.m_tab_container);
    // isHidden tells whether the bar itself was hidden. isVisible would be false for any child
    // here, as the window is not shown.
    EXPECT_TRUE(window.m_tab_container->tabBar()->isHidden());
    QStringList titles;
    for (const QAction* menu : window.menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));

    // Must run before the File menu is read, since the expected 13 entries include the recent
    // files.
    window.setup_recent_file_list();
    QStringList file = entries(window.m_file_menu);
    EXPECT_EQ(file.mid(0, 6), (QStringList{"&New...", "&Open...", "&Save", "Save &As...", "-", "-"}));
    // Six fixed entries lead and a separator and Exit follow at 11 and 12. That leaves indices 6
    // to 10, five entries, which matches the five files shown at most in RecentFileEntries.
    EXPECT_EQ(file.size(), 13);
    EXPECT_EQ(file.mid(11), (QStringList{"-", "E&xit..."}));
    EXPECT_EQ(entries(window.m_edit_menu),
              (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}));
    EXPECT_EQ(entries(window.m_view_menu).mid(0, 3), (QStringList{"&Resize All Columns", "Re&calculate", "-"}));
    EXPECT_EQ(entries(window.menu_Help), (QStringList{"&Online Resources...", "-", "&About..."}));
    // findChildren searches the whole object tree, so submenus are covered as well as the four
    // menus of the bar.
    for (const QMenu* menu : window.findChildren<QMenu*>())
    {
        EXPECT_FALSE(menu->actions().contains(window.m_action_close)) << menu->objectName().toStdString();
    }
    EXPECT_EQ(window.m_action_resize_all_columns->shortcut(), QKeySequence("F5"));
    EXPECT_EQ(window.m_action_recalculate->shortcut(), QKeySequence("F9"));
    // Both stay in the Edit menu, as the list above shows, but the user neither sees nor can
    // trigger them.
    for (const QAction* hidden : {window.m_action_undo, window.m_action_redo})
    {
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_FALSE(hidden->isEnabled());
    }
    EXPECT_EQ(window.action(GRV_ACTION_MANAGER::SAVE_AS), window.m_action_save_as);
    EXPECT_EQ(window.action(GRV_ACTION_MANAGER::SELECT_ALL), window.m_action_select_all);
    // A value without an action must give null. The cast is needed because action() takes the enum
    // type.
    EXPECT_EQ(window.action(static_cast<GRV_ACTION_MANAGER::ACTION>(11)), nullptr);
    // The thermal recalculation controls at the right end of the menu bar.
    const QWidget* const corner = window.menuBar()->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(corner, nullptr);
    EXPECT_NE(corner->findChild<QWidget*>("ThermalRecalcMode"), nullptr);
    EXPECT_NE(corner->findChild<QWidget*>("m_recalculate"), nullptr);
}

// Compares the shortcuts with the platform's own key bindings instead of fixed keys, then presses
// the keys for the actions that matter most: the clipboard ones and Close.
TEST(GrvMainWindowStandaloneNew, CutCopyAndPasteAnswerEveryBindingTheOthersTheirFirst)
{
    const SCOPED_SETTINGS settings;
    STANDALONE_NEW window;
    window.setup_shortcuts();
    window.show();
    QApplication::setActiveWindow(&window);
    // Key presses reach window shortcuts only while their window is active, so the test stops here
    // if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // No focused editor takes the keys first.
    window.setFocus();

    // One line per action, with its standard key and whether it takes the full binding list or
    // just the first binding.
    const struct
    {
        QAction* action;
        QKeySequence::StandardKey key;
        bool every_binding;
    } cases[] = {
        {window.m_action_cut, QKeySequence::Cut, true},
        {window.m_action_copy, QKeySequence::Copy, true},
        {window.m_action_paste, QKeySequence::Paste, true},
        {window.m_action_new, QKeySequence::New, false},
        {window.m_action_open, QKeySequence::Open, false},
        {window.m_action_save, QKeySequence::Save, false},
        {window.m_action_save_as, QKeySequence::SaveAs, false},
        {window.m_action_close, QKeySequence::Close, false},
        {window.m_action_exit, QKeySequence::Quit, false},
        {window.m_action_undo, QKeySequence::Undo, false},
        {window.m_action_redo, QKeySequence::Redo, false},
        {window.m_action_delete, QKeySequence::Delete, false},
        {window.m_action_select_all, QKeySequence::SelectAll, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action->objectName().toStdString());
        // A key the platform binds to nothing leaves the action without one.
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(c.key);
        // mid(0, 1) of an empty list is an empty list, whereas first() needs at least one element.
        const QList<QKeySequence> primary = bindings.mid(0, 1);
        EXPECT_EQ(c.action->shortcuts(), c.every_binding ? bindings : primary);
    }
    // Close, in no menu, and the clipboard keys work from the keyboard.
    ASSERT_FALSE(window.m_action_close->shortcuts().isEmpty());
    // A second binding is needed to show that Copy answers more than its first one.
    ASSERT_GE(window.m_action_copy->shortcuts().size(), 2);
    for (QAction* action : {window.m_action_close, window.m_action_cut, window.m_action_copy, window.m_action_paste})
    {
        for (const QKeySequence& sequence : action->shortcuts())
        {
            // A new spy for each sequence keeps the counts apart. A shortcut that two actions
            // share is ambiguous in Qt and triggers neither, so a clash shows up as a count of 0.
            QSignalSpy triggered(action, &QAction::triggered);
            QTest::keySequence(&window, sequence);
            EXPECT_EQ(triggered.count(), 1) << sequence.toString().toStdString();
        }
    }
}

// Sets the list directly and calls update_recent_file_actions, which drops missing files from the
// list and fills the menu entries from what is left.
TEST(GrvMainWindowStandaloneNew, RecentFileEntries)
{
    const SCOPED_SETTINGS settings;
    const TEMP_DIR folder;
    STANDALONE_NEW window;
    window.setup_recent_file_list();
    // Visibility is a flag of the action itself, so the count is right although the window is not
    // shown.
    const auto shown = [&window] {
        int count = 0;
        for (const QAction* entry : window.m_action_recent_file)
            count += entry->isVisible() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(window.m_recent_file_separator->isVisible());

    // The files must exist on disk, because the update removes paths that do not.
    QStringList files;
    for (int i = 1; i <= 7; ++i)
        files << QString::fromStdString(folder.write("d" + std::to_string(i) + ".wtr", "x"));
    window.m_recent_files = files;
    window.update_recent_file_actions();
    // Seven files are kept but five are shown: the limit applies to the menu, not to the list.
    EXPECT_EQ(shown(), 5);
    EXPECT_EQ(window.m_recent_files, files);
    // Index 4 carries the number 5 as its mnemonic, followed by the file name without its folder.
    EXPECT_EQ(window.m_action_recent_file[4]->text(), "&5 d5.wtr");
    EXPECT_TRUE(window.m_recent_file_separator->isVisible());

    window.m_recent_files = files.mid(0, 3);
    // d2 disappears from d1, d2, d3. The update must shorten the list to d1, d3 and move d3 up to
    // entry 1, with its full path as the action's data.
    QFile::remove(files[1]);
    window.update_recent_file_actions();
    EXPECT_EQ(window.m_recent_files, (QStringList{files[0], files[2]}));
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(window.m_action_recent_file[1]->data().toString(), files[2]);

    // Two files called d1.wtr in different folders get the same menu text, so the full path in the
    // tool tip and status tip has to tell them apart.
    std::filesystem::create_directory(folder.path() / "other");
    const QString same_name = QString::fromStdString(folder.write("other/d1.wtr", "x"));
    window.m_recent_files = QStringList{files[0], same_name};
    window.update_recent_file_actions();
    const QAction* first = window.m_action_recent_file[0];
    const QAction* second = window.m_action_recent_file[1];
    // mid(3) cuts off the "&1 " and "&2 " in front, which leaves the bare file names to compare.
    EXPECT_EQ(first->text().mid(3), second->text().mid(3));
    EXPECT_NE(first->toolTip(), second->toolTip());
    EXPECT_EQ(second->toolTip(), same_name);
    EXPECT_EQ(second->statusTip(), "Open " + same_name);
}

TEST(GrvMainWindowStandaloneNew, AboutOpensModally)
{
    const SCOPED_SETTINGS settings;
    STANDALONE_NEW window;
    // The answer has to be arranged before the trigger, because a modal dialog holds the call
    // until it is closed.
    const auto seen = answer_next_modal();
    window.m_action_about->trigger();
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->class_name, "GRV_ABOUT");
    // The dialog must be gone once the action returns, so that opening it repeatedly does not pile
    // up children of the window.
    EXPECT_TRUE(window.findChildren<GRV_ABOUT*>().isEmpty());
}

// Passes one set of settings through three windows: the navigation window saves, the tabbed one
// loads, changes two values and saves, and a second navigation window loads the result.
TEST(GrvMainWindowStandaloneNew, BothLayoutsRestoreWhatTheOtherKept)
{
    const SCOPED_SETTINGS settings;
    const TEMP_DIR folder;
    const QString design = QString::fromStdString(folder.write("kept.wtr", "x"));
    // Returns the sizes the splitter really took. setSizes shares out the room there is, so they
    // need not equal the request, and later comparisons must use the real ones.
    const auto set_logic_splitter = [](QWidget& window, const QList<int>& sizes) {
        QSplitter* const logic = window.findChild<QSplitter*>("m_logic_splitter");
        // The window is not shown, so no layout has sized the splitter yet; a fixed size makes the
        // result repeatable.
        logic->resize(400, 300);
        logic->setSizes(sizes);
        return logic->sizes();
    };
    QList<int> sizes;
    {
        STANDALONE_NEW window;
        window.setup_recent_file_list();
        window.setGeometry(40, 50, 610, 410);
        window.set_current_file(design);
        window.m_last_read_path = "/read/here";
        window.m_last_write_path = "/write/there";
        sizes = set_logic_splitter(window, {120, 280});
        window.save_window_settings();
    }
    QList<int> tabbed_sizes;
    {
        STANDALONE_TABBED tabbed;
        tabbed.setup_recent_file_list();
        // The splitter gets the same 400 by 300 as when it was saved, before loading, so that the
        // restored sizes can be compared exactly.
        tabbed.findChild<QSplitter*>("m_logic_splitter")->resize(400, 300);
        tabbed.load_window_settings();
        EXPECT_EQ(tabbed.m_recent_files, QStringList{design});
        EXPECT_EQ(tabbed.m_last_read_path, "/read/here");
        EXPECT_EQ(tabbed.m_last_write_path, "/write/there");
        EXPECT_EQ(tabbed.size(), QSize(610, 410));
        EXPECT_EQ(tabbed.findChild<QSplitter*>("m_logic_splitter")->sizes(), sizes);
        // New values for the write path and splitter let the last window prove that it reads this
        // save and not the first one. The recent file and the window size stay as they were and
        // must survive both saves.
        tabbed.m_last_write_path = "/written/by/tabbed";
        tabbed_sizes = set_logic_splitter(tabbed, {200, 200});
        tabbed.save_window_settings();
    }
    STANDALONE_NEW back;
    back.setup_recent_file_list();
    back.findChild<QSplitter*>("m_logic_splitter")->resize(400, 300);
    back.load_window_settings();
    EXPECT_EQ(back.m_recent_files, QStringList{design});
    // Loading has to refresh the menu entries too, not just the list behind them.
    EXPECT_TRUE(back.m_action_recent_file[0]->isVisible());
    EXPECT_EQ(back.m_last_write_path, "/written/by/tabbed");
    EXPECT_EQ(back.size(), QSize(610, 410));
    EXPECT_EQ(back.findChild<QSplitter*>("m_logic_splitter")->sizes(), tabbed_sizes);
}

// With no design on the command line, initialize_ui opens a modal selector. Once that is dismissed
// the window must still appear, with no model loaded.
TEST(GrvMainWindowStandaloneNew, ACancelledSelectorLeavesTheListHiddenAndItsDockDisabled)
{
    const SCOPED_SETTINGS settings;
    const SCOPED_CMDLINE cmdline({});
    STANDALONE_NEW window;
    const auto seen = answer_next_modal();
    window.initialize_ui();
    EXPECT_TRUE(seen->seen);
    EXPECT_FALSE(window.model_is_loaded());
    EXPECT_TRUE(window.m_input_panel_tree->isHidden());
    EXPECT_FALSE(window.m_dock_input_panel->isEnabled());
    EXPECT_TRUE(window.isVisible());
    // Save through its shortcut, before the File menu could disable it.
    window.m_action_save->trigger();
    EXPECT_EQ(window.m_statusbar->currentMessage(), "There is no design to save.");
    // Clears the modified mark, so that the window closes without unsaved changes.
    window.setWindowModified(false);
    window.close();
}

// The thermal dock, with the junction temperature used, stands below the
// power summary in its column from a first start on, not behind the page
// list; a dock layout saved with it kept or closed comes back so.
TEST(GrvMainWindowStandaloneNew, TheThermalDockKeepsItsPlaceBelowThePowerSummary)
{
    const SCOPED_SETTINGS settings;
    const SCOPED_CMDLINE cmdline({});
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    // Works on a copy, so the sample in the source tree stays unchanged whatever the window
    // writes.
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/serenta_sample.wtr",
                               folder.path() / "design.wtr");
    // ASSERT_TRUE needs a function returning void, and a failure leaves this lambda, not the test
    // around it.
    const auto start = [&folder](STANDALONE_NEW& window) {
        test_cmdline().set_positional_arguments({QString::fromStdString((folder.path() / "design.wtr").string())});
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        // Lets pending layout and show events run, since the positions of the docks are measured
        // next.
        QCoreApplication::processEvents();
    };
    // The first start, a start on its saved layout, on which the user closes
    // the dock, and a start after that.
    const struct
    {
        const char* start;
        bool shown;
        // Takes effect after the checks of that start, so the second start still expects the dock
        // and the third expects it closed.
        bool closed_by_the_user;
    } starts[] = {{"first", true, false}, {"second", true, true}, {"third", false, false}};
    for (const auto& s : starts)
    {
        SCOPED_TRACE(s.start);
        STANDALONE_NEW window;
        start(window);
        QDockWidget* const thermal = window.m_dock_thermal_analysis_new;
        ASSERT_EQ(thermal->isVisible(), s.shown);
        if (s.shown)
        {
            EXPECT_EQ(window.dockWidgetArea(thermal), Qt::LeftDockWidgetArea);
            // An empty list means that no other dock shares its place as a tab.
            EXPECT_TRUE(window.tabifiedDockWidgets(thermal).isEmpty());
            EXPECT_EQ(thermal->x(), window.m_dock_power_summary_new->x());
            // QRect::bottom() is top + height - 1. A summary at y 20 with height 100 ends at 119,
            // so a dock right below it starts at 119 or more.
            EXPECT_GE(thermal->y(), window.m_dock_power_summary_new->geometry().bottom());
            EXPECT_TRUE(window.m_dock_input_panel->isVisible());
        }
        if (s.closed_by_the_user)
            thermal->close();
        // Saved after the dock may have been closed, because the next start is to find that state.
        window.save_window_settings();
        window.setWindowModified(false);
        window.close();
        run_deferred_deletes();
    }
}

// ---------------------------------------------------------------------------
// The window as the user sees it: the Talvex 10 sample on the Logic page with
// the details hidden (see window_screenshot).

TEST(GrvMainWindowStandaloneNewScreenshot, TheLogicPageOfTheSampleLooksRight)
{
    using namespace window_screenshot;
    const SCOPED_SETTINGS settings;
    const SCOPED_CMDLINE cmdline({});
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/talvex10_sample.wtr",
                               folder.path() / "design.wtr");
    test_cmdline().set_positional_arguments({QString::fromStdString((folder.path() / "design.wtr").string())});
    {
        // The inner block destroys the window before the deferred deletes run at the end.
        STANDALONE_NEW window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        window.resize(s_shot_size);
        window.m_input_panel_tree->select_item("Logic");
        window.m_tab_container->setCurrentWidget(window.m_logic_tab);
        // The click folds the details away; logic_top_widget is checked for that below.
        QTest::mouseClick(window.logic_summary_button, Qt::LeftButton);
        window.resize_table_cells();
        QCoreApplication::processEvents();

        const QImage shot = grab_window(window);
        ASSERT_EQ(shot.size(), s_shot_size);
        // The page header: white text on its blue band.
        ASSERT_TRUE(window.logic_header->isVisible());
        const QRect header = rect_in(window, *window.logic_header);
        // More than half of the header must lie within 30 of the band colour. The text covers few
        // pixels, so 0.2 % of near-white is enough for it.
        EXPECT_GT(share_of(shot, header, [](QRgb pixel) { return near(pixel, QColor(0, 85, 255), 30); }), 0.5);
        EXPECT_GT(share_of(shot, header, [](QRgb pixel) { return near(pixel, Qt::white, 40); }), 0.002);
        // The one-line summary in dark text, the details hidden, the rows
        // shown.
        ASSERT_TRUE(window.logic_summary_label->isVisible());
        EXPECT_FALSE(window.logic_summary_label->text().isEmpty());
        EXPECT_GT(
            share_of(shot, rect_in(window, *window.logic_summary_label), [](QRgb pixel) { return qGray(pixel) < 110; }),
            0.002);
        EXPECT_FALSE(window.logic_top_widget->isVisible());
        const QTableView* const table = window.findChild<QTableView*>("logic_row_group");
        ASSERT_TRUE(table->isVisible());
        EXPECT_GE(table->model()->rowCount(), 2);
        // The viewport leaves out the table headers, so dark pixels here come from the rows.
        EXPECT_GT(share_of(shot, rect_in(window, *table->viewport()), [](QRgb pixel) { return qGray(pixel) < 110; }),
                  0.002);
        // The page list, its Logic row selected.
        ASSERT_TRUE(window.m_input_panel_tree->isVisible());
        // Reads column 1 of the selected row. With no selection, value(0) gives an invalid index
        // and an empty text, so the comparison fails without a crash.
        EXPECT_EQ(window.m_input_panel_tree->selectionModel()->selectedRows(1).value(0).data().toString(), "Logic");
        window.setWindowModified(false);

        // Comes last, so the narrower checks above have already said which part of the page
        // differs.
        expect_like_reference(shot, "standalone_new_logic_page.png");
    }
    run_deferred_deletes();
}
