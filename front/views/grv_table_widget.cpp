/*
 * Lets an item table take pastes only while it is editable, and shows the clipboard context menu
 * at the pointer.
 */
#include "grv_table_widget.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QContextMenuEvent>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_TABLE_WIDGET::GRV_TABLE_WIDGET(QWidget* parent) : GRV_TABLE_CLIPBOARD_SUPPORT<QTableWidget>(parent)
{
}

bool GRV_TABLE_WIDGET::can_paste() const
{
    // Read at each call, so a later change of the triggers counts.
    return editTriggers() != QAbstractItemView::NoEditTriggers;
}

void GRV_TABLE_WIDGET::contextMenuEvent(QContextMenuEvent* event)
{
    exec_context_menu(this, event->globalPos());
}
