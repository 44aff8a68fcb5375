#pragma once

#include <QStringList>

#include <unistd.h>

// Root reads and writes whatever it likes, and some programs offer root less: what an
// ordinary user meets is seen by running as one. The words that run a command as nobody
// where the tests run as root.
inline QStringList asOrdinaryUser()
{
    return geteuid() == 0 ? QStringList{ "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--" } : QStringList();
}
