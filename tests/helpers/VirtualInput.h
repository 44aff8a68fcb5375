#pragma once

#include "Generous.h"
#include "OrdinaryUser.h"

#include <QPoint>
#include <QProcess>

// The Wayland session's mouse, and on KWin its keyboard (tests/programs/virtualinput.cpp): the test
// compositors have no input device of their own. Made before the program under test starts,
// so that the program finds a pointer on the seat from its start; each command is answered
// once the compositor has handled it. It runs as the session's user, as KWin offers its fake
// input to no program whose file it cannot read.
class VirtualInput
{
public:
    VirtualInput()
    {
        const QStringList command = asOrdinaryUser() + QStringList{ QStringLiteral(VIRTUALINPUT_PROGRAM) };
        m_process.start(command.first(), command.mid(1));
        m_ready = m_process.waitForStarted() && answered() == "ready";
    }

    ~VirtualInput()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(generousMs);
    }

    bool isReady() const { return m_ready; }

    bool move(int dx, int dy) { return command("move " + QByteArray::number(dx) + ' ' + QByteArray::number(dy)); }
    bool place(QPoint at) { return command("place " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y())); }
    bool click() { return command("click"); }
    // A key by its Linux input code.
    bool key(unsigned code) { return command("key " + QByteArray::number(code)); }

private:
    bool command(const QByteArray &line)
    {
        m_process.write(line + '\n');
        return answered() == "done";
    }

    QByteArray answered()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(generousMs))
                return QByteArray();
        }
        return m_process.readLine().trimmed();
    }

    QProcess m_process;
    bool m_ready = false;
};
