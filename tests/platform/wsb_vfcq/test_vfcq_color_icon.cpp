/*
 * Checks the colours, icons and thin widget classes that stand over Qt. Colours and icons are
 * asked for partly by raw resource number, so the tests fix what those numbers give. Icons are
 * compared with the standard icons of the application's current style, which makes the result
 * independent of the platform's look.
 */
#include "wsb_vfcq/vfcq_color.h"
#include "wsb_vfcq/vfcq_dock_widget.h"
#include "wsb_vfcq/vfcq_icon.h"
#include "wsb_vfcq/vfcq_tree_view.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

TEST(VfcqColor, MessageColoursAreDarkRedDarkOrangeAndBlack)
{
    const QColor error = VFCQ_COLOR(VFCQ_COLOR_MESSAGE_ERROR_TEXT).get_color();
    const QColor warning = VFCQ_COLOR(VFCQ_COLOR_MESSAGE_WARNING_TEXT).get_color();
    // Numbers 440 and 438 must give the same colours as the named error and warning resources,
    // while 437 and 1 both give black.
    EXPECT_EQ(VFCQ_COLOR(static_cast<VFCQ_COLOR_RESOURCE>(437)).get_color(), QColor(Qt::black));
    EXPECT_EQ(VFCQ_COLOR(static_cast<VFCQ_COLOR_RESOURCE>(440)).get_color(), error);
    EXPECT_EQ(VFCQ_COLOR(static_cast<VFCQ_COLOR_RESOURCE>(438)).get_color(), warning);
    EXPECT_EQ(VFCQ_COLOR(static_cast<VFCQ_COLOR_RESOURCE>(1)).get_color(), QColor(Qt::black));
    // Red dominates the error colour; the warning colour is orange: red over green over blue.
    EXPECT_GT(error.red(), 100);
    EXPECT_EQ(error.green(), 0);
    EXPECT_GT(warning.red(), warning.green());
    EXPECT_GT(warning.green(), warning.blue());
    // Both stay dark enough to read on white.
    EXPECT_LT(error.lightness(), 128);
    EXPECT_LT(warning.lightness(), 128);
}

TEST(VfcqIcon, NumberedIconsComeFromTheStyleAndOthersAreNull)
{
    // QIcon has no equality operator, so two icons count as the same when their 16 x 16 renderings
    // have equal pixels.
    QStyle* style = QApplication::style();
    const auto same = [](const QIcon& a, const QIcon& b) {
        return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
    };
    const std::pair<int, QStyle::StandardPixmap> icons[] = {
        {156, QStyle::SP_MessageBoxCritical},    {159, QStyle::SP_MessageBoxWarning},
        {158, QStyle::SP_MessageBoxInformation}, {171, QStyle::SP_BrowserReload},
        {330, QStyle::SP_MessageBoxCritical},    {335, QStyle::SP_MessageBoxWarning},
    };
    for (const auto& icon : icons)
    {
        const QIcon got = vfcq_get_icon(static_cast<VFCQ_ICON_ENUM>(icon.first));
        // This must come before the comparison, because two null icons would render to equal null
        // images and pass.
        ASSERT_FALSE(got.isNull()) << icon.first;
        EXPECT_TRUE(same(got, style->standardIcon(icon.second))) << icon.first;
    }
    EXPECT_TRUE(vfcq_get_icon(static_cast<VFCQ_ICON_ENUM>(157)).isNull());
}

TEST(VfcqWidgets, TreeViewAndDockWidgetAreTheirQtBases)
{
    QWidget parent;
    VFCQ_TREE_VIEW tree(&parent, 0);
    VFCQ_DOCK_WIDGET dock(&parent, Qt::WindowFlags());
    EXPECT_EQ(tree.parentWidget(), &parent);
    // superClass() goes one step up the meta-object chain, so this also needs each class to have a
    // meta-object of its own; without one, the step would start at the Qt class and give that
    // class's base.
    EXPECT_STREQ(tree.metaObject()->superClass()->className(), "QTreeView");
    EXPECT_STREQ(dock.metaObject()->superClass()->className(), "QDockWidget");
}
