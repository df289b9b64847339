#pragma once

#include "grv_main_window_common.h"

#include "ui_grv_main_window_new.h"

#include <QDockWidget>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QTabBar>
#include <QTabWidget>

#include <utility>

// The navigation layout of the main window: the same start-up, model,
// family decision, design operations and edit actions as the tabbed window
// (GRV_MAIN_WINDOW_COMMON), on its own form. Pages are chosen in the page
// list of the "Page Selection" dock, the tab bar is hidden, the list's rows
// carry the pages' error and warning icons, each page with figures can hide
// its details behind a one-line summary, the Main page shows the device and
// thermal forms (their docks start hidden), labels get mnemonics and the
// keyboard focus runs along a fixed chain through the pages.
//
// The parameter is the main-window base class; no meta-object of its own.
template <typename BASE>
class GRV_MAIN_WINDOW_NEW : public GRV_MAIN_WINDOW_COMMON<BASE, Ui::GRV_MAIN_WINDOW_NEW>
{
    using COMMON = GRV_MAIN_WINDOW_COMMON<BASE, Ui::GRV_MAIN_WINDOW_NEW>;

public:
    // The pages that can hide their details, in the order their summaries
    // are refreshed.
    static const char* const s_summary_pages[10];

    // The window with its form applied and the tab bar hidden.
    // The arguments go to the base's constructor (see GRV_MAIN_WINDOW_COMMON).
    template <typename... BASE_ARGS>
    explicit GRV_MAIN_WINDOW_NEW(BASE_ARGS&&... base_args) : COMMON(std::forward<BASE_ARGS>(base_args)...)
    {
        this->m_tab_container->tabBar()->hide();
    }

    // Prepares the form before the family is known: the full page list,
    // hidden until a model exists, the warnings list and its flags, the
    // emptied labels; the pages and the list's dock stay disabled and the
    // device and thermal docks hidden.
    void finalize_ui_pre_family_selection() override;
    // As the tabbed window, and: the list loses the pages the family lacks,
    // the power summary form by the family's style, the summary buttons, the
    // labels' mnemonics and colons, the focus chain.
    bool finalize_ui_post_family_selection(ZAN_FAMILY family) override;

protected:
    // The docks of the power summary and of the warnings list.
    QDockWidget* power_summary_dock() const { return this->m_dock_power_summary_new; }
    QDockWidget* warnings_dock() const { return this->m_dock_warnings_and_errors_new; }
    // The dock taken out of the docks it shares a place with on a first
    // start: the thermal dock, below the power summary, whose junction
    // temperature stays in sight beside every page.
    QDockWidget* dock_of_its_own() const { return this->m_dock_thermal_analysis_new; }

    // Sets or clears the flag of a message type on the page's list row;
    // nothing for a page without a row.
    void set_flag_on_tree(const QString& page, GRV_ERROR_WARNING_MODEL::MSG_TYPE type, bool on);
    // Shows the icon of the row's strongest flag (error, warning, other), or
    // none.
    void update_flag_on_tree(int row);
    // The page's row in the list; -1 when it has none.
    int get_item_index_by_backend_name(const QString& page) const;
    // Makes the page current; nothing when it has no page.
    void jump_to_tab(const QString& page);
    // The keyboard focus chain through the list and the pages.
    void reorder_tab_navigation();
    // Appends the page's labelled figures to text (" | " between them) and
    // to tool_tip (one a line); unchanged when the page has no summary group.
    void get_summary_content_on_sheet(const QString& page, QString& text, QString& tool_tip) const;
    // Hides the details of a page behind its one-line summary, or shows them
    // again with the splitter sizes of the moment they were hidden.
    void toggle_summary_content(bool hide, const QString& page);
    // Rebuilds the summaries of the pages whose details are hidden.
    void update_summary_label();
    // Marks the window modified and refreshes the hidden pages' summaries.
    void design_is_modified();
    // Fits every grid table to its contents, rows in alternating colours.
    void resize_table_cells();
    // Shows the page named in column 0 of the row of the warnings list and
    // selects its list row.
    void jump_to_tab_from_warning_error_list(const QModelIndex& index);
    // As the tabbed window; a page action also selects the page's list row.
    void populate_view_menu_actions(QMenu& menu);
    // Saves the design as the system's own file; without a model nothing is
    // written and the status bar says so.
    bool write_design(const QString& file);

    // Per page, gives each named label with a buddy the first letter of its
    // text not yet used on the page as mnemonic, and a colon when the buddy
    // is a combo box or a line edit.
    void add_mnemonics_and_colons();

    // Per page name, the splitter sizes saved when its details were hidden.
    QMap<QString, QList<int>> m_summary_splitter_sizes;
    // Whether the dock layout, that of a first start or one saved, shows the
    // thermal dock: it is hidden while no family is chosen.
    bool m_thermal_dock_shown = false;

private:
    // The family's power summary form in the power summary dock.
    void create_power_summary(ZAN_FAMILY family);
};

extern template class GRV_MAIN_WINDOW_COMMON<QMainWindow, Ui::GRV_MAIN_WINDOW_NEW>;
extern template class GRV_MAIN_WINDOW_NEW<QMainWindow>;
