#include "CommandLine.h"
#include "QtMain.h"
#include "QtPreview.h"
#include "platform/DesktopSession.h"
#include "platform/LayerShell.h"
#include "platform/QuitOnSignals.h"
#include "platform/StandardError.h"
#include "ui/QtSettings.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QColor>

#ifndef Q_OS_WIN
#include "IdleSaver.h"
#include "platform/ParentWatch.h"
#endif

#include <cstdio>

#include <vector>

// Platforms that draw nowhere and take no input: a saver or a dialog there could never be
// seen, nor ended by anyone.
static bool platformShowsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The count and colour given for this run replace the file's; a value that cannot be read
// is reported, and the file's value kept.
static void applyOverrides(const CommandLine &commandLine, QtStick &scene)
{
    if (!commandLine.count().isNull()) {
        if (const std::optional<int> count = commandLine.countValue())
            scene.setCount(*count);
        else
            StandardError::writeLine(QStringLiteral("Pellorin: the count \"%1\" is not a number from 1 to %2; keeping %3")
                       .arg(commandLine.count()).arg(QtStick::maximumCount).arg(scene.count()));
    }
    if (!commandLine.color().isNull()) {
        if (const std::optional<QColor> color = commandLine.colorValue())
            scene.setColor(*color);
        else
            StandardError::writeLine(QStringLiteral("Pellorin: the colour \"%1\" is unknown; keeping %2")
                       .arg(commandLine.color(), scene.color().name()));
    }
}

// As a screen-saver daemon runs a hack: in the window it names, else in the screen saver's
// window, else on the whole screen; ended by the daemon's signals or the window's end.
static int runHack(const CommandLine &commandLine)
{
    QString window = commandLine.hostHandle();
    if (window.isEmpty())
        window = qEnvironmentVariable("XSCREENSAVER_WINDOW");
    if (window.isEmpty())
        window = QString::number(HostWindow::desktop().handle());
    QuitOnSignals quitOnSignals;
    return QtPreview::run(window, [&](QtStick &scene) { applyOverrides(commandLine, scene); });
}

// Full screen on every screen, as Windows runs it, or as the program's own idle mode does,
// until the user's input, or a signal.
static int runSaver(const CommandLine &commandLine)
{
    QuitOnSignals quitOnSignals;
    return QtMain::run(QGuiApplication::screens(), [&](QtMain &window) { applyOverrides(commandLine, window); });
}

// As an idle daemon or a locker runs it on Wayland: the scene on every output as a layer
// surface, ended by the user's input (overlay) or by the daemon's signals alone (background).
static int runLayer(const CommandLine &commandLine, bool offered)
{
    if (!LayerShell::isAvailable()) {
        StandardError::writeLine(
            QStringLiteral("Pellorin: this build cannot draw layer surfaces: it was built without LayerShellQt"));
        return 1;
    }
    if (!DesktopSession::isWayland()) {
        StandardError::writeLine(QStringLiteral("Pellorin: -layer needs a Wayland session\n") + CommandLine::usage());
        return 1;
    }
    if (!offered) {
        StandardError::writeLine(QStringLiteral("Pellorin: this desktop cannot show layer surfaces (its compositor offers no "
                                                "wlr-layer-shell); pellorin /s covers its screens"));
        return 1;
    }
    const LayerShell::Layer layer = commandLine.layer() == QLatin1String("overlay") ? LayerShell::Overlay : LayerShell::Background;
    QuitOnSignals quitOnSignals;
    return QtMain::run(QGuiApplication::screens(), [&](QtMain &window) {
        applyOverrides(commandLine, window);
        LayerShell::place(window.face()->windowHandle(), layer, window.coveredScreen());
    });
}

// What a person at a terminal asks is answered on standard output, with no display needed.
static bool answered(CommandLine::Mode mode)
{
    if (mode != CommandLine::Help && mode != CommandLine::Version)
        return false;
    std::printf("%s\n", qPrintable(mode == CommandLine::Help ? CommandLine::help() : CommandLine::version()));
    return true;
}

static QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int main(int argc, char **argv)
{
    // Which platform Qt takes, and whether its Wayland windows are layer surfaces, is
    // settled before the application exists. Layer surfaces and the desktop's idle time are
    // Wayland's own, never those of its X server.
    const CommandLine early(argumentList(argc, argv));
    const CommandLine::Mode mode = early.mode();
#ifdef Q_OS_WIN
    // Windows starts its screen saver itself: the idle waiter is for desktops that don't.
    if (mode == CommandLine::Idle) {
        StandardError::writeLine(QStringLiteral("Pellorin: Windows starts its screen saver itself, after the wait set in its "
                                                "screen saver settings"));
        return 1;
    }
#else
    if (!ParentWatch::followParent())
        return 0;
    // A line that can never run is said as such, display or not.
    if (mode == CommandLine::Idle && !IdleSaver::idleSeconds(early))
        return 1;
#endif
    if (answered(mode))
        return 0;
    if (!DesktopSession::hasDisplay()) {
        StandardError::writeLine(QStringLiteral("Pellorin: there is no display to draw on: run it in a desktop session, "
                                                "or name one with DISPLAY or WAYLAND_DISPLAY"));
        return 1;
    }
    const bool layerSurfaces = mode == CommandLine::Layer;
    QByteArray platform = DesktopSession::qtPlatform(layerSurfaces || mode == CommandLine::Idle);
    std::vector<char *> qtArguments(argv, argv + argc);
    char platformOption[] = "-platform";
    if (!platform.isEmpty())
        qtArguments.insert(qtArguments.begin() + 1, { platformOption, platform.data() });
    const bool layersOffered = layerSurfaces && LayerShell::isAvailable() && LayerShell::isOffered();
    if (layersOffered)
        LayerShell::use();
    int qtArgumentCount = int(qtArguments.size());
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Icons drawn from their larger pixmaps on a scaled screen, as Qt 6 always draws them,
    // rather than their smallest enlarged.
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QApplication application(qtArgumentCount, qtArguments.data());

    Translations::install();
#ifndef Q_OS_WIN
    ParentWatch::reportKeyboard(layersOffered && early.layer() == QLatin1String("overlay"));
#endif
    const CommandLine commandLine(QCoreApplication::arguments());
    if (answered(commandLine.mode()))
        return 0;
    // Wayland desktops find the program's name and icon by its windows' application id.
    QGuiApplication::setDesktopFileName(QStringLiteral(PELLORIN_ID));
    if (commandLine.mode() == CommandLine::Usage) {
        StandardError::writeLine(CommandLine::usage());
        return 1;
    }
    if (commandLine.mode() != CommandLine::Preview && commandLine.mode() != CommandLine::Hack && !platformShowsWindows()) {
        StandardError::writeLine(
            QStringLiteral("Pellorin: the platform \"%1\" shows no windows").arg(QGuiApplication::platformName()));
        return 1;
    }
    switch (commandLine.mode()) {
    case CommandLine::Saver:
        return runSaver(commandLine);
    case CommandLine::Preview:
        return QtPreview::run(commandLine.hostHandle());
    case CommandLine::Hack:
        return runHack(commandLine);
    case CommandLine::Layer:
        return runLayer(commandLine, layersOffered);
    case CommandLine::Idle:
#ifndef Q_OS_WIN
        return IdleSaver::run(commandLine);
#endif
    case CommandLine::Settings:
    case CommandLine::Usage:
    case CommandLine::Help:
    case CommandLine::Version:
        break;
    }
    return QtSettings::run(commandLine.hostHandle());
}
