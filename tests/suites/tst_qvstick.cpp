/*
 * Checks a stick's sizes, its motion from leg to leg and the pixels it leaves. A test first sets
 * what it needs of the scene a stick reads: size, clock reading and random generator. restart()
 * then lays out a leg from them, and paint() looks at the clock again, moving the stick along that
 * leg or on to the next. The drawing tests need a shown scene with its context current before
 * initialize(), which makes the buffers; renderStick() then paints the stick alone for the pixel
 * checks.
 */
#include "Pixels.h"
#include "SceneFixture.h"
#include "scene/QvStick.h"

#include <QOpenGLFramebufferObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Motion is checked on a scene that is never shown: its sticks have no GPU buffers, so
// they move without drawing, and the test alone sets the clock reading they see.
class tst_QvStick : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void startPoint_data();
    void startPoint();
    void targetDrawOrder_data();
    void targetDrawOrder();
    void legEnd_data();
    void legEnd();
    void positionWithinLeg();
    void restartAfterResize();
    void zeroLengthLeg();
    void noBuffersDrawsNothing();
    void paintLeavesGlStateAsFound();
    void drawnAngleFollowsClock_data();
    void drawnAngleFollowsClock();
    void initializeTwice();
    void thirtyDays_data();
    void thirtyDays();
};

// The half length is a twentieth of the width, the speed (width + height) / 20000 pixels a
// millisecond, and the spin a fifth of the speed, in degrees a millisecond. For 800x600: 800 / 20
// = 40, 1400 / 20000 = 0.07 and 0.07 / 5 = 0.014.
void tst_QvStick::sizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("halfLength");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("spin");

    QTest::newRow("1920x1080") << QSize(1920, 1080) << 96.0 << 0.15 << 0.03;
    QTest::newRow("800x600") << QSize(800, 600) << 40.0 << 0.07 << 0.014;
    QTest::newRow("preview 152x112") << QSize(152, 112) << 7.6 << 0.0132 << 0.00264;
    // The height counts for the speed but not for the half length: 100 / 20 = 5, yet 1100 / 20000
    // = 0.055.
    QTest::newRow("tall 100x1000") << QSize(100, 1000) << 5.0 << 0.055 << 0.011;
}

void tst_QvStick::sizes()
{
    QFETCH(QSize, size);
    QFETCH(double, halfLength);
    QFETCH(double, speed);
    QFETCH(double, spin);

    TestScene scene;
    scene.resize(size);
    QvStick stick(0.0, Qt::white, &scene);
    // restart() takes the scene's size as it is at the call, so the resize has to come first.
    stick.restart();

    QCOMPARE(stick.halfLength(), halfLength);
    QCOMPARE(stick.speed(), speed);
    // The sign is the sense of turning, drawn at random, so only the amount is compared.
    QCOMPARE(std::abs(stick.spin()), spin);
}

// The offset is a share of half the scene's height, measured upwards from the centre: -0.9 on 600
// high is -0.9 * 300 = -270. Every stick starts in the middle of the width, at x = 0.
void tst_QvStick::startPoint_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("start");

    QTest::newRow("lowest stick on 600 high") << -0.9 << QSize(800, 600) << QPointF(0, -270);
    QTest::newRow("centre") << 0.0 << QSize(800, 600) << QPointF(0, 0);
    // 0.864 is 49 steps of 1.8 / 50 = 0.036 above -0.9; on 1080 high it gives 0.864 * 540 =
    // 466.56.
    QTest::newRow("last of 50 on 1080 high") << 0.864 << QSize(1920, 1080) << QPointF(0, 466.56);
}

void tst_QvStick::startPoint()
{
    QFETCH(double, offset);
    QFETCH(QSize, size);
    QFETCH(QPointF, start);

    TestScene scene;
    scene.resize(size);
    // A reading other than 0 shows that the leg's start comes from the clock and is not merely an
    // initial value.
    scene.setTime(1234);
    QvStick stick(offset, Qt::white, &scene);
    stick.restart();

    QCOMPARE(stick.position(), start);
    QCOMPARE(stick.origin(), start);
    QCOMPARE(stick.legStart(), 1234.0);
}

// One restart draws the sense of turning, then y, then x of the first target.
void tst_QvStick::targetDrawOrder_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void tst_QvStick::targetDrawOrder()
{
    QFETCH(quint32, seed);

    TestScene scene;
    scene.resize(800, 600);
    scene.random()->seed(seed);
    // A copy of the seeded generator yields the same numbers as the scene's own without advancing
    // it, so the test can work out the draws before the stick makes them.
    QRandomGenerator expected = *scene.random();
    const bool counterClockwise = expected.generate() & 0x80000000u;
    const double a = expected.generateDouble();
    const double b = expected.generateDouble();
    // The draws lie in [0, 1) and are spread over a scene centred on (0, 0): 0.25 becomes x = 0.25
    // * 800 - 400 = -200. The first one, a, belongs to y.
    const QPointF target(b * 800 - 400, a * 600 - 300);

    QvStick stick(-0.5, Qt::white, &scene);
    stick.restart();

    QCOMPARE(stick.spin() > 0, counterClockwise);
    const QPointF end = stick.origin() + stick.direction() * (stick.speed() * stick.legDuration());
    // The end point has gone through a division by the speed and back, so it is compared with a
    // fixed tolerance; a relative one would be too strict for a coordinate near 0.
    QVERIFY2(std::abs(end.x() - target.x()) < 1e-9 && std::abs(end.y() - target.y()) < 1e-9,
             qPrintable(QString("leg ends at (%1, %2), target (%3, %4)")
                            .arg(end.x()).arg(end.y()).arg(target.x()).arg(target.y())));
    QCOMPARE(std::hypot(stick.direction().x(), stick.direction().y()), 1.0);
    // Equal states mean that restart() drew these three values and nothing more. One extra draw
    // would change every later leg that comes from the same seed.
    QCOMPARE(*scene.random(), expected);
}

// A leg ends in the first frame whose elapsed time reaches its duration, exactly on its
// end point, and the next leg starts at that frame's clock reading.
void tst_QvStick::legEnd_data()
{
    // Milliseconds from the end of the leg to the frame, negative for a frame before it.
    QTest::addColumn<double>("beyond");
    QTest::addColumn<bool>("ended");

    QTest::newRow("1 ms before the end") << -1.0 << false;
    QTest::newRow("exactly at the end") << 0.0 << true;
    QTest::newRow("one frame late") << 25.0 << true;
    QTest::newRow("an hour late") << 3.6e6 << true;
    QTest::newRow("thirty days late") << 2.592e9 << true;
}

void tst_QvStick::legEnd()
{
    QFETCH(double, beyond);
    QFETCH(bool, ended);

    TestScene scene;
    scene.resize(800, 600);
    scene.random()->seed(7);
    QvStick stick(0.3, Qt::white, &scene);
    stick.restart();

    // Read before paint(), which replaces origin, direction and duration when the leg ends.
    const QPointF origin = stick.origin();
    const QPointF end = origin + stick.direction() * (stick.speed() * stick.legDuration());
    // The leg began at reading 0, so its duration is also the clock reading at which it ends.
    const double frame = stick.legDuration() + beyond;
    scene.setTime(frame);
    const QRandomGenerator before = *scene.random();
    stick.paint();

    if (ended) {
        // However late the frame, the stick stops at this leg's end: the legs that would have
        // fitted into the delay are not made up for.
        QCOMPARE(stick.position(), end);
        QCOMPARE(stick.origin(), end);
        QCOMPARE(stick.legStart(), frame);
        // A changed generator shows that the next target was drawn; within a leg nothing may be
        // drawn.
        QVERIFY(*scene.random() != before);
    } else {
        QCOMPARE(stick.position(), origin + stick.direction() * (stick.speed() * frame));
        QCOMPARE(stick.origin(), origin);
        QCOMPARE(stick.legStart(), 0.0);
        QCOMPARE(*scene.random(), before);
    }
}

void tst_QvStick::positionWithinLeg()
{
    TestScene scene;
    scene.resize(1920, 1080);
    scene.random()->seed(3);
    QvStick stick(0.0, Qt::white, &scene);
    stick.restart();

    // Recomputed from the leg's origin every frame, however many frames there were.
    for (double t = 0; t < stick.legDuration(); t += 25) {
        scene.setTime(t);
        stick.paint();
    }
    // The reading of the loop's last frame: a leg of 1010 ms has its last one at floor(40.4) * 25
    // = 1000.
    const double last = std::floor(stick.legDuration() / 25) * 25;
    QCOMPARE(stick.position(), stick.origin() + stick.direction() * (0.15 * last));
    QCOMPARE(stick.legStart(), 0.0);
}

void tst_QvStick::restartAfterResize()
{
    TestScene scene;
    scene.resize(800, 600);
    QvStick stick(-0.9, Qt::white, &scene);
    stick.restart();
    scene.setTime(500);
    stick.paint();

    scene.resize(400, 200);
    scene.setTime(600);
    stick.restart();

    QCOMPARE(stick.position(), QPointF(0, -90));
    QCOMPARE(stick.halfLength(), 20.0);
    QCOMPARE(stick.speed(), 0.03);
    QCOMPARE(std::abs(stick.spin()), 0.006);
    QCOMPARE(stick.legStart(), 600.0);
}

// A scene of no size gives legs of no length: the stick stays put and finite.
void tst_QvStick::zeroLengthLeg()
{
    TestScene scene;
    scene.resize(0, 0);
    QvStick stick(0.5, Qt::white, &scene);
    // Length and speed are both 0 here, and a plain length / speed would be 0 / 0, not a number,
    // which would then spread to the position.
    stick.restart();

    for (double t : { 0.0, 25.0, 1e6 }) {
        scene.setTime(t);
        stick.paint();
        QVERIFY(std::isfinite(stick.position().x()) && std::isfinite(stick.position().y()));
        QVERIFY(std::isfinite(stick.legDuration()));
        QCOMPARE(stick.position(), QPointF(0, 0));
    }

    // Once the scene has a size, a restart must bring the stick back to legs that take time.
    scene.resize(200, 100);
    stick.restart();
    scene.setTime(1e6 + 25);
    stick.paint();
    QVERIFY(stick.legDuration() > 0);
}

// Paints one stick, alone, into a framebuffer of the scene's size with the scene's
// projection, and reads it back.
static QImage renderStick(TestScene &scene, QvStick &stick)
{
    // The framebuffer object is made in whichever context is current, so this comes before it.
    scene.makeCurrent();
    QOpenGLFramebufferObject framebuffer(scene.size());
    framebuffer.bind();
    glViewport(0, 0, scene.width(), scene.height());
    // On black, any other colour in the picture is the stick's.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    stick.paint();
    framebuffer.release();
    return framebuffer.toImage();
}

// A shown scene with no sticks of its own and its context current, for the test's sticks.
static bool showWithoutSticks(TestScene &scene, const QSize &size)
{
    // Set before showing, so that no stick of the scene draws or uses its random generator beside
    // the test's own.
    scene.setCount(0);
    if (!showScene(scene, size))
        return false;
    // The caller's initialize() makes buffers only while a context is current.
    scene.makeCurrent();
    return true;
}

// Without a current context no buffer is created; such a stick must not draw.
void tst_QvStick::noBuffersDrawsNothing()
{
    TestScene scene;
    QvStick stick(0.0, Qt::red, &scene);
    // Has to run before the scene is shown, while there is no context; the stick then stays
    // without buffers when one exists later.
    stick.initialize();
    QVERIFY(!stick.hasBuffers());

    QVERIFY(showWithoutSticks(scene, QSize(200, 150)));
    const QImage image = renderStick(scene, stick);
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    // A null image has no pixels to count and would pass the check below.
    QVERIFY(!image.isNull());
    // The mask drops alpha, which the clear sets to opaque.
    QCOMPARE(countPixels(image, [](QRgb p) { return (p & 0xffffff) != 0; }), 0);
}

// The OpenGL state that painting a stick could leave changed: matrix stacks and mode, bound
// buffers and enabled client arrays. A new field needs its place in both read() and operator==.
struct GlState
{
    GLint modelviewDepth = 0, projectionDepth = 0, matrixMode = 0, arrayBuffer = 0, elementBuffer = 0;
    GLboolean colorArray = 0, indexArray = 0, vertexArray = 0;

    static GlState read()
    {
        GlState state;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &state.modelviewDepth);
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &state.projectionDepth);
        glGetIntegerv(GL_MATRIX_MODE, &state.matrixMode);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &state.arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &state.elementBuffer);
        state.colorArray = glIsEnabled(GL_COLOR_ARRAY);
        state.indexArray = glIsEnabled(GL_INDEX_ARRAY);
        state.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
        return state;
    }
    bool operator==(const GlState &o) const
    {
        return modelviewDepth == o.modelviewDepth && projectionDepth == o.projectionDepth
            && matrixMode == o.matrixMode && arrayBuffer == o.arrayBuffer && elementBuffer == o.elementBuffer
            && colorArray == o.colorArray && indexArray == o.indexArray && vertexArray == o.vertexArray;
    }
};

void tst_QvStick::paintLeavesGlStateAsFound()
{
    TestScene scene;
    scene.setCount(1);
    QVERIFY(showScene(scene, QSize(200, 150)));
    scene.makeCurrent();
    QvStick &stick = *scene.sticks().first();
    QVERIFY(stick.hasBuffers());

    const GlState before = GlState::read();
    // A buffer still bound from before would be found bound again afterwards, and the comparison
    // could not tell that paint() had failed to unbind it.
    QCOMPARE(before.arrayBuffer, 0);
    QCOMPARE(before.elementBuffer, 0);
    // The second call starts from what the first one left, and a matrix pushed without its pop
    // would add up.
    stick.paint();
    stick.paint();
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    QVERIFY(GlState::read() == before);
}

// The sticks tested with this are Qt::red, so the red channel alone tells their brightness.
static int red(const QImage &image, QPointF at)
{
    return brightestNear(image, at, qRed);
}

// A stick is drawn at its position, turned by the clock reading times its spin: its
// centre in full colour, fading to black at both ends.
void tst_QvStick::drawnAngleFollowsClock_data()
{
    // At 400x300 the spin is 0.007 degrees a millisecond either way, so the rows turn the stick by
    // 0, 7, 21 and about 86 degrees.
    QTest::addColumn<double>("time");
    QTest::newRow("at 0") << 0.0;
    QTest::newRow("after 1 s") << 1000.0;
    QTest::newRow("after 3 s") << 3000.0;
    QTest::newRow("after 12345 ms") << 12345.0;
}

void tst_QvStick::drawnAngleFollowsClock()
{
    QFETCH(double, time);

    TestScene scene;
    QVERIFY(showWithoutSticks(scene, QSize(400, 300)));
    // The leg starts long after some of the frames: the angle must not depend on it.
    scene.setTime(7000);
    QvStick stick(0.0, Qt::red, &scene);
    // Starts the leg at reading 7000, at the centre.
    stick.initialize();
    QVERIFY(stick.hasBuffers());

    scene.setTime(time);
    // Taken before the frame, because paint() draws the stick where the last frame left it and
    // moves it afterwards; only the angle follows the new reading at once.
    const StickPlace place = stickPlace(stick, stick.position(), time, QSize(400, 300));
    const QImage image = renderStick(scene, stick);

    const QPointF centre = place.centre;
    const QPointF along = place.along;
    const QPointF across = place.across();
    const double h = stick.halfLength();

    QVERIFY2(red(image, centre) > 180, "the centre has the stick's colour");
    // With h = 20 the samples lie 10, 18 and 30 pixels along the stick, the last one past its end,
    // and 10 pixels to its side. The side must be black where the same distance along is lit,
    // which fixes the angle.
    for (double side : { -1.0, 1.0 }) {
        const int half = red(image, centre + side * 0.5 * h * along);
        QVERIFY2(half > 40 && half < 200, qPrintable(QString("half way out: %1").arg(half)));
        QVERIFY2(red(image, centre + side * 0.9 * h * along) < half, "fading towards the end");
        QCOMPARE(red(image, centre + side * 1.5 * h * along), 0);
        QCOMPARE(red(image, centre + side * 0.5 * h * across), 0);
    }
}

void tst_QvStick::initializeTwice()
{
    TestScene scene;
    QVERIFY(showWithoutSticks(scene, QSize(400, 300)));
    scene.setTime(0);
    QvStick stick(0.0, Qt::red, &scene);
    stick.initialize();
    const QImage first = renderStick(scene, stick);

    const QRandomGenerator before = *scene.random();
    scene.setTime(0);
    stick.initialize();
    // The second call draws a new leg as well, just as a restart does.
    QVERIFY(*scene.random() != before);
    QCOMPARE(stick.position(), QPointF(0, 0));
    QCOMPARE(stick.legStart(), 0.0);
    QVERIFY(stick.hasBuffers());

    // At time 0 the stick is unturned at the centre whatever its spin: the same picture.
    QCOMPARE(renderStick(scene, stick), first);
}

void tst_QvStick::thirtyDays_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("full screen") << QSize(1920, 1080);
    QTest::newRow("preview") << QSize(152, 112);
    QTest::newRow("one pixel high") << QSize(400, 1);
}

// Thirty days of clock readings, in bursts of frames and long gaps between them (a machine
// that sleeps, a debugger): the sticks stay finite and inside the scene, and keep moving.
void tst_QvStick::thirtyDays()
{
    QFETCH(QSize, size);

    TestScene scene;
    scene.resize(size);
    scene.random()->seed(30);
    QVector<QSharedPointer<QvStick>> sticks;
    for (double offset : { -0.9, -0.3, 0.0, 0.5, 0.864 }) {
        sticks.append(QSharedPointer<QvStick>::create(offset, Qt::white, &scene));
        sticks.last()->restart();
    }

    // Targets lie inside the scene and so does every point of the straight way between them; the
    // slack is for rounding only.
    const double w = size.width() / 2.0 + 1e-9;
    const double h = size.height() / 2.0 + 1e-9;
    // 2.592e9 ms, more than a 32-bit int holds; the leading 30.0 makes the whole product a double.
    const double end = 30.0 * 24 * 3600 * 1000;
    // A generator of its own, so that the gaps take no draws from the scene's.
    QRandomGenerator gaps(31);
    QVector<int> legs(sticks.size());
    double t = 0;
    while (t < end) {
        for (int frame = 0; frame < 1000; ++frame) {
            t += 25;
            scene.setTime(t);
            for (int i = 0; i < sticks.size(); ++i) {
                QvStick &stick = *sticks[i];
                const double legStart = stick.legStart();
                stick.paint();
                // The clock grows with every frame, so a changed start means exactly that a leg
                // ended in this frame.
                legs[i] += stick.legStart() != legStart;
                const QPointF p = stick.position();
                // Written as a negated "inside", since a comparison with a NaN is false and a NaN
                // position therefore fails too.
                if (!(std::abs(p.x()) <= w && std::abs(p.y()) <= h) || !std::isfinite(t * stick.spin())
                    || !std::isfinite(stick.legDuration()))
                    QFAIL(qPrintable(QString("stick %1 at (%2, %3) at %4 ms").arg(i).arg(p.x()).arg(p.y()).arg(t, 0, 'f', 0)));
            }
        }
        // Up to 2.6e7 ms, a little over seven hours. With bursts of 25 s that makes about 200
        // rounds on average, and a gap ends at most one leg, so the sticks must also finish legs
        // within the bursts to pass the count below.
        t += gaps.bounded(2.6e7);
    }
    // Every stick went on taking new legs all month.
    for (int count : legs)
        QVERIFY2(count > 200, qPrintable(QString::number(count)));
}

QTEST_MAIN(tst_QvStick)
#include "tst_qvstick.moc"
