/*
 * Applies two Qt Designer forms to one main window, the body form first and the standalone form
 * over it, and compares the result with literal expectations. Each test builds its own window, so
 * no widget state passes from one test to the next. A shared table of actions drives both the
 * check of texts, icons and shortcuts and the check that signals reach their slots. No event loop
 * runs here, so work that Qt defers has to be flushed by hand.
 */
#include "ui_grv_main_window.h"
#include "ui_grv_main_window_standalone.h"

#include "main_window_inventory.h"
#include "power_zanm_resources/power_zanm_resources.h"
#include "qt_printers.h"
#include "recording_translator.h"

#include <QtTest>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A window built as the standalone window builds itself: the body form
// applied in the base's constructor, the standalone form in the most
// derived one.
class BODY_WINDOW : public QMainWindow, public Ui::GRV_MAIN_WINDOW
{
    Q_OBJECT

public:
    // While this constructor runs, the object's meta-object is still that of BODY_WINDOW, so the
    // form's connection by name cannot see the slots of a derived class. A slot declared here
    // would be found again by the second form's setupUi and be called twice per signal.
    BODY_WINDOW() { Ui::GRV_MAIN_WINDOW::setupUi(this); }
};

// Records the name of every slot that the standalone form's connection by
// name reached.
class STANDALONE_WINDOW : public BODY_WINDOW, public Ui::GRV_MAIN_WINDOW_STANDALONE
{
    Q_OBJECT

public:
    // The body form is already applied when this body starts. Both Ui bases offer setupUi, so the
    // call has to be qualified.
    STANDALONE_WINDOW()
    {
        // Comes ahead of setupUi because the form's icons are read from Qt resource paths such as
        // ":/vfcq_new.svg".
        power_zanm_init_resources();
        Ui::GRV_MAIN_WINDOW_STANDALONE::setupUi(this);
        // As the standalone window does: the tab container becomes the
        // central widget before the replaced central widgets are discarded.
        setCentralWidget(m_tab_container);
    }

    // Slot names in the order of the calls, so a comparison shows missing, repeated and misordered
    // calls alike.
    QStringList m_called;

private slots:
    // Connection by name needs the exact pattern on_<object name>_<signal>. __func__ yields the
    // bare function name, so renaming a slot changes both the connection and the recorded text.
    void on_m_action_new_triggered() { m_called << __func__; }
    void on_m_action_open_triggered() { m_called << __func__; }
    void on_m_action_save_triggered() { m_called << __func__; }
    void on_m_action_save_as_triggered() { m_called << __func__; }
    void on_m_action_close_triggered() { m_called << __func__; }
    void on_m_action_exit_triggered() { m_called << __func__; }
    void on_m_action_undo_triggered() { m_called << __func__; }
    void on_m_action_redo_triggered() { m_called << __func__; }
    void on_m_action_cut_triggered() { m_called << __func__; }
    void on_m_action_copy_triggered() { m_called << __func__; }
    void on_m_action_paste_triggered() { m_called << __func__; }
    void on_m_action_delete_triggered() { m_called << __func__; }
    void on_m_action_select_all_triggered() { m_called << __func__; }
    void on_m_action_online_resources_triggered() { m_called << __func__; }
    void on_m_action_about_triggered() { m_called << __func__; }
    void on_m_action_resize_all_columns_triggered() { m_called << __func__; }
    void on_m_action_recalculate_triggered() { m_called << __func__; }
    void on_m_file_menu_aboutToShow() { m_called << __func__; }
    void on_m_edit_menu_aboutToShow() { m_called << __func__; }
    void on_m_recalculate_clicked() { m_called << __func__; }
};

struct ACTION
{
    // A pointer to member, so that one static table serves the separate window of each test.
    QAction* STANDALONE_WINDOW::*action;
    const char* name;
    const char* text;
    // Null means that the action must have no icon.
    const char* icon;
    const char* shortcut;
};

// The order of the rows is the order in which the connection test triggers the actions. A new row
// also needs a slot named on_<name>_triggered in STANDALONE_WINDOW, or that test fails.
const std::vector<ACTION>& actions()
{
    using W = STANDALONE_WINDOW;
    static const std::vector<ACTION> s_actions = {
        {&W::m_action_new, "m_action_new", "&New...", ":/vfcq_new.svg", ""},
        {&W::m_action_open, "m_action_open", "&Open...", ":/vfcq_open.svg", ""},
        {&W::m_action_save, "m_action_save", "&Save", ":/vfcq_save.svg", ""},
        {&W::m_action_save_as, "m_action_save_as", "Save &As...", nullptr, ""},
        {&W::m_action_close, "m_action_close", "&Close...", nullptr, ""},
        {&W::m_action_exit, "m_action_exit", "E&xit...", nullptr, ""},
        {&W::m_action_undo, "m_action_undo", "&Undo", ":/vfcq_undo.svg", ""},
        {&W::m_action_redo, "m_action_redo", "&Redo", ":/vfcq_redo.svg", ""},
        {&W::m_action_cut, "m_action_cut", "Cu&t", ":/vfcq_cut.svg", ""},
        {&W::m_action_copy, "m_action_copy", "&Copy", ":/vfcq_copy.svg", ""},
        {&W::m_action_paste, "m_action_paste", "&Paste", ":/vfcq_paste.svg", ""},
        {&W::m_action_delete, "m_action_delete", "&Delete", ":/vfcq_delete.svg", ""},
        {&W::m_action_select_all, "m_action_select_all", "Select &All", nullptr, ""},
        {&W::m_action_online_resources, "m_action_online_resources", "&Online Resources...", ":/vfcq_world.svg", ""},
        {&W::m_action_about, "m_action_about", "&About...", ":/vfcq_zan.svg", ""},
        {&W::m_action_resize_all_columns, "m_action_resize_all_columns", "&Resize All Columns", nullptr, "F5"},
        {&W::m_action_recalculate, "m_action_recalculate", "Re&calculate", ":/vfcq_refresh_simple.svg", "F9"},
    };
    return s_actions;
}

// The entries of a menu: action object names, "-" for a separator.
QStringList entries(const QMenu* menu)
{
    QStringList names;
    for (const QAction* action : menu->actions())
        names << (action->isSeparator() ? QString("-") : action->objectName());
    return names;
}
} // namespace

TEST(GrvMainWindowStandaloneForm, AppliedAfterTheBodyItKeepsTheNameAndTakesSizeAndTitle)
{
    STANDALONE_WINDOW window;
    // The generated setupUi names a window only if it has no name yet, so the body's name stays.
    // Size and title are set unconditionally, so those of the form applied last win.
    EXPECT_EQ(window.objectName(), "GRV_MAIN_WINDOW");
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(window.windowTitle(), "MainWindow");
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.centralWidget(), window.m_tab_container);
    EXPECT_EQ(window.menuBar(), window.m_menubar);
    EXPECT_EQ(window.statusBar(), window.m_statusbar);
    EXPECT_EQ(window.m_menubar->geometry(), QRect(0, 0, 800, 22));

    // The counterpart: a window without an earlier name takes the standalone form's own.
    QMainWindow plain;
    Ui::GRV_MAIN_WINDOW_STANDALONE form;
    form.setupUi(&plain);
    EXPECT_EQ(plain.objectName(), "GRV_MAIN_WINDOW_STANDALONE");
}

TEST(GrvMainWindowStandaloneForm, TheBodysObjectsOutliveTheReplacedCentralWidgets)
{
    STANDALONE_WINDOW window;
    // setCentralWidget discards the previous central widget with deleteLater, which waits for an
    // event loop. Delivering the deferred deletes here makes the old widgets really go, so that
    // the lookups below find only what survived.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const MAIN_WINDOW_OBJECT& expected : main_window_objects())
    {
        SCOPED_TRACE(expected.name);
        QWidget* widget = find_main_window_object(window, expected.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(is_main_window_class(widget, expected.class_name));
        // An entry with an empty page name is looked for under the window as a whole.
        QWidget* page = *expected.page == '\0' ? &window : find_main_window_object(window, expected.page);
        ASSERT_NE(page, nullptr);
        // isAncestorOf is false for the widget itself, so an entry that is its own page needs the
        // equality.
        EXPECT_TRUE(page == widget || page->isAncestorOf(widget));
    }
    EXPECT_EQ(window.findChild<QWidget*>("centralwidget"), nullptr);
    EXPECT_EQ(window.m_tab_container->count(), 15);
}

TEST(GrvMainWindowStandaloneForm, ActionsCarryTheirTextsIconsShortcutsAndStates)
{
    STANDALONE_WINDOW window;
    for (const ACTION& expected : actions())
    {
        SCOPED_TRACE(expected.name);
        QAction* action = window.*expected.action;
        EXPECT_EQ(action->objectName(), expected.name);
        EXPECT_EQ(action->parent(), &window);
        EXPECT_EQ(action->text(), expected.text);
        EXPECT_EQ(action->shortcut(), QKeySequence(expected.shortcut));
        if (expected.icon == nullptr)
        {
            EXPECT_TRUE(action->icon().isNull());
        }
        else
        {
            // Checked before the images are compared, because two icons that both failed to load
            // would give equal null images.
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
            // QIcon has no equality operator, so the rendered pixels are compared.
            EXPECT_EQ(action->icon().pixmap(32, 32).toImage(), QIcon(expected.icon).pixmap(32, 32).toImage());
        }
        // Undo and Redo start both disabled and hidden; the other actions start enabled and
        // visible.
        const bool off = action == window.m_action_undo || action == window.m_action_redo;
        EXPECT_EQ(action->isEnabled(), !off);
        EXPECT_EQ(action->isVisible(), !off);
    }
    // Compared with key codes, since the table's texts pass through the same QKeySequence parsing
    // as the form's.
    EXPECT_EQ(window.m_action_resize_all_columns->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(window.m_action_recalculate->shortcut(), QKeySequence(Qt::Key_F9));
}

TEST(GrvMainWindowStandaloneForm, MenusHoldTheirActionsInOrderAndCloseInNone)
{
    STANDALONE_WINDOW window;
    QStringList bar;
    for (const QAction* action : window.m_menubar->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&View", "&Help"}));
    EXPECT_EQ(window.m_menubar->actions().at(0)->menu(), window.m_file_menu);
    EXPECT_EQ(window.m_menubar->actions().at(3)->menu(), window.menu_Help);

    // QMenu may collapse adjacent or trailing separators on display, but actions() still lists
    // them, hence the two in a row here and the one that ends the View menu.
    EXPECT_EQ(entries(window.m_file_menu), QStringList({"m_action_new", "m_action_open", "m_action_save",
                                                        "m_action_save_as", "-", "-", "m_action_exit"}));
    EXPECT_EQ(entries(window.m_edit_menu),
              QStringList({"m_action_undo", "m_action_redo", "-", "m_action_cut", "m_action_copy", "m_action_paste",
                           "m_action_delete", "-", "m_action_select_all"}));
    EXPECT_EQ(entries(window.m_view_menu), QStringList({"m_action_resize_all_columns", "m_action_recalculate", "-"}));
    EXPECT_EQ(entries(window.menu_Help), QStringList({"m_action_online_resources", "-", "m_action_about"}));

    for (const QMenu* menu : window.findChildren<QMenu*>())
        EXPECT_FALSE(menu->actions().contains(window.m_action_close)) << menu->objectName().toStdString();
    // Goes further than the loop over the menus: no menu bar, toolbar or other widget holds the
    // action either.
    EXPECT_TRUE(window.m_action_close->associatedWidgets().isEmpty());
}

TEST(GrvMainWindowStandaloneForm, ConnectionByNameReachesTheMostDerivedWindowsSlots)
{
    STANDALONE_WINDOW window;
    QStringList expected;
    for (const ACTION& action : actions())
    {
        // Triggering ignores the disabled state, so Undo and Redo reach
        // their slots as well once the window enables them.
        (window.*action.action)->setEnabled(true);
        (window.*action.action)->trigger();
        // For example, m_action_new gives on_m_action_new_triggered, the text that __func__
        // records in the slot.
        expected << QString("on_%1_triggered").arg(action.name);
    }
    // Emitted directly, so no menu has to open on the screen.
    emit window.m_file_menu->aboutToShow();
    emit window.m_edit_menu->aboutToShow();
    // This button comes from the body form, yet its slot is in the derived class: the standalone
    // form's setupUi connects it, as it searches all children of the window.
    window.m_recalculate->click();
    expected << "on_m_file_menu_aboutToShow"
             << "on_m_edit_menu_aboutToShow"
             << "on_m_recalculate_clicked";
    // 17 actions, two menus and one button make 20 entries; a doubled connection would add another
    // and fail.
    EXPECT_EQ(window.m_called, expected);
}

TEST(GrvMainWindowStandaloneForm, EachFormTranslatesItsTextsInItsOwnContext)
{
    QMainWindow body_window;
    Ui::GRV_MAIN_WINDOW body;
    // Has to exist before setupUi, which looks up the texts while it runs.
    RECORDING_TRANSLATOR body_texts;
    body.setupUi(&body_window);
    for (const char* text : {"Ombrix FPGA Wattrel", "Thermal", "Warnings and Errors", "Reca&lculate", "ALMs",
                             "LogicFFUtilization", "Logic Utilization", "HPS Selection", "PowerRailConfig_Label"})
        EXPECT_TRUE(body_texts.m_texts.contains(QString("GRV_MAIN_WINDOW|") + text)) << text;

    QMainWindow standalone_window;
    Ui::GRV_MAIN_WINDOW_STANDALONE standalone;
    RECORDING_TRANSLATOR standalone_texts;
    standalone.setupUi(&standalone_window);
    // Shortcuts are translatable texts too, so F5 and F9 appear among the lookups. The bar after
    // the context keeps the two contexts apart, although one name begins with the other.
    for (const char* text : {"MainWindow", "&New...", "F5", "F9", "&Help"})
        EXPECT_TRUE(standalone_texts.m_texts.contains(QString("GRV_MAIN_WINDOW_STANDALONE|") + text)) << text;
}

#include "test_grv_main_window_standalone_form.moc"
