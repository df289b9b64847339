#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Where a top-level window of the front end, a main window or a dialog, may
// lie on its screen: inside the screen's available area (the screen less its
// task bars) with the frame that a window manager draws around it.

// The room a window manager's frame takes around a window: its title bar
// above, its borders on the other sides; no more than common desktops draw.
QMargins grv_frame_allowance();

// The part of the available area of the widget's screen (the primary screen
// before the widget has one) that a window without its frame may take so
// that its frame, too, lies inside the available area.
QRect grv_room_on_screen(const QWidget& widget);

// Fits a top-level widget that is about to be shown (from its show event,
// after a dialog's own placement) into the room on its screen: no larger than the room and, where it would
// reach beyond the room, moved inside it. When its least size is larger than
// the room, `gives_way`, a widget of it whose contents scroll, gives up its
// least height down to a few lines.
void grv_fit_to_screen(QWidget& window, QWidget* gives_way = nullptr);
