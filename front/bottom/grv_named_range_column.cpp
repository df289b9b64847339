/*
 * Stores a range as one list of cells addressed by row, each with its text, lock flag and optional
 * dropdown list. Two sizes are in play: m_rows is the range's size and bounds texts and locks,
 * while the length of m_cells bounds the dropdown lists. resize makes them equal and
 * set_dropdown_list can only lengthen m_cells, so m_cells is never shorter than m_rows and a row
 * below m_rows can be indexed directly.
 */
#include "grv_named_range_column.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_debug.h"

#include "ksb_mem/mem_initializer.h"

#include <QStringList>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_NAMED_RANGE_COLUMN::GRV_NAMED_RANGE_COLUMN(GRV_ZAN_INSTANCE* instance,
                                               const QString& name,
                                               const QString& purpose_text,
                                               QObject* parent)
    : GRV_NAMED_RANGE_COLUMN(instance, name, get_purpose_of_text(purpose_text), parent)
{
}

GRV_NAMED_RANGE_COLUMN::GRV_NAMED_RANGE_COLUMN(GRV_ZAN_INSTANCE* instance,
                                               const QString& name,
                                               GUI_PURPOSE purpose,
                                               QObject* parent)
    : GRV_NAMED_RANGE_BASE(instance, name, purpose, parent)
{
    // Named with its class because a virtual call in a constructor does not reach a derived
    // override. With one row and one column the swapped axes of a row range make no difference.
    GRV_NAMED_RANGE_COLUMN::resize(1, 1);
}

GRV_NAMED_RANGE_COLUMN::~GRV_NAMED_RANGE_COLUMN() = default;

int GRV_NAMED_RANGE_COLUMN::checked_index(int row) const
{
    GRV_ASSERT(row >= 0);
    GRV_ASSERT(row < m_rows);
    return row;
}

const QString& GRV_NAMED_RANGE_COLUMN::get_value(int index) const
{
    return m_cells[checked_index(index)].m_value;
}

const QString& GRV_NAMED_RANGE_COLUMN::get_value(int row, int col) const
{
    GRV_ASSERT(col == 0);
    return get_value(row);
}

bool GRV_NAMED_RANGE_COLUMN::is_locked(int index) const
{
    return m_cells[checked_index(index)].m_locked;
}

bool GRV_NAMED_RANGE_COLUMN::is_locked(int row, int col) const
{
    GRV_ASSERT(col == 0);
    return is_locked(row);
}

int GRV_NAMED_RANGE_COLUMN::get_primary_size() const
{
    return m_rows;
}

QVariant GRV_NAMED_RANGE_COLUMN::get_dropdown_values(int row, int col) const
{
    if (col != 0)
        GRV_DEBUG(4, "get column dropdown values: range='%s', row=%d, col=%d [!= 0]", qPrintable(m_name), row, col);
    return get_dropdown_values(row);
}

bool GRV_NAMED_RANGE_COLUMN::update_data(int row, int col, const QString& data)
{
    if (col != 0)
        GRV_DEBUG(3, "GRV_NAMED_RANGE_COLUMN::update_data: range='%s', row=%d, col=%d [!= 0]", qPrintable(m_name), row,
                  col);
    // Checked by hand rather than through checked_index, which would stop the program for a row
    // outside the range.
    if (row >= 0 && row < m_rows)
        m_cells[row].m_value = data;
    return true;
}

bool GRV_NAMED_RANGE_COLUMN::update_lock(int row, int col, bool locked)
{
    if (col != 0)
        GRV_DEBUG(3, "GRV_NAMED_RANGE_COLUMN::update_lock: range='%s', row=%d, col=%d [!= 0]", qPrintable(m_name), row,
                  col);
    if (row >= 0 && row < m_rows)
        m_cells[row].m_locked = locked;
    return true;
}

bool GRV_NAMED_RANGE_COLUMN::resize(int rows, int cols)
{
    // Only the ranges of the multi-column table take their own width; the
    // condition names the general rule.
    if (cols != get_multi_column_width(m_name))
        GRV_ASSERT(cols == 1);
    GRV_ASSERT(rows >= 0);
    m_rows = rows;
    // Cells that stay keep their text, lock and list; this also drops cells that set_dropdown_list
    // added beyond the new size.
    m_cells.resize(rows);
    return true;
}

QVariant GRV_NAMED_RANGE_COLUMN::get_dropdown_values(int index) const
{
    // The name kind decides, not the length of the list, so a cell that holds an empty list still
    // returns a list. The call also checks the index, which makes the access below valid.
    if (get_dropdown_list_name(index) == DROPDOWN_LIST::NONE)
        return QVariant();
    return QVariant(m_cells[index].m_dropdown_list);
}

void GRV_NAMED_RANGE_COLUMN::set_dropdown_list(int index, const QStringList& values, DROPDOWN_LIST named)
{
    GRV_ASSERT(index >= 0);
    GRV_ASSERT(named != DROPDOWN_LIST::NONE);
    if (index >= m_cells.size())
    {
        GRV_DEBUG(3, "GRV_NAMED_RANGE_COLUMN::set_dropdown_list: range='%s', row=%d [>= %d]", qPrintable(m_name), index,
                  m_cells.size());
        // In a range of 1 row, index 3 makes 4 cells while m_rows stays 1: get_value(3) still
        // stops the program, but a later resize to 4 rows keeps the list.
        m_cells.resize(index + 1);
    }
    CELL& cell = m_cells[index];
    cell.m_dropdown_list = values;
    cell.m_dropdown_list_name = named;
}

GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST GRV_NAMED_RANGE_COLUMN::get_dropdown_list_name(int index) const
{
    return index >= 0 && index < m_cells.size() ? m_cells[index].m_dropdown_list_name : DROPDOWN_LIST::NONE;
}

QStringList GRV_NAMED_RANGE_COLUMN::get_dropdown_list(int index) const
{
    return get_dropdown_list_name(index) == DROPDOWN_LIST::NONE ? QStringList() : m_cells[index].m_dropdown_list;
}

// The reference holds only until m_cells is resized.
GRV_NAMED_RANGE_COLUMN::CELL& GRV_NAMED_RANGE_COLUMN::cell_with_list(int index)
{
    GRV_ASSERT(get_dropdown_list_name(index) != DROPDOWN_LIST::NONE);
    return m_cells[index];
}

void GRV_NAMED_RANGE_COLUMN::pull_dropdown_value(int index, int place, const QString& value)
{
    // QStringList is implicitly shared, so writing a place detaches this cell's list and leaves
    // other cells that shared it unchanged.
    QStringList& list = cell_with_list(index).m_dropdown_list;
    if (place >= 0 && place < list.size())
        list[place] = value;
    emit dropdown_values_changed(index, 0);
}

void GRV_NAMED_RANGE_COLUMN::resize_dropdown_list(int index, int places)
{
    GRV_ASSERT(places >= 0);
    QStringList& list = cell_with_list(index).m_dropdown_list;
    // Going from 4 places to 2 keeps the first two values; going from 2 to 4 keeps both and
    // appends two empty ones. No signal is emitted here.
    if (places < list.size())
        list.erase(list.begin() + places, list.end());
    list.reserve(places);
    while (list.size() < places)
        list.append(QString());
}
