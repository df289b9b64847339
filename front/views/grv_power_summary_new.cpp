/*
 * Builds the designer form's widgets inside this widget on construction.
 */
#include "grv_power_summary_new.h"

GRV_POWER_SUMMARY_NEW::GRV_POWER_SUMMARY_NEW(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}
