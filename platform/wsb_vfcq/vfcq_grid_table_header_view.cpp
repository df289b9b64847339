/*
 * Draws a table header of several levels with spanning cells, using a grid model of its own as the
 * header's model. The table's model serves only as a source: its signals and follow_source keep
 * the number of grid sections equal to its columns or rows. The table's selection model is
 * likewise kept apart and read just for highlighting. Changes of cells, spans or sections end in
 * contents_changed, which drops the cached level extents that sizing, painting and tool tips
 * share. Painting and tool tips both go through covering_cell, so a spanned position leads to its
 * anchor's content.
 */
#include "wsb_vfcq/vfcq_grid_table_header_view.h"

#include "wsb_vfcq/vfcq_grid_header_model.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QSet>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>
#include <numeric>

VFCQ_GRID_TABLE_HEADER_VIEW::VFCQ_GRID_TABLE_HEADER_VIEW(Qt::Orientation orientation, int levels, QWidget* parent)
    : QHeaderView(orientation, parent), m_grid(new VFCQ_GRID_HEADER_MODEL(orientation, levels, this))
{
    // Names the base class because this class's own setModel takes the source model and ignores
    // the grid.
    QHeaderView::setModel(m_grid);
    connect(m_grid, &QAbstractItemModel::dataChanged, this, &VFCQ_GRID_TABLE_HEADER_VIEW::contents_changed);
}

int VFCQ_GRID_TABLE_HEADER_VIEW::level_count() const
{
    return m_grid->level_count();
}

// Takes the table's model as the source of the section count; the header itself goes on showing
// the grid. A null model leaves the header without sections.
void VFCQ_GRID_TABLE_HEADER_VIEW::setModel(QAbstractItemModel* model)
{
    if (model == m_grid)
        return;
    // Without this, a former source would go on inserting and removing sections here.
    for (const QMetaObject::Connection& connection : m_source_connections)
        disconnect(connection);
    m_source_connections.clear();
    m_source = model;
    if (model != nullptr)
    {
        const bool horizontal = orientation() == Qt::Horizontal;
        // Only top-level changes matter, since children of an item add no header section. The
        // signal gives an inclusive range: first 2 and last 4 are 3 sections.
        const auto inserted = [this](const QModelIndex& parent, int first, int last) {
            if (!parent.isValid())
                insert_sections(first, last - first + 1);
        };
        const auto removed = [this](const QModelIndex& parent, int first, int last) {
            if (!parent.isValid())
                remove_sections(first, last - first + 1);
        };
        // Insertions and removals carry their position, so titles and spans move with their
        // sections. The other signals name no position and fall back on comparing counts.
        m_source_connections
            << connect(model, horizontal ? &QAbstractItemModel::columnsInserted : &QAbstractItemModel::rowsInserted,
                       this, inserted)
            << connect(model, horizontal ? &QAbstractItemModel::columnsRemoved : &QAbstractItemModel::rowsRemoved,
                       this, removed)
            << connect(model, &QAbstractItemModel::modelReset, this, &VFCQ_GRID_TABLE_HEADER_VIEW::follow_source)
            << connect(model, &QAbstractItemModel::layoutChanged, this, &VFCQ_GRID_TABLE_HEADER_VIEW::follow_source)
            << connect(model, &QObject::destroyed, this, &VFCQ_GRID_TABLE_HEADER_VIEW::follow_source);
    }
    // Takes over the sections the new source already has, for which no insertion signal will come.
    follow_source();
}

void VFCQ_GRID_TABLE_HEADER_VIEW::setSelectionModel(QItemSelectionModel* selection_model)
{
    // A selection model on the grid is the header's own, such as the one Qt creates when the grid
    // is set. One on any other model goes no further than this class, because Qt's item views
    // refuse a selection model that works on a different model than theirs.
    if (selection_model != nullptr && selection_model->model() == m_grid)
    {
        QHeaderView::setSelectionModel(selection_model);
        return;
    }
    disconnect(m_selection_connection);
    m_source_selection = selection_model;
    // A highlight can appear or vanish with each change of the selection, so the whole viewport is
    // repainted.
    if (selection_model != nullptr)
        m_selection_connection = connect(selection_model, &QItemSelectionModel::selectionChanged, viewport(),
                                         QOverload<>::of(&QWidget::update));
    viewport()->update();
}

// The number of sections of the source, which may be gone or changed at once.
void VFCQ_GRID_TABLE_HEADER_VIEW::follow_source()
{
    int count = 0;
    if (!m_source.isNull())
        count = orientation() == Qt::Horizontal ? m_source->columnCount() : m_source->rowCount();
    // The difference is added or removed at the end, so the sections that stay keep their titles,
    // spans and sizes. With 5 sections here and 3 in the source, sections 3 and 4 go.
    const int current = m_grid->section_count();
    if (count > current)
        insert_sections(current, count - current);
    else if (count < current)
        remove_sections(count, current - count);
}

void VFCQ_GRID_TABLE_HEADER_VIEW::insert_sections(int first, int count)
{
    m_grid->insert_sections(first, count);
    // Keeps saved sizes aligned with their sections; -1 marks a section without one. An insertion
    // beyond the saved list needs no entry, since restoring stops at the end of that list.
    if (static_cast<size_t>(first) <= m_default_sizes.size())
        m_default_sizes.insert(m_default_sizes.begin() + first, static_cast<size_t>(count), -1);
    contents_changed();
}

void VFCQ_GRID_TABLE_HEADER_VIEW::remove_sections(int first, int count)
{
    m_grid->remove_sections(first, count);
    // The saved list may be shorter than the header, so both ends are cut to its size. With 2
    // saved sizes, removing sections 4 and 5 gives begin = end = 2 and erases nothing.
    const size_t begin = std::min(static_cast<size_t>(first), m_default_sizes.size());
    const size_t end = std::min(static_cast<size_t>(first) + static_cast<size_t>(count), m_default_sizes.size());
    m_default_sizes.erase(m_default_sizes.begin() + static_cast<std::ptrdiff_t>(begin),
                          m_default_sizes.begin() + static_cast<std::ptrdiff_t>(end));
    contents_changed();
}

void VFCQ_GRID_TABLE_HEADER_VIEW::contents_changed()
{
    // An empty cache makes level_extents measure again on its next call. References it returned
    // earlier must not be used past this point.
    m_level_extents.clear();
    updateGeometry();
    emit geometriesChanged();
    viewport()->update();
}

void VFCQ_GRID_TABLE_HEADER_VIEW::set_cell_span(int row, int column, int row_span, int column_span)
{
    // The grid emits no signal for a span, so the refresh is made here, and only when the cell
    // exists.
    if (m_grid->set_span(row, column, row_span, column_span))
        contents_changed();
}

void VFCQ_GRID_TABLE_HEADER_VIEW::set_cell_data(int row, int column, const QVariant& value, int role)
{
    // The refresh comes through the grid's dataChanged signal. A cell outside the grid gives an
    // invalid index, which setData rejects without a change.
    m_grid->setData(m_grid->index(row, column), value, role);
}

void VFCQ_GRID_TABLE_HEADER_VIEW::save_as_default_sizes()
{
    m_default_sizes.assign(static_cast<size_t>(count()), -1);
    // A hidden section reports size 0, which would collapse it when restored, so it keeps -1
    // instead.
    for (int section = 0; section < count(); ++section)
        if (!isSectionHidden(section))
            m_default_sizes[static_cast<size_t>(section)] = sectionSize(section);
}

void VFCQ_GRID_TABLE_HEADER_VIEW::resize_to_default_cell_sizes()
{
    // Sections added behind the saved list have no default and keep their present size.
    const int sections = std::min(count(), static_cast<int>(m_default_sizes.size()));
    for (int section = 0; section < sections; ++section)
    {
        const int size = m_default_sizes[static_cast<size_t>(section)];
        if (size >= 0 && !isSectionHidden(section))
            resizeSection(section, size);
    }
}

void VFCQ_GRID_TABLE_HEADER_VIEW::save_and_resize_to_default_cell_sizes()
{
    save_as_default_sizes();
    resize_to_default_cell_sizes();
}

// The size of a header cell showing the text, as the style draws it; in bold,
// as a highlighted cell is drawn, so that highlighting never cuts a title.
QSize VFCQ_GRID_TABLE_HEADER_VIEW::cell_size(const QString& text) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    QFont bold = font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    option.text = text;
    option.section = 0;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

// Height (horizontal) or width (vertical) of each level: one text line at
// least; where a cell's title needs more than its levels give, its last level
// grows.
const std::vector<int>& VFCQ_GRID_TABLE_HEADER_VIEW::level_extents() const
{
    // The grid has at least one level, so a filled cache is never empty and emptiness can stand
    // for "not measured".
    if (!m_level_extents.empty())
        return m_level_extents;
    const bool horizontal = orientation() == Qt::Horizontal;
    const int levels = m_grid->level_count();
    const QSize one_line = cell_size(QStringLiteral("M"));
    m_level_extents.assign(static_cast<size_t>(levels), horizontal ? one_line.height() : one_line.width());
    // Narrow spans go first, so that a cell over several levels adds only what the single-level
    // titles have not already provided. With levels of 20 each, a title over both that needs 50
    // finds 40 and raises the second level to 30.
    for (int span = 1; span <= levels; ++span)
        for (int level = 0; level + span <= levels; ++level)
            for (int section = 0; section < m_grid->section_count(); ++section)
            {
                const VFCQ_GRID_HEADER_MODEL::CELL_AREA area = m_grid->covering_cell(level, section);
                // Measures each cell once, at its anchor and in the pass for its own span; covered
                // positions are skipped.
                if (area.level != level || area.section != section || area.level_span != span)
                    continue;
                const QString text = m_grid->cell_data(level, section, Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const QSize size = cell_size(text);
                const int needed = horizontal ? size.height() : size.width();
                const auto first = m_level_extents.begin() + level;
                const int available = std::accumulate(first, first + span, 0);
                if (needed > available)
                    m_level_extents[static_cast<size_t>(level + span - 1)] += needed - available;
            }
    return m_level_extents;
}

int VFCQ_GRID_TABLE_HEADER_VIEW::total_level_extent() const
{
    const std::vector<int>& extents = level_extents();
    return std::accumulate(extents.begin(), extents.end(), 0);
}

// Finds the level at a viewport coordinate across the sections. With extents 20 and 30, position
// 19 is level 0, 20 is level 1, and 50 lies past the end and gives -1.
int VFCQ_GRID_TABLE_HEADER_VIEW::level_at(int position) const
{
    int end = 0;
    const std::vector<int>& extents = level_extents();
    for (size_t level = 0; level < extents.size(); ++level)
    {
        end += extents[level];
        if (position < end)
            return static_cast<int>(level);
    }
    return -1;
}

QSize VFCQ_GRID_TABLE_HEADER_VIEW::sizeHint() const
{
    if (orientation() == Qt::Horizontal)
        return QSize(length(), total_level_extent());
    return QSize(total_level_extent(), length());
}

// Along the sections: what the titles of the cells that start at this
// section need, a cell over several sections giving each its share.
QSize VFCQ_GRID_TABLE_HEADER_VIEW::sectionSizeFromContents(int logical_index) const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    int along = 0;
    for (int level = 0; level < m_grid->level_count(); ++level)
    {
        const VFCQ_GRID_HEADER_MODEL::CELL_AREA area = m_grid->covering_cell(level, logical_index);
        // A cell over several levels counts once, at its first level. The section is not compared:
        // each section under a wide cell is led to the same anchor and asks for the same share.
        if (area.level != level)
            continue;
        const QString text = m_grid->cell_data(area.level, area.section, Qt::DisplayRole).toString();
        const QSize size = cell_size(text);
        const int needed = horizontal ? size.width() : size.height();
        // Rounds up so that the shares together hold the title: 100 pixels over 3 sections give
        // (100 + 2) / 3 = 34 each, where 33 would be one pixel short.
        along = std::max(along, (needed + area.section_span - 1) / area.section_span);
    }
    return horizontal ? QSize(along, total_level_extent()) : QSize(total_level_extent(), along);
}

// One selected section is enough to highlight a cell that spans several. Without a source
// selection model, or with highlighting switched off, no cell is.
bool VFCQ_GRID_TABLE_HEADER_VIEW::is_highlighted(int first_section, int section_span) const
{
    if (!highlightSections() || m_source_selection.isNull())
        return false;
    for (int section = first_section; section < first_section + section_span; ++section)
    {
        const bool selected = orientation() == Qt::Horizontal
                                  ? m_source_selection->columnIntersectsSelection(section, rootIndex())
                                  : m_source_selection->rowIntersectsSelection(section, rootIndex());
        if (selected)
            return true;
    }
    return false;
}

void VFCQ_GRID_TABLE_HEADER_VIEW::paintEvent(QPaintEvent* event)
{
    const int sections = count();
    if (sections == 0)
        return;
    const bool horizontal = orientation() == Qt::Horizontal;
    const QRect area = event->rect();
    // visualIndexAt gives -1 where no section lies, for example behind the last one; the range
    // then extends to the first or last section.
    int first = visualIndexAt(horizontal ? area.left() : area.top());
    int last = visualIndexAt(horizontal ? area.right() : area.bottom());
    if (first < 0)
        first = 0;
    if (last < 0)
        last = sections - 1;

    const std::vector<int>& extents = level_extents();
    // Holds one entry more than there are levels, so a cell's lower edge can be read at level +
    // span. Extents 20 and 30 give 0, 20, 50, and a cell over both levels reaches from 0 to 50.
    std::vector<int> level_offsets(extents.size() + 1, 0);
    std::partial_sum(extents.begin(), extents.end(), level_offsets.begin() + 1);

    QPainter painter(viewport());
    // Anchors already painted in this event. A spanning cell is met once for each section and
    // level it covers but must be drawn only once.
    QSet<qint64> drawn;
    for (int visual = first; visual <= last; ++visual)
    {
        // The loop runs in visual order while the grid is addressed by logical section, and the
        // two differ once sections have been moved.
        const int section = logicalIndex(visual);
        if (section < 0 || isSectionHidden(section))
            continue;
        for (int level = 0; level < m_grid->level_count(); ++level)
        {
            const VFCQ_GRID_HEADER_MODEL::CELL_AREA cell = m_grid->covering_cell(level, section);
            // Numbers anchors level by level: with 10 sections, level 1 and section 2 give 12. The
            // section stays below the section count, so no two anchors share a number.
            const qint64 anchor = static_cast<qint64>(cell.level) * sections + cell.section;
            if (drawn.contains(anchor))
                continue;
            drawn.insert(anchor);

            // The cell reaches from its first to its last shown section.
            int begin = -1;
            int end = -1;
            for (int spanned = cell.section; spanned < cell.section + cell.section_span; ++spanned)
            {
                const int position = sectionViewportPosition(spanned);
                if (isSectionHidden(spanned) || position < 0)
                    continue;
                if (begin < 0)
                    begin = position;
                end = std::max(end, position + sectionSize(spanned));
            }
            const int top = level_offsets[static_cast<size_t>(cell.level)];
            const int bottom = level_offsets[static_cast<size_t>(cell.level + cell.level_span)];
            const QRect rect = horizontal ? QRect(begin, top, end - begin, bottom - top)
                                          : QRect(top, begin, bottom - top, end - begin);

            QStyleOptionHeader option;
            initStyleOption(&option);
            option.rect = rect;
            option.section = cell.section;
            option.text = m_grid->cell_data(cell.level, cell.section, Qt::DisplayRole).toString();
            option.textAlignment = Qt::AlignCenter;
            option.position = QStyleOptionHeader::Middle;
            if (isEnabled())
                option.state |= QStyle::State_Enabled;
            if (window()->isActiveWindow())
                option.state |= QStyle::State_Active;
            if (is_highlighted(cell.section, cell.section_span))
                option.state |= QStyle::State_On;
            // The style turns the painter's font bold for a highlighted cell.
            painter.save();
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
            painter.restore();
        }
    }
}

bool VFCQ_GRID_TABLE_HEADER_VIEW::viewportEvent(QEvent* event)
{
    // Only tool tips are handled here; other events keep the behaviour of QHeaderView.
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int section = logicalIndexAt(help->pos());
    const int level = level_at(horizontal ? help->pos().y() : help->pos().x());
    QString tip;
    // Either value is -1 when the pointer is outside the sections or the levels; the tip then
    // stays empty and one still showing is hidden.
    if (section >= 0 && level >= 0)
    {
        // Looks up the anchor, so the tip of a spanning cell appears over its whole area.
        const VFCQ_GRID_HEADER_MODEL::CELL_AREA cell = m_grid->covering_cell(level, section);
        tip = m_grid->cell_data(cell.level, cell.section, Qt::ToolTipRole).toString();
    }
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    // Marks the event as handled, so the base class does not show a tip of its own.
    return true;
}
