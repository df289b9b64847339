/*
 * Finds a window's file manager through the property set on the window; get() calls metatype_id(),
 * so the pointer type is registered before the lookup runs.
 */
#include "grv_file_manager.h"

#include "front_component.h"
#include "grv_window_service.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_FILE_MANAGER* GRV_FILE_MANAGER::get(QWidget* widget)
{
    return grv_find_window_service<GRV_FILE_MANAGER>(widget, s_property_name, metatype_id());
}

int GRV_FILE_MANAGER::metatype_id()
{
    static const int s_metatype_id = qRegisterMetaType<GRV_FILE_MANAGER*>("GRV_FILE_MANAGER*");
    return s_metatype_id;
}
