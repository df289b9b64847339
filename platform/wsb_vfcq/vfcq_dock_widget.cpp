/*
 * Passes parent and window flags on to QDockWidget, adding no behaviour.
 */
#include "wsb_vfcq/vfcq_dock_widget.h"

VFCQ_DOCK_WIDGET::VFCQ_DOCK_WIDGET(QWidget* parent, Qt::WindowFlags flags) : QDockWidget(parent, flags) {}
