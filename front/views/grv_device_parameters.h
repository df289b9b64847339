#pragma once

#include "ui_grv_device_parameters.h"

#include <QWidget>

// A designer form of the Main page; its editors are bound to the ranges of
// their object names by the page's singleton group.
class GRV_DEVICE_PARAMETERS : public QWidget, public Ui::GRV_DEVICE_PARAMETERS
{
    Q_OBJECT

public:
    explicit GRV_DEVICE_PARAMETERS(QWidget* parent = nullptr);
};
