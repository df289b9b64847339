#include "grv_window_fit.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace
{
// First start, before any saved geometry: large enough for a page table and
// the power summary side by side, and never larger than most of the screen.
const QSize s_first_start_size(1400, 880);
const double s_first_start_screen_share = 0.9;
// First width of the docks beside the pages, so that the power summary shows
// its figures in full.
const int s_first_start_dock_width = 380;
// First heights: the power summary takes most of its column, so that its
// per-resource figures can be read without a drag; the warnings list at the
// bottom shows a few lines and leaves the rest to the page.
const double s_first_start_summary_height_share = 0.6;
const int s_first_start_bottom_dock_height = 140;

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
    if (widest == 0)
        return 0;
    const QMargins margins = contents->layout() != nullptr ? contents->layout()->contentsMargins() : QMargins();
    const int title = (dock.features() & QDockWidget::DockWidgetVerticalTitleBar) != 0
                          ? dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock)
                          : 0;
    return widest + margins.left() + margins.right() + title +
           2 * dock.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, &dock);
}
} // namespace

QSize grv_first_start_size(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return s_first_start_size;
    return s_first_start_size.boundedTo(screen->availableSize() * s_first_start_screen_share);
}

void grv_size_first_start_docks(QMainWindow& window, QDockWidget& power_summary, QDockWidget& warnings)
{
    const Qt::DockWidgetArea side = window.dockWidgetArea(&power_summary);
    if (side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea)
    {
        // One column, one width: the widest any of its docks needs.
        QList<QDockWidget*> side_docks;
        int column_width = s_first_start_dock_width;
        for (QDockWidget* dock : window.findChildren<QDockWidget*>())
            if (window.dockWidgetArea(dock) == side)
            {
                side_docks.append(dock);
                column_width = std::max(column_width, width_for_contents(*dock));
            }
        QList<int> widths;
        for (int i = 0; i < side_docks.size(); ++i)
            widths.append(column_width);
        window.resizeDocks(side_docks, widths, Qt::Horizontal);

        const int summary_height = static_cast<int>(window.height() * s_first_start_summary_height_share);
        QList<QDockWidget*> column{&power_summary};
        QList<int> heights{summary_height};
        // Tabified docks share one place in the column; the first of each
        // place stands for it.
        for (QDockWidget* dock : side_docks)
            if (!dock->isFloating() && !dock->isHidden() &&
                std::none_of(column.begin(), column.end(), [&window, dock](QDockWidget* placed) {
                    return placed == dock || window.tabifiedDockWidgets(placed).contains(dock);
                }))
            {
                column.append(dock);
                heights.append(window.height() - summary_height);
            }
        window.resizeDocks(column, heights, Qt::Vertical);
    }
    if (window.dockWidgetArea(&warnings) == Qt::BottomDockWidgetArea)
        window.resizeDocks({&warnings}, {s_first_start_bottom_dock_height}, Qt::Vertical);
}
