#pragma once

#include <QString>

// What the system knows of the locks that processes hold on files.
class FileLock
{
public:
    // Whether some running process holds a lock on the file, as Qt's lock files are held
    // for as long as their program keeps them.
    static bool isHeld(const QString &path);
};
