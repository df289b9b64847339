/*
 * Builds the designer form's widgets inside this widget on construction.
 */
#include "grv_power_summary_leg.h"

GRV_POWER_SUMMARY_LEG::GRV_POWER_SUMMARY_LEG(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}
