#include "grv_message_box.h"

#include "grv_screen_fit.h"

#include "qt_printers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QtTest>

#include <gtest/gtest.h>

namespace
{
QString lines_of_text(int lines)
{
    QStringList text;
    for (int line = 1; line <= lines; ++line)
        text << QStringLiteral("Row %1: the value \"fast\" was not taken; the default is used.").arg(line);
    return text.join(QLatin1Char('\n'));
}
} // namespace

// A box of many lines opens inside the room on its screen and scrolls its
// text beside its icon; a box of a few lines is a plain message box.
TEST(GrvMessageBox, ATextTooLongForTheScreenScrollsInsideTheRoom)
{
    const struct
    {
        int lines;
        bool scrolls;
    } cases[] = {{3, false}, {120, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lines);
        const QString text = lines_of_text(c.lines);
        GRV_MESSAGE_BOX box(QMessageBox::Critical, QStringLiteral("WTR Error"), text, QMessageBox::Ok);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QCoreApplication::processEvents();
        const QRect room = grv_room_on_screen(box);
        const QRect place = box.geometry();
        EXPECT_TRUE(room.contains(place))
            << place.width() << "x" << place.height() << " at " << place.x() << "," << place.y() << " in "
            << room.width() << "x" << room.height() << " at " << room.x() << "," << room.y();
        auto* const label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        const auto* area = box.findChild<QScrollArea*>();
        EXPECT_EQ(area != nullptr, c.scrolls);
        if (area != nullptr)
        {
            EXPECT_EQ(area->widget(), label);
            EXPECT_EQ(box.height(), room.height());
            EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
            // The whole text lies in the area, none of its lines cut.
            EXPECT_GE(label->height(),
                      label->wordWrap() ? label->heightForWidth(label->width()) : label->minimumSizeHint().height());
            EXPECT_GE(area->viewport()->width(), label->wordWrap() ? 0 : label->minimumSizeHint().width());
        }
        box.close();
    }
}
