#include "wsb_vfcq/vfcq_color.h"

QColor VFCQ_COLOR::get_color() const
{
    switch (m_resource)
    {
    case VFCQ_COLOR_MESSAGE_ERROR_TEXT:
        return QColor(0x8b, 0x00, 0x00);
    case VFCQ_COLOR_MESSAGE_WARNING_TEXT:
        // Darker than the usual dark orange, to stay readable on white.
        return QColor(0xb3, 0x5c, 0x00);
    case VFCQ_COLOR_MESSAGE_TEXT:
        break;
    }
    return QColor(Qt::black);
}
