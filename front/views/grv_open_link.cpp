/*
 * Opens links outside the program and turns the relative links of its pages into local file
 * addresses.
 */
#include "grv_open_link.h"

#include "ksb_gen/gen_paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>

bool grv_open_link(QWidget* parent, const QUrl& link, const std::function<bool(const QUrl&)>& opener)
{
    // A given opener replaces the desktop's launcher; an empty function selects it.
    const bool opened = opener ? opener(link) : QDesktopServices::openUrl(link);
    if (opened)
        return true;
    const QString target = link.isLocalFile() ? QDir::toNativeSeparators(link.toLocalFile()) : link.toString();
    auto* const message = new QMessageBox(
        QMessageBox::Information, QCoreApplication::translate("GRV_OPEN_LINK", "Link"),
        QCoreApplication::translate("GRV_OPEN_LINK", "No program to open this link was found. Open it by hand:\n%1")
            .arg(target),
        QMessageBox::Ok, parent);
    message->setObjectName(QStringLiteral("grv_open_link_message"));
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->open();
    return false;
}

QUrl grv_resolve_link(const QString& link)
{
    const QUrl url(link);
    if (!url.isRelative())
        return url;
    // filePath() joins a relative name to the folder but returns an absolute path unchanged.
    return QUrl::fromLocalFile(QDir(QString::fromStdString(gen_get_common_misc_fullpath())).filePath(link));
}
