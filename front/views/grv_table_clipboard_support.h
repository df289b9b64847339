#pragma once

#include "grv_clipboard_support.h"

#include "wsb_vfcq/vfcq_grid_table_view.h"

#include <QTableWidget>

// The clipboard behaviour of a table view T, for the window's Edit actions
// and the table's context menu. Copy writes the selection as tab-separated
// text and as an HTML table that names the table and its start cell; paste
// reads the text back into the selection. Built for VFCQ_GRID_TABLE_VIEW
// and QTableWidget.
template <typename T>
class GRV_TABLE_CLIPBOARD_SUPPORT : public T, public GRV_CLIPBOARD_SUPPORT
{
public:
    // Sets "clipboard-support-property" on the table.
    explicit GRV_TABLE_CLIPBOARD_SUPPORT(QWidget* parent);

    // Copies the selected cells, ordered by row and column: the cells of a
    // row joined by tabs whatever their columns, each row ended by a line
    // feed. The HTML shows every text as typed.
    void copy() override;
    // Pastes the clipboard's text into the selection: a block of lines of
    // tab-separated cells, pasted once at the first selected cell, repeated
    // over a selection that holds it a whole number of times, or cut to a
    // smaller selection. Cells that are not editable, lie outside the table
    // or that the block lacks are left as they are; no row or column is added.
    void paste() override;
    // Tables delete nothing.
    void del() override;
    void select_all() override;
    bool can_copy() const override;
    bool can_paste() const override;
    bool can_delete() const override;
    bool can_select_all() const override;
};

extern template class GRV_TABLE_CLIPBOARD_SUPPORT<VFCQ_GRID_TABLE_VIEW>;
extern template class GRV_TABLE_CLIPBOARD_SUPPORT<QTableWidget>;
