#pragma once

#include "ui_grv_power_summary_leg.h"

#include <QWidget>

// A designer form of the power summary; the window that shows it turns its
// table cells into labels and bound values by their texts.
class GRV_POWER_SUMMARY_LEG : public QWidget, public Ui::GRV_POWER_SUMMARY_LEG
{
    Q_OBJECT

public:
    explicit GRV_POWER_SUMMARY_LEG(QWidget* parent = nullptr);
};
