/*
 * Stores header cells by level and section and maps them to model rows and columns according to
 * the orientation. Spans live only in their anchor cell; covering_cell finds the anchor for any
 * position through a lookup table that is built on first use. Whatever changes a span or the
 * number of sections must drop that table, since its entries encode both. Inserting and removing
 * sections also adjusts the spans that cross the place of the change, between the begin and end
 * calls that Qt requires.
 */
#include "wsb_vfcq/vfcq_grid_header_model.h"

#include <algorithm>

// A level count below 1 becomes 1. m_cells takes its size from m_levels, so m_levels must stay
// declared before it.
VFCQ_GRID_HEADER_MODEL::VFCQ_GRID_HEADER_MODEL(Qt::Orientation orientation, int levels, QObject* parent)
    : QAbstractTableModel(parent), m_orientation(orientation), m_levels(std::max(levels, 1)),
      m_cells(static_cast<size_t>(m_levels))
{
}

int VFCQ_GRID_HEADER_MODEL::rowCount(const QModelIndex& parent) const
{
    // The grid is flat: a valid parent is a cell, and cells have no children.
    if (parent.isValid())
        return 0;
    return m_orientation == Qt::Horizontal ? m_levels : m_sections;
}

int VFCQ_GRID_HEADER_MODEL::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_orientation == Qt::Horizontal ? m_sections : m_levels;
}

// Turns a model index into header coordinates. Rejects an invalid index, one of another model and
// one outside the grid; callers must not use the outputs after false, as they may be out of range.
bool VFCQ_GRID_HEADER_MODEL::to_cell(const QModelIndex& index, int& level, int& section) const
{
    if (!index.isValid() || index.model() != this)
        return false;
    level = m_orientation == Qt::Horizontal ? index.row() : index.column();
    section = m_orientation == Qt::Horizontal ? index.column() : index.row();
    return level >= 0 && level < m_levels && section >= 0 && section < m_sections;
}

QModelIndex VFCQ_GRID_HEADER_MODEL::to_index(int level, int section) const
{
    return m_orientation == Qt::Horizontal ? index(level, section) : index(section, level);
}

QVariant VFCQ_GRID_HEADER_MODEL::data(const QModelIndex& index, int role) const
{
    int level = 0;
    int section = 0;
    if (!to_cell(index, level, section))
        return QVariant();
    return cell_data(level, section, role);
}

QVariant VFCQ_GRID_HEADER_MODEL::cell_data(int level, int section, int role) const
{
    if (level < 0 || level >= m_levels || section < 0 || section >= m_sections)
        return QVariant();
    return m_cells[static_cast<size_t>(level)][static_cast<size_t>(section)].data.value(role);
}

bool VFCQ_GRID_HEADER_MODEL::setData(const QModelIndex& index, const QVariant& value, int role)
{
    int level = 0;
    int section = 0;
    if (!to_cell(index, level, section))
        return false;
    // Stored under exactly this role: a value set with Qt::EditRole is not returned for
    // Qt::DisplayRole.
    m_cells[static_cast<size_t>(level)][static_cast<size_t>(section)].data[role] = value;
    emit dataChanged(index, index, {role});
    return true;
}

QSize VFCQ_GRID_HEADER_MODEL::span(const QModelIndex& index) const
{
    int level = 0;
    int section = 0;
    if (!to_cell(index, level, section))
        return QSize(1, 1);
    const CELL& cell = m_cells[static_cast<size_t>(level)][static_cast<size_t>(section)];
    // QSize(columns, rows)
    return m_orientation == Qt::Horizontal ? QSize(cell.section_span, cell.level_span)
                                           : QSize(cell.level_span, cell.section_span);
}

bool VFCQ_GRID_HEADER_MODEL::set_span(int row, int column, int row_span, int column_span)
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int level = horizontal ? row : column;
    const int section = horizontal ? column : row;
    if (level < 0 || level >= m_levels || section < 0 || section >= m_sections)
        return false;
    const int level_span = horizontal ? row_span : column_span;
    const int section_span = horizontal ? column_span : row_span;
    CELL& cell = m_cells[static_cast<size_t>(level)][static_cast<size_t>(section)];
    // The bounds check above leaves at least one level and one section, so the upper limit never
    // falls below 1, which std::clamp requires. At section 3 of 5, a span of 4 is cut to 2.
    cell.level_span = std::clamp(level_span, 1, m_levels - level);
    cell.section_span = std::clamp(section_span, 1, m_sections - section);
    invalidate_cover();
    return true;
}

// Starts with each cell as its own anchor, then writes the index of every spanning anchor over its
// whole area.
void VFCQ_GRID_HEADER_MODEL::build_cover() const
{
    const size_t sections = static_cast<size_t>(m_sections);
    m_cover.resize(static_cast<size_t>(m_levels) * sections);
    for (size_t i = 0; i < m_cover.size(); ++i)
        m_cover[i] = static_cast<int>(i);
    // Anchors in order: where spans overlap, the later anchor covers.
    for (size_t level = 0; level < m_cells.size(); ++level)
        for (size_t section = 0; section < sections; ++section)
        {
            const CELL& cell = m_cells[level][section];
            if (cell.level_span == 1 && cell.section_span == 1)
                continue;
            const int anchor = static_cast<int>(level * sections + section);
            for (size_t l = level; l < level + static_cast<size_t>(cell.level_span); ++l)
                for (size_t s = section; s < section + static_cast<size_t>(cell.section_span); ++s)
                    m_cover[l * sections + s] = anchor;
        }
}

VFCQ_GRID_HEADER_MODEL::CELL_AREA VFCQ_GRID_HEADER_MODEL::covering_cell(int level, int section) const
{
    CELL_AREA area;
    if (level < 0 || level >= m_levels || section < 0 || section >= m_sections)
        return area;
    if (m_cover.empty())
        build_cover();
    // With 3 sections, the entry 5 means level 5 / 3 = 1 and section 5 % 3 = 2. The bounds check
    // has already excluded a section count of 0, so the division is valid.
    const int anchor = m_cover[static_cast<size_t>(level * m_sections + section)];
    area.level = anchor / m_sections;
    area.section = anchor % m_sections;
    const CELL& cell = m_cells[static_cast<size_t>(area.level)][static_cast<size_t>(area.section)];
    area.level_span = cell.level_span;
    area.section_span = cell.section_span;
    return area;
}

void VFCQ_GRID_HEADER_MODEL::insert_sections(int first, int count)
{
    if (count <= 0 || first < 0 || first > m_sections)
        return;
    if (m_orientation == Qt::Horizontal)
        beginInsertColumns(QModelIndex(), first, first + count - 1);
    else
        beginInsertRows(QModelIndex(), first, first + count - 1);
    for (std::vector<CELL>& level : m_cells)
    {
        level.insert(level.begin() + first, static_cast<size_t>(count), CELL());
        // Only anchors before the insertion point can reach over it. An anchor at 1 with span 3
        // covers 1 to 3: two sections inserted at 3 make its span 5, while inserted at 4 they lie
        // just behind it and change nothing.
        for (int section = 0; section < first; ++section)
        {
            CELL& cell = level[static_cast<size_t>(section)];
            if (section + cell.section_span > first)
                cell.section_span += count;
        }
    }
    // Must precede the end call, during which attached views may already read the new count.
    m_sections += count;
    invalidate_cover();
    if (m_orientation == Qt::Horizontal)
        endInsertColumns();
    else
        endInsertRows();
}

void VFCQ_GRID_HEADER_MODEL::remove_sections(int first, int count)
{
    if (first < 0 || first >= m_sections)
        return;
    // Cuts the range at the last section; a count of zero or less then ends the call before any
    // begin signal.
    count = std::min(count, m_sections - first);
    if (count <= 0)
        return;
    const int last = first + count - 1;
    if (m_orientation == Qt::Horizontal)
        beginRemoveColumns(QModelIndex(), first, last);
    else
        beginRemoveRows(QModelIndex(), first, last);
    for (std::vector<CELL>& level : m_cells)
    {
        for (int section = 0; section < first; ++section)
        {
            CELL& cell = level[static_cast<size_t>(section)];
            const int end = section + cell.section_span - 1;
            // Takes off just the overlap of span and removed range. An anchor at 2 with span 4
            // ends at 5; removing 4 to 7 takes min(5, 7) - 4 + 1 = 2 sections and leaves span 2.
            if (end >= first)
                cell.section_span -= std::min(end, last) - first + 1;
        }
        // An anchor in the removed range takes its span along; cells it covered outside the range
        // become visible with their own data.
        level.erase(level.begin() + first, level.begin() + first + count);
    }
    m_sections -= count;
    invalidate_cover();
    if (m_orientation == Qt::Horizontal)
        endRemoveColumns();
    else
        endRemoveRows();
}

void VFCQ_GRID_HEADER_MODEL::set_section_count(int count)
{
    count = std::max(count, 0);
    if (count > m_sections)
        insert_sections(m_sections, count - m_sections);
    else if (count < m_sections)
        remove_sections(count, m_sections - count);
}
