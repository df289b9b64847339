#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

// A message too long for a message box, in a large, resizable, read-only
// text view with an OK button and a Copy button that puts the whole text on
// the clipboard. The text is HTML (line breaks as "<br>"). The dialog opens
// inside the room on its screen (grv_fit_to_screen).
class GRV_SCROLLABLE_DIALOG : public QDialog
{
    Q_OBJECT

public:
    GRV_SCROLLABLE_DIALOG(const QString& title, const QString& text, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

protected slots:
    // Selects the whole text and copies it, as rich and as plain text; the
    // text stays selected.
    void on_copy();

private:
    QVBoxLayout* m_layout;
    QDialogButtonBox* m_button_box;
    QTextEdit* m_text_view;
    QPushButton* m_ok_button;
    QPushButton* m_copy_button;
};
