/*
 * Brings up the tabbed main window in two stages, before and after the family is known. The first
 * wires the warning list to the tabs and leaves the central widget and two docks disabled; the
 * second fits the form to the family, makes the model and enables them again. Warnings reach the
 * tabs by page name: the name is resolved to a tab index, the flag in m_tab_flags is changed and
 * the tab's icon is redrawn from it.
 */
#pragma once

// The definitions of the template, included by the files that instantiate it
// over the base window of each front end.
#include "grv_main_window.h"

#include "front_component.h"
#include "grv_controller.h"
#include "grv_power_summary.h"
#include "grv_power_summary_new.h"
#include "grv_window_fit.h"
#include "grv_zan_instance.h"
#include "grv_zan_instance_test_driver.h"

#include "ksb_mem/mem_initializer.h"

#include <QDockWidget>
#include <QMenu>
#include <QTabWidget>

namespace
{
const char* const s_dock_style_sheet =
    "QDockWidget { color: white; } "
    "QDockWidget::title { background: rgb(0, 113, 203); } "
    "QDockWidget::close-button, QDockWidget::float-button { background: lightgray; } "
    "QDockWidget::close-button:hover, QDockWidget::float-button:hover { background: white; } "
    "QDockWidget::close-button:pressed, QDockWidget::float-button:pressed { background: gray; }";
} // namespace

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::finalize_ui_pre_family_selection()
{
    GRV_ERROR_WARNING_MODEL* error_model = this->prepare_warnings_and_tables();

    // Both signals carry the page's name, and the tab index is looked up on each one, so the
    // connections stay valid when the second stage removes tabs.
    QObject::connect(
        error_model, &GRV_ERROR_WARNING_MODEL::clear_warning_and_error_flag, this,
        [this](const QString& sheet, GRV_ERROR_WARNING_MODEL::MSG_TYPE type) { set_flag_on_tab(sheet, type, false); });
    QObject::connect(
        error_model, &GRV_ERROR_WARNING_MODEL::set_warning_and_error_flag, this,
        [this](const QString& sheet, GRV_ERROR_WARNING_MODEL::MSG_TYPE type) { set_flag_on_tab(sheet, type, true); });
    QObject::connect(this->error_warning_view, &QAbstractItemView::doubleClicked, this,
                     [this](const QModelIndex& index) { jump_to_tab_from_warning_error_list(index); });
    // Qt passes -1 for a double click beside the tabs. The lookup with a default then yields
    // TAB_FLAG_NONE, as for a tab without an entry, and the dock stays as it is.
    QObject::connect(this->m_tab_container, &QTabWidget::tabBarDoubleClicked, this, [this](int index) {
        if (this->m_tab_flags.value(index, COMMON::TAB_FLAG_NONE) != COMMON::TAB_FLAG_NONE)
            this->m_dock_warnings_and_errors->setVisible(true);
    });

    this->make_splitters_rigid();
    grv_scroll_pages(*this);
    grv_fit_page_tabs(*this->m_tab_container);

    // Tabifying lays the second dock over the first, so device selection has to be raised
    // afterwards to be the one in front.
    this->tabifyDockWidget(this->m_dock_device_selection, this->m_dock_thermal_analysis);
    this->m_dock_device_selection->raise();

    // Reaches only the docks that exist by now; one created later would need the style set on its
    // own.
    for (QDockWidget* dock : this->template findChildren<QDockWidget*>())
        dock->setStyleSheet(QString::fromLatin1(s_dock_style_sheet));

    this->start_window_state();
    this->empty_range_labels();

    // Nothing can be edited until there is a model behind the fields. The second stage lifts this
    // only after create_model succeeds.
    this->central_widget()->setEnabled(false);
    this->m_dock_device_selection->setEnabled(false);
    this->m_dock_thermal_analysis->setEnabled(false);
    this->resize_table_cells();
    this->maybe_make_window_visible();
}

template <typename BASE>
bool GRV_MAIN_WINDOW<BASE>::finalize_ui_post_family_selection(ZAN_FAMILY family)
{
    this->remove_family_fields_and_tabs(family);
    create_power_summary(family);
    this->bind_table_widget_items(false);

    // On failure the fields stay disabled, though the family's tabs are already removed and its
    // power summary installed.
    if (!this->create_model(family))
        return false;
    QObject::connect(this->m_zan.get(), &GRV_ZAN_INSTANCE::user_changed_zan, this,
                     [this] { this->design_is_modified(); });

    this->resize_table_cells();
    this->central_widget()->setEnabled(true);
    this->m_dock_device_selection->setEnabled(true);
    this->m_dock_thermal_analysis->setEnabled(true);
    // The colon is added to whatever the label shows, so this stage counts on running once per
    // window.
    this->ThermalRecalcMode_Label->setText(this->ThermalRecalcMode_Label->text() + QLatin1Char(':'));
    this->lay_out_menu_bar_corner();

    // Last: the driver may close the window.
    GRV_ZAN_INSTANCE_TEST_DRIVER(*this->m_zan).run();
    return true;
}

// Gives -1 both for a name without a page and for a page that is not in the tab container.
template <typename BASE>
int GRV_MAIN_WINDOW<BASE>::get_tab_index_by_backend_name(const QString& name) const
{
    QWidget* tab = this->get_tab_by_backend_name(name);
    return tab == nullptr ? -1 : this->m_tab_container->indexOf(tab);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::set_flag_on_tab(const QString& page, GRV_ERROR_WARNING_MODEL::MSG_TYPE type, bool on)
{
    const int index = get_tab_index_by_backend_name(page);
    if (index == -1)
        return;
    // The flag is changed first because the icon is computed from the stored flags, not from the
    // type passed in.
    this->change_flag(index, type, on);
    update_flag_on_tab(index);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::update_flag_on_tab(int index)
{
    this->m_tab_container->setTabIcon(index, COMMON::flag_icon(this->m_tab_flags[index]));
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::jump_to_tab_from_warning_error_list(const QModelIndex& index)
{
    if (QWidget* tab = this->get_tab_by_backend_name(COMMON::warning_page(index)))
        this->show_tab(tab);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::populate_view_menu_actions(QMenu& menu)
{
    this->add_view_menu_actions(menu, [this](QWidget* page, const QString&) { this->show_tab(page); });
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::create_power_summary(ZAN_FAMILY family)
{
    // Style 2 has no form of its own in this layout: it shows style 1's.
    QWidget* summary = nullptr;
    // Only style 0 gets the first form, less its ADC row; styles 1 and 2 both take the other
    // branch.
    if (GRV_CONTROLLER::get_power_summary_style(family) == 0)
    {
        auto* summary_form = new GRV_POWER_SUMMARY(this->m_dock_power_summary_contents);
        COMMON::remove_adc_summary_row(*summary_form->m_power_summary_table);
        summary = summary_form;
    }
    else
    {
        summary = new GRV_POWER_SUMMARY_NEW(this->m_dock_power_summary_contents);
    }
    this->install_power_summary(summary);
}
