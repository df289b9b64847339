#include "range.h"

#include "worksheet.h"
#include "zan_exception.h"

RANGE::RANGE(const std::string& name, bool is_backend, WORKSHEET* containing_worksheet, unsigned rows,
             unsigned columns)
    : m_name(name), m_is_backend(is_backend), m_containing_worksheet(containing_worksheet)
{
    ZAN_ASSERT_MSG(rows != 0 && columns != 0, "Attempted to create range " + m_name + " with invalid dimensions!");
    ZAN_ASSERT_MSG(m_containing_worksheet != nullptr, "Invalid containing WORKSHEET!");
    m_cells.assign(rows, std::vector<std::string>(columns));
}

const std::string& RANGE::get(unsigned row, unsigned column) const
{
    check_cell(row, column);
    return m_cells[row][column];
}

void RANGE::set(const std::string& text, unsigned row, unsigned column)
{
    check_cell(row, column);
    m_cells[row][column] = text;
}

void RANGE::check_cell(unsigned row, unsigned column) const
{
    ZAN_ASSERT_MSG(row < get_height() && column < get_width(),
                   "ERROR in " + m_containing_worksheet->get_name() + " with range " + m_name);
}
