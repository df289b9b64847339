/*
 * Finds the action manager that serves a widget by handing the shared window lookup the property
 * name and the metatype of the pointer stored there.
 */
#include "grv_action_manager.h"

#include "front_component.h"
#include "grv_window_service.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_ACTION_MANAGER* GRV_ACTION_MANAGER::get(QWidget* widget)
{
    return grv_find_window_service<GRV_ACTION_MANAGER>(widget, s_property_name, metatype_id());
}

int GRV_ACTION_MANAGER::metatype_id()
{
    static const int s_metatype_id = qRegisterMetaType<GRV_ACTION_MANAGER*>("GRV_ACTION_MANAGER*");
    return s_metatype_id;
}
