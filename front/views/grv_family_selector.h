#pragma once

#include "grv_family.h"

#include "ui_grv_family_selector.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

// The dialog in which the user chooses the family of an estimate and,
// optionally, an existing design file, whose family it reads as soon as the
// file is named. Its parent must lie inside a main window that offers a file
// manager.
class GRV_FAMILY_SELECTOR : public QDialog, public Ui::GRV_FAMILY_SELECTOR
{
    Q_OBJECT

public:
    // Why the dialog is shown.
    enum MESSAGE
    {
        NO_MESSAGE = 0,
        BAD_DESIGN_FILE = 1,
        UNSUPPORTED_CMDLINE_FAMILY = 2,
        UNSUPPORTED_DESIGN_FAMILY = 3,
        UNSUPPORTED_PROJECT_FAMILY = 4,
        CMDLINE_FAMILY_MISMATCH = 5,
        PROJECT_FAMILY_MISMATCH = 6
    };

    GRV_FAMILY_SELECTOR(ZAN_FAMILY family,
                        QWidget* parent,
                        MESSAGE message,
                        const QString& design_file,
                        Qt::WindowFlags flags = Qt::WindowFlags());

    // The chosen family; ZAN_FAMILY::INVALID while none is selected.
    ZAN_FAMILY family() const;
    // The design-file field while an existing file is to be opened, else empty.
    QString design_filename() const;
    void set_open_existing_design_file(bool open);

    // The text the dialog shows for the message, translated; empty for
    // NO_MESSAGE.
    static QString message_text(MESSAGE message);
    // Shows the text in place of the message's own (the reason why a design
    // file named on the command line cannot be opened as it is); the
    // message's icon stays.
    void set_message_text(const QString& text);
    // Shows the reader's reason why the design file named cannot be opened,
    // with the error icon, whatever message the dialog showed before, and
    // puts the focus on the design-file field.
    void show_refusal(const QString& reason);

protected slots:
    void on_m_open_existing_design_file_toggled(bool checked);
    void on_m_override_design_family_stateChanged(int state);
    void on_m_choose_design_file_clicked();
    void on_m_family_list_itemSelectionChanged();
    void on_m_family_list_doubleClicked(QModelIndex index);
    void on_m_design_file_currentTextChanged(QString text);

protected:
    // Fits the dialog into the room on its screen; its family description
    // scrolls when the room is low.
    void showEvent(QShowEvent* event) override;

    void refresh_family_list();
    void refresh_family_text(ZAN_FAMILY family);
    void populate_family_list();
    void populate_recent_files();
    void populate_message(MESSAGE message);
    void sync_family_list_selection(const QString& name);

private:
    void enable_ok(ZAN_FAMILY family);

    GRV_FAMILY m_family_holder;
    QString m_design_file_family;
};
