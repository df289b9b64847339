#pragma once

#include <QMessageBox>

class QScrollArea;
class QShowEvent;

// A message box that opens inside the room on its screen
// (grv_fit_to_screen): a text too long for the room scrolls beside the
// box's icon, above its buttons, rather than pushing the box beyond the
// screen's edges.
class GRV_MESSAGE_BOX : public QMessageBox
{
    Q_OBJECT

public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Puts the text into a scroll area when the box would be taller than the
    // room on its screen, and makes the box as high as the room.
    void fit_text();

    QScrollArea* m_text_area = nullptr;
};
