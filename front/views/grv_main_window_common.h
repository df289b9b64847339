#pragma once

#include "grv_error_warning_model.h"
#include "grv_family_selector.h"
#include "grv_tool_tips.h"
#include "grv_zan_instance.h"

#include "front_end_terms.h"
#include "zan_family.h"

#include <QIcon>
#include <QMap>
#include <QModelIndex>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

class GRV_CLIPBOARD_SUPPORT;
class GRV_ERROR_WARNING_MODEL;
class QMenu;
class QTableWidget;
class QWidget;

// What both layouts of the main window share: the model instance, the
// family decision, reading, writing, resetting and recalculating the design,
// the edit and file actions of the focused widget, and the steps of the
// start-up that do not depend on how pages are reached. BASE is the
// main-window base class, FORM the layout's generated body form, whose pages,
// tables, editors and power summary placeholder bear the same names in both
// layouts; the docks and the way pages are chosen are each layout's own
// (GRV_MAIN_WINDOW, GRV_MAIN_WINDOW_NEW).
//
// No meta-object of its own: slots live in the derived windows, which reach
// menus, file dialogs, recent files, saved state and the status bar through
// the virtual operations below.
template <typename BASE, typename FORM>
class GRV_MAIN_WINDOW_COMMON : public BASE, public FORM
{
public:
    // The flag bits of a page; a page shows the icon of its strongest flag.
    enum TAB_FLAG : uint32_t
    {
        TAB_FLAG_NONE = 0,
        TAB_FLAG_OTHER = 1,
        TAB_FLAG_WARNING = 2,
        TAB_FLAG_ERROR = 4
    };

    // How the family selector opens.
    enum PROMPT_STYLE
    {
        PROMPT_DEFAULT = 0,
        // With "open an existing design file" checked.
        PROMPT_OPEN_EXISTING = 1
    };

    // A family and a design file; INVALID: no estimate is to be made; an
    // empty design: a new one.
    using FAMILY_AND_DESIGN = std::tuple<ZAN_FAMILY, QString>;

    // The family given to determine_family_and_design when no host gave one.
    static constexpr ZAN_FAMILY s_no_host_family = static_cast<ZAN_FAMILY>(6);

    // The window with the body form applied, no model and no page flags; the
    // long tool tips of its widgets and dialogs wrap. The arguments go to the
    // base's constructor (QMainWindow: parent and window flags; the host's
    // frame window: frame information, state, parent and flags).
    template <typename... BASE_ARGS>
    explicit GRV_MAIN_WINDOW_COMMON(BASE_ARGS&&... base_args) : BASE(std::forward<BASE_ARGS>(base_args)...)
    {
        FORM::setupUi(this);
        grv_wrap_tool_tips(*this);
    }
    // Deletes the model instance and with it the back-end model.
    ~GRV_MAIN_WINDOW_COMMON() override;

    // Prepares the form before the family is known.
    virtual void finalize_ui_pre_family_selection() = 0;
    // Prepares the form for the family, creates the model instance (every
    // group bound before it returns) and hands it to the script driver;
    // false when the back end gave no model.
    virtual bool finalize_ui_post_family_selection(ZAN_FAMILY family) = 0;
    // The family and the design from the command line, the family passed in
    // (s_no_host_family: none), or the design file's header; asks the user
    // when none of them gives a supported family or they disagree.
    virtual FAMILY_AND_DESIGN determine_family_and_design(ZAN_FAMILY family, const QString& design);
    // Runs the family selector with the message; INVALID and no design when
    // the user cancels. In a run of the script driver nothing may wait for a
    // user: the run ends with an "E" line and exit code 1 instead.
    virtual FAMILY_AND_DESIGN prompt_user_for_family_and_design(GRV_FAMILY_SELECTOR::MESSAGE message,
                                                                ZAN_FAMILY family,
                                                                const QString& design,
                                                                PROMPT_STYLE style);

protected:
    // The widget that holds the pages.
    virtual QWidget* central_widget() const;
    virtual void load_window_settings() {}
    virtual void save_window_settings() {}
    virtual void setup_shortcuts() {}
    virtual void setup_recent_file_list() {}
    virtual void set_current_file(const QString& file) { Q_UNUSED(file); }
    virtual void set_most_recent_path(const QString& path) { Q_UNUSED(path); }
    virtual void enable_save_menu() {}
    // The next save must ask for a file name.
    virtual void force_save_as() = 0;
    virtual void set_status_bar_text(const QString& text, int milliseconds)
    {
        Q_UNUSED(text);
        Q_UNUSED(milliseconds);
    }
    // The back end has read a design or import file.
    virtual void opened_design(const QString& file, DESIGN_FILE_TERMS::IMPORT_FORMAT format) = 0;
    // The back end has read a design file of another family and converted
    // it into the window's: the converted design is no design of that file
    // (the next save asks where to save it). By default as opened_design.
    virtual void opened_converted_design(const QString& file, const QString& family_before)
    {
        Q_UNUSED(family_before);
        opened_design(file, DESIGN_FILE_TERMS::ZAN_FORMAT);
    }
    // The back end has written the design file.
    virtual void saved_design(const QString& file) = 0;
    virtual void edit_undo() {}
    virtual void edit_redo() {}
    // The edit operations of the focused widget.
    virtual void edit_cut();
    virtual void edit_copy() const;
    virtual void edit_paste();
    virtual void edit_delete();
    virtual void edit_select_all() const;

public:
    // Shows the window before long work, so that it appears in time.
    virtual void maybe_make_window_visible() = 0;

    bool model_is_loaded() const { return m_zan != nullptr; }
    // The family selector with no message, the default family and no design.
    FAMILY_AND_DESIGN prompt_user_for_family_and_design(PROMPT_STYLE style);

protected:
    // Opens or imports a file into the model; the model's answer.
    bool read_design(const QString& file);
    // Saves the design as the system's own file; the model's answer.
    bool write_design(const QString& file);
    // Back to a new, untitled design.
    void reset_design();
    // Asks the back end to recalculate; nothing without a model.
    void recalculate();
    // Fits every grid table to its contents.
    void resize_table_cells();

    // The page widget of a back-end page name ("-" read as "_"), also when
    // its tab was taken out; null when there is none.
    QWidget* get_tab_by_backend_name(const QString& name) const;
    TAB_FLAG map_msg_type_to_tab_flag(GRV_ERROR_WARNING_MODEL::MSG_TYPE type) const;
    // The thermal recalculation label, combo box and button in one new
    // widget, taken from the Thermal page.
    QWidget* create_thermal_recalc_widget();
    // Marks the window modified.
    void design_is_modified();
    // The clipboard support of the focused widget; one that does nothing
    // when the focused widget has none.
    GRV_CLIPBOARD_SUPPORT& focus_widget_clipboard() const;
    // Enables Cut, Copy, Paste, Delete and Select All by the focused widget.
    void update_edit_menu_actions();
    // Enables Save and Save As exactly when a model is loaded.
    void update_file_menu_actions();
    // Makes the page current when it has a tab.
    void show_tab(QWidget* tab);

    // Start-up steps shared by the layouts, in the order they run.

    // Before the family: the Report page's rail configuration renamed, the
    // messages model behind the warnings list, the tables' selection and
    // edit triggers; returns the messages model.
    GRV_ERROR_WARNING_MODEL* prepare_warnings_and_tables();
    // Splitter panes cannot be collapsed to nothing; a page that comes to
    // the front gives its row tables room for their first rows.
    void make_splitters_rigid();
    // Lays the recalculation controls at the right end of the menu bar out
    // again, for the texts they have now.
    void lay_out_menu_bar_corner();
    // Shortcuts, recent files, saved settings and an untitled design; the
    // Main page current.
    void start_window_state();
    // Labels emptied until the model names them; the recalculation button
    // shows its icon.
    void empty_range_labels();
    // After the family: removes the fields the family's thermal model and
    // devices lack, and the tabs of the pages it does not have (ADC/DAC and
    // HBM for Serenta, ADC/DAC for Talvex 10 unless configured).
    void remove_family_fields_and_tabs(ZAN_FAMILY family);
    // Puts the power summary form in place of the placeholder.
    void install_power_summary(QWidget* summary);
    // Drops the ADC/DAC row of a legacy power summary table unless the ADC/DAC
    // page is configured.
    static void remove_adc_summary_row(QTableWidget& table);
    // Turns every table-widget cell into a fixed label ("x_"; with indented
    // labels also "xx_", shown after four blanks) or a bound item.
    void bind_table_widget_items(bool indented_labels);
    // Creates the model instance and connects its reads and writes; false
    // when the back end gave no model.
    bool create_model(ZAN_FAMILY family);
    // Adds the docks' toggle actions and one checkable action per page, kept
    // in step with the current tab; a page action calls show_page with the
    // page and its tab text.
    void add_view_menu_actions(QMenu& menu, const std::function<void(QWidget*, const QString&)>& show_page);
    // Sets or clears the flag of a message type under the key (a tab index or
    // a list row) and returns the key's flags.
    uint32_t change_flag(int key, GRV_ERROR_WARNING_MODEL::MSG_TYPE type, bool on);
    // The icon of the strongest flag (error, warning, other), or none.
    static QIcon flag_icon(uint32_t flags);
    // The page named in column 0 of the row of the warnings list; empty for
    // an invalid index.
    static QString warning_page(const QModelIndex& index);
    // Whether the host configuration shows the ADC/DAC page.
    static bool show_adc_tab();

    // Per tab index (tabbed layout) or list row (navigation layout), the
    // flags of that page.
    QMap<int, uint32_t> m_tab_flags;
    // The model instance; null until finalize_ui_post_family_selection.
    // Destroying it destroys the back-end model.
    std::unique_ptr<GRV_ZAN_INSTANCE> m_zan;
    // The family of the model; INVALID until create_model.
    ZAN_FAMILY m_family = ZAN_FAMILY::INVALID;

private:
    // The answer to the back end's "data_imported": a design file of
    // another family than the window's was converted, which the window
    // says, naming both families and parts (no box in a batch run), and the
    // next save asks for a file name; any other file opened as it is.
    void answer_opened_file(const QString& file, DESIGN_FILE_TERMS::IMPORT_FORMAT format);
    // Deletes, later, every widget named after the field or its label.
    void remove_field(const QString& name);
    // Takes the page's tab out of the tab container; the page stays alive.
    void remove_tab(QWidget* page);
    // Adds a row table named after a row group of the family that the form
    // has no table for, in the splitter of the form's table `beside`, below
    // it and with its size policy.
    void add_row_table_below(const QString& beside, const QString& name);
};
