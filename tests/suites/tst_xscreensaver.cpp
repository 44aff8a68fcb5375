#include "Generous.h"
#include "Pixels.h"
#include "XTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Pellorin installed as a hack and run by the real XScreenSaver daemon, as a user would list
// it in ~/.xscreensaver. The daemon refuses to run as root, so it runs as a user of its own
// (made here, which needs root); the X server lets that user in (-ac).
class tst_XScreenSaver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void daemonRunsAndEndsPellorin();

private:
    int asUser(const QStringList &command, QByteArray *output = nullptr) const;
    bool hackRunning() const;

    QTemporaryDir m_prefix;
    QString m_hack;
    QProcess m_daemon;
    bool m_madeUser = false;
    XTools m_x;
};

static const QString user = QStringLiteral("pellorin-test");
static const QString home = QStringLiteral("/home/pellorin-test");
// What the daemon's user says of itself, so that one a crashed run left behind is known for ours.
static const QString mark = QStringLiteral("made by Pellorin's tests");

static bool userIsOurs()
{
    QProcess entry;
    entry.start("getent", { "passwd", user });
    return entry.waitForFinished(generousMs) && entry.exitCode() == 0
        && QString::fromLocal8Bit(entry.readAllStandardOutput()).section(':', 4, 4) == mark;
}

// The daemon leaves helpers of its own running; the user can go once the last one has.
static bool removeUser()
{
    return QTest::qWaitFor([] {
        QProcess::execute("pkill", { "--signal", "KILL", "-u", user });
        return QProcess::execute("pgrep", { "-u", user }) != 0;
    }, generousMs)
        && QProcess::execute("userdel", { "--remove", user }) == 0 && QProcess::execute("id", { user }) != 0;
}

int tst_XScreenSaver::asUser(const QStringList &command, QByteArray *output) const
{
    QProcess process;
    process.start("runuser", QStringList{ "-u", user, "--", "env", "DISPLAY=" + qEnvironmentVariable("DISPLAY"), "HOME=" + home }
                                 + command);
    if (!process.waitForFinished(generousMs))
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode();
}

bool tst_XScreenSaver::hackRunning() const
{
    return QProcess::execute("pgrep", { "-f", "-u", user, m_hack }) == 0;
}

void tst_XScreenSaver::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("making the daemon's user needs root");
    QVERIFY(m_prefix.isValid());
    QVERIFY(QFile::setPermissions(m_prefix.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                         | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    QCOMPARE(QProcess::execute("cmake", { "--install", PELLORIN_BUILD_DIR, "--prefix", m_prefix.path() }), 0);
    m_hack = m_prefix.filePath("libexec/xscreensaver/pellorin");
    QVERIFY(QFile::exists(m_hack));
    QVERIFY(QFile::exists(m_prefix.filePath("share/xscreensaver/config/pellorin.xml")));

    if (userIsOurs())
        QVERIFY2(removeUser(), "the user a crashed run left behind goes");
    if (QProcess::execute("id", { user }) != 0) {
        QCOMPARE(QProcess::execute("useradd", { "--create-home", "--home-dir", home, "--comment", mark, user }), 0);
        m_madeUser = true;
    }
    QFile settings(home + "/.xscreensaver");
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("mode:\t\tone\nselected:\t0\nlock:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\nsplash:\t\tFalse\n"
                   "timeout:\t1:00:00\nprograms:\t\\\n  GL: " + m_hack.toUtf8() + " --root \\n\\\n\n");
    settings.close();
    QCOMPARE(QProcess::execute("chown", { user + ":", settings.fileName() }), 0);

    m_daemon.start("runuser", { "-u", user, "--", "env", "DISPLAY=" + qEnvironmentVariable("DISPLAY"), "HOME=" + home,
                                "xscreensaver", "--no-splash" });
    QVERIFY(m_daemon.waitForStarted());
    QVERIFY2(QTest::qWaitFor([&] { return asUser({ "xscreensaver-command", "-time" }) == 0; }, generousMs),
             "the daemon answers");
}

// The machine is left as it was: the daemon ends, and the user made for it goes.
void tst_XScreenSaver::cleanupTestCase()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        asUser({ "xscreensaver-command", "-exit" });
        if (!m_daemon.waitForFinished(generousMs))
            m_daemon.kill();
    }
    if (m_madeUser)
        QVERIFY(removeUser());
}

// Activated, the daemon runs Pellorin, whose sticks show on the screen; deactivated, the
// daemon ends it.
void tst_XScreenSaver::daemonRunsAndEndsPellorin()
{
    QCOMPARE(asUser({ "xscreensaver-command", "-activate" }), 0);
    QVERIFY2(QTest::qWaitFor([&] { return hackRunning(); }, generousMs), "the daemon runs Pellorin");
    int lit = 0;
    QVERIFY2(QTest::qWaitFor([&] { return (lit = countPixels(m_x.grabScreen(QRect(0, 0, 320, 240)), isLit)) > 20; }, generousMs),
             qPrintable(QString("lit pixels: %1").arg(lit)));

    QCOMPARE(asUser({ "xscreensaver-command", "-deactivate" }), 0);
    QElapsedTimer ending;
    ending.start();
    QVERIFY2(QTest::qWaitFor([&] { return !hackRunning(); }, generousMs), "the daemon ends Pellorin");
    // The daemon gives the desktop back at once and ends its hack with a signal, which
    // Pellorin answers between two frames: a tenth of a second, or a few on a busy machine.
    const qint64 ended = ending.elapsed();
    QVERIFY2(ended < 10000, qPrintable(QString("Pellorin ended %1 ms after the daemon was deactivated").arg(ended)));
}

QTEST_MAIN(tst_XScreenSaver)
#include "tst_xscreensaver.moc"
