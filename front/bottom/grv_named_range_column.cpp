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
    GRV_NAMED_RANGE_COLUMN::resize(1, 1);
}

GRV_NAMED_RANGE_COLUMN::~GRV_NAMED_RANGE_COLUMN()
{
    truncate_cells(0);
}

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

bool GRV_NAMED_RANGE_COLUMN::set_dropdown_range(int row, int col, GRV_NAMED_RANGE_BASE* dropdown)
{
    if (col != 0)
        GRV_DEBUG(4, "set column dropdown range: range='%s', row=%d, col=%d [!= 0], dropdown_range='%s'",
                  qPrintable(m_name), row, col, dropdown != nullptr ? qPrintable(dropdown->get_name()) : "");
    return set_dropdown_range(row, dropdown);
}

bool GRV_NAMED_RANGE_COLUMN::update_data(int row, int col, const QString& data)
{
    if (col != 0)
        GRV_DEBUG(3, "GRV_NAMED_RANGE_COLUMN::update_data: range='%s', row=%d, col=%d [!= 0]", qPrintable(m_name), row,
                  col);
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
    truncate_cells(rows);
    m_cells.resize(rows);
    return true;
}

bool GRV_NAMED_RANGE_COLUMN::set_dropdown_range(int index, GRV_NAMED_RANGE_BASE* dropdown)
{
    GRV_ASSERT(index >= 0);
    if (index >= m_cells.size())
    {
        GRV_DEBUG(3, "GRV_NAMED_RANGE_COLUMN::set_dropdown_range: range='%s', row=%d [>= %d]", qPrintable(m_name),
                  index, m_cells.size());
        m_cells.resize(index + 1);
    }
    CELL& cell = m_cells[index];
    if (cell.m_has_dropdown_list)
    {
        cell.m_has_dropdown_list = false;
        m_dropdown_lists[index] = QStringList();
    }
    if (cell.m_dropdown_range != nullptr)
    {
        cell.m_dropdown_range->remove_dropdown_user(this, index);
        GRV_DEBUG(3, "GRV_NAMED_RANGE_COLUMN::set_dropdown_range: range='%s' [already assigned '%s'], row=%d",
                  qPrintable(m_name), qPrintable(cell.m_dropdown_range->get_name()), index);
    }
    cell.m_dropdown_range = dropdown;
    if (dropdown != nullptr)
        dropdown->add_dropdown_user(this, index);
    return true;
}

void GRV_NAMED_RANGE_COLUMN::forget_dropdown(int index, const GRV_NAMED_RANGE_BASE* dropdown)
{
    if (index < m_cells.size() && m_cells[index].m_dropdown_range == dropdown)
        m_cells[index].m_dropdown_range = nullptr;
}

QVariant GRV_NAMED_RANGE_COLUMN::get_dropdown_values(int index) const
{
    if (has_dropdown_list(index))
        return QVariant(m_dropdown_lists[index]);
    if (index < 0 || index >= m_cells.size() || m_cells[index].m_dropdown_range == nullptr)
        return QVariant();
    const GRV_NAMED_RANGE_BASE& dropdown = *m_cells[index].m_dropdown_range;
    QStringList values;
    values.reserve(dropdown.get_primary_size());
    for (int value = 0; value < dropdown.get_primary_size(); ++value)
        values.append(dropdown.get_value(value));
    return QVariant(values);
}

void GRV_NAMED_RANGE_COLUMN::set_dropdown_list(int index, const QStringList& values)
{
    GRV_ASSERT(index >= 0);
    if (index >= m_cells.size() || m_cells[index].m_dropdown_range != nullptr)
        set_dropdown_range(index, nullptr);
    if (index >= m_dropdown_lists.size())
        m_dropdown_lists.resize(index + 1);
    m_cells[index].m_has_dropdown_list = true;
    m_dropdown_lists[index] = values;
}

void GRV_NAMED_RANGE_COLUMN::pull_dropdown_list(int index, const QStringList& values)
{
    set_dropdown_list(index, values);
    emit dropdown_values_changed(index, 0);
}

bool GRV_NAMED_RANGE_COLUMN::has_dropdown_list(int index) const
{
    return index >= 0 && index < m_cells.size() && m_cells[index].m_has_dropdown_list;
}

QStringList GRV_NAMED_RANGE_COLUMN::get_dropdown_list(int index) const
{
    return has_dropdown_list(index) ? m_dropdown_lists[index] : QStringList();
}

void GRV_NAMED_RANGE_COLUMN::truncate_cells(int size)
{
    if (size < m_dropdown_lists.size())
        m_dropdown_lists.resize(size);
    // A dropped cell's hidden range no longer reports to this range.
    for (int index = size; index < m_cells.size(); ++index)
    {
        if (m_cells[index].m_dropdown_range != nullptr)
            m_cells[index].m_dropdown_range->remove_dropdown_user(this, index);
    }
    if (size < m_cells.size())
        m_cells.resize(size);
}
