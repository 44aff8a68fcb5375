#pragma once

#include <QFile>

// The resident memory of this process, in KiB.
inline qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// AddressSanitizer holds freed memory back in quarantine to catch late uses, so the
// resident size says nothing about leaks there; LeakSanitizer checks those instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentSizeMeansSomething = false;
#else
constexpr bool residentSizeMeansSomething = true;
#endif
