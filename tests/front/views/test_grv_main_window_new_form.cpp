/*
 * These tests check the form as it stands right after setupUi on a plain main window, before
 * window code has filled, cleared or removed anything. Widgets are found by object name and
 * compared with the shared inventory, with naming patterns built from a page key, and with fixed
 * titles and counts. The names matter because the window code and the other tests reach widgets
 * through them. The device and thermal forms are embedded more than once, so lookups treat names
 * inside them separately.
 */
#include "ui_grv_main_window_new.h"

#include "main_window_inventory.h"
#include "qt_printers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <string>

namespace
{
// The navigation layout's form applied to a plain main window, as the
// window template does first in its constructor.
struct NEW_BODY_WINDOW
{
    // Owns the widgets that setupUi creates; the ui member holds only plain pointers to them.
    QMainWindow window;
    Ui::GRV_MAIN_WINDOW_NEW ui;

    NEW_BODY_WINDOW() { ui.setupUi(&window); }

    template <typename T>
    T* find(const QString& name) const
    {
        return find_main_window_object<T>(window, name);
    }
};

// Each key forms the names of a page's parts, as "logic" gives m_logic_tab, logic_summary_label
// and m_logic_splitter. The I/O-IP page is absent because it has no splitter to collapse.
const char* const s_summary_pages[] = {"logic", "ram", "dsp", "clock", "pll", "io", "xcvr", "adc", "hps", "hbm"};
} // namespace

TEST(GrvMainWindowNewForm, EveryObjectOfTheInventoryExistsOnceWithItsClassOnItsPage)
{
    NEW_BODY_WINDOW body;
    expect_inventory(body.window, navigation_window_objects(), *body.ui.m_tab_container, body.ui.centralwidget);
}

TEST(GrvMainWindowNewForm, BoundNamesAreUniqueButTheEmbeddedFormsWhichAppearTwice)
{
    NEW_BODY_WINDOW body;
    QSet<QString> listed;
    for (const MAIN_WINDOW_OBJECT& object : navigation_window_objects())
        listed.insert(object.name);
    QMap<QString, int> counts;
    for (QWidget* widget : body.window.findChildren<QWidget*>())
    {
        // Splitters are counted along with the editors and tables, so their names have to be
        // unique and listed too.
        const bool bound =
            dynamic_cast<GRV_LINE_EDIT*>(widget) != nullptr || dynamic_cast<GRV_COMBO_BOX*>(widget) != nullptr ||
            dynamic_cast<GRV_TABLE_VIEW*>(widget) != nullptr || dynamic_cast<GRV_TABLE_WIDGET*>(widget) != nullptr ||
            qobject_cast<QSplitter*>(widget) != nullptr;
        if (!bound)
            continue;
        ++counts[widget->objectName()];
        // Names inside an embedded form are exempt from the inventory, but they still enter the
        // counts above.
        if (!inside_embedded_form(widget))
        {
            EXPECT_TRUE(listed.contains(widget->objectName())) << widget->objectName().toStdString();
        }
    }
    // The Main page and the docks each hold a device and a thermal form;
    // the Thermal page repeats the user junction temperature of the
    // thermal forms.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    {
        // The lookup leaves out the embedded forms, so it tells whether the name also exists on
        // the pages themselves. Main_User_Tj occurs 3 times, once on a page, which leaves 2
        // embedded; Family occurs twice with none on a page, which also leaves 2. An ordinary name
        // has 1 minus 1, or 0.
        const int in_forms = body.find<QWidget>(it.key()) != nullptr ? 1 : 0;
        const int embedded = it.value() - in_forms;
        EXPECT_TRUE(embedded == 0 || embedded == 2) << it.key().toStdString() << " " << it.value();
    }
    EXPECT_EQ(counts.value("Family"), 2);
    EXPECT_EQ(counts.value("Main_User_Tj"), 3);
    EXPECT_EQ(body.window.findChildren<GRV_DEVICE_PARAMETERS*>().size(), 2);
    EXPECT_EQ(body.window.findChildren<GRV_THERMAL_ANALYSIS*>().size(), 2);
}

TEST(GrvMainWindowNewForm, SummaryPagesHaveTheirPartsInPlace)
{
    NEW_BODY_WINDOW body;
    for (const char* page : s_summary_pages)
    {
        SCOPED_TRACE(page);
        const QString name(page);
        auto* tab = body.find<QWidget>("m_" + name + "_tab");
        auto* label = body.find<QLabel>(name + "_summary_label");
        auto* button = body.find<QPushButton>(name + "_summary_button");
        auto* splitter = body.find<QSplitter>("m_" + name + "_splitter");
        auto* top = body.find<QWidget>(name + "_top_widget");
        auto* summary = body.find<QGroupBox>(name + "_summary_group");
        auto* rails = body.find<QGroupBox>(name + "_power_rails_group");
        // The checks below dereference these pointers, so a missing part has to end the test here.
        ASSERT_TRUE(tab && label && button && splitter && top && summary && rails);
        EXPECT_TRUE(tab->isAncestorOf(label) && tab->isAncestorOf(button) && tab->isAncestorOf(splitter));
        EXPECT_EQ(label->text(), "");
        EXPECT_TRUE(label->wordWrap());
        EXPECT_EQ(button->text(), "H&ide Details");
        EXPECT_TRUE(button->isCheckable());
        EXPECT_EQ(splitter->orientation(), Qt::Vertical);
        ASSERT_EQ(splitter->count(), 2);
        // The top widget has to be pane 0: it is the part that collapsing hides, and the first
        // entry of the splitter's sizes belongs to it.
        EXPECT_EQ(splitter->widget(0), top);
        EXPECT_EQ(summary->parentWidget(), top);
        EXPECT_EQ(rails->parentWidget(), top);
        EXPECT_EQ(rails->title(), "Power rails");
        // Splitting "m_logic_splitter" at the underscores gives three parts with the page key in
        // the middle. A key with an underscore of its own would give four.
        EXPECT_EQ(splitter->objectName().split('_').size(), 3);
    }
    EXPECT_EQ(body.find<QGroupBox>("logic_summary_group")->title(), "Logic summary");
    EXPECT_EQ(body.find<QGroupBox>("xcvr_summary_group")->title(), "Transceiver summary");
    EXPECT_EQ(body.find<QSplitter>("m_hps_splitter")->widget(1), body.find<QWidget>("hps_selection_group"));
    // Ten splitters match the ten page keys above, so no other page has one.
    EXPECT_EQ(body.window.findChildren<QSplitter*>().size(), 10);
    EXPECT_EQ(body.find<QWidget>("m_io_ip_tab")->findChildren<QSplitter*>().size(), 0);
}

TEST(GrvMainWindowNewForm, LabelsShowTheirNamesAndHaveTheirBuddies)
{
    NEW_BODY_WINDOW body;
    int pairs = 0;
    for (QLabel* label : body.window.findChildren<QLabel*>())
    {
        if (inside_embedded_form(label) || label->buddy() == nullptr)
            continue;
        ++pairs;
        const QString name = label->objectName();
        SCOPED_TRACE(name.toStdString());
        // The one label that breaks the naming rule: its name ends in "_2", which its text lacks,
        // so its buddy is checked by pointer instead of by name.
        if (name == "PowerRailConfig_Label_2")
        {
            EXPECT_EQ(label->text(), "PowerRailConfig_Label");
            EXPECT_EQ(label->buddy(), body.ui.m_report_power_rail_config);
            continue;
        }
        EXPECT_EQ(label->text(), name);
        ASSERT_TRUE(name.endsWith("_Label"));
        // Six characters are the length of "_Label", so RAMTotalPower_Label must lead to
        // RAMTotalPower. The suffix is asserted first because chopping would otherwise cut into
        // the name.
        EXPECT_EQ(label->buddy()->objectName(), name.chopped(6));
    }
    // Includes the exception above, which is counted before it is skipped. The fixed total also
    // keeps the loop from passing with no pairs found.
    EXPECT_EQ(pairs, 52);
}

TEST(GrvMainWindowNewForm, WindowPagesAndDocks)
{
    NEW_BODY_WINDOW body;
    EXPECT_EQ(body.window.objectName(), "GRV_MAIN_WINDOW_NEW");
    EXPECT_EQ(body.window.windowTitle(), "Ombrix FPGA Wattrel (New)");
    EXPECT_EQ(body.window.size(), QSize(1468, 973));
    QTabWidget* tabs = body.ui.m_tab_container;
    // Counting from 0, index 12 is the Thermal page. The window itself moves to Main during its
    // preparation.
    EXPECT_EQ(tabs->currentIndex(), 12);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(tabs->isMovable());
    EXPECT_EQ(tabs->focusPolicy(), Qt::NoFocus);
    const char* const titles[] = {"Main",        "Logic",   "RAM", "DSP", "Clock",   "PLL",    "I/O",     "I/O-IP",
                                  "Transceiver", "ADC/DAC", "HPS", "HBM", "Thermal", "Report", "Dovriant"};
    ASSERT_EQ(tabs->count(), 15);
    for (int index = 0; index < tabs->count(); ++index)
    {
        EXPECT_EQ(tabs->tabText(index), titles[index]);
    }
    EXPECT_EQ(body.find<QLabel>("dsp_header")->text(), "DSPs");
    EXPECT_EQ(body.find<QLabel>("hps_header")->text(), "Hard Processor Subsystem");
    EXPECT_TRUE(body.ui.main_warning_box->isReadOnly());
    EXPECT_TRUE(body.ui.main_warning_box->toPlainText().startsWith("The power estimator results"));
    EXPECT_EQ(body.ui.m_recalculate->text(), "Reca&lculate");
    // Before any model is attached, a value cell shows the name of the field it stands for.
    EXPECT_EQ(body.ui.logic_utilization_table->item(1, 2)->text(), "LogicFFUtilization");
    EXPECT_FALSE(body.ui.logic_utilization_table->item(0, 0)->flags() & Qt::ItemIsEditable);

    const auto all =
        QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    // Features and areas are compared as whole flag sets, so an extra flag fails just as a missing
    // one does. The warnings dock differs from the rest in its bottom position and its vertical
    // title bar.
    const struct
    {
        QDockWidget* dock;
        const char* title;
        Qt::DockWidgetArea area;
        Qt::DockWidgetAreas allowed;
        QDockWidget::DockWidgetFeatures features;
    } docks[] = {
        {body.ui.m_dock_power_summary_new, "Power Summary", Qt::LeftDockWidgetArea,
         Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, all},
        {body.ui.m_dock_thermal_analysis_new, "Thermal Analysis", Qt::LeftDockWidgetArea, Qt::AllDockWidgetAreas, all},
        {body.ui.m_dock_device_selection_new, "Device Selection", Qt::LeftDockWidgetArea, Qt::AllDockWidgetAreas, all},
        {body.ui.m_dock_warnings_and_errors_new, "Warnings and Errors", Qt::BottomDockWidgetArea,
         Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea, all | QDockWidget::DockWidgetVerticalTitleBar},
        {body.ui.m_dock_input_panel, "Page Selection", Qt::LeftDockWidgetArea,
         Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, all},
    };
    for (const auto& d : docks)
    {
        SCOPED_TRACE(d.title);
        EXPECT_EQ(d.dock->windowTitle(), d.title);
        EXPECT_EQ(body.window.dockWidgetArea(d.dock), d.area);
        EXPECT_EQ(d.dock->allowedAreas(), d.allowed);
        EXPECT_EQ(d.dock->features(), d.features);
        EXPECT_FALSE(d.dock->isFloating());
    }
    // With this off, Tab leaves the list for the next widget instead of moving between its cells,
    // which keyboard navigation to the family editor relies on.
    EXPECT_FALSE(body.ui.m_input_panel_tree->tabKeyNavigation());
    EXPECT_TRUE(body.ui.error_warning_view->isSortingEnabled());
}

TEST(GrvMainWindowNewForm, AWindowWithANameKeepsIt)
{
    QMainWindow window;
    // The name is set before setupUi, which names a window only if it has no name yet. In the
    // earlier test the unnamed window therefore ends up as GRV_MAIN_WINDOW_NEW.
    window.setObjectName("host_window");
    Ui::GRV_MAIN_WINDOW_NEW ui;
    ui.setupUi(&window);
    EXPECT_EQ(window.objectName(), "host_window");
}
