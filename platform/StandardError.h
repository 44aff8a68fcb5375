#pragma once

#include <QString>

#include <cstdio>

// Lines for whoever started the program, on its standard error: a terminal, a screen-saver
// daemon's log, a test. Qt's own messages go elsewhere on Windows (to the debugger).
class StandardError
{
public:
    static void writeLine(const QString &line)
    {
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
    }
};
