/*
 * Exercises a scrollable message dialog through its widgets: the tests find the text view and the
 * buttons among its children and click them as a user would. One test covers size, scrolling and
 * what Copy leaves on the clipboard, the other covers rendered markup and how OK ends the modal
 * loop.
 */
#include "grv_scrollable_dialog.h"

#include "grv_screen_fit.h"

#include "qt_printers.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QtTest>

#include <gtest/gtest.h>

namespace
{
QPushButton* button_with_text(const QDialog& dialog, const QString& text)
{
    // The match is exact and includes the ampersand of the shortcut; null comes back when no
    // button has the text.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}
} // namespace

TEST(GrvScrollableDialog, CopyPutsTheWholeTextOnTheClipboardAndLeavesItSelected)
{
    QStringList lines;
    for (int line = 1; line <= 200; ++line)
        lines << QString("Warning %1: &lt;value&gt; ignored").arg(line);
    GRV_SCROLLABLE_DIALOG dialog("Import warnings", lines.join("<br>"), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Import warnings");
    // 800 x 700 where the screen has room for it and its frame.
    EXPECT_EQ(dialog.size(), QSize(800, 700).boundedTo(grv_room_on_screen(dialog).size()));
    EXPECT_TRUE(dialog.isSizeGripEnabled());

    auto* view = dialog.findChild<QTextEdit*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0) << "more lines than fit: the view scrolls";

    // Emptied first, so that text left by another test cannot satisfy the checks below.
    QApplication::clipboard()->clear();
    QPushButton* copy = button_with_text(dialog, "&Copy");
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    const QString expected = QString(lines.join("\n")).replace("&lt;", "<").replace("&gt;", ">");
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasHtml());
    EXPECT_EQ(view->textCursor().selection().toPlainText(), expected);
    EXPECT_TRUE(dialog.isVisible()) << "Copy does not close the dialog";
}

TEST(GrvScrollableDialog, OkAcceptsAndMarkupIsRendered)
{
    GRV_SCROLLABLE_DIALOG dialog("Title", "<b>bold</b> text", nullptr);
    auto* view = dialog.findChild<QTextEdit*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText(), "bold text");
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QPushButton* ok = button_with_text(dialog, "&OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(box->buttonRole(ok), QDialogButtonBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(button_with_text(dialog, "&Copy")), QDialogButtonBox::ActionRole);

    // exec() blocks in its own event loop, so the click must be queued beforehand; the zero timer
    // fires once that loop runs.
    QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}
