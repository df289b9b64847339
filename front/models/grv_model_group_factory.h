#pragma once

#include "grv_gui_group.h"

// The front end's group models for the instance: a singleton group for a
// description without expand type, else the table class of the expand type
// (any letter case) and the group name (exact). It holds no state: one
// factory serves every instance.
class GRV_MODEL_GROUP_FACTORY final : public GRV_GUI_GROUP_FACTORY
{
public:
    // The factory that the front end's instances are created with.
    static const GRV_MODEL_GROUP_FACTORY& get();

    GRV_GUI_GROUP_PTR make_group(GRV_ZAN_INSTANCE& instance,
                                 const QString& group_name,
                                 const QJsonObject& description) const override;
};
