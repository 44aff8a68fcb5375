#include "ChildProgram.h"
#include "Desktop.h"
#include "Generous.h"
#include "LockFiles.h"
#include "Pixels.h"
#include "ProcessStat.h"
#include "ResidentSize.h"
#include "XTools.h"

#include "platform/LayerShell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <unistd.h>

// pellorin -idle on each desktop the tests run (tests/sessions/with-xvfb.sh, with-sway.sh,
// with-mutter.sh, with-kwin.sh): nobody touches keyboard or mouse for the time given, and the
// saver shows on every output, in a process of its own that the user's key ends; the waiter
// stays, and shows it again at the next idle time, for as long as it runs. Input keeps the
// saver away, and so does a window that asks the desktop not to go idle.
class tst_Idle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void showsTheSaverWhenIdle();
    void smallMoveLeavesIt();
    void keysElsewhereEndIt();
    void unreadableValuesSaidOnce();
    void inputKeepsItAway();
    void inhibitorKeepsItAway();
    void oneWaiterPerSession_data();
    void oneWaiterPerSession();
    void saverThatCannotStart();
    void lockThatNamesNoWaiter_data();
    void lockThatNamesNoWaiter();
    void endsQuietlyOnSignals_data();
    void endsQuietlyOnSignals();
    void refusesIdleTimes_data();
    void refusesIdleTimes();
    void runsForWeeks();
    void saverEndsWithItsWaiter();
    void followsTheShellsRestart();
    void playersAskingTheBusKeepItAway();
    void plasmasPolicyAgentKeepsItAway();
    void gnomeSessionInhibitorsKeepItAway();
    void playingFilmKeepsItAway();
    void showsNoWindowOfItsOwn();
    void endsWhenTheBusGoes();
    void endsWhenTheCompositorGoes();

private:
    void startWaiter(ChildProgram &waiter, const QStringList &arguments);
    bool waitsHere() const;
    QStringList saverMode() const;
    bool isGnome() const;
    void replaceMutter();
    // Whether a waiter holds the session's lock, which it takes once signals end it well.
    bool isLocked() const { return !QDir(m_runtime.path()).entryList({ "pellorin-idle-*.lock" }).isEmpty(); }
    // Whether this waiter does: its lock file names its process first.
    bool isLockedBy(const QProcess &waiter) const;

    Desktop *m_desktop = nullptr;
    // The user's runtime folder, which holds the lock of the session's waiter.
    QTemporaryDir m_runtime;
    QList<qint64> m_saversSeen;
};

bool tst_Idle::isLockedBy(const QProcess &waiter) const
{
    const QDir runtime(m_runtime.path());
    const QStringList locks = runtime.entryList({ "pellorin-idle-*.lock" });
    return std::any_of(locks.begin(), locks.end(), [&](const QString &name) {
        QFile lock(runtime.filePath(name));
        return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed().toLongLong() == waiter.processId();
    });
}

// A process that has not ended; one that has ended but has not been waited for is gone too.
static bool runs(qint64 pid)
{
    const ProcessStat stat(pid);
    return !stat.fromState.isEmpty() && stat.field(3) != "Z";
}

static QStringList commandOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray &argument : cmdline.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    arguments.removeLast();
    return arguments;
}

// The saver the waiter shows, the program it started (not yet the copy of itself that starts
// it); 0 while it shows none.
static qint64 saverOf(qint64 waiter)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(waiter));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    const qint64 saver = children.readAll().trimmed().split(' ').value(0).toLongLong();
    const QStringList command = commandOf(saver);
    return runs(saver) && !command.isEmpty() && !command.contains("-idle") ? saver : 0;
}

// Seconds since the machine started, as the kernel counts a process's start.
static double secondsSinceBoot()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

static double startOf(qint64 pid)
{
    return double(ProcessStat(pid).field(22).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Never to process 0, which would be the test's whole group.
static bool sendSignal(const QProcess &process, int signal)
{
    return process.processId() > 0 && ::kill(pid_t(process.processId()), signal) == 0;
}

// The waiter, ended at the test's end as a signal ends it, its saver with it: killed, it
// would leave its saver over the outputs and its lock for the tests that follow.
class Waiter : public ChildProgram
{
public:
    ~Waiter()
    {
        if (process.state() != QProcess::NotRunning && sendSignal(process, SIGTERM))
            process.waitForFinished(generousMs);
    }
};

static int openFiles(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

static bool isDark(QRgb pixel)
{
    return qGray(pixel) < 40;
}

// Which of Qt's platform plugins for Wayland and X11 a process has loaded.
static QString qtPlatformPluginOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray mapped = maps.readAll();
    if (mapped.contains("/libqxcb.so"))
        return QStringLiteral("libqxcb");
    return mapped.contains("/libqwayland") ? QStringLiteral("libqwayland") : QString();
}

// Lets that many idle times pass with nobody at the keyboard, while a program keeps the
// desktop from idling; true where the waiter started no saver meanwhile. Time itself is what
// is shown: no event marks an idle time that a program held.
static bool staysAway(const QProcess &waiter, int idleSeconds, int idleTimes)
{
    QTest::qWait((idleTimes * idleSeconds + 1) * 1000);
    return saverOf(waiter.processId()) == 0;
}

// Red sticks on black on each output there is.
static bool showsTheSaver(Desktop &desktop)
{
    const auto shows = [&] {
        const QList<Desktop::Output> outputs = desktop.outputs();
        return !outputs.isEmpty() && std::all_of(outputs.begin(), outputs.end(), [&](const Desktop::Output &output) {
            const QImage picture = desktop.grab(output.name);
            return !picture.isNull() && countPixels(picture, isRed) > 0
                && countPixels(picture, isDark) > picture.width() * picture.height() * 9 / 10;
        });
    };
    return QTest::qWaitFor(shows, generousMs);
}

// Waits for a saver other than those the test has seen.
static qint64 waitForSaver(qint64 waiter, QList<qint64> &seen)
{
    qint64 saver = 0;
    (void)QTest::qWaitFor([&] { return (saver = saverOf(waiter)) != 0 && !seen.contains(saver); }, generousMs);
    if (saver)
        seen << saver;
    return saver;
}

static bool waitForEndOf(qint64 pid)
{
    return QTest::qWaitFor([&] { return !runs(pid); }, generousMs);
}

// The user's key, pressed until the saver ends: one pressed while it starts goes to the window
// beneath.
static bool endsAtAKey(Desktop &desktop, qint64 saver)
{
    return QTest::qWaitFor([&] { return desktop.type("a") && QTest::qWaitFor([&] { return !runs(saver); }, 500); }, generousMs);
}

// Waits for a waiter started with its watch's log on to say that the watch heard that.
static bool hears(QProcess &waiter, const QByteArray &word)
{
    waiter.setReadChannel(QProcess::StandardError);
    QByteArrayList heard;
    const bool said = QTest::qWaitFor([&] {
        while (waiter.canReadLine()) {
            heard << waiter.readLine();
            if (heard.last() == "pellorin.idle: " + word + "\n")
                return true;
        }
        return false;
    }, generousMs);
    if (!said)
        qWarning("waited for \"%s\", heard: %s", word.constData(), heard.join().constData());
    return said;
}

void tst_Idle::initTestCase()
{
    m_desktop = &Desktop::current();
    QVERIFY(m_runtime.isValid());
}

void tst_Idle::cleanup()
{
    m_saversSeen.clear();
}

// Debian 12 has KDE's idle library for Qt 5 only; GNOME's monitor is asked through D-Bus.
bool tst_Idle::waitsHere() const
{
    return QT_VERSION_MAJOR == 5 || isGnome();
}

// As the user's session starts it: nothing tells Qt which platform to take. The variable is
// there but empty, as some sessions' environments leave it, which Qt takes for none.
void tst_Idle::startWaiter(ChildProgram &waiter, const QStringList &arguments)
{
    waiter.setVariable("QT_QPA_PLATFORM", QStringLiteral(""));
    waiter.setVariable("XDG_RUNTIME_DIR", m_runtime.path());
    waiter.start(QStringList{ "-idle" } + arguments);
    // A waiter may take its lock before QProcess has heard that it started, and a test that
    // saw the lock would find the process still Starting.
    waiter.process.waitForStarted(generousMs);
}

// Above everything as a layer surface where the desktop has them, else full screen.
QStringList tst_Idle::saverMode() const
{
    const bool asLayer = m_desktop->offers(Desktop::LayerSurfaces) && LayerShell::isAvailable();
    return asLayer ? QStringList{ "-layer", "overlay" } : QStringList{ "-fullscreen" };
}

#define REQUIRE_WAITER()                                                                                              \
    do {                                                                                                              \
        if (!waitsHere())                                                                                             \
            QSKIP("this build cannot tell when this desktop is idle, which oneWaiterPerSession checks it says");     \
    } while (false)

// The saver shows on every output, above everything as a layer surface where the desktop has
// them, else full screen; the user's key ends it, and the waiter shows it again the next
// time; a signal ends the waiter and the saver with it, quietly.
void tst_Idle::showsTheSaverWhenIdle()
{
    REQUIRE_WAITER();
    Waiter waiter;
    startWaiter(waiter, { "2", "-count", "30", "-color", "red" });

    const qint64 first = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(first);
    const QStringList coloured{ "-count", "30", "-color", "red" };
    QCOMPARE(commandOf(first).mid(1), saverMode() + coloured);
    QVERIFY(showsTheSaver(*m_desktop));
    // Through Wayland, as the waiter watches, where the session also runs Xwayland. (The
    // sanitizers' runs load every plugin beforehand, which then tells nothing.)
    if (!qEnvironmentVariableIsEmpty("PELLORIN_COMPOSITOR") && !qEnvironmentVariable("LD_PRELOAD").contains("libqxcb"))
        QCOMPARE(qtPlatformPluginOf(first), QStringLiteral("libqwayland"));

    QVERIFY(m_desktop->type("a"));
    QVERIFY2(waitForEndOf(first), "a key did not end the saver");
    QCOMPARE(waiter.process.state(), QProcess::Running);

    const qint64 second = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(second);
    QVERIFY(showsTheSaver(*m_desktop));
    QVERIFY(sendSignal(waiter.process, SIGTERM));
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 0"));
    QVERIFY(!runs(second));
    QCOMPARE(waiter.process.readAllStandardError(), QByteArray());
}

// One small move of the mouse, which the desktop takes for the user back, leaves the saver
// as it leaves /s, and the waiter does not end it; a key does, and the waiter waits again.
void tst_Idle::smallMoveLeavesIt()
{
    REQUIRE_WAITER();
    Waiter waiter;
    waiter.setVariable("QT_LOGGING_RULES", "pellorin.idle.debug=true");
    startWaiter(waiter, { "2", "-color", "red" });
    QVERIFY(hears(waiter.process, "idle"));
    const qint64 saver = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(saver);
    QVERIFY(showsTheSaver(*m_desktop));
    QVERIFY(hears(waiter.process, "the saver has the keyboard"));

    QVERIFY(m_desktop->movePointer(1, 0));
    QVERIFY(hears(waiter.process, "active"));
    // A whole idle time later the saver has long had the move.
    QVERIFY(hears(waiter.process, "idle"));
    QVERIFY2(runs(saver), "one small move ended the saver");

    QVERIFY(m_desktop->type("a"));
    QVERIFY2(waitForEndOf(saver), "a key did not end the saver");
    QVERIFY2(waitForSaver(waiter.process.processId(), m_saversSeen), "no saver at the next idle time");
}

// A window that opens while the saver shows and takes the keyboard (a call, a dialog; or the
// window beneath, where the compositor left the focus there): the saver never hears the keys,
// and the first that the desktop hears ends it.
void tst_Idle::keysElsewhereEndIt()
{
    REQUIRE_WAITER();
    if (saverMode().first() == QLatin1String("-layer"))
        QSKIP("a layer surface that takes the keyboard alone keeps it, whatever opens");
    Waiter waiter;
    waiter.setVariable("QT_LOGGING_RULES", "pellorin.idle.debug=true");
    startWaiter(waiter, { "2", "-color", "red" });
    const qint64 saver = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(saver);
    QVERIFY(hears(waiter.process, "the saver has the keyboard"));

    QProcess dialog;
    dialog.start(FILLWINDOW_PROGRAM, { "200", "200", "--activate" });
    QVERIFY(hears(waiter.process, "the saver lost the keyboard"));
    QVERIFY(m_desktop->type("a"));
    QVERIFY2(waitForEndOf(saver), "a key that another window had did not end the saver");
    dialog.kill();
    QVERIFY(dialog.waitForFinished(generousMs));
    QVERIFY2(waitForSaver(waiter.process.processId(), m_saversSeen), "no saver at the next idle time");
}

// A count or a colour that cannot be read is said once, by the waiter; the savers it shows
// are not given it, and keep their settings' values without a word.
void tst_Idle::unreadableValuesSaidOnce()
{
    REQUIRE_WAITER();
    Waiter waiter;
    waiter.writeSettings("[General]\nColor=#ff0000\nStick=30\n");
    startWaiter(waiter, { "1", "-count", "many", "-color", "nocolour" });

    const qint64 first = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(first);
    QCOMPARE(commandOf(first).mid(1), saverMode());
    QVERIFY(endsAtAKey(*m_desktop, first));
    const qint64 second = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(second);
    QCOMPARE(commandOf(second).mid(1), saverMode());
    QVERIFY(sendSignal(waiter.process, SIGTERM));
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(QString::fromLocal8Bit(waiter.process.readAllStandardError()).split('\n', Qt::SkipEmptyParts),
             QStringList({ "Pellorin: the count \"many\" is not a number from 1 to 1000; the saver keeps its settings' count",
                           "Pellorin: the colour \"nocolour\" is unknown; the saver keeps its settings' colour" }));
}

// Input at intervals shorter than the idle time: the saver starts only once the idle time
// has passed since the last.
void tst_Idle::inputKeepsItAway()
{
    REQUIRE_WAITER();
    constexpr int idleSeconds = 3;
    Waiter waiter;
    startWaiter(waiter, { QString::number(idleSeconds) });
    QVERIFY(waiter.process.waitForStarted(generousMs));

    double lastInput = 0;
    for (int input = 0; input < 6; ++input) {
        QVERIFY(input % 2 ? m_desktop->type("a") : m_desktop->movePointer(20, 0));
        lastInput = secondsSinceBoot();
        QVERIFY2(saverOf(waiter.process.processId()) == 0, "the saver started while the user worked");
        QTest::qWait(1000);
    }
    const qint64 saver = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(saver);
    const double started = startOf(saver);
    QVERIFY2(started >= lastInput + idleSeconds - 0.5,
             qPrintable(QStringLiteral("the saver started %1 s after the last input").arg(started - lastInput)));
}

// While a window that asks the desktop not to go idle shows, the saver stays away; once the
// window has gone it comes.
void tst_Idle::inhibitorKeepsItAway()
{
    REQUIRE_WAITER();
    if (!m_desktop->offers(Desktop::IdleInhibitors))
        QSKIP(qPrintable(m_desktop->name() + QStringLiteral(" does not offer idle inhibitors")));
    QProcess inhibitor;
    inhibitor.start(IDLEINHIBITOR_PROGRAM, QStringList());
    QVERIFY(QTest::qWaitFor([&] { return inhibitor.canReadLine() || inhibitor.state() == QProcess::NotRunning; },
                            generousMs));
    QCOMPARE(inhibitor.readLine(), QByteArray("inhibiting\n"));

    Waiter waiter;
    startWaiter(waiter, { "2" });
    QVERIFY(waiter.process.waitForStarted(generousMs));
    QVERIFY2(staysAway(waiter.process, 2, 3), "the saver started while a window kept the desktop from idling");
    inhibitor.kill();
    QVERIFY(inhibitor.waitForFinished(generousMs));
    const double released = secondsSinceBoot();
    const qint64 saver = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(saver);
    QVERIFY(startOf(saver) >= released - 0.1);
}

void tst_Idle::oneWaiterPerSession_data()
{
    QTest::addColumn<int>("spelling");
    QTest::newRow("the display named as the first names it") << 0;
    QTest::newRow("named another way") << 1;
    QTest::newRow("named a third way") << 2;
}

// The session's display named as the first waiter names it, or the same display spelled
// otherwise: the display with its screen's number, or its local host as "unix"; the Wayland
// socket by another path to it.
static std::pair<QString, QString> displaySpelled(int spelling)
{
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const QString display = qEnvironmentVariable(qPrintable(variable));
    if (spelling == 0)
        return { variable, display };
    const QFileInfo socket(display);
    if (wayland)
        return { variable, spelling == 1 ? socket.path() + "/./" + socket.fileName()
                                         : socket.path() + "/../" + socket.dir().dirName() + "/" + socket.fileName() };
    return { variable, spelling == 1 ? display + ".0" : "unix" + display };
}

// A second waiter in the same session, however it names the session's display, says that
// one waits, and ends; where the build cannot tell when the desktop is idle, the waiter says
// what it lacks.
void tst_Idle::oneWaiterPerSession()
{
    QFETCH(int, spelling);

    Waiter first;
    startWaiter(first, { "600" });
    QVERIFY(first.process.waitForStarted(generousMs));
    if (!waitsHere()) {
        QCOMPARE(first.waitForEnd(), QStringLiteral("exit code 1"));
        const QString said = QString::fromLocal8Bit(first.process.readAllStandardError());
        QVERIFY2(said.startsWith("Pellorin: this desktop does not say when it is idle: ") && said.count('\n') == 1,
                 qPrintable(said));
        QVERIFY(said.contains("KIdleTime"));
        return;
    }
    QVERIFY(QTest::qWaitFor([&] { return isLockedBy(first.process); }, generousMs));
    Waiter second;
    const auto [variable, display] = displaySpelled(spelling);
    second.setVariable(variable, display);
    startWaiter(second, { "600" });
    QCOMPARE(second.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(second.process.readAllStandardError(),
             QStringLiteral("Pellorin: pellorin -idle already waits in this session (process %1)\n")
                 .arg(first.process.processId())
                 .toLocal8Bit());
    QCOMPARE(first.process.state(), QProcess::Running);
}

// The program removed while the waiter waits, as a package's removal leaves it, or replaced
// by something that cannot run: the saver that cannot start is said once, however often the
// desktop goes idle, and the waiter waits on.
void tst_Idle::saverThatCannotStart()
{
    REQUIRE_WAITER();
    Waiter waiter;
    // What the waiter heard, to tell a fault of its own from input that the desktop missed.
    waiter.setVariable("QT_LOGGING_RULES", "pellorin.idle.debug=true");
    startWaiter(waiter, { "1", "-color", "red" });
    const qint64 first = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(first);
    QVERIFY(QFile::remove(waiter.path()));
    QVERIFY(endsAtAKey(*m_desktop, first));
    const QByteArray said = "Pellorin: the saver cannot be started from " + waiter.path().toLocal8Bit() + ": ";
    QByteArray errors;
    QVERIFY2(QTest::qWaitFor([&] { return (errors += waiter.process.readAllStandardError()).contains(said); }, generousMs),
             errors.constData());
    // Twice more idle, each time trying a program that cannot run, whose opening shows the try.
    QFile unrunnable(waiter.path());
    QVERIFY(unrunnable.open(QIODevice::WriteOnly));
    unrunnable.write("not a program\n");
    unrunnable.close();
    QVERIFY(unrunnable.setPermissions(unrunnable.permissions() | QFile::ExeOwner));
    LockFiles::OpenCount tries(waiter.path());
    for (int more = 1; more <= 2; ++more) {
        QVERIFY(m_desktop->type("a"));
        if (!QTest::qWaitFor([&] { return tries.count() >= more; }, generousMs)) {
            errors += waiter.process.readAllStandardError();
            QFAIL(qPrintable("the waiter did not try again once idle; it said:\n" + errors));
        }
    }
    errors += waiter.process.readAllStandardError();
    QCOMPARE(errors.count('\n') - errors.count("pellorin.idle: "), 1);
    QCOMPARE(waiter.process.state(), QProcess::Running);
}

void tst_Idle::lockThatNamesNoWaiter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("takenOver");
    QTest::newRow("empty") << "empty" << true;
    QTest::newRow("garbled") << "garbled" << true;
    QTest::newRow("a folder") << "folder" << false;
}

// Where the session's lock is there but names no waiter, the waiter takes it over and waits;
// where it cannot be taken at all, the waiter says so and why, rather than that another waits.
void tst_Idle::lockThatNamesNoWaiter()
{
    QFETCH(QString, kind);
    QFETCH(bool, takenOver);
    REQUIRE_WAITER();
    // As the waiter names it: after the Wayland display where there is one, else the X one.
    const QString display = qEnvironmentVariable(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
    const QString path = m_runtime.filePath("pellorin-idle-" + QString(display).replace(QRegularExpression("[^A-Za-z0-9.-]"), "_") + ".lock");
    const auto removed = qScopeGuard([&] { QFile::remove(path); QDir().rmdir(path); });
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        if (kind == "garbled")
            lock.write("\x01\x02 no number\n");
    }

    Waiter waiter;
    startWaiter(waiter, { "600" });
    if (takenOver) {
        const QByteArray named = QByteArray::number(waiter.process.processId()) + '\n';
        QVERIFY2(QTest::qWaitFor([&] {
                     QFile lock(path);
                     return lock.open(QIODevice::ReadOnly) && lock.readAll().startsWith(named);
                 }, generousMs),
                 "the waiter holds the lock");
        QCOMPARE(waiter.process.state(), QProcess::Running);
        QCOMPARE(waiter.process.readAllStandardError(), QByteArray());
    } else {
        QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 1"));
        QCOMPARE(QString::fromLocal8Bit(waiter.process.readAllStandardError()),
                 QStringLiteral("Pellorin: pellorin -idle cannot take its lock %1\n").arg(path));
    }
}

void tst_Idle::endsQuietlyOnSignals_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("showing");

    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        const QByteArray name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
        QTest::newRow((name + " while waiting").constData()) << signal << false;
        QTest::newRow((name + " while the saver shows").constData()) << signal << true;
    }
}

void tst_Idle::endsQuietlyOnSignals()
{
    QFETCH(int, signal);
    QFETCH(bool, showing);
    REQUIRE_WAITER();
    Waiter waiter;
    startWaiter(waiter, { showing ? "1" : "600" });
    qint64 saver = 0;
    if (showing)
        QVERIFY((saver = waitForSaver(waiter.process.processId(), m_saversSeen)));
    else
        QVERIFY(QTest::qWaitFor([&] { return isLockedBy(waiter.process); }, generousMs));
    QVERIFY(sendSignal(waiter.process, signal));
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 0"));
    QVERIFY(!saver || !runs(saver));
    QCOMPARE(waiter.process.readAllStandardError(), QByteArray());
    QVERIFY(!isLocked());
}

void tst_Idle::refusesIdleTimes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");

    const QString notSeconds = "Pellorin: the idle time \"%1\" is not a number of seconds from 1 to 86400\n";
    QTest::newRow("zero") << QStringList{ "0" } << notSeconds.arg("0");
    QTest::newRow("more than a day") << QStringList{ "86401" } << notSeconds.arg("86401");
    QTest::newRow("not a number") << QStringList{ "soon" } << notSeconds.arg("soon");
    QTest::newRow("a fraction") << QStringList{ "1.5" } << notSeconds.arg("1.5");
    QTest::newRow("no time") << QStringList{} << QString();
    QTest::newRow("and a layer") << QStringList{ "5", "-layer", "overlay" } << QString();
    QTest::newRow("and full screen") << QStringList{ "5", "-fullscreen" } << QString();
}

// An idle time that cannot be read is said in one line, with exit code 1; options that do
// not go together, with the usage.
void tst_Idle::refusesIdleTimes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    Waiter waiter;
    startWaiter(waiter, arguments);
    QCOMPARE(::waitForEnd(waiter.process), QStringLiteral("exit code 1"));
    const QString error = QString::fromLocal8Bit(waiter.process.readAllStandardError());
    if (said.isEmpty())
        QVERIFY2(error.startsWith("usage: pellorin"), qPrintable(error));
    else
        QCOMPARE(error, said);
}

// A waiter runs for as long as the session: after a hundred savers it holds the memory and
// the files it held after the first few.
void tst_Idle::runsForWeeks()
{
    REQUIRE_WAITER();
    Waiter waiter;
    startWaiter(waiter, { "1", "-color", "red" });
    const qint64 pid = waiter.process.processId();
    const QString process = QString::number(pid);
    qint64 residentAfterFew = 0;
    int filesAfterFew = 0;
    for (int cycle = 1; cycle <= 100; ++cycle) {
        const qint64 saver = waitForSaver(pid, m_saversSeen);
        QVERIFY2(saver, qPrintable(QStringLiteral("no saver %1").arg(cycle)));
        QVERIFY(endsAtAKey(*m_desktop, saver));
        if (cycle == 5) {
            residentAfterFew = memoryKb("VmRSS", process);
            filesAfterFew = openFiles(pid);
        }
    }
    // The waiter closes what it held of the last saver once it has seen it end.
    QVERIFY2(QTest::qWaitFor([&] { return openFiles(pid) <= filesAfterFew; }, generousMs),
             qPrintable(QStringLiteral("%1 files open, %2 after the fifth saver").arg(openFiles(pid)).arg(filesAfterFew)));
    const qint64 grownKb = memoryKb("VmRSS", process) - residentAfterFew;
    if (residentSizeMeansSomething)
        QVERIFY2(grownKb < 1024, qPrintable(QStringLiteral("the waiter grew by %1 KiB").arg(grownKb)));
    QCOMPARE(waiter.process.state(), QProcess::Running);
}

// A waiter that is killed (by the kernel short of memory, by a logout that ends it first)
// takes its saver with it, which would otherwise stay over the outputs until somebody's input.
// The waiter's output goes to files: a pipe that nobody read any more would end the saver at
// its first word, with or without its waiter.
void tst_Idle::saverEndsWithItsWaiter()
{
    REQUIRE_WAITER();
    Waiter waiter;
    QTemporaryDir said;
    waiter.process.setStandardOutputFile(said.filePath("output"));
    waiter.process.setStandardErrorFile(said.filePath("errors"));
    startWaiter(waiter, { "1" });
    const qint64 saver = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(saver);
    const auto leftBehind = qScopeGuard([saver] { ::kill(pid_t(saver), SIGKILL); });
    waiter.process.kill();
    QVERIFY(waiter.process.waitForFinished(generousMs));
    QVERIFY2(waitForEndOf(saver), "the saver outlived its waiter");
}

// GNOME's idle monitor, whose owner a shell that restarts changes.
static QString monitorOwner()
{
    return QDBusConnection::sessionBus().interface()->serviceOwner(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
}

bool tst_Idle::isGnome() const
{
    return m_desktop->name() == QLatin1String("mutter") || qEnvironmentVariable("PELLORIN_WINDOW_MANAGER") == QLatin1String("mutter");
}

// As GNOME on X11 restarts its shell (Alt+F2 r, or after a crash): another mutter takes over
// the screen and the idle monitor's name, and knows no watch of the one before.
void tst_Idle::replaceMutter()
{
    const QString before = monitorOwner();
    auto *mutter = new QProcess(this);
    mutter->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mutter->setStandardOutputFile(QProcess::nullDevice());
    mutter->start("mutter", { "--x11", "--replace" });
    QVERIFY(mutter->waitForStarted(generousMs));
    QVERIFY2(QTest::qWaitFor([&] {
        const QString owner = monitorOwner();
        return !owner.isEmpty() && owner != before;
    }, generousMs), "the new mutter took no idle monitor");
}

// The shell restarts between savers and while one shows: the waiter watches the new monitor.
void tst_Idle::followsTheShellsRestart()
{
    if (qEnvironmentVariable("PELLORIN_WINDOW_MANAGER") != QLatin1String("mutter"))
        QSKIP("only GNOME on X11 restarts its shell under its clients");
    Waiter waiter;
    startWaiter(waiter, { "1", "-color", "red" });
    const qint64 first = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(first);
    QVERIFY(endsAtAKey(*m_desktop, first));

    replaceMutter();
    const qint64 second = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY2(second, "no saver after the shell's restart");
    QVERIFY(showsTheSaver(*m_desktop));
    replaceMutter();
    QVERIFY(m_desktop->type("a"));
    QVERIFY(waitForEndOf(second));
    QVERIFY2(waitForSaver(waiter.process.processId(), m_saversSeen), "no saver after a restart while one showed");
    QVERIFY(sendSignal(waiter.process, SIGTERM));
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(waiter.process.readAllStandardError(), QByteArray());
}

// The waiter's connection to GNOME's session bus breaks while the desktop stays (here a
// relay between the two ends): the waiter says so and ends, its saver and lock with it, and
// a new waiter can take its place.
void tst_Idle::endsWhenTheBusGoes()
{
    if (!isGnome())
        QSKIP("only GNOME says through the session bus when it is idle");
    const QRegularExpressionMatch bus
        = QRegularExpression("unix:path=([^,;]+)").match(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    QVERIFY(bus.hasMatch());
    QTemporaryDir folder;
    const QString relayed = folder.filePath("bus");
    QProcess relay;
    // One connection, the waiter's, relayed: the saver's own, if any, find nobody there.
    relay.start("socat", { "UNIX-LISTEN:" + relayed, "UNIX-CONNECT:" + bus.captured(1) });
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(relayed).exists() || relay.state() == QProcess::NotRunning; }, generousMs));

    Waiter waiter;
    waiter.setVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + relayed);
    startWaiter(waiter, { "1" });
    const qint64 saver = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY2(saver, "no saver through the relayed bus");
    relay.kill();
    QVERIFY(relay.waitForFinished(generousMs));
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 1"));
    QCOMPARE(QString::fromLocal8Bit(waiter.process.readAllStandardError()),
             QStringLiteral("Pellorin: pellorin -idle ends: the session bus, through which GNOME says when it is idle, has gone\n"));
    QVERIFY(waitForEndOf(saver));
    QVERIFY(!isLocked());

    Waiter next;
    startWaiter(next, { "1" });
    QVERIFY2(waitForSaver(next.process.processId(), m_saversSeen), "a new waiter could not take the place of the one before");
}

// A relay of every connection to the session's Wayland compositor, their files included, in a
// process group of its own: cut, each of them breaks, as the compositor's end would leave them.
class WaylandRelay
{
public:
    explicit WaylandRelay(const QString &socket)
    {
        const QString between = m_folder.filePath("waypipe");
        // The socket of a relay cut before.
        QFile::remove(socket);
        m_relay.start("setsid", { "sh", "-c",
                                  "waypipe --no-gpu --socket \"$1\" client & "
                                  "exec waypipe --no-gpu --socket \"$1\" --display \"$2\" server -- sleep infinity",
                                  "relay", between, socket });
        m_relay.waitForStarted(generousMs);
        m_group = m_relay.processId();
        m_listens = QTest::qWaitFor([&] { return QFileInfo(socket).exists() || m_relay.state() == QProcess::NotRunning; },
                                    generousMs)
            && m_relay.state() == QProcess::Running;
    }
    ~WaylandRelay() { cut(); }

    bool listens() const { return m_listens; }
    // The whole group, also where its first process has ended by itself.
    void cut()
    {
        if (m_group > 0)
            ::kill(-pid_t(m_group), SIGKILL);
        m_relay.waitForFinished(generousMs);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_relay;
    qint64 m_group = 0;
    bool m_listens = false;
};

// The waiter's compositor goes, as one that crashes does (here its connections are cut): the
// waiter ends with exit code 1 and the one line that Qt says of it, its saver with it. Its
// lock names a process that is gone, and the next waiter in the session takes it over.
void tst_Idle::endsWhenTheCompositorGoes()
{
    REQUIRE_WAITER();
    if (qEnvironmentVariableIsEmpty("PELLORIN_COMPOSITOR"))
        QSKIP("only a Wayland session's compositor can go while its programs stay");
    QTemporaryDir folder;
    const QString socket = folder.filePath("wayland-relayed");
    auto relay = std::make_unique<WaylandRelay>(socket);
    QVERIFY(relay->listens());

    Waiter waiter;
    waiter.setVariable("WAYLAND_DISPLAY", socket);
    startWaiter(waiter, { "1", "-color", "red" });
    const qint64 saver = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY2(saver, waiter.process.readAllStandardError().constData());
    // Both connected, the saver's own too.
    QVERIFY(showsTheSaver(*m_desktop));
    relay->cut();
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 1"));
    // The saver, whose output is the waiter's, may say it too, if it is not ended with its
    // waiter first.
    const QStringList said = QString::fromLocal8Bit(waiter.process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!said.isEmpty() && said.count("The Wayland connection broke. Did the Wayland compositor die?") == said.size(),
             qPrintable(said.join('\n')));
    QVERIFY2(waitForEndOf(saver), "the saver outlived its compositor");
    // Qt ends the process at once, and the lock stays behind it.
    QVERIFY(isLocked());

    relay.reset();
    relay = std::make_unique<WaylandRelay>(socket);
    QVERIFY(relay->listens());
    Waiter next;
    next.setVariable("WAYLAND_DISPLAY", socket);
    startWaiter(next, { "1" });
    QVERIFY2(waitForSaver(next.process.processId(), m_saversSeen), next.process.readAllStandardError().constData());
}

static QDBusMessage screenSaverCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/ScreenSaver",
                                                       "org.freedesktop.ScreenSaver", method);
    call.setArguments(arguments);
    return call;
}

// Browsers and players ask org.freedesktop.ScreenSaver not to go idle while a film plays or a
// call lasts. No test desktop has a service of that name, as bare X11 and wlroots sessions
// have none: the waiter serves it. An inhibition ends when its cookie is handed back or its
// caller leaves the bus; one that starts while the saver shows ends the saver.
void tst_Idle::playersAskingTheBusKeepItAway()
{
    REQUIRE_WAITER();
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), "the session has a bus");
    Waiter waiter;
    startWaiter(waiter, { "2" });
    QVERIFY(waiter.process.waitForStarted(generousMs));
    QVERIFY2(QTest::qWaitFor([&] {
        return bus.interface()->servicePid("org.freedesktop.ScreenSaver").value() == uint(waiter.process.processId());
    }, generousMs), "the waiter serves org.freedesktop.ScreenSaver");

    // As xdg-screensaver and shell scripts ask: gdbus leaves the bus once it has its cookie.
    QCOMPARE(QProcess::execute("gdbus", { "call", "--session", "--dest", "org.freedesktop.ScreenSaver", "--object-path",
                                          "/ScreenSaver", "--method", "org.freedesktop.ScreenSaver.Inhibit", "gdbus",
                                          "a caller that leaves" }),
             0);
    const qint64 first = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY2(first, "an inhibition outlived its caller");

    const QDBusReply<uint> cookie = bus.call(screenSaverCall("Inhibit", { "tst_idle", "a film" }));
    QVERIFY2(cookie.isValid() && cookie.value() != 0, qPrintable(cookie.error().message()));
    QVERIFY2(waitForEndOf(first), "the saver stayed over a film that started");
    QVERIFY2(staysAway(waiter.process, 2, 2), "the saver started while a film played");
    QVERIFY(bus.call(screenSaverCall("UnInhibit", { cookie.value() })).type() == QDBusMessage::ReplyMessage);
    const qint64 second = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY2(second, "no saver once the film ended");

    // A desktop's own service that starts later takes the name over, and with it the callers,
    // whose cookies would never come back to the waiter.
    QVERIFY(QDBusReply<uint>(bus.call(screenSaverCall("Inhibit", { "tst_idle", "a call" }))).isValid());
    QVERIFY(waitForEndOf(second));
    QProcess desktopService;
    desktopService.start("/usr/bin/python3", { "-c", "from gi.repository import Gio, GLib\n"
                                                      "Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.ScreenSaver',\n"
                                                      "    Gio.BusNameOwnerFlags.REPLACE, None, lambda *_: print('owned', flush=True))\n"
                                                      "GLib.MainLoop().run()" });
    QVERIFY(QTest::qWaitFor([&] { return desktopService.canReadLine() || desktopService.state() == QProcess::NotRunning; },
                            generousMs));
    QCOMPARE(desktopService.readLine(), QByteArray("owned\n"));
    QVERIFY2(waitForSaver(waiter.process.processId(), m_saversSeen), "an inhibition outlived the waiter's name");
    desktopService.kill();
    QVERIFY(desktopService.waitForFinished(generousMs));
    QVERIFY(sendSignal(waiter.process, SIGTERM));
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(waiter.process.readAllStandardError(), QByteArray());
}

// KDE Plasma holds the inhibitions of D-Bus in PowerDevil's policy agent, which its own
// locker asks before it locks; a stand-in for the agent (tests/programs/policyagent.cpp)
// starts with one. Where GNOME runs, gnome-session is asked instead.
void tst_Idle::plasmasPolicyAgentKeepsItAway()
{
    REQUIRE_WAITER();
    if (isGnome())
        QSKIP("GNOME keeps its inhibitors in gnome-session");
    QProcess agent;
    agent.start(POLICYAGENT_PROGRAM, QStringList());
    const auto said = [&](const QByteArray &line) {
        return QTest::qWaitFor([&] { return agent.canReadLine() || agent.state() == QProcess::NotRunning; }, generousMs)
            && agent.readLine() == line + "\n";
    };
    QVERIFY(said("ready"));

    Waiter waiter;
    startWaiter(waiter, { "2" });
    QVERIFY(waiter.process.waitForStarted(generousMs));
    QVERIFY2(staysAway(waiter.process, 2, 2), "the saver started while the agent held an inhibition");
    agent.write("release\n");
    QVERIFY(said("done"));
    const qint64 first = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY2(first, "no saver once the agent let go");

    agent.write("inhibit\n");
    QVERIFY(said("done"));
    QVERIFY2(waitForEndOf(first), "the saver stayed over an inhibition that started");
    agent.write("release\n");
    QVERIFY(said("done"));
    QVERIFY2(waitForSaver(waiter.process.processId(), m_saversSeen), "no saver once the agent let go again");
    QVERIFY(sendSignal(waiter.process, SIGTERM));
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(waiter.process.readAllStandardError(), QByteArray());
    agent.closeWriteChannel();
    QVERIFY(agent.waitForFinished(generousMs));
}

// GNOME's programs ask gnome-session not to go idle, as gnome-session-inhibit does for the
// command it runs; the inhibition ends with it.
void tst_Idle::gnomeSessionInhibitorsKeepItAway()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.interface()->isServiceRegistered("org.gnome.SessionManager"))
        QSKIP("this session runs no gnome-session");
    const auto inhibited = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall("org.gnome.SessionManager", "/org/gnome/SessionManager",
                                                           "org.gnome.SessionManager", "IsInhibited");
        call.setArguments({ 8u });
        const QDBusReply<bool> reply = bus.call(call);
        return reply.isValid() && reply.value();
    };
    const auto inhibit = [&](QProcess &inhibitor) {
        inhibitor.start("gnome-session-inhibit", { "--inhibit", "idle", "--reason", "a film", "sleep", "infinity" });
        return QTest::qWaitFor(inhibited, generousMs);
    };
    QProcess inhibitor;
    QVERIFY2(inhibit(inhibitor), "gnome-session holds no inhibitor");

    Waiter waiter;
    startWaiter(waiter, { "2" });
    QVERIFY(waiter.process.waitForStarted(generousMs));
    QVERIFY2(staysAway(waiter.process, 2, 2), "the saver started while gnome-session held an inhibitor");
    inhibitor.kill();
    QVERIFY(inhibitor.waitForFinished(generousMs));
    const qint64 first = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY2(first, "no saver once the inhibitor ended");

    QProcess another;
    QVERIFY(inhibit(another));
    QVERIFY2(waitForEndOf(first), "the saver stayed over an inhibitor that started");
    another.kill();
    QVERIFY(another.waitForFinished(generousMs));
    QVERIFY2(waitForSaver(waiter.process.processId(), m_saversSeen), "no saver once the second inhibitor ended");
    QVERIFY(sendSignal(waiter.process, SIGTERM));
    QCOMPARE(waiter.waitForEnd(), QStringLiteral("exit code 0"));
}

// A film that mpv plays, a picture that it makes itself: on X11 mpv resets the server's idle
// time every ten seconds, on Wayland it holds an idle inhibitor while its window shows.
void tst_Idle::playingFilmKeepsItAway()
{
    REQUIRE_WAITER();
    const bool wayland = !qEnvironmentVariableIsEmpty("PELLORIN_COMPOSITOR");
    if (wayland && !m_desktop->offers(Desktop::IdleInhibitors))
        QSKIP(qPrintable(m_desktop->name() + QStringLiteral(" does not offer idle inhibitors")));
    const int idleSeconds = wayland ? 2 : 12;
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start("mpv", { "--no-config", "--msg-level=statusline=no", wayland ? "--vo=wlshm" : "--vo=x11", "--ao=null",
                       "av://lavfi:testsrc=size=160x120:rate=10" });
    QVERIFY2(QTest::qWaitFor([&] {
        while (mpv.canReadLine()) {
            if (mpv.readLine().startsWith("VO:"))
                return true;
        }
        return mpv.state() == QProcess::NotRunning;
    }, generousMs) && mpv.state() == QProcess::Running, "mpv shows no film");

    Waiter waiter;
    startWaiter(waiter, { QString::number(idleSeconds) });
    QVERIFY(waiter.process.waitForStarted(generousMs));
    QVERIFY2(staysAway(waiter.process, idleSeconds, 2), "the saver started while a film played");
    mpv.kill();
    QVERIFY(mpv.waitForFinished(generousMs));
    QVERIFY2(waitForSaver(waiter.process.processId(), m_saversSeen), "no saver once the film ended");
}

// The waiter has no window, while it waits nor while its saver shows; on X11 each window
// names its process.
void tst_Idle::showsNoWindowOfItsOwn()
{
    REQUIRE_WAITER();
    if (!qEnvironmentVariableIsEmpty("PELLORIN_COMPOSITOR") || !qEnvironmentVariableIsEmpty("PELLORIN_WINDOW_MANAGER"))
        QSKIP("windows are told from their processes on X11 without a window manager's frames");
    const XTools x;
    Waiter waiter;
    startWaiter(waiter, { "1" });
    const qint64 saver = waitForSaver(waiter.process.processId(), m_saversSeen);
    QVERIFY(saver);
    QVERIFY2(QTest::qWaitFor([&] { return !x.windowsOf(saver).isEmpty(); }, generousMs), "the saver's windows are not seen");
    QCOMPARE(x.windowsOf(waiter.process.processId()), QList<quint32>());
}

QTEST_MAIN(tst_Idle)
#include "tst_idle.moc"
