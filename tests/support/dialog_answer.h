/*
 * Answers a dialog from inside its own modal loop. A 20 ms timer, started on construction, scans
 * the top-level widgets for a visible widget of type Dialog. Once one is found, it stops the
 * timer, marks itself answered and calls the callback once. The timer fires from whatever event
 * loop is running, a dialog's exec included.
 */
#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Runs `answer` on the next visible window of type Dialog, from inside that
// window's own modal loop.
template <typename Dialog>
class DialogAnswer : public QObject {
public:
    explicit DialogAnswer(std::function<void(Dialog*)> answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswer::Look);
        m_timer.start(20);
    }

    bool answered() const { return m_answered; }

private:
    void Look()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            // Stopped before the callback, so a callback that spins an event loop cannot start a
            // second answer.
            m_timer.stop();
            m_answered = true;
            m_answer(dialog);
            return;
        }
    }

    std::function<void(Dialog*)> m_answer;
    QTimer m_timer;
    bool m_answered = false;
};
