#pragma once

#include "ui_grv_power_summary_mpa_detailed.h"

#include <QWidget>

// A designer form of the power summary; the window that shows it turns its
// table cells into labels and bound values by their texts.
class GRV_POWER_SUMMARY_MPA_DETAILED : public QWidget, public Ui::GRV_POWER_SUMMARY_MPA_DETAILED
{
    Q_OBJECT

public:
    explicit GRV_POWER_SUMMARY_MPA_DETAILED(QWidget* parent = nullptr);
};
