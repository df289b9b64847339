/*
 * Maps the library's icon numbers onto the application style's standard icons, so their look
 * follows the style in use. The message and dialog variants of an error or a warning share one
 * icon.
 */
#include "wsb_vfcq/vfcq_icon.h"

#include <QApplication>
#include <QStyle>

QIcon vfcq_get_icon(VFCQ_ICON_ENUM icon)
{
    QStyle* style = QApplication::style();
    switch (icon)
    {
    case VFCQ_ICON_MESSAGE_ERROR:
    case VFCQ_ICON_DIALOG_ERROR:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case VFCQ_ICON_MESSAGE_WARNING:
    case VFCQ_ICON_DIALOG_WARNING:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case VFCQ_ICON_MESSAGE_INFORMATION:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case VFCQ_ICON_RECALCULATE:
        return style->standardIcon(QStyle::SP_BrowserReload);
    }
    // Reached only by a number cast to the enum that matches no case.
    return QIcon();
}
