/*
 * Hands the constructor arguments to the Qt base classes, adding no state.
 */
#include "wsb_vfcq/vfcq_main_window.h"

VFCQ_MAIN_WINDOW::VFCQ_MAIN_WINDOW(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
}

VFCQ_TOOL_BAR::VFCQ_TOOL_BAR(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
}
