#include "ChildProgram.h"
#include "Generous.h"
#include "Pixels.h"
#include "ProcessStat.h"
#include "Desktop.h"

#include "app/QtMain.h"
#include "platform/LayerShell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <memory>

// The program in a Wayland session without X, on each of the desktops people run
// (tests/sessions/with-sway.sh, with-mutter.sh, with-kwin.sh): it finds Wayland by itself, covers
// every output and follows them as they come, go and change, draws as layer surfaces for
// what Wayland has in place of a screen-saver daemon where the compositor has them, and says
// nothing on the way. A case that needs what a compositor does not offer is skipped there.
class tst_Wayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void followsTheOutputs_data();
    void followsTheOutputs();
    void coversScaledOutputs_data();
    void coversScaledOutputs();
    void endsOnThePointer_data();
    void endsOnThePointer();
    void opaque_data();
    void opaque();
    void coversTheOverview();
    void overlayCoversWindows();
    void overlayFollowsTheOutputs();
    void backgroundStaysBeneath();
    void noLayersOffered_data();
    void noLayersOffered();
    void settingsDialog_data();
    void settingsDialog();
    void noPreview();
    void restsWhileAnOutputAsksNoFrames();
    void idleDaemonLine_data();
    void idleDaemonLine();

private:
    Desktop *m_desktop = nullptr;
};

#define REQUIRE(feature)                                                                                              \
    do {                                                                                                              \
        if (!m_desktop->offers(Desktop::feature))                                                              \
            QSKIP(qPrintable(m_desktop->name() + QStringLiteral(" does not offer this: " #feature)));                 \
    } while (false)

#define REQUIRE_LAYERS()                                                                                              \
    do {                                                                                                              \
        REQUIRE(LayerSurfaces);                                                                                       \
        if (!LayerShell::isAvailable())                                                                               \
            QSKIP("built without the layer shell, which tst_hack checks the program says");                          \
    } while (false)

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

static QString errorsOf(ChildProgram &program)
{
    return QString::fromLocal8Bit(program.process.readAllStandardError());
}

// A white window of another program, for as long as the test needs it: of the given size, or
// full screen on an output.
class OtherWindow
{
public:
    explicit OtherWindow(const QStringList &arguments) { m_process.start(FILLWINDOW_PROGRAM, arguments); }
    ~OtherWindow()
    {
        m_process.kill();
        m_process.waitForFinished(generousMs);
    }

private:
    QProcess m_process;
};

void tst_Wayland::initTestCase()
{
    m_desktop = &Desktop::current();
}

static bool showsSticks(Desktop &desktop, const QString &output, const std::function<bool(QRgb)> &stick = isLit)
{
    return QTest::qWaitFor([&] { return countPixels(desktop.grab(output), stick) > 0; }, generousMs);
}

// White windows of another program, full screen on each output there is, for the saver to
// cover.
static std::vector<std::unique_ptr<OtherWindow>> fillEachOutput(Desktop &desktop)
{
    std::vector<std::unique_ptr<OtherWindow>> windows;
    for (const QString &output : desktop.outputNames())
        windows.push_back(std::make_unique<OtherWindow>(QStringList{ "--full-screen", output }));
    for (const QString &output : desktop.outputNames()) {
        (void)QTest::qWaitFor([&] {
            const QImage picture = desktop.grab(output);
            return !picture.isNull() && countPixels(picture, isPureWhite) == picture.width() * picture.height();
        }, generousMs);
    }
    return windows;
}

// The saver, drawing red sticks, covers each output there is, whole: none shows anything of
// what lies beneath, each shows sticks, and where the desktop lists windows, the program has
// one on each, full screen (layer surfaces are no windows).
static bool coversEveryOutput(Desktop &desktop, qint64 pid, bool asWindows = true)
{
    const auto covered = [&] {
        const QList<Desktop::Output> outputs = desktop.outputs();
        if (asWindows && desktop.offers(Desktop::WindowList)) {
            const QList<Desktop::Window> windows = desktop.windowsOf(pid);
            const bool onePerOutput = windows.size() == outputs.size()
                && std::all_of(outputs.begin(), outputs.end(), [&](const Desktop::Output &output) {
                       return std::any_of(windows.begin(), windows.end(), [&](const Desktop::Window &window) {
                           return window.output == output.name && window.rect == output.rect && window.fullScreen;
                       });
                   });
            if (!onePerOutput)
                return false;
        }
        return !outputs.isEmpty() && std::all_of(outputs.begin(), outputs.end(), [&](const Desktop::Output &output) {
            const QImage picture = desktop.grab(output.name);
            return countPixels(picture, isPureWhite) == 0 && countPixels(picture, isRed) > 0;
        });
    };
    if (QTest::qWaitFor(covered, generousMs))
        return true;
    for (const auto &output : desktop.outputs()) {
        const QImage picture = desktop.grab(output.name);
        qWarning() << "output" << output.name << output.rect << "shows" << countPixels(picture, isPureWhite) << "white pixels,"
                   << countPixels(picture, isRed) << "red";
    }
    for (const auto &window : desktop.windowsOf(pid))
        qWarning() << "window on" << window.output << window.rect << "full screen" << window.fullScreen;
    return false;
}

// Where outputs come and go, every test starts with one, of 400x300 where their sizes may be
// chosen; elsewhere with those the compositor has.
void tst_Wayland::init()
{
    const QStringList outputs = m_desktop->outputNames();
    QVERIFY(!outputs.isEmpty());
    if (m_desktop->offers(Desktop::OutputScales)) {
        for (const QString &output : outputs)
            QVERIFY(m_desktop->setScale(output, 1));
    }
    if (m_desktop->offers(Desktop::OutputsComeAndGo)) {
        for (const QString &output : outputs.mid(1))
            QVERIFY(m_desktop->unplug(output));
    }
    if (m_desktop->offers(Desktop::OutputModes))
        QVERIFY(m_desktop->setMode(outputs.first(), QSize(400, 300)));
}

void tst_Wayland::followsTheOutputs_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("change");

    QTest::newRow("no output changes") << 0 << QString();
    QTest::newRow("add one") << 0 << "add 320x240";
    QTest::newRow("unplug one") << 1 << "unplug unfocused";
    QTest::newRow("unplug the focused one") << 1 << "unplug focused";
    QTest::newRow("change a mode") << 1 << "mode 480x360";
}

// Whatever the change, the saver's windows end up over the outputs there are, one each, full
// screen and drawing; S copies the picture of the window with the focus to the clipboard, and
// another key ends the saver. Qt says nothing on the way.
void tst_Wayland::followsTheOutputs()
{
    QFETCH(int, added);
    QFETCH(QString, change);
    const QString action = change.section(' ', 0, 0);
    if (added > 0 || action == "add" || action == "unplug")
        REQUIRE(OutputsComeAndGo);
    if (action == "mode")
        REQUIRE(OutputModes);

    for (int output = 0; output < added; ++output)
        QVERIFY(!m_desktop->addOutput(QSize(320, 240)).isEmpty());
    const auto beneath = fillEachOutput(*m_desktop);
    ChildProgram saver;
    saver.writeSettings("[General]\nColor=#ff0000\nStick=50\n");
    startOnWayland(saver, { "/s" });
    QVERIFY(coversEveryOutput(*m_desktop, saver.process.processId()));

    const auto focusedOutput = [&] {
        QString focused;
        (void)QTest::qWaitFor([&] { return !(focused = m_desktop->focusedOutput()).isEmpty(); }, generousMs);
        return focused;
    };
    const QStringList size = change.section(' ', 1).split('x');
    if (action == "add") {
        QVERIFY(!m_desktop->addOutput(QSize(size.at(0).toInt(), size.at(1).toInt())).isEmpty());
    } else if (action == "unplug") {
        const QString focused = focusedOutput();
        QVERIFY(!focused.isEmpty());
        const QStringList outputs = m_desktop->outputNames();
        const QString unfocused = outputs.at(outputs.indexOf(focused) == 0 ? 1 : 0);
        QVERIFY(m_desktop->unplug(change.endsWith("unfocused") ? unfocused : focused));
    } else if (action == "mode") {
        QVERIFY(m_desktop->setMode(m_desktop->outputNames().last(), QSize(size.at(0).toInt(), size.at(1).toInt())));
    }
    QVERIFY(coversEveryOutput(*m_desktop, saver.process.processId()));
    QCOMPARE(saver.process.state(), QProcess::Running);

    if (m_desktop->offers(Desktop::Clipboard)) {
        const QString focused = focusedOutput();
        QSize focusedSize;
        for (const auto &output : m_desktop->outputs()) {
            if (output.name == focused)
                focusedSize = output.rect.size();
        }
        // A key typed while the compositor moves the focus from a window that went to one
        // shown anew is lost, and KWin then offers the selection of a saver that has ended,
        // which never answers: S again where the paste got no answer. (Each S more would
        // keep a picture in Qt's Wayland clipboard until exit.)
        QImage snapshot;
        bool typeAgain = true;
        QVERIFY(QTest::qWaitFor([&] {
            if (typeAgain && !m_desktop->type("s"))
                return false;
            QElapsedTimer asked;
            asked.start();
            snapshot = QImage::fromData(m_desktop->paste("image/png", 5000), "PNG");
            typeAgain = asked.elapsed() >= 5000;
            return snapshot.size() == focusedSize;
        }, generousMs));
        QVERIFY(countPixels(snapshot, isRed) > 0);
    }

    QVERIFY(m_desktop->type("a"));
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(saver), QString());
}

void tst_Wayland::coversScaledOutputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<qreal>>("scales");
    QTest::addColumn<QList<qreal>>("then");

    for (const QStringList &arguments : { QStringList{ "/s" }, QStringList{ "-layer", "overlay" } }) {
        const QByteArray mode = arguments.join(' ').toUtf8();
        QTest::addRow("%s, one output at 1.5", mode.constData()) << arguments << QList<qreal>{ 1.5 } << QList<qreal>();
        QTest::addRow("%s, 2 beside 1", mode.constData()) << arguments << QList<qreal>{ 2, 1 } << QList<qreal>();
        QTest::addRow("%s, 1 beside 2", mode.constData()) << arguments << QList<qreal>{ 1, 2 } << QList<qreal>();
        QTest::addRow("%s, 1 beside 1, then 2 beside 1", mode.constData())
            << arguments << QList<qreal>{ 1, 1 } << QList<qreal>{ 2, 1 };
    }
}

// Sets each output's scale, and where the desktop sets modes, its size: as large as a laptop's
// screen (1280x720) at that scale.
static bool scaleOutputs(Desktop &desktop, const QStringList &outputs, const QList<qreal> &scales)
{
    const QSize laptop(1280, 720);
    for (int i = 0; i < scales.size(); ++i) {
        if (desktop.offers(Desktop::OutputModes) && !desktop.setMode(outputs.at(i), laptop * scales.at(i)))
            return false;
        if (!desktop.setScale(outputs.at(i), scales.at(i)))
            return false;
    }
    const QList<Desktop::Output> all = desktop.outputs();
    return std::all_of(all.begin(), all.end(), [&](const Desktop::Output &output) {
        return output.rect.width() >= laptop.width() && output.rect.height() >= laptop.height();
    });
}

// Sticks start at the centre and glide from there over the whole output, each quarter of
// which shows them in its turn.
static bool drawsOnEveryQuarter(Desktop &desktop, const QString &output)
{
    QSet<int> quarters;
    const bool everywhere = QTest::qWaitFor([&] {
        const QImage picture = desktop.grab(output);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const QRect rect(quarter % 2 * picture.width() / 2, quarter / 2 * picture.height() / 2, picture.width() / 2,
                             picture.height() / 2);
            if (countPixels(picture.copy(rect), isRed) > 0)
                quarters.insert(quarter);
        }
        return quarters.size() == 4;
    }, generousMs);
    if (!everywhere)
        qWarning() << output << "shows sticks in" << quarters.size() << "quarters";
    return everywhere;
}

// How wide the sticks look in the output's pixels: through each red pixel, the shorter of the
// runs of red pixels across it, one along its row and one along its column, as a line
// crosses a row or a column; the mean of those. A line one pixel wide gives 1 to 1.4, whatever
// its slant; one drawn at half the resolution and enlarged, twice that.
static qreal apparentWidth(const QImage &picture)
{
    const auto red = [&](int x, int y) { return picture.rect().contains(x, y) && isRed(picture.pixel(x, y)); };
    const auto run = [&](int x, int y, int dx, int dy) {
        int length = 1;
        for (int i = 1; red(x + i * dx, y + i * dy); ++i)
            ++length;
        for (int i = 1; red(x - i * dx, y - i * dy); ++i)
            ++length;
        return length;
    };
    qint64 sum = 0;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (red(x, y)) {
                sum += qMin(run(x, y, 1, 0), run(x, y, 0, 1));
                ++count;
            }
        }
    return count == 0 ? 0 : qreal(sum) / count;
}

// Sticks drawn at the output's own resolution, not at a lower one and enlarged: measured on a
// picture that shows some (a window made anew shows none for a moment).
static bool drawsSharp(Desktop &desktop, const QString &output)
{
    qreal width = 0;
    (void)QTest::qWaitFor([&] { return (width = apparentWidth(desktop.grab(output))) > 0; }, generousMs);
    if (width > 0 && width < 1.5)
        return true;
    qWarning() << output << "shows sticks" << width << "pixels wide";
    return false;
}

// A laptop's screen at 150 or 200 %, often beside a monitor at 100 %: the saver, full screen
// or as the overlay layer, covers each output whole at its scale, draws over the whole of it
// at the output's resolution, and goes on doing so when an output's scale changes. The
// outputs are as large as a laptop's screen, so that no window of a default size could pass
// for a full-screen one. A white window beneath each shows any pixel the saver leaves.
void tst_Wayland::coversScaledOutputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<qreal>, scales);
    QFETCH(QList<qreal>, then);
    REQUIRE(OutputScales);
    const bool asLayers = arguments.contains("-layer");
    if (asLayers)
        REQUIRE_LAYERS();
    while (m_desktop->outputNames().size() < scales.size())
        QVERIFY(!m_desktop->addOutput(QSize(1280, 720)).isEmpty());
    const QStringList outputs = m_desktop->outputNames();
    if (!m_desktop->offers(Desktop::OutputModes)) {
        for (const Desktop::Output &output : m_desktop->outputs()) {
            if (output.rect.width() < 2560 || output.rect.height() < 1440)
                QSKIP("the outputs are smaller than a laptop's screen at 200 % (PELLORIN_OUTPUT_SIZE=2880x1620)");
        }
    }
    QVERIFY(scaleOutputs(*m_desktop, outputs, scales));

    const auto beneath = fillEachOutput(*m_desktop);
    for (const QString &output : outputs) {
        const QImage white = m_desktop->grab(output);
        QVERIFY2(countPixels(white, isPureWhite) == white.width() * white.height(), qPrintable(output));
    }
    ChildProgram saver;
    saver.writeSettings("[General]\nColor=#ff0000\nStick=50\n");
    startOnWayland(saver, arguments);
    QVERIFY(coversEveryOutput(*m_desktop, saver.process.processId(), !asLayers));
    for (const QString &output : outputs) {
        QVERIFY(drawsOnEveryQuarter(*m_desktop, output));
        QVERIFY(drawsSharp(*m_desktop, output));
    }

    if (!then.isEmpty()) {
        QVERIFY(scaleOutputs(*m_desktop, outputs, then));
        QVERIFY(coversEveryOutput(*m_desktop, saver.process.processId(), !asLayers));
        for (const QString &output : outputs) {
            QVERIFY(drawsOnEveryQuarter(*m_desktop, output));
            QVERIFY(drawsSharp(*m_desktop, output));
        }
    }
    QVERIFY(m_desktop->type("a"));
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(saver), QString());
}

void tst_Wayland::endsOnThePointer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("input");
    for (const QStringList &arguments : { QStringList{ "/s" }, QStringList{ "-layer", "overlay" } }) {
        QTest::addRow("%s, a click on the first of two outputs", qPrintable(arguments.join(' '))) << arguments << "click first";
        QTest::addRow("%s, a click on the second", qPrintable(arguments.join(' '))) << arguments << "click last";
        QTest::addRow("%s, the twelfth move", qPrintable(arguments.join(' '))) << arguments << "moves";
    }
}

// A click ends the saver at once, on whichever output, the one whose window has the keyboard
// or another; eleven movements of the mouse are taken for a hand that brushed it, and the
// twelfth ends it.
void tst_Wayland::endsOnThePointer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    if (arguments.contains("-layer"))
        REQUIRE_LAYERS();
    if (input.startsWith("click") && m_desktop->outputNames().size() < 2) {
        REQUIRE(OutputsComeAndGo);
        QVERIFY(!m_desktop->addOutput(QSize(320, 240)).isEmpty());
    }

    ChildProgram saver;
    startOnWayland(saver, arguments);
    for (const QString &output : m_desktop->outputNames())
        QVERIFY(showsSticks(*m_desktop, output));
    if (input.startsWith("click")) {
        const QList<Desktop::Output> outputs = m_desktop->outputs();
        QVERIFY(m_desktop->placePointer((input == "click first" ? outputs.first() : outputs.last()).rect.center()));
        QVERIFY(m_desktop->click());
    } else {
        for (int move = 0; move < 11; ++move)
            QVERIFY(m_desktop->movePointer(3, 2));
        // A key that the saver takes for a snapshot shows it has had the eleven movements and
        // runs on.
        QVERIFY(m_desktop->type("s"));
        if (m_desktop->offers(Desktop::Clipboard))
            QVERIFY(QTest::qWaitFor([&] { return !QImage::fromData(m_desktop->paste("image/png"), "PNG").isNull(); }, generousMs));
        QCOMPARE(saver.process.state(), QProcess::Running);
        QVERIFY(m_desktop->movePointer(3, 2));
    }
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(saver), QString());
}

void tst_Wayland::opaque_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("/s") << QStringList{ "/s" };
}

// Every pixel of the saver's windows is opaque: the compositor shows nothing through them, in
// its overviews and window recordings either. Where the compositor records a window alone,
// the window with the focus is recorded, alpha and all.
void tst_Wayland::opaque()
{
    QFETCH(QStringList, arguments);
    REQUIRE(WindowRecording);

    ChildProgram saver;
    startOnWayland(saver, arguments);
    for (const QString &output : m_desktop->outputNames())
        QVERIFY(showsSticks(*m_desktop, output));
    QImage recorded;
    int seeThrough = 0;
    QVERIFY(QTest::qWaitFor([&] { return !(recorded = m_desktop->recordFocusedWindow()).isNull(); }, generousMs));
    for (int frame = 0; frame < 10; ++frame) {
        recorded = m_desktop->recordFocusedWindow();
        seeThrough += countPixels(recorded, [](QRgb pixel) { return qAlpha(pixel) != 255; });
    }
    QCOMPARE(seeThrough, 0);

    QVERIFY(m_desktop->type("a"));
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(saver), QString());
}

// GNOME Shell's Activities overview, which the shell shows as it starts.
static bool overviewShown()
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get")
            << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive"),
        QDBus::Block, generousMs);
    return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

// In the overview a window that appears is a thumbnail, and the keys go to the overview's
// search: a saver that starts then, as an idle timer starts it, closes the overview, covers
// every output and takes the keys.
void tst_Wayland::coversTheOverview()
{
    REQUIRE(Overview);
    QVERIFY(QTest::qWaitFor(overviewShown, generousMs));
    ChildProgram saver;
    saver.writeSettings("[General]\nColor=#ff0000\nStick=50\n");
    startOnWayland(saver, { "/s" });
    QVERIFY(coversEveryOutput(*m_desktop, saver.process.processId()));
    QVERIFY(!overviewShown());

    QVERIFY(m_desktop->type("a"));
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(saver), QString());
}

// As an idle daemon starts it: above a full-screen window, on every output, until a key.
void tst_Wayland::overlayCoversWindows()
{
    REQUIRE_LAYERS();
    if (m_desktop->outputNames().size() < 2) {
        REQUIRE(OutputsComeAndGo);
        QVERIFY(!m_desktop->addOutput(QSize(320, 240)).isEmpty());
    }
    const auto beneath = fillEachOutput(*m_desktop);

    ChildProgram overlay;
    startOnWayland(overlay, { "-layer", "overlay", "-color", "red" });
    for (const QString &output : m_desktop->outputNames()) {
        int white = 0;
        int red = 0;
        QVERIFY2(QTest::qWaitFor([&] {
            const QImage picture = m_desktop->grab(output);
            white = countPixels(picture, isPureWhite);
            red = countPixels(picture, isRed);
            return white == 0 && red > 0;
        }, generousMs), qPrintable(QString("%1: %2 white pixels, %3 red").arg(output).arg(white).arg(red)));
    }
    // Layer surfaces are no windows of the desktop's.
    QVERIFY(m_desktop->windowsOf(overlay.process.processId()).isEmpty());

    QVERIFY(m_desktop->type("a"));
    QCOMPARE(overlay.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(overlay), QString());
}

// An output plugged in while the overlay runs is covered too; one unplugged takes its
// surface along, and the overlay runs on.
void tst_Wayland::overlayFollowsTheOutputs()
{
    REQUIRE_LAYERS();
    REQUIRE(OutputsComeAndGo);
    ChildProgram overlay;
    startOnWayland(overlay, { "-layer", "overlay", "-color", "red" });
    QVERIFY(showsSticks(*m_desktop, m_desktop->outputNames().first(), isRed));
    const QString added = m_desktop->addOutput(QSize(320, 240));
    QVERIFY(!added.isEmpty());
    QVERIFY(showsSticks(*m_desktop, added, isRed));
    QVERIFY(m_desktop->unplug(added));
    QVERIFY(showsSticks(*m_desktop, m_desktop->outputNames().first(), isRed));
    QCOMPARE(overlay.process.state(), QProcess::Running);

    // The surface that stays is shown anew, and a key typed before it has the keyboard is
    // lost: keys until one ends the overlay.
    (void)QTest::qWaitFor([&] { return !m_desktop->type("a") || overlay.process.waitForFinished(2000); }, generousMs);
    QCOMPARE(overlay.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(overlay), QString());
}

// As a locker or a desktop runs it: sticks where no window is, beneath any window, taking
// no key and no click; ended by a signal alone.
void tst_Wayland::backgroundStaysBeneath()
{
    REQUIRE_LAYERS();
    const QString output = m_desktop->outputNames().first();
    ChildProgram background;
    startOnWayland(background, { "-layer", "background", "-color", "red" });
    QVERIFY(showsSticks(*m_desktop, output, isRed));

    // Once drawn and placed, the window stays white while the sticks move on below it.
    const OtherWindow window({ "160", "120" });
    const auto isWhite = [&] { return countPixels(m_desktop->grab(output), isPureWhite) >= 160 * 120; };
    QVERIFY(QTest::qWaitFor(isWhite, generousMs));
    for (int frame = 0; frame < 10; ++frame)
        QVERIFY(isWhite());

    // The pointer over the sticks, away from the window in the middle. Frames drawn after
    // the input came are drawn by a program that has read it.
    QVERIFY(m_desktop->placePointer(QPoint(10, 10)));
    QVERIFY(m_desktop->type("a"));
    QVERIFY(m_desktop->movePointer(3, 2));
    QVERIFY(m_desktop->click());
    for (int frame = 0; frame < 3; ++frame) {
        const QImage drawn = m_desktop->grab(output);
        QVERIFY(QTest::qWaitFor([&] { return m_desktop->grab(output) != drawn; }, generousMs));
    }
    QCOMPARE(background.process.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(background.process.processId()), SIGTERM), 0);
    QCOMPARE(background.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(errorsOf(background), QString());
}

void tst_Wayland::noLayersOffered_data()
{
    QTest::addColumn<QString>("layer");
    QTest::newRow("overlay") << "overlay";
    QTest::newRow("background") << "background";
}

// A compositor without a layer shell (GNOME's) is told of at once, in one line that names
// what works there instead.
void tst_Wayland::noLayersOffered()
{
    QFETCH(QString, layer);
    if (m_desktop->offers(Desktop::LayerSurfaces))
        QSKIP(qPrintable(m_desktop->name() + " offers layer surfaces"));
    if (!LayerShell::isAvailable())
        QSKIP("built without the layer shell, which tst_hack checks the program says");

    ChildProgram program;
    startOnWayland(program, { "-layer", layer });
    QCOMPARE(::waitForEnd(program.process), QStringLiteral("exit code 1"));
    const QStringList said = errorsOf(program).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains("cannot show layer surfaces") && said.first().contains("pellorin /s"), qPrintable(said.first()));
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
    settings.writeSettings("[General]\nColor=#00ff00\nStick=20\n");
    startOnWayland(settings, arguments);
    QVERIFY(QTest::qWaitFor([&] {
        const QStringList outputs = m_desktop->outputNames();
        return std::any_of(outputs.begin(), outputs.end(),
                           [&](const QString &output) { return countPixels(m_desktop->grab(output), isGreen) > 0; });
    }, generousMs));
    if (m_desktop->offers(Desktop::WindowList)) {
        const QList<Desktop::Window> windows = m_desktop->windowsOf(settings.process.processId());
        QCOMPARE(windows.size(), 1);
        // The desktop finds the program's entry in its menus by it.
        QCOMPARE(windows.first().applicationId, QStringLiteral(PELLORIN_ID));
    }

    QVERIFY(m_desktop->type("Escape"));
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(settings.readSettings(), QByteArray("[General]\nColor=#00ff00\nStick=20\n"));
    QCOMPARE(errorsOf(settings), QString());
}

void tst_Wayland::noPreview()
{
    ChildProgram preview;
    startOnWayland(preview, { "/p", "1234" });
    QCOMPARE(::waitForEnd(preview.process), QStringLiteral("exit code 1"));
    QVERIFY(errorsOf(preview).contains("cannot host a preview"));
}

// An output that asks for no more frames (powered down) gets none drawn for it, while the
// other outputs' scenes draw on; when it asks again, its scene draws again. A scene reads its
// clock at each frame it draws.
void tst_Wayland::restsWhileAnOutputAsksNoFrames()
{
    REQUIRE(OutputsPowerDown);
    const QString second = m_desktop->addOutput(QSize(320, 240));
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
    for (const QString &output : m_desktop->outputNames())
        QVERIFY(showsSticks(*m_desktop, output));

    // Once the frames on their way are in, the resting scene's clock stays where it is for a
    // second of the other's frames.
    QVERIFY(m_desktop->setFrames(second, false));
    double restingFrame = resting->time();
    double drawingSince = drawing->time();
    QVERIFY(QTest::qWaitFor([&] {
        if (resting->time() != restingFrame) {
            restingFrame = resting->time();
            drawingSince = drawing->time();
        }
        return drawing->time() - drawingSince >= 1000;
    }, generousMs));

    QVERIFY(m_desktop->setFrames(second, true));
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
        if (!isNumber || !environment.open(QIODevice::ReadOnly) || !environment.readAll().split('\0').contains(variable))
            continue;
        const ProcessStat stat(pid);
        if (!stat.fromState.isEmpty())
            found.append({ pid, stat.name, stat.field(6).toInt() == pid });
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
    REQUIRE(Locker);
    REQUIRE_LAYERS();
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

    const QString output = m_desktop->outputNames().first();
    QVERIFY2(showsSticks(*m_desktop, output, isRed), "no saver");
    // swaylock -f detaches once it holds the session.
    QVERIFY2(QTest::qWaitFor([&] { return isRunning(processesMarked(marker), "swaylock", true); }, generousMs), "no lock");
    QVERIFY2(isRunning(processesMarked(marker), "pellorin"), "the saver ended before the lock");
    // Sway 1.7 keeps the lock beneath the saver's surfaces and the keys with the saver, which
    // ends on the user's first key and shows the lock.
    QVERIFY(m_desktop->type("a"));
    QVERIFY2(QTest::qWaitFor([&] {
        const QImage picture = m_desktop->grab(output);
        return !picture.isNull() && countPixels(picture, isRed) == 0 && countPixels(picture, isPureWhite) > picture.width() * picture.height() / 2;
    }, generousMs), "the lock does not show");
    QCOMPARE(daemon.state(), QProcess::Running);
}

QTEST_MAIN(tst_Wayland)
#include "tst_wayland.moc"
