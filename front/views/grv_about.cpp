/*
 * Shows five HTML pages in a dialog and writes the release's details into the first of them. The
 * public constructor delegates to the one taking a page folder, which registers the resources,
 * builds the widgets, loads the pages and then fills the placeholders, in that order.
 */
#include "grv_about.h"

#include "grv_controller.h"
#include "grv_screen_fit.h"
#include "grv_version.h"

#include "power_zanm_resources/power_zanm_resources.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace
{
// The display names of the families this build supports, in family order,
// separated by ", ".
QString supported_families()
{
    QString families;
    for (const ZAN_FAMILY family :
         {ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::WAVENHOLT, ZAN_FAMILY::KAZRIN, ZAN_FAMILY::JAXMOOR})
    {
        if (!GRV_CONTROLLER::is_family_supported(family))
        {
            continue;
        }
        // The separator goes in front of each name but the first added, so a skipped family leaves
        // no stray comma.
        if (!families.isEmpty())
        {
            families += ", ";
        }
        families += GRV_CONTROLLER::get_family_name(family);
    }
    return families;
}
} // namespace

GRV_ABOUT::GRV_ABOUT(QWidget* parent) : GRV_ABOUT(parent, "qrc:/")
{
}

GRV_ABOUT::GRV_ABOUT(QWidget* parent, const QString& page_folder) : QDialog(parent)
{
    // Comes before the pages are loaded, as "qrc:/" addresses resolve only to registered
    // resources.
    power_zanm_init_resources();
    setupUi(this);

    m_about_text->setSource(QUrl(page_folder + "grv_about.html", QUrl::TolerantMode));
    m_terms_and_conditions->setSource(QUrl(page_folder + "grv_terms_and_conditions.html", QUrl::TolerantMode));
    m_license_information->setSource(QUrl(page_folder + "grv_licenses.html", QUrl::TolerantMode));
    m_release_notes->setSource(QUrl(page_folder + "grv_release_notes.html", QUrl::TolerantMode));
    m_known_issues->setSource(QUrl(page_folder + "grv_known_issues.html", QUrl::TolerantMode));

    // Needs the about page loaded, since the texts are replaced in its document.
    fill_placeholder("version", GRV_VERSION_TEXT);
    fill_placeholder("build", GRV_BUILD_NUMBER);
    fill_placeholder("year", GRV_BUILD_YEAR);
    fill_placeholder("families", supported_families());
}

void GRV_ABOUT::showEvent(QShowEvent* event)
{
    // Placed by the dialog first, then fitted.
    QDialog::showEvent(event);
    grv_fit_to_screen(*this);
}

void GRV_ABOUT::fill_placeholder(const QString& key, const QString& value)
{
    QTextCursor cursor = m_about_text->document()->find("$" + key);
    if (!cursor.isNull())
    {
        // find() returns a cursor with the match selected, so inserting replaces "$" and the key.
        cursor.insertText(value);
    }
}
