#pragma once

#include "Generous.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <sys/inotify.h>
#include <unistd.h>

// Lock files beside a settings file, as saves leave them, and a watch on how often somebody
// looks at one.
namespace LockFiles {

// A pid that no process has any more.
inline qint64 endedProcess()
{
    QProcess ended;
    ended.start("true", QStringList());
    const qint64 pid = ended.waitForStarted(generousMs) ? ended.processId() : 0;
    ended.waitForFinished(generousMs);
    return pid;
}

// Leaves the lock that a save of the settings at the path would have left had it been cut
// short: "empty", "unparseable", or "naming an ended process".
inline bool leave(const QString &settingsPath, const QString &kind, QFile::Permissions permissions)
{
    QFile file(settingsPath + ".lock");
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (kind == "unparseable")
        file.write("\x01\x02 no number\n");
    else if (kind == "naming an ended process")
        file.write(QByteArray::number(endedProcess()) + "\nPellorin\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();
    return file.setPermissions(permissions);
}

// How often a file has been opened since the watch began, by any process.
class OpenCount
{
public:
    explicit OpenCount(const QString &path)
        : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_watch, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenCount() { close(m_watch); }

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = read(m_watch, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                m_count += (event->mask & IN_OPEN) != 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_watch;
    int m_count = 0;
};
}
