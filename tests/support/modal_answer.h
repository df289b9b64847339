#pragma once

#include <QMessageBox>
#include <QString>

#include <QTimer>

#include <deque>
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

// Answers every modal dialog, message box or popup menu that opens while it
// lives, one after the other, with `answer` (none: each is closed, a dialog
// rejected, as answer_next_modal closes what is still open), and records
// each as answer_next_modal does. For a test that does not know how many
// will open.
class MODALS_ANSWERED
{
public:
    explicit MODALS_ANSWERED(std::function<void(QWidget*)> answer = {});
    MODALS_ANSWERED(const MODALS_ANSWERED&) = delete;
    MODALS_ANSWERED& operator=(const MODALS_ANSWERED&) = delete;

    // In the order they opened.
    const std::deque<MODAL_ANSWER>& seen() const { return m_seen; }

private:
    std::function<void(QWidget*)> m_answer;
    // A deque: an answer may run an event loop in which the next opens.
    std::deque<MODAL_ANSWER> m_seen;
    QTimer m_timer;
};
