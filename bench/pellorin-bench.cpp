// What a frame of Pellorin costs, each figure against a floor measured in the same run.
// Run it on an X display of 1920x1080; --quick is the short run for CI, which fails only
// when the scene allocates while it paints.
#include "AllocationCounter.h"
#include "BareSticks.h"
#include "BareWidget.h"
#include "scene/QtStick.h"
#include "tests/Pixels.h"
#include "tests/ResidentSize.h"
#include "tests/TestHost.h"
#include "tests/XTools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <functional>

namespace {

struct Settings
{
    bool quick = false;
    int rounds = 5;
    int frames = 40;
    int paceSeconds = 10;
    int runs = 5;
};

struct Figure
{
    QString name;
    double value;
    QString what;
    QString goal;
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

// Medians of rounds that take turns, so that a noisy moment hits every widget alike. The
// widget measured is raised first: a window that others cover costs the X server less.
QVector<FrameCost> alternate(const QVector<QOpenGLWidget *> &widgets, const Settings &settings)
{
    QVector<QVector<double>> cpu(widgets.size());
    QVector<QVector<double>> wall(widgets.size());
    for (int round = 0; round < settings.rounds; ++round) {
        for (int i = 0; i < widgets.size(); ++i) {
            widgets[i]->raise();
            costPerFrame(*widgets[i], 3);
            const FrameCost cost = costPerFrame(*widgets[i], settings.frames);
            cpu[i].append(cost.cpu);
            wall[i].append(cost.wall);
        }
    }
    QVector<FrameCost> result;
    for (int i = 0; i < widgets.size(); ++i)
        result.append({ median(cpu[i]), median(wall[i]) });
    return result;
}

void frameCost(const Settings &settings, QList<Figure> &figures)
{
    const QSize full(1920, 1080);
    QtStick scene;
    BareWidget bare;
    showAt(scene, full);
    showAt(bare, full);
    const QVector<FrameCost> cost = alternate({ &scene, &bare }, settings);
    figures << Figure{ "frame_ms", cost[0].cpu * 1e3, "CPU per frame, 1920x1080, 50 sticks (ms)", "" }
            << Figure{ "frame_wall_ms", cost[0].wall * 1e3, "wall time per frame drawn back to back (ms)", "" }
            << Figure{ "frame_baseline_ms", cost[1].cpu * 1e3, "CPU per frame, bare widget, same format and frame end (ms)", "" }
            << Figure{ "frame_cost_ratio", cost[0].cpu / cost[1].cpu, "scene / bare", "<= 1.05" };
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
    const QVector<FrameCost> cost = alternate({ &many, &none, &bareMany, &bareNone }, settings);
    const double perStick = (cost[0].cpu - cost[1].cpu) / 1000;
    const double barePerStick = (cost[2].cpu - cost[3].cpu) / 1000;
    figures << Figure{ "stick_us", perStick * 1e6, "CPU per stick per frame (us)", "" }
            << Figure{ "stick_baseline_us", barePerStick * 1e6, "the same GL calls in a bare loop (us)", "" }
            << Figure{ "stick_cost_ratio", perStick / barePerStick, "scene / bare loop", "<= 1.1" };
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
ProcessRun runProgram(const QString &program, const QStringList &arguments, const XTools &x)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect column(screen.center().x(), 0, 1, screen.height());
    ProcessRun run;
    QProcess process;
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

void processes(const Settings &settings, QList<Figure> &figures)
{
    XTools x;
    QVector<double> startup, startupBare, rss, rssBare, vanish, quit;
    for (int i = 0; i < settings.runs; ++i) {
        const ProcessRun saver = runProgram(PELLORIN_PROGRAM, { "/s" }, x);
        const ProcessRun bare = runProgram(BARE_PROGRAM, {}, x);
        startup << saver.startupMs;
        rss << saver.rssKb;
        vanish << saver.vanishMs;
        quit << saver.quitMs;
        startupBare << bare.startupMs;
        rssBare << bare.rssKb;
    }
    figures << Figure{ "startup_ms", median(startup), "process start to first frame, Pellorin /s (ms)", "" }
            << Figure{ "startup_baseline_ms", median(startupBare), "the same for a bare OpenGL program (ms)", "" }
            << Figure{ "startup_ratio", median(startup) / median(startupBare), "Pellorin / bare", "<= 1.2" }
            << Figure{ "rss_mb", median(rss) / 1024, "peak resident memory, Pellorin /s (MiB)", "" }
            << Figure{ "rss_baseline_mb", median(rssBare) / 1024, "the same for the bare program (MiB)", "" }
            << Figure{ "rss_ratio", median(rss) / median(rssBare), "Pellorin / bare", "<= 1.1" }
            << Figure{ "vanish_ms", median(vanish), "key press to the last saver window unmapped, Pellorin /s (ms)",
                       "<= wall+10" }
            << Figure{ "quit_ms", median(quit), "key press to process exit, Pellorin /s (ms)", "" };
}

// CPU time of another process so far, from /proc (user and system, fields 14 and 15).
double processCpuSeconds(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

void runEventsFor(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuPerSecond(qint64 pid, int seconds)
{
    const double before = processCpuSeconds(pid);
    runEventsFor(seconds);
    return (processCpuSeconds(pid) - before) / seconds;
}

// A preview in a 152x112 pane, measured while the pane shows and while it is unmapped.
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
    runEventsFor(1);
    const int seconds = settings.quick ? 1 : 10;
    const double visible = cpuPerSecond(preview.processId(), seconds);
    host.command("unmap");
    const double hidden = cpuPerSecond(preview.processId(), seconds);
    host.destroy();
    preview.waitForFinished(10000);
    figures << Figure{ "preview_cpu", visible, "CPU per second of a 152x112 preview (s/s)", "" }
            << Figure{ "hidden_cpu_ratio", visible > 0 ? hidden / visible : 0, "the same with the pane unmapped / shown", "<= 0.05" };
}

// CPU per second of a program drawing in a host window of the given size.
double cpuInHost(const QString &program, const QStringList &arguments, const QSize &size, int seconds)
{
    XTools x;
    TestHost host(size);
    QProcess process;
    QStringList withWindow = arguments;
    withWindow.replaceInStrings("WINDOW", "0x" + QString::number(host.id(), 16));
    process.start(program, withWindow);
    process.waitForStarted();
    QElapsedTimer clock;
    clock.start();
    while (x.children(host.id()).isEmpty() && countPixels(x.grab(host.id()), isLit) == 0 && clock.elapsed() < 20000)
        runEventsFor(0);
    runEventsFor(1);
    const double cpu = cpuPerSecond(process.processId(), seconds);
    process.kill();
    process.waitForFinished(10000);
    return cpu;
}

// What a user would run instead: XScreenSaver's gears and hextrail, each in the same host
// window as Pellorin's preview, at preview size and at full screen.
void peers(const Settings &settings, QList<Figure> &figures)
{
    const QString folder = QStringLiteral("/usr/libexec/xscreensaver/");
    if (settings.quick || !QFile::exists(folder + "gears") || !QFile::exists(folder + "hextrail")) {
        std::fprintf(stderr, "note: peers not measured (quick run, or xscreensaver-gl missing)\n");
        return;
    }
    const int seconds = 10;
    const QList<QPair<QString, QSize>> sizes = { { "preview", QSize(152, 112) }, { "full", QSize(1920, 1080) } };
    for (const auto &size : sizes) {
        const double pellorin = cpuInHost(PELLORIN_PROGRAM, { "-window-id", "WINDOW" }, size.second, seconds);
        const double gears = cpuInHost(folder + "gears", { "-window-id", "WINDOW" }, size.second, seconds);
        const double hextrail = cpuInHost(folder + "hextrail", { "-window-id", "WINDOW" }, size.second, seconds);
        const QString at = QString("%1x%2").arg(size.second.width()).arg(size.second.height());
        figures << Figure{ "peer_pellorin_" + size.first, pellorin, "CPU per second, Pellorin at " + at + " (s/s)", "" }
                << Figure{ "peer_gears_" + size.first, gears, "the same for XScreenSaver's gears (s/s)", "" }
                << Figure{ "peer_hextrail_" + size.first, hextrail, "the same for XScreenSaver's hextrail (s/s)", "" }
                << Figure{ "peer_cpu_ratio_" + size.first, pellorin / qMax(1e-9, qMin(gears, hextrail)),
                           "Pellorin / the cheaper peer", "" };
    }
}

void print(const QList<Figure> &figures)
{
    QTextStream out(stdout);
    out << QString("%1  %2  %3  %4\n").arg("figure", -20).arg("value", 10).arg("goal", -8).arg("what");
    for (const Figure &f : figures)
        out << QString("%1  %2  %3  %4\n").arg(f.name, -20).arg(f.value, 10, 'f', 3).arg(f.goal, -8).arg(f.what);
    out << "\n";
    for (const Figure &f : figures)
        out << f.name << ' ' << QString::number(f.value, 'g', 6) << '\n';
}

}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Settings settings;
    if (QCoreApplication::arguments().contains("--quick"))
        settings = Settings{ true, 2, 10, 2, 1 };

    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (!settings.quick && screen != QSize(1920, 1080))
        std::fprintf(stderr, "note: the screen is %dx%d, not 1920x1080\n", screen.width(), screen.height());

    QList<Figure> figures;
    frameCost(settings, figures);
    stickCost(settings, figures);
    const quint64 allocations = paintAllocations(figures);
    pacing(settings, figures);
    processes(settings, figures);
    hiddenPreview(settings, figures);
    peers(settings, figures);
    print(figures);
    return allocations == 0 ? 0 : 1;
}
