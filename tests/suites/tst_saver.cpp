/*
 * Starts the saver as a child process and judges it from outside, by its windows on the X server,
 * the pixels grabbed from them, the clipboard and the exit code. A test waits for both windows and
 * for something drawn before it sends a key or click, since input is what ends the process or
 * copies its picture. m_x, shared by the tests, does the looking and the input; stored settings go
 * in and come out through the ChildProgram.
 */
#include "ChildProgram.h"
#include "Generous.h"
#include "Pixels.h"
#include "XTools.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include <functional>

using UserInput = std::function<void(const XTools &)>;
// QtTest stores column values by metatype, so the type has to be known as one before addColumn and
// QFETCH use it.
Q_DECLARE_METATYPE(UserInput)

// The saver as the screen-saver host runs it: a separate process on a server with two
// screens, ended by real input through the X server.
class tst_Saver : public QObject
{
    Q_OBJECT

private slots:
    void windowPerScreen_data();
    void windowPerScreen();
    void snapshot();
    void storedColour();

private:
    XTools m_x;
};

void tst_Saver::windowPerScreen_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<UserInput>("input");
    QTest::newRow("/s, key") << "/s" << UserInput([](const XTools &x) { x.key(XTools::keyA); });
    QTest::newRow("/S, click") << "/S" << UserInput([](const XTools &x) { x.click(1); });
    QTest::newRow("-s, right click") << "-s" << UserInput([](const XTools &x) { x.click(3); });
}

void tst_Saver::windowPerScreen()
{
    QFETCH(QString, mode);
    QFETCH(UserInput, input);

    QList<QRect> screens = XTools::screens();
    QCOMPARE(screens.size(), 2);

    ChildProgram saver;
    saver.start({ mode });
    QVERIFY(saver.process.waitForStarted());
    const QList<quint32> windows = saver.waitForWindows(m_x, 2);
    QCOMPARE(windows.size(), 2);

    QList<QRect> geometries;
    for (quint32 window : windows)
        geometries.append(m_x.geometry(window));
    // Windows may be listed in another order than the screens, so both lists are sorted. Width is
    // enough as a key because the two screens differ in it, 320 against 240.
    std::sort(geometries.begin(), geometries.end(), [](QRect a, QRect b) { return a.width() < b.width(); });
    std::sort(screens.begin(), screens.end(), [](QRect a, QRect b) { return a.width() < b.width(); });
    QCOMPARE(geometries, screens);

    QVERIFY(ChildProgram::waitForScenes(m_x, windows));
    input(m_x);
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QVERIFY(m_x.windowsOf(saver.process.processId()).isEmpty());
}

// S copies the picture and the saver draws on. On X11 the clipboard's content lives in the
// program that put it there; a clipboard manager keeps it when the saver ends, and serves
// the same opaque picture.
void tst_Saver::snapshot()
{
    QProcess manager;
    manager.start(QStringLiteral(CLIPBOARDMANAGER_PROGRAM), QStringList());
    QVERIFY(manager.waitForStarted());
    QVERIFY(manager.waitForReadyRead(generousMs));
    QCOMPARE(manager.readLine().trimmed(), QByteArray("ready"));
    // A failed check returns from the test at once; the guard ends the manager on that way out
    // too.
    const auto end = qScopeGuard([&] {
        manager.kill();
        manager.waitForFinished(generousMs);
    });

    ChildProgram saver;
    saver.start({ "/s" });
    QVERIFY(saver.process.waitForStarted());
    const QList<quint32> windows = saver.waitForWindows(m_x, 2);
    QCOMPARE(windows.size(), 2);

    QVERIFY(ChildProgram::waitForScenes(m_x, windows));
    const quint32 before = m_x.selectionOwner("CLIPBOARD");
    m_x.key(XTools::keyS);
    // The saver takes the clipboard for its picture, and draws on.
    QVERIFY(QTest::qWaitFor([&] { return m_x.selectionOwner("CLIPBOARD") != before; }, generousMs));
    const QImage shown = m_x.grab(windows.first());
    QVERIFY(QTest::qWaitFor([&] { return m_x.grab(windows.first()) != shown; }, generousMs));
    QCOMPARE(saver.process.state(), QProcess::Running);

    m_x.key(XTools::keyA);
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    // The line may have come in while the test waited for the saver; waitForReadyRead waits for
    // new data only, so the buffer is looked at first.
    QVERIFY(manager.canReadLine() || manager.waitForReadyRead(generousMs));
    QCOMPARE(manager.readLine().trimmed(), QByteArray("saved"));

    const QImage picture = QGuiApplication::clipboard()->image();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.size() == QSize(320, 240) || picture.size() == QSize(240, 160));
    // qRgb has alpha 255, so a transparent corner would fail here even if its colour were black.
    QCOMPARE(picture.pixel(1, 1), qRgb(0, 0, 0));
    QVERIFY(countPixels(picture, isLit) > 20);
}

void tst_Saver::storedColour()
{
    ChildProgram saver;
    saver.writeSettings("[General]\nColor=#ff0000\nStick=30\n");
    saver.start({ "/s" });
    QVERIFY(saver.process.waitForStarted());
    const QList<quint32> windows = saver.waitForWindows(m_x, 2);
    QCOMPARE(windows.size(), 2);

    QImage picture;
    QVERIFY(QTest::qWaitFor([&] {
        // The last grab stays in picture, so the check for other colours below looks at the very
        // frame that showed enough red.
        picture = m_x.grab(windows.first());
        return countPixels(picture, [](QRgb p) { return qRed(p) > 128 && qGreen(p) < 40 && qBlue(p) < 40; }) > 50;
    }, generousMs));
    QCOMPARE(countPixels(picture, [](QRgb p) { return qGreen(p) > 40 || qBlue(p) > 40; }), 0);

    m_x.key(XTools::keyA);
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(saver.readSettings(), QByteArray("[General]\nColor=#ff0000\nStick=30\n"));
}

QTEST_MAIN(tst_Saver)
#include "tst_saver.moc"
