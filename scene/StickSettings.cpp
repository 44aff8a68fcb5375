#include "StickSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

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
// names a process that has ended it takes over by itself. A lock that names nobody (empty,
// unreadable) is taken over at once. A running program keeps the lock it holds locked in
// the system, so that it cannot be removed meanwhile, and is waited for.
static void takeOverAbandonedLock(const QString &settingsPath)
{
    const QString lockPath = settingsPath + QStringLiteral(".lock");
    if (!QFileInfo::exists(lockPath))
        return;
    QLockFile lock(lockPath);
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (lock.getLockInfo(&pid, &hostName, &appName))
        return;
    // Qt's own removal opens the file to make sure that nobody holds it; one that this user
    // may not even read is removed as it stands.
    if (!lock.removeStaleLockFile() && !QFileInfo(lockPath).isReadable())
        QFile::remove(lockPath);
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
