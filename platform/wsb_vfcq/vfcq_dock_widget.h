#pragma once

#include <QDockWidget>

// A dock widget of the widget library; it behaves as a QDockWidget.
class VFCQ_DOCK_WIDGET : public QDockWidget
{
    Q_OBJECT

public:
    explicit VFCQ_DOCK_WIDGET(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
