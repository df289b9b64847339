#pragma once

#include "grv_export.h"
#include "grv_main_window.h"
#include "grv_main_window_mui_base.h"

#include "sys_mui/mui_frame_wnd.h"

using GRV_MAIN_WINDOW_MUI_HOST = GRV_MAIN_WINDOW_MUI_BASE<GRV_MAIN_WINDOW<MUI_FRAME_WND>>;

// The tabbed main window inside the host design tool: the tabbed template
// on the host's frame window with the host behaviour of
// GRV_MAIN_WINDOW_MUI_BASE. The host creates it through
// power_zanm_create_main_window_exported and starts it through
// power_zanm_cmdline_processing_complete.
class GRV_MAIN_WINDOW_MUI : public GRV_MAIN_WINDOW_MUI_HOST
{
    Q_OBJECT

public:
    // A window without parent and flags whose pages are laid out without a
    // family; shown only when it is the host's main window.
    static GRV_MAIN_WINDOW_MUI* create(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info);

protected:
    GRV_MAIN_WINDOW_MUI(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info, QWidget* parent, Qt::WindowFlags flags);
};

extern template class GRV_MAIN_WINDOW_COMMON<MUI_FRAME_WND, Ui::GRV_MAIN_WINDOW>;
extern template class GRV_MAIN_WINDOW<MUI_FRAME_WND>;

// The host's factory of the tabbed window; the host owns the window.
extern "C" GRV_EXPORT MUI_FRAME_WND* power_zanm_create_main_window_exported(MUI_FW_STATE_ENUM state,
                                                                            const MUI_FRAME_INFO* info);
// The host has parsed its command line: the window made by the factory
// above decides its family and design.
extern "C" GRV_EXPORT void power_zanm_cmdline_processing_complete(MUI_FRAME_WND* window);
