#include "grv_supply_table_report.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QBrush>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// What the report writes for a rail without a value.
bool means_no_value(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("-1");
}
} // namespace

GRV_SUPPLY_TABLE_REPORT::GRV_SUPPLY_TABLE_REPORT(GRV_ZAN_INSTANCE& instance,
                                                 const QString& name,
                                                 const QJsonObject& desc,
                                                 QObject* parent)
    : GRV_SUPPLY_TABLE(instance, name, desc, parent)
{
}

GRV_SUPPLY_TABLE_REPORT::~GRV_SUPPLY_TABLE_REPORT() = default;

QVariant GRV_SUPPLY_TABLE_REPORT::get_data(const GRV_NAMED_RANGE_COLUMN& column, int row, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::BackgroundRole) &&
        means_no_value(column.get_value(row)))
    {
        if (role != Qt::BackgroundRole)
            return QVariant();
        if (!m_alternate_cell_style)
            return QBrush(Qt::lightGray);
    }
    return GRV_SUPPLY_TABLE::get_data(column, row, role);
}
