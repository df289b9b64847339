#include "grv_window_fit.h"

#include "grv_form_scroll_area.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <utility>

namespace
{
// First start, before any saved geometry: large enough for a page table and
// the power summary side by side; on a smaller screen, all of the available
// area that the window manager's frame leaves.
const QSize s_first_start_size(1400, 880);
// First width of the docks beside the pages, so that the power summary shows
// its figures in full.
const int s_first_start_dock_width = 300;
// First heights: the power summary takes most of its column, so that its
// per-resource figures can be read without a drag; the warnings list at the
// bottom shows its column titles and a line and leaves the rest to the
// page.
const int s_first_start_bottom_dock_lines = 1;
// A list in the column beside the pages (the page list) scrolls: it shows a
// few lines, and keeps two when the other places need the height.
const int s_first_start_list_lines = 4;
const int s_least_list_lines = 2;
// The margins of the docks' contents in a column too low for their usual
// margins: none above and below.
const QMargins s_low_column_margins(4, 0, 4, 0);
// Where the column's docks keep what they usually are.
const char* const s_usual_margins_property = "wtr_usual_margins";
const char* const s_usual_features_property = "wtr_usual_features";
const char* const s_usual_least_height_property = "wtr_usual_least_height";
const char* const s_usual_most_height_property = "wtr_usual_most_height";

// The width of a table's columns, each as wide as it is or as its contents
// need; a last column that stretches to the table's width counts as wide as
// a column is by default.
int width_for_columns(const QTableView& table)
{
    if (table.model() == nullptr)
        return 0;
    const QHeaderView* const header = table.horizontalHeader();
    const int last = table.model()->columnCount() - 1;
    int width = 0;
    for (int column = 0; column <= last; ++column)
        if (!table.isColumnHidden(column))
            width += std::max({static_cast<const QAbstractItemView&>(table).sizeHintForColumn(column),
                               header->sectionSizeHint(column),
                               header->stretchLastSection() && column == last ? header->defaultSectionSize()
                                                                              : table.columnWidth(column)});
    return width;
}

// The width a dock needs to show its scrolled contents without cutting them
// on the right: the widest contents' minimum with its scroll area's frame
// and vertical scroll bar, the margins around it and the dock's title bar,
// which stands at the side when the title is vertical.
int width_for_contents(const QDockWidget& dock)
{
    const QWidget* const contents = dock.widget();
    if (contents == nullptr)
        return 0;
    int widest = 0;
    for (const QScrollArea* area : contents->findChildren<QScrollArea*>())
        if (area->widget() != nullptr)
            widest = std::max(widest, area->widget()->minimumSizeHint().width() + 2 * area->frameWidth() +
                                          area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area));
    int needed = 0;
    if (widest > 0)
    {
        const QMargins margins = contents->layout() != nullptr ? contents->layout()->contentsMargins() : QMargins();
        const int title = (dock.features() & QDockWidget::DockWidgetVerticalTitleBar) != 0
                              ? dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock)
                              : 0;
        needed = widest + margins.left() + margins.right() + title +
                 2 * dock.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, &dock);
    }
    // A table shown in the dock, such as the power summary's, shows every
    // column whole: the dock is as much wider than the table's viewport as
    // the columns need.
    for (const QTableView* table : contents->findChildren<QTableView*>())
    {
        if (!table->isVisibleTo(&dock))
            continue;
        int width = width_for_columns(*table) + 2 * table->frameWidth() +
                    table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table) +
                    (table->verticalHeader()->isHidden() ? 0 : table->verticalHeader()->sizeHint().width()) +
                    2 * dock.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, &dock);
        for (const QWidget* parent = table->parentWidget(); parent != nullptr && parent != &dock;
             parent = parent->parentWidget())
            if (parent->layout() != nullptr)
                width += parent->layout()->contentsMargins().left() + parent->layout()->contentsMargins().right();
        if ((dock.features() & QDockWidget::DockWidgetVerticalTitleBar) != 0)
            width += dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock);
        needed = std::max(needed, width);
    }
    return needed;
}

// The height a dock with its title at the side needs to show the title
// whole beside its buttons; 0 for a title on top.
int height_for_title(const QDockWidget& dock)
{
    if ((dock.features() & QDockWidget::DockWidgetVerticalTitleBar) == 0)
        return 0;
    const int button = dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock);
    const int margin = dock.style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, &dock);
    return dock.fontMetrics().horizontalAdvance(dock.windowTitle()) + 2 * button + 4 * margin;
}

// The height a dock needs to show its contents whole: its contents' size,
// with each scroll area in them (not within another) as high as its
// widget's present size hint and its frame, and the dock's title and frame.
// (A scroll area's own hint is at most 24 lines high and need not follow its
// widget's: the power summary's stood at 24 lines above rows that needed
// less, and the docks below it lost their lines.)
int height_for_contents(const QDockWidget& dock)
{
    const QWidget* const contents = dock.widget();
    if (contents == nullptr)
        return 0;
    int needed = contents->sizeHint().height();
    for (const QScrollArea* area : contents->findChildren<QScrollArea*>())
    {
        bool outermost = true;
        for (const QWidget* parent = area->parentWidget(); parent != nullptr && parent != contents;
             parent = parent->parentWidget())
            outermost = outermost && qobject_cast<const QScrollArea*>(parent) == nullptr;
        if (!outermost || area->widget() == nullptr || !area->isVisibleTo(&dock))
            continue;
        needed += grv_height_of_scrolled_form(*area) + 2 * area->frameWidth() - area->sizeHint().height();
    }
    const int title = (dock.features() & QDockWidget::DockWidgetVerticalTitleBar) != 0
                          ? 0
                          : dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock);
    return std::max(needed + title + 2 * dock.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, &dock),
                    height_for_title(dock));
}

// The dock that holds the widget; null when none does.
QDockWidget* dock_of(const QWidget& widget)
{
    for (QWidget* parent = widget.parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(parent))
            return dock;
    return nullptr;
}

// The height a dock with a list needs to show the list's column titles, if
// it has them, and lines of text, with its title on top; 0 for a dock
// without a list.
int height_for_lines(const QDockWidget& dock, int lines)
{
    // The list shown in the dock, not the hidden list of a combo box.
    const QAbstractItemView* list = nullptr;
    for (const QAbstractItemView* view : dock.findChildren<QAbstractItemView*>())
        if (list == nullptr && view->isVisibleTo(&dock))
            list = view;
    if (list == nullptr)
        return 0;
    const QWidget* const contents = dock.widget();
    const QMargins margins =
        contents != nullptr && contents->layout() != nullptr ? contents->layout()->contentsMargins() : QMargins();
    int line = list->fontMetrics().height() + 4;
    int titles = 0;
    if (const auto* table = qobject_cast<const QTableView*>(list))
    {
        line = table->verticalHeader()->defaultSectionSize();
        titles = table->horizontalHeader()->isHidden() ? 0 : table->horizontalHeader()->sizeHint().height();
    }
    else if (list->model() != nullptr && list->model()->rowCount() > 0)
    {
        line = std::max(line, list->sizeHintForRow(0));
    }
    const int title = (dock.features() & QDockWidget::DockWidgetVerticalTitleBar) != 0
                          ? 0
                          : dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock);
    return title + 2 * dock.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, &dock) + margins.top() +
           margins.bottom() + 2 * list->frameWidth() + titles + lines * line;
}

// The rows in use a row table shows at least, when it has them: the further
// rows of a long table scroll.
const int s_most_rows_wanted = 4;

// The row table a splitter pane is; null for any other pane.
const QTableView* row_table_of(const QWidget& pane)
{
    return qobject_cast<const QTableView*>(&pane);
}

// The height a row table needs for its titles, its first rows (up to as
// many as it has) and, when its columns are wider than it is, its
// horizontal scroll bar; 0 for a table without rows.
int height_for_rows(const QTableView& table, int wanted_rows)
{
    if (table.model() == nullptr || table.model()->rowCount() == 0)
        return 0;
    const int rows = std::min(table.model()->rowCount(), std::max(1, wanted_rows));
    // A table laid out in sight: its titles, frame and scroll bar as they
    // are, and its rows where they lie.
    const QHeaderView& row_header = *table.verticalHeader();
    if (table.isVisible() && table.viewport()->height() > 0)
        return table.height() - table.viewport()->height() + row_header.sectionPosition(rows - 1) +
               row_header.sectionSize(rows - 1);
    // Else by the sizes they will have. The horizontal scroll bar, when the
    // columns are wider than the table.
    int columns = 0;
    for (int column = 0; column < table.model()->columnCount(); ++column)
        if (!table.isColumnHidden(column))
            columns += table.columnWidth(column);
    const int row_titles = table.verticalHeader()->isHidden() ? 0 : table.verticalHeader()->width();
    // Rows beyond those shown bring the vertical scroll bar, which narrows
    // the table's viewport.
    const int row_bar = table.model()->rowCount() > rows && table.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                            ? table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table)
                            : 0;
    const bool scrolls = columns > table.width() - 2 * table.frameWidth() - row_titles - row_bar;
    int height = 2 * table.frameWidth() +
                 (scrolls ? table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table) : 0);
    if (!table.horizontalHeader()->isHidden())
        height += std::max(table.horizontalHeader()->sizeHint().height(), table.horizontalHeader()->height());
    for (int row = 0; row < rows; ++row)
        height += std::max(table.rowHeight(row), table.verticalHeader()->defaultSectionSize());
    return height;
}

// The height for a row table's first row.
int height_for_first_row(const QTableView& table)
{
    return height_for_rows(table, 1);
}

// The height for a row table's rows in use, up to a few.
int height_for_rows_in_use(const QTableView& table)
{
    if (table.model() == nullptr)
        return 0;
    return height_for_rows(table, std::min(grv_rows_in_use(*table.model()), s_most_rows_wanted));
}

// The height for a row table's rows up to the last that draws power, up to
// a few.
int height_for_rows_drawing_power(const QTableView& table)
{
    if (table.model() == nullptr)
        return 0;
    return height_for_rows(table, std::min(grv_rows_drawing_power(*table.model()), s_most_rows_wanted));
}

// Shows a row table's power column right after its first column, the row's
// name, so that a row's power is in sight beside its name however many
// columns the table has; the model keeps its order.
void show_power_beside_name(QTableView& table)
{
    if (table.model() == nullptr)
        return;
    const int power = grv_power_column(*table.model());
    QHeaderView* const header = table.horizontalHeader();
    if (power > 0 && header->visualIndex(power) > 1)
        header->moveSection(header->visualIndex(power), 1);
}
// Gives each dock of the column of docks on that side of the window the
// least width of the column, the widest that any of its docks needs: a
// narrower window scrolls the pages rather than cutting the figures. The
// docks of the column and that width.
std::pair<QList<QDockWidget*>, int> keep_column_width(QMainWindow& window, Qt::DockWidgetArea side)
{
    QList<QDockWidget*> side_docks;
    int column_width = s_first_start_dock_width;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        if (window.dockWidgetArea(dock) == side)
        {
            side_docks.append(dock);
            column_width = std::max(column_width, width_for_contents(*dock));
        }
    for (QDockWidget* dock : side_docks)
        dock->setMinimumWidth(column_width);
    return {side_docks, column_width};
}

// Gives the column of docks on that side of the window one width, the
// widest that any of its docks needs; the docks of the column.
QList<QDockWidget*> fit_column_width(QMainWindow& window, Qt::DockWidgetArea side)
{
    const auto [side_docks, column_width] = keep_column_width(window, side);
    QList<int> widths;
    for (int i = 0; i < side_docks.size(); ++i)
        widths.append(column_width);
    window.resizeDocks(side_docks, widths, Qt::Horizontal);
    return side_docks;
}
} // namespace

namespace
{
// The height the forms of a splitter pane want: forms in a scroll area
// whole, any other pane its minimum; 0 for a hidden pane.
int height_for_forms(const QWidget& pane)
{
    if (pane.isHidden())
        return 0;
    if (const auto* const area = qobject_cast<const QScrollArea*>(&pane); area != nullptr && area->widget() != nullptr)
        return std::max(pane.minimumSizeHint().height(), area->widget()->minimumSizeHint().height());
    return pane.minimumSizeHint().height();
}

// Moves height to the pane from the donors, each down to its floor, until
// the pane has what it wants.
void take_height(QList<int>& sizes, int pane, int wanted, const QList<int>& donors, const QList<int>& floors)
{
    for (const int donor : donors)
    {
        const int taken = std::min(std::max(0, sizes[donor] - floors[donor]), wanted - sizes[pane]);
        if (taken <= 0)
            continue;
        sizes[donor] -= taken;
        sizes[pane] += taken;
    }
}

// Gives the panes of one vertical splitter what they want, as
// grv_fit_row_tables describes, and shows each row table's power beside its
// rows' names.
void fit_row_tables_of(QSplitter& splitter)
{
    if (splitter.orientation() != Qt::Vertical)
        return;
    QList<int> sizes = splitter.sizes();
    // What each pane wants: a row table its first row, then its rows that
    // draw power, then its rows in use; forms each time their whole height.
    // The least a pane gives way to a table's first row: a table its own
    // first row, forms their least size.
    QList<int> first;
    QList<int> powered;
    QList<int> full;
    QList<int> least;
    QList<bool> is_table;
    bool short_pane = false;
    for (int i = 0; i < splitter.count(); ++i)
    {
        QWidget& pane = *splitter.widget(i);
        auto* const table = qobject_cast<QTableView*>(&pane);
        if (table != nullptr)
            show_power_beside_name(*table);
        is_table.append(table != nullptr && !pane.isHidden() && height_for_first_row(*table) > 0);
        if (is_table.last())
        {
            first.append(height_for_first_row(*table));
            powered.append(std::max(first.last(), height_for_rows_drawing_power(*table)));
            full.append(std::max(powered.last(), height_for_rows_in_use(*table)));
            least.append(first.last());
        }
        else
        {
            first.append(height_for_forms(pane));
            powered.append(first.last());
            full.append(first.last());
            least.append(pane.isHidden() ? 0 : pane.minimumSizeHint().height());
        }
        short_pane = short_pane || sizes[i] < full[i];
    }
    if (!short_pane)
        return;
    // The other panes, row tables first, then forms; from those below before
    // those above.
    const auto donors_of = [&](int pane) {
        QList<int> donors;
        for (const bool tables : {true, false})
        {
            for (int j = pane + 1; j < sizes.size(); ++j)
                if (is_table[j] == tables)
                    donors.append(j);
            for (int j = pane - 1; j >= 0; --j)
                if (is_table[j] == tables)
                    donors.append(j);
        }
        return donors;
    };
    // The row tables their first rows from what the others have beyond what
    // they want; the forms their height from that and from the row tables'
    // further rows; the row tables their rows that draw power from what the
    // others have beyond what they want.
    QList<int> first_rows_kept = full;
    for (int j = 0; j < sizes.size(); ++j)
        if (is_table[j])
            first_rows_kept[j] = first[j];
    for (int i = 0; i < sizes.size(); ++i)
        if (is_table[i])
            take_height(sizes, i, first[i], donors_of(i), full);
    for (int i = 0; i < sizes.size(); ++i)
        if (!is_table[i])
            take_height(sizes, i, full[i], donors_of(i), first_rows_kept);
    for (int i = 0; i < sizes.size(); ++i)
        if (is_table[i])
            take_height(sizes, i, powered[i], donors_of(i), full);
    // Then a row table's rows that draw power from the other row tables'
    // rows that draw none, and, from the tables below it (a page's own table
    // stands above those that share its page), down to their first rows.
    for (int i = 0; i < sizes.size(); ++i)
    {
        if (!is_table[i])
            continue;
        QList<int> floors = first_rows_kept;
        for (int j = 0; j < i; ++j)
            if (is_table[j])
                floors[j] = powered[j];
        take_height(sizes, i, powered[i], donors_of(i), floors);
    }
    // Then the row tables their further rows in use, from what the others
    // have beyond what they want.
    for (int i = 0; i < sizes.size(); ++i)
        if (is_table[i])
            take_height(sizes, i, full[i], donors_of(i), full);
    // Then the row tables their first rows from the others' further rows
    // and the forms, down to their least height.
    for (int i = 0; i < sizes.size(); ++i)
        if (is_table[i] && sizes[i] < first[i])
            take_height(sizes, i, first[i], donors_of(i), least);
    splitter.setSizes(sizes);
}

// Fits the row tables of each splitter it watches once the splitter has
// taken a new size and is laid out.
class ROW_TABLE_KEEPER : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto* splitter = qobject_cast<QSplitter*>(watched))
                QTimer::singleShot(0, splitter, [splitter] { fit_row_tables_of(*splitter); });
        return false;
    }
};
} // namespace

namespace
{
// The power a row of a row table shows in its power column; 0 when it
// shows no number there.
double power_of_row(const QAbstractItemModel& model, int power_column, int row)
{
    bool number = false;
    const double watts = model.index(row, power_column).data(Qt::DisplayRole).toString().toDouble(&number);
    return number ? watts : 0;
}
} // namespace

int grv_rows_in_use(const QAbstractItemModel& model)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    const int power = grv_power_column(model);
    const auto in_use = [&model, rows, columns, power](int row) {
        for (int column = 0; column < columns; ++column)
            if (model.index(row, column).data(Qt::DisplayRole) != model.index(rows - 1, column).data(Qt::DisplayRole))
                return true;
        // As the last row shows: in use with a name or a power of its own
        // (a table may hold no spare row).
        return !model.index(row, 0).data(Qt::DisplayRole).toString().trimmed().isEmpty() ||
               (power >= 0 && power_of_row(model, power, row) != 0);
    };
    int row = rows - 1;
    while (row >= 0 && !in_use(row))
        --row;
    return row + 1;
}

int grv_rows_drawing_power(const QAbstractItemModel& model)
{
    const int power = grv_power_column(model);
    if (power < 0)
        return 0;
    int row = model.rowCount() - 1;
    while (row >= 0 && power_of_row(model, power, row) == 0)
        --row;
    return row + 1;
}

int grv_power_column(const QAbstractItemModel& model)
{
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString().simplified().endsWith(QLatin1String("(W)")))
            return column;
    return -1;
}

void grv_fit_row_tables(QWidget& window)
{
    for (QSplitter* splitter : window.findChildren<QSplitter*>())
        fit_row_tables_of(*splitter);
}

void grv_keep_row_tables_in_sight(QWidget& window)
{
    auto* const keeper = new ROW_TABLE_KEEPER(&window);
    for (QSplitter* splitter : window.findChildren<QSplitter*>())
        if (splitter->orientation() == Qt::Vertical)
            splitter->installEventFilter(keeper);
}

QRect grv_first_start_geometry(const QWidget& window)
{
    const QRect room = grv_room_on_screen(window);
    if (room.isEmpty())
        return QRect(QPoint(), s_first_start_size);
    QRect geometry(QPoint(), s_first_start_size.boundedTo(room.size()));
    geometry.moveCenter(room.center());
    return geometry;
}

void grv_place_first_start(QWidget& window)
{
    const QRect geometry = grv_first_start_geometry(window);
    window.resize(geometry.size());
    // A top-level window's position is that of its frame.
    window.move(geometry.topLeft() - QPoint(grv_frame_allowance().left(), grv_frame_allowance().top()));
}

namespace
{
// The docks of the column beside the pages on that side, one for each
// place: tabified docks share one place, where the junction temperature's
// dock stands for it, else the first of them. The power summary first.
QList<QDockWidget*> places_of_column(QMainWindow& window, QDockWidget& power_summary, QDockWidget* thermal)
{
    const Qt::DockWidgetArea side = window.dockWidgetArea(&power_summary);
    QList<QDockWidget*> column{&power_summary};
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        if (window.dockWidgetArea(dock) == side && !dock->isFloating() && !dock->isHidden() &&
            std::none_of(column.begin(), column.end(), [&window, dock](QDockWidget* placed) {
                return placed == dock || window.tabifiedDockWidgets(placed).contains(dock);
            }))
            column.append(thermal != nullptr && window.tabifiedDockWidgets(dock).contains(thermal) ? thermal : dock);
    return column;
}

// The height of the column beside the pages: from below the menu and tool
// bars down to the status bar, by their size hints (the window need not be
// laid out yet), less the separators between its places.
int column_height_of(QMainWindow& window, int places)
{
    int height = window.height();
    if (window.menuWidget() != nullptr && !window.menuWidget()->isHidden())
        height -= window.menuWidget()->sizeHint().height();
    for (QToolBar* bar : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (!bar->isHidden() && window.toolBarArea(bar) == Qt::TopToolBarArea)
            height -= bar->sizeHint().height();
    const QStatusBar* const status = window.findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (status != nullptr && !status->isHidden())
        height -= status->sizeHint().height();
    return height - (places - 1) * window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &window);
}

// The value an object usually has, kept in its property of that name the
// first time it is asked for: `now`, the value it has then.
template <typename VALUE>
VALUE usual(QObject& object, const char* property, const VALUE& now)
{
    const QVariant kept = object.property(property);
    if (kept.isValid())
        return kept.value<VALUE>();
    object.setProperty(property, QVariant::fromValue(now));
    return now;
}

// Gives the places of the column beside the pages their heights: the power
// summary what its contents need, the junction temperature's place its
// contents whole, any other place its contents, a list (the page list) a
// few of its lines, down to two; the places below the summary share the
// rest. A column too low for that first makes its docks' margins small,
// then puts the titles of the power summary and the junction temperature's
// dock at their side (as the tabbed layout has them) where a title reads
// whole there; a list keeps its title on top.
void fit_column_heights(QMainWindow& window, QDockWidget& power_summary, QDockWidget* thermal)
{
    const Qt::DockWidgetArea side = window.dockWidgetArea(&power_summary);
    if (side != Qt::LeftDockWidgetArea && side != Qt::RightDockWidgetArea)
        return;
    // The docks' contents measured as laid out now: a change inside them (a
    // field shown or hidden) reaches the hints of what holds it through the
    // layout requests the event loop has yet to send.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QDockWidget*> column = places_of_column(window, power_summary, thermal);
    const int column_height = column_height_of(window, column.size());
    const int tab_bar = 2 * window.fontMetrics().height();
    // What a place wants and the least it keeps.
    const auto height_of = [&](QDockWidget& dock, int list_lines) {
        const int contents = height_for_contents(dock);
        const int lines = height_for_lines(dock, list_lines);
        // The power summary's own list is its figures, all of which it shows.
        const bool is_list = &dock != &power_summary && lines > 0;
        const int tabs = window.tabifiedDockWidgets(&dock).isEmpty() ? 0 : tab_bar;
        // A list no lower than the dock can be.
        return (is_list ? std::max(std::min(lines, contents), dock.minimumSizeHint().height()) : contents) + tabs;
    };
    QList<int> wanted;
    QList<int> least;
    const auto measure = [&] {
        wanted.clear();
        least.clear();
        for (QDockWidget* const dock : column)
        {
            wanted.append(height_of(*dock, s_first_start_list_lines));
            least.append(height_of(*dock, s_least_list_lines));
        }
    };
    const auto sum = [](const QList<int>& heights) { return std::accumulate(heights.begin(), heights.end(), 0); };
    // Each dock as it usually is (its margins, its title's place, the least
    // height of its list), whatever an earlier fit of a lower column made of
    // it; then made smaller where the column is too low.
    for (QDockWidget* const dock : column)
    {
        QLayout* const layout = dock->widget() != nullptr ? dock->widget()->layout() : nullptr;
        if (layout != nullptr)
        {
            // Kept as the corners (left, top) and (right, bottom) of a
            // rectangle: a QVariant does not hold QMargins.
            const QMargins now = layout->contentsMargins();
            const QRect margins = usual(*layout, s_usual_margins_property,
                                        QRect(QPoint(now.left(), now.top()), QPoint(now.right(), now.bottom())));
            layout->setContentsMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
        }
        dock->setFeatures(QDockWidget::DockWidgetFeatures(
            usual(*dock, s_usual_features_property, static_cast<int>(dock->features()))));
        for (QAbstractItemView* list : dock->findChildren<QAbstractItemView*>())
            list->setMinimumHeight(usual(*list, s_usual_least_height_property, list->minimumHeight()));
    }
    measure();
    const bool compacted = sum(least) > column_height;
    if (compacted)
    {
        for (QDockWidget* const dock : column)
        {
            if (dock->widget() != nullptr && dock->widget()->layout() != nullptr)
                dock->widget()->layout()->setContentsMargins(s_low_column_margins);
            // A list may be as low as its two lines, its scroll bar with it.
            if (dock != &power_summary)
                for (QAbstractItemView* list : dock->findChildren<QAbstractItemView*>())
                    if (list->isVisibleTo(dock))
                        list->setMinimumHeight(
                            std::min(list->minimumSizeHint().height(),
                                     2 * list->frameWidth() + s_least_list_lines * (list->fontMetrics().height() + 4)));
        }
        measure();
    }
    if (sum(least) > column_height)
    {
        for (QDockWidget* const dock : {&power_summary, thermal})
        {
            if (dock == nullptr || !column.contains(dock))
                continue;
            const QDockWidget::DockWidgetFeatures features = dock->features();
            dock->setFeatures(features | QDockWidget::DockWidgetVerticalTitleBar);
            if (height_for_title(*dock) > height_of(*dock, s_least_list_lines))
                dock->setFeatures(features);
        }
        measure();
    }
    // Margins and titles take or give back width.
    fit_column_width(window, side);
    // Each its least height, then up to what it wants, then the rest shared
    // among the places below the summary.
    QList<int> heights = least;
    int spare = column_height - sum(heights);
    for (int i = 1; i < column.size() && spare > 0; ++i)
    {
        const int more = std::min(spare, wanted[i] - heights[i]);
        heights[i] += more;
        spare -= more;
    }
    for (int i = 1; i < column.size(); ++i)
        heights[i] += std::max(0, spare) / (column.size() - 1);
    window.resizeDocks(column, heights, Qt::Vertical);
}

// Watches the contents of a dock's scroll area: when they are laid out anew
// (a field shown or hidden) and no longer fit, calls `refit`; the area then
// shows its contents from their top. A change of the dock's size alone (a
// drag of its edge) is left as the user made it.
class CONTENTS_KEEPER : public QObject
{
public:
    // The name by which an area's keeper is found.
    static constexpr const char* s_name = "wtr_contents_keeper";

    CONTENTS_KEEPER(QScrollArea& area, std::function<void()> refit)
        : QObject(&area), m_area(area), m_contents(*area.widget()), m_refit(std::move(refit))
    {
        setObjectName(QLatin1String(s_name));
        m_contents.installEventFilter(this);
    }

    // Asks nothing of the area: the contents, a child of the area, also send
    // their events while the area is being destroyed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_contents && event->type() == QEvent::LayoutRequest)
            QTimer::singleShot(0, this, [this] {
                QScrollBar* const bar = m_area.verticalScrollBar();
                if (bar->maximum() > bar->minimum())
                    m_refit();
                bar->setValue(bar->minimum());
            });
        return false;
    }

private:
    QScrollArea& m_area;
    QWidget& m_contents;
    std::function<void()> m_refit;
};
} // namespace

namespace
{
// The dock that shows the junction temperature the estimate uses; null
// when none does.
QDockWidget* thermal_dock_of(const QMainWindow& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>(QStringLiteral("m_junction_temperature")))
        if (QDockWidget* dock = dock_of(*widget))
            return dock;
    return nullptr;
}

// The junction temperature's dock shows its contents whole and at their
// top: when they take more height (a field shown, as for an entered
// temperature), the column's places share its height anew.
void keep_thermal_contents(QMainWindow& window, QDockWidget& power_summary, QDockWidget* thermal)
{
    if (thermal == nullptr)
        return;
    for (QScrollArea* area : thermal->findChildren<QScrollArea*>())
    {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        if (area->widget() != nullptr &&
            area->findChild<QObject*>(QLatin1String(CONTENTS_KEEPER::s_name), Qt::FindDirectChildrenOnly) == nullptr)
            new CONTENTS_KEEPER(
                *area, [&window, &power_summary, thermal] { fit_column_heights(window, power_summary, thermal); });
    }
}

// Shapes a strip of a few lines at the bottom (the warnings list): a strip
// has no room for its title at its side, so the title goes on top, where it
// reads whole; and its list may be as low as its column titles and the
// strip's lines (a list's own least height, that of its scroll bar, kept the
// strip a line and more higher, which the pages above it lacked on a small
// screen).
void shape_strip(QDockWidget& strip)
{
    if (height_for_title(strip) > height_for_lines(strip, s_first_start_bottom_dock_lines))
        strip.setFeatures(strip.features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    for (QTableView* list : strip.findChildren<QTableView*>())
        if (list->isVisibleTo(&strip))
            list->setMinimumHeight(
                std::min(list->minimumSizeHint().height(),
                         2 * list->frameWidth() + list->horizontalHeader()->sizeHint().height() +
                             s_first_start_bottom_dock_lines * list->verticalHeader()->defaultSectionSize()));
}

// Whether the dock shows its contents whole: they are no lower than they
// need to be, and nothing in them scrolls up or down.
bool shows_contents_whole(const QDockWidget& dock)
{
    const QWidget* const contents = dock.widget();
    if (contents == nullptr)
        return true;
    if (contents->height() < contents->minimumSizeHint().height())
        return false;
    const QList<QAbstractScrollArea*> areas = contents->findChildren<QAbstractScrollArea*>();
    return std::none_of(areas.begin(), areas.end(), [&dock](const QAbstractScrollArea* area) {
        return area->isVisibleTo(&dock) && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum();
    });
}
} // namespace

void grv_size_first_start_docks(QMainWindow& window,
                                QDockWidget& power_summary,
                                QDockWidget& warnings,
                                QDockWidget* own_place)
{
    // The dock that shows the junction temperature the estimate uses stays in
    // sight beside every page: in front of the docks it shares a place with,
    // or beside the warnings list.
    // (The Main page shows it too.)
    QDockWidget* const thermal = thermal_dock_of(window);
    if (own_place != nullptr)
    {
        // Right below the power summary, in its column, rather than in the
        // strip of the warnings list, which keeps its few lines and no
        // width of its own.
        window.splitDockWidget(&power_summary, own_place, Qt::Vertical);
        own_place->show();
    }
    if (thermal != nullptr)
        thermal->raise();
    const Qt::DockWidgetArea side = window.dockWidgetArea(&power_summary);
    if (side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea)
    {
        // The column reaches down to the status bar: the warnings list spans
        // the pages only, and the figures of the column get its height.
        window.setCorner(side == Qt::RightDockWidgetArea ? Qt::BottomRightCorner : Qt::BottomLeftCorner, side);
        fit_column_width(window, side);
        fit_column_heights(window, power_summary, thermal);
    }
    keep_thermal_contents(window, power_summary, thermal);
    if (window.dockWidgetArea(&warnings) == Qt::BottomDockWidgetArea)
    {
        shape_strip(warnings);
        window.resizeDocks({&warnings}, {height_for_lines(warnings, s_first_start_bottom_dock_lines)}, Qt::Vertical);
    }
    // Once laid out: the column as wide as the figures need, and the row
    // tables of the pages, at their new size, with rows.
    QTimer::singleShot(0, &window, [&window, &power_summary, &warnings] {
        // The column beside the pages as wide as the figures of the design
        // now need, their columns fitted to them.
        const Qt::DockWidgetArea column = window.dockWidgetArea(&power_summary);
        if (column == Qt::LeftDockWidgetArea || column == Qt::RightDockWidgetArea)
            fit_column_width(window, column);
        // The warnings list keeps its strip, whatever height the layout
        // of the window gave it meanwhile.
        if (window.dockWidgetArea(&warnings) == Qt::BottomDockWidgetArea)
            window.resizeDocks({&warnings}, {height_for_lines(warnings, s_first_start_bottom_dock_lines)},
                               Qt::Vertical);
        grv_fit_row_tables(window);
    });
}

void grv_fit_restored_docks(QMainWindow& window, QDockWidget& power_summary, QDockWidget& warnings)
{
    // The power summary and the junction temperature's dock come in front
    // of the docks they share a place with; one the user closed stays
    // closed (raising brings a dock forward only in its tab group).
    QDockWidget* const thermal = thermal_dock_of(window);
    for (QDockWidget* dock : {&power_summary, thermal})
        if (dock != nullptr)
            dock->raise();
    keep_thermal_contents(window, power_summary, thermal);
    if (window.dockWidgetArea(&warnings) == Qt::BottomDockWidgetArea)
        shape_strip(warnings);
    // Once laid out: the column no narrower than its figures need, and its
    // places' heights shared anew where the power summary or the junction
    // temperature's dock does not show its contents whole; the row tables
    // of the pages with rows.
    QTimer::singleShot(0, &window, [&window, &power_summary, thermal] {
        const Qt::DockWidgetArea column = window.dockWidgetArea(&power_summary);
        if (column == Qt::LeftDockWidgetArea || column == Qt::RightDockWidgetArea)
        {
            keep_column_width(window, column);
            if (!shows_contents_whole(power_summary) || (thermal != nullptr && !shows_contents_whole(*thermal)))
                fit_column_heights(window, power_summary, thermal);
        }
        keep_thermal_contents(window, power_summary, thermal);
        grv_fit_row_tables(window);
    });
}

void grv_fit_restored_geometry(QWidget& window)
{
    if (window.isMaximized() || window.isFullScreen())
        return;
    const QRect room = grv_room_on_screen(window);
    if (room.isEmpty() || room.contains(window.geometry()))
        return;
    QRect place(window.geometry().topLeft(), window.size().boundedTo(room.size()));
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() + 1 - place.height()));
    window.resize(place.size());
    // A top-level window's position is that of its frame.
    window.move(place.topLeft() - QPoint(grv_frame_allowance().left(), grv_frame_allowance().top()));
}

namespace
{
// A scroll area that gives its widget the size of its viewport, or the
// widget's least size where that is larger. (A resizable QScrollArea gives a
// widget whose height depends on its width, as that of word-wrapped labels
// does, its preferred height instead: the pages grew taller than the window
// and their row tables went out of sight below.)
class PAGES_SCROLL_AREA : public QScrollArea
{
public:
    explicit PAGES_SCROLL_AREA(QWidget* parent) : QScrollArea(parent) {}

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == widget() && event->type() == QEvent::LayoutRequest)
            fit_widget();
        return QScrollArea::eventFilter(object, event);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fit_widget();
    }

private:
    void fit_widget()
    {
        if (widget() != nullptr)
            widget()->resize(viewport()->size().expandedTo(widget()->minimumSizeHint()));
    }
};
} // namespace

void grv_scroll_pages(QMainWindow& window)
{
    if (window.centralWidget() == nullptr || qobject_cast<QScrollArea*>(window.centralWidget()) != nullptr)
        return;
    auto* const area = new PAGES_SCROLL_AREA(&window);
    area->setObjectName(QStringLiteral("m_pages_scroll_area"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(window.takeCentralWidget());
    window.setCentralWidget(area);
}

namespace
{
// The style of the window with tabs at half its spacing beside their texts.
class TIGHT_TABS_STYLE : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};
} // namespace

void grv_fit_page_tabs(QTabWidget& pages)
{
    QTabBar* const bar = pages.tabBar();
    if (dynamic_cast<TIGHT_TABS_STYLE*>(bar->style()) != nullptr)
        return;
    // The tab bar does not own its style.
    auto* const style = new TIGHT_TABS_STYLE;
    style->setParent(bar);
    bar->setStyle(style);
}

namespace
{
// A scroll area for the forms of a splitter's pane: as wide as the forms
// need, as low as a few lines; it follows the forms when they are hidden or
// shown. Its vertical scroll bar, while the pane is too low for the forms,
// covers their right edge rather than widening the pane: a pane that grew
// and shrank with it would widen the page beyond the window, whose scroll
// bar would then keep the pane low.
class FORMS_SCROLL_AREA : public QScrollArea
{
public:
    explicit FORMS_SCROLL_AREA(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    QSize minimumSizeHint() const override
    {
        if (widget() == nullptr)
            return QScrollArea::minimumSizeHint();
        return QSize(widget()->minimumSizeHint().width(), std::max(s_least_form_lines * fontMetrics().height(),
                                                                   verticalScrollBar()->minimumSizeHint().height()));
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == widget())
        {
            if (event->type() == QEvent::HideToParent)
                hide();
            else if (event->type() == QEvent::ShowToParent)
                show();
        }
        return QScrollArea::eventFilter(object, event);
    }

private:
    // The lines of the forms a low window still shows.
    static const int s_least_form_lines = 3;
};
} // namespace

void grv_scroll_forms_beside_row_tables(QSplitter& splitter)
{
    if (splitter.orientation() != Qt::Vertical)
        return;
    bool has_row_table = false;
    for (int i = 0; i < splitter.count(); ++i)
        has_row_table = has_row_table || row_table_of(*splitter.widget(i)) != nullptr;
    if (!has_row_table)
        return;
    for (int i = 0; i < splitter.count(); ++i)
    {
        QWidget* const forms = splitter.widget(i);
        if (row_table_of(*forms) != nullptr || qobject_cast<QScrollArea*>(forms) != nullptr)
            continue;
        const bool hidden = forms->isHidden();
        // Made without a parent: a child of the splitter would join it as a
        // pane of its own.
        auto* const area = new FORMS_SCROLL_AREA(nullptr);
        area->setObjectName(forms->objectName() + QStringLiteral("_scroll_area"));
        splitter.replaceWidget(i, area);
        area->setWidget(forms);
        forms->setVisible(!hidden);
        area->setVisible(!hidden);
    }
}

namespace
{
// Fits a box of text to its text (grv_fit_text_box_to_its_text) once it is
// laid out anew: its text changed, or its width (its lines wrap there).
class TEXT_BOX_KEEPER : public QObject
{
public:
    explicit TEXT_BOX_KEEPER(QPlainTextEdit& box)
        : QObject(&box),
          m_box(box),
          m_viewport(box.viewport()),
          m_most(usual(box, s_usual_most_height_property, box.maximumHeight()))
    {
        m_viewport->installEventFilter(this);
        connect(box.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &TEXT_BOX_KEEPER::fit_later);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport as it was found: while the box is destroyed, its
        // viewport still sends events, and the box is no scroll area then.
        if (watched == m_viewport && event->type() == QEvent::Resize &&
            static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width())
            fit_later();
        return false;
    }

private:
    void fit_later() { QTimer::singleShot(0, this, &TEXT_BOX_KEEPER::fit); }

    void fit()
    {
        // The text's lines as the box lays them out at its width, with the
        // document's margin above and below them and the pixel the box
        // keeps below its last line.
        const QAbstractTextDocumentLayout& lines = *m_box.document()->documentLayout();
        qreal text = 2 * m_box.document()->documentMargin() + 1;
        for (QTextBlock block = m_box.document()->begin(); block.isValid(); block = block.next())
            text += lines.blockBoundingRect(block).height();
        // With the box's frame around its viewport (its text wraps at its
        // width: no scroll bar below it).
        const int frame = m_box.height() - m_box.viewport()->height();
        m_box.setMaximumHeight(std::min(m_most, static_cast<int>(std::ceil(text)) + frame));
    }

    QPlainTextEdit& m_box;
    QWidget* const m_viewport;
    const int m_most;
};
} // namespace

void grv_fit_text_box_to_its_text(QPlainTextEdit& box)
{
    new TEXT_BOX_KEEPER(box);
}
