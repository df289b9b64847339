/*
 * Adds keyboard editing, a context menu and self-opening drop-down lists to the grid table view.
 * The Return and Enter keys go through the same edit() override as other edits, so a drop-down
 * editor opened by key also shows its list.
 */
#include "grv_table_view.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_TABLE_VIEW::GRV_TABLE_VIEW(QWidget* parent) : GRV_TABLE_CLIPBOARD_SUPPORT<VFCQ_GRID_TABLE_VIEW>(parent)
{
}

void GRV_TABLE_VIEW::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        edit(currentIndex(), QAbstractItemView::AllEditTriggers, event);
        event->accept();
        return;
    }
    GRV_TABLE_CLIPBOARD_SUPPORT<VFCQ_GRID_TABLE_VIEW>::keyPressEvent(event);
}

void GRV_TABLE_VIEW::contextMenuEvent(QContextMenuEvent* event)
{
    exec_context_menu(this, event->globalPos());
}

bool GRV_TABLE_VIEW::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = GRV_TABLE_CLIPBOARD_SUPPORT<VFCQ_GRID_TABLE_VIEW>::edit(index, trigger, event);
    // The standard edit gives a new editor the focus, which is how it is found here; for other
    // editors the cast gives null.
    if (editing)
        if (auto* combo_box = qobject_cast<QComboBox*>(QApplication::focusWidget()))
            combo_box->showPopup();
    return editing;
}
