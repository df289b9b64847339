#pragma once

#include "grv_screen_fit.h"

#include <QRect>
#include <QSize>

class QAbstractItemModel;
class QDockWidget;
class QMainWindow;
class QPlainTextEdit;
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
// column titles and a line, which its list may be as low as. The layout's dock that shows the junction
// temperature used comes to the front of the docks it shares a place with;
// `own_place`, when given, leaves the docks it shares a place with for a
// place of its own right below the power summary and is shown there.
void grv_size_first_start_docks(QMainWindow& window,
                                QDockWidget& power_summary,
                                QDockWidget& warnings,
                                QDockWidget* own_place = nullptr);

// Fits a window whose place and size were restored from the settings of an
// earlier start into the room on its screen, as a first start does: where
// the window or its frame would reach beyond the available area (a window
// saved on a larger screen, say), no larger than the room and moved inside
// it. A maximised window is left as it is.
void grv_fit_restored_geometry(QWidget& window);

// Keeps what a first start shows in a window whose docks were restored from
// the settings of an earlier start: the power summary and the dock that
// shows the junction temperature used come in front of the docks they
// share a place with (one the user closed stays closed); once the window is laid out, the column of docks
// beside the pages is no narrower than its docks need, and where the power
// summary or the junction temperature's dock does not show its contents
// whole (a layout saved on another screen, or for other contents), the
// column's places get their heights as on a first start. The junction
// temperature's dock shows its contents from their top and keeps them
// whole as they change, and the warnings list at the bottom has its title
// on top where a side title would not read whole and may be as low as its
// column titles and a line, as on a first start. Sizes that keep all
// this, such as a column the user widened, stay as they were restored.
void grv_fit_restored_docks(QMainWindow& window, QDockWidget& power_summary, QDockWidget& warnings);

// The rows of a row table's model that are in use: those up to the last
// row whose shown texts differ from those of the table's last row (a table
// keeps spare rows at its end, which show what a row left as it is shows),
// or that shows a name (its first column) or a power (grv_power_column)
// other than 0; 0 when none does.
int grv_rows_in_use(const QAbstractItemModel& model);

// The rows of a row table's model up to the last whose power
// (grv_power_column) is a number other than 0; 0 when none is, or when the
// table has no power column.
int grv_rows_drawing_power(const QAbstractItemModel& model);

// The model column of a row table that holds a row's power: the first whose
// title ends in "(W)"; -1 for a table without one.
int grv_power_column(const QAbstractItemModel& model);

// Gives the row tables in the window's splitters room to show their column
// titles and rows with the scroll bar below them: first each table's first
// row, then the forms whole, then each table's rows that draw power, then
// its further rows in use, up to four rows in all (grv_rows_drawing_power,
// grv_rows_in_use). The other panes of a splitter give way, each down to
// what it wants itself (a row table its rows in use, forms their whole
// height); for the forms the row tables also give way down to their first
// rows; for a table's rows that draw power the other tables also give way
// down to their own rows that draw power, and the tables below it (a page's
// own table stands above those that share its page) down to their first
// rows; for a table's first row the forms give way down to their own least
// size and the other tables down to their first rows. Panes that already
// have that room keep their sizes.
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

// Keeps a read-only box of plain text that wraps at its width (the Main
// page's notice in the navigation layout) no higher than its text, up to
// the most height it has: with room to grow it took empty lines below its
// text from the page, whose forms above it scrolled their fields out of
// sight for want of that height.
void grv_fit_text_box_to_its_text(QPlainTextEdit& box);

// Puts each pane of forms of a vertical splitter that holds a row table into
// a scroll area without a frame: on a low window the forms scroll and give
// their height to the row tables' first rows (grv_fit_row_tables), down to a
// few lines, while the pane keeps the forms' width. The scroll area is shown
// and hidden with the forms it holds.
void grv_scroll_forms_beside_row_tables(QSplitter& splitter);
