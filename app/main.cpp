#include "CommandLine.h"
#include "QtMain.h"
#include "QtPreview.h"
#include "ui/QtSettings.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const CommandLine commandLine(QCoreApplication::arguments());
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
