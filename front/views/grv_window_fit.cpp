#include "grv_window_fit.h"

#include <QAbstractItemView>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace
{
// First start, before any saved geometry: large enough for a page table and
// the power summary side by side; on a smaller screen, all of the available
// area that the window manager's frame leaves.
const QSize s_first_start_size(1400, 880);
// A frame of up to 40 px in height, a title bar of up to 36 px with a border
// of 4 px below it, or a thinner title bar with thicker borders (desktops
// draw title bars of 20 to 37 px and borders of 0 to 8 px), and borders of
// up to 8 px at the sides.
const QMargins s_frame_allowance(8, 36, 8, 4);
// First width of the docks beside the pages, so that the power summary shows
// its figures in full.
const int s_first_start_dock_width = 300;
// First heights: the power summary takes most of its column, so that its
// per-resource figures can be read without a drag; the warnings list at the
// bottom shows its column titles and a line and leaves the rest to the
// page.
const double s_first_start_summary_height_share = 0.6;
const int s_first_start_bottom_dock_lines = 1;
// A list in the column beside the pages (the page list) scrolls: it keeps a
// few lines when the power summary needs the height.
const int s_first_start_list_lines = 4;
// Set on a scroll bar that scrolls to its end whenever its range changes.
const char* const s_keeps_end_property = "wtr_keeps_end";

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
        if (outermost && area->widget() != nullptr && area->isVisibleTo(&dock))
            needed += area->widget()->sizeHint().height() + 2 * area->frameWidth() - area->sizeHint().height();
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

// The height a dock needs to show the last line of its form, which holds the
// widget, with the line's label above it.
int height_for_last_line(const QDockWidget& dock, const QWidget& widget)
{
    const int line = widget.sizeHint().height();
    const int title = (dock.features() & QDockWidget::DockWidgetVerticalTitleBar) != 0
                          ? 0
                          : dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock);
    return 2 * line + 3 * dock.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &dock) + title +
           4 * dock.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, &dock);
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
    return dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock) +
           2 * dock.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, &dock) + margins.top() +
           margins.bottom() + 2 * list->frameWidth() + titles + lines * line;
}

// The rows a row table shows at least, when it has them.
const int s_least_rows_shown = 1;

// The row table a splitter pane is; null for any other pane.
const QTableView* row_table_of(const QWidget& pane)
{
    return qobject_cast<const QTableView*>(&pane);
}

// The height a row table needs for its titles, its first rows and, when its
// columns are wider than it is, its horizontal scroll bar; 0 for a table
// without rows.
int height_for_first_rows(const QTableView& table)
{
    if (table.model() == nullptr || table.model()->rowCount() == 0)
        return 0;
    const int rows = std::min(table.model()->rowCount(), s_least_rows_shown);
    // The horizontal scroll bar, when the columns are wider than the table.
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
// Gives the column of docks on that side of the window one width, the
// widest that any of its docks needs; the docks of the column.
QList<QDockWidget*> fit_column_width(QMainWindow& window, Qt::DockWidgetArea side)
{
    QList<QDockWidget*> side_docks;
    int column_width = s_first_start_dock_width;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        if (window.dockWidgetArea(dock) == side)
        {
            side_docks.append(dock);
            column_width = std::max(column_width, width_for_contents(*dock));
        }
    QList<int> widths;
    for (QDockWidget* dock : side_docks)
    {
        // A narrower window scrolls the pages rather than cutting the
        // figures.
        dock->setMinimumWidth(column_width);
        widths.append(column_width);
    }
    window.resizeDocks(side_docks, widths, Qt::Horizontal);
    return side_docks;
}
} // namespace

namespace
{
// The height a pane of a splitter wants: a row table its first rows, forms
// in a scroll area the forms whole, any other pane its minimum; 0 for a
// hidden pane.
int wanted_height(const QWidget& pane)
{
    if (pane.isHidden())
        return 0;
    if (const QTableView* const table = row_table_of(pane))
        if (const int rows = height_for_first_rows(*table); rows > 0)
            return rows;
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
// grv_fit_row_tables describes: the row tables' first rows first, then the
// forms whole, then the tables' further rows; forms in a scroll area give
// way down to their least height for the tables' first rows.
void fit_row_tables_of(QSplitter& splitter)
{
    if (splitter.orientation() != Qt::Vertical)
        return;
    QList<int> sizes = splitter.sizes();
    QList<int> wanted;
    QList<int> least;
    QList<bool> is_table;
    bool short_pane = false;
    for (int i = 0; i < splitter.count(); ++i)
    {
        const QWidget& pane = *splitter.widget(i);
        const QTableView* const table = row_table_of(pane);
        is_table.append(table != nullptr && !pane.isHidden() && height_for_first_rows(*table) > 0);
        wanted.append(wanted_height(pane));
        least.append(pane.isHidden() ? 0 : (is_table.last() ? wanted.last() : pane.minimumSizeHint().height()));
        short_pane = short_pane || sizes[i] < wanted[i];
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
    // Each pane what it wants from what the others have beyond what they
    // want: the row tables first.
    for (const bool tables : {true, false})
        for (int i = 0; i < sizes.size(); ++i)
            if (is_table[i] == tables && sizes[i] < wanted[i])
                take_height(sizes, i, wanted[i], donors_of(i), wanted);
    // Then the row tables their first rows from the forms, down to their
    // least height.
    for (int i = 0; i < sizes.size(); ++i)
        if (is_table[i] && sizes[i] < wanted[i])
            take_height(sizes, i, wanted[i], donors_of(i), least);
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

QMargins grv_frame_allowance()
{
    return s_frame_allowance;
}

QRect grv_first_start_geometry(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QRect(QPoint(), s_first_start_size);
    const QRect room = screen->availableGeometry().marginsRemoved(s_frame_allowance);
    QRect geometry(QPoint(), s_first_start_size.boundedTo(room.size()));
    geometry.moveCenter(room.center());
    return geometry;
}

void grv_place_first_start(QWidget& window)
{
    const QRect geometry = grv_first_start_geometry(window);
    window.resize(geometry.size());
    // A top-level window's position is that of its frame.
    window.move(geometry.topLeft() - QPoint(s_frame_allowance.left(), s_frame_allowance.top()));
}

void grv_size_first_start_docks(QMainWindow& window,
                                QDockWidget& power_summary,
                                QDockWidget& warnings,
                                QDockWidget* own_place)
{
    // The dock that shows the junction temperature the estimate uses stays in
    // sight beside every page: in front of the docks it shares a place with,
    // or beside the warnings list.
    // (The Main page shows it too.)
    QWidget* junction_temperature = nullptr;
    QDockWidget* thermal = nullptr;
    for (QWidget* widget : window.findChildren<QWidget*>(QStringLiteral("m_junction_temperature")))
        if (thermal == nullptr && (thermal = dock_of(*widget)) != nullptr)
            junction_temperature = widget;
    if (own_place != nullptr)
    {
        // Right below the power summary, in its column, rather than in the
        // strip of the warnings list, which keeps its few lines and no
        // width of its own.
        window.splitDockWidget(&power_summary, own_place, Qt::Vertical);
        own_place->show();
    }
    if (thermal != nullptr)
    {
        thermal->raise();
        // Its scroll area keeps its end, the temperature used, in sight
        // whenever its contents change their height.
        for (QWidget* parent = junction_temperature->parentWidget(); parent != nullptr && parent != thermal;
             parent = parent->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(parent))
            {
                QScrollBar* const bar = area->verticalScrollBar();
                if (!bar->property(s_keeps_end_property).toBool())
                {
                    bar->setProperty(s_keeps_end_property, true);
                    QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                                     [bar](int, int maximum) { bar->setValue(maximum); });
                }
                bar->setValue(bar->maximum());
                break;
            }
    }

    const Qt::DockWidgetArea side = window.dockWidgetArea(&power_summary);
    if (side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea)
    {
        // The column reaches down to the status bar: the warnings list spans
        // the pages only, and the figures of the column get its height.
        window.setCorner(side == Qt::RightDockWidgetArea ? Qt::BottomRightCorner : Qt::BottomLeftCorner, side);

        const QList<QDockWidget*> side_docks = fit_column_width(window, side);

        // Tabified docks share one place in the column; the first of each
        // place stands for it.
        QList<QDockWidget*> column{&power_summary};
        for (QDockWidget* dock : side_docks)
            if (!dock->isFloating() && !dock->isHidden() &&
                std::none_of(column.begin(), column.end(), [&window, dock](QDockWidget* placed) {
                    return placed == dock || window.tabifiedDockWidgets(placed).contains(dock);
                }))
                column.append(dock);
        // The power summary gets what its contents need, as far as the places
        // below it keep what they must show: the junction temperature's place
        // its last line (scrolled to it below), any other its contents. The
        // places below share the rest.
        // From below the menu and tool bars down to the status bar, by their
        // size hints: the window need not be laid out yet.
        int column_height = window.height();
        if (window.menuWidget() != nullptr && !window.menuWidget()->isHidden())
            column_height -= window.menuWidget()->sizeHint().height();
        for (QToolBar* bar : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (!bar->isHidden() && window.toolBarArea(bar) == Qt::TopToolBarArea)
                column_height -= bar->sizeHint().height();
        const QStatusBar* const status = window.findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (status != nullptr && !status->isHidden())
            column_height -= status->sizeHint().height();
        // Less the separators between the places.
        column_height -=
            (column.size() - 1) * window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &window);
        const int tab_bar = 2 * window.fontMetrics().height();
        QList<int> least;
        int others = 0;
        for (int i = 1; i < column.size(); ++i)
        {
            const bool shows_thermal =
                thermal != nullptr && (column[i] == thermal || window.tabifiedDockWidgets(column[i]).contains(thermal));
            // A list (the page list) scrolls: a few of its lines will do.
            const int list_lines = height_for_lines(*column[i], s_first_start_list_lines);
            int needed = shows_thermal    ? height_for_last_line(*thermal, *junction_temperature)
                         : list_lines > 0 ? std::min(list_lines, height_for_contents(*column[i]))
                                          : height_for_contents(*column[i]);
            if (!window.tabifiedDockWidgets(column[i]).isEmpty())
                needed += tab_bar;
            least.append(needed);
            others += needed;
        }
        const int summary_least = static_cast<int>(column_height * s_first_start_summary_height_share);
        QList<int> heights;
        heights.append(std::min(height_for_contents(power_summary), std::max(summary_least, column_height - others)));
        const int spare = std::max(0, column_height - heights[0] - others);
        for (int i = 1; i < column.size(); ++i)
            heights.append(least[i - 1] + spare / (column.size() - 1));
        window.resizeDocks(column, heights, Qt::Vertical);
    }
    if (window.dockWidgetArea(&warnings) == Qt::BottomDockWidgetArea)
    {
        // A strip of a few lines has no room for the title at its side: the
        // title goes on top, where it reads whole.
        if (height_for_title(warnings) > height_for_lines(warnings, s_first_start_bottom_dock_lines))
            warnings.setFeatures(warnings.features() & ~QDockWidget::DockWidgetVerticalTitleBar);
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
