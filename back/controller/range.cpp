#include "range.h"

#include "create_hidden_range_message.h"
#include "model.h"
#include "resize_message.h"
#include "set_cell_message.h"
#include "worksheet.h"
#include "zan_exception.h"

#include <algorithm>
#include <memory>

RANGE::RANGE(const std::string& name, bool is_backend, WORKSHEET* containing_worksheet, unsigned rows, unsigned columns)
    : m_name(name), m_is_backend(is_backend), m_containing_worksheet(containing_worksheet)
{
    ZAN_ASSERT_MSG(rows != 0 && columns != 0, "Attempted to create range " + m_name + " with invalid dimensions!");
    ZAN_ASSERT_MSG(m_containing_worksheet != nullptr, "Invalid containing WORKSHEET!");
    resize(rows, columns);
    m_containing_worksheet->set_dirty(true);
    m_dirty = false;
    if (rows > 1 || columns > 1)
        m_containing_worksheet->get_model()->push_message(std::make_unique<RESIZE_MESSAGE>(m_name, columns, rows));
}

// Linked hidden ranges belong to the page "Hidden".
RANGE::~RANGE() = default;

const std::string& RANGE::get(unsigned row, unsigned column) const
{
    check_cell(row, column);
    return m_cells[row][column];
}

int RANGE::get_int(unsigned row, unsigned column) const
{
    check_cell_index(row, column);
    return std::stoi(m_cells[row][column]);
}

RANGE* RANGE::get_hidden_range(unsigned row, unsigned column) const
{
    check_cell_index(row, column);
    return m_hidden_ranges[row][column];
}

bool RANGE::is_changed(unsigned row, unsigned column) const
{
    return get_flag(CELL_FLAG_CHANGED, row, column);
}

bool RANGE::is_dependent_changed(unsigned row, unsigned column) const
{
    return get_flag(CELL_FLAG_DEPENDENT_CHANGED, row, column);
}

bool RANGE::is_locked(unsigned row, unsigned column) const
{
    return get_flag(CELL_FLAG_LOCKED, row, column);
}

bool RANGE::get_set_flag(unsigned row, unsigned column) const
{
    return get_flag(CELL_FLAG_SET, row, column);
}

void RANGE::set_changed(bool value, unsigned row, unsigned column)
{
    write_flag(CELL_FLAG_CHANGED, value, row, column);
    mark_dirty();
}

void RANGE::set_dependent_changed(bool value, unsigned row, unsigned column)
{
    write_flag(CELL_FLAG_DEPENDENT_CHANGED, value, row, column);
    mark_dirty();
}

void RANGE::mark_dirty()
{
    if (m_dirty)
        return;
    m_dirty = true;
    m_containing_worksheet->note_dirty_range(m_name);
}

void RANGE::set_locked(bool value, unsigned row, unsigned column)
{
    write_flag(CELL_FLAG_LOCKED, value, row, column);
}

void RANGE::set(const std::string& text, unsigned row, unsigned column, bool set_flag)
{
    check_cell(row, column);
    m_flags[row][column][CELL_FLAG_SET] = set_flag ? 1 : 0;
    if (text != m_cells[row][column])
        store(row, column, text);
    else if (m_containing_worksheet->get_model()->echoes_unchanged_cells())
        echo(row, column);
}

bool RANGE::resize(unsigned rows, unsigned columns)
{
    if (rows == get_height() && columns == m_width)
        return false;
    m_cells.resize(rows);
    m_hidden_ranges.resize(rows);
    m_flags.resize(rows);
    for (unsigned row = 0; row < rows; ++row)
    {
        m_cells[row].resize(columns);
        m_hidden_ranges[row].resize(columns, nullptr);
        m_flags[row].resize(columns, CELL_FLAGS{});
    }
    m_width = columns;
    // The front end's copy takes the new shape by itself; the cells are all
    // sent again so that nothing depends on how it fills new ones.
    if (MODEL* model = m_containing_worksheet->get_model())
        model->request_full_cell_send();
    m_flagged_rows.erase(
        std::remove_if(m_flagged_rows.begin(), m_flagged_rows.end(), [rows](unsigned row) { return row >= rows; }),
        m_flagged_rows.end());
    return true;
}

void RANGE::resize_and_notify(unsigned rows, unsigned columns)
{
    if (resize(rows, columns))
        m_containing_worksheet->get_model()->push_message(std::make_unique<RESIZE_MESSAGE>(m_name, columns, rows));
}

RANGE* RANGE::link_hidden_range(const std::string& hidden_name, unsigned row, unsigned column)
{
    check_cell_index(row, column);
    ZAN_ASSERT(m_containing_worksheet->get_model()->has_worksheet(WORKSHEET::s_hidden_worksheet_name));
    MODEL* model = m_containing_worksheet->get_model();
    RANGE* hidden = model->get_worksheet(WORKSHEET::s_hidden_worksheet_name)->get_hidden_range(hidden_name, 1, 1);
    if (m_hidden_ranges[row][column] == hidden)
        return hidden;
    hidden->resize(0, 0);
    m_hidden_ranges[row][column] = hidden;
    model->push_message(std::make_unique<CREATE_HIDDEN_RANGE_MESSAGE>(hidden_name, m_name, row, column));
    return hidden;
}

void RANGE::clear_changed_flags()
{
    // Only the noted rows can hold such flags.
    for (const unsigned row : m_flagged_rows)
    {
        for (CELL_FLAGS& flags : m_flags[row])
        {
            flags[CELL_FLAG_CHANGED] = 0;
            flags[CELL_FLAG_DEPENDENT_CHANGED] = 0;
        }
    }
    m_flagged_rows.clear();
    m_dirty = false;
}

std::vector<unsigned> RANGE::get_flagged_rows() const
{
    std::vector<unsigned> rows = m_flagged_rows;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void RANGE::check_cell_index(unsigned row, unsigned column) const
{
    ZAN_ASSERT(row < get_height() && column < get_width());
}

void RANGE::check_cell(unsigned row, unsigned column) const
{
    ZAN_ASSERT_MSG(row < get_height() && column < get_width(),
                   "ERROR in " + m_containing_worksheet->get_name() + " with range " + m_name);
}

bool RANGE::get_flag(CELL_FLAG flag, unsigned row, unsigned column) const
{
    check_cell_index(row, column);
    return m_flags[row][column][flag] != 0;
}

void RANGE::write_flag(CELL_FLAG flag, bool value, unsigned row, unsigned column)
{
    check_cell_index(row, column);
    if (value && (flag == CELL_FLAG_CHANGED || flag == CELL_FLAG_DEPENDENT_CHANGED))
        note_raised_flag(row, column);
    m_flags[row][column][flag] = value ? 1 : 0;
}

void RANGE::note_raised_flag(unsigned row, unsigned column)
{
    const CELL_FLAGS& flags = m_flags[row][column];
    if (flags[CELL_FLAG_CHANGED] == 0 && flags[CELL_FLAG_DEPENDENT_CHANGED] == 0)
        m_flagged_rows.push_back(row);
}

void RANGE::store(unsigned row, unsigned column, const std::string& text)
{
    m_cells[row][column] = text;
    note_raised_flag(row, column);
    m_flags[row][column][CELL_FLAG_CHANGED] = 1;
    mark_dirty();
    m_containing_worksheet->set_dirty(true);
    echo(row, column);
}

void RANGE::echo(unsigned row, unsigned column)
{
    m_containing_worksheet->get_model()->push_message(
        std::make_unique<SET_CELL_MESSAGE>(m_name, row, column, m_cells[row][column]));
}
