/*
 * Builds the designer form's widgets inside this widget on construction.
 */
#include "grv_power_summary.h"

GRV_POWER_SUMMARY::GRV_POWER_SUMMARY(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}
