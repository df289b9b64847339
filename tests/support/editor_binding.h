#pragma once

#include "grv_named_range_base.h"
#include "grv_zan_instance.h"
#include "main_window_inventory.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

// How the editors of a form inventory that the window holds meet the ranges
// the model names: the number bound to their range and the names of those
// left unbound.
struct EDITOR_BINDING
{
    int bound = 0;
    std::vector<std::string> unbound;
};

inline EDITOR_BINDING editor_binding(const QWidget& window,
                                     const GRV_ZAN_INSTANCE& zan,
                                     const std::vector<MAIN_WINDOW_OBJECT>& objects)
{
    EDITOR_BINDING binding;
    for (const MAIN_WINDOW_OBJECT& object : objects)
    {
        const std::string class_name = object.class_name;
        if (class_name != "GRV_LINE_EDIT" && class_name != "GRV_COMBO_BOX")
            continue;
        const QString name = QString::fromLatin1(object.name);
        const GRV_NAMED_RANGE_BASE* range = zan.find_range(name, __func__, __LINE__);
        if (range == nullptr || find_main_window_object(window, name) == nullptr)
            continue;
        if (range->is_attached_to_gui())
            ++binding.bound;
        else
            binding.unbound.push_back(object.name);
    }
    return binding;
}
