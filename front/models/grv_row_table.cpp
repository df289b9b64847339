/*
 * Adapts the column table for transposed display by overriding its header alignment, header
 * wrapping and proxy choice, and leaves the rest to the base class.
 */
#include "grv_row_table.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_ROW_TABLE::GRV_ROW_TABLE(GRV_ZAN_INSTANCE& instance, const QString& name, const QJsonObject& desc, QObject* parent)
    : GRV_COLUMN_TABLE(instance, name, desc, parent)
{
}

GRV_ROW_TABLE::~GRV_ROW_TABLE() = default;

QVariant GRV_ROW_TABLE::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Tests the model's own orientation, before transposing; other roles and vertical headers go
    // to the base.
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return static_cast<int>(Qt::AlignLeft);
    return GRV_COLUMN_TABLE::headerData(section, orientation, role);
}

bool GRV_ROW_TABLE::requires_transpose_proxy() const
{
    return true;
}

QString GRV_ROW_TABLE::preformat_header_text(const QString& text) const
{
    return text;
}
