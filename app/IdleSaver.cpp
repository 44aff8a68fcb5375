#include "IdleSaver.h"

#include "CommandLine.h"
#include "platform/DesktopSession.h"
#include "platform/LayerShell.h"
#include "platform/ParentWatch.h"
#include "platform/QuitOnSignals.h"
#include "platform/StandardError.h"
#include "scene/StickSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>

namespace {

// Also keeps the milliseconds within an int: 86400 seconds become 86,400,000, far below
// 2,147,483,647.
constexpr int longestIdleSeconds = 24 * 60 * 60;

// One waiter per session of a user: its lock lies in the user's runtime folder, named after
// the display it watches.
QString lockPath()
{
    const QString name = DesktopSession::displayName().replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")), QStringLiteral("_"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("pellorin-idle-%1.lock").arg(name));
}

// Above every window and panel where the compositor has a layer shell, else in full-screen
// windows; with this run's count and colour. A value that cannot be read is said once, here,
// rather than by every saver, which keeps the settings' value.
QStringList saverArguments(const CommandLine &commandLine)
{
    QStringList arguments{ QStringLiteral("-fullscreen") };
    // The order matters: the compositor is asked for its layer shell only in a Wayland session of
    // a build that can use one.
    if (LayerShell::isAvailable() && DesktopSession::isWayland() && LayerShell::isOffered())
        arguments = QStringList{ QStringLiteral("-layer"), QStringLiteral("overlay") };
    if (commandLine.countValue())
        arguments << QStringLiteral("-count") << commandLine.count();
    else if (!commandLine.count().isNull())
        StandardError::writeLine(QStringLiteral("Pellorin: the count \"%1\" is not a number from 1 to %2; the saver keeps its settings' count")
                                     .arg(commandLine.count())
                                     .arg(StickSettings::maximumCount));
    if (commandLine.colorValue())
        arguments << QStringLiteral("-color") << commandLine.color();
    else if (!commandLine.color().isNull())
        StandardError::writeLine(
            QStringLiteral("Pellorin: the colour \"%1\" is unknown; the saver keeps its settings' colour").arg(commandLine.color()));
    return arguments;
}

// The session's lock, or the exit code where another waiter holds it (0) or it cannot be
// taken (1). A lock file that names no process, left empty or garbled (a waiter writes its
// own at once), is taken over unless a process holds it still.
std::optional<int> takeLock(QLockFile &lock)
{
    if (lock.tryLock(0))
        return std::nullopt;
    const bool held = lock.error() == QLockFile::LockFailedError && QFileInfo(lockPath()).isFile();
    qint64 waiter = 0;
    if (held && lock.getLockInfo(&waiter, nullptr, nullptr)) {
        StandardError::writeLine(QStringLiteral("Pellorin: pellorin -idle already waits in this session (process %1)").arg(waiter));
        return 0;
    }
    if (held && lock.removeStaleLockFile() && lock.tryLock(0))
        return std::nullopt;
    if (held) {
        StandardError::writeLine(QStringLiteral("Pellorin: pellorin -idle already waits in this session"));
        return 0;
    }
    StandardError::writeLine(QStringLiteral("Pellorin: pellorin -idle cannot take its lock %1").arg(lockPath()));
    return 1;
}

}

IdleSaver::IdleSaver(std::unique_ptr<IdleWatch> watch, const QStringList &saverArguments, QObject *parent)
    : QObject(parent)
    , m_watch(std::move(watch))
    , m_saverArguments(saverArguments)
{
    // What the saver says of its keyboard comes on its output; what it says to the user, as
    // the waiter's own.
    m_saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    ParentWatch::markChild(environment);
    // The saver draws where the waiter watches: through Wayland, in a session that also runs
    // an X server for older programs.
    if (DesktopSession::isWayland())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    m_saver.setProcessEnvironment(environment);
    // The saver ends by its own rules, as /s does: a key, a click, a long move, not the first
    // nudge that the desktop hears. A program that starts to play a film or a call while it
    // shows ends it; it comes back once the last such program lets go, nobody having come
    // back meanwhile.
    m_watch->alsoHeldWhile([this] { return m_inhibitors.isInhibited(); });
    connect(&m_inhibitors, &IdleInhibitors::inhibited, m_watch.get(), &IdleWatch::inhibitorsChanged);
    connect(&m_inhibitors, &IdleInhibitors::released, m_watch.get(), &IdleWatch::inhibitorsChanged);
    connect(m_watch.get(), &IdleWatch::idle, this, &IdleSaver::show);
    connect(m_watch.get(), &IdleWatch::held, this, &IdleSaver::end);
    // Where a saver has not the keyboard, the user's keys go to the window beneath it and
    // could never end it: there the first sign of the user back ends it.
    connect(m_watch.get(), &IdleWatch::active, this, [this] {
        m_showAgain = false;
        if (!m_saverHasKeyboard)
            end();
    });
    connect(&m_saver, &QProcess::readyReadStandardOutput, this, [this] {
        if (const std::optional<bool> reported = ParentWatch::keyboardReported(m_saver)) {
            m_saverHasKeyboard = *reported;
            qCDebug(idleLog) << (m_saverHasKeyboard ? "the saver has the keyboard" : "the saver lost the keyboard");
        }
    });
    // Said and ended, rather than wait for ever, lock held: the desktop's autostart or the
    // user may start a waiter again.
    connect(m_watch.get(), &IdleWatch::lost, this, [](const QString &reason) {
        StandardError::writeLine(QStringLiteral("Pellorin: pellorin -idle ends: %1").arg(reason));
        QCoreApplication::exit(1);
    });
    connect(&m_saver, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_failureSaid)
            return;
        m_failureSaid = true;
        StandardError::writeLine(QStringLiteral("Pellorin: the saver cannot be started from %1: %2")
                                     .arg(m_saver.program(), m_saver.errorString()));
    });
    connect(&m_saver, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this] {
        m_ending = false;
        if (m_showAgain) {
            m_showAgain = false;
            show();
        }
    });
}

IdleSaver::~IdleSaver()
{
    if (m_saver.state() == QProcess::NotRunning)
        return;
    // This only asks the saver to end; one that still runs after five seconds is killed.
    m_saver.terminate();
    if (!m_saver.waitForFinished(5000))
        m_saver.kill();
    m_saver.waitForFinished();
}

void IdleSaver::start(int idleMilliseconds)
{
    m_inhibitors.serve();
    m_watch->watch(idleMilliseconds);
}

void IdleSaver::show()
{
    if (m_saver.state() == QProcess::NotRunning) {
        m_saverHasKeyboard = false;
        m_saver.start(QCoreApplication::applicationFilePath(), m_saverArguments);
    } else {
        m_showAgain = m_ending;
    }
}

void IdleSaver::end()
{
    // The user is back, so a restart still pending from an earlier idle signal is dropped, even
    // when no saver runs.
    m_showAgain = false;
    if (m_saver.state() == QProcess::NotRunning)
        return;
    m_ending = true;
    m_saver.terminate();
}

std::optional<int> IdleSaver::idleSeconds(const CommandLine &commandLine)
{
    bool read = false;
    const int seconds = commandLine.idleTime().toInt(&read, 10);
    if (!read || seconds < 1 || seconds > longestIdleSeconds) {
        StandardError::writeLine(QStringLiteral("Pellorin: the idle time \"%1\" is not a number of seconds from 1 to %2")
                                     .arg(commandLine.idleTime())
                                     .arg(longestIdleSeconds));
        return std::nullopt;
    }
    return seconds;
}

int IdleSaver::run(const CommandLine &commandLine)
{
    const std::optional<int> seconds = idleSeconds(commandLine);
    if (!seconds)
        return 1;
    // Before the lock, by which others see that the waiter runs: from then on a signal ends
    // it well.
    QuitOnSignals quitOnSignals;
    QLockFile lock(lockPath());
    if (const std::optional<int> refused = takeLock(lock))
        return *refused;
    QString lacking;
    std::unique_ptr<IdleWatch> watch = IdleWatch::ofThisDesktop(&lacking);
    if (!watch) {
        StandardError::writeLine(QStringLiteral("Pellorin: this desktop does not say when it is idle: %1").arg(lacking));
        return 1;
    }
    IdleSaver saver(std::move(watch), saverArguments(commandLine));
    saver.start(*seconds * 1000);
    return QCoreApplication::exec();
}
