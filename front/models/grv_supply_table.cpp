/*
 * Builds a table model whose rows come from a JSON list of supplies and whose columns are two
 * fixed ones followed by the range columns of the base. The base numbers its range columns from 0,
 * so calls crossing between the two shift the column by SUPPLY_TABLE_COLUMN_COUNT: down on the way
 * to the base, up when a cell change is reported. The rows are set in the constructor, and a later
 * request for another height is fatal. Attaching puts the model, directly or transposed, into a
 * view found under the given root.
 */
#include "grv_supply_table.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_combo_delegate.h"
#include "grv_json_keys.h"

#include "front_end_terms.h"

#include "ksb_mem/mem_initializer.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"

#include <QBrush>
#include <QColor>
#include <QJsonArray>
#include <QJsonValue>
#include <QTransposeProxyModel>
#include <QWidget>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_SUPPLY_TABLE::GRV_SUPPLY_TABLE(GRV_ZAN_INSTANCE& instance,
                                   const QString& name,
                                   const QJsonObject& desc,
                                   QObject* parent)
    : GRV_COLUMN_TABLE(instance, name, desc, parent)
{
    GRV_ASSERT(desc.contains(KEY_SUPPLIES) && desc[KEY_SUPPLIES].isArray());
    // The position in the array becomes the row number: the first object is row 0.
    for (const QJsonValue& value : desc[KEY_SUPPLIES].toArray())
    {
        GRV_ASSERT(value.isObject());
        add_power_supply(value.toObject());
    }
}

GRV_SUPPLY_TABLE::~GRV_SUPPLY_TABLE() = default;

void GRV_SUPPLY_TABLE::add_power_supply(const QJsonObject& desc)
{
    // Checked before reading, because toString() on a missing or non-text value would quietly give
    // an empty string.
    GRV_ASSERT(desc.contains(KEY_DISPLAY_NAME) && desc[KEY_DISPLAY_NAME].isString());
    GRV_ASSERT(desc.contains(KEY_VOLTAGE) && desc[KEY_VOLTAGE].isString());
    m_supplies.append(qMakePair(desc[KEY_DISPLAY_NAME].toString(), desc[KEY_VOLTAGE].toString()));
    // The row count belongs to the base and must grow in step with m_supplies, since data() checks
    // a row against the count and then indexes the list with it.
    ++m_num_display_rows;
    GRV_ASSERT(m_num_display_rows == m_supplies.size());
}

int GRV_SUPPLY_TABLE::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size() + SUPPLY_TABLE_COLUMN_COUNT;
}

QVariant GRV_SUPPLY_TABLE::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int col = index.column();
    // A new index with the base's numbering: model column 5 is range column 3.
    if (col >= SUPPLY_TABLE_COLUMN_COUNT)
        return GRV_COLUMN_TABLE::data(createIndex(index.row(), col - SUPPLY_TABLE_COLUMN_COUNT), role);

    const int row = index.row();
    GRV_ASSERT(row >= 0 && row < m_num_display_rows);
    switch (role)
    {
    case Qt::DisplayRole:
        return col == 0 ? m_supplies[row].first : m_supplies[row].second;
    case Qt::ToolTipRole:
    {
        const QString text = col == 0 ? m_supplies[row].first : m_supplies[row].second;
        // A blank text gives no tip at all instead of an empty one.
        if (text.trimmed().isEmpty())
            return QVariant();
        return text;
    }
    case Qt::TextAlignmentRole:
        if (col == 1)
            return static_cast<int>(Qt::AlignCenter);
        return QVariant();
    case Qt::BackgroundRole:
        return QBrush(QColor(220, 220, 220));
    default:
        return QVariant();
    }
}

QVariant GRV_SUPPLY_TABLE::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    // Row 0 is titled "1"; row titles have no tip.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    switch (section)
    {
    case 0:
        return role == Qt::DisplayRole ? tr("Rail") : tr("Name of the power supply rail.");
    case 1:
        // The voltage texts carry their unit ("0.85 V"), so the title names
        // none that could contradict them.
        return role == Qt::DisplayRole ? tr("Voltage") : tr("Voltage applied to the specified rail.");
    default:
        return GRV_COLUMN_TABLE::headerData(section - SUPPLY_TABLE_COLUMN_COUNT, orientation, role);
    }
}

Qt::ItemFlags GRV_SUPPLY_TABLE::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int col = index.column();
    // Bypasses the column table, which would look for a range column at -2 or -1. Qt's default
    // leaves out the editable flag.
    if (col < SUPPLY_TABLE_COLUMN_COUNT)
        return QAbstractTableModel::flags(index);
    return GRV_COLUMN_TABLE::flags(createIndex(index.row(), col - SUPPLY_TABLE_COLUMN_COUNT));
}

bool GRV_SUPPLY_TABLE::attach_to_gui(QWidget* root)
{
    VFCQ_GRID_TABLE_VIEW* view = find_table_view(root);
    if (view == nullptr)
        return false;
    // The proxy swaps rows and columns for the view only; this model keeps one row per rail.
    if (requires_transpose_proxy())
    {
        auto* proxy = new QTransposeProxyModel(this);
        proxy->setSourceModel(this);
        view->setModel(proxy);
    }
    else
    {
        view->setModel(this);
    }
    // A view does not own its model or delegate, so the proxy and the delegate are children of
    // this table and go with it.
    view->setItemDelegate(new GRV_COMBO_DELEGATE(this));
    for (GRV_NAMED_RANGE_COLUMN* column : qAsConst(m_columns))
        column->set_attached_to_gui(true);
    return true;
}

void GRV_SUPPLY_TABLE::dump_row(QTextStream& stream,
                                const GRV_NAMED_RANGE_BASE* range,
                                int row,
                                const QString& name) const
{
    // Read through data(), so the label matches the cells shown: "VCC" at "0.85 V" becomes
    // "VCC_0.85 V".
    const QString rail = index(row, 0).data(Qt::DisplayRole).toString() + QLatin1Char('_') +
                         index(row, 1).data(Qt::DisplayRole).toString();
    dump_cell(stream, rail, name, get_dump_value(range, row), QString(QLatin1Char(DESIGN_FILE_TERMS::s_delimiter)));
}

void GRV_SUPPLY_TABLE::pull_update(int row, int col, const QVector<int>& roles)
{
    GRV_ASSERT(col >= 0 && col < m_columns.size() + SUPPLY_TABLE_COLUMN_COUNT);
    // The range side counts from 0, the views from the first fixed column: a change in range
    // column 0 is reported for model column 2.
    report_cell_changed(row, col + SUPPLY_TABLE_COLUMN_COUNT, roles);
}

void GRV_SUPPLY_TABLE::pull_begin_resize(int col, int rows)
{
    GRV_ASSERT(col >= 0);
    GRV_ASSERT(col < m_columns.size() + SUPPLY_TABLE_COLUMN_COUNT);
    // Only range columns report a resize; never read past them.
    GRV_ASSERT(col < m_columns.size());
    const GRV_NAMED_RANGE_COLUMN* column = m_columns[col];
    // Announcing the present height again is harmless: 7 rows for a column of 7 returns here, 8
    // rows is fatal.
    if (rows == column->get_num_rows())
        return;
    GRV_FATAL("Tried to resize an unresizable column \"%s\" to a height of %d, when it has a height of %d",
              qPrintable(column->get_name()), rows, column->get_num_rows());
}

void GRV_SUPPLY_TABLE::pull_end_resize()
{
}

int GRV_SUPPLY_TABLE::get_adjusted_column(const QModelIndex& index) const
{
    // The reverse of the shift in pull_update(). The fixed columns give negative numbers, -2 for
    // column 0 and -1 for column 1, which are no index into m_columns.
    return index.column() - SUPPLY_TABLE_COLUMN_COUNT;
}
