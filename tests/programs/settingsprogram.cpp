// Reads and saves Pellorin's settings as the program does, from a process of its own and
// without a display, for the tests of the settings file:
//   read        prints the file read, the colour (#aarrggbb) and the count, a line each
//   save COUNT  saves the count read with COUNT instead; prints "saved" and the file
//               written, or "failed"
//   saveloop    saves two choices in turn until it is killed; prints "saving" once
#include "scene/StickSettings.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

static void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    StickSettings settings = StickSettings::load();
    if (command == QLatin1String("read")) {
        print(settings.path);
        print(settings.color.name(QColor::HexArgb));
        print(QString::number(settings.count));
        return 0;
    }
    if (command == QLatin1String("save")) {
        settings.count = arguments.value(2).toInt();
        print(settings.save() ? QStringLiteral("saved\n") + settings.path : QStringLiteral("failed"));
        return 0;
    }
    if (command == QLatin1String("saveloop")) {
        for (int round = 0;; ++round) {
            const bool even = round % 2 == 0;
            settings.color = even ? QColor(Qt::red) : QColor(Qt::green);
            settings.count = even ? 7 : 1000;
            settings.save();
            if (round == 0)
                print(QStringLiteral("saving"));
        }
    }
    return 2;
}
