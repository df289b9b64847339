/*
 * Binds the tabbed window and its form to the shared standalone behaviour. The shared base is a
 * template, which cannot carry Q_OBJECT, so the slots that Qt finds by name are declared here.
 * They pass menu and button signals on to inherited methods. An exported C function builds the
 * window and runs its start-up in a second step, after construction.
 */
#include "grv_main_window_standalone.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_MAIN_WINDOW_STANDALONE::GRV_MAIN_WINDOW_STANDALONE(QWidget* parent, Qt::WindowFlags flags)
    : GRV_MAIN_WINDOW_STANDALONE_COMMON(parent, flags)
{
    // Has to run in this constructor: setupUi connects the on_... slots through the object's
    // meta-object, and while a base constructor runs that is not yet the one of this class.
    apply_standalone_form();
}

GRV_MAIN_WINDOW_STANDALONE::~GRV_MAIN_WINDOW_STANDALONE() = default;

void GRV_MAIN_WINDOW_STANDALONE::on_m_file_menu_aboutToShow()
{
    // The base name is needed: without it the slot would call itself without end.
    GRV_MAIN_WINDOW_STANDALONE_COMMON::on_m_file_menu_aboutToShow();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_new_triggered()
{
    GRV_MAIN_WINDOW_STANDALONE_COMMON::on_m_action_new_triggered();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_open_triggered()
{
    GRV_MAIN_WINDOW_STANDALONE_COMMON::on_m_action_open_triggered();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_save_triggered()
{
    save();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_save_as_triggered()
{
    save_as();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_close_triggered()
{
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_exit_triggered()
{
    GRV_MAIN_WINDOW_STANDALONE_COMMON::on_m_action_exit_triggered();
}

void GRV_MAIN_WINDOW_STANDALONE::open_recent_file()
{
    GRV_MAIN_WINDOW_STANDALONE_COMMON::open_recent_file();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_edit_menu_aboutToShow()
{
    GRV_MAIN_WINDOW_STANDALONE_COMMON::on_m_edit_menu_aboutToShow();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_undo_triggered()
{
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_redo_triggered()
{
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_cut_triggered()
{
    edit_cut();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_copy_triggered()
{
    edit_copy();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_paste_triggered()
{
    edit_paste();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_delete_triggered()
{
    edit_delete();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_select_all_triggered()
{
    edit_select_all();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_resize_all_columns_triggered()
{
    resize_table_cells();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_recalculate_triggered()
{
    recalculate();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_recalculate_clicked()
{
    recalculate();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_online_resources_triggered()
{
    GRV_MAIN_WINDOW_STANDALONE_COMMON::on_m_action_online_resources_triggered();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_about_triggered()
{
    show_about_box();
}

extern "C" QMainWindow* power_zanm_create_main_window_exported()
{
    GRV_MAIN_WINDOW_STANDALONE* const window = new GRV_MAIN_WINDOW_STANDALONE(nullptr, Qt::WindowFlags());
    // Reports no result, so the window is returned even when no family was chosen and it holds no
    // design yet.
    window->initialize_ui();
    return window;
}
