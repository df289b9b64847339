/*
 * Lays a column range on its side: each override with a row and a column swaps them or passes on
 * the column alone, so column n of the row lives in cell n of the base class. The inherited m_rows
 * therefore counts columns here. Callers and signals of the pull_ methods keep the unswapped
 * order.
 */
#include "grv_named_range_row.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_debug.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_NAMED_RANGE_ROW::GRV_NAMED_RANGE_ROW(GRV_ZAN_INSTANCE* instance,
                                         const QString& name,
                                         GUI_PURPOSE purpose,
                                         QObject* parent)
    : GRV_NAMED_RANGE_COLUMN(instance, name, purpose, parent)
{
}

GRV_NAMED_RANGE_ROW::~GRV_NAMED_RANGE_ROW() = default;

const QString& GRV_NAMED_RANGE_ROW::get_value(int row, int col) const
{
    GRV_ASSERT(row == 0);
    // Picks the overload with one index, which the using declarations in the header keep visible
    // beside the override.
    return get_value(col);
}

bool GRV_NAMED_RANGE_ROW::is_locked(int row, int col) const
{
    GRV_ASSERT(row == 0);
    return is_locked(col);
}

int GRV_NAMED_RANGE_ROW::get_num_rows() const
{
    return 1;
}

int GRV_NAMED_RANGE_ROW::get_num_cols() const
{
    return m_rows;
}

QVariant GRV_NAMED_RANGE_ROW::get_dropdown_values(int row, int col) const
{
    if (row != 0)
        GRV_DEBUG(4, "get row dropdown values: range='%s', row=%d [!= 0], col=%d", qPrintable(m_name), row, col);
    return get_dropdown_values(col);
}

bool GRV_NAMED_RANGE_ROW::update_data(int row, int col, const QString& data)
{
    return GRV_NAMED_RANGE_COLUMN::update_data(col, row, data);
}

bool GRV_NAMED_RANGE_ROW::update_lock(int row, int col, bool locked)
{
    return GRV_NAMED_RANGE_COLUMN::update_lock(col, row, locked);
}

bool GRV_NAMED_RANGE_ROW::resize(int rows, int cols)
{
    // A size of 1 row and 5 columns arrives as 5 rows and 1 column, so the base class's width
    // check now applies to the number of rows.
    return GRV_NAMED_RANGE_COLUMN::resize(cols, rows);
}
