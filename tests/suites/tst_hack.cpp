#include "ChildProgram.h"
#include "Generous.h"
#include "Pixels.h"
#include "TestHost.h"
#include "XTools.h"

#include "platform/LayerShell.h"

#include <QtTest>

#include <csignal>

// Pellorin run as XScreenSaver runs its hacks: options, the screen saver's window in the
// environment, and signals to end it.
class tst_Hack : public QObject
{
    Q_OBJECT

private slots:
    void drawsInNamedWindow_data();
    void drawsInNamedWindow();
    void badValuesKeepTheFile();
    void rootWindow();
    void endsOnSignal_data();
    void endsOnSignal();
    void refusedCommandLines_data();
    void refusedCommandLines();

private:
    XTools m_x;
};

static const QByteArray greenFile("[General]\nColor=#00ff00\nStick=40\n");

void tst_Hack::drawsInNamedWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("inEnvironment");
    QTest::addColumn<bool>("red");
    QTest::newRow("-window-id hexadecimal") << QStringList{ "-window-id", "HEX" } << false << false;
    QTest::newRow("--window-id decimal") << QStringList{ "--window-id", "DEC" } << false << false;
    QTest::newRow("-root, XSCREENSAVER_WINDOW hexadecimal") << QStringList{ "-root" } << true << false;
    QTest::newRow("-count 7 -color red") << QStringList{ "-window-id", "HEX", "-count", "7", "-color", "red" } << false << true;
    QTest::newRow("--root --count 7 --color red") << QStringList{ "--root", "--count", "7", "--color", "red" } << true << true;
}

// The scene covers the window and draws the file's colour, or the one given for this run.
void tst_Hack::drawsInNamedWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, inEnvironment);
    QFETCH(bool, red);

    TestHost host(QSize(300, 200));
    const QString hex = "0x" + QString::number(host.id(), 16);
    arguments.replaceInStrings("HEX", hex);
    arguments.replaceInStrings("DEC", host.idText());
    ChildProgram hack;
    hack.writeSettings(greenFile);
    if (inEnvironment)
        hack.setVariable("XSCREENSAVER_WINDOW", hex);
    hack.start(arguments);

    const quint32 child = host.waitForChild(m_x);
    QVERIFY(child != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), QRect(0, 0, 300, 200), generousMs);
    QImage picture;
    QVERIFY(QTest::qWaitFor([&] {
        picture = m_x.grab(host.id());
        return countPixels(picture, red ? isRed : isGreen) > 20;
    }, generousMs));
    QCOMPARE(countPixels(picture, red ? isGreen : isRed), 0);

    // The window's end is the hack's end, even while the scene has only just started drawing.
    QVERIFY(host.destroy());
    QCOMPARE(hack.waitForEnd(), QStringLiteral("exit code 0"));
}

// Values that cannot be read are reported; the file's values stay.
void tst_Hack::badValuesKeepTheFile()
{
    TestHost host(QSize(200, 150));
    ChildProgram hack;
    hack.writeSettings(greenFile);
    hack.start({ "-window-id", host.idText(), "-count", "many", "-color", "nocolour" });
    QVERIFY(host.waitForChild(m_x) != 0);
    QVERIFY(QTest::qWaitFor([&] { return countPixels(m_x.grab(host.id()), isGreen) > 20; }, generousMs));
    QVERIFY(host.destroy());
    QCOMPARE(hack.waitForEnd(), QStringLiteral("exit code 0"));
    const QList<QByteArray> lines = hack.process.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).contains("\"many\""));
    QVERIFY(lines.at(1).contains("\"nocolour\""));
}

// Run by hand without the screen saver's window, the hack covers the whole screen.
void tst_Hack::rootWindow()
{
    ChildProgram hack;
    hack.setVariable("XSCREENSAVER_WINDOW", QString());
    hack.start({ "-root" });
    const QList<quint32> windows = hack.waitForWindows(m_x, 1);
    QCOMPARE(windows.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(windows.first()), m_x.geometry(m_x.root()), generousMs);
    QVERIFY(ChildProgram::waitForScenes(m_x, windows));

    // Input belongs to the host: a key and a click end nothing.
    m_x.key(XTools::keyA);
    m_x.click(1);
    const QImage picture = m_x.grab(windows.first());
    QVERIFY(QTest::qWaitFor([&] { return m_x.grab(windows.first()) != picture; }, generousMs));
    QCOMPARE(hack.process.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(hack.process.processId()), SIGTERM), 0);
    QCOMPARE(hack.waitForEnd(), QStringLiteral("exit code 0"));
}

void tst_Hack::endsOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// What XScreenSaver sends ends the hack normally, with exit code 0.
void tst_Hack::endsOnSignal()
{
    QFETCH(int, signal);
    TestHost host(QSize(152, 112));
    ChildProgram hack;
    hack.start({ "-window-id", host.idText() });
    QVERIFY(host.waitForChild(m_x) != 0);
    QVERIFY(QTest::qWaitFor([&] { return countPixels(m_x.grab(host.id()), isLit) > 10; }, generousMs));
    QCOMPARE(::kill(pid_t(hack.process.processId()), signal), 0);
    QCOMPARE(hack.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(hack.process.readAllStandardError(), QByteArray());
}

void tst_Hack::refusedCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<bool>("usage");
    QTest::newRow("unknown option") << QStringList{ "-root", "-speed", "3" } << QByteArray() << true;
    QTest::newRow("unknown layer") << QStringList{ "-layer", "top" } << QByteArray() << true;
    QTest::newRow("a layer in a window") << QStringList{ "-layer", "overlay", "-window-id", "0x400001" } << QByteArray() << true;
    // Layer surfaces are Wayland's alone, and need a build that can draw them.
    if (LayerShell::isAvailable())
        QTest::newRow("a layer on X11") << QStringList{ "-layer", "background" }
                                        << QByteArray("Pellorin: -layer needs a Wayland session\n") << true;
    else
        QTest::newRow("a layer, built without") << QStringList{ "-layer", "background" }
                                                << QByteArray("Pellorin: this build cannot draw layer surfaces") << false;
}

// What the program cannot do, it says, with its usage line where the command line is at
// fault, and ends.
void tst_Hack::refusedCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);
    QFETCH(bool, usage);
    ChildProgram hack;
    hack.start(arguments);
    QCOMPARE(hack.waitForEnd(), QStringLiteral("exit code 1"));
    const QByteArray said = hack.process.readAllStandardError();
    QVERIFY2(said.startsWith(reason), said.constData());
    QCOMPARE(said.mid(reason.size()).startsWith("usage: "), usage);
}

QTEST_MAIN(tst_Hack)
#include "tst_hack.moc"
