// What a frame of Pellorin costs, each figure against a floor measured in the same run.
// Run it on a local X display of 3840x2160 (the saver's figures are at the screen's size, the
// others in windows of their own size). --quick is the short run for CI: it measures only
// what it checks, and fails when the scene allocates while it paints. --raster measures only
// the raster view against its floor, and how its cost grows. --wayland, run in the Wayland
// session of tests/sessions/with-sway.sh, measures the saver there. --idle measures the idle
// mode's waiter, on X or in that Wayland session.
#include "AllocationCounter.h"
#include "BareSticks.h"
#include "BareWidget.h"
#include "RasterFloor.h"
#include "scene/QtStick.h"
#include "scene/QtStickRaster.h"
#include "tests/helpers/Pixels.h"
#include "tests/helpers/ResidentSize.h"
#include "tests/helpers/SwayTools.h"
#include "tests/helpers/TestHost.h"
#include "tests/helpers/XTools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

struct Settings
{
    int rounds = 5;
    int frames = 40;
    int paceSeconds = 10;
    int runs = 5;
    int peerRounds = 15;
    int peerStartSeconds = 2;
    int peerSeconds = 4;
    int rendererRounds = 7;
    int hiddenRounds = 5;
    int hiddenSeconds = 8;
    int rasterRounds = 15;
    int rasterSeconds = 3;
    // The X server's process, whose work for a program is counted with the program's; 0
    // where it cannot be found, and then no such figure is measured.
    qint64 server = 0;
};

// A figure measured once, or the median of rounds with the lowest and the highest.
struct Figure
{
    QString name;
    double value;
    QString what;
    QString goal;
    double low = qQNaN();
    double high = qQNaN();
};

double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

Figure spread(const QString &name, const QVector<double> &rounds, const QString &what, const QString &goal = {})
{
    const auto [low, high] = std::minmax_element(rounds.begin(), rounds.end());
    return { name, median(rounds), what, goal, *low, *high };
}

// Round by round, what the first measure gives against the second.
QVector<double> ratios(const QVector<double> &measured, const QVector<double> &against)
{
    QVector<double> result;
    for (int i = 0; i < measured.size(); ++i)
        result << measured.at(i) / qMax(1e-9, against.at(i));
    return result;
}

double percentile(QVector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(std::min<int>(values.size() - 1, int(fraction * values.size())));
}

// A scene that counts what the heap gives out while it paints.
class CountingScene : public QtStick
{
public:
    quint64 allocations = 0;
    quint64 driverAllocations = 0;

protected:
    void paintGL() override
    {
        AllocationCounter::start();
        QtStick::paintGL();
        AllocationCounter::stop();
        allocations += AllocationCounter::count();
        driverAllocations += AllocationCounter::driverCount();
    }
};

// Keeps what each frame of the widget it watches repainted.
class PaintRecorder : public QObject
{
public:
    QVector<QRegion> areas;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            areas << static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

void showAt(QOpenGLWidget &widget, const QSize &size)
{
    widget.setWindowFlags(Qt::FramelessWindowHint);
    widget.setGeometry(QRect(QPoint(0, 0), size));
    widget.show();
    QEventLoop loop;
    QObject::connect(&widget, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

struct FrameCost
{
    double cpu = 0;
    double wall = 0;
};

// Draws frames back to back; returns the CPU time of the whole process and the wall time
// per frame.
FrameCost costPerFrame(QOpenGLWidget &widget, int frames)
{
    int done = 0;
    QEventLoop loop;
    const auto connection = QObject::connect(&widget, &QOpenGLWidget::frameSwapped, [&] {
        if (++done >= frames)
            loop.quit();
        else
            widget.update();
    });
    QElapsedTimer wall;
    wall.start();
    const double start = cpuSeconds();
    widget.update();
    loop.exec();
    QObject::disconnect(connection);
    return { (cpuSeconds() - start) / frames, wall.nsecsElapsed() * 1e-9 / frames };
}

// Rounds that take turns, so that a noisy moment hits every widget alike: each widget's CPU
// and wall time per frame, round by round. The widget measured is raised first: a window that
// others cover costs the X server less.
struct RoundCosts
{
    QVector<double> cpu;
    QVector<double> wall;
};

QVector<RoundCosts> alternate(const QVector<QOpenGLWidget *> &widgets, const Settings &settings)
{
    QVector<RoundCosts> result(widgets.size());
    for (int round = 0; round < settings.rounds; ++round) {
        for (int i = 0; i < widgets.size(); ++i) {
            widgets[i]->raise();
            costPerFrame(*widgets[i], 3);
            const FrameCost cost = costPerFrame(*widgets[i], settings.frames);
            result[i].cpu << cost.cpu;
            result[i].wall << cost.wall;
        }
    }
    return result;
}

QVector<double> scaled(QVector<double> values, double factor)
{
    for (double &value : values)
        value *= factor;
    return values;
}

// The scene measured draws only the frames asked of it: left to its own frame timer, it
// would draw in the background while the floor is measured.
void frameCost(const Settings &settings, QList<Figure> &figures)
{
    const QSize full(1920, 1080);
    QtStick scene;
    BareWidget bare;
    showAt(scene, full);
    showAt(bare, full);
    scene.setAnimating(false);
    const QVector<RoundCosts> cost = alternate({ &scene, &bare }, settings);
    figures << spread("frame_ms", scaled(cost[0].cpu, 1e3), "CPU per frame, 1920x1080, 50 sticks (ms)")
            << spread("frame_wall_ms", scaled(cost[0].wall, 1e3), "wall time per frame drawn back to back (ms)")
            << spread("frame_baseline_ms", scaled(cost[1].cpu, 1e3), "CPU per frame, bare widget, same format and frame end (ms)")
            << spread("frame_cost_ratio", ratios(cost[0].cpu, cost[1].cpu), "scene / bare", "<= 1.05");
}

// Per stick, round by round: what a thousand sticks add to a frame of none, over a thousand.
QVector<double> perStick(const RoundCosts &many, const RoundCosts &none)
{
    QVector<double> result;
    for (int round = 0; round < many.cpu.size(); ++round)
        result << (many.cpu.at(round) - none.cpu.at(round)) / 1000;
    return result;
}

void stickCost(const Settings &settings, QList<Figure> &figures)
{
    const QSize preview(152, 112);
    QtStick many;
    QtStick none;
    BareSticks bareMany(1000);
    BareSticks bareNone(0);
    for (QOpenGLWidget *widget : std::initializer_list<QOpenGLWidget *>{ &many, &none, &bareMany, &bareNone })
        showAt(*widget, preview);
    many.setCount(1000);
    none.setCount(0);
    many.setAnimating(false);
    none.setAnimating(false);
    const QVector<RoundCosts> cost = alternate({ &many, &none, &bareMany, &bareNone }, settings);
    const QVector<double> scene = perStick(cost[0], cost[1]);
    const QVector<double> bareLoop = perStick(cost[2], cost[3]);
    figures << spread("stick_us", scaled(scene, 1e6), "CPU per stick per frame (us)")
            << spread("stick_baseline_us", scaled(bareLoop, 1e6), "the same GL calls in a bare loop (us)")
            << spread("stick_cost_ratio", ratios(scene, bareLoop), "scene / bare loop", "<= 1.1");
}

quint64 paintAllocations(QList<Figure> &figures)
{
    CountingScene scene;
    showAt(scene, QSize(152, 112));
    costPerFrame(scene, 10);
    scene.allocations = 0;
    scene.driverAllocations = 0;
    costPerFrame(scene, 1000);
    figures << Figure{ "paint_allocations", double(scene.allocations), "heap allocations by our code and Qt in 1000 painted frames", "0" }
            << Figure{ "paint_driver_allocations", double(scene.driverAllocations), "the same by the OpenGL driver, inside its calls", "" };
    return scene.allocations;
}

void pacing(const Settings &settings, QList<Figure> &figures)
{
    QtStick scene;
    showAt(scene, QSize(152, 112));
    QVector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    QObject::connect(&scene, &QOpenGLWidget::frameSwapped, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            intervals.append((now - last) * 1e-6);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(settings.paceSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    figures << Figure{ "pace_median_ms", median(intervals), "frame interval, median (ms)", "25" }
            << Figure{ "pace_p95_ms", percentile(intervals, 0.95), "frame interval, 95th percentile (ms)", "<= 27" }
            << Figure{ "pace_max_ms", percentile(intervals, 1.0), "frame interval, longest (ms)", "" };
}

struct ProcessRun
{
    double startupMs = 0;
    double rssKb = 0;
    double vanishMs = 0;
    double quitMs = 0;
};

// Starts a program full screen and times it until the middle column of the screen shows
// its first frame; then reads its peak memory, and times from a key press until its last
// window is unmapped (what the user sees) and until the process has ended.
ProcessRun runProgram(const QString &program, const QStringList &arguments, const XTools &x, const QString &renderer = {})
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect column(screen.center().x(), 0, 1, screen.height());
    ProcessRun run;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!renderer.isEmpty())
        environment.insert("PELLORIN_RENDERER", renderer);
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForStarted();
    for (;;) {
        const QImage strip = x.grabScreen(column);
        bool shown = false;
        for (int y = 0; y < strip.height() && !shown; ++y)
            shown = (strip.pixel(0, y) & 0xffffff) != 0;
        if (shown || clock.elapsed() > 20000)
            break;
        QThread::usleep(500);
    }
    run.startupMs = clock.nsecsElapsed() * 1e-6;
    QThread::msleep(1000);
    run.rssKb = double(memoryKb("VmHWM", QString::number(process.processId())));
    clock.restart();
    x.key(XTools::keyA);
    while (!x.windowsOf(process.processId()).isEmpty() && clock.elapsed() < 10000)
        QThread::usleep(200);
    run.vanishMs = clock.nsecsElapsed() * 1e-6;
    process.waitForFinished(10000);
    run.quitMs = clock.nsecsElapsed() * 1e-6;
    if (process.state() != QProcess::NotRunning)
        process.kill();
    process.waitForFinished();
    QThread::msleep(200);
    return run;
}

// Pellorin with OpenGL against the bare OpenGL program, the floor of that architecture; and
// Pellorin as it chooses for this machine, as a user starts it.
void processes(const Settings &settings, QList<Figure> &figures)
{
    XTools x;
    QVector<double> startup, startupBare, startupOwn, rss, rssBare, rssOwn, vanish, quit;
    for (int i = 0; i < settings.runs; ++i) {
        const ProcessRun saver = runProgram(PELLORIN_PROGRAM, { "/s" }, x, "opengl");
        const ProcessRun bare = runProgram(BARE_PROGRAM, {}, x);
        const ProcessRun own = runProgram(PELLORIN_PROGRAM, { "/s" }, x);
        startup << saver.startupMs;
        rss << saver.rssKb;
        vanish << saver.vanishMs;
        quit << saver.quitMs;
        startupBare << bare.startupMs;
        rssBare << bare.rssKb;
        startupOwn << own.startupMs;
        rssOwn << own.rssKb;
    }
    figures << Figure{ "startup_ms", median(startup), "process start to first frame, Pellorin /s with OpenGL (ms)", "" }
            << Figure{ "startup_baseline_ms", median(startupBare), "the same for a bare OpenGL program (ms)", "" }
            << Figure{ "startup_ratio", median(startup) / median(startupBare), "Pellorin / bare", "<= 1.2" }
            << Figure{ "startup_own_ms", median(startupOwn), "the same, Pellorin /s as it chooses (ms)", "" }
            << Figure{ "rss_mb", median(rss) / 1024, "peak resident memory, Pellorin /s with OpenGL (MiB)", "" }
            << Figure{ "rss_baseline_mb", median(rssBare) / 1024, "the same for the bare program (MiB)", "" }
            << Figure{ "rss_ratio", median(rss) / median(rssBare), "Pellorin / bare", "<= 1.1" }
            << Figure{ "rss_own_mb", median(rssOwn) / 1024, "the same, Pellorin /s as it chooses (MiB)", "" }
            << Figure{ "vanish_ms", median(vanish), "key press to the last saver window unmapped, Pellorin /s (ms)",
                       "<= wall+10" }
            << Figure{ "quit_ms", median(quit), "key press to process exit, Pellorin /s (ms)", "" };
}

// CPU time of another process's threads so far, in the scheduler's nanoseconds (the first
// figure of each thread's schedstat): the process's own figures count in ticks of 10 ms,
// too coarse for a program that rests.
double processCpuSeconds(qint64 pid)
{
    const QDir threads(QString("/proc/%1/task").arg(pid));
    qint64 nanoseconds = 0;
    for (const QString &thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(threads.filePath(thread + "/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            nanoseconds += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return nanoseconds * 1e-9;
}

void runEventsFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU per second of a process, and of the X server where one is given: a program hands its
// pictures to the server, which does part of the drawing's work, and that share is counted
// with the program's, over the same time.
double cpuPerSecond(qint64 pid, double seconds, qint64 server = 0)
{
    auto spent = [&] { return processCpuSeconds(pid) + (server ? processCpuSeconds(server) : 0); };
    const double before = spent();
    runEventsFor(seconds);
    return (spent() - before) / seconds;
}

// A preview in a 152x112 pane, measured while the pane shows and while it is unmapped, in
// alternating turns: the program's own work, since the server has nothing to show of a pane
// that is not there. A hidden preview costs a thousandth of a second per second, in which a
// few wakes more or less show: its turns are longer than the others'.
void hiddenPreview(const Settings &settings, QList<Figure> &figures)
{
    XTools x;
    TestHost host(QSize(152, 112));
    QProcess preview;
    preview.start(PELLORIN_PROGRAM, { "/p", host.idText() });
    preview.waitForStarted();
    QElapsedTimer clock;
    clock.start();
    while (x.children(host.id()).isEmpty() && clock.elapsed() < 20000)
        runEventsFor(0);
    QVector<double> shown, hidden;
    for (int round = 0; round < settings.hiddenRounds; ++round) {
        for (bool showing : { true, false }) {
            host.command(showing ? "map" : "unmap");
            runEventsFor(1);
            (showing ? shown : hidden) << cpuPerSecond(preview.processId(), settings.hiddenSeconds);
        }
    }
    host.destroy();
    preview.waitForFinished(10000);
    figures << spread("preview_cpu", shown, "CPU per second of a 152x112 preview (s/s)")
            << spread("hidden_cpu", hidden, "the same with its pane unmapped (s/s)", "<= 0.005")
            << spread("hidden_cpu_ratio", ratios(hidden, shown), "hidden / shown");
}

// CPU per second of a program drawing in a host window of the given size, with the X
// server's share, from the same moment of every program's run, as what a program costs
// changes over its first seconds. A program has shown once the host's window shows anything
// but its own background, as its first picture may well be dark.
double cpuInHost(const QString &program, const QStringList &arguments, const QSize &size, const Settings &settings)
{
    XTools x;
    TestHost host(size);
    const QImage background = x.grab(host.id());
    QProcess process;
    QStringList withWindow = arguments;
    withWindow.replaceInStrings("WINDOW", "0x" + QString::number(host.id(), 16));
    QElapsedTimer sinceStart;
    sinceStart.start();
    process.start(program, withWindow);
    process.waitForStarted();
    while (x.grab(host.id()) == background && sinceStart.elapsed() < 20000)
        runEventsFor(0.01);
    runEventsFor(qMax(0.0, settings.peerStartSeconds - sinceStart.elapsed() * 1e-3));
    const double cpu = cpuPerSecond(process.processId(), settings.peerSeconds, settings.server);
    process.kill();
    process.waitForFinished(10000);
    return cpu;
}

// What a user would run instead: XScreenSaver's gears and hextrail, each in the same host
// window as Pellorin, at preview size and at full screen. Pellorin draws as it chooses for
// this machine. The three take turns, and each figure is the median of its turns, so that a
// busy moment of the machine falls on all alike; the ratio is taken turn by turn.
void peers(const Settings &settings, QList<Figure> &figures)
{
    const QString folder = QStringLiteral("/usr/libexec/xscreensaver/");
    if (!QFile::exists(folder + "gears") || !QFile::exists(folder + "hextrail")) {
        std::fprintf(stderr, "note: peers not measured (xscreensaver-gl missing)\n");
        return;
    }
    const QStringList programs = { PELLORIN_PROGRAM, folder + "gears", folder + "hextrail" };
    const QList<QPair<QString, QSize>> sizes = { { "preview", QSize(152, 112) }, { "full", QSize(1920, 1080) } };
    for (const auto &size : sizes) {
        QVector<QVector<double>> turns(programs.size());
        for (int round = 0; round < settings.peerRounds; ++round)
            for (int i = 0; i < programs.size(); ++i)
                turns[i] << cpuInHost(programs.at(i), { "-window-id", "WINDOW" }, size.second, settings);
        QVector<double> cheaperPeer;
        for (int round = 0; round < settings.peerRounds; ++round)
            cheaperPeer << qMin(turns[1].at(round), turns[2].at(round));
        const QString at = QString("%1x%2").arg(size.second.width()).arg(size.second.height());
        figures << spread("peer_pellorin_" + size.first, turns[0], "CPU per second with the X server's, Pellorin at " + at + " (s/s)")
                << spread("peer_gears_" + size.first, turns[1], "the same for XScreenSaver's gears (s/s)")
                << spread("peer_hextrail_" + size.first, turns[2], "the same for XScreenSaver's hextrail (s/s)")
                << spread("peer_cpu_ratio_" + size.first, ratios(turns[0], cheaperPeer), "Pellorin / the cheaper peer",
                          size.first == "full" ? "<= 0.35" : "<= 0.5");
    }
}

struct Rate
{
    double cpu;
    double frames;
};

// Shows the widget alone and has it draw frames on the frame timer, as the saver does; after
// a moment to settle, returns the CPU per second of this process with the X server's share,
// and the frames painted per second.
Rate framesFor(QWidget &widget, const std::function<void()> &frame, const Settings &settings)
{
    widget.show();
    widget.raise();
    if (!QTest::qWaitForWindowExposed(&widget, 10000))
        std::fprintf(stderr, "note: a window measured was never shown\n");
    PaintRecorder paints;
    widget.installEventFilter(&paints);
    QTimer timer;
    timer.setInterval(QtStick::frameIntervalMs);
    QObject::connect(&timer, &QTimer::timeout, frame);
    timer.start();
    runEventsFor(0.5);
    paints.areas.clear();
    const double cost = cpuPerSecond(QCoreApplication::applicationPid(), settings.rasterSeconds, settings.server);
    const double frames = paints.areas.size() / double(settings.rasterSeconds);
    timer.stop();
    widget.removeEventFilter(&paints);
    widget.hide();
    return { cost, frames };
}

// Measures in turn, round after round, so that a busy moment of the machine falls on all
// alike; the rounds of each measure.
QVector<QVector<double>> inTurn(int rounds, const QVector<std::function<double()>> &measures)
{
    QVector<QVector<double>> result(measures.size());
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < measures.size(); ++i)
            result[i] << measures.at(i)();
    return result;
}

// The scene's raster view, at the top left of the screen, whose frames the benchmark draws:
// the scene's own frame timer rests.
QtStickRaster &rasterView(QtStick &scene, const QSize &size)
{
    auto *view = static_cast<QtStickRaster *>(scene.face());
    scene.setAnimating(false);
    view->setWindowFlags(Qt::FramelessWindowHint);
    view->setGeometry(QRect(QPoint(0, 0), size));
    return *view;
}

double rasterFrames(QtStickRaster &view, const Settings &settings)
{
    return framesFor(view, [&] { view.frame(); }, settings).cpu;
}

// The raster view against its floor: a widget of the same size that repaints, on the same
// timer, what the view repainted in the round just before, and paints nothing there. The
// sticks start on a line through the centre and spread over the screen in the first seconds,
// so only the areas of the same moment of the run make a floor for a round.
void rasterFloor(const Settings &settings, QList<Figure> &figures)
{
    const QList<QPair<QString, QSize>> sizes = { { "preview", QSize(152, 112) }, { "full", QSize(1920, 1080) } };
    for (const auto &size : sizes) {
        QtStick scene;
        QtStickRaster &view = rasterView(scene, size.second);
        PaintRecorder recorder;
        view.installEventFilter(&recorder);
        RasterFloor floor;
        floor.setGeometry(view.geometry());
        double rectangles = 0;
        int frames = 0;
        const auto cost = inTurn(settings.rasterRounds, {
            [&] {
                recorder.areas.clear();
                const double cost = rasterFrames(view, settings);
                for (const QRegion &area : qAsConst(recorder.areas))
                    rectangles += area.rectCount();
                frames += recorder.areas.size();
                floor.replay(recorder.areas);
                return cost;
            },
            [&] { return framesFor(floor, [&] { floor.frame(); }, settings).cpu; } });
        const QString at = QString("%1x%2").arg(size.second.width()).arg(size.second.height());
        figures << spread("raster_" + size.first, cost[0], "CPU per second with the X server's, raster view at " + at + ", 50 sticks (s/s)")
                << spread("raster_floor_" + size.first, cost[1], "the same for a widget repainting the same areas, painting nothing (s/s)")
                << spread("raster_frame_cost_ratio_" + size.first, ratios(cost[0], cost[1]), "raster view / floor", "<= 1.25")
                << Figure{ "raster_rects_" + size.first, rectangles / qMax(1, frames), "rectangles repainted per frame", "" };
    }
}

// How the raster view's cost grows with the screen (the sticks grow with it) and with the
// number of sticks. The larger screen needs a screen at least as large.
void rasterGrowth(const Settings &settings, QList<Figure> &figures)
{
    const QSize full(1920, 1080);
    const QSize uhd(3840, 2160);
    QtStick fullScene, uhdScene, manyScene;
    manyScene.setCount(1000);
    QtStickRaster &fullView = rasterView(fullScene, full);
    QtStickRaster &uhdView = rasterView(uhdScene, uhd);
    QtStickRaster &manyView = rasterView(manyScene, full);
    const bool uhdFits = QGuiApplication::primaryScreen()->geometry().contains(QRect(QPoint(0, 0), uhd));
    if (!uhdFits)
        std::fprintf(stderr, "note: the screen is smaller than 3840x2160; the raster view is not measured there\n");
    QVector<std::function<double()>> measures = { [&] { return rasterFrames(fullView, settings); },
                                                  [&] { return rasterFrames(manyView, settings); } };
    if (uhdFits)
        measures << [&] { return rasterFrames(uhdView, settings); };
    const auto cost = inTurn(settings.rasterRounds, measures);
    figures << spread("raster_1000_sticks", cost[1], "CPU per second with the X server's, raster view at 1920x1080, 1000 sticks (s/s)")
            << spread("raster_sticks_ratio", ratios(cost[1], cost[0]), "1000 sticks / 50 sticks", "<= 20");
    if (uhdFits)
        figures << spread("raster_uhd", cost[2], "the same at 3840x2160, 50 sticks (s/s)")
                << spread("raster_uhd_ratio", ratios(cost[2], cost[0]), "3840x2160 / 1920x1080", "<= 2.2");
}

// The two ways of drawing at full screen on this machine, each drawing its frames on the frame
// timer as the saver does, per frame: OpenGL on a software renderer cannot keep the pace there
// and takes what the processors give, so what it costs per second says more about the machine
// than about a frame.
void renderers(const Settings &settings, QList<Figure> &figures)
{
    const QSize full(1920, 1080);
    QtStick rasterScene;
    QtStickRaster &raster = rasterView(rasterScene, full);
    QtStick openGL;
    openGL.setAnimating(false);
    openGL.setWindowFlags(Qt::FramelessWindowHint);
    openGL.setGeometry(raster.geometry());
    auto perFrame = [](const Rate &rate) { return rate.cpu / qMax(1e-9, rate.frames); };
    const auto cost = inTurn(settings.rendererRounds, {
        [&] { return perFrame(framesFor(raster, [&] { raster.frame(); }, settings)); },
        [&] { return perFrame(framesFor(openGL, [&] { openGL.update(); }, settings)); } });
    figures << spread("raster_frame_ms", scaled(cost[0], 1e3), "CPU per frame with the X server's, raster view at 1920x1080 (ms)")
            << spread("opengl_frame_ms", scaled(cost[1], 1e3), "the same for the scene drawn with OpenGL (ms)")
            << spread("raster_opengl_ratio", ratios(cost[0], cost[1]), "raster / OpenGL");
}

// The saver on one 1920x1080 output of a Wayland session, while the output asks for frames
// and while it asks for none, as a monitor that powers down: the program's own work, in
// alternating turns.
void sleepingOutput(const Settings &settings, QList<Figure> &figures)
{
    const QString output = SwayTools::outputNames().value(0);
    if (!SwayTools::setMode(output, QSize(1920, 1080))) {
        std::fprintf(stderr, "note: no Wayland output to measure on\n");
        return;
    }
    QProcess saver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    saver.setProcessEnvironment(environment);
    saver.start(PELLORIN_PROGRAM, { "/s" });
    saver.waitForStarted();
    QElapsedTimer clock;
    clock.start();
    while (countPixels(SwayTools::grab(output), isLit) == 0 && clock.elapsed() < 20000)
        runEventsFor(0);
    QVector<double> awake, asleep;
    for (int round = 0; round < settings.peerRounds; ++round) {
        for (bool frames : { true, false }) {
            SwayTools::setFrames(output, frames);
            runEventsFor(1);
            (frames ? awake : asleep) << cpuPerSecond(saver.processId(), settings.peerSeconds);
        }
    }
    SwayTools::setFrames(output, true);
    saver.kill();
    saver.waitForFinished(10000);
    figures << Figure{ "wayland_awake_cpu", median(awake), "CPU per second, Pellorin /s on a 1920x1080 Wayland output (s/s)", "" }
            << Figure{ "wayland_asleep_cpu", median(asleep), "the same while the output asks for no frames, as powered down (s/s)", "" }
            << Figure{ "wayland_asleep_ratio", median(asleep) / qMax(1e-9, median(awake)), "asleep / awake", "<= 0.05" };
}

// The idle mode: what the waiter costs over a minute of waiting, its memory against that of
// the saver it shows, and how late after the idle time the saver's first frame is on the
// screen, counted from the last input, whose time the benchmark knows.
void idleWaiter(QList<Figure> &figures)
{
    const bool wayland = QGuiApplication::platformName().startsWith("wayland");
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    const auto start = [&](QProcess &waiter, int seconds) {
        waiter.setProcessEnvironment(environment);
        waiter.start(PELLORIN_PROGRAM, { "-idle", QString::number(seconds) });
        waiter.waitForStarted();
    };
    QProcess waiting;
    start(waiting, 3600);
    runEventsFor(2);
    const double cpu = cpuPerSecond(waiting.processId(), 60);
    const qint64 waitingKb = memoryKb("VmRSS", QString::number(waiting.processId()));
    waiting.terminate();
    waiting.waitForFinished(10000);

    // Sticks on black, where the desktop showed its background.
    const QList<QRect> screens = XTools::screens();
    const auto screenShows = [&] {
        const QImage picture = wayland ? SwayTools::grab(SwayTools::outputNames().value(0)) : XTools().grabScreen(screens.value(0));
        const int dark = countPixels(picture, [](QRgb pixel) { return qGray(pixel) < 40; });
        return countPixels(picture, isLit) > 0 && dark > picture.width() * picture.height() * 9 / 10;
    };
    constexpr int idleSeconds = 3;
    QElapsedTimer sinceInput;
    // The key goes on a connection that stays until the server has answered after it: one
    // closed at once loses it, and the idle time it should end goes on.
    XTools x;
    if (wayland) {
        SwayTools::type("Shift_L");
    } else {
        x.key(50);
        (void)x.focus();
    }
    sinceInput.start();
    QProcess waiter;
    start(waiter, idleSeconds);
    while (!screenShows() && sinceInput.elapsed() < 30000)
        runEventsFor(0.01);
    const double firstFrameMs = double(sinceInput.elapsed() - idleSeconds * 1000);
    runEventsFor(2);
    QFile children(QString("/proc/%1/task/%1/children").arg(waiter.processId()));
    children.open(QIODevice::ReadOnly);
    const QString saver = QString::fromLatin1(children.readAll().trimmed().split(' ').value(0));
    const qint64 saverKb = memoryKb("VmRSS", saver);
    waiter.terminate();
    waiter.waitForFinished(10000);
    figures << Figure{ "idle_wait_cpu", cpu, "CPU per second of pellorin -idle while it waits, over a minute (s/s)", "< 0.001" }
            << Figure{ "idle_wait_rss_mb", waitingKb / 1024.0, "its resident memory then (MiB)", "" }
            << Figure{ "idle_saver_rss_mb", saverKb / 1024.0, "resident memory of the saver it shows, 2 s after its first frame (MiB)", "" }
            << Figure{ "idle_rss_ratio", double(waitingKb) / qMax<qint64>(1, saverKb), "waiter / saver", "< 0.33" }
            << Figure{ "idle_first_frame_ms", firstFrameMs, "the idle time's end to the saver's first frame on the screen (ms)", "< 1000" };
}

void print(const QList<Figure> &figures)
{
    QTextStream out(stdout);
    out << QString("%1  %2  %3  %4  %5\n").arg("figure", -24).arg("value", 10).arg("lowest-highest", -17).arg("goal", -8).arg("what");
    for (const Figure &f : figures) {
        const QString range = qIsNaN(f.low) ? QString() : QString::number(f.low, 'f', 3) + '-' + QString::number(f.high, 'f', 3);
        out << QString("%1  %2  %3  %4  %5\n").arg(f.name, -24).arg(f.value, 10, 'f', 3).arg(range, -17).arg(f.goal, -8).arg(f.what);
    }
    out << "\n";
    for (const Figure &f : figures)
        out << f.name << ' ' << QString::number(f.value, 'g', 6) << '\n';
}

}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QList<Figure> figures;
    if (QCoreApplication::arguments().contains("--quick")) {
        const quint64 allocations = paintAllocations(figures);
        print(figures);
        return allocations == 0 ? 0 : 1;
    }

    if (QCoreApplication::arguments().contains("--idle")) {
        idleWaiter(figures);
        print(figures);
        return 0;
    }

    Settings settings;
    if (QCoreApplication::arguments().contains("--wayland")) {
        sleepingOutput(settings, figures);
        print(figures);
        return 0;
    }

    settings.server = XTools().serverProcess();
    if (!settings.server)
        std::fprintf(stderr, "note: the X server's process is not known (the display is not a local connection, or its "
                             "socket does not name its peer); the figures that count its share are not measured\n");
    const bool rasterOnly = QCoreApplication::arguments().contains("--raster");
    quint64 allocations = 0;
    if (!rasterOnly) {
        frameCost(settings, figures);
        stickCost(settings, figures);
        allocations = paintAllocations(figures);
        pacing(settings, figures);
        processes(settings, figures);
        hiddenPreview(settings, figures);
    }
    if (QtStick::renderer() != QtStick::Raster)
        std::fprintf(stderr, "note: this computer draws with OpenGL; the raster view is not measured\n");
    if (settings.server && QtStick::renderer() == QtStick::Raster) {
        rasterFloor(settings, figures);
        rasterGrowth(settings, figures);
        if (!rasterOnly)
            renderers(settings, figures);
    }
    if (settings.server && !rasterOnly)
        peers(settings, figures);
    print(figures);
    return allocations == 0 ? 0 : 1;
}
