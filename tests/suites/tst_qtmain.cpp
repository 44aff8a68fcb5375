#include "Generous.h"
#include "Pixels.h"
#include "app/QtMain.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Input = std::function<void(QtMain *)>;
Q_DECLARE_METATYPE(Input)

// The saver window's input rules, with events delivered through the window system
// interface as the platform would deliver them.
class tst_QtMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction();
    void mouseMoves_data();
    void mouseMoves();
    void movesCountedPerWindow();
    void inputThatEnds_data();
    void inputThatEnds();
    void inputIgnored_data();
    void inputIgnored();
    void snapshot();
    void noScreens();

private:
    // Runs the application's loop while the action is delivered; tells whether the
    // window ended it.
    static bool endsSaver(const std::function<void()> &action);
    static void moveMouse(QtMain &window, int times);

    QtMain *m_window = nullptr;
};

void tst_QtMain::init()
{
    m_window = new QtMain;
    m_window->setGeometry(0, 0, 200, 150);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, generousMs));
}

void tst_QtMain::cleanup()
{
    delete m_window;
}

// The action's events are handled while it runs; a saver that they end has asked the
// event loop to quit before the loop can run the next timer, which tells that it did not.
bool tst_QtMain::endsSaver(const std::function<void()> &action)
{
    QTimer::singleShot(0, [action] {
        action();
        QTimer::singleShot(0, [] { QCoreApplication::exit(42); });
    });
    return QApplication::exec() == 0;
}

void tst_QtMain::moveMouse(QtMain &window, int times)
{
    for (int i = 0; i < times; ++i)
        QTest::mouseMove(window.windowHandle(), QPoint(10 + i * 3, 20 + i));
}

void tst_QtMain::construction()
{
    QCOMPARE(m_window->cursor().shape(), Qt::BlankCursor);
    QCOMPARE(m_window->focusPolicy(), Qt::StrongFocus);
    QVERIFY(m_window->hasMouseTracking());
    QVERIFY(m_window->isWindow());
}

void tst_QtMain::mouseMoves_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("ends");
    QTest::newRow("one") << 1 << false;
    QTest::newRow("eleven") << 11 << false;
    QTest::newRow("twelve") << 12 << true;
    QTest::newRow("thirty") << 30 << true;
}

void tst_QtMain::mouseMoves()
{
    QFETCH(int, moves);
    QFETCH(bool, ends);
    QCOMPARE(endsSaver([this, moves] { moveMouse(*m_window, moves); }), ends);
}

void tst_QtMain::movesCountedPerWindow()
{
    QtMain second;
    second.setGeometry(0, 0, 120, 90);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second, generousMs));

    QVERIFY(!endsSaver([&] {
        moveMouse(*m_window, 11);
        moveMouse(second, 11);
    }));
    QVERIFY(endsSaver([&] { moveMouse(second, 1); }));
}

void tst_QtMain::inputThatEnds_data()
{
    QTest::addColumn<Input>("input");
    QTest::newRow("left button") << Input(
        [](QtMain *w) { QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); });
    QTest::newRow("right button") << Input(
        [](QtMain *w) { QTest::mousePress(w->windowHandle(), Qt::RightButton, {}, QPoint(5, 5)); });
    QTest::newRow("middle button") << Input(
        [](QtMain *w) { QTest::mousePress(w->windowHandle(), Qt::MiddleButton, {}, QPoint(5, 5)); });
    QTest::newRow("key A") << Input([](QtMain *w) { QTest::keyPress(w->windowHandle(), Qt::Key_A); });
    QTest::newRow("Escape") << Input([](QtMain *w) { QTest::keyPress(w->windowHandle(), Qt::Key_Escape); });
    QTest::newRow("Shift alone") << Input([](QtMain *w) { QTest::keyPress(w->windowHandle(), Qt::Key_Shift); });
    QTest::newRow("Ctrl alone") << Input([](QtMain *w) { QTest::keyPress(w->windowHandle(), Qt::Key_Control); });
}

void tst_QtMain::inputThatEnds()
{
    QFETCH(Input, input);
    QVERIFY(endsSaver([&] { input(m_window); }));
}

void tst_QtMain::inputIgnored_data()
{
    QTest::addColumn<Input>("input");
    QTest::newRow("button release") << Input(
        [](QtMain *w) { QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); });
    QTest::newRow("key release") << Input([](QtMain *w) { QTest::keyRelease(w->windowHandle(), Qt::Key_A); });
    QTest::newRow("wheel") << Input([](QtMain *w) {
        QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    });
    QTest::newRow("key S") << Input([](QtMain *w) { QTest::keyPress(w->windowHandle(), Qt::Key_S); });
    // The S itself, with Shift held; pressing Shift on its own ends the saver.
    QTest::newRow("Shift+S") << Input(
        [](QtMain *w) { QTest::simulateEvent(w->windowHandle(), true, Qt::Key_S, Qt::ShiftModifier, "S", false); });
}

void tst_QtMain::inputIgnored()
{
    QFETCH(Input, input);
    QVERIFY(!endsSaver([&] { input(m_window); }));
}

// Where the framebuffer carries an alpha channel (here one is asked for: this machine's has
// none unless asked), each frame is opaque black where nothing was drawn, so that nothing
// beneath or before it shows through; the snapshot is opaque in every format too.
void tst_QtMain::snapshot()
{
    QtMain window;
    QSurfaceFormat withAlpha = window.format();
    withAlpha.setAlphaBufferSize(8);
    window.setFormat(withAlpha);
    window.setGeometry(0, 0, 200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, generousMs));
    const QImage drawn = window.picture();
    QVERIFY2(drawn.hasAlphaChannel() && drawn.pixel(1, 1) == qRgba(0, 0, 0, 255), "the picture is opaque black where nothing was drawn");

    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QSignalSpy changes(clipboard, &QClipboard::dataChanged);
    QVERIFY(!endsSaver([&] { QTest::keyPress(window.windowHandle(), Qt::Key_S); }));
    const QImage first = clipboard->image();
    QCOMPARE(first.size(), QSize(200, 150) * window.devicePixelRatioF());
    QVERIFY2(!first.hasAlphaChannel(), "opaque");
    QCOMPARE(first.pixel(1, 1), qRgb(0, 0, 0));
    QVERIFY2(countPixels(first, isLit) > 20, "white sticks on the snapshot");

    QVERIFY(!endsSaver([&] { QTest::keyPress(window.windowHandle(), Qt::Key_S); }));
    QVERIFY(changes.count() >= 2);
    QVERIFY(clipboard->image() != first);
}

void tst_QtMain::noScreens()
{
    QCOMPARE(QtMain::run({}), 1);
}

QTEST_MAIN(tst_QtMain)
#include "tst_qtmain.moc"
