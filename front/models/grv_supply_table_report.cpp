/*
 * Adapts the supply table for a report in two ways: cells whose value stands for "nothing" are
 * blanked, and the view gets a proxy that sorts the rails. The base attaches its model to the view
 * first; the proxy is then laid over whatever model the view holds. Sorting touches only the
 * proxy, so the table's own row numbers stay as they were.
 */
#include "grv_supply_table_report.h"

#include "front_component.h"
#include "grv_named_range_column.h"

#include "ksb_mem/mem_initializer.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"

#include <QBrush>
#include <QSortFilterProxyModel>

#include <algorithm>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// What the report writes for a rail without a value.
bool means_no_value(const QString& text)
{
    // Compared as exact text, so "0" and "-1.0" count as values.
    return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("-1");
}

// The rails of the report's table as its view shows them: those in use
// first, then by rail and voltage; rows numbered as shown.
class RAILS_IN_USE_FIRST : public QSortFilterProxyModel
{
public:
    // The column is counted in the source model, fixed columns included; -1 means there is none,
    // and then no rail counts as in use.
    RAILS_IN_USE_FIRST(int current_column, QObject* parent)
        : QSortFilterProxyModel(parent), m_current_column(current_column)
    {
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The section is already the shown row. The base class would map it to the source row and
        // show that row's number instead.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        // The sort column passed in with the indexes is ignored; only their rows matter. A rail
        // with current 1.2 comes before one with 0, whatever their names.
        const bool left_in_use = in_use(left.row());
        if (left_in_use != in_use(right.row()))
            return left_in_use;
        // Compares places of first appearance, not names. With rails A, B, A in rows 0 to 2, row 2
        // yields 0 and row 1 yields 1, so both A rows stand before B.
        const int left_rail = first_row_of_rail(left.row());
        const int right_rail = first_row_of_rail(right.row());
        if (left_rail != right_rail)
            return left_rail < right_rail;
        // Compared as numbers: "9 V" comes before "10 V", which a text comparison would reverse.
        const double left_volts = volts(left.row());
        const double right_volts = volts(right.row());
        if (left_volts != right_volts)
            return left_volts < right_volts;
        // The last tie-break keeps full duplicates in table order.
        return left.row() < right.row();
    }

private:
    QString text(int row, int column) const
    {
        // Row and column are the source model's. Text that is no number, such as "" or "-",
        // converts to 0 in the callers.
        return sourceModel()->index(row, column).data(Qt::DisplayRole).toString();
    }

    // A rail draws current.
    bool in_use(int row) const { return m_current_column >= 0 && text(row, m_current_column).toDouble() != 0.0; }

    // The first row of the table with the same rail.
    int first_row_of_rail(int row) const
    {
        const QString rail = text(row, 0);
        for (int first = 0; first < row; ++first)
            if (text(first, 0) == rail)
                return first;
        return row;
    }

    // The number before the unit of the voltage text ("0.88 V").
    double volts(int row) const { return text(row, 1).section(QLatin1Char(' '), 0, 0).toDouble(); }

    int m_current_column;
};
} // namespace

GRV_SUPPLY_TABLE_REPORT::GRV_SUPPLY_TABLE_REPORT(GRV_ZAN_INSTANCE& instance,
                                                 const QString& name,
                                                 const QJsonObject& desc,
                                                 QObject* parent)
    : GRV_SUPPLY_TABLE(instance, name, desc, parent)
{
}

GRV_SUPPLY_TABLE_REPORT::~GRV_SUPPLY_TABLE_REPORT() = default;

bool GRV_SUPPLY_TABLE_REPORT::attach_to_gui(QWidget* root)
{
    // Must run first: it gives the view the model that the proxy takes as its source below.
    if (!GRV_SUPPLY_TABLE::attach_to_gui(root))
        return false;
    VFCQ_GRID_TABLE_VIEW* const view = find_table_view(root);
    int current_column = -1;
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_columns[column]->get_name() == QLatin1String("ReportRailCurrent"))
            current_column = SUPPLY_TABLE_COLUMN_COUNT + column;
    auto* const proxy = new RAILS_IN_USE_FIRST(current_column, this);
    proxy->setSourceModel(view->model());
    // Sorted by the current's column: a change of the currents sorts the
    // rails again.
    proxy->setDynamicSortFilter(true);
    // Column 0 stands in when there is no current column, because sorting by -1 would restore the
    // source order and skip lessThan().
    proxy->sort(std::max(current_column, 0));
    view->setModel(proxy);
    return true;
}

QVariant GRV_SUPPLY_TABLE_REPORT::get_data(const GRV_NAMED_RANGE_COLUMN& column, int row, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::BackgroundRole) &&
        means_no_value(column.get_value(row)))
    {
        // With the alternate cell style on, the background falls through to the base's answer,
        // while text and tip stay empty.
        if (role != Qt::BackgroundRole)
            return QVariant();
        if (!m_alternate_cell_style)
            return QBrush(Qt::lightGray);
    }
    return GRV_SUPPLY_TABLE::get_data(column, row, role);
}
