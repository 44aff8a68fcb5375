/*
 * Starts a Windows module under Wine as a separate process and judges it from outside, by its
 * windows, pixels, exit code and settings file. The Wine prefix is made before the first test if
 * it is missing, and Wine's server is stopped after the last. The saver and settings tests find
 * their windows through the X server; the preview test instead questions a helper program that
 * owns the pane, one line per question and answer.
 */
#include "Pixels.h"
#include "ChildProgram.h"
#include "XTools.h"

#include <QElapsedTimer>
#include <QtTest>

// The Windows module itself, run by Wine on the test's X server: the three modes as the
// screen-saver host starts them.
class tst_Wine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void saver();
    void preview();
    void settings_data();
    void settings();

private:
    static QString module() { return qEnvironmentVariable("PELLORIN_SCR"); }
    QList<quint32> waitForWindows(int count) const;
    static QString ask(QProcess &pane, const QByteArray &question);

    XTools m_x;
};

void tst_Wine::initTestCase()
{
    QVERIFY2(QFile::exists(module()), "PELLORIN_SCR names the module");
    QVERIFY2(QFile::exists(qEnvironmentVariable("PELLORIN_WINPANE")), "PELLORIN_WINPANE names the pane program");
    // A prefix of our own, made once; making one takes a while.
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    QVERIFY2(!prefix.isEmpty(), "WINEPREFIX is set");
    // Wine keeps system.reg in a prefix it has set up, so the file marks a finished one. The wait
    // for wineserver to end lets the new registry reach the disk before a test uses it.
    if (!QFile::exists(prefix + "/system.reg")) {
        QCOMPARE(QProcess::execute("wine", { "wineboot", "-i" }), 0);
        QProcess::execute("wineserver", { "-w" });
    }
}

void tst_Wine::cleanupTestCase()
{
    QProcess::execute("wineserver", { "-k" });
}

// Polls for up to 30 seconds, leaving out windows narrower than 100 pixels. On a timeout it
// returns what the last look found, perhaps fewer than count or none, so callers check the list.
QList<quint32> tst_Wine::waitForWindows(int count) const
{
    QList<quint32> windows;
    (void)QTest::qWaitFor([&] {
        windows = m_x.windowsOfClass("pellorin.scr");
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [this](quint32 w) { return m_x.geometry(w).width() < 100; }),
                      windows.end());
        return windows.size() >= count;
    }, 30000);
    return windows;
}

// Returns an empty string if no answer comes within 5 seconds.
QString tst_Wine::ask(QProcess &pane, const QByteArray &question)
{
    pane.write(question + "\n");
    if (!pane.canReadLine())
        pane.waitForReadyRead(5000);
    return QString::fromLocal8Bit(pane.readLine()).trimmed();
}

void tst_Wine::saver()
{
    ChildProgram saver(module(), "wine");
    saver.start({ "/s" });
    QVERIFY(saver.process.waitForStarted());
    const QList<quint32> windows = waitForWindows(1);
    QVERIFY(!windows.isEmpty());

    // Wine takes a while before the first frames reach the screen.
    int lit = 0;
    (void)QTest::qWaitFor([&] {
        lit = countPixels(m_x.grab(windows.first()), isLit);
        return lit > 20;
    }, 15000);
    QVERIFY2(lit > 20, qPrintable(QString("lit pixels: %1").arg(lit)));

    m_x.key(XTools::keyA);
    QVERIFY(saver.process.waitForFinished(15000));
    QCOMPARE(saver.process.exitCode(), 0);
}

void tst_Wine::preview()
{
    QProcess pane;
    pane.start("wine", { qEnvironmentVariable("PELLORIN_WINPANE") });
    QVERIFY(pane.waitForStarted());
    QVERIFY(pane.waitForReadyRead(30000));
    const QString handle = QString::fromLocal8Bit(pane.readLine()).trimmed();
    QVERIFY(handle.toULongLong() != 0);
    QCOMPARE(ask(pane, "child"), QString("none"));

    ChildProgram preview(module(), "wine");
    preview.start({ "/p", handle });
    QVERIFY(preview.process.waitForStarted());
    // The preview becomes the pane's child first and takes the pane's size after.
    const QStringList covering{ "0", "0", "152", "112" };
    // An answer such as "65938 0 0 152 112" splits into five parts, and mid(1) drops the handle,
    // which differs from run to run. "none" leaves an empty list there, so the polling goes on.
    QStringList child;
    (void)QTest::qWaitFor([&] { return (child = ask(pane, "child").split(' ')).mid(1) == covering; }, 30000);
    QCOMPARE(child.size(), 5);
    QCOMPARE(child.mid(1), covering);
    // The preview has to keep running while its pane exists; otherwise its end below would prove
    // nothing.
    QVERIFY(!preview.process.waitForFinished(1500));

    QElapsedTimer gone;
    pane.write("destroy\n");
    pane.waitForBytesWritten();
    gone.start();
    QVERIFY(preview.process.waitForFinished(10000));
    QCOMPARE(preview.process.exitCode(), 0);
    // The wait above allows 10 seconds, more than the limit here, so an end after 5 seconds fails
    // with its time in the message.
    QVERIFY2(gone.elapsed() < 4000, qPrintable(QString("ended %1 ms after the pane").arg(gone.elapsed())));
    pane.waitForFinished(10000);
}

void tst_Wine::settings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("/c:1234") << QStringList{ "/c:1234" };
}

void tst_Wine::settings()
{
    QFETCH(QStringList, arguments);

    ChildProgram settings(module(), "wine");
    // The green set here is what the pixel count looks for, and the final comparison is byte for
    // byte, line endings included.
    settings.writeSettings("[General]\r\nColor=#00ff00\r\nStick=12\r\n");
    settings.start(arguments);
    QVERIFY(settings.process.waitForStarted());
    const QList<quint32> windows = waitForWindows(1);
    QVERIFY(!windows.isEmpty());
    // The picture is grabbed just once, so the window gets a second to paint first.
    QTest::qWait(1000);

    const int green = countPixels(m_x.grab(windows.first()), isGreen);
    QVERIFY2(green > 10, qPrintable(QString("green pixels: %1").arg(green)));

    m_x.key(XTools::keyEscape);
    QVERIFY(settings.process.waitForFinished(15000));
    QCOMPARE(settings.process.exitCode(), 0);
    QCOMPARE(settings.readSettings(), QByteArray("[General]\r\nColor=#00ff00\r\nStick=12\r\n"));
}

QTEST_MAIN(tst_Wine)
#include "tst_wine.moc"
