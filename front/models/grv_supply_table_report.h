#pragma once

#include "grv_supply_table.h"

// The supply table of the power-supply currents report: a cell that means
// "no value" ("", "-" or "-1") looks empty, has no tip, and is light grey
// unless the alternate cell style is on. Its view shows the rails in use
// first.
class GRV_SUPPLY_TABLE_REPORT : public GRV_SUPPLY_TABLE
{
    Q_OBJECT

public:
    GRV_SUPPLY_TABLE_REPORT(GRV_ZAN_INSTANCE& instance, const QString& name, const QJsonObject& desc, QObject* parent);
    ~GRV_SUPPLY_TABLE_REPORT() override;

    // As the supply table, through a sorting proxy of the view's own: the
    // rails in use (a total current, "ReportRailCurrent", other than 0)
    // before the others, each group by rail (in the order the rails first
    // come in the table) and voltage. The table keeps its rows in the
    // description's order, which saved designs and outputs follow; the
    // view's row titles number the rows as they are shown.
    bool attach_to_gui(QWidget* root) override;

protected:
    QVariant get_data(const GRV_NAMED_RANGE_COLUMN& column, int row, int role) const override;
};
