#pragma once

// Checks of a main window, in any layout, as a user sees it on a small
// screen: texts cut, cell editors over their neighbours, editors of fields
// the model lacks, the total power and the junction temperature out of
// sight, row tables that show no row, and columns cut off without a scroll
// bar to reach them. Each gives one line per finding; none is all well.

#include <QSize>
#include <QStringList>

#include <functional>
#include <vector>

class GRV_ZAN_INSTANCE;
class QMainWindow;
class QString;
class QTableView;
class QWidget;

namespace window_fit
{
// The texts of the shown labels, buttons, combo boxes, line edits and table
// cells and headers that show less than their text.
QStringList cut_texts(const QWidget& window);

// The shown editors of fields the model does not have.
QStringList unfed_editors(const QWidget& window, const GRV_ZAN_INSTANCE& instance);

// Opens the editor of each editable cell of the table's first row and gives
// the cells whose editor reaches beyond the cell.
QStringList overlapping_editors(QTableView& table);

// The total power ("Main_TotalPower") and the junction temperature the
// estimate uses ("m_junction_temperature") when neither shows whole in the
// window without scrolling.
QStringList summary_out_of_sight(const QWidget& window);

// The shown tables of the page that hold rows and show none of them, and
// the columns they cut off at the right with no scroll bar in sight; with
// `row_tables_only`, only the page's row tables (those of its splitters),
// not the tables of its forms, such as the power rails.
QStringList hidden_rows_and_columns(const QWidget& page, bool row_tables_only = false);

// The window when its frame reaches beyond the available area of its
// screen (unless it is maximised), or when it is larger than the size (its
// minimum size grew it).
QStringList beyond_screen(const QWidget& window);
QStringList larger_than(const QWidget& window, const QSize& size);

// The texts cut in the docks beside the pages (the power summary's figures,
// the thermal dock's temperatures).
QStringList cut_dock_texts(const QMainWindow& window);

// The row tables of the page (the tables of its splitters) that show fewer
// of their rows in use (grv_rows_in_use, up to four) than they have, while
// another row table of the page shows an empty row below its own rows in
// use (or below its first row, which every row table shows).
QStringList rows_in_use_out_of_sight(const QWidget& page);

// The row tables of the page that show fewer of their rows that draw power
// (those up to the last row whose power, grv_power_column, is not 0; up to
// four) than they have, while another row table of the page gives half a
// row or more below its own rows that draw power (or below its first row)
// to rows that draw none, or to empty space.
QStringList powered_rows_out_of_sight(const QWidget& page);

// The row tables of the page whose power column (grv_power_column) lies
// beyond the right edge of the table when it is scrolled to its left end,
// where the table is wide enough to show that column beside its first one.
QStringList power_out_of_sight(const QWidget& page);

// The shown docks whose contents are not at their top: a scroll area in
// them scrolled down.
QStringList docks_off_their_top(const QMainWindow& window);

// The shown docks whose title does not read whole on their title bar, at
// their side or on top, beside its buttons.
QStringList dock_titles_cut(const QMainWindow& window);

// The labels of the rows of shown forms that show none of their text, or
// less than all of it beside a field shown whole, while their field shows.
QStringList labels_cut_from_fields(const QWidget& window);

// The pages' tabs that the tab bar, when it is shown, does not show whole.
QStringList tabs_out_of_sight(const QMainWindow& window);

// The fields of the Main page's forms that lie out of sight in a form that
// scrolls, while the page has a line or more to spare: a group taller than
// it needs to be, a form of a group with empty space below its last row, or
// a box of text with empty space below its text.
QStringList main_fields_out_of_sight(const QWidget& page);

// A dialog as it opens: its frame outside the available area of its
// screen, and the texts it cuts.
QStringList dialog_beyond_screen(QWidget& dialog);

// Whether the tests run on a display of their own with a window manager
// (tests/support/on_screen.sh), where a window opens as on a desktop; the
// size of that display's screen.
bool on_a_desktop();
QSize screen_size();

// What a window's pages are checked for.
enum class CHECKS
{
    ALL,      // texts, editors, figures and rows
    IN_SIGHT, // the total power, the junction temperature, the summary's
              // figures and the rows of the row tables
};

// The checks of every page of the window at its present size and place
// (the pages are the tabs of the window's "m_tab_container", the current
// one after another). Without `instance` the editors of missing fields are
// not looked for. With WTR_SCREENSHOT_DIR set, each page is also grabbed
// into that folder as <name>_<screen>_<state>_<page index>_<page>.png.
void check_pages(QMainWindow& window,
                 const QString& name,
                 const QString& state,
                 const GRV_ZAN_INSTANCE* instance,
                 CHECKS checks);

// Waits until the window manager has framed the shown window. Whether a
// window manager manages the display's windows at all is learnt once per
// process, from the first window this or the checks below are given (a
// manager frames it within a minute); when none does, the first test that
// asks fails once with that reason, the later ones are skipped, and no
// layout is checked.
void wait_for_frame(QWidget& window);

// The window as it opened on its first start: where the start-up put it,
// with no resize by the test, its frame inside the screen's available area,
// every page checked.
void check_first_start(QMainWindow& window, const QString& name, const GRV_ZAN_INSTANCE* instance);

// The window as it opened on a later start, with the settings an earlier
// start saved: as large as `saved`, the size that start saved, or, where
// that is larger than the room on this screen (saved on a larger screen),
// no larger than the room; every page checked as on a first start, under
// the state name given (second_start, say).
void check_later_start(QMainWindow& window,
                       const QString& name,
                       const QString& state,
                       const GRV_ZAN_INSTANCE* instance,
                       const QSize& saved);

// What a user does next with the window of a first start: maximises and
// restores it, then narrows it to half the screen's width; the figures and
// rows of every page are checked after each.
void check_after_user_resizes(QMainWindow& window, const QString& name);
} // namespace window_fit
