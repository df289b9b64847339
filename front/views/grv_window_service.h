#pragma once

#include "grv_assert.h"

#include <QApplication>
#include <QObject>
#include <QVariant>
#include <QWidget>

// The window service responsible for a widget: walks up the QObject parent
// chain from the widget (from the focus widget when none is given) to the
// first object on which the dynamic property is set, and answers the pointer
// it holds: directly when the value has the service's pointer metatype, else
// converted to it, else null. Fatal when no object on the chain carries the
// property; widgets that ask live inside a window that sets it.
template <typename SERVICE>
SERVICE* grv_find_window_service(QWidget* widget, const char* property_name, int metatype_id)
{
    QObject* object = widget != nullptr ? widget : QApplication::focusWidget();
    for (; object != nullptr; object = object->parent())
    {
        QVariant value = object->property(property_name);
        if (!value.isValid())
            continue;
        if (value.userType() == metatype_id || value.convert(metatype_id))
            return value.value<SERVICE*>();
        return nullptr;
    }
    GRV_FATAL("false");
}
