/*
 * Sizes a scroll area by its form: sizeHint() takes the height from grv_height_of_scrolled_form(),
 * and eventFilter() has the surrounding layout ask again when the form's layout changes.
 */
#include "grv_form_scroll_area.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_FORM_SCROLL_AREA::GRV_FORM_SCROLL_AREA(QWidget* parent) : QScrollArea(parent)
{
}

QSize GRV_FORM_SCROLL_AREA::sizeHint() const
{
    if (widget() == nullptr || !widgetResizable())
        return QScrollArea::sizeHint();
    int height = grv_height_of_scrolled_form(*this) + 2 * frameWidth();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        height += horizontalScrollBar()->sizeHint().height();
    // The width as a scroll area asks for it: the form's, at most 36 lines.
    return QSize(QScrollArea::sizeHint().width(), height);
}

bool GRV_FORM_SCROLL_AREA::eventFilter(QObject* watched, QEvent* event)
{
    // QScrollArea installs itself as event filter on the widget it is given, so the form's events
    // arrive here without further set-up.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

int grv_height_of_scrolled_form(const QScrollArea& area)
{
    const QWidget* const form = area.widget();
    if (form == nullptr)
        return 0;
    // An area 400 wide with a frame of 1 measures its form at 398, with nothing taken off for a
    // vertical scroll bar.
    const int width = area.width() - 2 * area.frameWidth();
    return form->hasHeightForWidth() && width > 0
               ? std::max(form->heightForWidth(width), form->minimumSizeHint().height())
               : form->sizeHint().height();
}
