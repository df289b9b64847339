/*
 * Exercises how a widget finds the window services above it and how a clipboard implementer fills
 * an edit menu. A lookup starts at the given widget, or at the focus widget when none is given,
 * climbs the parents to the nearest one carrying the manager's property and yields the manager
 * stored there. The menu tests pass a fake clipboard's answers through add_edit_actions and
 * compare the resulting entries, with SERVICE_WINDOW as the source of the actions.
 */
#include "grv_action_manager.h"
#include "grv_clipboard_support.h"
#include "grv_file_manager.h"

#include "qt_printers.h"
#include "service_window.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

#include <gtest/gtest.h>

namespace
{
// A clipboard implementer with fixed answers that logs the operations run.
class FAKE_CLIPBOARD : public GRV_CLIPBOARD_SUPPORT
{
public:
    virtual ~FAKE_CLIPBOARD() = default;
    void copy() override { m_log += "copy;"; }
    void paste() override { m_log += "paste;"; }
    void del() override
    {
        // Without permission to delete the request leaves no trace, so a cut then logs "copy;"
        // alone.
        if (can_delete())
            m_log += "del;";
    }
    void select_all() override { m_log += "select_all;"; }
    bool can_copy() const override { return m_can_copy; }
    bool can_paste() const override { return m_can_paste; }
    bool can_delete() const override { return m_can_delete; }
    bool can_select_all() const override { return true; }

    bool m_can_copy = true;
    bool m_can_paste = true;
    bool m_can_delete = false;
    std::string m_log;
};

struct MENU_ENTRY
{
    QString text;
    bool enabled;
    bool operator==(const MENU_ENTRY& other) const { return text == other.text && enabled == other.enabled; }
};

// Keeps the menu's order and turns a separator into "-", so an expected list can also pin where
// the separator stands.
std::vector<MENU_ENTRY> entries(const QMenu& menu)
{
    std::vector<MENU_ENTRY> result;
    for (QAction* action : menu.actions())
        result.push_back({action->isSeparator() ? QString("-") : action->text(), action->isEnabled()});
    return result;
}

// GoogleTest finds this operator through the namespace of MENU_ENTRY, so a failed comparison
// prints readable entries such as "Paste (disabled)".
std::ostream& operator<<(std::ostream& stream, const MENU_ENTRY& entry)
{
    return stream << entry.text.toStdString() << (entry.enabled ? "" : " (disabled)");
}
} // namespace

TEST(GrvWindowServices, ManagersAreFoundOnAnAncestorAlsoFromADialogOfTheWindow)
{
    SERVICE_WINDOW window;
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* editor = new QLineEdit(central);
    EXPECT_EQ(GRV_ACTION_MANAGER::get(editor), static_cast<GRV_ACTION_MANAGER*>(&window));
    EXPECT_EQ(GRV_FILE_MANAGER::get(editor), static_cast<GRV_FILE_MANAGER*>(&window));
    EXPECT_EQ(GRV_ACTION_MANAGER::get(&window), static_cast<GRV_ACTION_MANAGER*>(&window));

    // The dialog is a top-level window yet still a child of the main window, so the climb has to
    // go on past a window boundary.
    QDialog dialog(&window);
    auto* field = new QLineEdit(&dialog);
    GRV_FILE_MANAGER* files = GRV_FILE_MANAGER::get(field);
    ASSERT_EQ(files, static_cast<GRV_FILE_MANAGER*>(&window));
    EXPECT_EQ(files->get_recent_files(), QStringList({"b.wtr", "a.wtr"}));
}

TEST(GrvWindowServices, WithoutAWidgetTheFocusWidgetIsTheStart)
{
    SERVICE_WINDOW window;
    auto* editor = new QLineEdit(&window);
    window.setCentralWidget(editor);
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt reports a focus widget only while its window is active, so the wait has to precede the
    // focus check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(GRV_ACTION_MANAGER::get(), static_cast<GRV_ACTION_MANAGER*>(&window));
}

TEST(GrvWindowServices, NearestPropertyDecidesAndAWronglyTypedOneGivesNull)
{
    SERVICE_WINDOW window;
    auto* panel = new QWidget(&window);
    auto* editor = new QLineEdit(panel);
    panel->setProperty(GRV_ACTION_MANAGER::s_property_name, QString("not a manager"));
    // The variant holds a pointer to the other manager type, which does not convert. The window
    // further up would give a valid answer, so null shows that the search ends at the panel.
    panel->setProperty(GRV_FILE_MANAGER::s_property_name,
                       QVariant::fromValue(static_cast<GRV_ACTION_MANAGER*>(&window)));
    EXPECT_EQ(GRV_ACTION_MANAGER::get(editor), nullptr);
    EXPECT_EQ(GRV_FILE_MANAGER::get(editor), nullptr);
}

TEST(GrvWindowServices, PointerMetatypesAreRegisteredUnderTheirNames)
{
    EXPECT_STREQ(QMetaType::typeName(GRV_ACTION_MANAGER::metatype_id()), "GRV_ACTION_MANAGER*");
    EXPECT_STREQ(QMetaType::typeName(GRV_FILE_MANAGER::metatype_id()), "GRV_FILE_MANAGER*");
    EXPECT_STREQ(QMetaType::typeName(GRV_CLIPBOARD_SUPPORT::metatype_id()), "GRV_CLIPBOARD_SUPPORT*");
    EXPECT_EQ(GRV_ACTION_MANAGER::metatype_id(), qMetaTypeId<GRV_ACTION_MANAGER*>());
}

TEST(GrvWindowServicesDeathTest, NoAncestorWithThePropertyIsFatal)
{
    QWidget lonely;
    // The statement runs in a child process, and "false" must match what that process writes to
    // stderr as it dies.
    EXPECT_DEATH(GRV_ACTION_MANAGER::get(&lonely), "false");
    EXPECT_DEATH(GRV_FILE_MANAGER::get(), "false");
}

TEST(GrvWindowServices, EditActionsAreAddedEnabledByTheWidgetsAnswers)
{
    SERVICE_WINDOW window({GRV_ACTION_MANAGER::DELETE});
    FAKE_CLIPBOARD clipboard;
    clipboard.m_can_paste = false;
    QMenu menu(&window);
    clipboard.add_edit_actions(&menu);
    // Cut is disabled although copying is allowed, because m_can_delete is still false; Paste
    // follows its own flag.
    const std::vector<MENU_ENTRY> expected = {
        {"Cut", false}, {"Copy", true}, {"Paste", false}, {"-", true}, {"Select All", true}};
    EXPECT_EQ(entries(menu), expected);
    EXPECT_FALSE(window.action(GRV_ACTION_MANAGER::PASTE)->isEnabled()) << "the window's own action changed";

    clipboard.m_can_delete = true;
    clipboard.m_can_paste = true;
    QMenu other(&window);
    clipboard.add_edit_actions(&other, &window);
    EXPECT_EQ(entries(other).front(), (MENU_ENTRY{"Cut", true}));
    // Disabled after the first menu and enabled after this one: the window's action follows the
    // answers of the latest call.
    EXPECT_TRUE(window.action(GRV_ACTION_MANAGER::PASTE)->isEnabled());
}

TEST(GrvWindowServices, DefaultCutCopiesThenDeletesWhereAllowed)
{
    FAKE_CLIPBOARD clipboard;
    // The fake does not override cut(), so the inherited default runs here.
    clipboard.cut();
    EXPECT_EQ(clipboard.m_log, "copy;");
    EXPECT_FALSE(clipboard.can_cut());
    clipboard.m_can_delete = true;
    clipboard.cut();
    EXPECT_EQ(clipboard.m_log, "copy;copy;del;");
    EXPECT_TRUE(clipboard.can_cut());
    // Deleting is still allowed at this point, so the refusal comes from copying alone.
    clipboard.m_can_copy = false;
    EXPECT_FALSE(clipboard.can_cut());
}
