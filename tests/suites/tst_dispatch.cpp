#include "ArgumentLists.h"
#include "ChildProgram.h"
#include "Generous.h"
#include "XTools.h"
#include "app/QtPreview.h"

#include <QGuiApplication>

#include <numeric>
#include <QtTest>

// Generated command lines given to the real program: each starts the mode that the rules
// give, and ends as that mode ends.
class tst_Dispatch : public QObject
{
    Q_OBJECT

private slots:
    void generatedCommandLines_data();
    void generatedCommandLines();
    void platformWithoutWindows_data();
    void platformWithoutWindows();
    void withoutDisplay_data();
    void withoutDisplay();

private:
    XTools m_x;
};

Q_DECLARE_METATYPE(CommandLine::Mode)

// What the program will see: arguments travel as UTF-8, in which a lone surrogate cannot.
static QStringList asReceived(const QStringList &arguments)
{
    QStringList received;
    for (const QString &argument : arguments)
        received.append(QString::fromLocal8Bit(argument.toLocal8Bit()));
    return received;
}

void tst_Dispatch::generatedCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Mode>("mode");

    QRandomGenerator random(4242);
    // Twelve command lines of each Windows mode, and four that X11 reads as bad options.
    int wanted[CommandLine::Usage + 1] = {};
    wanted[CommandLine::Settings] = wanted[CommandLine::Saver] = wanted[CommandLine::Preview] = 12;
    wanted[CommandLine::Usage] = 4;
    int taken[CommandLine::Usage + 1] = {};
    auto total = [&taken] { return std::accumulate(std::begin(taken), std::end(taken), 0); };
    while (total() < 40) {
        const QStringList received = asReceived(ArgumentLists::generate(random));
        const CommandLine::Mode mode = ArgumentLists::expectedMode(received);
        // A handle that is a number other than 0 is waited for; those are tested elsewhere.
        if (mode == CommandLine::Preview && CommandLine(received).hostHandle().toLongLong() != 0)
            continue;
        if (taken[mode] == wanted[mode])
            continue;
        ++taken[mode];
        QString name = received.mid(1).join(' ').left(40);
        QTest::newRow(qPrintable(QString("%1: %2").arg(total()).arg(name))) << QStringList(received.mid(1)) << mode;
    }
}

void tst_Dispatch::generatedCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Mode, mode);

    ChildProgram program;
    program.start(arguments);
    QVERIFY(program.process.waitForStarted());

    if (mode == CommandLine::Usage) {
        QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 1"));
        QVERIFY(program.process.readAllStandardError().startsWith("usage: "));
        return;
    }
    if (mode == CommandLine::Preview) {
        QCOMPARE(program.waitForEnd(QtPreview::paneWaitMs + generousMs), QStringLiteral("exit code 1"));
        return;
    }

    const int windowCount = mode == CommandLine::Saver ? 2 : 1;
    const QList<quint32> windows = program.waitForWindows(m_x, windowCount);
    QCOMPARE(windows.size(), windowCount);
    // Once every window shows its scene, the program has shown all it will show.
    QVERIFY(ChildProgram::waitForScenes(m_x, windows));
    QCOMPARE(m_x.windowsOf(program.process.processId()).size(), windowCount);
    const QList<QRect> screens = XTools::screens();
    for (quint32 window : windows)
        QCOMPARE(screens.contains(m_x.geometry(window)), mode == CommandLine::Saver);

    m_x.key(mode == CommandLine::Saver ? XTools::keyA : XTools::keyEscape);
    QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(QFile::exists(program.settingsPath()), mode == CommandLine::Settings);
}

void tst_Dispatch::platformWithoutWindows_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("arguments");
    for (const char *platform : { "offscreen", "minimal" }) {
        QTest::addRow("%s, saver", platform) << platform << QStringList{ "/s" };
        QTest::addRow("%s, settings", platform) << platform << QStringList();
        QTest::addRow("%s, settings for a host", platform) << platform << QStringList{ "/c:123" };
        QTest::addRow("%s, preview (crashed)", platform) << platform << QStringList{ "/p", "123" };
    }
}

// Where no window can be seen or take input, or no other program's window named, the
// program neither hangs nor crashes: it says why and ends with exit code 1.
void tst_Dispatch::platformWithoutWindows()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);

    ChildProgram program;
    program.setVariable("QT_QPA_PLATFORM", platform);
    program.start(arguments);
    QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 1"));
    const QByteArray message = program.process.readAllStandardError();
    QCOMPARE(message.count('\n'), 1);
    QVERIFY2(message.startsWith("Pellorin: "), message.constData());
}

void tst_Dispatch::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errors");
    const QByteArray noDisplay("Pellorin: there is no display to draw on: run it in a desktop session, or name one with "
                               "DISPLAY or WAYLAND_DISPLAY\n");
    QTest::newRow("--version") << QStringList{ "--version" } << 0 << QByteArray("Pellorin " PELLORIN_VERSION "\n") << QByteArray();
    QTest::newRow("--help") << QStringList{ "--help" } << 0 << (CommandLine::help() + '\n').toUtf8() << QByteArray();
    QTest::newRow("-help") << QStringList{ "-help" } << 0 << (CommandLine::help() + '\n').toUtf8() << QByteArray();
    QTest::newRow("settings") << QStringList() << 1 << QByteArray() << noDisplay;
    QTest::newRow("saver") << QStringList{ "/s" } << 1 << QByteArray() << noDisplay;
    QTest::newRow("preview") << QStringList{ "/p", "123" } << 1 << QByteArray() << noDisplay;
    QTest::newRow("hack") << QStringList{ "-root" } << 1 << QByteArray() << noDisplay;
    QTest::newRow("idle") << QStringList{ "-idle", "300" } << 1 << QByteArray() << noDisplay;
    QTest::newRow("idle, a time that is none") << QStringList{ "-idle", "soon" } << 1 << QByteArray()
                                               << QByteArray("Pellorin: the idle time \"soon\" is not a number of seconds from 1 to 86400\n");
    QTest::newRow("layer") << QStringList{ "-layer", "overlay" } << 1 << QByteArray() << noDisplay;
}

// A terminal, ssh, a service, an autostart entry run before the display is ready: what needs
// no display is answered, and what does says in one line that there is none, where Qt's X11
// platform would abort the program.
void tst_Dispatch::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errors);

    ChildProgram program;
    for (const char *variable : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        program.setVariable(variable, QString());
    program.start(arguments);
    QCOMPARE(waitForEnd(program.process), QStringLiteral("exit code %1").arg(exitCode));
    QCOMPARE(program.process.readAllStandardOutput(), output);
    QCOMPARE(program.process.readAllStandardError(), errors);
}

QTEST_MAIN(tst_Dispatch)
#include "tst_dispatch.moc"
