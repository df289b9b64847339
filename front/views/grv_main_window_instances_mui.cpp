// The main window templates of both layouts, instantiated over the host's
// frame window for the host windows.
#include "grv_main_window_common_impl.h"
#include "grv_main_window_impl.h"
#include "grv_main_window_new_impl.h"

#include "front_component.h"
#include "ksb_mem/mem_initializer.h"

#include "sys_mui/mui_frame_wnd.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

template class GRV_MAIN_WINDOW_COMMON<MUI_FRAME_WND, Ui::GRV_MAIN_WINDOW>;
template class GRV_MAIN_WINDOW_COMMON<MUI_FRAME_WND, Ui::GRV_MAIN_WINDOW_NEW>;
template class GRV_MAIN_WINDOW<MUI_FRAME_WND>;
template class GRV_MAIN_WINDOW_NEW<MUI_FRAME_WND>;
