#include "grv_main_window_mui_new.h"

GRV_MAIN_WINDOW_MUI_NEW::GRV_MAIN_WINDOW_MUI_NEW(MUI_FW_STATE_ENUM state,
                                                 const MUI_FRAME_INFO* info,
                                                 QWidget* parent,
                                                 Qt::WindowFlags flags)
    : GRV_MAIN_WINDOW_MUI_NEW_HOST("GRV_MAIN_WINDOW_MUI_NEW", state, info, parent, flags)
{
    // A child frame also hides the host's action at position 56 of its
    // Window menu (the host's detach command, platform/README.md); the host
    // need not have it.
    if (!is_main_window())
        if (QAction* detach = find_host_action(host_menu(HOST_WINDOW), 56))
            detach->setVisible(false);
}

GRV_MAIN_WINDOW_MUI_NEW* GRV_MAIN_WINDOW_MUI_NEW::create(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info)
{
    auto* window = new GRV_MAIN_WINDOW_MUI_NEW(state, info, nullptr, Qt::WindowFlags());
    window->finalize_ui_pre_family_selection();
    return window;
}

MUI_FRAME_WND* power_zanm_create_main_window_new_exported(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info)
{
    return GRV_MAIN_WINDOW_MUI_NEW::create(state, info);
}

void power_zanm_cmdline_processing_complete_new(MUI_FRAME_WND* window)
{
    grv_mui::window_of<GRV_MAIN_WINDOW_MUI_NEW>(window).cmdline_processing_complete();
}
