#pragma once

#include "grv_named_range_column.h"

// A range of one row and n columns, stored as a column range addressed along
// its columns. A row index other than 0 is not used.
class GRV_NAMED_RANGE_ROW : public GRV_NAMED_RANGE_COLUMN
{
    Q_OBJECT

public:
    // A range of one empty cell.
    GRV_NAMED_RANGE_ROW(GRV_ZAN_INSTANCE* instance, const QString& name, GUI_PURPOSE purpose, QObject* parent);
    ~GRV_NAMED_RANGE_ROW() override;

    using GRV_NAMED_RANGE_COLUMN::get_dropdown_values;
    using GRV_NAMED_RANGE_COLUMN::get_value;
    using GRV_NAMED_RANGE_COLUMN::is_locked;

    const QString& get_value(int row, int col) const override;
    bool is_locked(int row, int col) const override;
    int get_num_rows() const override;
    int get_num_cols() const override;
    QVariant get_dropdown_values(int row, int col) const override;
    bool update_data(int row, int col, const QString& data) override;
    bool update_lock(int row, int col, bool locked) override;
    bool resize(int rows, int cols) override;
};
