// Every run of the bundled samples that the batch command makes (each sample
// as its own family, the older designs also as Serenta designs), opened in
// the tabbed window, and checked as a user adds up what the window shows:
// the figures are read from the window's own models (the texts of the bound
// editors and the cells of the table models, as shown), never from an
// outputs file. The Report's rails and its statistical leakage savings add
// up to the total power of the summary dock; each page's total is the sum of
// its rows and of its named rows, or its label says what else it holds; and
// on a design with VID savings each page says which side of the savings its
// summary and its rail table are on.
//
// Shown figures have three decimals (two and an exponent below 0.001), so a
// sum of them may stray from the shown total by their rounding.

#include "grv_main_window_standalone.h"
#include "grv_named_range_base.h"
#include "grv_zan_instance.h"

#include "current_dir.h"
#include "file_test_name.h"
#include "scoped_cmdline.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "scoped_settings.h"
#include "temp_dir.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QString>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class FIGURES_WINDOW : public GRV_MAIN_WINDOW_STANDALONE
{
public:
    using GRV_MAIN_WINDOW_STANDALONE::m_zan;
};

// One run of the batch command over the bundled samples.
struct RUN
{
    const char* file;
    const char* family; // null: the file's own
};

const RUN s_runs[] = {
    {"serenta_sample.wtr", nullptr},         {"talvex10_sample.wtr", nullptr},
    {"talvex10_full.wtr", nullptr},          {"talvex10_export_sample.mwtr", nullptr},
    {"talvex10_export_kz.mwtr", nullptr},    {"talvex10_export_kz.mwtr.gz", nullptr},
    {"talvex10_export_v7.mwtr", nullptr},    {"talvex10_export_v9.mwtr", nullptr},
    {"serenta_export_wv.mwtr", nullptr},     {"talvex10_for_serenta.wtr", nullptr},
    {"talvex10_for_serenta.wtr", "Serenta"}, {"pellin10_for_serenta.wtr", "Serenta"},
};

std::string run_name(const testing::TestParamInfo<RUN>& info)
{
    return file_test_name(info.param.file) + (info.param.family == nullptr ? "" : "_as_serenta");
}

// A page's total, the editors of its named rows, and the group boxes of its
// summary and of its rail table.
struct PAGE
{
    const char* total;
    std::vector<const char*> named_rows;
    const char* summary;
    const char* rails;
};

// The Thermal page's total is the thermal solver's power at three
// temperatures, whose label names its margin; the HPS page has no rows: its
// total is the processor system's own.
const PAGE s_pages[] = {
    {"LogicTotalPower", {}, "logic_summary_group", "logic_power_rails_group"},
    {"RAMTotalPower", {}, "ram_summary_group", "ram_power_rails_group"},
    {"DSPTotalPower", {}, "dsp_summary_group", "dsp_power_rails_group"},
    {"ClockTotalPower", {}, "clock_summary_group", "clock_power_rails_group"},
    {"PLLTotalPower", {}, "pll_summary_group", "pll_power_rails_group"},
    {"IOTotalPower", {}, "io_summary_group", "io_power_rails_group"},
    {"HSSITotalXCVRPower", {"HSSIDiePower"}, "xcvr_summary_group", "xcvr_power_rails_group"},
    {"ADCTotalPower", {}, "adc_summary_group", "adc_power_rails_group"},
    {"HPS_TOTAL_THERMAL_POWER", {}, "hps_summary_group", "hps_power_rails_group"},
    {"HBMTotalPower", {"HBMStackPower"}, "hbm_summary_group", "hbm_power_rails_group"},
};

const QString s_row_power = QStringLiteral("Total Power (W)");
const QString s_plain_total = QStringLiteral("Total Power (W)");
const QString s_before_vid = QStringLiteral("(before Veltrim savings)");
const QString s_after_vid = QStringLiteral("(after Veltrim savings)");
const QString s_after_vid_note = QStringLiteral("after the Veltrim savings");
// The name of the savings, as the power summary gives it.
const QString s_savings_name = QStringLiteral("Veltrim Savings");

void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// How far a shown figure may lie from the model's value: half the last
// shown decimal of three, or of the two of a figure below 0.001 shown with
// its exponent.
double rounding(const QString& text, double figure)
{
    return text.contains(QLatin1Char('E'), Qt::CaseInsensitive) ? 0.005 * std::abs(figure) : 0.0005;
}

// A sum of shown figures and how far it may lie from the sum of their values.
struct SUM
{
    double value = 0.0;
    double rounding = 0.0;

    void add(const QString& text)
    {
        bool number = false;
        const double figure = text.toDouble(&number);
        if (!number)
            return;
        value += figure;
        rounding += ::rounding(text, figure);
    }
};

// Whether a sum of shown figures matches a shown figure within their
// rounding.
bool adds_up(const SUM& sum, const QString& shown_total)
{
    bool number = false;
    const double total = shown_total.toDouble(&number);
    return number && std::abs(sum.value - total) <= sum.rounding + rounding(shown_total, total) + 1e-9;
}

std::string figures(const SUM& sum, const QString& total)
{
    std::ostringstream text;
    text << sum.value << " (within " << sum.rounding << ") against " << total.toStdString();
    return text.str();
}

// The column of a table model whose title is the text (titles wrap onto
// lines), or -1.
int column_titled(const QAbstractItemModel& model, const QString& title)
{
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString().simplified() == title)
            return column;
    return -1;
}

// Adds the shown figures of the column to the sum.
void add_column(const QAbstractItemModel& model, int column, SUM& sum)
{
    for (int row = 0; row < model.rowCount(); ++row)
        sum.add(model.index(row, column).data(Qt::DisplayRole).toString());
}

// The index of the window's tab that holds the widget, or -1 when the window
// shows no tab for it.
int tab_of(const QTabWidget& tabs, const QWidget* widget)
{
    const QWidget* page = widget;
    while (page != nullptr && qobject_cast<QStackedWidget*>(page->parentWidget()) == nullptr)
        page = page->parentWidget();
    for (int index = 0; index < tabs.count(); ++index)
        if (page != nullptr && tabs.widget(index) == page)
            return index;
    return -1;
}

QString label_of(const QWidget& window, const QString& range)
{
    const auto* label = window.findChild<QLabel*>(range + QStringLiteral("_Label"));
    return label == nullptr ? QString() : label->text();
}

class GrvWindowFigures : public testing::TestWithParam<RUN>
{
protected:
    void SetUp() override
    {
        const RUN& run = GetParam();
        std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + run.file,
                                   m_folder.path() / run.file);
        test_cmdline().set_positional_arguments({QString::fromStdString((m_folder.path() / run.file).string())});
        if (run.family != nullptr)
            test_cmdline().set_option(ZANM_CMDLINE::FAMILY_ID, run.family);
        // Notices of the import go to a file rather than to dialogs.
        m_folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
    }

    void TearDown() override { run_deferred_deletes(); }

    const SCOPED_CMDLINE m_cmdline{{}};
    const SCOPED_SETTINGS m_settings;
    const SCOPED_ENV m_common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR m_folder;
};

TEST_P(GrvWindowFigures, WhatTheWindowShowsAddsUp)
{
    const SCOPED_INI_SETTINGS ini;
    const CURRENT_DIR inside(m_folder.path());
    FIGURES_WINDOW window;
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    run_deferred_deletes();
    QCoreApplication::processEvents();
    const auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("m_tab_container"));
    ASSERT_NE(tabs, nullptr);
    std::ostringstream shown;

    // The Report: the rails' power and the statistical leakage savings below
    // them add up to the total power.
    const auto* rails = window.findChild<QAbstractItemView*>(QStringLiteral("power_supply_currents"));
    ASSERT_NE(rails, nullptr);
    ASSERT_NE(rails->model(), nullptr);
    const int rail_power = column_titled(*rails->model(), QStringLiteral("Power (W)"));
    ASSERT_GE(rail_power, 0);
    SUM report;
    add_column(*rails->model(), rail_power, report);
    const auto* savings = window.findChild<QLineEdit*>(QStringLiteral("Main_StatisticalLeakageSavings"));
    const auto* total = window.findChild<QLineEdit*>(QStringLiteral("Main_TotalPower"));
    ASSERT_NE(total, nullptr);
    shown << "Report: rails " << report.value;
    EXPECT_NE(savings, nullptr) << "the Report shows no statistical leakage savings";
    if (savings != nullptr)
    {
        EXPECT_EQ(tabs->tabText(tab_of(*tabs, savings)).toStdString(), "Report");
        EXPECT_EQ(label_of(window, savings->objectName()).toStdString(), "Statistical Leakage Savings (W)");
        report.add(savings->text());
        shown << " + savings " << savings->text().toStdString();
    }
    shown << " = " << report.value << ", total " << total->text().toStdString();
    EXPECT_TRUE(adds_up(report, total->text())) << "Report: rails and savings " << figures(report, total->text());

    // The pages: the total holds the rows of every row table of the page and
    // the named rows; a total that holds more names the rest in its label.
    const GRV_NAMED_RANGE_BASE* vid_savings =
        window.m_zan->find_range(QStringLiteral("Main_VIDPowerSavings"), __func__, __LINE__);
    const bool vid = vid_savings != nullptr && vid_savings->get_value(0, 0).toDouble() != 0.0;
    // One name for the savings wherever the window shows them: the power
    // summary's rows name them as the pages' titles do.
    if (const auto* summary = window.findChild<QTableWidget*>(QStringLiteral("m_power_summary_table")); vid)
    {
        ASSERT_NE(summary, nullptr);
        for (int row = 0; row < summary->rowCount(); ++row)
            if (const QTableWidgetItem* item = summary->item(row, 0);
                item != nullptr && item->text().contains(QStringLiteral("Savings")))
            {
                EXPECT_TRUE(item->text().contains(s_savings_name, Qt::CaseInsensitive)) << item->text().toStdString();
            }
    }
    for (const PAGE& page : s_pages)
    {
        const auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(page.total));
        const int index = edit == nullptr ? -1 : tab_of(*tabs, edit);
        if (index == -1 || edit->isHidden())
            continue;
        const QWidget* const tab = tabs->widget(index);
        SCOPED_TRACE(page.total);
        const QString label = label_of(window, edit->objectName());
        // Each table model once: a table's header views and frozen parts
        // show its model too.
        SUM rows;
        std::set<const QAbstractItemModel*> row_tables;
        for (const QTableView* view : tab->findChildren<QTableView*>())
        {
            const QAbstractItemModel* model = view->model();
            const int column = model == nullptr ? -1 : column_titled(*model, s_row_power);
            if (column < 0 || !row_tables.insert(model).second)
                continue;
            add_column(*model, column, rows);
        }
        shown << "; " << tabs->tabText(index).toStdString() << ": rows " << rows.value;
        for (const char* name : page.named_rows)
        {
            const auto* named = tab->findChild<QLineEdit*>(QString::fromLatin1(name));
            if (named == nullptr || named->isHidden())
                continue;
            rows.add(named->text());
            shown << " + " << label_of(window, named->objectName()).toStdString() << " " << named->text().toStdString();
        }
        shown << ", total " << edit->text().toStdString();
        if (!row_tables.empty())
        {
            EXPECT_TRUE(adds_up(rows, edit->text()) || label != s_plain_total)
                << "\"" << label.toStdString() << "\": rows and named rows " << figures(rows, edit->text());
        }
        // With VID savings the summary is before them and the rail table
        // after them, and the page says so; without, the page speaks of none.
        const auto* summary = tab->findChild<QGroupBox*>(QString::fromLatin1(page.summary));
        const auto* group = tab->findChild<QGroupBox*>(QString::fromLatin1(page.rails));
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(summary->title().endsWith(s_before_vid), vid) << summary->title().toStdString();
        EXPECT_EQ(group->title().endsWith(s_after_vid), vid) << group->title().toStdString();
        shown << (vid ? " (" + summary->title().toStdString() + "; " + group->title().toStdString() + ")" : "");
    }
    RecordProperty("figures", shown.str());
    const auto* note = window.findChild<QLabel*>(QStringLiteral("report_vid_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(!note->isHidden() && note->text().contains(s_after_vid_note), vid) << note->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(BundledRuns, GrvWindowFigures, testing::ValuesIn(s_runs), run_name);
} // namespace
