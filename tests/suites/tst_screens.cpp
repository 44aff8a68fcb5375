#include "ChildProgram.h"
#include "Generous.h"
#include "Pixels.h"
#include "XTools.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include <algorithm>
#include <csignal>

// Screens that come and go while the saver runs, on an X server whose outputs xrandr switches
// on and off (tests/sessions/with-xorg.sh): the saver's windows follow the screens, and only input
// ends it.
class tst_Screens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void followsTheScreens_data();
    void followsTheScreens();
    void hackFollowsItsScreen();

private:
    // Windows the program shows, once they are those expected, each where expected.
    bool waitForWindowsAt(ChildProgram &program, const QList<QRect> &expected, QList<quint32> *windows = nullptr) const;

    XTools m_x;
};


// Sets outputs as xrandr's options say, all at once as a desktop's display settings do:
// each entry one output's options, as "DUMMY1 800x600 1024,0", or "DUMMY1 off". The dummy
// driver tells that an output is connected once the outputs are probed, which xrandr's
// query does.
static bool setOutputs(const QStringList &outputs)
{
    QStringList arguments;
    for (const QString &output : outputs) {
        const QStringList words = output.split(' ');
        arguments << "--output" << words.at(0);
        if (words.value(1) == "off") {
            arguments << "--off";
            continue;
        }
        if (QProcess::execute("xrandr", { "--addmode", words.at(0), words.at(1) }) != 0)
            return false;
        arguments << "--mode" << words.at(1) << "--pos" << QString(words.at(2)).replace(',', 'x');
    }
    if (QProcess::execute("xrandr", arguments) != 0)
        return false;
    QProcess query;
    query.start("xrandr", { "--query" });
    return query.waitForFinished(generousMs) && query.exitCode() == 0;
}

static QRect place(const QString &output)
{
    const QStringList words = output.split(' ');
    const QStringList size = words.at(1).split('x');
    const QStringList at = words.at(2).split(',');
    return QRect(at.at(0).toInt(), at.at(1).toInt(), size.at(0).toInt(), size.at(1).toInt());
}

static bool byPlace(const QRect &a, const QRect &b)
{
    return qMakePair(a.x(), a.y()) < qMakePair(b.x(), b.y());
}

// Every test starts with DUMMY0 alone.
void tst_Screens::init()
{
    QStringList off;
    for (int i = 1; i < 16; ++i)
        off << QString("DUMMY%1 off").arg(i);
    QVERIFY(setOutputs(off + QStringList{ "DUMMY0 1024x768 0,0" }));
}

bool tst_Screens::waitForWindowsAt(ChildProgram &program, const QList<QRect> &expected, QList<quint32> *windows) const
{
    QList<QRect> wanted = expected;
    std::sort(wanted.begin(), wanted.end(), byPlace);
    QList<quint32> shown;
    QList<QRect> places;
    const bool matched = QTest::qWaitFor([&] {
        shown = m_x.windowsOf(program.process.processId());
        places.clear();
        for (quint32 window : qAsConst(shown))
            places << m_x.geometry(window);
        std::sort(places.begin(), places.end(), byPlace);
        return places == wanted;
    }, generousMs);
    if (!matched)
        qWarning() << "windows at" << places << "instead of" << wanted;
    if (windows)
        *windows = shown;
    return matched;
}

void tst_Screens::followsTheScreens_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QByteArray>("scale");

    const QString first = "DUMMY0 1024x768 0,0";
    QTest::newRow("add one on the right")
        << QStringList{ first } << QStringList{ "DUMMY1 800x600 1024,0" }
        << QStringList{ first, "DUMMY1 800x600 1024,0" } << QByteArray("1");
    QTest::newRow("add one on the left, the other moves")
        << QStringList{ first } << QStringList{ "DUMMY0 1024x768 800,0", "DUMMY1 800x600 0,0" }
        << QStringList{ "DUMMY0 1024x768 800,0", "DUMMY1 800x600 0,0" } << QByteArray("1");
    QTest::newRow("add one on the left, the other moves, Qt scaling by 2")
        << QStringList{ first } << QStringList{ "DUMMY0 1024x768 800,0", "DUMMY1 800x600 0,0" }
        << QStringList{ "DUMMY0 1024x768 800,0", "DUMMY1 800x600 0,0" } << QByteArray("2");
    QTest::newRow("remove the focused one")
        << QStringList{ first, "DUMMY1 800x600 1024,0" } << QStringList{ "FOCUSED off" } << QStringList{ "REMAINING" }
        << QByteArray("1");
    QTest::newRow("remove all but one")
        << QStringList{ first, "DUMMY1 800x600 1024,0", "DUMMY2 640x480 1824,0" }
        << QStringList{ "DUMMY2 off", "DUMMY1 off" } << QStringList{ first } << QByteArray("1");
    QTest::newRow("change modes")
        << QStringList{ first, "DUMMY1 800x600 1024,0" } << QStringList{ "DUMMY1 640x480 800,0", "DUMMY0 800x600 0,0" }
        << QStringList{ "DUMMY0 800x600 0,0", "DUMMY1 640x480 800,0" } << QByteArray("1");
}

// Whatever the change, the saver's windows end up over the screens there are, one each, and
// draw there; a key still copies the picture of the window with the focus, and another ends
// the saver.
void tst_Screens::followsTheScreens()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, change);
    QFETCH(QStringList, after);
    QFETCH(QByteArray, scale);

    QVERIFY(setOutputs(before));
    QList<QRect> screens;
    for (const QString &output : qAsConst(before))
        screens << place(output);
    ChildProgram saver;
    saver.setVariable("QT_SCALE_FACTOR", scale);
    saver.start({ "/s" });
    QList<quint32> windows;
    QVERIFY(waitForWindowsAt(saver, screens, &windows));
    QVERIFY(ChildProgram::waitForScenes(m_x, windows));

    // FOCUSED stands for the output whose screen shows the focused window, REMAINING for
    // the other one.
    QVERIFY(QTest::qWaitFor([&] { return windows.contains(m_x.focus()); }, generousMs));
    const QRect focused = m_x.geometry(m_x.focus());
    for (const QString &output : qAsConst(before)) {
        if (place(output) == focused)
            change.replaceInStrings("FOCUSED", output.section(' ', 0, 0));
        else
            after.replaceInStrings("REMAINING", output);
    }
    QVERIFY(setOutputs(change));

    QList<QRect> expected;
    for (const QString &output : qAsConst(after))
        expected << place(output);
    QVERIFY(waitForWindowsAt(saver, expected, &windows));
    // Every window draws there, the new and the moved alike.
    QVERIFY(ChildProgram::waitForScenes(m_x, windows));
    QCOMPARE(saver.process.state(), QProcess::Running);

    // Some window has the focus, and S copies its picture.
    QVERIFY(QTest::qWaitFor([&] { return windows.contains(m_x.focus()); }, generousMs));
    const QSize focusedSize = m_x.geometry(m_x.focus()).size();
    m_x.key(XTools::keyS);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->image().size(), focusedSize, generousMs);

    m_x.key(XTools::keyA);
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
}

// Run by hand without the screen saver's window, the hack covers the whole screen with a
// window of its own, and keeps covering it as outputs come and go.
void tst_Screens::hackFollowsItsScreen()
{
    ChildProgram hack;
    hack.setVariable("XSCREENSAVER_WINDOW", QString());
    hack.start({ "-root" });
    QList<quint32> windows;
    QVERIFY(waitForWindowsAt(hack, { QRect(0, 0, 1024, 768) }, &windows));

    QVERIFY(setOutputs({ "DUMMY1 800x600 1024,0" }));
    QVERIFY(waitForWindowsAt(hack, { QRect(0, 0, 1824, 768) }, &windows));
    QVERIFY(ChildProgram::waitForScenes(m_x, windows));
    QVERIFY(setOutputs({ "DUMMY1 off" }));
    QVERIFY(waitForWindowsAt(hack, { QRect(0, 0, 1024, 768) }));

    QCOMPARE(::kill(pid_t(hack.process.processId()), SIGTERM), 0);
    QCOMPARE(hack.waitForEnd(), QStringLiteral("exit code 0"));
}

QTEST_MAIN(tst_Screens)
#include "tst_screens.moc"
