/*
 * Instantiates the tabbed window template for QMainWindow, which the header declares extern.
 */
#include "grv_main_window_impl.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

template class GRV_MAIN_WINDOW<QMainWindow>;
