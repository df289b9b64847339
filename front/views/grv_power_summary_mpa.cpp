/*
 * Builds the designer form's widgets inside this widget on construction.
 */
#include "grv_power_summary_mpa.h"

GRV_POWER_SUMMARY_MPA::GRV_POWER_SUMMARY_MPA(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}
