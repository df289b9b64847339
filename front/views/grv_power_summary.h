#pragma once

#include "ui_grv_power_summary.h"

#include <QWidget>

// A designer form of the power summary; the window that shows it turns its
// table cells into labels and bound values by their texts.
class GRV_POWER_SUMMARY : public QWidget, public Ui::GRV_POWER_SUMMARY
{
    Q_OBJECT

public:
    explicit GRV_POWER_SUMMARY(QWidget* parent = nullptr);
};
