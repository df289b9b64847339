#pragma once

#include "grv_export.h"
#include "grv_main_window.h"
#include "grv_main_window_standalone_common.h"

#include "ui_grv_main_window_standalone.h"

#include <QMainWindow>

// The main window of the standalone estimator in the tabbed layout: the
// tabbed window with the menus, status bar, tool bar, file dialogs, recent
// files and saved state that both standalone windows share.
class GRV_EXPORT GRV_MAIN_WINDOW_STANDALONE
    : public GRV_MAIN_WINDOW_STANDALONE_COMMON<GRV_MAIN_WINDOW<QMainWindow>, Ui::GRV_MAIN_WINDOW_STANDALONE>
{
    Q_OBJECT

public:
    explicit GRV_MAIN_WINDOW_STANDALONE(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GRV_MAIN_WINDOW_STANDALONE() override;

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
};

// Creates the standalone main window without parent and runs its start-up;
// the caller owns the window.
extern "C" GRV_EXPORT QMainWindow* power_zanm_create_main_window_exported();
