#pragma once

#include "grv_export.h"
#include "ui_grv_about.h"

#include <QDialog>
#include <QString>

// The about box of the standalone front end: the about page with the
// release's version, build number, year and supported families filled in,
// and four tabs with the terms and conditions, the licences, the release
// notes and the known issues. The caller runs it modally and destroys it.
class GRV_EXPORT GRV_ABOUT : public QDialog, public Ui::GRV_ABOUT
{
    Q_OBJECT

public:
    explicit GRV_ABOUT(QWidget* parent = nullptr);

protected:
    // Fits the box into the room on its screen.
    void showEvent(QShowEvent* event) override;

    // Shows the pages found under `page_folder` (a URL ending in "/", the
    // resource library's "qrc:/" for the public constructor).
    GRV_ABOUT(QWidget* parent, const QString& page_folder);

private:
    // Replaces the first occurrence of "$" + key in the about page, found
    // without case; a page without it stays as it is.
    void fill_placeholder(const QString& key, const QString& value);
};
