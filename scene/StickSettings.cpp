#include "StickSettings.h"

#include "platform/FileLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <limits>

// The per-user folder keeps the program's name, whatever its file is called.
static const QString folderName = QStringLiteral("Pellorin");
static const QString fileName = QStringLiteral("Pellorin.ini");

QString StickSettings::programPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
}

QString StickSettings::userPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + folderName
        + QLatin1Char('/') + fileName;
}

StickSettings StickSettings::load()
{
    StickSettings settings;
    settings.path = QFile::exists(userPath()) ? userPath() : programPath();
    if (QFile::exists(settings.path))
        settings.read();
    return settings;
}

// Only a regular file is ever opened: a named pipe in its place would block the program for
// ever. Anything else that stands there reads as a file with nothing in it, and takes no save.
static bool isRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

void StickSettings::read()
{
    QVariant storedColor;
    QVariant storedCount;
    if (isRegularFile(path)) {
        const QSettings file(path, QSettings::IniFormat);
        storedColor = file.value(QStringLiteral("Color"));
        storedCount = file.value(QStringLiteral("Stick"));
    }
    color = QColor(storedColor.toString());
    count = countFrom(storedCount);
}

// Read wide: converting text straight to int wraps numbers beyond its range, so that
// 4294967297 would give one stick. A whole number too long even for 64 bits is beyond the
// cap all the same, or below any count.
int StickSettings::countFrom(const QVariant &stored)
{
    bool read = false;
    const qlonglong number = stored.toLongLong(&read);
    if (read)
        return int(qBound(qlonglong(std::numeric_limits<int>::min()), number, qlonglong(maximumCount)));
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*([+-]?)\\d+\\s*$"));
    const QRegularExpressionMatch match = wholeNumber.match(stored.toString());
    if (!match.hasMatch())
        return 0;
    return match.captured(1) == QLatin1String("-") ? std::numeric_limits<int>::min() : maximumCount;
}

bool StickSettings::save()
{
    if (write())
        return true;
    if (path == userPath())
        return false;
    path = userPath();
    return QDir().mkpath(QFileInfo(path).path()) && write();
}

// QSettings guards a save with a lock file beside the settings and waits for whoever holds
// it. A save cut off at the wrong moment (power lost, the process killed) can leave that
// file behind empty, which Qt takes for stale only once it is half a minute old; a lock that
// names a process that has ended it takes over by itself. A lock that no running process
// holds and that names nobody (empty, unreadable) is taken over at once. Qt creates its lock
// empty and holds it, and writes its name in it, a moment later: an empty lock is judged only
// once it is older than that.
static void takeOverAbandonedLock(const QString &settingsPath)
{
    constexpr qint64 momentMs = 1000;
    const QString lockPath = settingsPath + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    for (;;) {
        const QFileInfo file(lockPath);
        if (!file.exists() || FileLock::isHeld(lockPath))
            return;
        qint64 pid = 0;
        QString hostName;
        QString appName;
        if (lock.getLockInfo(&pid, &hostName, &appName))
            return;
        const qint64 age = file.lastModified().msecsTo(QDateTime::currentDateTime());
        if (file.size() == 0 && age >= 0 && age < momentMs) {
            QThread::msleep(quint64(momentMs - age));
            continue;
        }
        // Qt's own removal opens the file to make sure that nobody holds it; one that this
        // user may not even read is removed as it stands, since nobody holds it.
        if (!lock.removeStaleLockFile() && !QFileInfo(lockPath).isReadable())
            QFile::remove(lockPath);
        return;
    }
}

bool StickSettings::write() const
{
    if (QFile::exists(path) && !isRegularFile(path))
        return false;

    takeOverAbandonedLock(path);
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("Color"), color.name());
    file.setValue(QStringLiteral("Stick"), count);
    file.sync();
    return file.status() == QSettings::NoError;
}
