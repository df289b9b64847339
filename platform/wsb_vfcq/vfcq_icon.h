#pragma once

#include <QIcon>

// Icons of the widget library, by number.
enum VFCQ_ICON_ENUM
{
    VFCQ_ICON_MESSAGE_ERROR = 156,
    VFCQ_ICON_MESSAGE_INFORMATION = 158,
    VFCQ_ICON_MESSAGE_WARNING = 159,
    VFCQ_ICON_RECALCULATE = 171,
    VFCQ_ICON_DIALOG_ERROR = 330,
    VFCQ_ICON_DIALOG_WARNING = 335,
};

// The icon of that number, from the application style's standard error,
// warning, information and reload icons; a null icon for any other number.
// Needs a QApplication.
QIcon vfcq_get_icon(VFCQ_ICON_ENUM icon);
