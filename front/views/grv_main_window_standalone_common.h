#pragma once

#include "grv_action_manager.h"
#include "grv_file_manager.h"

#include "front_end_terms.h"
#include "zan_family.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QCloseEvent;
class QSettings;
class QSplitter;

// What the two standalone windows share: menus with the thermal
// recalculation controls at the right end of the menu bar, status bar, file
// dialogs, recent files,
// the window state kept with QSettings under the application's organisation
// and name (the same keys for both layouts), and the file and edit commands
// their slots run. WINDOW is the layout's main-window template over
// QMainWindow, FORM the standalone form with the actions and menus. It is
// the action manager and the file manager of the widgets inside it.
//
// No meta-object of its own: each window declares the slots, which its form
// connects by name, and applies the form from its most derived constructor
// (apply_standalone_form).
template <typename WINDOW, typename FORM>
class GRV_MAIN_WINDOW_STANDALONE_COMMON : public WINDOW, public FORM, public GRV_ACTION_MANAGER, public GRV_FILE_MANAGER
{
public:
    using typename WINDOW::FAMILY_AND_DESIGN;

    static const int s_max_recent_files = 5;

    // Prepares the form and makes the first model: the family and design of
    // the command line or the design's header, else the user's choice.
    void initialize_ui();

    QAction* action(ACTION id) const override;
    QString get_file_to_open(const QString& start_path) override;
    QString get_file_to_save_as(const QString& start_path) override;
    QStringList get_recent_files() override;

    void maybe_make_window_visible() override;
    using WINDOW::prompt_user_for_family_and_design;

protected:
    // The window's services registered, no recent files, no current file.
    GRV_MAIN_WINDOW_STANDALONE_COMMON(QWidget* parent, Qt::WindowFlags flags);
    ~GRV_MAIN_WINDOW_STANDALONE_COMMON() override;

    // Applies the standalone form, makes the page container the central
    // widget and adds the tool bar. Called by the most derived constructor,
    // so that the form connects that window's slots.
    void apply_standalone_form();

    void load_window_settings() override;
    void save_window_settings() override;
    // First start only: the docks on the right get room for the power
    // summary's figures, which take most of that column, and the warnings
    // list a few lines.
    void size_first_start_docks();
    void setup_shortcuts() override;
    void setup_recent_file_list() override;
    void set_current_file(const QString& file) override;
    void set_most_recent_path(const QString& path) override;
    void force_save_as() override;
    void set_status_bar_text(const QString& text, int milliseconds) override;
    void opened_design(const QString& file, DESIGN_FILE_TERMS::IMPORT_FORMAT format) override;
    // The converted design has no file of its own: the title names the file
    // it was converted from and the conversion, the file goes among the
    // recent files, and a save proposes a new name beside it.
    void opened_converted_design(const QString& file, const QString& family_before) override;
    void saved_design(const QString& file) override;
    void closeEvent(QCloseEvent* event) override;

    // Makes the model for the family and design the function gives; nothing
    // for INVALID. The command line's design serves the first call only.
    void finalize_ui_with_family_and_design(const std::function<FAMILY_AND_DESIGN()>& family_and_design);
    // True when the design may be dropped: unmodified, a batch run, saved on
    // the user's Yes, or the user's No.
    bool is_ok_to_continue();
    // Saves to the current file, or asks for one when there is none, after
    // an import or a conversion, or when the current file lies in the data
    // folder; false when nothing was written.
    bool save();
    // Asks for a file and saves to it; false when nothing was written. A
    // name in the data folder is refused before any other question; a file
    // that exists is replaced only on the user's Yes.
    bool save_as();
    // Calls the function for every splitter below the window whose name is
    // "m_<key>_splitter", inside the settings group "Splitters".
    void process_splitters(QSettings& settings, const std::function<void(QSplitter&, const QString&)>& function);
    void update_recent_file_actions();
    // Puts the file first among the recent files.
    void add_recent_file(const QString& file);
    static QString stripped_name(const QString& path);
    // The program's data folder, which holds the bundled samples.
    static QString data_folder();
    // Runs the About box modally.
    void show_about_box();

    // The work of the slots both windows declare under these names.
    void on_m_file_menu_aboutToShow();
    void on_m_action_new_triggered();
    void on_m_action_open_triggered();
    void on_m_action_exit_triggered();
    void open_recent_file();
    void on_m_edit_menu_aboutToShow();
    void on_m_action_online_resources_triggered();
    // Connected by hand to the model instance's data_exported once the model
    // exists. Kept out of the meta-object: its "on_" name would make the
    // form's name-based connection look for an object "data" and warn on
    // every start.
    void on_data_exported(QString filename);

    std::array<QAction*, s_max_recent_files> m_action_recent_file{};
    QString m_current_file;
    QAction* m_recent_file_separator = nullptr;
    QStringList m_recent_files;
    QString m_last_read_path;
    QString m_last_write_path;
    bool m_force_save_as = false;
    // The file a design of another family was converted from, until the
    // converted design is saved or another is opened; empty otherwise.
    QString m_converted_from;
    // No saved dock layout was found: the docks keep the first start's.
    bool m_first_start_docks = false;

private:
    // A text of the window, translated in the context of its form.
    static QString tr_window(const char* text);
    // Save or Save As without a model: refused with a status text.
    bool refuse_save_without_model();
    // True once a start-up has run; later ones ignore the command line's design.
    bool m_started = false;
};
