#pragma once

#include "grv_screen_fit.h"

#include <QRect>
#include <QSize>

class QAbstractItemModel;
class QDockWidget;
class QMainWindow;
class QSplitter;
class QTabWidget;
class QWidget;

// How the estimator's main windows first fit the screen they open on, in
// every layout: the standalone windows before any saved geometry, and the
// windows inside the host design tool as the host's main window.

// The place and size of a window's first start, without its frame: large
// enough for a page table and the power summary side by side, and, with the
// frame that a window manager draws around it (a title bar and borders),
// inside the available area of the window's screen (the screen less its
// task bars), in the middle of it.
QRect grv_first_start_geometry(const QWidget& window);

// Gives the window the size of its first start and places its frame at the
// top left of the room left for it, so that the frame, whatever its
// thickness on each side, lies inside the available area.
void grv_place_first_start(QWidget& window);

// Sizes the docks as on a first start: the column of docks beside the pages
// that holds the power summary (on the right in the tabbed layout, on the
// left in the navigation one) one width, the widest that any of its docks
// needs to show its contents uncut; the power summary the larger share of
// that column's height; the warnings list at the bottom a strip of its
// column titles and a line. The layout's dock that shows the junction
// temperature used comes to the front of the docks it shares a place with;
// `own_place`, when given, leaves the docks it shares a place with for a
// place of its own right below the power summary and is shown there.
void grv_size_first_start_docks(QMainWindow& window,
                                QDockWidget& power_summary,
                                QDockWidget& warnings,
                                QDockWidget* own_place = nullptr);

// The rows of a row table's model that are in use: those up to the last
// row whose shown texts differ from those of the table's last row (a table
// keeps spare rows at its end, which show what a row left as it is shows),
// or that shows a name (its first column) or a power (grv_power_column)
// other than 0; 0 when none does.
int grv_rows_in_use(const QAbstractItemModel& model);

// The model column of a row table that holds a row's power: the first whose
// title ends in "(W)"; -1 for a table without one.
int grv_power_column(const QAbstractItemModel& model);

// Gives the row tables in the window's splitters room to show their column
// titles and rows with the scroll bar below them: first each table's first
// row, then the forms whole, then each table's further rows in use, up to
// four (grv_rows_in_use). The other panes of a splitter give way, each down
// to what it wants itself (a row table its rows in use, forms their whole
// height); for a table's first row the forms give way down to their own
// least size and the other tables down to their first rows. Panes that
// already have that room keep their sizes.
void grv_fit_row_tables(QWidget& window);

// Does the same for a splitter whenever it takes a new size (the window
// resized, maximised or restored), once it is laid out.
void grv_keep_row_tables_in_sight(QWidget& window);

// Puts the window's central widget, its pages, into a scroll area without a
// frame that fills the middle of the window: a window narrower or lower than
// the pages' least size (half a small screen) scrolls them, rather than
// squeezing the docks beside them or growing beyond the screen.
void grv_scroll_pages(QMainWindow& window);

// Sets the tabs of the pages closer together, at half the style's spacing
// beside their texts, so that every page's tab shows on the tab bar of a
// window on a small screen (fourteen pages on a 1280 px screen) rather than
// behind its scroll buttons.
void grv_fit_page_tabs(QTabWidget& pages);

// Puts each pane of forms of a vertical splitter that holds a row table into
// a scroll area without a frame: on a low window the forms scroll and give
// their height to the row tables' first rows (grv_fit_row_tables), down to a
// few lines, while the pane keeps the forms' width. The scroll area is shown
// and hidden with the forms it holds.
void grv_scroll_forms_beside_row_tables(QSplitter& splitter);
