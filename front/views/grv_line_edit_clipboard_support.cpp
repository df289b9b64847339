/*
 * Gives a line edit the clipboard interface that the window's edit actions work through. The
 * constructor publishes that interface as a property of the widget. Copy and paste each ask their
 * own can_ method first, so calling either at the wrong time changes nothing.
 */
#include "grv_line_edit_clipboard_support.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariant>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

template <typename T>
GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::GRV_LINE_EDIT_CLIPBOARD_SUPPORT(QWidget* parent) : T(parent)
{
    // The variant keeps the static type of the pointer, so the cast decides under which type a
    // reader can get it back.
    this->setProperty(s_property_name, QVariant::fromValue(static_cast<GRV_CLIPBOARD_SUPPORT*>(this)));
}

template <typename T>
void GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::copy()
{
    if (can_copy())
        QGuiApplication::clipboard()->setText(this->selectedText(), QClipboard::Clipboard);
}

template <typename T>
void GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::paste()
{
    if (can_paste())
        T::paste();
}

template <typename T>
void GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::del()
{
    // The window's Delete action never empties a bound field (can_delete is
    // false); the edit's own keys work as in any line edit.
}

template <typename T>
void GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::select_all()
{
    T::selectAll();
}

template <typename T>
bool GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::can_copy() const
{
    return this->hasSelectedText();
}

template <typename T>
bool GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::can_paste() const
{
    return !this->isReadOnly();
}

template <typename T>
bool GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::can_delete() const
{
    return false;
}

template <typename T>
bool GRV_LINE_EDIT_CLIPBOARD_SUPPORT<T>::can_select_all() const
{
    return true;
}

// The members are defined only here, so another T needs its own instantiation in this place.
template class GRV_LINE_EDIT_CLIPBOARD_SUPPORT<QLineEdit>;
