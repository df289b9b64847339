#pragma once

#include "grv_range_editor.h"

#include <QObject>
#include <QTableWidgetItem>

class GRV_NAMED_RANGE_BASE;

// An item of a plain QTableWidget bound to cell (0, 0) of a range: it shows
// the cell's text formatted for display and pushes the user's edits to the
// range. Its object name is the range's name.
class GRV_TABLE_WIDGET_ITEM : public QObject, public QTableWidgetItem, public GRV_RANGE_EDITOR
{
    Q_OBJECT

public:
    GRV_TABLE_WIDGET_ITEM(const QString& range_name, QObject* parent);
    ~GRV_TABLE_WIDGET_ITEM() override;

    // Connects the item and the range both ways and takes the range's user
    // tip as tool tip.
    bool attach(GRV_NAMED_RANGE_BASE* range) override;

    // Stores the value as QTableWidgetItem does; a value set in the edit role
    // (an edit of the user) is then pushed to the range.
    void setData(int role, const QVariant& value) override;

signals:
    void push_update_data(int row, int col, QString data);

private slots:
    // The range's cell changed: shows its new text.
    void pull_update_data(int row, int col);
};
