/*
 * Puts multi-level grid headers on a table view's sides and limits how wide cell texts make a
 * column. A new header gets the view's model and selection model before it replaces the old one.
 */
#include "wsb_vfcq/vfcq_grid_table_view.h"

#include "wsb_vfcq/vfcq_grid_table_header_view.h"

#include <algorithm>

VFCQ_GRID_TABLE_VIEW::VFCQ_GRID_TABLE_VIEW(QWidget* parent) : QTableView(parent)
{
}

void VFCQ_GRID_TABLE_VIEW::set_grid_header_view(Qt::Orientation orientation, int levels)
{
    auto* header = new VFCQ_GRID_TABLE_HEADER_VIEW(orientation, levels, this);
    // A bare QHeaderView starts with both settings off; without them a click on a section would
    // select nothing.
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    // Handed over here because QTableView gives its model only to a header whose model() is null,
    // and this one's is its own grid.
    header->setModel(model());
    header->setSelectionModel(selectionModel());
    if (orientation == Qt::Horizontal)
        setHorizontalHeader(header);
    else
        setVerticalHeader(header);
}

VFCQ_GRID_TABLE_HEADER_VIEW* VFCQ_GRID_TABLE_VIEW::grid_header_view(Qt::Orientation orientation) const
{
    return qobject_cast<VFCQ_GRID_TABLE_HEADER_VIEW*>(orientation == Qt::Horizontal ? horizontalHeader()
                                                                                    : verticalHeader());
}

void VFCQ_GRID_TABLE_VIEW::set_maximum_content_width(int width)
{
    // A negative width is stored as 0, meaning no limit.
    m_maximum_content_width = std::max(width, 0);
    setWordWrap(true);
}

int VFCQ_GRID_TABLE_VIEW::maximum_content_width() const
{
    return m_maximum_content_width;
}

int VFCQ_GRID_TABLE_VIEW::sizeHintForColumn(int column) const
{
    const int cells = QTableView::sizeHintForColumn(column);
    // With a limit of 200, a hint of 350 becomes 200 and one of 120 stays.
    return m_maximum_content_width > 0 ? std::min(cells, m_maximum_content_width) : cells;
}
