#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// Opens a link through the desktop's launcher (by default
// QDesktopServices::openUrl). When nothing can open it, the user is told so
// in a message beside the parent, which names the link's target so that it
// can be opened by hand; the message does not wait for an answer. Returns
// whether the link was opened.
bool grv_open_link(QWidget* parent,
                   const QUrl& link,
                   const std::function<bool(const QUrl&)>& opener = std::function<bool(const QUrl&)>());

// A link of the program's own pages: a relative one names a file below the
// common data folder, any other is taken as it is.
QUrl grv_resolve_link(const QString& link);
