#pragma once

#include "IdleInhibitors.h"
#include "platform/IdleWatch.h"

#include <QObject>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <optional>

class CommandLine;

// Waits for the desktop to be idle, then shows the saver in a process of its own, which the
// user's input ends, and waits again. The waiting process has no window and never loads
// OpenGL: between savers it costs what an idle Qt program costs.
class IdleSaver : public QObject
{
    Q_OBJECT

public:
    // The saver is this program started with those arguments.
    IdleSaver(std::unique_ptr<IdleWatch> watch, const QStringList &saverArguments, QObject *parent = nullptr);
    // A saver that still shows ends with the waiter.
    ~IdleSaver() override;

    void start(int idleMilliseconds);

    // The Idle mode of the command line, until a signal ends it; returns the exit code.
    static int run(const CommandLine &commandLine);
    // The idle time that the command line asks for; none, and said so, where it cannot be
    // read as one.
    static std::optional<int> idleSeconds(const CommandLine &commandLine);

private:
    void show();
    void end();

    std::unique_ptr<IdleWatch> m_watch;
    IdleInhibitors m_inhibitors;
    QStringList m_saverArguments;
    QProcess m_saver;
    // The saver was told to end, and the desktop went idle again before it had.
    bool m_ending = false;
    bool m_showAgain = false;
    // One of the saver's windows has the keyboard, by the saver's word.
    bool m_saverHasKeyboard = false;
    // A saver that cannot be started (its program removed, as a package's removal does) is
    // said once, not at every idle.
    bool m_failureSaid = false;
};
