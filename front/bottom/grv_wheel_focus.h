#pragma once

class QWidget;

// Makes the editor take the mouse wheel only while it has the focus, which
// the user gives it by clicking it or tabbing to it: the wheel no longer
// gives it the focus, and a wheel turned over it without the focus goes on
// to the widgets below it, so that the form, page or table under the pointer
// scrolls instead of the editor's value changing. Called once where an
// editor is made; what it installs is a child of the editor and goes with it.
void grv_wheel_only_with_focus(QWidget& editor);
