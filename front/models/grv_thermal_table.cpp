#include "grv_thermal_table.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_THERMAL_TABLE::GRV_THERMAL_TABLE(GRV_ZAN_INSTANCE& instance,
                                     const QString& name,
                                     const QJsonObject& desc,
                                     QObject* parent)
    : GRV_ROW_TABLE(instance, name, desc, parent)
{
}

GRV_THERMAL_TABLE::~GRV_THERMAL_TABLE() = default;

QVariant GRV_THERMAL_TABLE::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The source's rows are the view's columns.
    if (orientation == Qt::Vertical && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
    {
        const bool display = role == Qt::DisplayRole;
        switch (section)
        {
        case 0:
            return display ? tr("-5 \u00B0C")
                           : tr("Results when FPGA core temperature is 5 degrees lower than in the middle column.");
        case 1:
            return display ? tr("Design Max.") : tr("Thermal solution for the specified solver mode and parameters.");
        case 2:
            return display ? tr("+5 \u00B0C")
                           : tr("Results when FPGA core temperature is 5 degrees higher than in the middle column.");
        default:
            break;
        }
    }
    return GRV_ROW_TABLE::headerData(section, orientation, role);
}
