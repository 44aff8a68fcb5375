#pragma once

#include <QFile>
#include <QString>

// A memory figure of a process in KiB, from its status file: "VmRSS" for what is resident
// now, "VmHWM" for the most that ever was.
inline qint64 memoryKb(const QByteArray &field, const QString &process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return 0;
}

inline qint64 residentKb()
{
    return memoryKb("VmRSS");
}

// AddressSanitizer holds freed memory back in quarantine to catch late uses, so the
// resident size says nothing about leaks there; LeakSanitizer checks those instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentSizeMeansSomething = false;
#else
constexpr bool residentSizeMeansSomething = true;
#endif
