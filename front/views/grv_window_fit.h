#pragma once

#include <QSize>

class QDockWidget;
class QMainWindow;
class QWidget;

// How the estimator's main windows first fit the screen they open on, in
// every layout: the standalone windows before any saved geometry, and the
// windows inside the host design tool as the host's main window.

// The size of a window's first start: large enough for a page table and the
// power summary side by side, and never larger than most of the available
// area of the window's screen.
QSize grv_first_start_size(const QWidget& window);

// Sizes the docks as on a first start: the column of docks beside the pages
// that holds the power summary (on the right in the tabbed layout, on the
// left in the navigation one) one width, the widest that any of its docks
// needs to show its contents uncut; the power summary the larger share of
// that column's height; the warnings list at the bottom a strip of a few
// lines.
void grv_size_first_start_docks(QMainWindow& window, QDockWidget& power_summary, QDockWidget& warnings);
