#pragma once

#include "app/CommandLine.h"

#include <QRandomGenerator>

#include <algorithm>
#include <QStringList>

// Command lines of every odd kind, made from a seeded generator, and the mode that the
// rules give for each: the second character of the first argument, lower-cased, s or p.
namespace ArgumentLists {

inline QString randomText(QRandomGenerator &random, int length)
{
    static const QList<char16_t> alphabet = { u's', u'S', u'p', u'P', u'c', u'/', u'-', u':', u'0', u'9', u' ',
                                              u'\t', u'\u00df', u'\u00ff', u'\u0100', u'\u017f', u'\u0441',
                                              u'\u212a', u'\uff33', char16_t(0xd83d), char16_t(0xde00), char16_t(1) };
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(alphabet.at(int(random.bounded(alphabet.size()))));
    return text;
}

inline QString randomArgument(QRandomGenerator &random)
{
    static const QStringList known = { "", "s", "p", "/s", "/S", "-s", "/p", "/P", "/c", "/C", "/c:1234", "/p:1234",
                                       "/p:", "/a", "/saver", "xs", "//s", "0", "-1", "123456789012345678901234567890",
                                       "0x1f", "18446744073709551616", "-9223372036854775808",
                                       "-ss", "--Sp", "-bogus" };
    switch (random.bounded(4)) {
    case 0:
        return known.at(int(random.bounded(known.size())));
    case 1:
        return randomText(random, int(random.bounded(1, 6)));
    case 2:
        return QString::number(qint64(random.generate64()));
    default:
        // Long, but within what one argument of a process may hold (128 KiB as UTF-8).
        return random.bounded(20) == 0 ? randomText(random, 40000) : randomText(random, int(random.bounded(0, 40)));
    }
}

inline QStringList generate(QRandomGenerator &random)
{
    QStringList arguments{ QStringLiteral("Pellorin") };
    const int count = int(random.bounded(5));
    for (int i = 0; i < count; ++i)
        arguments.append(randomArgument(random));
    return arguments;
}

inline char16_t modeLetter(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return 0;
    return arguments.at(1).at(1).toLower().unicode();
}

// Whether the rules read a host window's handle from the command line: for p and c.
inline bool namesHost(const QStringList &arguments)
{
    return modeLetter(arguments) == u'p' || modeLetter(arguments) == u'c';
}

// An argument that X11's rule takes for an option: a dash or two, then two letters. The
// generator's options are never all known ones, so on X11 such a command line is Usage.
inline bool looksLikeOption(const QString &argument)
{
    const QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(2) : argument.mid(1);
    return argument.startsWith(QLatin1Char('-')) && name.size() >= 2 && name.at(0).unicode() < 128
        && name.at(1).unicode() < 128 && name.at(0).isLetter() && name.at(1).isLetter();
}

inline CommandLine::Mode expectedWindowsMode(const QStringList &arguments)
{
    const char16_t letter = modeLetter(arguments);
    if (letter == u's')
        return CommandLine::Saver;
    if (letter == u'p')
        return CommandLine::Preview;
    return CommandLine::Settings;
}

inline CommandLine::Mode expectedMode(const QStringList &arguments)
{
    if (std::any_of(arguments.begin() + 1, arguments.end(), looksLikeOption))
        return CommandLine::Usage;
    return expectedWindowsMode(arguments);
}
}
