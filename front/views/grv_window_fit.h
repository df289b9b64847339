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
// lines. The layout's dock that shows the junction temperature used comes
// to the front of the docks it shares a place with; `beside_warnings`, when
// given, goes beside the warnings list instead and is shown there.
void grv_size_first_start_docks(QMainWindow& window,
                                QDockWidget& power_summary,
                                QDockWidget& warnings,
                                QDockWidget* beside_warnings = nullptr);

// Gives the row tables in the window's splitters room to show their column
// titles and first row with the scroll bar below them: the
// other panes of a splitter give way, down to their own minimum sizes (a
// pane with a row table down to what it needs itself). Panes that already
// have that room keep their sizes.
void grv_fit_row_tables(QWidget& window);
