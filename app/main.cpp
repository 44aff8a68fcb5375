#include "CommandLine.h"
#include "QtMain.h"
#include "QtPreview.h"
#include "ui/QtSettings.h"

#include <QApplication>

#include <cstdio>

// Platforms that draw nowhere and take no input: a saver or a dialog there could never be
// seen, nor ended by anyone.
static bool platformShowsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The user's own settings folder is named after the program, whatever its file is called.
    QCoreApplication::setApplicationName(QStringLiteral("Pellorin"));
    const CommandLine commandLine(QCoreApplication::arguments());
    if (commandLine.mode() != CommandLine::Preview && !platformShowsWindows()) {
        std::fprintf(stderr, "Pellorin: the platform \"%s\" shows no windows\n", qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    switch (commandLine.mode()) {
    case CommandLine::Saver:
        return QtMain::run(QGuiApplication::screens());
    case CommandLine::Preview:
        return QtPreview::run(commandLine.hostHandle());
    case CommandLine::Settings:
        break;
    }
    return QtSettings::run(commandLine.hostHandle());
}
