#pragma once

#include "grv_row_table.h"

// The row table of the thermal results: its three result rows, shown as the
// view's columns, have fixed headers: 5 degrees cooler, the design's
// maximum, 5 degrees warmer.
class GRV_THERMAL_TABLE : public GRV_ROW_TABLE
{
    Q_OBJECT

public:
    GRV_THERMAL_TABLE(GRV_ZAN_INSTANCE& instance, const QString& name, const QJsonObject& desc, QObject* parent);
    ~GRV_THERMAL_TABLE() override;

    // Vertical sections 0 to 2: the fixed texts and tips; everything else as
    // the row table.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // As the row table; the view's result columns are then never narrower
    // than a figure of five digits and three decimals, which their short
    // headers alone would not give.
    bool attach_to_gui(QWidget* root) override;
    // The narrowest result column for the view's font.
    static int minimum_result_column_width(const QWidget& view);
};
