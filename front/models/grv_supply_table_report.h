#pragma once

#include "grv_supply_table.h"

// The supply table of the power-supply currents report: a cell that means
// "no value" ("", "-" or "-1") looks empty, has no tip, and is light grey
// unless the alternate cell style is on.
class GRV_SUPPLY_TABLE_REPORT : public GRV_SUPPLY_TABLE
{
    Q_OBJECT

public:
    GRV_SUPPLY_TABLE_REPORT(GRV_ZAN_INSTANCE& instance, const QString& name, const QJsonObject& desc, QObject* parent);
    ~GRV_SUPPLY_TABLE_REPORT() override;

protected:
    QVariant get_data(const GRV_NAMED_RANGE_COLUMN& column, int row, int role) const override;
};
