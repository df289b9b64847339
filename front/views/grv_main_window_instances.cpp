// The main window templates of both layouts, instantiated over Qt's main
// window for the standalone windows.
#include "grv_main_window_common_impl.h"
#include "grv_main_window_impl.h"
#include "grv_main_window_new_impl.h"

#include "front_component.h"
#include "ksb_mem/mem_initializer.h"

#include <QMainWindow>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

template class GRV_MAIN_WINDOW_COMMON<QMainWindow, Ui::GRV_MAIN_WINDOW>;
template class GRV_MAIN_WINDOW_COMMON<QMainWindow, Ui::GRV_MAIN_WINDOW_NEW>;
template class GRV_MAIN_WINDOW<QMainWindow>;
template class GRV_MAIN_WINDOW_NEW<QMainWindow>;
