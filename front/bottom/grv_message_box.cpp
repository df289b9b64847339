#include "grv_message_box.h"

#include "front_component.h"
#include "grv_screen_fit.h"

#include "ksb_mem/mem_initializer.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

void GRV_MESSAGE_BOX::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    fit_text();
    grv_fit_to_screen(*this);
}

void GRV_MESSAGE_BOX::fit_text()
{
    const QRect room = grv_room_on_screen(*this);
    if (room.isEmpty() || m_text_area != nullptr || height() <= room.height())
        return;
    auto* const grid = qobject_cast<QGridLayout*>(layout());
    // The box's own label of the text (Qt names it so).
    auto* const label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (grid == nullptr || label == nullptr)
        return;
    // The text goes into a scroll area in its place, as wide as the text
    // with the scroll bar beside it and as high as the room leaves beside the
    // box's buttons: whenever the box takes the size of its contents again,
    // it is as high as the room.
    int row = 0;
    int column = 0;
    int row_span = 0;
    int column_span = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &row_span, &column_span);
    const QSize text = label->size();
    const int around_text = height() - text.height();
    grid->removeWidget(label);
    m_text_area = new QScrollArea(this);
    m_text_area->setObjectName(QStringLiteral("m_message_scroll_area"));
    m_text_area->setFrameShape(QFrame::NoFrame);
    m_text_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text_area->setWidgetResizable(true);
    m_text_area->setWidget(label);
    m_text_area->setMinimumSize(text.width() + m_text_area->verticalScrollBar()->sizeHint().width(),
                                room.height() - around_text);
    grid->addWidget(m_text_area, row, column, row_span, column_span);
    // Made while the box is shown: shown by hand.
    m_text_area->show();
    setFixedSize(std::max(width(), minimumSizeHint().width()), room.height());
}
