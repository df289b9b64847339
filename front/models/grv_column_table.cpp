/*
 * Serves a set of column ranges to Qt views as one table model and keeps the views in step while
 * the ranges change in content or height. add_named_range builds a range, and
 * append_column_to_table ties its signals to pull_update, pull_begin_resize and pull_end_resize.
 * Reads go through data, if_index_is_valid and get_data; edits go through setData to the range,
 * whose signals bring the outcome back. While the instance applies messages, changed cells gather
 * in one rectangle that report_changed_cells emits later. Columns should be in place before
 * attach_to_gui, which builds the header levels from them once.
 */
#include "grv_column_table.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_combo_delegate.h"
#include "grv_debug.h"
#include "grv_format.h"
#include "grv_json_keys.h"
#include "grv_zan_instance.h"

#include "ksb_mem/mem_initializer.h"
#include "wsb_vfcq/vfcq_grid_table_header_view.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"

#include <QBrush>
#include <QJsonValue>
#include <QScopedPointer>
#include <QTextStream>
#include <QTransposeProxyModel>
#include <QWidget>

#include <algorithm>
#include <climits>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;
typedef GRV_NAMED_RANGE_BASE::DATA_TYPE DATA_TYPE;

const QVariant s_centred(static_cast<int>(Qt::AlignCenter));
} // namespace

GRV_COLUMN_TABLE::HEADER_DATA::HEADER_DATA(const QString& node_text, const QString& node_tip, HEADER_DATA* node_parent)
    : text(node_text), tip(node_tip), parent(node_parent)
{
}

GRV_COLUMN_TABLE::HEADER_DATA::~HEADER_DATA()
{
    // Each child's destructor does the same, so deleting the root frees the whole tree. The
    // parent's list is not touched, so a node deleted on its own would leave a dangling pointer
    // there.
    qDeleteAll(children);
}

GRV_COLUMN_TABLE::HEADER_DATA* GRV_COLUMN_TABLE::HEADER_DATA::add_child(const QString& child_text,
                                                                        const QString& child_tip)
{
    // The new node starts as a leaf with span 1 and depth 0. The ancestors keep their old numbers
    // until the caller runs recompute on this node.
    auto* child = new HEADER_DATA(child_text, child_tip, this);
    children.append(child);
    return child;
}

void GRV_COLUMN_TABLE::HEADER_DATA::recompute()
{
    // Each node is worked out from its direct children alone, so the walk must go upwards.
    // Children with spans 2 and 1 and depths 1 and 0 give span 3 and depth 2. Do not start at a
    // leaf: with no children to add up, its span would become 0.
    for (HEADER_DATA* node = this; node != nullptr; node = node->parent)
    {
        node->span = 0;
        node->depth = 0;
        for (const HEADER_DATA* child : qAsConst(node->children))
        {
            node->span += child->span;
            node->depth = std::max(node->depth, child->depth + 1);
        }
    }
}

GRV_COLUMN_TABLE::GRV_COLUMN_TABLE(GRV_ZAN_INSTANCE& instance,
                                   const QString& name,
                                   const QJsonObject& desc,
                                   QObject* parent)
    : QAbstractTableModel(parent), GRV_GUI_GROUP_BASE(instance, name)
{
    const QJsonValue json_default_rows = desc.value(KEY_DEFAULT_ROWS);
    int rows = 0;
    if (json_default_rows.isDouble())
    {
        rows = json_default_rows.toInt();
    }
    else if (!json_default_rows.isUndefined())
    {
        // A text such as "12" is read as decimal. An explicit null also comes here, turns into an
        // empty text and fails the check, unlike an absent key, which leaves 0 rows.
        bool success = false;
        rows = json_default_rows.toVariant().toString().toInt(&success, 10);
        GRV_ASSERT(success == true);
    }
    // A negative count would make every later column fail its resize.
    GRV_ASSERT(rows >= 0);
    set_default_num_rows(rows);
    // This flushes the rectangle that report_cell_changed collects. Without it the views would not
    // hear of those cells until the next resize.
    connect(&instance, &GRV_ZAN_INSTANCE::messages_applied, this, &GRV_COLUMN_TABLE::report_changed_cells);
}

GRV_COLUMN_TABLE::~GRV_COLUMN_TABLE() = default;

int GRV_COLUMN_TABLE::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_num_display_rows;
}

int GRV_COLUMN_TABLE::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant GRV_COLUMN_TABLE::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // get_data is virtual, so a derived table changes what the views see without overriding data
    // itself.
    return if_index_is_valid(
        index, [this, role](const GRV_NAMED_RANGE_COLUMN& column, int row) { return get_data(column, row, role); });
}

bool GRV_COLUMN_TABLE::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int col = get_adjusted_column(index);
    GRV_ASSERT(col >= 0 && col < m_columns.size());
    const int row = index.row();
    // flags gives no edit flag below the end of a shorter column, so a view does not open an
    // editor there. A direct call with such a row stops the program.
    GRV_ASSERT(row >= 0 && row < m_columns[col]->get_num_rows());
    // The range is one column wide, so its own column is 0 whatever col is.
    m_columns[col]->push_update_data(row, 0, value.toString());
    // The answers to the edit may have taken the row away.
    if (row < rowCount())
        emit dataChanged(index, index);
    return true;
}

QVariant GRV_COLUMN_TABLE::headerData(int section, Qt::Orientation orientation, int role) const
{
    switch (role)
    {
    case Qt::DisplayRole:
        if (orientation == Qt::Vertical)
            return section + 1;
        GRV_ASSERT(section >= 0);
        GRV_ASSERT(section < m_columns.size());
        if (!m_columns[section]->get_header_text().isEmpty())
            return m_columns[section]->get_header_text();
        // Without a header text the column shows its number counted from 1, so section 4 reads 5.
        return section + 1;
    case Qt::ToolTipRole:
        if (orientation == Qt::Vertical)
            return QVariant();
        GRV_ASSERT(section >= 0);
        GRV_ASSERT(section < m_columns.size());
        return m_columns[section]->get_user_tip();
    case Qt::TextAlignmentRole:
        return s_centred;
    default:
        return QVariant();
    }
}

Qt::ItemFlags GRV_COLUMN_TABLE::flags(const QModelIndex& index) const
{
    // The root index (and any other index outside the table) has no flags,
    // as Qt's item models expect of it.
    if (index.row() < 0 || index.column() < 0 || index.model() == nullptr)
        return Qt::NoItemFlags;
    const int col = index.column();
    GRV_ASSERT(col >= 0 && col < m_columns.size());
    const GRV_NAMED_RANGE_COLUMN* column = m_columns[col];
    GRV_ASSERT(column != nullptr);
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    const int row = index.row();
    const PURPOSE purpose = column->get_purpose();
    // The row test comes first so that is_locked is not asked about a row the column does not
    // have.
    if (row < column->get_num_rows() && !column->is_locked(row) &&
        (purpose == PURPOSE::INPUT || purpose == PURPOSE::INPUT_OUTPUT))
        result |= Qt::ItemIsEditable;
    return result;
}

GRV_NAMED_RANGE_BASE* GRV_COLUMN_TABLE::add_named_range(
    const QJsonObject& desc,
    const QString& worksheet_name,
    const QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY>& header_stack)
{
    const RANGE_DESCRIPTION range = read_range_description(desc);
    auto* new_col = new GRV_NAMED_RANGE_COLUMN(m_instance, range.range_name, range.purpose_text, this);
    GRV_ASSERT(new_col != nullptr);
    new_col->set_worksheet_name(worksheet_name);
    new_col->set_header_text(preformat_header_text(range.header_text));
    // The range takes the table's present height before append_column_to_table connects its
    // signals. No row insertion is begun for it, and it joins the model without changing the row
    // count.
    const bool resized = new_col->resize(m_num_display_rows, 1);
    GRV_ASSERT(resized);
    new_col->set_user_tip(range.user_tip);
    new_col->set_data_type(range.data_type_text);
    new_col->set_header_stack(header_stack);
    new_col->set_display_name(range.display_name);

    if (!range.is_backend)
        append_column_to_table(new_col);
    return new_col;
}

VFCQ_GRID_TABLE_VIEW* GRV_COLUMN_TABLE::find_table_view(QWidget* root) const
{
    GRV_ASSERT(root != nullptr);
    auto* view = root->findChild<VFCQ_GRID_TABLE_VIEW*>(m_name, Qt::FindChildrenRecursively);
    if (view == nullptr)
        GRV_DEBUG(2, "no matching table found for GUI group '%s'", qPrintable(m_name));
    return view;
}

bool GRV_COLUMN_TABLE::attach_to_gui(QWidget* root)
{
    VFCQ_GRID_TABLE_VIEW* view = find_table_view(root);
    if (view == nullptr)
        return false;

    // The tree is needed only while the header cells are written; the scoped pointer frees it on
    // each way out of the function.
    const QScopedPointer<HEADER_DATA> header_data(build_hierarchical_headers());
    GRV_ASSERT_REPORTED(!header_data.isNull());

    VFCQ_GRID_TABLE_HEADER_VIEW* header = nullptr;
    if (requires_transpose_proxy())
    {
        // The proxy swaps rows and columns, so the ranges run across the view as rows and their
        // headers go to the vertical side. A view does not own its model; the proxy lives as long
        // as its parent, the table.
        auto* proxy = new QTransposeProxyModel(this);
        proxy->setSourceModel(this);
        view->setModel(proxy);
        view->set_grid_header_view(Qt::Vertical, header_data->depth);
        VFCQ_GRID_TABLE_HEADER_VIEW* vertical_header = view->grid_header_view(Qt::Vertical);
        GRV_ASSERT_REPORTED(vertical_header);
        vertical_header->setHighlightSections(true);
        vertical_header->setSectionsClickable(true);
        set_vertical_hierarchical_headers(vertical_header, header_data->children, 0, 0);
        header = vertical_header;
    }
    else
    {
        view->setModel(this);
        // The root's depth is the number of header levels: columns under one outer level give
        // root, group and leaf, hence 2.
        view->set_grid_header_view(Qt::Horizontal, header_data->depth);
        VFCQ_GRID_TABLE_HEADER_VIEW* horizontal_header = view->grid_header_view(Qt::Horizontal);
        GRV_ASSERT_REPORTED(horizontal_header);
        horizontal_header->setHighlightSections(true);
        horizontal_header->setSectionsClickable(true);
        set_horizontal_hierarchical_headers(horizontal_header, header_data->children, 0, 0);
        header = horizontal_header;
    }
    header->save_and_resize_to_default_cell_sizes();
    view->setItemDelegate(new GRV_COMBO_DELEGATE(this));

    for (GRV_NAMED_RANGE_COLUMN* column : qAsConst(m_columns))
        column->set_attached_to_gui(true);
    return true;
}

void GRV_COLUMN_TABLE::dump_ranges(QTextStream& stream, const QSet<GRV_NAMED_RANGE_BASE::GUI_PURPOSE>& purposes) const
{
    for (const GRV_NAMED_RANGE_COLUMN* column : m_columns)
    {
        if (!purposes.contains(column->get_purpose()))
            continue;
        // The loop stops at the column's own height, not the table's, so a shorter column adds no
        // blank rows to the dump.
        for (int row = 0; row < column->get_num_rows(); ++row)
            dump_row(stream, column, row, column->get_name());
    }
}

void GRV_COLUMN_TABLE::set_default_num_rows(int rows)
{
    // No row signals go out and existing columns keep their height, so a view or a column already
    // present would disagree with the new count.
    m_num_display_rows = rows;
}

GRV_COLUMN_TABLE::HEADER_DATA* GRV_COLUMN_TABLE::build_hierarchical_headers() const
{
    auto* root = new HEADER_DATA(QStringLiteral("root"), QString(), nullptr);
    for (const GRV_NAMED_RANGE_COLUMN* column : m_columns)
    {
        // Outermost level last.
        QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY> levels = column->get_header_stack();
        HEADER_DATA* current = root;
        // Levels come off the end of the list, from the outermost inwards. If columns x and y both
        // lie under "G", x creates G and y finds it as the last child; G ends with span 2 and
        // depth 1, the root with span 2 and depth 2.
        while (!levels.isEmpty())
        {
            const GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY level = levels.takeLast();
            // Only the last child can still take this column: a level that
            // reappears after another one gets a cell of its own.
            if (!current->children.isEmpty() && current->children.last()->text == level.display_name)
            {
                current = current->children.last();
                continue;
            }
            HEADER_DATA* node = current->add_child(level.display_name, level.user_tip);
            current->recompute();
            current = node;
        }
        current->add_child(column->get_header_text(), column->get_user_tip());
        // The walk starts at the leaf's parent and reaches the root, which corrects the numbers of
        // the outer levels just created or reused. A column with an empty stack hangs its leaf
        // directly below the root.
        current->recompute();
    }
    return root;
}

void GRV_COLUMN_TABLE::set_horizontal_hierarchical_headers(VFCQ_GRID_TABLE_HEADER_VIEW* horizontal_header,
                                                           const QVector<HEADER_DATA*>& nodes,
                                                           int level,
                                                           int first_section)
{
    GRV_ASSERT_REPORTED(horizontal_header);
    GRV_ASSERT_REPORTED(horizontal_header->orientation() == Qt::Horizontal);
    set_hierarchical_header_cells(*horizontal_header, nodes, level, first_section);
}

void GRV_COLUMN_TABLE::set_vertical_hierarchical_headers(VFCQ_GRID_TABLE_HEADER_VIEW* vertical_header,
                                                         const QVector<HEADER_DATA*>& nodes,
                                                         int first_section,
                                                         int level)
{
    GRV_ASSERT_REPORTED(vertical_header);
    GRV_ASSERT_REPORTED(vertical_header->orientation() == Qt::Vertical);
    // This function takes the section before the level, the horizontal one the level before the
    // section; the shared writer expects level first. Swapped arguments would still compile, as
    // both are int.
    set_hierarchical_header_cells(*vertical_header, nodes, level, first_section);
}

void GRV_COLUMN_TABLE::set_hierarchical_header_cells(VFCQ_GRID_TABLE_HEADER_VIEW& header,
                                                     const QVector<HEADER_DATA*>& nodes,
                                                     int level,
                                                     int first_section)
{
    // The grid has a row per level when horizontal, a column per level when
    // vertical.
    const bool horizontal = header.orientation() == Qt::Horizontal;
    const int levels = horizontal ? header.model()->rowCount() : header.model()->columnCount();
    int section = first_section;
    for (const HEADER_DATA* node : nodes)
    {
        // A node with children covers one level, and its children start at the same section one
        // level further in. A leaf fills what is left: with 3 levels, a leaf at level 1 spans 2.
        int level_span = 1;
        if (!node->children.isEmpty())
            set_hierarchical_header_cells(header, node->children, level + 1, section);
        else
            level_span = levels - level;
        const int row = horizontal ? level : section;
        const int column = horizontal ? section : level;
        if (horizontal)
            header.set_cell_span(row, column, level_span, node->span);
        else
            header.set_cell_span(row, column, node->span, level_span);
        header.set_cell_data(row, column, node->text, Qt::DisplayRole);
        header.set_cell_data(row, column, node->tip, Qt::ToolTipRole);
        // The next sibling starts behind all leaves of this node: a node of span 2 at section 3
        // puts it at section 5.
        section += node->span;
    }
}

void GRV_COLUMN_TABLE::pull_update(int row, int col, const QVector<int>& roles)
{
    // The column is fixed when the signal is connected, so a wrong one is a programming error and
    // stops the program. A row that has gone is expected and merely ignored below.
    GRV_ASSERT(col >= 0 && col < m_columns.size());
    // A range reports an edit after its answers have been applied, which may
    // have taken the row away.
    if (row < 0 || row >= m_num_display_rows)
        return;
    report_cell_changed(row, col, roles);
}

void GRV_COLUMN_TABLE::report_cell_changed(int row, int model_col, const QVector<int>& roles)
{
    if (!m_instance->is_applying_messages())
    {
        const QModelIndex cell = index(row, model_col);
        emit dataChanged(cell, cell, roles);
        return;
    }
    // A top of -1 marks an empty rectangle, so the first cell sets all four bounds. Taking the
    // minimum with -1 would otherwise stretch the rectangle to a row that does not exist.
    if (m_changed_top < 0)
    {
        m_changed_top = m_changed_bottom = row;
        m_changed_left = m_changed_right = model_col;
    }
    else
    {
        // Cells (2, 1) and (5, 3) give rows 2 to 5 and columns 1 to 3. Unchanged cells in between
        // are reported too, which costs a repaint but keeps it to one signal.
        m_changed_top = std::min(m_changed_top, row);
        m_changed_bottom = std::max(m_changed_bottom, row);
        m_changed_left = std::min(m_changed_left, model_col);
        m_changed_right = std::max(m_changed_right, model_col);
    }
    for (const int role : roles)
    {
        if (!m_changed_roles.contains(role))
            m_changed_roles.append(role);
    }
}

void GRV_COLUMN_TABLE::report_changed_cells()
{
    if (m_changed_top < 0)
        return;
    // Rows may have gone since the cells changed.
    const int bottom = std::min(m_changed_bottom, m_num_display_rows - 1);
    const int right = std::min(m_changed_right, columnCount() - 1);
    const int top = m_changed_top;
    const int left = m_changed_left;
    QVector<int> roles;
    // The roles and bounds are taken out and reset before the signal is emitted, so a change that
    // a receiver causes starts a fresh rectangle instead of being wiped afterwards.
    roles.swap(m_changed_roles);
    m_changed_top = m_changed_bottom = m_changed_left = m_changed_right = -1;
    // The clipping can leave nothing: if rows 6 to 8 changed and the table now has 5 rows, bottom
    // is 4, above top, and no signal goes out.
    if (top <= bottom && left <= right)
        emit dataChanged(index(top, left), index(bottom, right), roles);
}

void GRV_COLUMN_TABLE::pull_begin_resize(int col, int rows)
{
    GRV_ASSERT(col >= 0 && col < m_columns.size());
    // Changes reported before the rows move refer to the rows as they were.
    report_changed_cells();
    // These three values describe the state before the resize. pull_end_resize needs them because
    // the column has its new height by then.
    m_resizing_column = col;
    m_resizing_column_rows = m_columns[col]->get_num_rows();
    m_resizing_table_rows = m_num_display_rows;
    // The column outgrows the table: going from 5 rows to 8 inserts rows 5 to 7.
    if (m_num_display_rows < rows)
    {
        beginInsertRows(QModelIndex(), m_num_display_rows, rows - 1);
        return;
    }
    // The resized column counts with its coming height, the others with their present one. In a
    // table of 8 rows, a column shrinking from 8 to 3 beside one of 5 gives 5, so rows 5 to 7 are
    // removed.
    int highest = rows;
    for (int other = 0; other < m_columns.size(); ++other)
        if (other != col)
            highest = std::max(highest, m_columns[other]->get_num_rows());
    if (highest < m_num_display_rows)
        beginRemoveRows(QModelIndex(), highest, m_num_display_rows - 1);
}

void GRV_COLUMN_TABLE::pull_end_resize()
{
    // The column now has its new height, so this matches the figure pull_begin_resize worked with,
    // and the comparison picks the end call that belongs to the begin call made there. If the
    // count is unchanged, neither was begun.
    const int highest = highest_num_rows();
    if (highest > m_num_display_rows)
    {
        // The count must change before endInsertRows, because the views ask for rowCount while
        // that call runs. The same order holds for the removal below.
        m_num_display_rows = highest;
        endInsertRows();
    }
    else if (highest < m_num_display_rows)
    {
        m_num_display_rows = highest;
        endRemoveRows();
    }

    const int col = m_resizing_column;
    m_resizing_column = -1;
    if (col < 0)
        return;
    // Rows inserted or removed above are new or gone; the column's cells
    // between its old and new end in the rows that stayed have changed.
    const int rows_before = m_resizing_column_rows;
    const int rows_after = m_columns[col]->get_num_rows();
    const int stayed = std::min(m_resizing_table_rows, m_num_display_rows);
    // In the example of 8 to 3 with the table going from 8 to 5, first is 3 and last is min(8, 5)
    // - 1 = 4, so rows 3 and 4 are reported as now empty. Growing from 5 to 8 in a table of 5
    // gives last 4 below first 5: the inserted rows already cover it.
    const int first = std::min(rows_before, rows_after);
    const int last = std::min(std::max(rows_before, rows_after), stayed) - 1;
    if (first <= last)
        emit dataChanged(index(first, col), index(last, col));
}

double GRV_COLUMN_TABLE::get_scientific_notation_threshold() const
{
    return 0.001;
}

QVariant GRV_COLUMN_TABLE::get_data(const GRV_NAMED_RANGE_COLUMN& column, int row, int role) const
{
    switch (role)
    {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Output values are formatted in the edit role as well; the other purposes show the text
        // as the range holds it.
        if (column.get_purpose() == PURPOSE::OUTPUT)
            return grv_format_number(column.get_value(row));
        return column.get_value(row);
    case Qt::ToolTipRole:
    {
        // Going through the virtual get_data makes the tip match the text the cell displays. A
        // cell of blanks gets no tip.
        const QVariant text = get_data(column, row, Qt::DisplayRole);
        if (text.toString().trimmed().isEmpty())
            return QVariant();
        return text;
    }
    case Qt::TextAlignmentRole:
        if (m_alternate_cell_style && column.get_data_type() != DATA_TYPE::STRING &&
            column.get_data_type() != DATA_TYPE::BOOL)
            return static_cast<int>(Qt::AlignRight);
        return s_centred;
    case Qt::BackgroundRole:
        return get_background_brush(column, row);
    case Qt::ForegroundRole:
        if (m_alternate_cell_style && column.is_locked(row))
            return QBrush(Qt::gray);
        return QVariant();
    case Qt::UserRole:
        return column.get_dropdown_values(row, 0);
    default:
        return QVariant();
    }
}

int GRV_COLUMN_TABLE::get_adjusted_column(const QModelIndex& index) const
{
    // Model columns and ranges match one to one here. setData asks this function, so an override
    // redirects edits to another range.
    return index.column();
}

QVariant GRV_COLUMN_TABLE::if_index_is_valid(const QModelIndex& index, const CELL_FUNCTION& f) const
{
    const int col = index.column();
    GRV_ASSERT(col < m_columns.size() && col >= 0);
    const GRV_NAMED_RANGE_COLUMN* column = m_columns[col];
    GRV_ASSERT(column);
    const int row = index.row();
    // With 8 table rows and a column of 5, rows 5 to 7 skip f, which is why get_data can use its
    // row without checking it.
    if (row < column->get_num_rows())
        return f(*column, row);
    return QVariant();
}

int GRV_COLUMN_TABLE::highest_num_rows() const
{
    int highest = 0;
    for (const GRV_NAMED_RANGE_COLUMN* column : m_columns)
        highest = std::max(highest, column->get_num_rows());
    return highest;
}

void GRV_COLUMN_TABLE::append_column_to_table(GRV_NAMED_RANGE_COLUMN* column)
{
    GRV_ASSERT(m_columns.size() < INT_MAX);
    // The size before appending is the new column's index, and the connections below capture it
    // for good. Columns are only ever appended here; removing or reordering them would send
    // signals to the wrong model column.
    const int c = m_columns.size();
    beginInsertColumns(QModelIndex(), c, c);
    m_columns.append(column);
    // The range's own column argument is always 0; the model column is c.
    connect(column, &GRV_NAMED_RANGE_BASE::data_changed, this, [this, c](int row, int) {
        pull_update(row, c, {Qt::EditRole, Qt::DisplayRole});
    });
    connect(column, &GRV_NAMED_RANGE_BASE::lock_changed, this,
            [this, c](int row, int) { pull_update(row, c, {Qt::BackgroundRole}); });
    connect(column, &GRV_NAMED_RANGE_BASE::begin_resize, this,
            [this, c](int rows, int) { pull_begin_resize(c, rows); });
    // The end signal passes no column on: m_resizing_column carries it over from the begin signal,
    // so the resizes of two columns must not overlap.
    connect(column, &GRV_NAMED_RANGE_BASE::end_resize, this, [this]() { pull_end_resize(); });
    endInsertColumns();
}
