#pragma once

#include "grv_column_table.h"

// A column table shown transposed: its ranges are the view's rows, under a
// vertical header of several levels whose texts are not wrapped.
class GRV_ROW_TABLE : public GRV_COLUMN_TABLE
{
    Q_OBJECT

public:
    GRV_ROW_TABLE(GRV_ZAN_INSTANCE& instance, const QString& name, const QJsonObject& desc, QObject* parent);
    ~GRV_ROW_TABLE() override;

    // As the column table, but the horizontal header texts (the view's row
    // headers) are aligned left.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool requires_transpose_proxy() const override;

protected:
    // The text unchanged.
    QString preformat_header_text(const QString& text) const override;
};
