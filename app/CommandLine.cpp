#include "CommandLine.h"

static QChar modeLetter(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return QChar();
    const QChar letter = arguments.at(1).at(1).toLower();
    return letter.unicode() > 0xff ? QChar() : letter;
}

// Hosts write the pane's or the owner's handle as its own argument (/p 1234) or attached to the mode
// (/p:1234); the separate argument wins when both are there.
static QString hostHandleText(const QStringList &arguments)
{
    if (arguments.size() > 2)
        return arguments.at(2);
    const QString &mode = arguments.at(1);
    const int colon = mode.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : mode.mid(colon + 1);
}

CommandLine::CommandLine(const QStringList &arguments)
{
    const QChar letter = modeLetter(arguments);
    if (letter == QLatin1Char('s')) {
        m_mode = Saver;
    } else if (letter == QLatin1Char('p')) {
        m_mode = Preview;
        m_hostHandle = hostHandleText(arguments);
    } else if (letter == QLatin1Char('c')) {
        m_hostHandle = hostHandleText(arguments);
    }
}
