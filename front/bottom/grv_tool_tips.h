#pragma once

class QWidget;

// Makes the long plain-text tool tips of the window's widgets, and of the
// dialogs it parents, wrap at a readable width: a plain tip wider than
// 600 px in one line is shown as rich text (grv_tool_tip), which the tool
// tip wraps, where it would run on in one line up to the screen's width.
// Shorter tips, rich-text tips and the tips of items and headers of item
// views show as they are. One filter of the application's tool tip events,
// made with the first window and a child of the application, serves every
// window marked so.
void grv_wrap_tool_tips(QWidget& window);
