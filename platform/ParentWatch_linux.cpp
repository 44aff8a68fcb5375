#include "ParentWatch.h"

#include <QCoreApplication>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

static const char parentVariable[] = "PELLORIN_PARENT";

void ParentWatch::markChild(QProcessEnvironment &environment)
{
    environment.insert(QLatin1String(parentVariable), QString::number(QCoreApplication::applicationPid()));
}

bool ParentWatch::followParent()
{
    const QByteArray parent = qgetenv(parentVariable);
    if (parent.isEmpty())
        return true;
    qunsetenv(parentVariable);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that ended before the request sends nothing: the process was handed on.
    return getppid() == parent.toLongLong();
}
