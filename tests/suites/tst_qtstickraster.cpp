#include "ChildProgram.h"
#include "Generous.h"
#include "Pixels.h"
#include "SceneFixture.h"
#include "XTools.h"
#include "app/QtMain.h"
#include "scene/QtStickRaster.h"
#include "scene/QvStick.h"

#include <QClipboard>
#include <QVector3D>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(QtStick::Renderer)

// The scene drawn by Qt's raster painter (this test program asks for it, see main()): its
// choice, its frames, and its picture beside the one OpenGL draws of the same scene.
class tst_QtStickRaster : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void choice_data();
    void choice();
    void softwareRenderers_data();
    void softwareRenderers();
    void drawsAsChosen_data();
    void drawsAsChosen();
    void faceIsTheRasterView();
    void picturesAgree_data();
    void picturesAgree();
    void framesLeaveNoTrace_data();
    void framesLeaveNoTrace();
    void everyFrameReachesTheScreen();
    void overlappingSticksAddUp();
    void followsCountAndColour();
    void resizeRestartsSticks();
    void inputReachesTheScene_data();
    void inputReachesTheScene();
    void snapshotIsOpaque();

private:
    QtStickRaster *showAlone(TestScene &scene);
    bool screenShowsWhole(QWidget *view, QImage &whole);

    XTools m_x;
};

// The scene's raster view, shown alone over the whole first screen (320x240); none where
// the view is not shown.
QtStickRaster *tst_QtStickRaster::showAlone(TestScene &scene)
{
    auto *view = qobject_cast<QtStickRaster *>(scene.face());
    if (!view)
        return nullptr;
    view->setWindowFlags(Qt::FramelessWindowHint);
    view->setGeometry(QRect(QPoint(0, 0), QSize(320, 240) / view->devicePixelRatioF()));
    view->show();
    return QTest::qWaitForWindowExposed(view, generousMs) ? view : nullptr;
}

// Whether the screen comes to show where the view is what a whole new picture of it shows,
// and that picture.
bool tst_QtStickRaster::screenShowsWhole(QWidget *view, QImage &whole)
{
    const qreal ratio = view->devicePixelRatioF();
    const QRect shown(view->mapToGlobal(QPoint()) * ratio, view->size() * ratio);
    return QTest::qWaitFor([&] {
        whole = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return m_x.grabScreen(shown) == whole;
    }, generousMs);
}


void tst_QtStickRaster::cleanup()
{
    SettingsFile::remove();
}

void tst_QtStickRaster::choice_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("openGL");
    QTest::addColumn<QtStick::Renderer>("chosen");
    QTest::addColumn<bool>("probed");

    const QString software = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const QString hardware = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
    QTest::newRow("graphics processor") << "" << hardware << QtStick::OpenGL << true;
    QTest::newRow("software OpenGL") << "" << software << QtStick::Raster << true;
    QTest::newRow("OpenGL that cannot draw the scene") << "" << "" << QtStick::Raster << true;
    QTest::newRow("raster asked for, not probed") << "raster" << hardware << QtStick::Raster << false;
    QTest::newRow("OpenGL asked for, software") << "opengl" << software << QtStick::OpenGL << true;
    QTest::newRow("OpenGL asked for, cannot draw") << "opengl" << "" << QtStick::Raster << true;
    QTest::newRow("unknown value, graphics processor") << "Vulkan" << hardware << QtStick::OpenGL << true;
    QTest::newRow("unknown value, software") << "OpenGL" << software << QtStick::Raster << true;
}

void tst_QtStickRaster::choice()
{
    QFETCH(QString, asked);
    QFETCH(QString, openGL);
    QFETCH(QtStick::Renderer, chosen);
    QFETCH(bool, probed);

    bool probeRan = false;
    QCOMPARE(QtStick::chooseRenderer(asked, [&] {
                 probeRan = true;
                 return openGL;
             }),
             chosen);
    QCOMPARE(probeRan, probed);
}

void tst_QtStickRaster::softwareRenderers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("software");
    QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
    QTest::newRow("softpipe") << "softpipe" << true;
    QTest::newRow("swrast") << "Mesa X11 swrast" << true;
    QTest::newRow("classic swrast") << "Software Rasterizer" << true;
    QTest::newRow("Windows without a driver") << "GDI Generic" << true;
    QTest::newRow("Windows' Basic Render Driver") << "Microsoft Basic Render Driver" << true;
    QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
    QTest::newRow("AMD") << "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)" << false;
    QTest::newRow("NVIDIA") << "NVIDIA GeForce GTX 1080/PCIe/SSE2" << false;
}

void tst_QtStickRaster::softwareRenderers()
{
    QFETCH(QString, name);
    QFETCH(bool, software);
    QCOMPARE(QtStick::isSoftware(name), software);
}

void tst_QtStickRaster::drawsAsChosen_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("drawing");
    // This machine has no graphics processor: its OpenGL is Mesa's llvmpipe.
    const QByteArray raster("drawing with Qt's raster painter");
    QTest::newRow("its own choice") << QString() << QByteArray() << raster;
    QTest::newRow("raster asked for") << "raster" << QByteArray() << raster;
    QTest::newRow("OpenGL asked for") << "opengl" << QByteArray() << QByteArray("drawing with OpenGL (llvmpipe");
    // A value the program does not know is said once, and the program draws as it would without.
    QTest::newRow("unknown value") << "fastest"
                                   << QByteArray("Pellorin: PELLORIN_RENDERER=fastest is neither opengl nor raster; "
                                                 "choosing for this computer")
                                   << raster;
}

// Each window of the saver draws as chosen, and says so where asked: the mode tests, which
// run once as the program chooses and once with OpenGL asked for, test both renderers.
void tst_QtStickRaster::drawsAsChosen()
{
    QFETCH(QString, asked);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, drawing);

    ChildProgram saver;
    saver.setVariable("PELLORIN_RENDERER", asked);
    saver.setVariable("QT_LOGGING_RULES", "pellorin.renderer.info=true");
    saver.start({ "/s" });
    const QList<quint32> windows = saver.waitForWindows(m_x, 2);
    QCOMPARE(windows.size(), 2);
    QVERIFY(ChildProgram::waitForScenes(m_x, windows));
    m_x.key(XTools::keyA);
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    QList<QByteArray> said = saver.process.readAllStandardError().trimmed().split('\n');
    if (!report.isEmpty())
        QCOMPARE(said.takeFirst(), report);
    QCOMPARE(said.size(), windows.size());
    for (const QByteArray &line : qAsConst(said))
        QVERIFY2(line.contains(drawing), line.constData());
}

void tst_QtStickRaster::faceIsTheRasterView()
{
    QCOMPARE(QtStick::renderer(), QtStick::Raster);
    TestScene scene;
    auto *view = qobject_cast<QtStickRaster *>(scene.face());
    QVERIFY(view);
    QCOMPARE(view->scene(), &scene);
    QCOMPARE(scene.face(), view);
    QCOMPARE(scene.sticks().size(), 50);
    QVERIFY(!scene.isValid());
}

void tst_QtStickRaster::picturesAgree_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("orange, 8 sticks") << QColor(255, 160, 0) << 8 << 7u;
    QTest::newRow("white, 20 sticks") << QColor(Qt::white) << 20 << 8u;
    QTest::newRow("blue, 3 sticks") << QColor(40, 90, 255) << 3 << 9u;
}

// One scene state drawn both ways: every pixel one picture lights, the other lights within a
// pixel and a half, the sticks are as wide, and each stick's centre has the same colour in
// both; so on a scaled screen too.
void tst_QtStickRaster::picturesAgree()
{
    QFETCH(QColor, color);
    QFETCH(int, count);
    QFETCH(quint32, seed);

    // The OpenGL scene shows itself; the other shows through its raster view.
    const QSize size(320, 240);
    TestScene openGL;
    TestScene raster;
    auto *view = static_cast<QtStickRaster *>(raster.face());
    for (TestScene *scene : { &openGL, &raster }) {
        scene->setColor(color);
        scene->setCount(count);
    }
    QVERIFY(showScene(openGL, size));
    view->resize(size);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view, generousMs));
    QCOMPARE(raster.size(), size);

    // The same sticks on the same legs, then two frames at the same clock readings: the
    // second shows where the first moved them. More frames at a reading move nothing, and
    // the first OpenGL frame is composed, after which Qt clears the framebuffer.
    QVector<StickPlace> places;
    QImage pictures[2];
    for (TestScene *scene : { &openGL, &raster }) {
        scene->setAnimating(false);
        scene->random()->seed(seed);
        scene->setTime(0);
        scene->restartSticks();
        scene->freezeClock(2500);
        if (scene == &openGL) {
            QSignalSpy composed(&openGL, &QOpenGLWidget::frameSwapped);
            openGL.update();
            QVERIFY(composed.wait(generousMs));
        } else {
            view->frame();
        }
        places.clear();
        for (const auto &stick : scene->sticks())
            places << stickPlace(*stick, stick->position(), 2540, size);
        scene->freezeClock(2540);
        if (scene == &openGL) {
            pictures[0] = openGL.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        } else {
            view->frame();
            pictures[1] = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
    }
    // Both pictures are in the screen's pixels, the sticks' places in Qt's logical ones.
    const qreal ratio = openGL.devicePixelRatioF();
    const QSize shown = size * ratio;
    QCOMPARE(pictures[0].size(), shown);
    QCOMPARE(pictures[1].size(), shown);
    for (StickPlace &place : places)
        place.centre *= ratio;

    // Towards its ends a stick fades into the black, where the two smoothings differ by a
    // few steps of brightness: a pixel that one picture lights is matched by one that the
    // other lights at least faintly.
    auto brightness = [](QRgb p) { return qMax(qRed(p), qMax(qGreen(p), qBlue(p))); };
    auto lit = [&](QRgb p) { return brightness(p) > 48; };
    auto litNear = [&](const QImage &image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(x + dx, y + dy) && brightness(image.pixel(x + dx, y + dy)) > 24)
                    return true;
        return false;
    };
    // Sticks as wide in the screen's pixels either way, at every scale: as much light in all.
    double light[2] = { 0, 0 };
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                light[i] += brightness(pictures[i].pixel(x, y));
    QVERIFY2(qAbs(light[0] - light[1]) <= 0.15 * qMax(light[0], light[1]),
             qPrintable(QString("light of all the OpenGL picture's pixels %1, of the raster one's %2").arg(light[0]).arg(light[1])));
    for (int i = 0; i < 2; ++i) {
        const QImage &one = pictures[i];
        const QImage &other = pictures[1 - i];
        QVERIFY2(countPixels(one, lit) > count * 5, qPrintable(QString("picture %1 shows the sticks").arg(i)));
        int astray = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                astray += lit(one.pixel(x, y)) && !litNear(other, x, y);
        QVERIFY2(astray == 0, qPrintable(QString("%1 pixels lit in the %2 picture only").arg(astray).arg(i ? "raster" : "OpenGL")));
    }
    // The two smoothings spread a line over the pixels it crosses differently (OpenGL's four
    // samples a pixel now and then miss a slanted line), so a stick's colour is taken as the
    // light of the pixels around its centre, together: the same colour, and a like
    // brightness. Where another stick passes close by, OpenGL's samples take the later colour
    // while the painter mixes it in: such centres are left out.
    auto lightAround = [](const QImage &image, QPointF at) {
        const QPoint pixel(qFloor(at.x()), qFloor(at.y()));
        QVector3D light;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QRgb p = image.pixel(pixel + QPoint(dx, dy));
                light += QVector3D(qRed(p), qGreen(p), qBlue(p));
            }
        return light;
    };
    auto brightest = [](QVector3D light) { return qMax(light.x(), qMax(light.y(), light.z())); };
    const double halfLength = openGL.sticks().first()->halfLength() * ratio;
    auto crossed = [&](const StickPlace &stick) {
        return std::any_of(places.begin(), places.end(), [&](const StickPlace &other) {
            const QPointF away = stick.centre - other.centre;
            const double along = QPointF::dotProduct(away, other.along);
            return &other != &stick && qAbs(along) <= halfLength + 4 * ratio
                && qAbs(QPointF::dotProduct(away, other.across())) <= 4 * ratio;
        });
    };
    for (const StickPlace &stick : qAsConst(places)) {
        const QPointF centre = stick.centre;
        if (!QRectF(QPointF(3, 3), QSizeF(shown) - QSizeF(6, 6)).contains(centre) || crossed(stick))
            continue;
        const QVector3D openGLLight = lightAround(pictures[0], centre);
        const QVector3D rasterLight = lightAround(pictures[1], centre);
        const QString place = QString("centre (%1, %2): (%3, %4, %5) against (%6, %7, %8)")
                                  .arg(centre.x()).arg(centre.y())
                                  .arg(openGLLight.x()).arg(openGLLight.y()).arg(openGLLight.z())
                                  .arg(rasterLight.x()).arg(rasterLight.y()).arg(rasterLight.z());
        const float openGLBrightest = brightest(openGLLight);
        const float rasterBrightest = brightest(rasterLight);
        QVERIFY2(openGLBrightest > 255 && rasterBrightest > 255, qPrintable(place));
        QVERIFY2(qAbs(openGLBrightest - rasterBrightest) <= 0.3f * qMax(openGLBrightest, rasterBrightest), qPrintable(place));
        const QVector3D colourDifference = openGLLight / openGLBrightest - rasterLight / rasterBrightest;
        for (int channel = 0; channel < 3; ++channel)
            QVERIFY2(qAbs(colourDifference[channel]) <= 0.1f, qPrintable(place));
    }
}

void tst_QtStickRaster::framesLeaveNoTrace_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("frames") << QString();
    QTest::newRow("fewer sticks, another colour") << "fewer";
    QTest::newRow("more sticks") << "more";
    QTest::newRow("a new size") << "resize";
    QTest::newRow("inside another widget") << "inside";
    QTest::newRow("inside another widget, larger") << "inside, larger";
    QTest::newRow("inside another widget, hidden and shown again") << "inside, hidden";
}

// A frame erases what the last one drew and draws anew, touching only the sticks' pixels:
// what the screen shows then is what a whole new picture of the same frame shows, with
// nothing left behind, also after the sticks or the view changed between two frames, and
// where the view is a part of another window, which draws where the view is not.
void tst_QtStickRaster::framesLeaveNoTrace()
{
    QFETCH(QString, change);

    QWidget holder;
    TestScene scene;
    scene.setCount(30);
    QWidget *view = scene.face();
    QWidget *window = view;
    // The first screen is 320x240.
    QSize size = QSize(320, 240) / view->devicePixelRatioF();
    if (change.startsWith("inside")) {
        view->setParent(&holder);
        size -= QSize(40, 30);
        view->setGeometry(QRect(QPoint(17, 11), size));
        window = &holder;
    }
    window->setWindowFlags(Qt::FramelessWindowHint);
    window->setGeometry(QRect(QPoint(0, 0), QSize(320, 240) / view->devicePixelRatioF()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, generousMs));
    QVERIFY(QTest::qWaitFor([&] { return scene.time() > 1500; }, generousMs));

    if (change == "fewer") {
        scene.setColor(QColor(0, 255, 0));
        scene.setCount(5);
    } else if (change == "more") {
        scene.setCount(60);
    } else if (change == "resize") {
        view->resize(size - QSize(40, 30));
    } else if (change == "inside, larger") {
        view->resize(size + QSize(20, 15));
    } else if (change == "inside, hidden") {
        // Hidden, the view leaves its place to the window's background.
        const QRect place(view->mapToGlobal(QPoint()) * view->devicePixelRatioF(), view->size() * view->devicePixelRatioF());
        view->hide();
        QVERIFY(QTest::qWaitFor([&] {
            const QImage background = m_x.grabScreen(place);
            return countPixels(background, [&](QRgb p) { return p == background.pixel(0, 0) && p != qRgb(0, 0, 0); })
                == background.width() * background.height();
        }, generousMs));
        view->show();
    }
    const qint64 changedAt = scene.time();
    QVERIFY(QTest::qWaitFor([&] { return scene.time() > changedAt + 1500; }, generousMs));

    scene.setAnimating(false);
    QImage whole;
    QVERIFY(screenShowsWhole(view, whole));
    QVERIFY(countPixels(whole, isLit) > 20 || countPixels(whole, isGreen) > 20);
}

// A frame hands the window system only the cells of the grid that its sticks cross, and
// every pixel it changed must lie in them: one left out would stay on the screen as it was.
// Each frame, once shown, is on the screen as a whole new picture of it shows it. The
// frames' clock steps through half a turn of the sticks, which all turn alike, so that
// they are drawn at every slant, steep as well as level.
void tst_QtStickRaster::everyFrameReachesTheScreen()
{
    TestScene scene;
    scene.setCount(60);
    QtStickRaster *view = showAlone(scene);
    QVERIFY(view);
    QVERIFY(QTest::qWaitFor([&] { return scene.time() > 1000; }, generousMs));
    scene.setAnimating(false);

    const int frames = 80;
    const double start = scene.time();
    const double step = 180 / qAbs(scene.sticks().first()->spin()) / frames;
    for (int frame = 0; frame < frames; ++frame) {
        scene.freezeClock(start + frame * step);
        view->frame();
        QImage whole;
        QVERIFY2(screenShowsWhole(view, whole), qPrintable(QString("frame %1").arg(frame)));
        QVERIFY(countPixels(whole, isLit) > 20);
    }
}

// Where sticks overlap, each is laid over what the others left there. At their start the
// sticks lie level, one above the other down the middle of the view: a thousand of them lie
// a fifth of a pixel apart, and together light every row of their centres in full, where
// each alone lights a row only by its share of it.
void tst_QtStickRaster::overlappingSticksAddUp()
{
    TestScene scene;
    scene.setColor(Qt::white);
    scene.setCount(1000);
    QtStickRaster *view = showAlone(scene);
    QVERIFY(view);
    scene.setAnimating(false);
    scene.setTime(0);
    scene.restartSticks();
    scene.freezeClock(0);
    view->frame();

    QImage whole;
    QVERIFY(screenShowsWhole(view, whole));
    const int centre = whole.width() / 2;
    const int rows = whole.height() * 4 / 10;
    QString dim;
    for (int y = whole.height() / 2 - rows; y <= whole.height() / 2 + rows; ++y) {
        if (qGray(whole.pixel(centre, y)) < 224)
            dim += QString(" %1: %2").arg(y).arg(qGray(whole.pixel(centre, y)));
    }
    QVERIFY2(dim.isEmpty(), qPrintable("dim rows at the centre:" + dim));
}

// A new count or colour shows at the next frame.
void tst_QtStickRaster::followsCountAndColour()
{
    TestScene scene;
    QWidget *view = scene.face();
    view->resize(200, 150);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view, generousMs));
    QVERIFY(QTest::qWaitFor([&] { return countPixels(view->grab().toImage(), isLit) > 20; }, generousMs));

    scene.setColor(QColor(0, 255, 0));
    scene.setCount(5);
    QCOMPARE(scene.sticks().size(), 5);
    QImage picture;
    QVERIFY(QTest::qWaitFor([&] {
        picture = view->grab().toImage();
        return countPixels(picture, isGreen) > 10 && countPixels(picture, isLit) == 0;
    }, generousMs));
}

// As in OpenGL, every stick starts again from its start point, sized for the new area.
void tst_QtStickRaster::resizeRestartsSticks()
{
    TestScene scene;
    QWidget *view = scene.face();
    view->resize(160, 120);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view, generousMs));
    QCOMPARE(scene.sticks().first()->halfLength(), 8.0);

    view->resize(300, 200);
    QTRY_COMPARE_WITH_TIMEOUT(scene.sticks().first()->halfLength(), 15.0, generousMs);
    QCOMPARE(scene.size(), QSize(300, 200));
    for (const auto &stick : scene.sticks()) {
        QCOMPARE(stick->speed(), 0.025);
        QCOMPARE(std::abs(stick->spin()), 0.005);
    }
}

using Input = std::function<void(QWindow *)>;
Q_DECLARE_METATYPE(Input)

void tst_QtStickRaster::inputReachesTheScene_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<bool>("ends");
    QTest::newRow("key") << Input([](QWindow *w) { QTest::keyPress(w, Qt::Key_A); }) << true;
    QTest::newRow("button") << Input([](QWindow *w) { QTest::mousePress(w, Qt::RightButton, {}, QPoint(5, 5)); }) << true;
    QTest::newRow("eleven moves") << Input([](QWindow *w) {
        for (int i = 0; i < 11; ++i)
            QTest::mouseMove(w, QPoint(10 + i * 3, 20 + i));
    }) << false;
    QTest::newRow("twelve moves") << Input([](QWindow *w) {
        for (int i = 0; i < 12; ++i)
            QTest::mouseMove(w, QPoint(10 + i * 3, 20 + i));
    }) << true;
    QTest::newRow("key S") << Input([](QWindow *w) { QTest::keyPress(w, Qt::Key_S); }) << false;
}

// The saver's window is the raster view: its input ends the saver as the scene's would. The
// event loop's own next round tells that the input did not end it.
void tst_QtStickRaster::inputReachesTheScene()
{
    QFETCH(Input, input);
    QFETCH(bool, ends);

    QtMain saver;
    QWidget *view = saver.face();
    QVERIFY(view != &saver);
    QCOMPARE(view->cursor().shape(), Qt::BlankCursor);
    QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
    view->setGeometry(0, 0, 200, 150);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view, generousMs));
    QTimer::singleShot(0, view, [&] {
        input(view->windowHandle());
        QTimer::singleShot(0, [] { QCoreApplication::exit(42); });
    });
    QCOMPARE(QApplication::exec() == 0, ends);
}

// S copies an opaque picture of the sticks, and the saver draws on.
void tst_QtStickRaster::snapshotIsOpaque()
{
    QtMain saver;
    QWidget *view = saver.face();
    view->setGeometry(0, 0, 200, 150);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view, generousMs));
    QVERIFY(QTest::qWaitFor([&] { return countPixels(view->grab().toImage(), isLit) > 20; }, generousMs));

    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTest::keyPress(view->windowHandle(), Qt::Key_S);
    QTRY_VERIFY_WITH_TIMEOUT(!clipboard->image().isNull(), generousMs);
    const QImage picture = clipboard->image();
    QCOMPARE(picture.size(), QSize(200, 150) * view->devicePixelRatioF());
    QVERIFY(!picture.hasAlphaChannel());
    QCOMPARE(picture.pixel(1, 1), qRgb(0, 0, 0));
    QVERIFY(countPixels(picture, isLit) > 20);
    const double time = saver.time();
    QVERIFY(QTest::qWaitFor([&] { return saver.time() > time; }, generousMs));
}

int main(int argc, char **argv)
{
    qputenv("PELLORIN_RENDERER", "raster");
    QApplication application(argc, argv);
    tst_QtStickRaster test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtstickraster.moc"
