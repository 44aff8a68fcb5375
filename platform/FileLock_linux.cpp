#include "FileLock.h"

#include <QFile>

#include <sys/stat.h>

// The kernel lists every lock in /proc/locks, whoever holds it and whoever asks, so even a
// file this user may not open can be told to be held. Files are named by device and inode;
// the inode alone is compared, since the device numbers of stat() and of the list differ on
// some file systems: a file taken for held by mistake is only waited for.
bool FileLock::isHeld(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // The list's size reads as 0, so it is read to its end rather than to its size.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(status.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF", or with "->" before a waiter.
        const QList<QByteArray> fields = line.simplified().split(' ');
        const int file = fields.indexOf("ADVISORY") + 3;
        if (file > 2 && fields.value(file).endsWith(inode))
            return true;
    }
    return false;
}
