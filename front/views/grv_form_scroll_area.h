#pragma once

#include <QScrollArea>

class QEvent;

// A scroll area that holds a form of the Main page or of a dock: it asks for
// the height that its form needs now, so that the form shows whole where
// its page or dock has the room. (A QScrollArea keeps the size hint its
// widget had when it was first asked, and at most 24 lines: a form whose
// rows were removed or hidden since went on asking for their height, which
// the page then left empty below it while the form beside it scrolled.) A
// row shown or hidden lays out what holds the area anew.
class GRV_FORM_SCROLL_AREA : public QScrollArea
{
    Q_OBJECT

public:
    explicit GRV_FORM_SCROLL_AREA(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The height the widget of a resizable scroll area needs to show whole at
// the area's present width: a form whose rows wrap at that width (labels
// above their fields) as high as it is there, any other its size hint.
int grv_height_of_scrolled_form(const QScrollArea& area);
