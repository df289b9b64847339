/*
 * Compares the widget tree that the form's setupUi builds with values written out in the tests:
 * names, classes, layouts, texts, colours and docks. Each test makes its own BODY_WINDOW, so the
 * tests share no widgets and need no order among themselves. The windows are not shown, so the
 * checks read properties and layout structure, not pixels. Larger tests keep a table of expected
 * rows and walk it beside the form, with SCOPED_TRACE naming the row that failed. Tests on the
 * inventory take their names from main_window_objects(), which therefore has to change together
 * with the form.
 */
#include "ui_grv_main_window.h"

#include "main_window_inventory.h"
#include "qt_printers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The body form applied to a plain main window, as the window template does
// first in its constructor.
struct BODY_WINDOW
{
    // The window owns the widgets that setupUi creates, and ui holds plain pointers to them. Those
    // pointers are good for as long as the BODY_WINDOW lives, so a test keeps it in a local
    // variable to its end.
    QMainWindow window;
    Ui::GRV_MAIN_WINDOW ui;

    BODY_WINDOW() { ui.setupUi(&window); }

    // Lets a test look an object up by a name out of a table, where a ui member would have to be
    // spelled in the code. The caller checks the result for null before using it.
    template <typename T>
    T* find(const char* name) const
    {
        return find_main_window_object<T>(window, name);
    }
};

// The field a label names: its own name without "_Label".
QString field_of(const QLabel* label)
{
    // The second label of this name does not end in "_Label": cutting six characters would leave
    // "PowerRailConfig_L". Its field also has a name of its own, so the pair is written out here.
    if (label->objectName() == "PowerRailConfig_Label_2")
        return "m_report_power_rail_config";
    // Cuts six characters without looking at them: "RAMTotalPower_Label" gives "RAMTotalPower". A
    // label whose name ends otherwise needs a case of its own above.
    return label->objectName().chopped(int(strlen("_Label")));
}
} // namespace

// Goes from the inventory to the form; the next test goes the other way, from the form's widgets
// to the inventory. Together they notice an entry without its object as well as a bound widget
// without its entry.
TEST(GrvMainWindowForm, EveryObjectOfTheInventoryExistsOnceWithItsClassOnItsPage)
{
    BODY_WINDOW body;
    expect_inventory(body.window, main_window_objects(), *body.ui.m_tab_container, body.ui.centralwidget);
}

TEST(GrvMainWindowForm, EveryBoundWidgetOfTheFormIsInTheInventory)
{
    BODY_WINDOW body;
    // Names alone are collected here, so this direction does not compare classes or pages.
    QSet<QString> listed;
    for (const MAIN_WINDOW_OBJECT& object : main_window_objects())
        listed.insert(object.name);
    for (QWidget* widget : body.window.findChildren<QWidget*>())
    {
        // Widgets inside an embedded form are passed over, so they need no entry in the inventory
        // for this test. A bound widget added to such a form is not noticed here.
        if (inside_embedded_form(widget))
            continue;
        // What counts as bound is decided by class, except for labels, which also need "_Label" in
        // their name; page headers such as main_header are thereby left out. The name is searched
        // for the text rather than tested for its end, so that PowerRailConfig_Label_2 counts too.
        // A new kind of bound widget has to be added to this condition, or it goes unchecked.
        const bool bound =
            dynamic_cast<GRV_LINE_EDIT*>(widget) != nullptr || dynamic_cast<GRV_COMBO_BOX*>(widget) != nullptr ||
            dynamic_cast<GRV_TABLE_VIEW*>(widget) != nullptr || dynamic_cast<GRV_TABLE_WIDGET*>(widget) != nullptr ||
            qobject_cast<QSplitter*>(widget) != nullptr || qobject_cast<QDockWidget*>(widget) != nullptr ||
            (qobject_cast<QLabel*>(widget) != nullptr && widget->objectName().contains("_Label"));
        if (bound)
        {
            EXPECT_TRUE(listed.contains(widget->objectName())) << widget->objectName().toStdString();
        }
    }
}

TEST(GrvMainWindowForm, PagesAndSplittersFollowTheNamePatternsTheWindowsLookFor)
{
    BODY_WINDOW body;
    // A page name may have underscores in its middle, as m_io_ip_tab has. The splitter pattern
    // below allows letters alone between "m_" and "_splitter".
    const QRegularExpression page_name("^m_[a-z_]+_tab$");
    const QRegularExpression splitter_name("^m_[a-z]+_splitter$");
    int splitters = 0;
    for (const MAIN_WINDOW_OBJECT& object : main_window_objects())
    {
        if (std::string(object.class_name) == "QSplitter")
        {
            ++splitters;
            EXPECT_TRUE(splitter_name.match(object.name).hasMatch()) << object.name;
            // Three parts means exactly one word in the middle: "m_io_splitter" splits into "m",
            // "io" and "splitter". A name like "m_io_ip_splitter" would give four and fail this
            // check as well as the pattern.
            EXPECT_EQ(QString(object.name).split('_').size(), 3) << object.name;
        }
    }
    // Without this count the loop would also pass on an inventory that lists no splitter. The ten
    // are as many as the rows of the splitter test further down, so a new splitter changes both
    // places.
    EXPECT_EQ(splitters, 10);
    ASSERT_EQ(body.ui.m_tab_container->count(), 15);
    for (int index = 0; index < body.ui.m_tab_container->count(); ++index)
    {
        EXPECT_TRUE(page_name.match(body.ui.m_tab_container->widget(index)->objectName()).hasMatch()) << index;
    }
}

TEST(GrvMainWindowForm, WindowAndTabContainerSettings)
{
    BODY_WINDOW body;
    EXPECT_EQ(body.window.objectName(), "GRV_MAIN_WINDOW");
    EXPECT_EQ(body.window.size(), QSize(1468, 973));
    EXPECT_EQ(body.window.windowTitle(), "Ombrix FPGA Wattrel");
    EXPECT_EQ(body.window.centralWidget(), body.ui.centralwidget);
    EXPECT_EQ(body.ui.verticalLayout->contentsMargins(), QMargins());
    EXPECT_EQ(body.ui.verticalLayout->indexOf(body.ui.m_tab_container), 0);

    QTabWidget* tabs = body.ui.m_tab_container;
    EXPECT_EQ(tabs->font().pointSize(), 10);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(tabs->usesScrollButtons());
    EXPECT_FALSE(tabs->tabsClosable());
    EXPECT_TRUE(tabs->isMovable());
    EXPECT_TRUE(tabs->toolTip().isEmpty());
    // The index counts from zero, so 12 is the thirteenth page. Index and widget are both checked:
    // moving a page in front of Thermal breaks the first, choosing another start page breaks both.
    EXPECT_EQ(tabs->currentIndex(), 12);
    EXPECT_EQ(tabs->currentWidget(), body.ui.m_thermal_tab);
    // No fixed least width: the pages take what their contents need, and
    // scroll in a narrower window.
    EXPECT_EQ(body.ui.m_main_tab->minimumSize(), QSize(0, 0));

    // setupUi gives the window its name when it has none yet. A window that named itself before
    // the call must keep that name, which the second window shows.
    QMainWindow named;
    named.setObjectName("GRV_MAIN_WINDOW_STANDALONE");
    Ui::GRV_MAIN_WINDOW ui;
    ui.setupUi(&named);
    EXPECT_EQ(named.objectName(), "GRV_MAIN_WINDOW_STANDALONE");
}

TEST(GrvMainWindowForm, TabTextsAndHeaderTitlesInTabOrder)
{
    struct PAGE
    {
        const char* page;
        const char* tab_text;
        const char* header;
        // Null marks the page whose header has its own markup instead of the common one with the
        // title filled in.
        const char* title;
        const char* layout;
    };
    // The rows stand in tab order and are matched by index, so a page that is added or moved in
    // the form needs the same change here. Tab text and header title are separate columns because
    // they can differ, as "DSP" and "DSPs" do.
    const std::vector<PAGE> pages = {
        {"m_main_tab", "Main", "main_header", "Main", "main_tab_layout"},
        {"m_logic_tab", "Logic", "logic_header", "Logic", "logic_tab_layout"},
        {"m_ram_tab", "RAM", "ram_header", "RAM", "ram_tab_layout"},
        {"m_dsp_tab", "DSP", "dsp_header", "DSPs", "dsp_tab_layout"},
        {"m_clock_tab", "Clock", "clock_header", "Clocks", "clock_tab_layout"},
        {"m_pll_tab", "PLL", "pll_header", "PLLs", "pll_tab_layout"},
        {"m_io_tab", "I/O", "io_header", "I/O", "io_tab_layout"},
        {"m_io_ip_tab", "I/O-IP", "io_ip_header", "I/O-IP", "io_ip_tab_layout"},
        {"m_xcvr_tab", "Transceiver", "xcvr_header", "Transceivers", "xcvr_tab_layout"},
        {"m_adc_tab", "ADC/DAC", "adc_header", "ADC/DAC", "adc_tab_layout"},
        {"m_hps_tab", "HPS", "hps_header", "Hard Processor Subsystem", "hps_tab_layout"},
        {"m_hbm_tab", "HBM", "hbm_header", "High-Bandwidth Memory", "hbm_tab_layout"},
        {"m_thermal_tab", "Thermal", "thermal_analysis_header", "Thermal Analysis", "thermal_tab_layout"},
        {"m_report_tab", "Report", "report_header", "Wattrel Report", "report_tab_layout"},
        {"m_dovriant_tab", "Dovriant", "dovriant_header", nullptr, "dovriant_tab_layout"},
    };
    BODY_WINDOW body;
    QTabWidget* tabs = body.ui.m_tab_container;
    ASSERT_EQ(tabs->count(), static_cast<int>(pages.size()));
    for (int index = 0; index < tabs->count(); ++index)
    {
        const PAGE& expected = pages[index];
        SCOPED_TRACE(expected.page);
        QWidget* page = tabs->widget(index);
        EXPECT_EQ(page->objectName(), expected.page);
        EXPECT_EQ(tabs->tabText(index), expected.tab_text);
        auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->objectName(), expected.layout);
        EXPECT_EQ(layout->contentsMargins(), QMargins());
        auto* header = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->objectName(), expected.header);
        // The whole rich text is compared, not just the visible words, so a change of font size or
        // weight in the form fails here too. For the DSP page, "DSPs" takes the place of %1.
        EXPECT_EQ(header->text(),
                  expected.title == nullptr
                      ? QString("<h1>Dovriant<sup>\u00ae</sup> Regulator Selection</h1>")
                      : QString("<html><head/><body><p><span style=\" font-size:xx-large; font-weight:600;\">%1"
                                "</span></p></body></html>")
                            .arg(expected.title));
        EXPECT_EQ(header->margin(), 4);
        EXPECT_TRUE(header->autoFillBackground());
        const QPalette palette = header->palette();
        // Active and Inactive are checked for the same colours, so that a header looks the same
        // when its window loses the focus. Disabled differs in its text colour and is checked
        // apart below.
        for (const auto group : {QPalette::Active, QPalette::Inactive})
        {
            EXPECT_EQ(palette.color(group, QPalette::WindowText), QColor(255, 255, 255));
            EXPECT_EQ(palette.color(group, QPalette::Base), QColor(255, 255, 255));
            EXPECT_EQ(palette.color(group, QPalette::Window), QColor(0, 113, 203));
        }
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Window), QColor(0, 113, 203));
        // The headers up to Thermal (index 12) keep a fixed height; those of Report (13) and
        // Dovriant (14) have the Preferred policy. Reordering the pages moves this border.
        EXPECT_EQ(header->sizePolicy().verticalPolicy(), index <= 12 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    }
}

TEST(GrvMainWindowForm, SummaryFieldsStandInFormRowsWithTheirLabels)
{
    struct SUMMARY
    {
        const char* form;
        std::vector<const char*> fields;
    };
    // The fields of each entry stand in row order, and their number must equal the form's row
    // count. A row added to a form therefore fails until it is listed here.
    const std::vector<SUMMARY> summaries = {
        {"logic_output_form", {"LogicTotalPower"}},
        {"ram_output_form", {"RAMTotalPower", "RAMMLABUtilization", "RAMMediumUtilization", "RAMESRAMUtilization"}},
        {"dsp_output_form", {"DSPTotalPower", "DSPUtilization"}},
        {"clock_output_form", {"ClockTotalPower"}},
        {"pll_output_form",
         {"PLLTotalPower", "PLLfPLLUtilization", "PLLIOPLLUtilization", "PLLATXPLLUtilization",
          "PLLCMUPLLUtilization"}},
        {"io_output_form",
         {"IOTotalPower", "IOAnalogPower", "IODigitalPower", "IOOffChipPower", "GPIO_Utilization", "HPSIO_Utilization",
          "IO3V_Utilization"}},
        {"xcvr_output_form",
         {"HSSITotalXCVRPower", "HSSITotalAnalogPower", "HSSITotalDigitalPower", "HSSIAIBPower",
          "HSSIChannelUtilization", "HSSIAvgPowerPerChannel"}},
        {"adc_output_form", {"ADCTotalPower", "ADCUtilization"}},
        {"hps_output_form", {"HPS_TOTAL_THERMAL_POWER"}},
        {"hbm_output_form",
         {"HBMTotalPower", "HBMStackPower", "HBMUSERINPUT_HBM0_FREQUENCY", "HBMUSERINPUT_HBM1_FREQUENCY"}},
        {"hps_input_form",
         {"HPS_SWITCH", "HPS_VCCL_HPSVoltage", "HPSUSERINPUT_CPU_FREQUENCY", "HPSUSERINPUT_CPU_APP",
          "HPSUSERINPUT_CPU_NCORES"}},
        {"xcvr_unused_banks_group", {"HSSIUSERINPUT_UNUSED_HSSI_BANKS"}},
        {"formLayout_5", {"m_report_power_rail_config"}},
        {"report_savings_form", {"Main_StatisticalLeakageSavings"}},
        {"formLayout", {"PowerRailConfig"}},
    };
    // The line edits expected to be editable; a line edit in the table that is not named here must
    // be read-only. Fields of other classes, such as combo boxes, skip that check.
    const QSet<QString> writable = {"LogicTotalPower", "HBMTotalPower", "HBMUSERINPUT_HBM0_FREQUENCY",
                                    "HBMUSERINPUT_HBM1_FREQUENCY", "HPSUSERINPUT_CPU_FREQUENCY"};
    BODY_WINDOW body;
    for (const SUMMARY& summary : summaries)
    {
        SCOPED_TRACE(summary.form);
        // Every name of the table is looked up as a form layout, xcvr_unused_banks_group included,
        // whatever its name suggests. Layouts are objects in the window's tree, so findChild
        // reaches them like widgets.
        auto* form = body.window.findChild<QFormLayout*>(summary.form);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->rowCount(), static_cast<int>(summary.fields.size()));
        if (QString(summary.form).endsWith("_output_form"))
        {
            EXPECT_EQ(form->verticalSpacing(), 3);
        }
        for (int row = 0; row < form->rowCount(); ++row)
        {
            auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            // A field with a named row beside it stands first in a row
            // layout of the two.
            QLayoutItem* const item = form->itemAt(row, QFormLayout::FieldRole);
            QWidget* field = item->widget();
            // An item that holds a layout returns null from widget(). This is the case for the
            // Transceiver total: xcvr_total_row stands in the field's place, and its first item is
            // HSSITotalXCVRPower.
            if (field == nullptr && item->layout() != nullptr && item->layout()->count() != 0)
                field = item->layout()->itemAt(0)->widget();
            ASSERT_NE(label, nullptr);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->objectName(), summary.fields[row]);
            // Ties the two columns of a row together by name, so two labels swapped between rows
            // fail even though the fields are in order.
            EXPECT_EQ(field_of(label), field->objectName());
            if (auto* edit = qobject_cast<QLineEdit*>(field))
            {
                EXPECT_EQ(edit->isReadOnly(), !writable.contains(edit->objectName())) << summary.fields[row];
            }
        }
    }
}

// The Transceiver page's total has the dies' own power beside it, its label
// between the two.
TEST(GrvMainWindowForm, TheTransceiverTotalHasTheDiesPowerBesideIt)
{
    BODY_WINDOW body;
    auto* row = body.window.findChild<QHBoxLayout*>("xcvr_total_row");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->count(), 3);
    EXPECT_EQ(row->itemAt(0)->widget(), body.ui.HSSITotalXCVRPower);
    EXPECT_EQ(row->itemAt(1)->widget(), body.ui.HSSIDiePower_Label);
    EXPECT_EQ(row->itemAt(2)->widget(), body.ui.HSSIDiePower);
    // The summary test looks at the first widget of this row alone, so the read-only state of the
    // second field is checked here.
    EXPECT_TRUE(body.ui.HSSIDiePower->isReadOnly());
}

TEST(GrvMainWindowForm, LabelsShowTheirOwnNamesAndPointAtTheirFields)
{
    // These labels are expected to have no buddy at all. The set is not the writable one of the
    // summary test: ClockTotalPower is here but not there, and HPSUSERINPUT_CPU_FREQUENCY is there
    // but not here.
    const QSet<QString> without_buddy = {"LogicTotalPower_Label", "ClockTotalPower_Label", "HBMTotalPower_Label",
                                         "HBMUSERINPUT_HBM0_FREQUENCY_Label", "HBMUSERINPUT_HBM1_FREQUENCY_Label"};
    BODY_WINDOW body;
    int labels = 0;
    for (QLabel* label : body.window.findChildren<QLabel*>(QRegularExpression("_Label")))
    {
        if (inside_embedded_form(label))
            continue;
        ++labels;
        SCOPED_TRACE(label->objectName().toStdString());
        const QString name = label->objectName();
        // Object names are unique in the form, while two labels show the text
        // PowerRailConfig_Label. The second one has "_2" in its name but not in its text.
        EXPECT_EQ(label->text(), name == "PowerRailConfig_Label_2" ? QString("PowerRailConfig_Label") : name);
        if (without_buddy.contains(name))
        {
            EXPECT_EQ(label->buddy(), nullptr);
        }
        else
        {
            ASSERT_NE(label->buddy(), nullptr);
            EXPECT_EQ(label->buddy()->objectName(), field_of(label));
        }
    }
    // Counts the labels outside embedded forms, so that one that was dropped or renamed away from
    // the pattern is noticed; the loop by itself would just see one label fewer. Adding a label to
    // the form means raising this number.
    EXPECT_EQ(labels, 52);
    // Both labels show the same text, so their buddies are what tells them apart: one leads to the
    // Report page's field, the other to PowerRailConfig.
    EXPECT_EQ(body.ui.PowerRailConfig_Label_2->buddy(), body.ui.m_report_power_rail_config);
    EXPECT_EQ(body.ui.PowerRailConfig_Label->buddy(), body.ui.PowerRailConfig);
    // One line: wrapped, the form cut its second line.
    EXPECT_FALSE(body.ui.HSSIAvgPowerPerChannel_Label->wordWrap());
    EXPECT_EQ(body.ui.HSSIAvgPowerPerChannel_Label->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(GrvMainWindowForm, ResourcePagesSplitTheirSummaryAndRailsFromTheRows)
{
    struct SPLIT
    {
        const char* splitter;
        // The name of the row layout inside the splitter's first widget, not of a group box,
        // although it ends in "_group". The summary and the rails are the two group boxes in that
        // layout.
        const char* top;
        const char* summary;
        const char* summary_title;
        int summary_stretch;
        const char* rails_group;
        int rails_stretch;
        const char* rails_view;
        const char* second;
        int second_stretch;
    };
    // Names and stretch factors do not follow one rule for all pages, so they are written out in
    // full. The HPS page, for example, calls its rails view rail_currents and gives its lower part
    // a stretch of 0, and the Transceiver page's lower part is xcvr_row.
    const std::vector<SPLIT> pages = {
        {"m_logic_splitter", "logic_top_group", "logic_summary_group", "Logic Summary", 2, "logic_power_rails_group", 2,
         "logic_power_supply_currents", "logic_row_group", 4},
        {"m_ram_splitter", "ram_top_group", "ram_summary_group", "RAM Summary", 1, "ram_power_rails_group", 2,
         "ram_power_supply_currents", "ram_row_group", 4},
        {"m_dsp_splitter", "dsp_top_group", "dsp_summary_group", "DSP Summary", 1, "dsp_power_rails_group", 2,
         "dsp_power_supply_currents", "dsp_row_group", 4},
        {"m_clock_splitter", "clock_top_group", "clock_summary_group", "Clock Summary", 1, "clock_power_rails_group", 2,
         "clock_power_supply_currents", "clock_row_group", 4},
        {"m_pll_splitter", "pll_top_group", "pll_summary_group", "PLL Summary", 2, "pll_power_rails_group", 2,
         "pll_power_supply_currents", "pll_row_group", 5},
        {"m_io_splitter", "io_top_group", "io_summary_group", "I/O Summary", 1, "io_power_rails_group", 2,
         "io_power_supply_currents", "io_row_group", 1},
        {"m_xcvr_splitter", "xcvr_top_group", "xcvr_summary_group", "Transceiver Summary", 4, "xcvr_power_rails_group",
         4, "xcvr_power_supply_currents", "xcvr_row", 1},
        {"m_adc_splitter", "adc_top_group", "adc_summary_group", "ADC/DAC Summary", 1, "adc_power_rails_group", 2,
         "adc_power_supply_currents", "adc_row", 4},
        {"m_hps_splitter", "hps_top_group", "hps_summary_group", "HPS Summary", 4, "hps_power_rails_group", 4,
         "rail_currents", "hps_selection_group", 0},
        {"m_hbm_splitter", "hbm_top_group", "hbm_summary_group", "HBM Summary", 1, "hbm_power_rails_group", 0,
         "hbm_power_supply_currents", "hbm_row_group", 4},
    };
    BODY_WINDOW body;
    for (const SPLIT& expected : pages)
    {
        SCOPED_TRACE(expected.splitter);
        auto* splitter = body.find<QSplitter>(expected.splitter);
        ASSERT_NE(splitter, nullptr);
        EXPECT_EQ(splitter->orientation(), Qt::Vertical);
        ASSERT_EQ(splitter->count(), 2);
        // The splitter's first widget is reached by position and is not checked by name; what
        // identifies it is the layout it carries. The cast also fails if the summary and the rails
        // no longer stand side by side.
        auto* top = qobject_cast<QHBoxLayout*>(splitter->widget(0)->layout());
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->objectName(), expected.top);
        EXPECT_EQ(top->contentsMargins(), QMargins());
        ASSERT_EQ(top->count(), 2);
        auto* summary = qobject_cast<QGroupBox*>(top->itemAt(0)->widget());
        auto* rails = qobject_cast<QGroupBox*>(top->itemAt(1)->widget());
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(rails, nullptr);
        EXPECT_EQ(summary->objectName(), expected.summary);
        EXPECT_EQ(summary->title(), expected.summary_title);
        EXPECT_EQ(summary->sizePolicy().verticalStretch(), expected.summary_stretch);
        EXPECT_EQ(summary->layout()->contentsMargins(), QMargins(4, 4, 4, 4));
        EXPECT_EQ(rails->objectName(), expected.rails_group);
        EXPECT_EQ(rails->title(), "Power Rails");
        EXPECT_EQ(rails->sizePolicy().verticalStretch(), expected.rails_stretch);
        EXPECT_EQ(rails->layout()->contentsMargins(), QMargins(4, 4, 4, 4));
        ASSERT_EQ(rails->layout()->count(), 1);
        EXPECT_EQ(rails->layout()->itemAt(0)->widget()->objectName(), expected.rails_view);
        QWidget* second = splitter->widget(1);
        EXPECT_EQ(second->objectName(), expected.second);
        // A vertical splitter shares out its height by the vertical stretch of its children's size
        // policies, so this value affects how much the lower part gains when the window grows.
        EXPECT_EQ(second->sizePolicy().verticalStretch(), expected.second_stretch);
    }
    EXPECT_EQ(body.ui.hps_selection_group->title(), "HPS Selection");
    // Comparing whole size policies takes in the stretch factors, so both must be zero for this
    // view and the RAM one. The Transceiver view has a vertical stretch of 2 and is checked by
    // that value alone.
    EXPECT_EQ(body.ui.logic_power_supply_currents->sizePolicy(),
              QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum));
    EXPECT_EQ(body.ui.ram_power_supply_currents->sizePolicy(), QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum));
    EXPECT_EQ(body.ui.xcvr_power_supply_currents->sizePolicy().verticalStretch(), 2);
    EXPECT_EQ(body.ui.ram_top_group->stretch(0), 1);
    EXPECT_EQ(body.ui.ram_top_group->stretch(1), 1);
}

TEST(GrvMainWindowForm, LogicUtilizationTableCarriesRangeNamesAsItemTexts)
{
    BODY_WINDOW body;
    GRV_TABLE_WIDGET* table = body.ui.logic_utilization_table;
    EXPECT_EQ(table->parentWidget(), body.ui.logic_summary_group);
    EXPECT_EQ(body.ui.logic_summary_layout->indexOf(table), 1);
    ASSERT_EQ(table->columnCount(), 3);
    ASSERT_EQ(table->rowCount(), 4);
    const QStringList columns = {"Logic Utilization", "Memory Utilization", "Total Utilization"};
    const QStringList rows = {"ALMs", "FFs", "LABs", "LAB FFs"};
    // Listed row by row, three names to a row: row 2 and column 1 give index 2 * 3 + 1 = 7,
    // LogicLABRAMUtilization. The order has to follow the row and column titles above.
    const QStringList names = {"LogicLUTLogicUtilization",   "LogicLUTRAMUtilization",   "LogicLUTUtilization",
                               "LogicFFLogicUtilization",    "LogicFFRAMUtilization",    "LogicFFUtilization",
                               "LogicLABLogicUtilization",   "LogicLABRAMUtilization",   "LogicLABUtilization",
                               "LogicLABFFLogicUtilization", "LogicLABFFRAMUtilization", "LogicLABFFUtilization"};
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), columns[column]);
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ(table->verticalHeaderItem(row)->text(), rows[row]);
        for (int column = 0; column < 3; ++column)
        {
            const QTableWidgetItem* item = table->item(row, column);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(), names[row * 3 + column]);
            EXPECT_EQ(item->textAlignment(), int(Qt::AlignCenter));
            EXPECT_EQ(item->background().color(), QColor(204, 255, 255));
            // The flags must match exactly. A new table item is editable by default, so the form
            // has to take that flag away, and leaving it on fails here.
            EXPECT_EQ(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
    }
    // Sorting would move the items to other rows, and a name would no longer stand in the cell its
    // row title describes.
    EXPECT_FALSE(table->isSortingEnabled());
}

TEST(GrvMainWindowForm, ThermalPageHoldsItsFieldsAndTheRecalculationRow)
{
    BODY_WINDOW body;
    QGridLayout* grid = body.ui.gridLayout_4;
    EXPECT_EQ(body.ui.gridLayout->itemAtPosition(0, 0)->layout(), grid);
    EXPECT_EQ(body.ui.gridLayout->itemAtPosition(3, 0)->widget(), body.ui.thermal_row_group);
    EXPECT_EQ(grid->horizontalSpacing(), 15);
    EXPECT_EQ(grid->verticalSpacing(), 3);
    const QMargins margins = grid->contentsMargins();
    EXPECT_EQ(margins.left(), 7);
    EXPECT_EQ(margins.right(), 7);
    EXPECT_EQ(margins.bottom(), 7);
    EXPECT_EQ(grid->columnStretch(1), 2);
    EXPECT_EQ(grid->columnStretch(3), 1);
    EXPECT_EQ(grid->columnStretch(5), 1);

    struct CELL
    {
        int row;
        int column;
        const char* name;
    };
    // The rows and columns are those of the inner grid, with labels in columns 0, 3 and 5 and
    // their fields in 1, 4 and 6. Row 5, column 1 is left out because it holds a layout, whose
    // item has no widget; it is checked at the end of the test.
    const std::vector<CELL> cells = {
        {2, 0, "ThermalCalcMode_Label"},
        {2, 1, "ThermalCalcMode"},
        {2, 3, "Main_User_Tj_Label"},
        {2, 4, "Main_User_Tj"},
        {2, 5, "ThermalPsiJCMax_Label"},
        {2, 6, "ThermalPsiJCMax"},
        {3, 0, "ThermalApplyMargin_Label"},
        {3, 1, "ThermalApplyMargin"},
        {3, 3, "ThermalTA_Label"},
        {3, 4, "ThermalTA"},
        {4, 0, "ThermalTsdMethod_Label"},
        {4, 1, "ThermalTsdMethod"},
        {4, 3, "ThermalPsiCAInput_Label"},
        {4, 4, "ThermalPsiCAInput"},
        {5, 0, "ThermalRecalcMode_Label"},
        {5, 3, "ThermalTJMAX_Label"},
        {5, 4, "ThermalTJMAX"},
    };
    for (const CELL& cell : cells)
    {
        QLayoutItem* item = grid->itemAtPosition(cell.row, cell.column);
        ASSERT_NE(item, nullptr) << cell.name;
        ASSERT_NE(item->widget(), nullptr) << cell.name;
        EXPECT_EQ(item->widget()->objectName(), cell.name);
    }
    // The fields start in row 2, and the two rows above them must stay empty. itemAtPosition
    // returns null for a cell without an item.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            EXPECT_EQ(grid->itemAtPosition(row, column), nullptr);
    EXPECT_TRUE(body.ui.ThermalPsiJCMax->isReadOnly());
    EXPECT_FALSE(body.ui.ThermalTA->isReadOnly());

    // The recalculation row: the mode and the button share column 1 of row 5.
    ASSERT_NE(grid->itemAtPosition(5, 1), nullptr);
    auto* row = qobject_cast<QHBoxLayout*>(grid->itemAtPosition(5, 1)->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->objectName(), "horizontalLayout");
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->itemAt(0)->widget(), body.ui.ThermalRecalcMode);
    EXPECT_EQ(row->itemAt(1)->widget(), body.ui.m_recalculate);
    EXPECT_EQ(row->stretch(0), 2);
    EXPECT_EQ(row->stretch(1), 1);
    // The ampersand marks the letter after it as the button's shortcut, so the button shows
    // "Recalculate" with Alt+L to press it.
    EXPECT_EQ(body.ui.m_recalculate->text(), "Reca&lculate");
    EXPECT_EQ(body.ui.ThermalRecalcMode_Label->buddy(), body.ui.ThermalRecalcMode);
}

TEST(GrvMainWindowForm, MainPageHoldsTheTwoFormsAndTheWarningBand)
{
    BODY_WINDOW body;
    QVBoxLayout* layout = body.ui.main_tab_layout;
    // The item at index 0 is the page header, which the test of the tab texts checks; the three
    // groups follow it.
    ASSERT_EQ(layout->count(), 4);
    EXPECT_EQ(layout->itemAt(1)->widget(), body.ui.main_input_parameters_group);
    EXPECT_EQ(layout->itemAt(2)->widget(), body.ui.main_thermal_analysis_group);
    EXPECT_EQ(layout->itemAt(3)->widget(), body.ui.main_warning_box);
    // The Device Selection form takes the free height; the Thermal Analysis
    // group the height its three lines need.
    EXPECT_EQ(layout->stretch(1), 1);
    EXPECT_EQ(layout->stretch(2), 0);
    EXPECT_EQ(body.ui.main_input_parameters_group->title(), "Device Selection");
    EXPECT_EQ(body.ui.main_thermal_analysis_group->title(), "Thermal Analysis");
    EXPECT_TRUE(body.ui.main_warning_box->autoFillBackground());
    // This blue is not the one of the page headers: its last component is 197 where theirs is 203.
    EXPECT_EQ(body.ui.main_warning_box->palette().color(QPalette::Active, QPalette::Window), QColor(0, 113, 197));
    EXPECT_TRUE(body.ui.main_warning_text->wordWrap());
    EXPECT_EQ(body.ui.main_warning_text->margin(), 2);
    EXPECT_EQ(body.ui.main_warning_text->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
    // Just the beginning and the end of the text are compared, so the wording between them can
    // change without touching this test.
    EXPECT_TRUE(body.ui.main_warning_text->text().startsWith("The power estimator results are based on"));
    EXPECT_TRUE(body.ui.main_warning_text->text().endsWith("the environmental operating conditions."));
}

TEST(GrvMainWindowForm, InfoTextsAndTheGuidelinesLinkIntoTheDataFolder)
{
    BODY_WINDOW body;
    EXPECT_TRUE(body.ui.io_ip_info->text().contains("<strong>Analog Power</strong>"));
    EXPECT_TRUE(body.ui.xcvr_info->text().contains("<span style=\" font-weight:600;\">do not</span>"));
    for (QLabel* info : {body.ui.io_ip_info, body.ui.xcvr_info, body.ui.dovriant_info})
    {
        EXPECT_TRUE(info->wordWrap());
        EXPECT_EQ(info->margin(), 4);
    }

    QTextDocument document;
    // The label's rich text is parsed as a document so that paragraphs can be counted as blocks,
    // whatever tags the markup uses for them.
    document.setHtml(body.ui.dovriant_info->text());
    EXPECT_EQ(document.blockCount(), 3);
    // Captures the target of a link that has the words "Pin Connection Guidelines" after it. The
    // dot does not match a line break, so link and words have to stand on one line of the markup.
    const QRegularExpressionMatch link =
        QRegularExpression("<a href=\"([^\"]+)\">.*Pin Connection Guidelines").match(body.ui.dovriant_info->text());
    ASSERT_TRUE(link.hasMatch());
    const QString target = link.captured(1);
    EXPECT_TRUE(QDir::isRelativePath(target)) << target.toStdString();
    // The target is resolved against the data folder of the source tree and must name an existing
    // file there. It is taken as a plain file name, so a target with a "#" part for a place in the
    // page would fail.
    const QFileInfo page(QString(WTR_TEST_SOURCE_DIR) + "/../data/" + target);
    EXPECT_TRUE(page.isFile()) << page.filePath().toStdString();
}

TEST(GrvMainWindowForm, DocksStandWhereTheWindowExpectsThem)
{
    BODY_WINDOW body;
    const auto vertical_dock = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                               QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetVerticalTitleBar;
    struct DOCK
    {
        QDockWidget* dock;
        const char* title;
        QDockWidget::DockWidgetFeatures features;
        Qt::DockWidgetAreas allowed;
        Qt::DockWidgetArea area;
        QWidget* content;
    };
    // The first three docks share the features with the vertical title bar. The warnings dock is
    // compared with the features of a newly made QDockWidget, so it has to keep Qt's defaults,
    // whatever they are.
    const std::vector<DOCK> docks = {
        {body.ui.m_dock_power_summary, "Power Summary", vertical_dock, Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea,
         Qt::RightDockWidgetArea, body.ui.m_power_summary},
        {body.ui.m_dock_thermal_analysis, "Thermal Analysis", vertical_dock, Qt::AllDockWidgetAreas,
         Qt::RightDockWidgetArea, body.ui.widget_4},
        {body.ui.m_dock_device_selection, "Device Selection", vertical_dock, Qt::AllDockWidgetAreas,
         Qt::RightDockWidgetArea, body.ui.widget_2},
        {body.ui.m_dock_warnings_and_errors, "Warnings and Errors", QDockWidget().features(),
         Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea, Qt::BottomDockWidgetArea, body.ui.error_warning_view},
    };
    for (const DOCK& expected : docks)
    {
        SCOPED_TRACE(expected.title);
        EXPECT_EQ(expected.dock->parentWidget(), &body.window);
        EXPECT_EQ(expected.dock->windowTitle(), expected.title);
        EXPECT_EQ(expected.dock->features(), expected.features);
        EXPECT_EQ(expected.dock->allowedAreas(), expected.allowed);
        EXPECT_EQ(body.window.dockWidgetArea(expected.dock), expected.area);
        EXPECT_FALSE(expected.dock->isFloating());
        // The content sits inside the dock's inner widget, not directly in the dock, so its parent
        // is what dock->widget() returns.
        EXPECT_EQ(expected.content->parentWidget(), expected.dock->widget());
    }
    EXPECT_EQ(body.ui.m_dock_warnings_and_errors->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(body.ui.verticalLayout_15->contentsMargins(), QMargins(4, 4, 4, 4));

    GRV_TABLE_VIEW* view = body.ui.error_warning_view;
    EXPECT_EQ(view->textElideMode(), Qt::ElideRight);
    EXPECT_TRUE(view->isSortingEnabled());
    EXPECT_TRUE(view->wordWrap());
    EXPECT_TRUE(view->horizontalHeader()->stretchLastSection());
    // isHidden tells that the header itself was hidden. isVisible would be false here in either
    // case, because the window is not shown.
    EXPECT_TRUE(view->verticalHeader()->isHidden());
    EXPECT_FALSE(view->verticalHeader()->stretchLastSection());
}
