/*
 * Builds the about dialog and reads its widgets back directly, first with the pages bundled into
 * the program and then, through a small subclass, with pages written for the tests. The pages are
 * compared as plain text, which shows how placeholders such as $version and the family list were
 * filled while the dialog was being constructed. That is why the scripted back end and the
 * recording translator are set up before the dialog they influence. Links are followed with a
 * recorder in place of the desktop browser, and the modal runs arrange their answer before exec()
 * blocks.
 */
#include "grv_about.h"

#include "grv_version.h"

#include "modal_answer.h"
#include "qt_printers.h"
#include "recording_translator.h"
#include "scripted_back_end.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// The about box showing the test's own pages (compiled in under
// ":/test_about/<case>/").
class TEST_ABOUT : public GRV_ABOUT
{
public:
    // The trailing slash belongs to the prefix, to which the dialog appends its page names:
    // "twice" leads to qrc:/test_about/twice/grv_licenses.html.
    explicit TEST_ABOUT(const char* test_case) : GRV_ABOUT(nullptr, QString("qrc:/test_about/%1/").arg(test_case)) {}
};

// Trimming removes blank space around the page, so an expectation whose own end may be blank has
// to be trimmed as well.
QString page_text(const QTextBrowser* browser)
{
    return browser->document()->toPlainText().trimmed();
}

// Records the addresses handed to the desktop for one URL scheme while it
// lives, so that nothing is launched.
class URL_RECORDER : public QObject
{
    Q_OBJECT

public:
    explicit URL_RECORDER(const QString& scheme) : m_scheme(scheme)
    {
        // QDesktopServices finds the method by its name at run time, so open() has to stay a slot
        // taking a QUrl, and the class needs Q_OBJECT and the .moc include at the end.
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    // Gives the scheme back, so that a later test's links do not end up in a recorder that is
    // gone.
    ~URL_RECORDER() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    QList<QUrl> m_opened;

public slots:
    void open(const QUrl& url) { m_opened << url; }

private:
    // Kept because the destructor must release the same scheme that the constructor claimed.
    QString m_scheme;
};
} // namespace

TEST(GrvAbout, FormSettingsAndTheBundledPages)
{
    // Has to exist before the dialog, whose texts are looked up during construction. An entry is
    // the context and the source text joined by a bar, such as "GRV_ABOUT|About".
    RECORDING_TRANSLATOR texts;
    GRV_ABOUT about;
    for (const char* text : {"About", "&Terms and Conditions", "&Known Issues"})
        EXPECT_TRUE(texts.m_texts.contains(QString("GRV_ABOUT|") + text)) << text;
    EXPECT_EQ(about.objectName(), "GRV_ABOUT");
    EXPECT_EQ(about.size(), QSize(992, 529));
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_FALSE(about.windowIcon().isNull());
    // The three groups are checked separately because a palette holds its own colours for an
    // active, an inactive and a disabled window.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        EXPECT_EQ(about.palette().color(group, QPalette::Base), QColor(255, 255, 255));
        EXPECT_EQ(about.palette().color(group, QPalette::Window), QColor(255, 255, 255));
    }
    EXPECT_EQ(about.m_horizontal_layout->stretch(0), 3);
    EXPECT_EQ(about.m_horizontal_layout->stretch(1), 4);
    EXPECT_EQ(about.m_about_text->minimumSize(), QSize(0, 400));
    EXPECT_EQ(about.m_about_text->frameShape(), QFrame::NoFrame);

    const QStringList tabs = {"&Terms and Conditions", "&License Information", "&Release Notes", "&Known Issues"};
    // A wrong number of tabs ends the test here, before the titles are compared by index.
    ASSERT_EQ(about.m_tab_widget->count(), tabs.size());
    for (int index = 0; index < tabs.size(); ++index)
        EXPECT_EQ(about.m_tab_widget->tabText(index), tabs[index]);
    EXPECT_EQ(about.m_tab_widget->currentIndex(), 0);

    const std::vector<std::pair<QTextBrowser*, const char*>> sources = {
        {about.m_about_text, "qrc:/grv_about.html"},
        {about.m_terms_and_conditions, "qrc:/grv_terms_and_conditions.html"},
        {about.m_license_information, "qrc:/grv_licenses.html"},
        {about.m_release_notes, "qrc:/grv_release_notes.html"},
        {about.m_known_issues, "qrc:/grv_known_issues.html"},
    };
    // The address alone would not show that the resource was found, so the page must also have
    // some text.
    for (const auto& [browser, source] : sources)
    {
        EXPECT_EQ(browser->source(), QUrl(source)) << source;
        EXPECT_FALSE(page_text(browser).isEmpty()) << source;
    }

    // The bundled about page with every placeholder filled.
    const QString text = page_text(about.m_about_text);
    // Placeholders start with a dollar sign, so one left over means a name that the dialog did not
    // fill.
    EXPECT_FALSE(text.contains('$')) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("Version %1 (build %2)").arg(GRV_VERSION_TEXT, GRV_BUILD_NUMBER)));
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(GRV_VERSION_TEXT).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d{4}$").match(GRV_BUILD_YEAR).hasMatch());
    EXPECT_TRUE(text.contains(QString("Copyright \u00a9 %1").arg(GRV_BUILD_YEAR)));
}

// The supported set is given to the back end before the dialog is built, and the last line of the
// page must name those families by display name, separated by commas.
TEST(GrvAbout, FamiliesListTheSupportedOnesInFamilyOrder)
{
    struct CASE
    {
        // A std::set sorts by enum value, so the order in which a case writes its families has no
        // effect on the result.
        std::set<ZAN_FAMILY> supported;
        const char* listed;
    };
    const std::vector<CASE> cases = {
        {{ZAN_FAMILY::WAVENHOLT, ZAN_FAMILY::KAZRIN}, "Serenta, Talvex 10"},
        {{ZAN_FAMILY::JAXMOOR, ZAN_FAMILY::ONDREL10GX}, "Ondrel 10 GX, Pellin 10"},
        {{ZAN_FAMILY::KAZRIN}, "Talvex 10"},
        {{}, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.listed);
        SCRIPTED_BACK_END back_end;
        back_end.set_supported_families(c.supported);
        TEST_ABOUT about("twice");
        // With no supported family "Families: " is trimmed to "Families:", which matches the page
        // text because page_text() trims that as well.
        EXPECT_TRUE(page_text(about.m_about_text).endsWith(QString("\nFamilies: %1").arg(c.listed).trimmed()))
            << page_text(about.m_about_text).toStdString();
    }
}

// "twice" names $version two times and keeps the second as written, "capitals" spells the
// placeholders in another case and still gets them filled, and "missing" has no build line, which
// must not stop the year and the families after it from being filled.
TEST(GrvAbout, OnlyTheFirstOccurrenceOfAPlaceholderInAnyCaseIsFilled)
{
    SCRIPTED_BACK_END back_end;
    back_end.set_supported_families({ZAN_FAMILY::WAVENHOLT, ZAN_FAMILY::KAZRIN});
    struct CASE
    {
        const char* test_case;
        QString expected;
    };
    // The three values are QStrings so that one arg() call can take them together. It replaces the
    // markers in a single pass and does not search the inserted text again.
    const QString version = GRV_VERSION_TEXT;
    const QString build = GRV_BUILD_NUMBER;
    const QString year = GRV_BUILD_YEAR;
    const std::vector<CASE> cases = {
        {"twice", QString("Version %1, again $version\nBuild %2\nYear %3\nFamilies: Serenta, Talvex 10")
                      .arg(version, build, year)},
        {"capitals", QString("Version %1\nBuild %2\nYear %3\nFamilies: Serenta, Talvex 10").arg(version, build, year)},
        {"missing", QString("Version %1\nYear %2\nFamilies: Serenta, Talvex 10").arg(version, year)},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.test_case);
        TEST_ABOUT about(c.test_case);
        EXPECT_EQ(page_text(about.m_about_text), c.expected);
    }
}

// The about text follows no link by itself, the licence page follows links and sends outside ones
// to the desktop, and the other three follow links but never send one to the desktop.
TEST(GrvAbout, OnlyTheLicencePageOpensOutsideLinksInTheDesktopBrowser)
{
    TEST_ABOUT about("twice");
    EXPECT_FALSE(about.m_about_text->openLinks());
    EXPECT_TRUE(about.m_license_information->openLinks());
    EXPECT_TRUE(about.m_license_information->openExternalLinks());
    for (QTextBrowser* browser : {about.m_terms_and_conditions, about.m_release_notes, about.m_known_issues})
    {
        EXPECT_TRUE(browser->openLinks()) << browser->objectName().toStdString();
        EXPECT_FALSE(browser->openExternalLinks()) << browser->objectName().toStdString();
    }
    // Compared as an exact set. Keyboard access to links is part of it, and the Tab and Return
    // presses further down depend on that.
    const auto links = Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;
    EXPECT_EQ(about.m_license_information->textInteractionFlags(), links);
    EXPECT_EQ(about.m_terms_and_conditions->textInteractionFlags(), links);
    EXPECT_TRUE(about.m_license_information->isReadOnly());
    EXPECT_TRUE(about.m_terms_and_conditions->isReadOnly());

    // The licence page's outside link, reached by keyboard and followed, goes
    // to the desktop (recorded here instead of launched) and the page stays.
    URL_RECORDER recorder("https");
    // The licence tab is brought to the front and the window exposed first, because the browser
    // must be visible to take the focus and the keys.
    about.m_tab_widget->setCurrentWidget(about.m_license_information_tab);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    about.m_license_information->setFocus();
    // Tab moves to the first link of the page and Return follows it.
    QTest::keyClick(about.m_license_information, Qt::Key_Tab, Qt::NoModifier);
    QTest::keyClick(about.m_license_information, Qt::Key_Return);
    // Stops here when nothing was opened, since front() on an empty list is not allowed.
    ASSERT_EQ(recorder.m_opened.size(), 1);
    EXPECT_EQ(recorder.m_opened.front(), QUrl("https://example.org/licence"));
    // An unchanged source shows that the browser did not also try to load the outside address
    // itself.
    EXPECT_EQ(about.m_license_information->source(), QUrl("qrc:/test_about/twice/grv_licenses.html"));
}

TEST(GrvAbout, RunsModallyUntilClosed)
{
    GRV_ABOUT about;
    // Must be arranged before exec(), which does not return until the dialog has been closed.
    const auto seen = answer_next_modal();
    EXPECT_EQ(about.exec(), QDialog::Rejected);
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->title, "About");
}

// The box closes by its Close button and by Escape, without the window
// manager's title bar.
TEST(GrvAbout, ClosesByItsButtonAndByEscape)
{
    const std::vector<std::function<void(QWidget*)>> closers = {
        [](QWidget* dialog) {
            // The button is found through the dialog's button box by its standard role, so its
            // label may be translated.
            QAbstractButton* const close = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
            ASSERT_NE(close, nullptr);
            EXPECT_TRUE(close->isVisible());
            close->click();
        },
        [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }};
    for (const auto& closer : closers)
    {
        // A new dialog for each way of closing, so that the second does not start from the state
        // left by the first.
        GRV_ABOUT about;
        bool closed_by_it = false;
        const auto seen = answer_next_modal([&](QWidget* dialog) {
            closer(dialog);
            // Read straight after the closer has run. The result of exec() cannot tell who closed
            // the box, as it is Rejected in the plain modal test too, where no closer is given.
            closed_by_it = !dialog->isVisible();
        });
        EXPECT_EQ(about.exec(), QDialog::Rejected);
        EXPECT_TRUE(seen->seen);
        EXPECT_TRUE(closed_by_it);
    }
}

#include "test_grv_about.moc"
