/*
 * Drives a main or child frame through its menus, its overridable commands and its tool bars. Menu
 * actions are found by menu number and position, so the tests pin the menu layout itself: moving
 * one action breaks them. A subclass counts the commands that arrive through the virtuals, while
 * the base class keeps its own record of file operations and save questions, which the tests read
 * back. The last test follows the process-wide state that tells whether a project is open.
 */
#include "sys_mui/mui_frame_wnd.h"

#include "db_prjset/acf_manager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A frame that counts the calls of its host commands.
class COUNTING_FRAME : public MUI_FRAME_WND
{
public:
    // The base gets a pointer to one of two static records, so the record outlives each frame that
    // uses it.
    explicit COUNTING_FRAME(bool is_main, MUI_FW_STATE_ENUM state = MUI_FW_STATE_NORMAL)
        : MUI_FRAME_WND(is_main ? &s_main_frame : &s_child_frame, state, nullptr, Qt::WindowFlags())
    {
    }

    void on_new_action() override { ++news; }
    void on_open_action() override { ++opens; }
    // Each edit command adds its own letter, so a single string shows both which commands ran and
    // in what order.
    void on_cut_action() override { edits += "t"; }
    void on_copy_action() override { edits += "c"; }
    void on_paste_action() override { edits += "p"; }
    void on_delete_action() override { edits += "d"; }
    void on_select_all_action() override { edits += "a"; }

    int news = 0;
    int opens = 0;
    std::string edits;

private:
    static constexpr MUI_FRAME_INFO s_main_frame{true};
    static constexpr MUI_FRAME_INFO s_child_frame{false};
};

// QMenu::actions() lists separators too, so a position counts them as well as the commands.
QAction* host_action(MUI_FRAME_WND& frame, int menu, int position)
{
    return frame.menu_record()->menu(menu)->actions().at(position);
}
} // namespace

TEST(MuiFrameWnd, TheMenuRecordHoldsSevenMenusWithTheirActionsAtFixedPlaces)
{
    for (const bool is_main : {true, false})
    {
        SCOPED_TRACE(is_main);
        COUNTING_FRAME frame(is_main, MUI_FW_STATE_MAXIMIZED);
        frame.show();
        EXPECT_EQ(frame.is_main_window(), is_main);
        EXPECT_EQ(frame.get_fw_state(), MUI_FW_STATE_MAXIMIZED);
        MUI_MENU_RECORD* record = frame.menu_record();
        ASSERT_NE(record, nullptr);
        // Indexed by menu number: File-like menu 0 has 24 entries, the last menu 57.
        const int counts[] = {24, 14, 16, 4, 4, 4, 57};
        for (int menu = 0; menu < MUI_MENU_RECORD::s_menu_count; ++menu)
        {
            ASSERT_NE(record->menu(menu), nullptr);
            EXPECT_EQ(record->menu(menu)->actions().size(), counts[menu]) << menu;
            EXPECT_TRUE(frame.menuBar()->actions().contains(record->menu(menu)->menuAction()));
        }
        // One below and one past the valid range 0 to 6 must give null instead of reaching outside
        // the record.
        EXPECT_EQ(record->menu(-1), nullptr);
        EXPECT_EQ(record->menu(7), nullptr);
        EXPECT_EQ(host_action(frame, 0, 6)->text(), "&New...");
        EXPECT_EQ(host_action(frame, 1, 13)->text(), "Select &All");
        // Edit and View wait for a tool; a child frame hides the commands a
        // tool takes over.
        EXPECT_FALSE(record->menu(1)->menuAction()->isVisible());
        EXPECT_FALSE(record->menu(2)->menuAction()->isVisible());
        EXPECT_EQ(host_action(frame, 0, 7)->isVisible(), is_main);
        EXPECT_EQ(host_action(frame, 1, 10)->isEnabled(), is_main);
        EXPECT_TRUE(host_action(frame, 0, 21)->isEnabled());
    }
}

TEST(MuiFrameWnd, HostCommandsReachTheVirtualsAndTheBaseOperationsRecord)
{
    COUNTING_FRAME frame(true);
    host_action(frame, 0, 6)->trigger();
    host_action(frame, 0, 7)->trigger();
    // Positions 9 to 13 are triggered in order, which must leave "tcpda" in the edit string.
    for (const int position : {9, 10, 11, 12, 13})
        host_action(frame, 1, position)->trigger();
    EXPECT_EQ(frame.news, 1);
    EXPECT_EQ(frame.opens, 1);
    EXPECT_EQ(frame.edits, "tcpda");

    EXPECT_TRUE(frame.save_modified(true));
    frame.set_save_modified_answer(false);
    EXPECT_FALSE(frame.save_modified(true));
    EXPECT_EQ(frame.save_modified_calls(), 2);

    // The qualified names call the base versions directly, without virtual dispatch.
    EXPECT_TRUE(frame.MUI_FRAME_WND::new_file());
    EXPECT_TRUE(frame.MUI_FRAME_WND::open_file("a.wtr"));
    frame.set_base_results(false, false, false);
    EXPECT_FALSE(frame.MUI_FRAME_WND::new_file());
    EXPECT_FALSE(frame.MUI_FRAME_WND::open_file("b.wtr"));
    EXPECT_FALSE(frame.MUI_FRAME_WND::save_file("c.wtr"));
    // Failed operations are recorded as well: one successful and one refused call make 2, and
    // "b.wtr" is listed although opening it gave false.
    EXPECT_EQ(frame.base_new_file_calls(), 2);
    EXPECT_EQ(frame.base_opened_files(), QStringList({"a.wtr", "b.wtr"}));
    EXPECT_EQ(frame.base_saved_files(), QStringList({"c.wtr"}));
    EXPECT_EQ(frame.state_flags(), 0);
}

TEST(MuiFrameWnd, AToolBarComesWithItsButtonsAndGoesWithTheFrame)
{
    auto frame = std::make_unique<COUNTING_FRAME>(true);
    VFCQ_TOOL_BAR* tool_bar = frame->create_toolbar("WTR", {"one", "two"});
    ASSERT_NE(tool_bar, nullptr);
    frame->addToolBar(Qt::TopToolBarArea, tool_bar);
    frame->show();
    EXPECT_EQ(tool_bar->objectName(), "WTR");
    EXPECT_EQ(tool_bar->windowTitle(), "WTR");
    ASSERT_EQ(tool_bar->actions().size(), 2);
    EXPECT_EQ(tool_bar->actions().at(1)->text(), "two");
    EXPECT_EQ(frame->toolBarArea(tool_bar), Qt::TopToolBarArea);
    // addToolBar made the frame the bar's parent, so the bar is deleted here too and tool_bar must
    // not be used afterwards.
    frame.reset();
}

TEST(MuiProject, AProjectIsOpenWhileItsSettingsManagerExists)
{
    EXPECT_FALSE(mui_project_is_open());
    ACF_MANAGER::open_project(DEV_FAMILY_TALVEX10);
    EXPECT_TRUE(mui_project_is_open());
    // The open project is not tied to a local object, so it has to be closed explicitly or it
    // would still be open after this test.
    ACF_MANAGER::close_project();
    EXPECT_FALSE(mui_project_is_open());
}
