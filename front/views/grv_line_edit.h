#pragma once

#include "grv_line_edit_clipboard_support.h"
#include "grv_named_range_base.h"
#include "grv_range_editor.h"

#include <QBrush>
#include <QLineEdit>
#include <QObject>

class QContextMenuEvent;
class QPaintEvent;

// A line edit bound to cell (0, 0) of a named range: it shows the cell's text
// formatted for display, pushes the text the user typed when editing
// finishes, and is read-only while the cell is locked or the range is an
// output. The forms name it after its range; the singleton group binds it.
class GRV_LINE_EDIT : public GRV_LINE_EDIT_CLIPBOARD_SUPPORT<QLineEdit>, public GRV_RANGE_EDITOR
{
    Q_OBJECT

public:
    // An edit bound to nothing yet.
    explicit GRV_LINE_EDIT(QWidget* parent);
    ~GRV_LINE_EDIT() override;

    // Binds the edit to the range: its style follows the range's lock and
    // purpose at once, its text follows the range's data_changed, and the
    // user's edits go to the range. Takes the range's user tip as tool tip.
    // Pulls no value. A null range stops the program.
    bool attach(GRV_NAMED_RANGE_BASE* range) override;

signals:
    void push_data_changed(int row, int col, QString data);

protected:
    // Paints as a line edit; while read-only, the read-only brush then fills
    // the background from the next repaint on.
    void paintEvent(QPaintEvent* event) override;
    // The window's Undo and Redo, a separator, and the edit actions.
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Read-only while the cell is locked or the range is an output, and the
    // brush of a read-only background: with the host switch
    // ALTERNATE_CELL_STYLE on, light grey for a locked cell; off, the
    // groups' background of the purpose (grey for an output). Where no brush
    // is given, the palette returns to the application's and the previous
    // brush stays.
    void update_style(const GRV_NAMED_RANGE_BASE& range);

private slots:
    // The range's cell changed: shows its new text, formatted.
    void pull_data_changed(int row, int col);
    // The range's lock changed: updates the style.
    void pull_lock_changed(int row, int col);
    // Editing finished: pushes the text when the user changed it since it
    // was last shown.
    void line_edited();

private:
    QBrush m_read_only_brush;
};
