#pragma once

#include "grv_column_table.h"

// The power-module table: a column table whose cells holding exactly "N/A"
// are light grey unless the alternate cell style is on. Its many columns
// stay narrow: a cell text wider than sixteen digits (a part's note, a
// regulator type) wraps onto more lines.
class GRV_COLUMN_TABLE_DOVRIANT : public GRV_COLUMN_TABLE
{
    Q_OBJECT

public:
    GRV_COLUMN_TABLE_DOVRIANT(GRV_ZAN_INSTANCE& instance,
                              const QString& name,
                              const QJsonObject& desc,
                              QObject* parent);
    ~GRV_COLUMN_TABLE_DOVRIANT() override;

    bool attach_to_gui(QWidget* root) override;

protected:
    double get_scientific_notation_threshold() const override;
    QVariant get_data(const GRV_NAMED_RANGE_COLUMN& column, int row, int role) const override;
};
