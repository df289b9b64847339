#pragma once

#include "grv_gui_group_base.h"
#include "grv_zan_instance.h"

#include <QList>
#include <QString>

// Reaches the instance's group map, which only the init_gui handler fills.
class GRV_ZAN_INSTANCE_TEST_ACCESS
{
public:
    static void add_group(GRV_ZAN_INSTANCE& instance, GRV_GUI_GROUP_BASE* group)
    {
        instance.m_gui_group_map.emplace(group->get_name(), GRV_GUI_GROUP_PTR(group));
    }
    // The group of that name; null when there is none.
    static GRV_GUI_GROUP_BASE* get_group(const GRV_ZAN_INSTANCE& instance, const QString& name)
    {
        const auto found = instance.m_gui_group_map.find(name);
        return found != instance.m_gui_group_map.end() ? dynamic_cast<GRV_GUI_GROUP_BASE*>(found->second.get())
                                                       : nullptr;
    }
    // The number of dropdown lists the instance keeps for sharing.
    static int kept_dropdown_lists(const GRV_ZAN_INSTANCE& instance) { return instance.m_dropdown_lists.size(); }
    static QList<GRV_GUI_GROUP_BASE*> get_groups(const GRV_ZAN_INSTANCE& instance)
    {
        QList<GRV_GUI_GROUP_BASE*> groups;
        for (const auto& group : instance.m_gui_group_map)
            groups.append(dynamic_cast<GRV_GUI_GROUP_BASE*>(group.second.get()));
        return groups;
    }
};
