/*
 * These tests drive the main window with the page list through the stages a user meets: before a
 * family is chosen, after it, and then while pages are collapsed, flagged, selected and labelled.
 * Most build a world that holds a prepared window on a scripted back end, then change widgets or
 * emit signals and read the result back from other widgets. The list rows, the tab pages and the
 * flag map have to agree on row numbers, so many checks look a row up and compare it with the
 * current page. The last tests bring the window up on the bundled data instead, with the working
 * directory and environment set first.
 */
#include "grv_main_window_new.h"

#include "grv_action_manager.h"
#include "grv_error_warning_model.h"
#include "grv_file_manager.h"
#include "grv_input_panel_tree.h"
#include "grv_power_summary_leg.h"
#include "grv_power_summary_mpa.h"
#include "grv_power_summary_mpa_detailed.h"
#include "grv_table_widget_item.h"
#include "grv_zan_instance.h"

#include "wsb_vfcq/vfcq_grid_table_view.h"
#include "wsb_vfcq/vfcq_icon.h"

#include "captured_debug_lines.h"
#include "current_dir.h"
#include "editor_binding.h"
#include "main_window_inventory.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"
#include "scoped_env.h"
#include "scripted_back_end.h"
#include "temp_dir.h"
#include "template_test_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using NEW_BASE = GRV_MAIN_WINDOW_NEW<QMainWindow>;

// The smallest window over the navigation template (see TEMPLATE_TEST_WINDOW).
class TEST_WINDOW_NEW : public TEMPLATE_TEST_WINDOW<NEW_BASE>
{
public:
    using NEW_BASE::add_mnemonics_and_colons;
    using NEW_BASE::central_widget;
    using NEW_BASE::get_summary_content_on_sheet;
    using NEW_BASE::m_summary_splitter_sizes;
    using NEW_BASE::m_tab_flags;
    using NEW_BASE::m_zan;
    using NEW_BASE::populate_view_menu_actions;
    using NEW_BASE::set_flag_on_tree;
    using NEW_BASE::toggle_summary_content;
    using NEW_BASE::update_file_menu_actions;
    using NEW_BASE::update_summary_label;
    using NEW_BASE::write_design;
};

// Delivers the deletions that deleteLater has queued, for every object, because a null receiver
// means no filter. A test body runs no event loop of its own, so without this call such widgets
// would still turn up in findChildren.
void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A prepared window with a model of the family on a scripted back end.
struct NEW_WORLD : TEMPLATE_WINDOW_WORLD<TEST_WINDOW_NEW>
{
    using TEMPLATE_WINDOW_WORLD::TEMPLATE_WINDOW_WORLD;

    // Shows the window at a fixed size.
    void show()
    {
        // Splitter heights and click positions depend on the geometry, so the size is fixed and
        // the call waits until the window is exposed. The collapse test later returns to this same
        // 1400 by 900 after a detour.
        window.resize(1400, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// The titles of the list's rows.
std::vector<std::string> list_titles(const GRV_INPUT_PANEL_TREE& list)
{
    // Column 1 holds the title and column 0 the icon that row_icon reads, so both helpers rest on
    // this column order.
    std::vector<std::string> titles;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        titles.push_back(list.model()->index(row, 1).data().toString().toStdString());
    return titles;
}

// The selected row of the list; -1 for none.
int selected_row(const GRV_INPUT_PANEL_TREE& list)
{
    // selectedRows reports a row just when all its columns are selected. Two or more selected rows
    // also give -1, so a comparison with a row number proves a single, whole-row selection.
    const QModelIndexList rows = list.selectionModel()->selectedRows(1);
    return rows.size() == 1 ? rows.first().row() : -1;
}

// The icon of a list row by name.
std::string row_icon(const GRV_INPUT_PANEL_TREE& list, int row)
{
    // A row without a decoration yields an invalid variant, which converts to a null icon and is
    // reported as "none".
    const QIcon icon = list.model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    if (icon.isNull())
        return "none";
    // Icons are told apart by rendering them at 16 by 16 and comparing the images. The first match
    // wins, and an icon outside this table gives "unknown", so a failed check prints a readable
    // word. The information icon stands for the "other" message type.
    const std::pair<const char*, VFCQ_ICON_ENUM> known[] = {{"error", VFCQ_ICON_MESSAGE_ERROR},
                                                            {"warning", VFCQ_ICON_MESSAGE_WARNING},
                                                            {"other", VFCQ_ICON_MESSAGE_INFORMATION}};
    for (const auto& [name, id] : known)
        if (icon.pixmap(16, 16).toImage() == vfcq_get_icon(id).pixmap(16, 16).toImage())
            return name;
    return "unknown";
}

// Gives the Logic and RAM summaries labelled figures, as the model does.
void fill_summaries(TEST_WINDOW_NEW& window)
{
    // The ampersand is there on purpose: the summary has to drop it and show "Total Power: 1.234
    // W". RAM gets two pairs so that the separator between fields can be checked.
    window.LogicTotalPower_Label->setText("Total &Power:");
    window.LogicTotalPower->setText("1.234 W");
    window.RAMTotalPower_Label->setText("RAM Power:");
    window.RAMTotalPower->setText("0.5 W");
    window.RAMMLABUtilization_Label->setText("MLAB:");
    window.RAMMLABUtilization->setText("45%");
}
} // namespace

TEST(GrvMainWindowNewPrepare, BeforeTheFamilyTheListIsFullAndHidden)
{
    // Declared before the window so that it is destroyed after it.
    SCRIPTED_BACK_END back_end;
    TEST_WINDOW_NEW window;
    EXPECT_TRUE(window.m_tab_container->tabBar()->isHidden());
    window.finalize_ui_pre_family_selection();
    // Before a family is known the list holds a row for each of the form's 15 pages, including the
    // ADC/DAC and HBM pages that some families drop later.
    EXPECT_EQ(list_titles(*window.m_input_panel_tree).size(), 15u);
    EXPECT_TRUE(window.m_input_panel_tree->isHidden());
    EXPECT_EQ(selected_row(*window.m_input_panel_tree), 0);
    EXPECT_FALSE(window.central_widget()->isEnabled());
    EXPECT_FALSE(window.m_dock_input_panel->isEnabled());
    EXPECT_TRUE(window.m_dock_device_selection_new->isHidden());
    EXPECT_TRUE(window.m_dock_thermal_analysis_new->isHidden());
    EXPECT_EQ(window.m_tab_container->currentWidget(), window.m_main_tab);
    EXPECT_EQ(window.m_report_power_rail_config->objectName(), "PowerRailConfig");
    // In the bare form a label with a buddy shows its own object name and the recalculate button
    // has a caption. Empty texts here mean that this stage has already cleared them.
    EXPECT_EQ(window.LogicTotalPower_Label->text(), "");
    EXPECT_EQ(window.m_recalculate->text(), "");
    // Save and Save As wait for a model; a save that gets through anyway
    // writes nothing.
    window.update_file_menu_actions();
    EXPECT_FALSE(window.action(GRV_ACTION_MANAGER::SAVE)->isEnabled());
    EXPECT_FALSE(window.action(GRV_ACTION_MANAGER::SAVE_AS)->isEnabled());
    // The refusal shows in two ways: the return value is false, and the newest log entry is the
    // status message. Reading the back of the log ties the message to this last call.
    EXPECT_FALSE(window.write_design("a.wtr"));
    EXPECT_EQ(window.m_log.back(), "status There is no design to save. 5000");
}

TEST(GrvMainWindowNewPrepare, PerFamilyPagesListAndSummaryForm)
{
    // The page order of the smaller family is the base for the others. Index 10 is Thermal, so HBM
    // goes between HPS and Thermal; index 9 is HPS, so ADC/DAC then goes between Transceiver and
    // HPS. With both inserted the list has 15 titles again.
    const std::vector<std::string> serenta = {"Main",   "Logic",       "RAM", "DSP",     "Clock",  "PLL",     "I/O",
                                              "I/O-IP", "Transceiver", "HPS", "Thermal", "Report", "Dovriant"};
    std::vector<std::string> talvex = serenta;
    talvex.insert(talvex.begin() + 10, "HBM");
    std::vector<std::string> talvex_adc = talvex;
    talvex_adc.insert(talvex_adc.begin() + 9, "ADC/DAC");
    const struct
    {
        const char* what;
        ZAN_FAMILY family;
        bool show_adc, category_level;
        std::vector<std::string> titles;
        const char* summary_class;
        bool adc_row;
    } cases[] = {
        {"Serenta", ZAN_FAMILY::WAVENHOLT, false, false, serenta, "GRV_POWER_SUMMARY_MPA", false},
        {"Serenta by category", ZAN_FAMILY::WAVENHOLT, false, true, serenta, "GRV_POWER_SUMMARY_MPA_DETAILED", false},
        {"Talvex 10", ZAN_FAMILY::KAZRIN, false, false, talvex, "GRV_POWER_SUMMARY_LEG", false},
        {"Talvex 10 with ADC/DAC", ZAN_FAMILY::KAZRIN, true, false, talvex_adc, "GRV_POWER_SUMMARY_LEG", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The setting exists only for cases that ask for it. It is declared before the world, so
        // it is in force while the window is built and lives until the window is gone, and it ends
        // with this pass of the loop.
        std::optional<SCOPED_CFG_VALUE> adc;
        if (c.show_adc)
            adc.emplace("zanm_show_adc_tab", "ON");
        std::optional<SCOPED_CFG_VALUE> category;
        if (c.category_level)
            category.emplace("pan_category_level", "2");
        NEW_WORLD world(c.family);
        TEST_WINDOW_NEW& window = world.window;
        ASSERT_TRUE(world.created);
        EXPECT_EQ(list_titles(*window.m_input_panel_tree), c.titles);
        // The tabs and the list rows name the same pages.
        ASSERT_EQ(window.m_tab_container->count(), static_cast<int>(c.titles.size()));
        // The count was asserted first because this loop uses the tab index to read the expected
        // titles; with more tabs than titles it would run past the end of the vector.
        for (int index = 0; index < window.m_tab_container->count(); ++index)
        {
            EXPECT_EQ(window.m_tab_container->tabText(index).toStdString(), c.titles[index]);
        }
        EXPECT_FALSE(window.m_input_panel_tree->isHidden());
        EXPECT_TRUE(window.m_dock_input_panel->isEnabled());
        EXPECT_TRUE(window.central_widget()->isEnabled());
        EXPECT_TRUE(window.m_dock_device_selection_new->isHidden());
        EXPECT_TRUE(window.m_dock_thermal_analysis_new->isHidden());

        // The summary is looked up by object name to prove that exactly one is in the window, that
        // it is of the class the family and category level call for, and that the member points to
        // that same widget.
        const QList<QWidget*> summaries = window.findChildren<QWidget*>("m_power_summary");
        ASSERT_EQ(summaries.size(), 1);
        EXPECT_STREQ(summaries.first()->metaObject()->className(), c.summary_class);
        EXPECT_EQ(window.m_power_summary, summaries.first());
        if (auto* legacy = dynamic_cast<GRV_POWER_SUMMARY_LEG*>(summaries.first()))
        {
            // The ADC row can appear as plain cell text or as an item object with that name, so
            // both counts are added. The sum is 1 with the ADC setting and 0 without it; a row
            // present in both forms would give 2 and fail.
            EXPECT_EQ(legacy->m_power_summary_table->findItems("Main_ADCTotalPower", Qt::MatchExactly).size() +
                          window.findChildren<GRV_TABLE_WIDGET_ITEM*>("Main_ADCTotalPower").size(),
                      c.adc_row ? 1 : 0);
        }
        for (VFCQ_GRID_TABLE_VIEW* view : window.findChildren<VFCQ_GRID_TABLE_VIEW*>())
        {
            EXPECT_TRUE(view->alternatingRowColors()) << view->objectName().toStdString();
        }
    }
}

TEST(GrvMainWindowNewPrepare, DetailedSummaryCellsBecomeIndentedLabels)
{
    // Set before the window is built, since the category level decides which summary class the
    // window creates. Level 2 gives the detailed table for this family.
    const SCOPED_CFG_VALUE category("pan_category_level", "2");
    NEW_WORLD world(ZAN_FAMILY::WAVENHOLT);
    auto* table = world.window.m_power_summary->findChild<QTableWidget*>("m_power_summary_table");
    ASSERT_NE(table, nullptr);
    std::set<std::string> labels;
    int bound = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int col = 0; col < table->columnCount(); ++col)
            if (const QTableWidgetItem* item = table->item(row, col))
            {
                // Cells of the project's own item type carry model values, and the remaining cells
                // are fixed labels. Empty positions have no item and are skipped by the condition
                // above.
                if (dynamic_cast<const GRV_TABLE_WIDGET_ITEM*>(item) != nullptr)
                    ++bound;
                else
                    labels.insert(item->text().toStdString());
            }
    // The four leading spaces are the indentation itself, so the comparison has to include them.
    EXPECT_EQ(labels.count("    Combinational"), 1u);
    EXPECT_EQ(labels.count("    M20K"), 1u);
    for (const std::string& label : labels)
    {
        // Searching backwards from position 0 can match only at the very start, so this line
        // rejects a label that begins with "x_". The next one rejects "xx_" anywhere in the text.
        EXPECT_NE(label.rfind("x_", 0), 0u) << label;
        EXPECT_EQ(label.find("xx_"), std::string::npos) << label;
    }
    // Turning cells into labels must leave the value cells alone; a table with labels but no bound
    // item would fail here.
    EXPECT_GT(bound, 0);
}

TEST(GrvMainWindowNewSummary, ButtonsHideAndShowTheDetails)
{
    NEW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW_NEW& window = world.window;
    world.show();
    fill_summaries(window);
    // The page has to be the current one before its splitter is laid out and its button can be
    // clicked.
    window.m_tab_container->setCurrentWidget(window.m_logic_tab);
    QSplitter* splitter = window.m_logic_splitter;
    splitter->setSizes({200, 300});
    // QSplitter shares out its real height in the ratio of the numbers given, so 200 and 300 need
    // not come back unchanged. The sizes actually in effect are read back and serve as the
    // reference below.
    const QList<int> before = splitter->sizes();

    QTest::mouseClick(window.logic_summary_button, Qt::LeftButton);
    EXPECT_EQ(window.logic_summary_button->text(), "&Show Details");
    EXPECT_EQ(window.logic_summary_label->text(), "Total Power: 1.234 W");
    EXPECT_TRUE(window.logic_top_widget->isHidden());
    // Collapsing stores the sizes under the page key before the top pane is hidden. Afterwards the
    // splitter reports 0 for that pane, so the old sizes could no longer be read from it.
    EXPECT_EQ(window.m_summary_splitter_sizes.value("logic"), before);
    EXPECT_EQ(splitter->sizes().first(), 0);

    window.m_tab_container->setCurrentWidget(window.m_ram_tab);
    QTest::mouseClick(window.ram_summary_button, Qt::LeftButton);
    // Fields are joined by " | " in the label and by a line break in the tool tip.
    EXPECT_EQ(window.ram_summary_label->text(), "RAM Power: 0.5 W | MLAB: 45%");
    EXPECT_EQ(window.ram_summary_label->toolTip(), "RAM Power: 0.5 W\nMLAB: 45%");

    // Expanding after resizes gives back the sizes of the collapse, not
    // those the collapsed splitter was left with.
    window.m_tab_container->setCurrentWidget(window.m_logic_tab);
    // The detour to a smaller window lays the collapsed splitter out anew, and the return to the
    // first size makes the stored sizes fit again. Events are processed after each step so that
    // each layout really takes place.
    window.resize(1200, 700);
    QCoreApplication::processEvents();
    window.resize(1400, 900);
    QCoreApplication::processEvents();
    QTest::mouseClick(window.logic_summary_button, Qt::LeftButton);
    EXPECT_EQ(window.logic_summary_button->text(), "H&ide Details");
    EXPECT_FALSE(window.logic_top_widget->isHidden());
    EXPECT_EQ(window.logic_summary_label->text(), "");
    EXPECT_EQ(window.logic_summary_label->toolTip(), "");
    // The header row is one line lower without the summary text: the lower
    // pane takes the difference.
    ASSERT_EQ(splitter->sizes().size(), 2);
    EXPECT_EQ(splitter->sizes().first(), before.first());
    EXPECT_NEAR(splitter->sizes().last(), before.last(), 8);

    // A page never collapsed keeps its sizes when shown.
    window.m_tab_container->setCurrentWidget(window.m_dsp_tab);
    QCoreApplication::processEvents();
    const QList<int> dsp = window.m_dsp_splitter->sizes();
    window.toggle_summary_content(false, "dsp");
    EXPECT_EQ(window.m_dsp_splitter->sizes(), dsp);
}

TEST(GrvMainWindowNewSummary, AnEditRefreshesOnlyCollapsedPagesEachWithItsOwnFields)
{
    NEW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW_NEW& window = world.window;
    fill_summaries(window);
    // The DSP page has figures but is never collapsed. Its summary label must stay empty because
    // the page is open, not because there is nothing to show.
    window.DSPTotalPower_Label->setText("DSP Power:");
    window.DSPTotalPower->setText("0.1 W");
    window.toggle_summary_content(true, "logic");
    window.toggle_summary_content(true, "ram");
    // A page with nothing labelled to show stays empty, counted as shown.
    window.toggle_summary_content(true, "clock");
    EXPECT_EQ(window.clock_summary_label->text(), "");

    // New values go straight into the widgets, and the summaries still hold the old text until the
    // signal below. The clock page now has a labelled figure as well, which it lacked when it was
    // collapsed.
    window.LogicTotalPower->setText("2 W");
    window.RAMMLABUtilization->setText("50%");
    window.DSPTotalPower->setText("0.2 W");
    window.ClockTotalPower_Label->setText("Clock Power:");
    window.ClockTotalPower->setText("3 W");
    // Stands for an edit by the user: the window becomes modified and the collapsed pages rebuild
    // their text. Logic goes from 1.234 W to 2 W, while RAM keeps 0.5 W and changes 45% to 50%.
    // Clock stays empty although it was toggled, because its summary text was empty before the
    // edit.
    emit window.m_zan->user_changed_zan();
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.logic_summary_label->text(), "Total Power: 2 W");
    EXPECT_EQ(window.ram_summary_label->text(), "RAM Power: 0.5 W | MLAB: 50%");
    EXPECT_EQ(window.dsp_summary_label->text(), "");
    EXPECT_EQ(window.clock_summary_label->text(), "");
}

TEST(GrvMainWindowNewSummary, ContentIsAppendedAndAPageWithoutGroupLeavesItAlone)
{
    NEW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW_NEW& window = world.window;
    fill_summaries(window);
    QString text = "before";
    QString tool_tip = "tip";
    // Here an unknown page is simply ignored and both strings stay as they were, whereas
    // toggle_summary_content stops the program for the same name.
    window.get_summary_content_on_sheet("nowhere", text, tool_tip);
    EXPECT_EQ(text, "before");
    EXPECT_EQ(tool_tip, "tip");
    // The text already ends in a separator and the first field is added directly after it, with no
    // second one. The tool tip starts empty and gets no leading line break.
    text = "a | ";
    tool_tip.clear();
    window.get_summary_content_on_sheet("logic", text, tool_tip);
    EXPECT_EQ(text, "a | Total Power: 1.234 W");
    EXPECT_EQ(tool_tip, "Total Power: 1.234 W");
}

TEST(GrvMainWindowNewSummaryDeathTest, AMissingPagePartStops)
{
    // The statement runs in a child process, so the world is built inside it and the parent test
    // carries on. The pattern is a regular expression matched against the error output, hence the
    // escaped parentheses. A suite name ending in DeathTest makes GoogleTest run it ahead of the
    // ordinary suites.
    EXPECT_DEATH(
        {
            NEW_WORLD world(ZAN_FAMILY::KAZRIN);
            world.window.toggle_summary_content(true, "nowhere");
        },
        "buttons.size\\(\\) == 1");
}

TEST(GrvMainWindowNewFlags, ListIconsByPriorityAndPagesWithoutARowFlagNothing)
{
    NEW_WORLD world(ZAN_FAMILY::WAVENHOLT);
    TEST_WINDOW_NEW& window = world.window;
    const GRV_INPUT_PANEL_TREE& list = *window.m_input_panel_tree;
    auto* model = window.findChild<GRV_ERROR_WARNING_MODEL*>();
    ASSERT_NE(model, nullptr);
    using T = GRV_ERROR_WARNING_MODEL;
    // The lookup takes a page's title as well as its internal name. The steps below use a third
    // spelling, "IO-IP", for the second row.
    const int logic = list.get_item_index("Logic");
    const int io_ip = list.get_item_index("io_ip");
    // The steps build on each other, so their order matters. Other adds 1, warning 2 and error 4:
    // the value for Logic climbs 1, 3, 7 and falls back through 3 and 1 to 0. The icon follows the
    // most severe flag still set, so clearing the error at 7 leaves 3 and the warning icon.
    const struct
    {
        const char* page;
        T::MSG_TYPE type;
        bool on;
        int row;
        const char* icon;
        uint32_t flags;
    } steps[] = {
        {"Logic", T::OTHER, true, logic, "other", 1},     {"Logic", T::WARNING, true, logic, "warning", 3},
        {"Logic", T::ERROR, true, logic, "error", 7},     {"Logic", T::ERROR, false, logic, "warning", 3},
        {"Logic", T::WARNING, false, logic, "other", 1},  {"Logic", T::OTHER, false, logic, "none", 0},
        {"IO-IP", T::WARNING, true, io_ip, "warning", 2},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string(step.page) + " " + std::to_string(step.type) + (step.on ? " on" : " off"));
        if (step.on)
            emit model->set_warning_and_error_flag(step.page, step.type);
        else
            emit model->clear_warning_and_error_flag(step.page, step.type);
        EXPECT_EQ(row_icon(list, step.row), step.icon);
        EXPECT_EQ(window.m_tab_flags.value(step.row), step.flags);
    }
    // This copy is the state to compare with. None of the names below has a row for this family,
    // so the map must stay equal; an entry stored under a row of -1 would show up as a difference.
    const QMap<int, uint32_t> flags = window.m_tab_flags;
    for (const char* page : {"adc", "HBM", "Nowhere", ""})
        emit model->set_warning_and_error_flag(page, T::ERROR);
    EXPECT_EQ(window.m_tab_flags, flags);
    for (int row = 0; row < list.model()->rowCount(); ++row)
    {
        // After the steps Logic is back to no icon and the I/O-IP row keeps its warning.
        EXPECT_EQ(row_icon(list, row), row == io_ip ? "warning" : "none") << row;
    }
}

TEST(GrvMainWindowNewFlags, TheWarningsListShowsThePageAndSelectsItsRow)
{
    NEW_WORLD world(ZAN_FAMILY::WAVENHOLT);
    TEST_WINDOW_NEW& window = world.window;
    const GRV_INPUT_PANEL_TREE& list = *window.m_input_panel_tree;
    QStandardItemModel rows;
    // The page name is in column 0 and the message in column 1. The double click below is sent for
    // column 1, so the page has to be found from the neighbouring cell of the same row.
    for (const char* page : {"io", "adc", "IO-IP", "Nowhere"})
        rows.appendRow({new QStandardItem(page), new QStandardItem("a message")});
    // This family has no ADC page and "Nowhere" is no page at all, so both cases expect Main and
    // row 0.
    const struct
    {
        int row;
        QWidget* shown;
        int selected;
    } cases[] = {
        {0, window.m_io_tab, list.get_item_index("I/O")},
        {1, window.m_main_tab, 0},
        {2, window.m_io_ip_tab, list.get_item_index("I/O-IP")},
        {3, window.m_main_tab, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        // Each case starts on Main with its row selected, so no result depends on the case before
        // it.
        window.m_tab_container->setCurrentWidget(window.m_main_tab);
        window.m_input_panel_tree->select_item("Main");
        emit window.error_warning_view->doubleClicked(rows.index(c.row, 1));
        EXPECT_EQ(window.m_tab_container->currentWidget(), c.shown);
        EXPECT_EQ(selected_row(list), c.selected);
    }
}

TEST(GrvMainWindowNewNavigation, ListClicksAndViewMenuChangePages)
{
    NEW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW_NEW& window = world.window;
    world.show();
    GRV_INPUT_PANEL_TREE& list = *window.m_input_panel_tree;
    const QModelIndex xcvr = list.model()->index(list.get_item_index("xcvr"), 1);
    // A row outside the visible part of the list cannot be hit by a click, so it is scrolled into
    // view before its rectangle is taken. That rectangle is in viewport coordinates, which is why
    // the click goes to the viewport.
    list.scrollTo(xcvr);
    const QRect cell = list.visualRect(xcvr);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(window.m_tab_container->currentWidget(), window.m_xcvr_tab);

    // The menu's page entries are created by this call, so the search for "I/O" has to come after
    // it.
    window.populate_view_menu_actions(*window.m_view_menu);
    QAction* io = nullptr;
    for (QAction* action : window.m_view_menu->actions())
        if (action->text() == "I/O")
            io = action;
    ASSERT_NE(io, nullptr);
    io->trigger();
    EXPECT_EQ(window.m_tab_container->currentWidget(), window.m_io_tab);
    // Navigation through the menu also has to move the list selection and check the action of the
    // page now shown.
    EXPECT_EQ(selected_row(list), list.get_item_index("io"));
    EXPECT_TRUE(io->isChecked());
}

TEST(GrvMainWindowNewNavigation, TabFromTheListMovesToTheFamilyEditor)
{
    NEW_WORLD world(ZAN_FAMILY::KAZRIN);
    TEST_WINDOW_NEW& window = world.window;
    // The scripted model describes no field, so the window hid the editors;
    // a family's model has the family field.
    window.device_form->Family->show();
    world.show();
    window.m_tab_container->setCurrentWidget(window.m_main_tab);
    // A widget gets the keyboard focus only in the active window, so activation comes before
    // setFocus, and the focus is asserted before the key is sent.
    QApplication::setActiveWindow(&window);
    window.m_input_panel_tree->setFocus();
    ASSERT_TRUE(window.m_input_panel_tree->hasFocus());
    QTest::keyClick(window.m_input_panel_tree, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.device_form->Family);
}

TEST(GrvMainWindowNewMnemonics, OneLetterPerLabelOnAPageColonsOnlyForEditors)
{
    NEW_WORLD world(ZAN_FAMILY::WAVENHOLT);
    TEST_WINDOW_NEW& window = world.window;
    // Clearing the buddied labels first frees their letters, so the outcome depends only on the
    // texts set below.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() != nullptr)
            label->setText(QString());
    // Letters are compared without regard to case. "Total" takes T, "tiles" finds t used and takes
    // i, "T 1" has no free letter and gets only its colon, and "RAM" takes R.
    window.RAMTotalPower_Label->setText("Total");
    window.RAMMLABUtilization_Label->setText("tiles");
    window.RAMMediumUtilization_Label->setText("T 1");
    window.RAMESRAMUtilization_Label->setText("RAM");
    // A buddy that is neither an editor nor a combo box.
    window.logic_header->setBuddy(window.logic_summary_button);
    window.logic_header->setText("Logic");
    window.add_mnemonics_and_colons();
    EXPECT_EQ(window.RAMTotalPower_Label->text(), "&Total:");
    EXPECT_EQ(window.RAMMLABUtilization_Label->text(), "t&iles:");
    EXPECT_EQ(window.RAMMediumUtilization_Label->text(), "T 1:");
    EXPECT_EQ(window.RAMESRAMUtilization_Label->text(), "&RAM:");
    // The buddy here is a button, so the label gets a mnemonic but no colon.
    EXPECT_EQ(window.logic_header->text(), "&Logic");
}

// Brings the window up on the bundled data of the family and checks that
// every editor of the form whose range the data names shows it.
void expect_bound_on_bundled_data(TEST_WINDOW_NEW& window, ZAN_FAMILY family)
{
    // The two stages have to run in this order. Widgets queued for deletion during them are
    // removed before the bindings are examined, so that none of them is mistaken for a live
    // editor.
    window.finalize_ui_pre_family_selection();
    ASSERT_TRUE(window.finalize_ui_post_family_selection(family));
    run_deferred_deletes();
    EXPECT_EQ(window.m_zan->get_error_count(), 0);
    const EDITOR_BINDING binding = editor_binding(window, *window.m_zan, navigation_window_objects());
    // Comparing with an empty list, rather than testing for emptiness, prints the names of the
    // unbound editors on failure. The count below keeps the check from passing when nothing was
    // bound.
    EXPECT_EQ(binding.unbound, std::vector<std::string>{});
    EXPECT_GT(binding.bound, 10);
}

TEST(GrvMainWindowNewBundled, SerentaComesUpBound)
{
    const std::string data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
    const TEMP_DIR work;
    const CURRENT_DIR inside(work.path());
    const SCOPED_ENV common("WTR_COMMON_DIR", data_dir);
    // The window is on the heap so that it can be deleted, and its deferred deletions run, while
    // the working directory and the environment variable are still in place.
    TEST_WINDOW_NEW* window = new TEST_WINDOW_NEW;
    expect_bound_on_bundled_data(*window, ZAN_FAMILY::WAVENHOLT);
    delete window;
    run_deferred_deletes();
}

TEST(GrvMainWindowNewBundled, Talvex10ComesUpBoundWithMnemonicsPerPage)
{
    const std::string data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
    const TEMP_DIR work;
    const CURRENT_DIR inside(work.path());
    const SCOPED_ENV common("WTR_COMMON_DIR", data_dir);
    TEST_WINDOW_NEW* window = new TEST_WINDOW_NEW;
    expect_bound_on_bundled_data(*window, ZAN_FAMILY::KAZRIN);

    for (int index = 0; index < window->m_tab_container->count(); ++index)
    {
        QWidget* page = window->m_tab_container->widget(index);
        SCOPED_TRACE(page->objectName().toStdString());
        // The set is new for each page: a letter must be unique within a page but may be used
        // again on another one.
        std::set<QChar> letters;
        for (const QLabel* label : page->findChildren<QLabel*>())
        {
            if (label->buddy() == nullptr || label->text().isEmpty())
                continue;
            const QString text = label->text();
            const int at = text.indexOf('&');
            if (at != -1)
            {
                // Insertion fails for a letter already in the set, and lower case makes T and t
                // clash. The next check rejects a second ampersand in the same text.
                EXPECT_TRUE(letters.insert(text.at(at + 1).toLower()).second) << text.toStdString();
                EXPECT_EQ(text.indexOf('&', at + 1), -1) << text.toStdString();
            }
            const bool editor = qobject_cast<QComboBox*>(label->buddy()) || qobject_cast<QLineEdit*>(label->buddy());
            // This works both ways: a label for a line edit or combo box must end in a colon, and
            // a label for another kind of buddy must not.
            EXPECT_EQ(text.endsWith(':'), editor) << text.toStdString();
        }
    }

    // A collapsed page shows its figures with the labels' names.
    window->toggle_summary_content(true, "logic");
    EXPECT_FALSE(window->logic_summary_label->text().isEmpty());
    EXPECT_EQ(window->logic_summary_label->text().indexOf('&'), -1);
    delete window;
    run_deferred_deletes();
}
