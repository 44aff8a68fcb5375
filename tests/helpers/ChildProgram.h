#pragma once

#include "Generous.h"
#include "Pixels.h"
#include "XTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


// Waits for a program to end, and says how it ended: "exit code N", "crashed", or "still
// running" when the bound has passed, or "never started". One that has ended already says
// how.
inline QString waitForEnd(QProcess &process, int boundMs = generousMs)
{
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(boundMs))
        return QStringLiteral("still running");
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("never started");
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crashed");
    return QStringLiteral("exit code %1").arg(process.exitCode());
}

// The real program, copied into a folder of its own so that the settings file beside it
// belongs to the test; started directly or through a launcher such as Wine.
class ChildProgram
{
public:
    // The copy may take another file name.
    explicit ChildProgram(const QString &program = QStringLiteral(PELLORIN_PROGRAM), const QStringList &launcher = {},
                          const QString &fileName = QString())
        : m_fileName(fileName.isEmpty() ? QFileInfo(program).fileName() : fileName)
        , m_launcher(launcher)
    {
        QFile::copy(program, path());
    }

    // A program that a failed test left running is ended with it.
    ~ChildProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(generousMs);
        }
    }

    QString folder() const { return m_folder.path(); }
    QString path() const { return m_folder.filePath(m_fileName); }
    QString settingsPath() const { return m_folder.filePath(QStringLiteral("Pellorin.ini")); }

    void writeSettings(const QByteArray &content) const
    {
        QFile file(settingsPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QByteArray readSettings() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Waits until the program has shown at least that many windows; returns those it has.
    QList<quint32> waitForWindows(const XTools &x, int count) const
    {
        QList<quint32> windows;
        (void)QTest::qWaitFor([&] { return (windows = x.windowsOf(process.processId())).size() >= count; }, generousMs);
        return windows;
    }

    // Waits until each of the windows shows a drawn scene, so that the program is ready
    // for the user's input.
    static bool waitForScenes(const XTools &x, const QList<quint32> &windows)
    {
        for (quint32 window : windows) {
            if (!QTest::qWaitFor([&] { return countPixels(x.grab(window), isLit) > 0; }, generousMs))
                return false;
        }
        return true;
    }

    // A program that ends otherwise than well shows what it said, which stays to be read.
    QString waitForEnd(int boundMs = generousMs)
    {
        const QString end = ::waitForEnd(process, boundMs);
        if (end != QLatin1String("exit code 0")) {
            const QProcess::ProcessChannel channel = process.readChannel();
            process.setReadChannel(QProcess::StandardError);
            qWarning("%s: %s; it said:\n%s", qPrintable(m_fileName), qPrintable(end), process.peek(1 << 20).constData());
            process.setReadChannel(channel);
        }
        return end;
    }

    // The program runs with the test's environment, but for this variable: set to the
    // value, or removed where the value is null.
    void setVariable(const QString &name, const QString &value)
    {
        QProcessEnvironment environment = process.processEnvironment();
        if (environment.isEmpty())
            environment = QProcessEnvironment::systemEnvironment();
        if (value.isNull())
            environment.remove(name);
        else
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
    }

    void start(const QStringList &arguments)
    {
        if (m_launcher.isEmpty())
            process.start(path(), arguments);
        else
            process.start(m_launcher.first(), m_launcher.mid(1) + QStringList{ path() } + arguments);
    }

    QProcess process;

private:
    QTemporaryDir m_folder;
    QString m_fileName;
    QStringList m_launcher;
};
