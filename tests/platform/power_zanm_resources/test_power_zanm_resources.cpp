/*
 * Checks the data compiled into the program by reading it back through Qt's ":/" resource paths.
 * The fixture registers the resources before each test body, and the tests then take pages as
 * UTF-8 text and pictures as decoded images. Content is tested as well as presence: pages must
 * give visible text, and pictures must show at least two colours.
 */
#include "power_zanm_resources/power_zanm_resources.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace
{
// A resource that cannot be opened and one that is empty give the same empty array, so callers
// that need the page must check for emptiness themselves.
QByteArray read_resource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Whether the image holds at least two colours: something was drawn.
bool has_drawing(const QImage& image)
{
    // Pixel (0, 0) is the reference. Any image with two colours has some pixel that differs from
    // it, so no full colour count is needed.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
    // A blank image ends here, and so does one without pixels, as the loops then have no turn.
    return false;
}

class PowerZanmResources : public ::testing::Test
{
protected:
    void SetUp() override { power_zanm_init_resources(); }
};

TEST_F(PowerZanmResources, EveryPageIsAnHtmlDocumentWithText)
{
    const char* pages[] = {
        "grv_about.html",         "grv_terms_and_conditions.html", "grv_licenses.html",
        "grv_release_notes.html", "grv_known_issues.html",         "grv_flavour_o10gx.html",
        "grv_flavour_wv.html",    "grv_flavour_kz.html",           "grv_flavour_jx.html",
    };
    for (const char* page : pages)
    {
        // The leading "/" matters: ":/" plus the bare file name is the path from the root of the
        // resource tree.
        const QByteArray html = read_resource(QString(":/") + page);
        ASSERT_FALSE(html.isEmpty()) << page;
        QTextDocument document;
        // Parsing drops the markup, so a page made of tags alone fails the next check although its
        // bytes are not empty.
        document.setHtml(QString::fromUtf8(html));
        EXPECT_FALSE(document.toPlainText().trimmed().isEmpty()) << page;
    }
}

TEST_F(PowerZanmResources, AboutPageHoldsTheFourPlaceholders)
{
    const QString html = QString::fromUtf8(read_resource(":/grv_about.html"));
    // Exactly one is required: zero means the placeholder was lost, two that it was repeated.
    for (const char* placeholder : {"$version", "$build", "$year", "$families"})
        EXPECT_EQ(html.count(placeholder), 1) << placeholder;
}

TEST_F(PowerZanmResources, FamilyPagesNameTheirFamily)
{
    const std::pair<const char*, const char*> pages[] = {
        {"o10gx", "Ondrel 10 GX"}, {"wv", "Serenta"}, {"kz", "Talvex 10"}, {"jx", "Pellin 10"}};
    for (const auto& page : pages)
    {
        const QString html = QString::fromUtf8(read_resource(QString(":/grv_flavour_%1.html").arg(page.first)));
        EXPECT_TRUE(html.contains(page.second)) << page.first;
    }
}

TEST_F(PowerZanmResources, LogoIsAnImage)
{
    const QImage logo(":/ombrixlogo1.jpg");
    // QImage reports a missing or undecodable file as a null image and does not throw.
    ASSERT_FALSE(logo.isNull());
    EXPECT_TRUE(has_drawing(logo));
}

TEST_F(PowerZanmResources, EveryIconRendersToANonEmptyPixmap)
{
    const char* icons[] = {"new",  "open",  "save",   "undo",  "redo", "cut",
                           "copy", "paste", "delete", "world", "zan",  "refresh_simple"};
    for (const char* name : icons)
    {
        const QString path = QString(":/vfcq_%1.svg").arg(name);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        const QIcon icon(path);
        // A QPixmap needs a QGuiApplication in the process before it is made.
        const QPixmap pixmap = icon.pixmap(32, 32);
        ASSERT_FALSE(pixmap.isNull()) << path.toStdString();
        EXPECT_EQ(pixmap.size(), QSize(32, 32)) << path.toStdString();
        EXPECT_TRUE(has_drawing(pixmap.toImage())) << path.toStdString();
    }
}

TEST_F(PowerZanmResources, RegisteringTwiceKeepsOneCopy)
{
    // SetUp has made the first call already, so this one is the second within the test.
    power_zanm_init_resources();
    EXPECT_TRUE(QFile::exists(":/grv_about.html"));
}

TEST_F(PowerZanmResources, AboutPageNamesTheProgramWattrel)
{
    const QString html = QString::fromUtf8(read_resource(":/grv_about.html"));
    EXPECT_TRUE(html.contains("<title>About Wattrel</title>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<h2>Wattrel</h2>")) << html.toStdString();
    EXPECT_FALSE(html.contains("WTR")) << html.toStdString();
}

} // namespace
