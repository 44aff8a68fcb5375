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

QTEST_MAIN(tst_Dispatch)
#include "tst_dispatch.moc"
