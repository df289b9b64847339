#pragma once

#include "grv_clipboard_support.h"

#include <QLineEdit>

// The clipboard behaviour of a line edit T, for the window's Edit actions and
// the edit's context menu: copy and select all always work, paste only while
// the edit takes input, and nothing is deleted (so cut only copies). Built for
// QLineEdit.
template <typename T>
class GRV_LINE_EDIT_CLIPBOARD_SUPPORT : public T, public GRV_CLIPBOARD_SUPPORT
{
public:
    // Sets "clipboard-support-property" on the edit.
    explicit GRV_LINE_EDIT_CLIPBOARD_SUPPORT(QWidget* parent);

    // The interface's cut (copy, then del: it only copies), not the line
    // edit's own slot.
    using GRV_CLIPBOARD_SUPPORT::cut;

    // Puts the selected text on the system clipboard.
    void copy() override;
    // The line edit's own paste, while the edit is not read-only.
    void paste() override;
    // Deletes nothing.
    void del() override;
    void select_all() override;
    // Whether text is selected.
    bool can_copy() const override;
    // Whether the edit is not read-only.
    bool can_paste() const override;
    bool can_delete() const override;
    bool can_select_all() const override;
};

extern template class GRV_LINE_EDIT_CLIPBOARD_SUPPORT<QLineEdit>;
