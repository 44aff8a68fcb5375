#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// What Linux says of a process in /proc/PID/stat: "pid (name) state ppid pgrp session ...",
// where the name may hold spaces and brackets. Empty where there is no such process.
struct ProcessStat
{
    explicit ProcessStat(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
            return;
        const QByteArray line = stat.readAll();
        const int nameEnd = line.lastIndexOf(')');
        name = line.mid(line.indexOf('(') + 1, nameEnd - line.indexOf('(') - 1);
        fromState = line.mid(nameEnd + 2).split(' ');
    }

    // Field NUMBER of the kernel's list (from 1, the pid; 3 is the state).
    QByteArray field(int number) const { return fromState.value(number - 3); }

    QByteArray name;
    QList<QByteArray> fromState;
};
