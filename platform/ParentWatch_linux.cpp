/*
 * Ties a child process to its parent: an environment variable hands the parent's process id down,
 * and lines on the child's standard output tell back whether it has the keyboard. followParent
 * must run before reportKeyboard, which otherwise stays silent.
 */
#include "ParentWatch.h"

#include <QGuiApplication>
#include <QWindow>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>
#include <unistd.h>

static const char parentVariable[] = "PELLORIN_PARENT";
static const char keyboardLine[] = "keyboard\n";
static const char noKeyboardLine[] = "no keyboard\n";

static bool followsParent = false;

static void tellParent(const char *line)
{
    std::fputs(line, stdout);
    // Standard output to a pipe is fully buffered, so an unflushed line would sit in the child.
    std::fflush(stdout);
}

void ParentWatch::markChild(QProcessEnvironment &environment)
{
    environment.insert(QLatin1String(parentVariable), QString::number(QCoreApplication::applicationPid()));
}

bool ParentWatch::followParent()
{
    const QByteArray parent = qgetenv(parentVariable);
    if (parent.isEmpty())
        return true;
    // Processes started from here would otherwise inherit the variable and compare their parent
    // with the wrong id.
    qunsetenv(parentVariable);
    followsParent = true;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that ended before the request sends nothing: the process was handed on.
    return getppid() == parent.toLongLong();
}

void ParentWatch::reportKeyboard(bool takenAlone)
{
    if (!followsParent)
        return;
    if (takenAlone) {
        tellParent(keyboardLine);
        return;
    }
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow *focused) {
        tellParent(focused ? keyboardLine : noKeyboardLine);
    });
}

std::optional<bool> ParentWatch::keyboardReported(QIODevice &child)
{
    std::optional<bool> reported;
    // Takes whole lines only, leaving a partial one for the next call. The last known line wins:
    // "keyboard" then "no keyboard" gives false, and none gives an empty optional.
    while (child.canReadLine()) {
        const QByteArray line = child.readLine();
        if (line == keyboardLine || line == noKeyboardLine)
            reported = line == keyboardLine;
    }
    return reported;
}
