/*
 * Builds the designer form's widgets inside this widget on construction.
 */
#include "grv_power_summary_mpa_detailed.h"

GRV_POWER_SUMMARY_MPA_DETAILED::GRV_POWER_SUMMARY_MPA_DETAILED(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}
