#pragma once

#include "grv_action_manager.h"
#include "grv_export.h"
#include "grv_file_manager.h"
#include "grv_main_window.h"

#include "ui_grv_main_window_standalone.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QCloseEvent;
class QSettings;
class QSplitter;

// The main window of the standalone estimator: the tabbed window with a menu
// bar, a status bar, the "WTR" tool bar holding the thermal recalculation
// controls, file dialogs, recent files and window state kept with QSettings
// under the application's organisation and name. It is the action manager
// and the file manager of the widgets inside it.
class GRV_EXPORT GRV_MAIN_WINDOW_STANDALONE : public GRV_MAIN_WINDOW<QMainWindow>,
                                              public Ui::GRV_MAIN_WINDOW_STANDALONE,
                                              public GRV_ACTION_MANAGER,
                                              public GRV_FILE_MANAGER
{
    Q_OBJECT

public:
    static const int s_max_recent_files = 5;

    explicit GRV_MAIN_WINDOW_STANDALONE(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GRV_MAIN_WINDOW_STANDALONE() override;

    // Prepares the form and makes the first model: the family and design of
    // the command line or the design's header, else the user's choice.
    void initialize_ui();

    QAction* action(ACTION id) const override;
    QString get_file_to_open(const QString& start_path) override;
    QString get_file_to_save_as(const QString& start_path) override;
    QStringList get_recent_files() override;

    void maybe_make_window_visible() override;
    // As the template; in addition, a batch run that names neither a family
    // nor a design takes the family from the header of its input file.
    FAMILY_AND_DESIGN determine_family_and_design(ZAN_FAMILY family, const QString& design) override;
    using GRV_MAIN_WINDOW<QMainWindow>::prompt_user_for_family_and_design;

protected:
    void load_window_settings() override;
    void save_window_settings() override;
    // First start only: the power summary gets most of the right column and
    // the warnings list a few lines.
    void size_first_start_docks_vertically();
    void setup_shortcuts() override;
    void setup_recent_file_list() override;
    void set_current_file(const QString& file) override;
    void set_most_recent_path(const QString& path) override;
    void force_save_as() override;
    void set_status_bar_text(const QString& text, int milliseconds) override;
    void opened_design(const QString& file, IMPORT_DATA::IMPORT_FORMAT format) override;
    void saved_design(const QString& file) override;
    void closeEvent(QCloseEvent* event) override;

    // Makes the model for the family and design the function gives; nothing
    // for INVALID. The command line's design serves the first call only.
    void finalize_ui_with_family_and_design(const std::function<FAMILY_AND_DESIGN()>& family_and_design);
    // True when the design may be dropped: unmodified, a batch run, saved on
    // the user's Yes, or the user's No.
    bool is_ok_to_continue();
    // Saves to the current file, or asks for one; false when nothing was
    // written.
    bool save();
    // Asks for a file and saves to it; false when nothing was written.
    bool save_as();
    // Calls the function for every splitter below the window whose name is
    // "m_<key>_splitter", inside the settings group "Splitters".
    void process_splitters(QSettings& settings, const std::function<void(QSplitter&, const QString&)>& function);
    void update_recent_file_actions();
    static QString stripped_name(const QString& path);
    void show_about_box();

private slots:
    void on_m_file_menu_aboutToShow();
    void on_m_action_new_triggered();
    void on_m_action_open_triggered();
    void on_m_action_save_triggered();
    void on_m_action_save_as_triggered();
    void on_m_action_close_triggered();
    void on_m_action_exit_triggered();
    void open_recent_file();
    void on_m_edit_menu_aboutToShow();
    void on_m_action_undo_triggered();
    void on_m_action_redo_triggered();
    void on_m_action_cut_triggered();
    void on_m_action_copy_triggered();
    void on_m_action_paste_triggered();
    void on_m_action_delete_triggered();
    void on_m_action_select_all_triggered();
    void on_m_action_resize_all_columns_triggered();
    void on_m_action_recalculate_triggered();
    void on_m_recalculate_clicked();
    void on_m_action_online_resources_triggered();
    void on_m_action_about_triggered();

private:
    // Connected by hand to the model instance's data_exported once the model
    // exists. Kept out of the meta-object: its "on_" name would make the
    // form's name-based connection look for an object "data" and warn on
    // every start.
    void on_data_exported(QString filename);

protected:
    std::array<QAction*, s_max_recent_files> m_action_recent_file{};
    QString m_current_file;
    QAction* m_recent_file_separator = nullptr;
    QStringList m_recent_files;
    QString m_last_read_path;
    QString m_last_write_path;
    bool m_force_save_as = false;

private:
    // Save or Save As without a model: refused with a status text.
    bool refuse_save_without_model();
    // True once a start-up has run; later ones ignore the command line's design.
    bool m_started = false;
};

// Creates the standalone main window without parent and runs its start-up;
// the caller owns the window.
extern "C" GRV_EXPORT QMainWindow* power_zanm_create_main_window_exported();
