// What both layouts of the main window share, instantiated over the host's
// frame window for the host windows of both layouts.
#define GRV_MAIN_WINDOW_DEFINITIONS_ONLY
#include "grv_main_window_common.cpp"

#include "sys_mui/mui_frame_wnd.h"

template class GRV_MAIN_WINDOW_COMMON<MUI_FRAME_WND, Ui::GRV_MAIN_WINDOW>;
template class GRV_MAIN_WINDOW_COMMON<MUI_FRAME_WND, Ui::GRV_MAIN_WINDOW_NEW>;
