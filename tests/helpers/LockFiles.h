#pragma once

#include "Generous.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// A lock file held as Qt holds its own, with both of the system's locks, for as long as this
// object lives; it goes with it. Empty, as Qt's is for a moment after it takes the lock; or
// named, holding this process's name as Qt writes it then, and dated that long ago.
class Held
{
public:
    enum Content { Empty, Named };

    Held(const QString &path, mode_t mode, Content content = Empty, int ageSeconds = 0)
        : m_path(QFile::encodeName(path))
        , m_file(::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600))
    {
        struct flock record = {};
        record.l_type = F_WRLCK;
        record.l_whence = SEEK_SET;
        const QByteArray name = content == Named
            ? QByteArray::number(::getpid()) + "\nPellorin\n" + QSysInfo::machineHostName().toUtf8() + "\n"
            : QByteArray();
        const struct timespec dated[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) - ageSeconds, 0 } };
        m_held = m_file >= 0 && ::fchmod(m_file, mode) == 0 && ::flock(m_file, LOCK_EX | LOCK_NB) == 0
            && ::fcntl(m_file, F_SETLK, &record) == 0 && ::write(m_file, name.constData(), size_t(name.size())) == name.size()
            && ::futimens(m_file, dated) == 0;
    }
    ~Held() { release(); }

    bool isHeld() const { return m_held; }
    void release()
    {
        if (m_file < 0)
            return;
        ::unlink(m_path.constData());
        ::close(m_file);
        m_file = -1;
        m_held = false;
    }

private:
    QByteArray m_path;
    int m_file;
    bool m_held = false;
};

// Whether the process sleeps between two tries, as a save that waits for a lock does (a
// pause of the kind QThread::msleep takes).
inline bool sleepsBetweenTries(qint64 pid)
{
    QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!syscall.open(QIODevice::ReadOnly))
        return false;
    const int number = syscall.readAll().split(' ').value(0).toInt();
    return number == SYS_nanosleep || number == SYS_clock_nanosleep;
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
