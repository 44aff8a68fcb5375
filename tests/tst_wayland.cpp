#include "ChildProgram.h"
#include "Generous.h"
#include "Pixels.h"
#include "SwayTools.h"
#include "VirtualPointer.h"

#include "app/QtMain.h"
#include "platform/LayerShell.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QUuid>
#include <QtTest>

#include <csignal>

// The program in a Wayland session without X (tests/with-sway.sh): it finds Wayland by itself,
// covers every output and follows them as they come, go and change, and draws as layer
// surfaces for what Wayland has in place of a screen-saver daemon.
class tst_Wayland : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void followsTheOutputs_data();
    void followsTheOutputs();
    void endsOnThePointer_data();
    void endsOnThePointer();
    void overlayCoversWindows();
    void overlayFollowsTheOutputs();
    void backgroundStaysBeneath();
    void settingsDialog_data();
    void settingsDialog();
    void noPreview();
    void restsWhileAnOutputAsksNoFrames();
    void idleDaemonLine_data();
    void idleDaemonLine();
};

// The program as a user's session starts it: nothing tells Qt which platform to take.
static void startOnWayland(ChildProgram &program, const QStringList &arguments)
{
    program.setVariable("QT_QPA_PLATFORM", QString());
    program.start(arguments);
}

static bool isPureWhite(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

static bool isRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

static bool showsSticks(const QString &output, const std::function<bool(QRgb)> &stick = isLit)
{
    return QTest::qWaitFor([&] { return countPixels(SwayTools::grab(output), stick) > 0; }, generousMs);
}

// The program's windows, once there is one on each output there is, each covering its output.
static bool waitForWindowPerOutput(qint64 pid)
{
    QList<SwayTools::Window> windows;
    QList<SwayTools::Output> outputs;
    const bool covered = QTest::qWaitFor([&] {
        windows = SwayTools::windowsOf(pid);
        outputs = SwayTools::outputs();
        if (windows.size() != outputs.size())
            return false;
        return std::all_of(outputs.begin(), outputs.end(), [&](const SwayTools::Output &output) {
            return std::any_of(windows.begin(), windows.end(), [&](const SwayTools::Window &window) {
                return window.output == output.name && window.rect == output.rect && window.fullScreen;
            });
        });
    }, generousMs);
    if (!covered) {
        for (const auto &window : qAsConst(windows))
            qWarning() << "window on" << window.output << window.rect << "full screen" << window.fullScreen;
        for (const auto &output : qAsConst(outputs))
            qWarning() << "output" << output.name << output.rect;
    }
    return covered;
}

static QString errorsOf(ChildProgram &program)
{
    return QString::fromLocal8Bit(program.process.readAllStandardError());
}

// Every test starts with one output of 400x300.
void tst_Wayland::init()
{
    const QStringList outputs = SwayTools::outputNames();
    QVERIFY(!outputs.isEmpty());
    for (const QString &output : outputs.mid(1))
        QVERIFY(SwayTools::unplug(output));
    QVERIFY(SwayTools::setMode(outputs.first(), QSize(400, 300)));
}

void tst_Wayland::followsTheOutputs_data()
{
    QTest::addColumn<QList<QSize>>("before");
    QTest::addColumn<QString>("change");

    QTest::newRow("one output, none changes") << QList<QSize>{ QSize(400, 300) } << QString();
    QTest::newRow("add one") << QList<QSize>{ QSize(400, 300) } << "add 320x240";
    QTest::newRow("unplug one") << QList<QSize>{ QSize(400, 300), QSize(320, 240) } << "unplug unfocused";
    QTest::newRow("unplug the focused one") << QList<QSize>{ QSize(400, 300), QSize(320, 240) } << "unplug focused";
    QTest::newRow("change a mode") << QList<QSize>{ QSize(400, 300), QSize(320, 240) } << "mode 480x360";
}

// Whatever the change, the saver's windows end up over the outputs there are, one each, full
// screen and drawing; S copies the picture of the window with the focus to the clipboard, and
// another key ends the saver. Qt says nothing on the way.
void tst_Wayland::followsTheOutputs()
{
    QFETCH(QList<QSize>, before);
    QFETCH(QString, change);

    for (const QSize &size : before.mid(1))
        QVERIFY(!SwayTools::addOutput(size).isEmpty());
    ChildProgram saver;
    startOnWayland(saver, { "/s" });
    QVERIFY(waitForWindowPerOutput(saver.process.processId()));

    const QString action = change.section(' ', 0, 0);
    const auto focusedOutput = [&] {
        for (const auto &window : SwayTools::windowsOf(saver.process.processId())) {
            if (window.focused)
                return window.output;
        }
        return QString();
    };
    if (action == "add") {
        const QStringList size = change.section(' ', 1).split('x');
        QVERIFY(!SwayTools::addOutput(QSize(size.at(0).toInt(), size.at(1).toInt())).isEmpty());
    } else if (action == "unplug") {
        QString focused;
        QVERIFY(QTest::qWaitFor([&] { return !(focused = focusedOutput()).isEmpty(); }, generousMs));
        const QStringList outputs = SwayTools::outputNames();
        const QString unfocused = outputs.at(outputs.indexOf(focused) == 0 ? 1 : 0);
        QVERIFY(SwayTools::unplug(change.endsWith("unfocused") ? unfocused : focused));
    } else if (action == "mode") {
        const QStringList size = change.section(' ', 1).split('x');
        QVERIFY(SwayTools::setMode(SwayTools::outputNames().last(), QSize(size.at(0).toInt(), size.at(1).toInt())));
    }
    QVERIFY(waitForWindowPerOutput(saver.process.processId()));
    for (const QString &output : SwayTools::outputNames())
        QVERIFY2(showsSticks(output), qPrintable(output));
    QCOMPARE(saver.process.state(), QProcess::Running);

    QString focused;
    QVERIFY(QTest::qWaitFor([&] { return !(focused = focusedOutput()).isEmpty(); }, generousMs));
    QSize focusedSize;
    for (const auto &output : SwayTools::outputs()) {
        if (output.name == focused)
            focusedSize = output.rect.size();
    }
    QVERIFY(SwayTools::type("s"));
    QImage snapshot;
    QVERIFY(QTest::qWaitFor([&] {
        snapshot = QImage::fromData(SwayTools::paste("image/png"), "PNG");
        return snapshot.size() == focusedSize;
    }, generousMs));
    QVERIFY(countPixels(snapshot, isLit) > 0);

    QVERIFY(SwayTools::type("a"));
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(saver), QString());
}

void tst_Wayland::endsOnThePointer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("input");
    for (const QStringList &arguments : { QStringList{ "/s" }, QStringList{ "-layer", "overlay" } }) {
        QTest::addRow("%s, a click", qPrintable(arguments.join(' '))) << arguments << "click";
        QTest::addRow("%s, the twelfth move", qPrintable(arguments.join(' '))) << arguments << "moves";
    }
}

// A click ends the saver at once; eleven movements of the mouse are taken for a hand that
// brushed it, and the twelfth ends it.
void tst_Wayland::endsOnThePointer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    if (arguments.contains("-layer") && !LayerShell::isAvailable())
        QSKIP("built without the layer shell, which tst_hack checks the program says");

    VirtualPointer pointer;
    QVERIFY(pointer.isReady());
    ChildProgram saver;
    startOnWayland(saver, arguments);
    QVERIFY(showsSticks(SwayTools::outputNames().first()));
    if (input == "click") {
        QVERIFY(pointer.click());
    } else {
        for (int move = 0; move < 11; ++move)
            QVERIFY(pointer.move(3, 2));
        // The snapshot comes from a saver that has had the eleven movements and runs on.
        QVERIFY(SwayTools::type("s"));
        QVERIFY(QTest::qWaitFor([] { return !QImage::fromData(SwayTools::paste("image/png"), "PNG").isNull(); }, generousMs));
        QCOMPARE(saver.process.state(), QProcess::Running);
        QVERIFY(pointer.move(3, 2));
    }
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(saver), QString());
}

// A white window of another program, for as long as the test needs it.
class OtherWindow
{
public:
    explicit OtherWindow(const QStringList &arguments) { m_process.start(FILLWINDOW_PROGRAM, arguments); }
    ~OtherWindow()
    {
        m_process.kill();
        m_process.waitForFinished(generousMs);
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// As an idle daemon starts it: above a full-screen window, on every output, until a key.
void tst_Wayland::overlayCoversWindows()
{
    if (!LayerShell::isAvailable())
        QSKIP("built without the layer shell, which tst_hack checks the program says");
    const QStringList arguments{ "-layer", "overlay", "-color", "red" };
    const QString second = SwayTools::addOutput(QSize(320, 240));
    QVERIFY(!second.isEmpty());
    const QString first = SwayTools::outputNames().first();
    const OtherWindow window({ "--full-screen" });
    QVERIFY(QTest::qWaitFor([&] {
        const QImage picture = SwayTools::grab(first);
        return countPixels(picture, isPureWhite) == picture.width() * picture.height();
    }, generousMs));

    ChildProgram overlay;
    startOnWayland(overlay, arguments);
    for (const QString &output : { first, second }) {
        int white = 0;
        int red = 0;
        QVERIFY2(QTest::qWaitFor([&] {
            const QImage picture = SwayTools::grab(output);
            white = countPixels(picture, isPureWhite);
            red = countPixels(picture, isRed);
            return white == 0 && red > 0;
        }, generousMs), qPrintable(QString("%1: %2 white pixels, %3 red").arg(output).arg(white).arg(red)));
    }
    // Layer surfaces are no windows of the desktop's.
    QVERIFY(SwayTools::windowsOf(overlay.process.processId()).isEmpty());

    QVERIFY(SwayTools::type("a"));
    QCOMPARE(overlay.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(overlay), QString());
}

// An output plugged in while the overlay runs is covered too; one unplugged takes its
// surface along, and the overlay runs on.
void tst_Wayland::overlayFollowsTheOutputs()
{
    if (!LayerShell::isAvailable())
        QSKIP("built without the layer shell, which tst_hack checks the program says");
    const QStringList arguments{ "-layer", "overlay", "-color", "red" };
    ChildProgram overlay;
    startOnWayland(overlay, arguments);
    QVERIFY(showsSticks(SwayTools::outputNames().first(), isRed));
    const QString added = SwayTools::addOutput(QSize(320, 240));
    QVERIFY(!added.isEmpty());
    QVERIFY(showsSticks(added, isRed));
    QVERIFY(SwayTools::unplug(added));
    QVERIFY(showsSticks(SwayTools::outputNames().first(), isRed));
    QCOMPARE(overlay.process.state(), QProcess::Running);

    QVERIFY(SwayTools::type("a"));
    QCOMPARE(overlay.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(overlay), QString());
}

// As a locker or a desktop runs it: sticks where no window is, beneath any window, taking
// no key and no click; ended by a signal alone.
void tst_Wayland::backgroundStaysBeneath()
{
    if (!LayerShell::isAvailable())
        QSKIP("built without the layer shell, which tst_hack checks the program says");
    const QStringList arguments{ "-layer", "background", "-color", "red" };
    const QString output = SwayTools::outputNames().first();
    VirtualPointer pointer;
    QVERIFY(pointer.isReady());
    ChildProgram background;
    startOnWayland(background, arguments);
    QVERIFY(showsSticks(output, isRed));

    const OtherWindow window({ "160", "120" });
    // Once drawn and placed, the window stays white while the sticks move on below it.
    const auto isWhite = [&] {
        const QList<SwayTools::Window> shown = SwayTools::windowsOf(window.pid());
        const QImage picture = shown.isEmpty() ? QImage() : SwayTools::grabArea(shown.first().rect);
        return !picture.isNull() && countPixels(picture, isPureWhite) == picture.width() * picture.height();
    };
    QVERIFY(QTest::qWaitFor(isWhite, generousMs));
    for (int frame = 0; frame < 10; ++frame)
        QVERIFY(isWhite());

    // The pointer over the sticks, away from the window in the middle. Frames drawn after
    // the input came are drawn by a program that has read it.
    QVERIFY(SwayTools::command("seat - cursor set 10 10"));
    QVERIFY(SwayTools::type("a"));
    QVERIFY(pointer.move(3, 2));
    QVERIFY(pointer.click());
    for (int frame = 0; frame < 3; ++frame) {
        const QImage drawn = SwayTools::grab(output);
        QVERIFY(QTest::qWaitFor([&] { return SwayTools::grab(output) != drawn; }, generousMs));
    }
    QCOMPARE(background.process.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(background.process.processId()), SIGTERM), 0);
    QCOMPARE(background.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(background), QString());
}

void tst_Wayland::settingsDialog_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    // Wayland names no other program's windows: the dialog stands on its own.
    QTest::newRow("/c:HANDLE") << QStringList{ "/c:1234" };
}

// The dialog opens with its live scene, and Escape closes it and saves.
void tst_Wayland::settingsDialog()
{
    QFETCH(QStringList, arguments);

    ChildProgram settings;
    startOnWayland(settings, arguments);
    QList<SwayTools::Window> windows;
    QVERIFY(QTest::qWaitFor([&] { return !(windows = SwayTools::windowsOf(settings.process.processId())).isEmpty(); }, generousMs));
    QCOMPARE(windows.size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return countPixels(SwayTools::grabArea(windows.first().rect), isLit) > 0; }, generousMs));

    QVERIFY(SwayTools::type("Escape"));
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
    QVERIFY(settings.readSettings().contains("Stick="));
    QCOMPARE(errorsOf(settings), QString());
}

void tst_Wayland::noPreview()
{
    ChildProgram preview;
    startOnWayland(preview, { "/p", "1234" });
    QCOMPARE(preview.waitForEnd(), QStringLiteral("exit code 1"));
    QVERIFY(errorsOf(preview).contains("cannot host a preview"));
}

// An output that asks for no more frames (powered down) gets none drawn for it, while the
// other outputs' scenes draw on; when it asks again, its scene draws again. A scene reads its
// clock at each frame it draws.
void tst_Wayland::restsWhileAnOutputAsksNoFrames()
{
    const QString second = SwayTools::addOutput(QSize(320, 240));
    QVERIFY(!second.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 2, generousMs);

    QList<QSharedPointer<QtMain>> windows;
    QtMain *resting = nullptr;
    QtMain *drawing = nullptr;
    for (QScreen *screen : QGuiApplication::screens()) {
        windows << QSharedPointer<QtMain>::create();
        windows.last()->cover(screen);
        windows.last()->showCovering();
        (screen->name() == second ? resting : drawing) = windows.last().get();
    }
    QVERIFY(resting && drawing);
    for (const QString &output : SwayTools::outputNames())
        QVERIFY(showsSticks(output));

    // Once the frames on their way are in, the resting scene's clock stays where it is for a
    // second of the other's frames.
    QVERIFY(SwayTools::setFrames(second, false));
    double restingFrame = resting->time();
    double drawingSince = drawing->time();
    QVERIFY(QTest::qWaitFor([&] {
        if (resting->time() != restingFrame) {
            restingFrame = resting->time();
            drawingSince = drawing->time();
        }
        return drawing->time() - drawingSince >= 1000;
    }, generousMs));

    QVERIFY(SwayTools::setFrames(second, true));
    QTRY_VERIFY_WITH_TIMEOUT(resting->time() > restingFrame, generousMs);
}

// The lines of the README that start a program, as a user copies them from its examples.
static QStringList readmeLines(const QString &program)
{
    QFile readme(QStringLiteral(PELLORIN_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(readme.readAll()).split('\n')) {
        if (line.trimmed().startsWith(program + ' ') && !lines.contains(line.trimmed()))
            lines << line.trimmed();
    }
    return lines;
}

// A process that carries the variable in its environment, whatever became of its parent:
// programs that an idle daemon starts in the background, or that go into it.
struct MarkedProcess
{
    pid_t pid;
    QByteArray name;
    // Whether it leads a session of its own, as a program that detached itself does.
    bool detached;
};

static QList<MarkedProcess> processesMarked(const QByteArray &variable)
{
    QList<MarkedProcess> found;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        bool isNumber = false;
        const pid_t pid = pid_t(processes.fileName().toInt(&isNumber));
        QFile environment(folder + QStringLiteral("/environ"));
        QFile status(folder + QStringLiteral("/stat"));
        if (!isNumber || !environment.open(QIODevice::ReadOnly) || !environment.readAll().split('\0').contains(variable)
            || !status.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp session ...": the name may hold spaces and brackets.
        const QByteArray line = status.readAll();
        const int nameEnd = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        found.append({ pid, line.mid(line.indexOf('(') + 1, nameEnd - line.indexOf('(') - 1), fields.value(3).toInt() == pid });
    }
    return found;
}

static bool isRunning(const QList<MarkedProcess> &processes, const QByteArray &name, bool detached = false)
{
    return std::any_of(processes.begin(), processes.end(),
                       [&](const MarkedProcess &process) { return process.name == name && (process.detached || !detached); });
}

void tst_Wayland::idleDaemonLine_data()
{
    QTest::addColumn<QString>("line");
    const QStringList lines = readmeLines("swayidle");
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines)
        QTest::newRow(qPrintable(line)) << line;
}

// The README's line for sway's idle daemon does what it says: the saver when the user has
// been away for the first time, the lock at the second. Minutes there, seconds here: each
// timeout a hundredth as long.
void tst_Wayland::idleDaemonLine()
{
    QFETCH(QString, line);
    if (!LayerShell::isAvailable())
        QSKIP("built without the layer shell, which tst_hack checks the program says");
    QString quick;
    int copied = 0;
    for (QRegularExpressionMatchIterator timeouts = QRegularExpression("timeout (\\d+)").globalMatch(line); timeouts.hasNext();) {
        const QRegularExpressionMatch timeout = timeouts.next();
        quick += line.mid(copied, timeout.capturedStart() - copied) + QString("timeout %1").arg(timeout.captured(1).toInt() / 100);
        copied = timeout.capturedEnd();
    }
    quick += line.mid(copied);

    ChildProgram pellorin(PELLORIN_PROGRAM, {}, "pellorin");
    pellorin.writeSettings("[General]\nColor=#ff0000\nStick=50\n");
    const QByteArray marker = "PELLORIN_TEST_IDLE_LINE=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QProcess daemon;
    const auto endAll = qScopeGuard([&] {
        for (const MarkedProcess &process : processesMarked(marker))
            ::kill(process.pid, SIGKILL);
        daemon.waitForFinished(generousMs);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", pellorin.folder() + ':' + environment.value("PATH"));
    environment.insert(QString::fromUtf8(marker.split('=').first()), QString::fromUtf8(marker.split('=').last()));
    environment.remove("QT_QPA_PLATFORM");
    daemon.setProcessEnvironment(environment);
    daemon.start("sh", { "-c", quick });

    const QString output = SwayTools::outputNames().first();
    QVERIFY2(showsSticks(output, isRed), "no saver");
    // swaylock -f detaches once it holds the session.
    QVERIFY2(QTest::qWaitFor([&] { return isRunning(processesMarked(marker), "swaylock", true); }, generousMs), "no lock");
    QVERIFY2(isRunning(processesMarked(marker), "pellorin"), "the saver ended before the lock");
    // Sway 1.7 keeps the lock beneath the saver's surfaces and the keys with the saver, which
    // ends on the user's first key and shows the lock.
    QVERIFY(SwayTools::type("a"));
    QVERIFY2(QTest::qWaitFor([&] {
        const QImage picture = SwayTools::grab(output);
        return !picture.isNull() && countPixels(picture, isRed) == 0 && countPixels(picture, isPureWhite) > picture.width() * picture.height() / 2;
    }, generousMs), "the lock does not show");
    QCOMPARE(daemon.state(), QProcess::Running);
}

QTEST_MAIN(tst_Wayland)
#include "tst_wayland.moc"
