#pragma once

#include <QColor>

// Colours of the widget library, by resource number.
enum VFCQ_COLOR_RESOURCE
{
    VFCQ_COLOR_MESSAGE_TEXT = 437,         // black: text of an informational message
    VFCQ_COLOR_MESSAGE_WARNING_TEXT = 438, // dark orange: text of a warning
    VFCQ_COLOR_MESSAGE_ERROR_TEXT = 440,   // dark red: text of an error
};

class VFCQ_COLOR
{
public:
    explicit VFCQ_COLOR(VFCQ_COLOR_RESOURCE resource) : m_resource(resource) {}

    // The colour of the resource; black for a number the library does not know.
    QColor get_color() const;

private:
    VFCQ_COLOR_RESOURCE m_resource;
};
