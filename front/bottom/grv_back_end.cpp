/*
 * Forwards each virtual call to the static CONTROLLER operation of the same name, with arguments
 * and results unchanged. Callers reach an object through current(), which gives the installed back
 * end or, while none is installed, one shared forwarding object. The choice is made anew at each
 * call of current(), so a replacement takes effect from the next one.
 */
#include "grv_back_end.h"

#include "front_component.h"

#include "controller.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// Not owned: a back end must be uninstalled before it is destroyed, or current() would return a
// dangling reference.
GRV_BACK_END* s_installed = nullptr;
} // namespace

GRV_BACK_END::~GRV_BACK_END() = default;

long GRV_BACK_END::create_model_instance()
{
    return CONTROLLER::create_model_instance();
}

void GRV_BACK_END::destroy_model_instance(long model_id)
{
    CONTROLLER::destroy_model_instance(model_id);
}

void GRV_BACK_END::push_message(long model_id, const QVariant& message)
{
    CONTROLLER::push_message(model_id, message);
}

QVariant GRV_BACK_END::pull_message(long model_id)
{
    return CONTROLLER::pull_message(model_id);
}

QVariant GRV_BACK_END::get_ini_setting(const QVariant& key)
{
    return CONTROLLER::get_ini_setting(key);
}

std::vector<ZAN_FAMILY> GRV_BACK_END::get_all_families()
{
    return CONTROLLER::get_all_families();
}

ZAN_FAMILY GRV_BACK_END::get_family(const std::string& name)
{
    return CONTROLLER::get_family(name);
}

const char* GRV_BACK_END::get_family_name(ZAN_FAMILY family)
{
    return CONTROLLER::get_family_name(family);
}

bool GRV_BACK_END::is_family_supported(ZAN_FAMILY family)
{
    return CONTROLLER::is_family_supported(family);
}

GRV_BACK_END& GRV_BACK_END::current()
{
    static GRV_BACK_END s_controller;
    return s_installed != nullptr ? *s_installed : s_controller;
}

GRV_BACK_END* GRV_BACK_END::install(GRV_BACK_END* back_end)
{
    // Handing back the old pointer lets replacements nest: install(previous) restores the earlier
    // state, null included.
    GRV_BACK_END* previous = s_installed;
    s_installed = back_end;
    return previous;
}
