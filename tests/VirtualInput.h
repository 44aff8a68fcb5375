#pragma once

#include "Generous.h"

#include <QProcess>

// The Wayland session's mouse (tests/virtualpointer.cpp): its compositor has no input device
// of its own. Made before the program under test starts, so that the program finds a pointer
// on the seat from its start; each command is answered once the compositor has handled it.
class VirtualPointer
{
public:
    VirtualPointer()
    {
        m_process.start(QStringLiteral(VIRTUALPOINTER_PROGRAM), QStringList());
        m_ready = m_process.waitForStarted() && answered("ready");
    }

    ~VirtualPointer()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(generousMs);
    }

    bool isReady() const { return m_ready; }

    bool move(int dx, int dy) { return command(QByteArray("move ") + QByteArray::number(dx) + ' ' + QByteArray::number(dy)); }
    bool click() { return command("click"); }

private:
    bool command(const QByteArray &line)
    {
        m_process.write(line + '\n');
        return answered("done");
    }

    bool answered(const QByteArray &answer)
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(generousMs))
                return false;
        }
        return m_process.readLine().trimmed() == answer;
    }

    QProcess m_process;
    bool m_ready = false;
};
