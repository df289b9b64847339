/*
 * Adapts the column table for narrow columns by capping the view's content width once the base has
 * attached it, and gives cells that read "N/A" their own background ahead of the base's choice.
 */
#include "grv_column_table_dovriant.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"

#include <QBrush>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_COLUMN_TABLE_DOVRIANT::GRV_COLUMN_TABLE_DOVRIANT(GRV_ZAN_INSTANCE& instance,
                                                     const QString& name,
                                                     const QJsonObject& desc,
                                                     QObject* parent)
    : GRV_COLUMN_TABLE(instance, name, desc, parent)
{
}

GRV_COLUMN_TABLE_DOVRIANT::~GRV_COLUMN_TABLE_DOVRIANT() = default;

bool GRV_COLUMN_TABLE_DOVRIANT::attach_to_gui(QWidget* root)
{
    if (!GRV_COLUMN_TABLE::attach_to_gui(root))
        return false;
    // The base call has just succeeded with this same lookup, so the view is found again and needs
    // no null test.
    VFCQ_GRID_TABLE_VIEW* view = find_table_view(root);
    view->set_maximum_content_width(view->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000000")));
    return true;
}

double GRV_COLUMN_TABLE_DOVRIANT::get_scientific_notation_threshold() const
{
    return 0.01;
}

QVariant GRV_COLUMN_TABLE_DOVRIANT::get_data(const GRV_NAMED_RANGE_COLUMN& column, int row, int role) const
{
    // The match is exact: "n/a" or a padded text gets the base's brush.
    if (role == Qt::BackgroundRole && !m_alternate_cell_style && column.get_value(row) == QLatin1String("N/A"))
        return QBrush(Qt::lightGray);
    return GRV_COLUMN_TABLE::get_data(column, row, role);
}
