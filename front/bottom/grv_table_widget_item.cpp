/*
 * Ties a table item to a range by two signals: an edit goes out through setData, a change of the
 * range comes back through pull_update_data.
 */
#include "grv_table_widget_item.h"

#include "front_component.h"
#include "grv_format.h"
#include "grv_named_range_base.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_TABLE_WIDGET_ITEM::GRV_TABLE_WIDGET_ITEM(const QString& range_name, QObject* parent)
    : QObject(parent), QTableWidgetItem(QTableWidgetItem::Type)
{
    setObjectName(range_name);
}

GRV_TABLE_WIDGET_ITEM::~GRV_TABLE_WIDGET_ITEM() = default;

bool GRV_TABLE_WIDGET_ITEM::attach(GRV_NAMED_RANGE_BASE* range)
{
    connect(this, &GRV_TABLE_WIDGET_ITEM::push_update_data, range, &GRV_NAMED_RANGE_BASE::push_update_data);
    connect(range, &GRV_NAMED_RANGE_BASE::data_changed, this, &GRV_TABLE_WIDGET_ITEM::pull_update_data);
    setToolTip(range->get_user_tip());
    return true;
}

void GRV_TABLE_WIDGET_ITEM::setData(int role, const QVariant& value)
{
    QTableWidgetItem::setData(role, value);
    // The setText call of pull_update_data comes here with the display role; this test keeps its
    // formatted text from going out as input.
    if (role == Qt::EditRole)
        emit push_update_data(0, 0, value.toString());
}

void GRV_TABLE_WIDGET_ITEM::pull_update_data(int row, int col)
{
    // The range is found through sender(), so this slot has to be run by the range's signal, not
    // called directly.
    const GRV_NAMED_RANGE_BASE* range = GRV_NAMED_RANGE_BASE::get_single_cell_sender(sender(), row, col);
    // The display role: text shown here is not pushed back.
    setText(grv_format_number(range->get_value(row, col)));
}
