#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What answer_next_modal saw.
struct MODAL_ANSWER
{
    bool seen = false;  // a modal widget or popup opened and was answered
    QString class_name; // its class, for instance "QMessageBox" or "QMenu"
    QString title;      // its window title
    QString text;       // the text of a message box, else empty
};

// Answers the next modal dialog, message box or popup menu that opens, so
// that no test can block: a single-shot timer looks at
// QApplication::activeModalWidget() and activePopupWidget() every 10 ms; the
// first one that was not already open when this was called is given to
// `answer`, and closed afterwards if it is still open (a dialog is rejected).
// A test that sees none within `timeout_ms` of the process's processor time
// fails (processor time, so that a busy machine that gives the test little
// of it does not fail it); the polling goes on after that failure, so that a
// dialog opening late is still closed and cannot block the test, and ends
// with the test that called this.
std::shared_ptr<const MODAL_ANSWER> answer_next_modal(std::function<void(QWidget*)> answer = {},
                                                      int timeout_ms = 10000);

// Answers the next message box by clicking its standard button; a widget that
// is not a message box, or a box without that button, fails the test.
std::shared_ptr<const MODAL_ANSWER> answer_next_message_box(QMessageBox::StandardButton button);
