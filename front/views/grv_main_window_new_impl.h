/*
 * Drives the navigation window in two steps around the choice of a family. The first step fills
 * and disables the form, lets the start-up code set the window state and hides the device and
 * thermal docks; the second prunes the page list, builds the power summary and the model, then
 * enables the form and connects the summary buttons. Afterwards the model's change signal
 * refreshes the one-line summaries, and its warnings reach the list rows as flags. Page parts are
 * found by object name, built from the page's name, so the form's names and the strings here must
 * agree.
 */
#pragma once

// The definitions of the template, included by the files that instantiate it
// over the base window of each front end.
#include "grv_main_window_new.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_controller.h"
#include "grv_input_panel_tree.h"
#include "grv_power_summary_leg.h"
#include "grv_power_summary_mpa.h"
#include "grv_power_summary_mpa_detailed.h"
#include "grv_window_fit.h"
#include "grv_zan_instance.h"
#include "grv_zan_instance_test_driver.h"

#include "ksb_mem/mem_initializer.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace
{
// The one object of the class and name below the window; none or several
// stop the program with the condition's text.
template <typename T>
T* find_page_part(const QObject& window, const QString& name, const char* count_condition, const char* part)
{
    // The search is recursive and goes by object name, so it reaches parts at any depth below the
    // window, whichever page holds them.
    const QList<T*> found = window.findChildren<T*>(name);
    // Two parts of one name stop the program just as a missing one does, since taking the first
    // would act on an arbitrary page part.
    if (found.size() != 1)
        grv_fatal(__FILE__, __LINE__, __func__, count_condition);
    if (found.first() == nullptr)
        grv_fatal(__FILE__, __LINE__, __func__, part);
    return found.first();
}

QAbstractButton* summary_button(const QObject& window, const QString& page)
{
    return find_page_part<QAbstractButton>(window, page + QStringLiteral("_summary_button"), "buttons.size() == 1",
                                           "summary_button");
}

QLabel* summary_label(const QObject& window, const QString& page)
{
    return find_page_part<QLabel>(window, page + QStringLiteral("_summary_label"), "labels.size() == 1",
                                  "summary_label");
}
} // namespace

// Each entry is the prefix of its page's object names: "logic" leads to logic_summary_button,
// logic_summary_label, logic_top_widget, m_logic_splitter and logic_summary_group. A new entry
// needs the first four exactly once in the window, or the lookup stops the program; a missing
// group merely leaves the summary empty. The array size is repeated in the class declaration.
template <typename BASE>
const char* const GRV_MAIN_WINDOW_NEW<BASE>::s_summary_pages[10] = {"logic", "ram",  "dsp", "clock", "pll",
                                                                    "io",    "xcvr", "adc", "hps",   "hbm"};

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::finalize_ui_pre_family_selection()
{
    GRV_ERROR_WARNING_MODEL* error_model = this->prepare_warnings_and_tables();

    // The list is filled before the flag signals are connected, because set_flag_on_tree looks up
    // the page's row and drops a flag that finds none.
    this->m_input_panel_tree->populate(COMMON::s_no_host_family);
    this->m_input_panel_tree->hide();

    // Passing the window as context object ends these connections when it is destroyed, so the
    // lambdas never run on a dead window.
    QObject::connect(
        error_model, &GRV_ERROR_WARNING_MODEL::set_warning_and_error_flag, this,
        [this](const QString& sheet, GRV_ERROR_WARNING_MODEL::MSG_TYPE type) { set_flag_on_tree(sheet, type, true); });
    QObject::connect(
        error_model, &GRV_ERROR_WARNING_MODEL::clear_warning_and_error_flag, this,
        [this](const QString& sheet, GRV_ERROR_WARNING_MODEL::MSG_TYPE type) { set_flag_on_tree(sheet, type, false); });
    QObject::connect(this->error_warning_view, &QAbstractItemView::doubleClicked, this,
                     [this](const QModelIndex& index) { jump_to_tab_from_warning_error_list(index); });

    this->make_splitters_rigid();
    grv_scroll_pages(*this);
    grv_fit_text_box_to_its_text(*this->main_warning_box);

    // Tabbing puts the thermal dock in the same place as the page list; raising the list
    // afterwards keeps it the visible one of the two.
    this->tabifyDockWidget(this->m_dock_input_panel, this->m_dock_thermal_analysis_new);
    this->m_dock_input_panel->raise();
    // Behind the page list it stays hidden; a first start gives it a place
    // of its own and shows it, a saved dock layout shows it as it was.
    this->m_dock_thermal_analysis_new->hide();

    this->start_window_state();
    // Read between start_window_state, which may show the dock, and the hide() below, which would
    // erase the answer. isHidden() reports the dock's own explicit state, whereas isVisible()
    // would also be false merely because the window is not on screen yet. The post-family step
    // gives the value back to the dock.
    m_thermal_dock_shown = !this->m_dock_thermal_analysis_new->isHidden();
    this->m_input_panel_tree->select_item(QStringLiteral("main"));
    this->empty_range_labels();

    // Pages and list stay disabled until the post-family step has a model; if create_model fails
    // there, they remain so.
    this->central_widget()->setEnabled(false);
    this->m_dock_input_panel->setEnabled(false);
    this->m_dock_device_selection_new->hide();
    this->m_dock_thermal_analysis_new->hide();
    resize_table_cells();
    this->maybe_make_window_visible();
}

template <typename BASE>
bool GRV_MAIN_WINDOW_NEW<BASE>::finalize_ui_post_family_selection(ZAN_FAMILY family)
{
    GRV_ASSERT(family != ZAN_FAMILY::INVALID);
    // Connected only now, so the selection of "main" in the pre-family step does not switch tabs
    // through this path.
    QObject::connect(this->m_input_panel_tree, &GRV_INPUT_PANEL_TREE::jump_to_tab_from_tree_panel, this,
                     [this](const QString& sheet) { jump_to_tab(sheet); });

    // The list follows the tabs the family keeps.
    this->remove_family_fields_and_tabs(family);
    if (family == ZAN_FAMILY::WAVENHOLT)
    {
        this->m_input_panel_tree->remove_item(QStringLiteral("adc"));
        this->m_input_panel_tree->remove_item(QStringLiteral("HBM"));
    }
    else if (family == ZAN_FAMILY::KAZRIN && !COMMON::show_adc_tab())
    {
        this->m_input_panel_tree->remove_item(QStringLiteral("adc"));
    }

    // Has to come before reorder_tab_navigation, which dereferences m_power_summary.
    create_power_summary(family);
    this->bind_table_widget_items(true);

    // A failed model leaves the pages and the list disabled and the summary buttons unconnected,
    // while the list has already lost its rows and the power summary form exists.
    if (!this->create_model(family))
        return false;
    QObject::connect(this->m_zan.get(), &GRV_ZAN_INSTANCE::user_changed_zan, this, [this] { design_is_modified(); });

    // The pass in the pre-family step ran before there was a model; this one fits the tables with
    // the model in place.
    resize_table_cells();
    this->central_widget()->setEnabled(true);
    this->m_dock_device_selection_new->hide();
    // Shown where the dock layout shows it.
    this->m_dock_thermal_analysis_new->setVisible(m_thermal_dock_shown);
    this->m_dock_input_panel->setEnabled(true);
    this->m_input_panel_tree->show();

    // Runs over all ten pages whatever the family, and summary_button stops the program when a
    // button is not found. The widgets of pages taken out for a family must therefore stay below
    // the window.
    for (const char* page : s_summary_pages)
    {
        const QString name = QString::fromLatin1(page);
        // clicked() carries the button's checked state after the click: checked means hide the
        // details, unchecked means show them.
        QObject::connect(summary_button(*this, name), &QAbstractButton::clicked, this,
                         [this, name](bool checked) { toggle_summary_content(checked, name); });
    }

    // Must run once only, and after the family's tabs are removed. A second pass would start with
    // no letters used and turn "&Power:" into "&&Power::", which shows a literal ampersand and two
    // colons.
    add_mnemonics_and_colons();
    // On the tool bar, outside the pages.
    this->ThermalRecalcMode_Label->setText(this->ThermalRecalcMode_Label->text() + QLatin1Char(':'));
    this->lay_out_menu_bar_corner();
    reorder_tab_navigation();

    // Last: the driver may close the window.
    GRV_ZAN_INSTANCE_TEST_DRIVER(*this->m_zan).run();
    return true;
}

// Flags are kept per list row, not per tab. The flag changes first, because the icon is then
// worked out from m_tab_flags.
template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::set_flag_on_tree(const QString& page, GRV_ERROR_WARNING_MODEL::MSG_TYPE type, bool on)
{
    const int row = get_item_index_by_backend_name(page);
    if (row == -1)
        return;
    this->change_flag(row, type, on);
    update_flag_on_tree(row);
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::update_flag_on_tree(int row)
{
    this->m_input_panel_tree->set_item_icon(row, COMMON::flag_icon(this->m_tab_flags[row]));
}

template <typename BASE>
int GRV_MAIN_WINDOW_NEW<BASE>::get_item_index_by_backend_name(const QString& page) const
{
    return this->m_input_panel_tree->get_item_index(page);
}

// Leaves the selection in the page list alone. A call coming from the list needs no more; the
// warnings list selects the row itself afterwards.
template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::jump_to_tab(const QString& page)
{
    if (QWidget* tab = this->get_tab_by_backend_name(page))
        this->show_tab(tab);
}

// Needs the power summary, device and thermal forms to exist, as it reads their members directly.
// The order of the entries is the order in which Tab moves, so a new input belongs beside its
// neighbours on the page.
template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::reorder_tab_navigation()
{
    std::vector<QWidget*> chain;
    // A detailed power summary keeps its table out of the chain.
    if (dynamic_cast<GRV_POWER_SUMMARY_MPA_DETAILED*>(this->m_power_summary) == nullptr)
        chain.push_back(this->m_power_summary->template findChild<QWidget*>(QStringLiteral("m_power_summary_table")));
    const auto* device = this->device_form;
    chain.insert(
        chain.end(),
        {this->m_input_panel_tree, device->Family, device->Device, device->TempGrade, device->XCVRGrade,
         device->PowerChar, device->Main_VCCLVoltage, device->Main_VIDEnabled, device->Main_VCCIOVoltage,
         device->Main_VCCEHTVoltage, device->Main_PowerModelStatus, this->thermal_analysis_form->Main_TjMode,
         this->thermal_analysis_form->Main_User_Tj, this->thermal_analysis_form->m_junction_temperature,
         this->main_warning_box,
         // Logic, RAM, DSP, Clock, PLL
         this->logic_summary_button, this->LogicTotalPower, this->logic_utilization_table,
         this->logic_power_supply_currents, this->logic_row_group, this->ram_summary_button, this->RAMTotalPower,
         this->RAMMLABUtilization, this->RAMMediumUtilization, this->ram_power_supply_currents, this->ram_row_group,
         this->dsp_summary_button, this->DSPTotalPower, this->DSPUtilization, this->dsp_power_supply_currents,
         this->dsp_row_group, this->clock_summary_button, this->ClockTotalPower, this->clock_power_supply_currents,
         this->clock_row_group, this->pll_summary_button, this->PLLTotalPower, this->PLLfPLLUtilization,
         this->PLLIOPLLUtilization, this->PLLATXPLLUtilization, this->PLLCMUPLLUtilization,
         this->pll_power_supply_currents, this->pll_row_group,
         // I/O, I/O-IP, Transceiver
         this->io_summary_button, this->IOTotalPower, this->IOAnalogPower, this->IODigitalPower, this->IOOffChipPower,
         this->GPIO_Utilization, this->HPSIO_Utilization, this->IO3V_Utilization, this->io_power_supply_currents,
         this->io_row_group, this->ip_row_group, this->xcvr_summary_button, this->HSSIUSERINPUT_UNUSED_HSSI_BANKS,
         this->HSSITotalXCVRPower, this->HSSIDiePower, this->HSSITotalAnalogPower, this->HSSITotalDigitalPower,
         this->HSSIAIBPower, this->HSSIChannelUtilization, this->HSSIAvgPowerPerChannel,
         this->xcvr_power_supply_currents, this->xcvr_row,
         // ADC/DAC, HPS, HBM
         this->adc_summary_button, this->ADCTotalPower, this->ADCUtilization, this->adc_power_supply_currents,
         this->adc_row, this->hps_summary_button, this->HPS_TOTAL_THERMAL_POWER, this->rail_currents, this->HPS_SWITCH,
         this->HPS_VCCL_HPSVoltage, this->HPSUSERINPUT_CPU_FREQUENCY, this->HPSUSERINPUT_CPU_APP,
         this->HPSUSERINPUT_CPU_NCORES, this->hbm_summary_button, this->HBMTotalPower, this->HBMStackPower,
         this->HBMUSERINPUT_HBM0_FREQUENCY, this->HBMUSERINPUT_HBM1_FREQUENCY, this->hbm_power_supply_currents,
         this->hbm_row_group,
         // Thermal, Report, Dovriant, the warnings
         this->ThermalCalcMode, this->ThermalTA, this->ThermalPsiJCMax, this->ThermalApplyMargin, this->ThermalTJMAX,
         this->thermal_row_group, this->m_report_power_rail_config, this->power_supply_currents,
         this->Main_StatisticalLeakageSavings, this->PowerRailConfig, this->dovriant, this->error_warning_view});
    // Holds the last widget that was present, so a null entry closes up instead of breaking the
    // chain: for A, null, C the one call made is A to C. The table lookup above can yield such a
    // null.
    QWidget* previous = nullptr;
    for (QWidget* widget : chain)
    {
        if (widget == nullptr)
            continue;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::get_summary_content_on_sheet(const QString& page,
                                                             QString& text,
                                                             QString& tool_tip) const
{
    // A page without the group is accepted here, unlike the button, label and splitter, whose
    // absence stops the program.
    const QList<QGroupBox*> groups = this->template findChildren<QGroupBox*>(page + QStringLiteral("_summary_group"));
    if (groups.isEmpty())
        return;
    // Labels come in the order of the object tree, which need not be their order on the screen.
    for (const QLabel* label : groups.first()->template findChildren<QLabel*>())
    {
        // Only labels whose buddy is a line edit count as figures; those of combo boxes and labels
        // without a buddy are left out.
        const auto* edit = qobject_cast<const QLineEdit*>(label->buddy());
        if (edit == nullptr || label->text().isEmpty())
            continue;
        // The mnemonic mark is stripped, since this is plain text, but the colon from
        // add_mnemonics_and_colons stays: "&Total Power:" beside "1.25" gives "Total Power: 1.25".
        const QString entry = QString(label->text()).remove(QLatin1Char('&')) + QLatin1Char(' ') + edit->text();
        text += entry + QStringLiteral(" | ");
        tool_tip += entry + QLatin1Char('\n');
    }
    // Each entry was appended with a separator, so the last one is surplus: "A: 1 | B: 2 | "
    // becomes "A: 1 | B: 2". Both strings are expected to arrive empty, as the callers here pass
    // them; without entries they stay as they were.
    const int text_end = text.lastIndexOf(QStringLiteral(" | "));
    if (text_end != -1)
        text.truncate(text_end);
    const int lines_end = tool_tip.lastIndexOf(QLatin1Char('\n'));
    if (lines_end != -1)
        tool_tip.truncate(lines_end);
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::toggle_summary_content(bool hide, const QString& page)
{
    // All four parts are looked up before anything changes, so a missing one stops the program
    // before the page is half switched.
    QAbstractButton* button = summary_button(*this, page);
    QLabel* label = summary_label(*this, page);
    auto* splitter = find_page_part<QSplitter>(*this, QStringLiteral("m_") + page + QStringLiteral("_splitter"),
                                               "splitters.size() == 1", "splitter");
    auto* top_widget =
        find_page_part<QWidget>(*this, page + QStringLiteral("_top_widget"), "widgets.size() == 1", "top_widget");
    if (hide)
    {
        button->setText(QStringLiteral("&Show Details"));
        QString text;
        QString tool_tip;
        get_summary_content_on_sheet(page, text, tool_tip);
        label->setText(text);
        label->setToolTip(tool_tip);
        // Must precede hiding the widget and setting the new sizes, or the collapsed layout would
        // be saved. With panes of 120 and 480, that pair is stored, the first pane goes to 0, and
        // showing the details again restores 120 and 480.
        m_summary_splitter_sizes[page] = splitter->sizes();
        top_widget->hide();
        // The first pane gets nothing and the second is offered the whole height; QSplitter scales
        // the values to the space it really has.
        splitter->setSizes({0, splitter->height()});
        return;
    }
    button->setText(QStringLiteral("H&ide Details"));
    top_widget->show();
    // A page never hidden has no sizes to go back to; an empty list would
    // shrink every pane.
    const QList<int> sizes = m_summary_splitter_sizes[page];
    if (!sizes.isEmpty())
        splitter->setSizes(sizes);
    // An empty label is also how update_summary_label recognises a page whose details are shown,
    // so clearing it stops the refreshes.
    label->setText(QString());
    label->setToolTip(QString());
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::update_summary_label()
{
    for (const char* page : s_summary_pages)
    {
        const QString name = QString::fromLatin1(page);
        QLabel* label = summary_label(*this, name);
        // The label text serves as the state: toggle_summary_content fills it on hiding and
        // empties it on showing, so no separate flag is kept.
        if (label->text().isEmpty())
            continue;
        QString text;
        QString tool_tip;
        get_summary_content_on_sheet(name, text, tool_tip);
        label->setText(text);
        label->setToolTip(tool_tip);
    }
}

// Called through the model's user_changed_zan signal. The summaries are rebuilt from the current
// text of the line edits, not from the model, so they show what the hidden fields show.
template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::design_is_modified()
{
    COMMON::design_is_modified();
    update_summary_label();
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::resize_table_cells()
{
    COMMON::resize_table_cells();
    // Set on each grid table below the window, including those in docks; repeating it on later
    // calls changes nothing.
    for (VFCQ_GRID_TABLE_VIEW* view : this->template findChildren<VFCQ_GRID_TABLE_VIEW*>())
        view->setAlternatingRowColors(true);
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::jump_to_tab_from_warning_error_list(const QModelIndex& index)
{
    // An empty name means the clicked row leads to no page; the current page and the list
    // selection then both stay.
    const QString page = COMMON::warning_page(index);
    if (page.isEmpty())
        return;
    jump_to_tab(page);
    this->m_input_panel_tree->select_item(page);
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::populate_view_menu_actions(QMenu& menu)
{
    // The text passed with the page is used as its name in the list, so the action texts have to
    // be names that select_item knows.
    this->add_view_menu_actions(menu, [this](QWidget* page, const QString& text) {
        this->show_tab(page);
        this->m_input_panel_tree->select_item(text);
    });
}

template <typename BASE>
bool GRV_MAIN_WINDOW_NEW<BASE>::write_design(const QString& file)
{
    if (!this->model_is_loaded())
    {
        // The translation context is spelled out because the template has no meta-object: tr()
        // would take the context of a base class, which can differ between the front ends.
        this->set_status_bar_text(QCoreApplication::translate("QMainWindow", "There is no design to save."), 5000);
        return false;
    }
    return COMMON::write_design(file);
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::create_power_summary(ZAN_FAMILY family)
{
    // The style picks the form's class, and whichever is made gets the dock's contents as parent,
    // which then deletes it. Only style 0 has its ADC row removed here.
    QWidget* summary = nullptr;
    switch (GRV_CONTROLLER::get_power_summary_style(family))
    {
    case 0:
    {
        auto* legacy = new GRV_POWER_SUMMARY_LEG(this->m_dock_power_summary_contents);
        COMMON::remove_adc_summary_row(*legacy->m_power_summary_table);
        summary = legacy;
        break;
    }
    case 1:
        summary = new GRV_POWER_SUMMARY_MPA(this->m_dock_power_summary_contents);
        break;
    case 2:
        summary = new GRV_POWER_SUMMARY_MPA_DETAILED(this->m_dock_power_summary_contents);
        break;
    default:
        GRV_FATAL("Unknown power summary style");
    }
    this->install_power_summary(summary);
}

template <typename BASE>
void GRV_MAIN_WINDOW_NEW<BASE>::add_mnemonics_and_colons()
{
    for (int index = 0; index < this->m_tab_container->count(); ++index)
    {
        // Letters are unique per page only: a new set starts with each tab, since pages behind the
        // current one do not react to their mnemonics.
        QSet<QChar> used;
        for (QLabel* label : this->m_tab_container->widget(index)->template findChildren<QLabel*>())
        {
            QWidget* buddy = label->buddy();
            QString text = label->text();
            // A label the model gave no name stays empty rather than show a
            // lone colon.
            if (buddy == nullptr || text.isEmpty())
                continue;
            for (int at = 0; at < text.size(); ++at)
            {
                // Compared in lower case, as a mnemonic key ignores case. With "Total Power" and
                // then "Temperature" on one page, the first becomes "&Total Power"; for the
                // second, t is taken and e is free, giving "T&emperature". A label whose letters
                // are all used gets no mnemonic but can still get its colon.
                const QChar letter = text.at(at).toLower();
                if (!text.at(at).isLetter() || used.contains(letter))
                    continue;
                text.insert(at, QLatin1Char('&'));
                used.insert(letter);
                break;
            }
            if (qobject_cast<QComboBox*>(buddy) != nullptr || qobject_cast<QLineEdit*>(buddy) != nullptr)
                text += QLatin1Char(':');
            label->setText(text);
        }
    }
}
