#pragma once

#include "grv_table_clipboard_support.h"

// The view of every table of a page: a grid table view with the table
// clipboard. It has no meta-object of its own: the group models find it as a
// VFCQ_GRID_TABLE_VIEW named after their group.
class GRV_TABLE_VIEW : public GRV_TABLE_CLIPBOARD_SUPPORT<VFCQ_GRID_TABLE_VIEW>
{
public:
    explicit GRV_TABLE_VIEW(QWidget* parent);

protected:
    // Return and Enter open the editor of the current cell when its model
    // lets it be edited, whatever the edit triggers; the key goes no further
    // and the current cell stays.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The standard edit; when it opened a drop-down editor that took the
    // focus, its list pops up at once.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};
