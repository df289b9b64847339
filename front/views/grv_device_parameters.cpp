/*
 * Builds the designer form's editors as children of this widget.
 */
#include "grv_device_parameters.h"

GRV_DEVICE_PARAMETERS::GRV_DEVICE_PARAMETERS(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}
