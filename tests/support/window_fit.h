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

// The shown row tables of the page that hold rows and show none of them, and
// the columns they cut off at the right with no scroll bar in sight.
QStringList hidden_rows_and_columns(const QWidget& page);

// The window when it is larger than the size (its minimum size grew it).
QStringList larger_than(const QWidget& window, const QSize& size);

// The checks of every page of the window, shown at each size of
// sizes_to_show() as after a first start on a screen of that size
// (`size_docks` lays out the docks for the window's size). The pages are
// the tabs of the window's "m_tab_container", current one after another.
// Without `instance` the editors of missing fields are not looked for; with
// `texts_and_editors` false only the sight of the figures and of the rows
// is checked. With WTR_SCREENSHOT_DIR set, each page is also grabbed into
// that folder as <name>_<width>x<height>_<page index>_<page>.png.
void check_every_page(QMainWindow& window,
                      const std::function<void()>& size_docks,
                      const QString& name,
                      const GRV_ZAN_INSTANCE* instance,
                      bool texts_and_editors = true);

// The sizes to check at: WTR_SCREENSHOT_SIZES ("1600x1000,1366x768"), else
// the small screen only.
std::vector<QSize> sizes_to_show();
} // namespace window_fit
