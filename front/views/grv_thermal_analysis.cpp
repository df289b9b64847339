/*
 * Builds the designer form's widgets inside this widget on construction.
 */
#include "grv_thermal_analysis.h"

GRV_THERMAL_ANALYSIS::GRV_THERMAL_ANALYSIS(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}
