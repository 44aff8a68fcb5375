#pragma once

#include "scene/StickSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

// The settings file beside the test program, where its scenes read it.
namespace SettingsFile {
inline QString path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Pellorin.ini");
}

// Qt keeps a settings file it has read for as long as its size and time stay the same, so
// each write gets a time of its own, as files written in different seconds would have.
inline bool write(const QByteArray &content, const QString &at = path())
{
    static qint64 second = 1000000000;
    QFile file(at);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(content);
    file.flush();
    return file.setFileTime(QDateTime::fromSecsSinceEpoch(++second), QFileDevice::FileModificationTime);
}

inline QByteArray read(const QString &at = path())
{
    QFile file(at);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whatever stands at the path: a file, a folder or a pipe.
// The user's own file goes too: a scene would read it first.
inline void remove()
{
    QFile::remove(path());
    QDir().rmdir(path());
    QFile::remove(StickSettings::userPath());
}
}
