#include "modal_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <ctime>
#include <utility>

namespace
{
struct POLL
{
    std::function<void(QWidget*)> answer;
    std::shared_ptr<MODAL_ANSWER> result;
    QPointer<QWidget> open_modal;
    QPointer<QWidget> open_popup;
    const ::testing::TestInfo* test = nullptr;
    std::clock_t started = 0;
    int timeout_ms = 0;
    bool timed_out = false;
};

QWidget* next_widget(const POLL& poll)
{
    QWidget* popup = QApplication::activePopupWidget();
    if (popup != nullptr && popup != poll.open_popup)
        return popup;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != poll.open_modal)
        return modal;
    return nullptr;
}

// Records the widget, gives it to the answer, then closes it if it is still
// open (a dialog is rejected).
void answer_widget(MODAL_ANSWER& result, const std::function<void(QWidget*)>& answer, QWidget* widget)
{
    result.seen = true;
    result.class_name = QString::fromLatin1(widget->metaObject()->className());
    result.title = widget->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        result.text = box->text();

    QPointer<QWidget> guard(widget);
    if (answer)
        answer(widget);
    if (guard.isNull() || !guard->isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
        dialog->reject();
    else
        guard->close();
}

void answer_widget(POLL& poll, QWidget* widget)
{
    answer_widget(*poll.result, poll.answer, widget);
}

void poll_once(const std::shared_ptr<POLL>& poll)
{
    if (::testing::UnitTest::GetInstance()->current_test_info() != poll->test)
        return;
    if (QWidget* widget = next_widget(*poll))
    {
        answer_widget(*poll, widget);
        return;
    }
    const double used_ms = 1000.0 * static_cast<double>(std::clock() - poll->started) / CLOCKS_PER_SEC;
    if (!poll->timed_out && used_ms > poll->timeout_ms)
    {
        poll->timed_out = true;
        ADD_FAILURE() << "no modal dialog or popup opened within " << poll->timeout_ms << " ms of processor time";
    }
    QTimer::singleShot(10, [poll] { poll_once(poll); });
}
} // namespace

std::shared_ptr<const MODAL_ANSWER> answer_next_modal(std::function<void(QWidget*)> answer, int timeout_ms)
{
    auto poll = std::make_shared<POLL>();
    poll->answer = std::move(answer);
    poll->result = std::make_shared<MODAL_ANSWER>();
    poll->open_modal = QApplication::activeModalWidget();
    poll->open_popup = QApplication::activePopupWidget();
    poll->test = ::testing::UnitTest::GetInstance()->current_test_info();
    poll->timeout_ms = timeout_ms;
    poll->started = std::clock();
    QTimer::singleShot(10, [poll] { poll_once(poll); });
    return poll->result;
}

std::shared_ptr<const MODAL_ANSWER> answer_next_message_box(QMessageBox::StandardButton button)
{
    return answer_next_modal([button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr)
        {
            ADD_FAILURE() << "expected a message box, got a " << widget->metaObject()->className();
            return;
        }
        QAbstractButton* to_click = box->button(button);
        if (to_click == nullptr)
        {
            ADD_FAILURE() << "the message box has no button " << button;
            return;
        }
        to_click->click();
    });
}

MODALS_ANSWERED::MODALS_ANSWERED(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* widget = QApplication::activePopupWidget();
        if (widget == nullptr)
            widget = QApplication::activeModalWidget();
        if (widget == nullptr || !widget->isVisible())
            return;
        m_seen.emplace_back();
        answer_widget(m_seen.back(), m_answer, widget);
    });
    m_timer.start(10);
}
