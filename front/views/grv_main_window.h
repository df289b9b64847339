#pragma once

#include "grv_main_window_common.h"

#include "ui_grv_main_window.h"

#include <QDockWidget>
#include <QMainWindow>

#include <utility>

// The tabbed main window: one tab per page of the estimate, the power
// summary, thermal analysis, device selection and warnings docks, and the
// thermal recalculation controls. It owns the window's model instance and
// runs the start-up of an estimate: it decides the family and the design,
// prepares the form's widgets before and after the family is known, creates
// the model instance and hands it to the script driver. It also marks the
// tabs of the pages that hold errors and warnings, fills the View menu with
// the page and dock actions, serves the edit actions of the focused widget
// and reads, writes, resets and recalculates the design; what it shares with
// the navigation layout lives in GRV_MAIN_WINDOW_COMMON.
//
// The parameter is the main-window base class. The template has no
// meta-object of its own: slots live in the derived windows, which reach
// menus, file dialogs, recent files, saved state and the status bar through
// the virtual operations and apply their own forms in their most derived
// constructors.
//
// Calling order: finalize_ui_pre_family_selection once; then, whenever a
// model is to be made, determine_family_and_design or
// prompt_user_for_family_and_design gives the family and design, and for a
// family other than INVALID finalize_ui_post_family_selection runs once. Only
// after it returned true are read_design, write_design and reset_design used.
template <typename BASE>
class GRV_MAIN_WINDOW : public GRV_MAIN_WINDOW_COMMON<BASE, Ui::GRV_MAIN_WINDOW>
{
    using COMMON = GRV_MAIN_WINDOW_COMMON<BASE, Ui::GRV_MAIN_WINDOW>;

public:
    // The arguments go to the base's constructor (see GRV_MAIN_WINDOW_COMMON).
    template <typename... BASE_ARGS>
    explicit GRV_MAIN_WINDOW(BASE_ARGS&&... base_args) : COMMON(std::forward<BASE_ARGS>(base_args)...)
    {
    }

    // Prepares the form before the family is known: the warnings list, table
    // settings, connections, dock styles, emptied labels; pages and the
    // device and thermal docks stay disabled until a model exists.
    void finalize_ui_pre_family_selection() override;
    bool finalize_ui_post_family_selection(ZAN_FAMILY family) override;

protected:
    // The docks of the power summary and of the warnings list.
    QDockWidget* power_summary_dock() const { return this->m_dock_power_summary; }
    QDockWidget* warnings_dock() const { return this->m_dock_warnings_and_errors; }
    // The dock taken out of the docks it shares a place with on a first
    // start: none in this layout.
    QDockWidget* dock_of_its_own() const { return nullptr; }

    // Its index among the tabs; -1 when it has no tab.
    int get_tab_index_by_backend_name(const QString& name) const;
    // Sets or clears the flag of a message type on a page's tab.
    void set_flag_on_tab(const QString& page, GRV_ERROR_WARNING_MODEL::MSG_TYPE type, bool on);
    // Shows the icon of the tab's strongest flag (error, warning, other), or
    // none.
    void update_flag_on_tab(int index);
    // Shows the page named in column 0 of the row of the warnings list.
    void jump_to_tab_from_warning_error_list(const QModelIndex& index);
    // Adds the docks' toggle actions and one checkable action per page,
    // kept in step with the current tab.
    void populate_view_menu_actions(QMenu& menu);

private:
    // Builds the family's power summary form in the power summary dock.
    void create_power_summary(ZAN_FAMILY family);
};

extern template class GRV_MAIN_WINDOW_COMMON<QMainWindow, Ui::GRV_MAIN_WINDOW>;
extern template class GRV_MAIN_WINDOW<QMainWindow>;
