#include "CommandLine.h"
#include "QtMain.h"
#include "QtPreview.h"
#include "platform/QuitOnSignals.h"
#include "ui/QtSettings.h"

#include <QApplication>
#include <QColor>

#include <cstdio>

// Platforms that draw nowhere and take no input: a saver or a dialog there could never be
// seen, nor ended by anyone.
static bool platformShowsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

static void report(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

// The count and colour given for this run replace the file's; a value that cannot be read
// is reported, and the file's value kept.
static void applyOverrides(const CommandLine &commandLine, QtStick &scene)
{
    if (!commandLine.count().isNull()) {
        bool read = false;
        const int count = commandLine.count().toInt(&read, 10);
        if (read && count >= 1 && count <= QtStick::maximumCount)
            scene.setCount(count);
        else
            report(QStringLiteral("Pellorin: the count \"%1\" is not a number from 1 to %2; keeping %3")
                       .arg(commandLine.count()).arg(QtStick::maximumCount).arg(scene.count()));
    }
    if (!commandLine.color().isNull()) {
        if (QColor::isValidColor(commandLine.color()))
            scene.setColor(QColor(commandLine.color()));
        else
            report(QStringLiteral("Pellorin: the colour \"%1\" is unknown; keeping %2")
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

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const CommandLine commandLine(QCoreApplication::arguments());
    if (commandLine.mode() == CommandLine::Usage) {
        report(CommandLine::usage());
        return 1;
    }
    if (commandLine.mode() != CommandLine::Preview && commandLine.mode() != CommandLine::Hack && !platformShowsWindows()) {
        report(QStringLiteral("Pellorin: the platform \"%1\" shows no windows").arg(QGuiApplication::platformName()));
        return 1;
    }
    switch (commandLine.mode()) {
    case CommandLine::Saver:
        return QtMain::run(QGuiApplication::screens());
    case CommandLine::Preview:
        return QtPreview::run(commandLine.hostHandle());
    case CommandLine::Hack:
        return runHack(commandLine);
    case CommandLine::Settings:
    case CommandLine::Usage:
        break;
    }
    return QtSettings::run(commandLine.hostHandle());
}
