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
};
