/*
 * Builds the five power summary forms without a parent and compares their tables, fonts, palettes
 * and total lines with expected values. The row lists and the forms() table hold those
 * expectations, and one test walks through all of them. Two smaller tests cover details of the
 * legacy form and of the two forms without a total line. Rows are compared by index, so the order
 * in the lists is part of what is checked.
 */
#include "grv_clipboard_support.h"
#include "grv_line_edit.h"
#include "grv_power_summary.h"
#include "grv_power_summary_leg.h"
#include "grv_power_summary_mpa.h"
#include "grv_power_summary_mpa_detailed.h"
#include "grv_power_summary_new.h"

#include "qt_printers.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// One row of a summary table: hidden header text, column 0, column 1.
struct ROW
{
    const char* header;
    const char* label;
    // The text of the value cell in a newly made form, which is a range name and not yet a number.
    const char* range;
};

// 14 rows. The last three share the header "report", so a header does not identify a row; the
// index does.
const std::vector<ROW> s_total_power_rows = {
    {"logic", "x_Logic", "Main_LogicTotalPower"},
    {"ram", "x_RAM", "Main_RAMTotalPower"},
    {"dsp", "x_DSP", "Main_DSPTotalPower"},
    {"clocks", "x_Clock", "Main_ClockTotalPower"},
    {"plls", "x_PLL", "Main_PLLTotalPower"},
    {"io", "x_I/O", "Main_IOTotalPower"},
    {"xcvr", "x_Transceiver", "Main_XCVRTotalPower"},
    {"hps", "x_Hard Processor", "Main_HPSTotalPower"},
    {"hbm", "x_High-Bandwidth Memory", "Main_HBMTotalPower"},
    {"adc", "x_ADC/DAC", "Main_ADCTotalPower"},
    {"thermal_analysis", "x_Static Power", "Main_StaticPower"},
    {"report", "x_Total, Before Veltrim Savings", "Main_TotalPower_Before_VID"},
    {"report", "x_Veltrim Savings", "Main_VIDPowerSavings"},
    {"report", "x_Total, After Veltrim Savings", "Main_TotalPowerAfterVID"},
};

// Nine common rows come first, then routing if asked for, then misc and static, then the total if
// asked for. Both uses below give 12 rows: (true, false) has routing at index 9 and no total,
// while (false, true) has misc at 9 and the total at 11.
std::vector<ROW> dynamic_power_rows(bool routing, bool total)
{
    std::vector<ROW> rows = {
        {"logic", "x_Logic", "Main_LogicDynamicPower"},     {"ram", "x_RAM", "Main_RAMDynamicPower"},
        {"dsp", "x_DSP", "Main_DSPDynamicPower"},           {"clock", "x_Clock", "Main_ClockDynamicPower"},
        {"pll", "x_PLL", "Main_PLLDynamicPower"},           {"io", "x_IO", "Main_IODynamicPower"},
        {"xcvr", "x_Transceiver", "Main_XCVRDynamicPower"}, {"hps", "x_HPS", "Main_HPSDynamicPower"},
        {"hbm", "x_HBM", "Main_HBMDynamicPower"},
    };
    // Has to be added before misc, because the position in the list is the expected row number.
    if (routing)
        rows.push_back({"routing", "x_Routing", "Main_RoutingDynamicPower"});
    rows.push_back({"misc", "x_Miscellaneous", "Main_MiscellaneousDynamicPower"});
    rows.push_back({"static", "x_Static Power", "Main_StaticPower"});
    if (total)
        rows.push_back({"total_power", "x_Total Power", "Main_TotalPower"});
    return rows;
}

// 25 rows. Labels with "xx_" stand below the "x_" row they belong to. Routing is such a row under
// Logic here, whereas dynamic_power_rows lists it with a single "x_".
const std::vector<ROW> s_detailed_rows = {
    {"logic", "x_Logic", "Main_LogicDynamicPower"},
    {"combinational", "xx_Combinational", "Main_CombinationalDynamicPower"},
    {"register", "xx_Register", "Main_RegisterDynamicPower"},
    {"routing", "xx_Routing", "Main_RoutingDynamicPower"},
    {"ram", "x_RAM", "Main_RAMDynamicPower"},
    {"esram", "xx_eSRAM", "Main_ESRAMDynamicPower"},
    {"m20k", "xx_M20K", "Main_M20KDynamicPower"},
    {"mlab", "xx_MLAB", "Main_MLABDynamicPower"},
    {"dsp", "x_DSP", "Main_DSPDynamicPower"},
    {"clock", "x_Clock", "Main_ClockDynamicPower"},
    {"pll", "x_PLL", "Main_PLLDynamicPower"},
    {"io", "x_IO", "Main_IODynamicPower"},
    {"io_analog", "xx_IO Analog", "Main_IOAnalogDynamicPower"},
    {"io_digital", "xx_IO Digital", "Main_IODigitalDynamicPower"},
    {"xcvr", "x_Transceiver", "Main_XCVRDynamicPower"},
    {"aib", "xx_AIB", "Main_AIBDynamicPower"},
    {"hssi_analog", "xx_HSSI Analog", "Main_HSSIAnalogDynamicPower"},
    {"hssi_digital", "xx_HSSI Digital", "Main_HSSIDigitalDynamicPower"},
    {"hps", "x_HPS", "Main_HPSDynamicPower"},
    {"hbm", "x_HBM", "Main_HBMDynamicPower"},
    {"misc", "x_Miscellaneous", "Main_MiscellaneousDynamicPower"},
    {"cram", "xx_Configuration RAM", "Main_CRAMDynamicPower"},
    {"misc_internal", "xx_Miscellaneous (Int.)", "Main_MiscellaneousIntDynamicPower"},
    {"static", "x_Static Power", "Main_StaticPower"},
    {"total_power", "x_Total Power", "Main_TotalPower"},
};

// What one form must look like. The entries in forms() are filled by position, and five flags of
// the same type follow each other, so a swapped pair would compile and check the wrong thing.
struct FORM
{
    // Used for more than the trace: it is the expected object name and, behind "Ui::", the name of
    // the expected base class.
    const char* name;
    // A factory and not a widget, so that a form is built when a test asks for it and is destroyed
    // with that test's pointer.
    std::function<std::unique_ptr<QWidget>()> make;
    QSize size;
    std::vector<ROW> rows;
    bool clipboard;      // a GRV_TABLE_WIDGET with the table clipboard
    bool coloured;       // the light cyan palette
    bool expanding;      // expanding / minimum-expanding size policy
    bool tab_navigation; // tab-key navigation left on
    bool total_line;     // "Main_TotalPower" below the table
    std::vector<int> shell_font_rows;
};

// Binds the form type into a function without arguments, so forms of different classes fit into
// one table. The null parent leaves the unique_ptr as the sole owner.
template <class T>
std::function<std::unique_ptr<QWidget>()> maker()
{
    return [] { return std::make_unique<T>(nullptr); };
}

// Stands for forms in which no value cell uses the shell font.
std::vector<int> no_rows()
{
    return {};
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<FORM>& forms()
{
    static const std::vector<FORM> s_forms = {
        {"GRV_POWER_SUMMARY",
         maker<GRV_POWER_SUMMARY>(),
         {540, 487},
         s_total_power_rows,
         true,
         true,
         true,
         true,
         true,
         no_rows()},
        {"GRV_POWER_SUMMARY_LEG",
         maker<GRV_POWER_SUMMARY_LEG>(),
         {556, 544},
         [] {
             // Copies the 14 shared rows and appends one, so the total lands at index 14, the row
             // named as shell font row further down.
             std::vector<ROW> rows = s_total_power_rows;
             rows.push_back({"report", "x_Total Power", "Main_TotalPower"});
             return rows;
         }(),
         false,
         false,
         true,
         false,
         false,
         // the total, the last row
         {14}},
        {"GRV_POWER_SUMMARY_NEW",
         maker<GRV_POWER_SUMMARY_NEW>(),
         {540, 634},
         dynamic_power_rows(true, false),
         true,
         true,
         true,
         true,
         true,
         {5, 6}},
        {"GRV_POWER_SUMMARY_MPA",
         maker<GRV_POWER_SUMMARY_MPA>(),
         {540, 783},
         dynamic_power_rows(false, true),
         true,
         false,
         false,
         false,
         false,
         no_rows()},
        {"GRV_POWER_SUMMARY_MPA_DETAILED",
         maker<GRV_POWER_SUMMARY_MPA_DETAILED>(),
         {599, 783},
         s_detailed_rows,
         true,
         false,
         false,
         false,
         false,
         no_rows()},
    };
    return s_forms;
}
} // namespace

// Makes each form once and checks it against its entry. Flags are compared with ==, so a form
// without a feature fails as well if it suddenly has it.
TEST(GrvPowerSummaryForms, TablesHoldTheirRowsAndSettings)
{
    for (const FORM& f : forms())
    {
        SCOPED_TRACE(f.name);
        const std::unique_ptr<QWidget> form = f.make();
        EXPECT_EQ(form->objectName(), f.name);
        EXPECT_EQ(form->windowTitle(), "Form");
        EXPECT_EQ(form->size(), f.size);
        // qt_metacast knows the classes that moc saw as bases, so a non-null result shows that the
        // form inherits its Ui class.
        EXPECT_NE(form->qt_metacast((std::string("Ui::") + f.name).c_str()), nullptr);

        auto* table = form->findChild<QTableWidget*>("m_power_summary_table");
        ASSERT_NE(table, nullptr);
        // Holds for the forms with the table clipboard too, so the class name cannot tell the two
        // kinds of table apart; the property checked next does.
        EXPECT_STREQ(table->metaObject()->className(), "QTableWidget");
        EXPECT_EQ(table->property(GRV_CLIPBOARD_SUPPORT::s_property_name).isValid(), f.clipboard);
        ASSERT_EQ(table->columnCount(), 2);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Resource Type");
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Power (W)");
        EXPECT_EQ(table->horizontalHeaderItem(0)->textAlignment(), Qt::AlignCenter);
        EXPECT_FALSE(table->horizontalHeaderItem(1)->font().bold());
        // Has to stop the test on a mismatch, because the loop uses the table's row number as an
        // index into the expected rows.
        ASSERT_EQ(table->rowCount(), static_cast<int>(f.rows.size()));
        for (int row = 0; row < table->rowCount(); ++row)
        {
            SCOPED_TRACE(row);
            EXPECT_EQ(table->verticalHeaderItem(row)->text(), f.rows[row].header);
            EXPECT_EQ(table->item(row, 0)->text(), f.rows[row].label);
            // A default QFont is the application font, so the label cells must not set one of
            // their own.
            EXPECT_EQ(table->item(row, 0)->font(), QFont());
            const QTableWidgetItem* value = table->item(row, 1);
            EXPECT_EQ(value->text(), f.rows[row].range);
            EXPECT_EQ(value->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
            EXPECT_EQ(value->font().pointSize(), 10);
            EXPECT_TRUE(value->font().bold());
            // Rows in the list must have the shell font and the others must not. In
            // GRV_POWER_SUMMARY_NEW these are rows 5 and 6, the io and xcvr values.
            const bool shell =
                std::find(f.shell_font_rows.begin(), f.shell_font_rows.end(), row) != f.shell_font_rows.end();
            EXPECT_EQ(value->font().family() == "MS Shell Dlg 2", shell);
        }
        EXPECT_FALSE(table->verticalHeader()->isVisible());
        EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_TRUE(table->alternatingRowColors());
        EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_FALSE(table->showGrid());
        EXPECT_EQ(table->gridStyle(), Qt::NoPen);
        EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
        EXPECT_FALSE(table->horizontalHeader()->highlightSections());
        EXPECT_FALSE(table->verticalHeader()->highlightSections());
        EXPECT_EQ(table->sizeAdjustPolicy(), QAbstractScrollArea::AdjustToContents);
        EXPECT_FALSE(table->isSortingEnabled());
        EXPECT_EQ(table->tabKeyNavigation(), f.tab_navigation);
        // Both directions are taken together: a form that is not expanding passes if at least one
        // of its two policies differs.
        EXPECT_EQ(table->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding &&
                      table->sizePolicy().verticalPolicy() == QSizePolicy::MinimumExpanding,
                  f.expanding);
        const QPalette palette = table->palette();
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base) == QColor(231, 255, 255), f.coloured);
        if (f.coloured)
        {
            EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Base), QColor(231, 255, 255));
            // Disabled tables turn grey in the base colour alone; the alternate rows keep their
            // cyan in the three groups.
            EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Base), QColor(239, 239, 239));
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                EXPECT_EQ(palette.color(group, QPalette::AlternateBase), QColor(204, 255, 255));
        }

        // Null is the right result for forms without the line; three of the five have none.
        auto* total = form->findChild<GRV_LINE_EDIT*>("Main_TotalPower");
        EXPECT_EQ(total != nullptr, f.total_line);
        if (total != nullptr)
        {
            EXPECT_EQ(total->font().pointSize(), 14);
            EXPECT_TRUE(total->font().bold());
            // The mask keeps just the two flags of interest, and both must be set.
            EXPECT_EQ(total->alignment() & (Qt::AlignRight | Qt::AlignVCenter), Qt::AlignRight | Qt::AlignVCenter);
            EXPECT_FALSE(total->isClearButtonEnabled());
            const auto* label = form->findChild<QLabel*>("totalPowerLabel");
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->text().contains("Total Power (W)"));
        }
    }
}

// These settings belong to the legacy form alone, so they are read from its public members and
// have no field in FORM.
TEST(GrvPowerSummaryForms, LegacyTableFillsNoBackgroundAndScrollsEarly)
{
    GRV_POWER_SUMMARY_LEG form(nullptr);
    EXPECT_FALSE(form.m_power_summary_table->autoFillBackground());
    EXPECT_EQ(form.m_power_summary_table->autoScrollMargin(), 15);
    EXPECT_EQ(form.verticalLayout_3->contentsMargins(), QMargins());
}

// Both forms show their total as the last table row, so the layout below the table exists but must
// hold no rows.
TEST(GrvPowerSummaryForms, AppendedFormLayoutStaysEmptyWithoutTotalLine)
{
    GRV_POWER_SUMMARY_MPA mpa(nullptr);
    GRV_POWER_SUMMARY_MPA_DETAILED detailed(nullptr);
    EXPECT_EQ(mpa.formLayout_2->rowCount(), 0);
    EXPECT_EQ(detailed.formLayout_2->rowCount(), 0);
}
