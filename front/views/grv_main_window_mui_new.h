#pragma once

#include "grv_export.h"
#include "grv_main_window_mui_base.h"
#include "grv_main_window_new.h"

#include "sys_mui/mui_frame_wnd.h"

using GRV_MAIN_WINDOW_MUI_NEW_HOST = GRV_MAIN_WINDOW_MUI_BASE<GRV_MAIN_WINDOW_NEW<MUI_FRAME_WND>>;

// The navigation main window inside the host design tool: the navigation
// template on the host's frame window with the host behaviour of
// GRV_MAIN_WINDOW_MUI_BASE, as the tabbed GRV_MAIN_WINDOW_MUI; a child frame
// also hides the host's Window menu action at position 56. The host creates
// it through power_zanm_create_main_window_new_exported and starts it through
// power_zanm_cmdline_processing_complete_new.
class GRV_MAIN_WINDOW_MUI_NEW : public GRV_MAIN_WINDOW_MUI_NEW_HOST
{
    Q_OBJECT

public:
    // A window without parent and flags whose pages are laid out without a
    // family; shown only when it is the host's main window.
    static GRV_MAIN_WINDOW_MUI_NEW* create(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info);

protected:
    GRV_MAIN_WINDOW_MUI_NEW(MUI_FW_STATE_ENUM state,
                            const MUI_FRAME_INFO* info,
                            QWidget* parent,
                            Qt::WindowFlags flags);
};

extern template class GRV_MAIN_WINDOW_COMMON<MUI_FRAME_WND, Ui::GRV_MAIN_WINDOW_NEW>;
extern template class GRV_MAIN_WINDOW_NEW<MUI_FRAME_WND>;

// The host's factory of the navigation window; the host owns the window.
extern "C" GRV_EXPORT MUI_FRAME_WND* power_zanm_create_main_window_new_exported(MUI_FW_STATE_ENUM state,
                                                                                const MUI_FRAME_INFO* info);
// The host has parsed its command line: the window made by the factory
// above decides its family and design.
extern "C" GRV_EXPORT void power_zanm_cmdline_processing_complete_new(MUI_FRAME_WND* window);
