/*
 * Turns an argument list into a mode and the text of its values, all in the constructor. It first
 * picks one of two grammars for the whole line, then a single reader, readWindowsRule or
 * readOptions, fills the members. Values are kept as written, so a bad count or colour does not
 * change the mode; countValue and colorValue judge them when asked. The static functions at the
 * end build the texts for a terminal.
 */
#include "CommandLine.h"

#include "platform/HostWindow.h"
#include "scene/StickSettings.h"

#include <algorithm>

// The first character is not looked at, so "/S", "-s" and "/s:1" all give 's'. A missing or
// one-character argument gives a null QChar, which matches no mode.
static QChar modeLetter(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return QChar();
    const QChar letter = arguments.at(1).at(1).toLower();
    return letter.unicode() > 0xff ? QChar() : letter;
}

// Hosts write the pane's or the owner's handle as its own argument (/p 1234) or attached to
// the mode (/p:1234); the separate argument wins when both are there.
static QString hostHandleText(const QStringList &arguments)
{
    if (arguments.size() > 2)
        return arguments.at(2);
    // Callers come here only after modeLetter found a letter, so argument 1 exists.
    const QString &mode = arguments.at(1);
    const int colon = mode.indexOf(QLatin1Char(':'));
    // "/p:1234" has its colon at 2 and gives "1234"; a bare "/p" gives a null string.
    return colon < 0 ? QString() : mode.mid(colon + 1);
}

static bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// -root, --window-id, -count: a dash or two, then at least two letters.
static bool isOption(const QString &argument)
{
    // The double dash is tested first, since it also starts with a single one.
    const int dashes = argument.startsWith(QLatin1String("--")) ? 2 : argument.startsWith(QLatin1Char('-')) ? 1 : 0;
    // "-s" is shorter than the three characters needed and so stays with the Windows rule. The
    // size test must precede the at() calls, which need valid positions.
    return dashes > 0 && argument.size() >= dashes + 2 && isAsciiLetter(argument.at(dashes))
        && isAsciiLetter(argument.at(dashes + 1));
}

static bool isLayer(const QString &value)
{
    return value == QLatin1String("overlay") || value == QLatin1String("background");
}

CommandLine::Conventions CommandLine::nativeConventions()
{
    return HostWindow::hostsSpeakOptions() ? WithX11Options : WindowsOnly;
}

CommandLine::CommandLine(const QStringList &arguments, Conventions conventions)
{
    // The program's name is skipped, and qMin keeps the start within an empty list. One option
    // anywhere decides: "/s -root" goes to readOptions, which answers "/s" with Usage.
    const bool options = conventions == WithX11Options
        && std::any_of(arguments.begin() + qMin(1, int(arguments.size())), arguments.end(), isOption);
    if (options)
        readOptions(arguments);
    else
        readWindowsRule(arguments);
}

void CommandLine::readWindowsRule(const QStringList &arguments)
{
    // Any letter but s and p, or none, leaves the mode at its default, Settings.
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

// Reads from left to right; a repeated option keeps its last value, and the first argument it
// cannot place ends the reading with Usage.
void CommandLine::readOptions(const QStringList &arguments)
{
    m_mode = Hack;
    bool fullScreen = false;
    for (int i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        // "--count" becomes "-count", so each name is compared in one spelling. Only this copy
        // changes, not the values.
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 1);
        // An option that lacks its value matches no branch below and ends in Usage.
        const bool hasValue = i + 1 < arguments.size();
        if (name == QLatin1String("-help") || name == QLatin1String("-version")) {
            // Help and version count only when alone: "-root -help" gives Usage.
            m_mode = arguments.size() == 2 ? (name == QLatin1String("-help") ? Help : Version) : Usage;
            return;
        } else if (name == QLatin1String("-root")) {
            continue;
        } else if (name == QLatin1String("-window-id") && hasValue) {
            // The increment steps over the value, so the loop does not read it as an option.
            m_hostHandle = arguments.at(++i);
        } else if (name == QLatin1String("-count") && hasValue) {
            m_count = arguments.at(++i);
        } else if (name == QLatin1String("-color") && hasValue) {
            m_color = arguments.at(++i);
        } else if (name == QLatin1String("-layer") && hasValue && isLayer(arguments.at(i + 1))) {
            // The layer is checked while reading, as no later function here judges it: "-layer
            // top" gives Usage.
            m_layer = arguments.at(++i);
        } else if (name == QLatin1String("-idle") && hasValue) {
            m_idleTime = arguments.at(++i);
        } else if (name == QLatin1String("-fullscreen")) {
            fullScreen = true;
        } else {
            m_mode = Usage;
            return;
        }
    }
    // The saver covers every output by itself, as a layer surface or in full-screen windows:
    // no window of another program holds it; and one of these at a time.
    const int covering = int(!m_layer.isEmpty()) + int(fullScreen) + int(!m_idleTime.isNull());
    // "-fullscreen -idle 60" counts 2 and is refused; "-fullscreen -window-id 5" counts 1 but
    // names a host, and is refused too. With a count of 0 the mode stays Hack.
    if (covering > 1 || (covering == 1 && !m_hostHandle.isEmpty()))
        m_mode = Usage;
    else if (!m_layer.isEmpty())
        m_mode = Layer;
    else if (fullScreen)
        m_mode = Saver;
    else if (!m_idleTime.isNull())
        m_mode = Idle;
}

std::optional<int> CommandLine::countValue() const
{
    bool read = false;
    const int count = m_count.toInt(&read, 10);
    // Text such as "12x", a number too large for int and a count never given all end here. A
    // caller that must tell these apart looks at count() as well.
    if (!read || count < 1 || count > StickSettings::maximumCount)
        return std::nullopt;
    return count;
}

std::optional<QColor> CommandLine::colorValue() const
{
    if (!QColor::isValidColor(m_color))
        return std::nullopt;
    return QColor(m_color);
}

QString CommandLine::usage()
{
    return QStringLiteral("usage: pellorin [-root | -window-id ID | -fullscreen | -layer overlay|background | -idle SECONDS]\n"
                          "                [-count N] [-color COLOR]\n"
                          "       pellorin /s | /p HANDLE | /c[:HANDLE]");
}

QString CommandLine::help()
{
    // arg() applies to the literal alone, before the texts are joined, so usage() is never
    // searched for placeholders.
    return usage()
        + QStringLiteral("\n\n"
                         "  /s, -fullscreen         the saver on every screen, until a key or a click\n"
                         "  /p HANDLE               a live preview in the window HANDLE\n"
                         "  /c[:HANDLE], nothing    the settings dialog, owned by the window HANDLE\n"
                         "  -root, -window-id ID    XScreenSaver's hack, in the root window or the window ID\n"
                         "  -layer overlay          on Wayland, the saver above every window, ended on input\n"
                         "  -layer background       on Wayland, the sticks beneath every window\n"
                         "  -idle SECONDS           the saver whenever nobody has touched keyboard or mouse for so long\n"
                         "  -count N, -color COLOR  with the options above: N sticks (1 to %1) of that colour\n"
                         "  --help, --version       this text; the version")
              .arg(StickSettings::maximumCount);
}

QString CommandLine::version()
{
    // The macro must be a string literal, as the compiler joins it to the text before it.
    return QStringLiteral("Pellorin " PELLORIN_VERSION);
}
