#pragma once

#include "ui_grv_thermal_analysis.h"

#include <QWidget>

// A designer form of the Main page; its editors are bound to the ranges of
// their object names by the page's singleton group.
class GRV_THERMAL_ANALYSIS : public QWidget, public Ui::GRV_THERMAL_ANALYSIS
{
    Q_OBJECT

public:
    explicit GRV_THERMAL_ANALYSIS(QWidget* parent = nullptr);
};
