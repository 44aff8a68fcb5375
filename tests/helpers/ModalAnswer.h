#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Answers each modal dialog of type T that opens while it lives, from inside the dialog's
// own event loop, as a user would.
template<typename T>
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T *)> answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, answer] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                if (dialog->isVisible() && dialog != m_answering) {
                    m_answering = dialog;
                    ++m_seen;
                    answer(dialog);
                }
            } else {
                m_answering = nullptr;
            }
        });
        m_poll.start(20);
    }

    int seen() const { return m_seen; }

private:
    QTimer m_poll;
    T *m_answering = nullptr;
    int m_seen = 0;
};
