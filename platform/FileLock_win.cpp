#include "FileLock.h"

// Windows lists no locks, but keeps a file that a process holds open from being removed:
// Qt's lock files are opened without sharing their deletion.
bool FileLock::isHeld(const QString &)
{
    return false;
}
