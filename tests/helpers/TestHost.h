#pragma once

#include "Generous.h"
#include "XTools.h"

#include <QProcess>
#include <QtTest>
#include <QSize>
#include <QStringList>

// A window of another process and toolkit (tests/programs/hostwindow.cpp), as a screen-saver host
// would give one to the preview; driven through the host's input, each command answered
// once the X server has it.
class TestHost
{
public:
    explicit TestHost(QSize size = QSize(152, 112), const QStringList &options = {})
    {
        m_process.start(QStringLiteral(HOSTWINDOW_PROGRAM),
                        QStringList{ QString::number(size.width()), QString::number(size.height()) } + options);
        if (m_process.waitForStarted() && waitForLine())
            m_id = m_process.readLine().trimmed().toUInt();
    }

    ~TestHost()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(generousMs);
    }

    quint32 id() const { return m_id; }
    QString idText() const { return QString::number(m_id); }

    // "create", "map", "unmap", "resize W H" or "destroy"; true once done.
    bool command(const QByteArray &line)
    {
        m_process.write(line + '\n');
        return waitForLine() && m_process.readLine().trimmed() == "done";
    }

    bool destroy() { return command("destroy"); }

    // Waits until a window (the preview) has become a child of the host's; returns it, or 0.
    quint32 waitForChild(const XTools &x) const
    {
        QList<quint32> children;
        (void)QTest::qWaitFor([&] { return !(children = x.children(m_id)).isEmpty(); }, generousMs);
        return children.isEmpty() ? 0 : children.first();
    }

private:
    bool waitForLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(generousMs))
                return false;
        }
        return true;
    }

    QProcess m_process;
    quint32 m_id = 0;
};
