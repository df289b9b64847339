// Links of the windows: opened through the launcher, and named to the user
// when nothing opens them.

#include "grv_open_link.h"

#include "ksb_gen/gen_paths.h"

#include <QDir>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

// The launcher is passed in as a lambda that records the link and returns a set answer, so nothing
// is opened outside the test.
TEST(GrvOpenLink, AnOpenedLinkShowsNoMessageAndAFailedOneNamesItsTarget)
{
    const struct
    {
        QUrl m_link;
        bool m_opens;
        // The text the message must contain. For a local file that is the plain path, without the
        // file scheme.
        QString m_target;
    } cases[] = {
        {QUrl(QStringLiteral("https://example.org/guide.html")), true, QString()},
        {QUrl(QStringLiteral("https://example.org/guide.html")), false,
         QStringLiteral("https://example.org/guide.html")},
        {QUrl::fromLocalFile(QStringLiteral("/data/doc/index.html")), false, QStringLiteral("/data/doc/index.html")},
    };
    for (const auto& c : cases)
    {
        QWidget parent;
        QUrl asked;
        const bool opened = grv_open_link(&parent, c.m_link, [&](const QUrl& url) {
            asked = url;
            return c.m_opens;
        });

        EXPECT_EQ(asked, c.m_link);
        EXPECT_EQ(opened, c.m_opens);
        // Found as a child of the parent by object name. It is still visible after the call has
        // returned, so the message does not block the caller.
        auto* const message = parent.findChild<QMessageBox*>(QStringLiteral("grv_open_link_message"));
        if (c.m_opens)
        {
            EXPECT_EQ(message, nullptr);
            continue;
        }
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_TRUE(message->text().contains(c.m_target)) << message->text().toStdString();
        message->close();
    }
}

// A relative link is joined to the folder that gen_get_common_misc_fullpath returns; a link with a
// scheme of its own passes unchanged.
TEST(GrvOpenLink, RelativeLinksNameFilesOfTheDataFolder)
{
    const QString folder = QString::fromStdString(gen_get_common_misc_fullpath());
    EXPECT_EQ(grv_resolve_link(QStringLiteral("doc/pin_connection_guidelines.html")),
              QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("doc/pin_connection_guidelines.html"))));
    EXPECT_EQ(grv_resolve_link(QStringLiteral("https://example.org/x")), QUrl(QStringLiteral("https://example.org/x")));
}
