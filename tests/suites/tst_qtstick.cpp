#include "Generous.h"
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
    void offsets_data();
    void offsets();
    void noSticksStillRepaints();
    void extremeStoredValuesPaint_data();
    void extremeStoredValuesPaint();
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
    static void writeIni(const QByteArray &content) { QVERIFY(SettingsFile::write(content)); }
};

void tst_QtStick::cleanup()
{
    SettingsFile::remove();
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

    QSignalSpy frames(&scene, &QOpenGLWidget::frameSwapped);
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, generousMs);
    QVERIFY(scene.time() > 0);
}

// The farthest values a damaged file can leave are built and painted like any other.
void tst_QtStick::extremeStoredValuesPaint_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("sticks");
    QTest::newRow("lowest count") << QByteArray("[General]\nColor=#ffffff\nStick=-2147483648\n") << 0;
    QTest::newRow("capped count") << QByteArray("[General]\nColor=#ffffff\nStick=99999999999\n") << QtStick::maximumCount;
    QTest::newRow("invalid colour") << QByteArray("[General]\nColor=#12345x\nStick=3\n") << 3;
    QTest::newRow("transparent colour") << QByteArray("[General]\nColor=transparent\nStick=3\n") << 3;
}

void tst_QtStick::extremeStoredValuesPaint()
{
    QFETCH(QByteArray, content);
    QFETCH(int, sticks);

    writeIni(content);
    TestScene scene;
    QVERIFY(showScene(scene, QSize(64, 48)));
    QCOMPARE(scene.sticks().size(), sticks);
    QSignalSpy frames(&scene, &QOpenGLWidget::frameSwapped);
    QVERIFY(frames.wait(generousMs));
}

void tst_QtStick::setCountRebuildsEvenWhenUnchanged()
{
    TestScene scene;
    QVERIFY(showScene(scene, QSize(160, 120)));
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
    QVERIFY(QTest::qWaitForWindowExposed(&scene, generousMs));
    QVERIFY(QTest::qWaitForWindowExposed(&other, generousMs));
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
    QTRY_COMPARE_WITH_TIMEOUT(scene.sticks().first()->halfLength(), 15.0, generousMs);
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
    // The stick at the start of a leg that starts at the frozen clock's reading, and so
    // stays there: on the column through the centre, whole, turned well off the level.
    scene.setTime(3000);
    scene.restartSticks();
    scene.freezeClock(3000);
    const QvStick &stick = *scene.sticks().first();
    const QPointF position = stick.position();
    const QImage image = scene.grabFramebuffer();
    QCOMPARE(stick.position(), position);

    const StickPlace place = stickPlace(stick, position, scene.time(), QSize(400, 300));
    const QPointF centre = place.centre;
    const QPointF along = place.along;
    // The scene's coordinates are Qt's logical pixels; the framebuffer's, the screen's.
    const qreal ratio = image.devicePixelRatio();
    auto green = [&](QPointF at) { return brightestNear(image, at * ratio, qGreen); };

    // A smoothed one-pixel line covers the pixels it crosses at a slant only in part.
    QVERIFY(green(centre) > 100);
    QVERIFY(green(centre + 0.5 * stick.halfLength() * along) < green(centre));
    QVERIFY(green(centre - 0.5 * stick.halfLength() * along) > 40);
    QCOMPARE(green(centre + 1.5 * stick.halfLength() * along), 0);
    QCOMPARE(image.pixel(2, 2) & 0xffffff, 0u);
    QCOMPARE(image.pixel(image.width() - 3, image.height() - 3) & 0xffffff, 0u);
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
    QVERIFY(QTest::qWaitForWindowExposed(&scene, generousMs));
    QVERIFY(frames.wait(generousMs));
    QVERIFY(scene.time() >= 100);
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
        if (step % 10 == 0)
            scene.grabFramebuffer();
    };

    for (int step = 0; step < 300; ++step)
        change(step);
    scene.makeCurrent();
    QOpenGLFunctions *gl = scene.context()->functions();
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
    QVERIFY(frames.wait(generousMs));
    QCoreApplication::sendPostedEvents();

    UpdateRequests requests;
    scene.installEventFilter(&requests);
    QTimerEvent foreign(scene.startTimer(generousMs));
    QCoreApplication::sendEvent(&scene, &foreign);
    QCoreApplication::sendPostedEvents(&scene, QEvent::UpdateRequest);
    QCOMPARE(requests.count, 0);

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
