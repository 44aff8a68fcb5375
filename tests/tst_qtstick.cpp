/*
 * Runs scenes of sticks in the test's own process and checks what they load and save, how they
 * build and draw their sticks, and what they leave behind in buffers and memory. The settings file
 * is the state the tests share: a test that needs certain values writes it before building its
 * scene, and it is removed after each test. Sticks come into being when a scene is first shown, so
 * tests that look at sticks show the scene first and then drive it through its setters, its size
 * or its frames.
 */
#include "Pixels.h"
#include "ResidentSize.h"
#include "SceneFixture.h"
#include "scene/QvStick.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

class tst_QtStick : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void settingsFile_data();
    void settingsFile();
    void offsets_data();
    void offsets();
    void noSticksStillRepaints();
    void setCountRebuildsEvenWhenUnchanged();
    void rebuildFromEmptyUsesOwnContext();
    void rebuildBeforeShown();
    void resizeRestartsSticks();
    void sizeHints();
    void picture();
    void firstFrameClock();
    void rebuildsDoNotGrow();
    void onlyFrameTimerPaints();

private:
    // A failed QVERIFY here records the failure but returns from this helper alone; the calling
    // test runs on.
    static void writeIni(const QByteArray &content) { QVERIFY(SettingsFile::write(content)); }
};

// Qt Test calls this after each test function and each data row, failed ones included, so one
// row's file cannot decide what the next scene loads.
void tst_QtStick::cleanup()
{
    SettingsFile::remove();
}

// What a scene makes of the file it finds, and what it writes back.
void tst_QtStick::settingsFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("written");

    // A default QColor is invalid, yet its name() is "#000000", which is why rows with this colour
    // expect black in the written file.
    const QColor invalid;
    // The defaults, white and 50, apply when there is no file at all. A file that exists but lacks
    // a key gives an invalid colour or a count of 0 instead, as rows below show.
    QTest::newRow("no file") << false << QByteArray() << QColor(Qt::white) << 50
                             << QByteArray("[General]\nColor=#ffffff\nStick=50\n");
    QTest::newRow("both keys") << true << QByteArray("[General]\nColor=#00ff80\nStick=7\n") << QColor(0, 255, 128) << 7
                               << QByteArray("[General]\nColor=#00ff80\nStick=7\n");
    QTest::newRow("empty file") << true << QByteArray() << invalid << 0
                                << QByteArray("[General]\nColor=#000000\nStick=0\n");
    QTest::newRow("missing colour") << true << QByteArray("[General]\nStick=12\n") << invalid << 12
                                    << QByteArray("[General]\nColor=#000000\nStick=12\n");
    QTest::newRow("missing count") << true << QByteArray("[General]\nColor=#112233\n") << QColor(0x11, 0x22, 0x33) << 0
                                   << QByteArray("[General]\nColor=#112233\nStick=0\n");
    QTest::newRow("colour name") << true << QByteArray("[General]\nColor=red\nStick=3\n") << QColor(Qt::red) << 3
                                 << QByteArray("[General]\nColor=#ff0000\nStick=3\n");
    QTest::newRow("unparseable colour") << true << QByteArray("[General]\nColor=#12345x\nStick=3\n") << invalid << 3
                                         << QByteArray("[General]\nColor=#000000\nStick=3\n");
    // Qt reads eight digits as #AARRGGBB, so 80 is an alpha of 128. Saving writes six digits and
    // the alpha is lost.
    QTest::newRow("colour with alpha") << true << QByteArray("[General]\nColor=#80ff0000\nStick=3\n")
                                       << QColor(255, 0, 0, 128) << 3
                                       << QByteArray("[General]\nColor=#ff0000\nStick=3\n");
    QTest::newRow("short hex colour") << true << QByteArray("[General]\nColor=#f80\nStick=3\n") << QColor(0xff, 0x88, 0x00) << 3
                                      << QByteArray("[General]\nColor=#ff8800\nStick=3\n");
    QTest::newRow("non-numeric count") << true << QByteArray("[General]\nColor=#ffffff\nStick=many\n") << QColor(Qt::white) << 0
                                       << QByteArray("[General]\nColor=#ffffff\nStick=0\n");
    QTest::newRow("fractional count") << true << QByteArray("[General]\nColor=#ffffff\nStick=2.5\n") << QColor(Qt::white) << 0
                                      << QByteArray("[General]\nColor=#ffffff\nStick=0\n");
    QTest::newRow("negative count") << true << QByteArray("[General]\nColor=#ffffff\nStick=-4\n") << QColor(Qt::white) << -4
                                    << QByteArray("[General]\nColor=#ffffff\nStick=-4\n");
    QTest::newRow("count above the dialog's range") << true << QByteArray("[General]\nColor=#ffffff\nStick=150\n")
                                                    << QColor(Qt::white) << 150
                                                    << QByteArray("[General]\nColor=#ffffff\nStick=150\n");
    QTest::newRow("enormous count is capped") << true << QByteArray("[General]\nColor=#ffffff\nStick=2000000000\n")
                                              << QColor(Qt::white) << QtStick::maximumCount
                                              << QByteArray("[General]\nColor=#ffffff\nStick=1000\n");
    // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1 and slip under the cap.
    QTest::newRow("count beyond int is capped, not wrapped") << true << QByteArray("[General]\nColor=#ffffff\nStick=4294967297\n")
                                                             << QColor(Qt::white) << QtStick::maximumCount
                                                             << QByteArray("[General]\nColor=#ffffff\nStick=1000\n");
    // Loading ignores the other section, but saving must keep it.
    QTest::newRow("keys outside [General]") << true << QByteArray("[Other]\nColor=#ff0000\nStick=5\n") << invalid << 0
                                            << QByteArray("[General]\nColor=#000000\nStick=0\n\n[Other]\nColor=#ff0000\nStick=5\n");
    QTest::newRow("CRLF and keys without section") << true << QByteArray("Color=#0000ff\r\nStick=9\r\n")
                                                   << QColor(Qt::blue) << 9
                                                   << QByteArray("[General]\nColor=#0000ff\nStick=9\n");
}

void tst_QtStick::settingsFile()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QColor, color);
    QFETCH(int, count);
    QFETCH(QByteArray, written);

    if (exists)
        writeIni(content);
    TestScene scene;
    QCOMPARE(scene.settingsPath(), SettingsFile::path());
    QCOMPARE(scene.color(), color);
    QCOMPARE(scene.count(), count);
    QCOMPARE(QFile::exists(SettingsFile::path()), exists);

    QVERIFY(scene.saveSettings());
    QCOMPARE(SettingsFile::read(), written);
}

void tst_QtStick::offsets_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("default 50") << 50;
    QTest::newRow("one") << 1;
    QTest::newRow("seven") << 7;
    QTest::newRow("stored 150") << 150;
}

void tst_QtStick::offsets()
{
    QFETCH(int, count);

    writeIni("[General]\nColor=#ffffff\nStick=" + QByteArray::number(count) + "\n");
    TestScene scene;
    QVERIFY(showScene(scene, QSize(160, 120)));

    QCOMPARE(scene.sticks().size(), count);
    // The offsets divide a span of 1.8 that starts at -0.9 into count equal steps, so the last
    // stick stays one step short of 0.9. With 50 sticks a step is 0.036, and 49 * 0.036 - 0.9 =
    // 0.864.
    for (int i = 0; i < count; ++i)
        QCOMPARE(scene.sticks().at(i)->offset(), i * 1.8 / count - 0.9);
    QCOMPARE(scene.sticks().first()->offset(), -0.9);
    if (count == 50)
        QCOMPARE(scene.sticks().last()->offset(), 0.864);
}

void tst_QtStick::noSticksStillRepaints()
{
    writeIni("[General]\nColor=#ffffff\nStick=0\n");
    TestScene scene;
    QVERIFY(showScene(scene, QSize(160, 120)));
    QVERIFY(scene.sticks().isEmpty());

    // Three more frames without a single stick show that the repainting does not depend on the
    // sticks.
    QSignalSpy frames(&scene, &QOpenGLWidget::frameSwapped);
    QTRY_VERIFY(frames.count() >= 3);
    QVERIFY(scene.time() > 0);
}

void tst_QtStick::setCountRebuildsEvenWhenUnchanged()
{
    TestScene scene;
    QVERIFY(showScene(scene, QSize(160, 120)));
    // Holding the pointer keeps the old stick alive, so a new one cannot be allocated at the same
    // address and pass for it in the comparison below.
    const QSharedPointer<QvStick> first = scene.sticks().first();
    scene.setCount(50);
    QCOMPARE(scene.sticks().size(), 50);
    QVERIFY(scene.sticks().first() != first);

    scene.setColor(Qt::green);
    QCOMPARE(scene.color(), QColor(Qt::green));
    QCOMPARE(scene.sticks().size(), 50);
}

// With no sticks to destroy nothing makes the scene's context current on the way to the
// rebuild; the new sticks must still get buffers in the scene's own context.
void tst_QtStick::rebuildFromEmptyUsesOwnContext()
{
    writeIni("[General]\nColor=#ff0000\nStick=0\n");
    TestScene scene;
    scene.resize(160, 120);
    scene.show();
    TestScene other;
    other.resize(160, 120);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // With the other scene's context current, a rebuild that used whatever context it found would
    // put its buffers there.
    other.makeCurrent();

    scene.setCount(20);
    QCOMPARE(scene.sticks().size(), 20);
    for (const auto &stick : scene.sticks())
        QVERIFY(stick->hasBuffers());

    const QImage image = scene.grabFramebuffer();
    const int redPixels = countPixels(image, [](QRgb p) { return qRed(p) > 100; });
    QVERIFY2(redPixels > 20, qPrintable(QString::number(redPixels)));
}

void tst_QtStick::rebuildBeforeShown()
{
    TestScene scene;
    scene.setCount(3);
    scene.setColor(Qt::blue);
    QVERIFY(scene.sticks().isEmpty());
    QVERIFY(showScene(scene, QSize(160, 120)));
    QCOMPARE(scene.sticks().size(), 3);
}

void tst_QtStick::resizeRestartsSticks()
{
    TestScene scene;
    QVERIFY(showScene(scene, QSize(160, 120)));
    QCOMPARE(scene.sticks().first()->halfLength(), 8.0);

    scene.resize(300, 200);
    // Half the length is 8 at a width of 160 and 15 at 300, a twentieth of the width both times.
    // The spin below is compared without its sign, as a stick may turn either way.
    QTRY_COMPARE(scene.sticks().first()->halfLength(), 15.0);
    for (const auto &stick : scene.sticks()) {
        QCOMPARE(stick->speed(), 0.025);
        QCOMPARE(std::abs(stick->spin()), 0.005);
    }
}

void tst_QtStick::sizeHints()
{
    TestScene scene;
    QCOMPARE(scene.logicalDpiX(), 96);
    QCOMPARE(scene.logicalDpiY(), 96);
    // At the 96 dpi that main() pins, these are 1.5 by 1 inch for the minimum and 3 by 2 inches
    // for the hint.
    QCOMPARE(scene.minimumSizeHint(), QSize(144, 96));
    QCOMPARE(scene.sizeHint(), QSize(288, 192));
    QCOMPARE(scene.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(scene.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(scene.format().samples(), 4);
}

// A grabbed frame: black background, the stick's centre in its colour, its ends fading
// to black, at its position and turned by the frame's clock reading times its spin.
void tst_QtStick::picture()
{
    TestScene scene;
    scene.setCount(1);
    scene.setColor(QColor(0, 255, 0));
    QVERIFY(showScene(scene, QSize(400, 300)));
    const QvStick &stick = *scene.sticks().first();

    // Wait for a frame in which the whole stick is well inside the scene.
    QPointF position;
    QImage image;
    auto inside = [&position] { return std::abs(position.x()) < 160 && std::abs(position.y()) < 110; };
    QSignalSpy frames(&scene, &QOpenGLWidget::frameSwapped);
    for (int frame = 0; frame < 400; ++frame) {
        // Read before the grab, which paints a frame itself. Once the stick is inside, the loop
        // ends without running the event loop again, so scene.time() below still belongs to the
        // grabbed frame.
        position = stick.position();
        image = scene.grabFramebuffer();
        if (inside() || !frames.wait(30000))
            break;
    }
    QVERIFY(inside());

    // The clock counts milliseconds and the spin is in degrees per millisecond: 10000 ms at 0.005
    // make 50 degrees.
    const double angle = qDegreesToRadians(scene.time() * stick.spin());
    // Positions count from the scene's centre with y upwards, pixels from the top left with y
    // downwards: (30, 40) lands on pixel (230, 110). The sine below is negated for the same
    // reason.
    const QPointF centre(200 + position.x(), 150 - position.y());
    const QPointF along(std::cos(angle), -std::sin(angle));
    auto green = [&image](QPointF at) { return brightestNear(image, at, qGreen); };

    // A smoothed one-pixel line covers the pixels it crosses at a slant only in part.
    QVERIFY(green(centre) > 100);
    QVERIFY(green(centre + 0.5 * stick.halfLength() * along) < green(centre));
    QVERIFY(green(centre - 0.5 * stick.halfLength() * along) > 40);
    QCOMPARE(green(centre + 1.5 * stick.halfLength() * along), 0);
    QCOMPARE(image.pixel(2, 2) & 0xffffff, 0u);
    QCOMPARE(image.pixel(397, 297) & 0xffffff, 0u);
}

// Restarts before the first frame see the clock reading 0; frames see the time since
// the scene was built.
void tst_QtStick::firstFrameClock()
{
    TestScene scene;
    QCOMPARE(scene.time(), 0.0);
    // Time that passes before the first frame is what this test is about.
    QTest::qWait(100);
    scene.resize(160, 120);
    QSignalSpy frames(&scene, &QOpenGLWidget::frameSwapped);
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
    QVERIFY(frames.wait());
    QVERIFY(scene.time() >= 100);
    // A leg begun before the first frame has the start 0, one begun by a frame at least 100. A
    // value in between would come from a clock that did not start with the scene.
    for (const auto &stick : scene.sticks())
        QVERIFY(stick->legStart() == 0 || stick->legStart() >= 100);
}

static int liveBuffers(QOpenGLFunctions &gl)
{
    // Names are handed out upwards; a fresh one bounds those in use.
    GLuint probe = 0;
    gl.glGenBuffers(1, &probe);
    gl.glDeleteBuffers(1, &probe);
    int live = 0;
    // glIsBuffer() gives 1 for a name that has a buffer object and 0 otherwise, so the sum is the
    // count. It asks the current context, which the caller must have set.
    for (GLuint name = 1; name < probe; ++name)
        live += gl.glIsBuffer(name);
    return live;
}

// Thousands of changes of count, colour and size: the scene holds the buffers of the
// sticks it has, and its memory stays where it was.
void tst_QtStick::rebuildsDoNotGrow()
{
    TestScene scene;
    QVERIFY(showScene(scene, QSize(120, 90)));
    QRandomGenerator random(77);

    auto change = [&](int step) {
        switch (step % 3) {
        case 0:
            scene.setCount(int(random.bounded(1, 60)));
            break;
        case 1:
            scene.setColor(QColor::fromRgb(random.generate()));
            break;
        default:
            scene.resize(int(random.bounded(40, 160)), int(random.bounded(30, 120)));
            break;
        }
        // Every tenth step also draws. As 10 is no multiple of 3, the draws follow each of the
        // three kinds of change in turn: steps 0, 10 and 20 are a count, a colour and a size.
        if (step % 10 == 0)
            scene.grabFramebuffer();
    };

    // The first 300 changes come before the baseline, so memory taken once, on first use, does not
    // count as growth.
    for (int step = 0; step < 300; ++step)
        change(step);
    scene.makeCurrent();
    QOpenGLFunctions *gl = scene.context()->functions();
    // Each stick holds three buffers, so 20 sticks account for 60. What remains belongs to others
    // and must be the same at the end, whatever the count is then; a buffer left behind by a
    // rebuild would raise it.
    const int otherBuffers = liveBuffers(*gl) - 3 * scene.count();
    const qint64 resident = residentKb();

    for (int step = 300; step < 3300; ++step)
        change(step);
    scene.makeCurrent();
    QCOMPARE(liveBuffers(*gl) - 3 * scene.count(), otherBuffers);
    if (residentSizeMeansSomething)
        QVERIFY2(residentKb() - resident < 16 * 1024, qPrintable(QString("grew by %1 KiB").arg(residentKb() - resident)));
}

namespace {
// Counts the requests to repaint that reach a window.
class UpdateRequests : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::UpdateRequest;
        return false;
    }
};
}

// A timer of a subclass's own (the preview's pane check) reaches the scene's timerEvent
// too, and must not paint a frame.
void tst_QtStick::onlyFrameTimerPaints()
{
    TestScene scene;
    QVERIFY(showScene(scene, QSize(160, 120)));
    QSignalSpy frames(&scene, &QOpenGLWidget::frameSwapped);
    QVERIFY(frames.wait(30000));
    // Delivers what the last frame left queued, so that the filter installed next does not count
    // an older request.
    QCoreApplication::sendPostedEvents();

    UpdateRequests requests;
    scene.installEventFilter(&requests);
    // The id comes from a real timer, so it differs from that of the running frame timer. With an
    // interval of a minute the timer does not fire during the test; the event is sent by hand.
    QTimerEvent foreign(scene.startTimer(60000));
    QCoreApplication::sendEvent(&scene, &foreign);
    QCoreApplication::sendPostedEvents(&scene, QEvent::UpdateRequest);
    QCOMPARE(requests.count, 0);

    // The counter-check: an ordinary update() does reach the filter, so the 0 above means that no
    // repaint was asked for.
    scene.update();
    QCoreApplication::sendPostedEvents(&scene, QEvent::UpdateRequest);
    QCOMPARE(requests.count, 1);
}

int main(int argc, char **argv)
{
    // The size hints follow the screen's resolution; pin it to the common 96 dpi.
    qputenv("QT_FONT_DPI", "96");
    QApplication application(argc, argv);
    tst_QtStick test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtstick.moc"
