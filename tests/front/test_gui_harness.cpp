// The GUI test harness itself: widgets are clicked and drawn offscreen, and
// every modal dialog, message box or popup menu is answered.

#include "modal_answer.h"
#include "qt_printers.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <gtest/gtest.h>

TEST(GuiHarness, ClickRunsTheSlotAndTheWidgetDrawsToAnImage)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("Recalculate", &window);
    layout->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    // A window that is not yet exposed may not have been laid out or drawn, so the click and the
    // grab below wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // grab() returns device pixels while size() is in logical ones, so the ratio keeps the check
    // valid on a scaled screen.
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatioF());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2) << "the button and its text are drawn";
}

TEST(GuiHarness, TextIsDrawnInDejaVuSans)
{
    // QFontInfo reports the font actually used; QFont would merely repeat the family asked for,
    // even if it were not installed.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "DejaVu Sans");
}

TEST(GuiHarness, MessageBoxIsAnsweredWithTheChosenButton)
{
    // The answer is set up first because question() blocks in its own event loop until the box is
    // closed.
    const auto seen = answer_next_message_box(QMessageBox::No);
    const int result = QMessageBox::question(nullptr, "WTR Message", "Save the changes?");
    EXPECT_EQ(result, QMessageBox::No);
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->class_name, "QMessageBox");
    EXPECT_EQ(seen->title, "WTR Message");
    EXPECT_EQ(seen->text, "Save the changes?");
}

TEST(GuiHarness, DialogLeftOpenByTheAnswerIsRejected)
{
    QDialog dialog;
    dialog.setWindowTitle("Family");
    bool answered = false;
    // The callback notes the dialog and does not close it, so the Rejected result comes from the
    // harness.
    const auto seen = answer_next_modal([&](QWidget* widget) { answered = widget == &dialog; });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(answered);
    EXPECT_EQ(seen->title, "Family");
}

TEST(GuiHarness, PopupMenuIsAnsweredAndClosed)
{
    QMenu menu;
    QAction* copy = menu.addAction("Copy");
    QStringList texts;
    answer_next_modal([&](QWidget* widget) {
        for (QAction* action : widget->actions())
            texts << action->text();
    });
    // exec() returns the chosen action, so null means that the menu was closed without a choice.
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);
    EXPECT_EQ(texts, QStringList{copy->text()});
}

TEST(GuiHarness, ModalThatWasAlreadyOpenIsNotTheNextOne)
{
    QDialog outer;
    bool inner_answered = false;
    // The inner answer is requested while the outer dialog is still open and must wait for the
    // message box. The accept comes last, which makes the outer result Accepted.
    answer_next_modal([&](QWidget*) {
        answer_next_message_box(QMessageBox::Ok);
        QMessageBox::information(&outer, "Inner", "Nested");
        inner_answered = true;
        outer.accept();
    });
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_TRUE(inner_answered);
}
