/*
 * Picks the concrete group class for one JSON group description. The expand type chooses between
 * singleton, column table and supply table, and the group name then selects a specialised table
 * within that kind. Tables get a null QObject parent, so no Qt parent takes part in deleting them.
 */
#include "grv_model_group_factory.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_column_table_dovriant.h"
#include "grv_json_keys.h"
#include "grv_singleton_group.h"
#include "grv_supply_table_report.h"
#include "grv_thermal_table.h"

#include "ksb_mem/mem_initializer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

const GRV_MODEL_GROUP_FACTORY& GRV_MODEL_GROUP_FACTORY::get()
{
    // Built on the first call; C++ guarantees a single initialisation even when several threads
    // arrive together.
    static const GRV_MODEL_GROUP_FACTORY factory;
    return factory;
}

GRV_GUI_GROUP_PTR GRV_MODEL_GROUP_FACTORY::make_group(GRV_ZAN_INSTANCE& instance,
                                                      const QString& group_name,
                                                      const QJsonObject& description) const
{
    // Only an absent key means a singleton group. A JSON null is not undefined, so it goes on and
    // fails the string check.
    const QJsonValue json_expand_type = description.value(KEY_EXPAND_TYPE);
    if (json_expand_type.isUndefined())
        return GRV_GUI_GROUP_PTR(new GRV_SINGLETON_GROUP(instance, group_name));
    GRV_ASSERT(json_expand_type.isString());
    const QString expand_type = json_expand_type.toString();
    GRV_ASSERT(!expand_type.isEmpty());

    if (expand_type.compare(QLatin1String("row"), Qt::CaseInsensitive) == 0 ||
        expand_type.compare(QLatin1String("row_related"), Qt::CaseInsensitive) == 0)
    {
        // The special names must be tested before the general return. Type "ROW" with
        // "thermal_row_group" gives the thermal table; a name in other letter case gives the plain
        // column table.
        if (group_name == QLatin1String("dovriant"))
            return GRV_GUI_GROUP_PTR(new GRV_COLUMN_TABLE_DOVRIANT(instance, group_name, description, nullptr));
        if (group_name == QLatin1String("thermal_row_group"))
            return GRV_GUI_GROUP_PTR(new GRV_THERMAL_TABLE(instance, group_name, description, nullptr));
        return GRV_GUI_GROUP_PTR(new GRV_COLUMN_TABLE(instance, group_name, description, nullptr));
    }
    if (expand_type.compare(QLatin1String("supply"), Qt::CaseInsensitive) == 0)
    {
        if (group_name == QLatin1String("power_supply_currents"))
            return GRV_GUI_GROUP_PTR(new GRV_SUPPLY_TABLE_REPORT(instance, group_name, description, nullptr));
        return GRV_GUI_GROUP_PTR(new GRV_SUPPLY_TABLE(instance, group_name, description, nullptr));
    }
    // No return follows, so this path relies on GRV_FATAL not coming back.
    GRV_FATAL("Can't initialize GUI group '%s' with unknown type '%s'", qPrintable(group_name),
              qPrintable(expand_type));
}
