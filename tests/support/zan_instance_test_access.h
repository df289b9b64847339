#pragma once

#include "grv_gui_group_base.h"
#include "grv_zan_instance.h"

// Reaches the instance's group map, which only the init_gui handler fills.
class GRV_ZAN_INSTANCE_TEST_ACCESS
{
public:
    static void add_group(GRV_ZAN_INSTANCE& instance, GRV_GUI_GROUP_BASE* group)
    {
        instance.m_gui_group_map.insert(group->get_name(), group);
    }
    // The group of that name; null when there is none.
    static GRV_GUI_GROUP_BASE* get_group(const GRV_ZAN_INSTANCE& instance, const QString& name)
    {
        return instance.m_gui_group_map.value(name, nullptr);
    }
    static QList<GRV_GUI_GROUP_BASE*> get_groups(const GRV_ZAN_INSTANCE& instance)
    {
        return instance.m_gui_group_map.values();
    }
};
