#pragma once

#include "grv_table_clipboard_support.h"

// The item table of the power summaries, with the table clipboard. No
// meta-object of its own.
class GRV_TABLE_WIDGET : public GRV_TABLE_CLIPBOARD_SUPPORT<QTableWidget>
{
public:
    explicit GRV_TABLE_WIDGET(QWidget* parent);

    // Only a table whose cells can be edited takes a paste.
    bool can_paste() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
