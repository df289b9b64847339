#pragma once

#include "grv_column_table.h"

#include <QPair>
#include <QString>
#include <QVector>

// The table of a supply group: one row per power-supply rail of the
// description's "supplies" list, the rail's name and voltage in two fixed
// columns, then one column per range. The rows are fixed by the list: the
// back end may change the ranges' texts and locks, never their heights.
class GRV_SUPPLY_TABLE : public GRV_COLUMN_TABLE
{
    Q_OBJECT

public:
    // The model columns before the range columns: the rail and its voltage.
    static constexpr int SUPPLY_TABLE_COLUMN_COUNT = 2;

    // A table with one row per supply. A "supplies" that is not an array of
    // objects with a text "display_name" and "voltage" stops the program.
    GRV_SUPPLY_TABLE(GRV_ZAN_INSTANCE& instance, const QString& name, const QJsonObject& desc, QObject* parent);
    ~GRV_SUPPLY_TABLE() override;

    // The range columns and the two fixed ones.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Columns 0 and 1: the rail's name and its voltage text on a grey
    // background, the voltage centred; from column 2 on, the range columns.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // "Rail", "Voltage" and their tips, then the range columns' header
    // texts and tips; vertical: the row number.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The fixed columns are never editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows the table in the first grid table view below the root that is
    // named after the group, under the view's ordinary header, with the
    // drop-down delegate; false when there is no such view.
    bool attach_to_gui(QWidget* root) override;
    // As the group base, with the rail's name, "_" and its voltage text in
    // place of the row number.
    void dump_row(QTextStream& stream, const GRV_NAMED_RANGE_BASE* range, int row, const QString& name) const override;

protected:
    // Cell `row` of range column `col` changed.
    void pull_update(int row, int col, const QVector<int>& roles) override;
    // A height that differs from the column's own stops the program.
    void pull_begin_resize(int col, int rows) override;
    // Nothing: the rows never change.
    void pull_end_resize() override;
    // The range column that the index's model column shows.
    int get_adjusted_column(const QModelIndex& index) const override;

private:
    // Appends one rail from its description.
    void add_power_supply(const QJsonObject& supply);

    // The rails in description order: display name and voltage text.
    QVector<QPair<QString, QString>> m_supplies;
};
