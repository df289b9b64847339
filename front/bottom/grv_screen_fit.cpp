#include "grv_screen_fit.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// Keeps a shown window's frame inside the available area of its screen once
// the window manager has framed it: window managers differ in where they
// put the frame of a window that was moved before it was mapped (some take
// the position as the frame's, some as the window's inside it, some add the
// title bar's height to it). It looks a few times a second until the window
// is framed and inside, for a few seconds at most, and then goes.
class FRAME_KEEPER : public QObject
{
public:
    explicit FRAME_KEEPER(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(s_name);
        m_timer.setInterval(s_interval_ms);
        connect(&m_timer, &QTimer::timeout, this, &FRAME_KEEPER::keep_inside);
        m_timer.start();
    }

private:
    void keep_inside()
    {
        const QRect frame = m_window.frameGeometry();
        const QScreen* const screen = m_window.screen();
        if (++m_looks > s_most_looks || screen == nullptr)
            return done();
        // Not framed yet.
        if (!m_window.isVisible() || frame == m_window.geometry())
            return;
        const QRect available = screen->availableGeometry();
        if (available.contains(frame))
            return done();
        const QPoint inside(std::clamp(frame.left(), available.left(),
                                       std::max(available.left(), available.right() + 1 - frame.width())),
                            std::clamp(frame.top(), available.top(),
                                       std::max(available.top(), available.bottom() + 1 - frame.height())));
        // A framed window's position is that of its frame.
        m_window.move(inside);
    }

    void done()
    {
        m_timer.stop();
        deleteLater();
    }

public:
    static constexpr const char* s_name = "wtr_frame_keeper";

private:
    static const int s_interval_ms = 20;
    static const int s_most_looks = 150;
    QWidget& m_window;
    QTimer m_timer;
    int m_looks = 0;
};

// A frame of up to 40 px in height, a title bar of up to 36 px with a border
// of 4 px below it, or a thinner title bar with thicker borders (desktops
// draw title bars of 20 to 37 px and borders of 0 to 8 px), and borders of
// up to 8 px at the sides.
const QMargins s_frame_allowance(8, 36, 8, 4);
// The lines of text that a widget giving way keeps at least.
const int s_least_lines_kept = 4;
} // namespace

QMargins grv_frame_allowance()
{
    return s_frame_allowance;
}

QRect grv_room_on_screen(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QRect();
    return screen->availableGeometry().marginsRemoved(s_frame_allowance);
}

void grv_fit_to_screen(QWidget& window, QWidget* gives_way)
{
    const QRect room = grv_room_on_screen(window);
    if (room.isEmpty())
        return;
    // Too high at its least: the scrolling widget gives way.
    const int excess = window.minimumSizeHint().height() - room.height();
    if (gives_way != nullptr && excess > 0)
    {
        const int least =
            gives_way->minimumHeight() > 0 ? gives_way->minimumHeight() : gives_way->minimumSizeHint().height();
        gives_way->setMinimumHeight(std::max(s_least_lines_kept * gives_way->fontMetrics().height(), least - excess));
        if (window.layout() != nullptr)
            window.layout()->activate();
    }
    const QSize size = window.size().boundedTo(room.size());
    if (size != window.size())
        window.resize(size);
    // Where the window stands, kept inside the room. A window not made yet
    // is placed by its frame (the window manager puts the frame where the
    // window is moved to); one made already, as a dialog is when it is shown,
    // by the frame it is known to have (none before it is mapped).
    const QPoint frame_offset = window.testAttribute(Qt::WA_WState_Created)
                                    ? window.geometry().topLeft() - window.pos()
                                    : QPoint(s_frame_allowance.left(), s_frame_allowance.top());
    QRect place(window.pos() + frame_offset, window.size());
    place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - place.width())));
    place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - place.height())));
    window.move(place.topLeft() - frame_offset);
    if (window.findChild<QObject*>(QLatin1String(FRAME_KEEPER::s_name), Qt::FindDirectChildrenOnly) == nullptr)
        new FRAME_KEEPER(window);
}
