/*
 * Gives the host its entry points for the tabbed window: one creates it and runs the stage before
 * family selection, the other later starts the choice of family and design.
 */
#include "grv_main_window_mui.h"

GRV_MAIN_WINDOW_MUI::GRV_MAIN_WINDOW_MUI(MUI_FW_STATE_ENUM state,
                                         const MUI_FRAME_INFO* info,
                                         QWidget* parent,
                                         Qt::WindowFlags flags)
    : GRV_MAIN_WINDOW_MUI_HOST("GRV_MAIN_WINDOW_MUI", state, info, parent, flags)
{
}

GRV_MAIN_WINDOW_MUI* GRV_MAIN_WINDOW_MUI::create(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info)
{
    auto* window = new GRV_MAIN_WINDOW_MUI(state, info, nullptr, Qt::WindowFlags());
    // Called on the finished object, so that maybe_make_window_visible resolves to the host
    // override.
    window->finalize_ui_pre_family_selection();
    return window;
}

MUI_FRAME_WND* power_zanm_create_main_window_exported(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info)
{
    return GRV_MAIN_WINDOW_MUI::create(state, info);
}

void power_zanm_cmdline_processing_complete(MUI_FRAME_WND* window)
{
    grv_mui::window_of<GRV_MAIN_WINDOW_MUI>(window).cmdline_processing_complete();
}
