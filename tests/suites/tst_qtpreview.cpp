#include "ChildProgram.h"
#include "Generous.h"
#include "Pixels.h"
#include "TestHost.h"
#include "XTools.h"
#include "app/QtPreview.h"

#include <QtMath>
#include <QtTest>

#include <X11/Xlib.h>
#include <dlfcn.h>

// The preview inside a window of another process and toolkit, as a screen-saver host
// would give it one.
class tst_QtPreview : public QObject
{
    Q_OBJECT

private slots:
    void livesInHostWindow_data();
    void livesInHostWindow();
    void paneDestroyedWhileDrawing_data();
    void paneDestroyedWhileDrawing();
    void paneThatAppearsLater();
    void followsPaneSize();
    void coversPaneAtAnyScale();
    void restsWhilePaneHidden();
    void inputChangesNothing();
    void handleThatNamesNoWindow_data();
    void handleThatNamesNoWindow();
    void unreadablePaneSize();
    void xlibGuard();

private:
    // Starts the preview in the host's window; returns its window once it is the host's
    // child, or 0.
    quint32 startIn(ChildProgram &preview, const TestHost &host) const;
    // Waits until the host's window shows a picture other than the given one.
    bool waitForNewPicture(quint32 host, const QImage &picture) const;

    XTools m_x;
};


quint32 tst_QtPreview::startIn(ChildProgram &preview, const TestHost &host) const
{
    preview.start({ "/p", host.idText() });
    return host.waitForChild(m_x);
}

bool tst_QtPreview::waitForNewPicture(quint32 host, const QImage &picture) const
{
    return QTest::qWaitFor([&] { return m_x.grab(host) != picture; }, generousMs);
}

void tst_QtPreview::livesInHostWindow_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("size");
    QTest::newRow("/p handle") << "/p %1" << QSize(152, 112);
    QTest::newRow("/P handle, larger pane") << "/P %1" << QSize(300, 200);
    QTest::newRow("/p:handle") << "/p:%1" << QSize(152, 112);
    QTest::newRow("/p hexadecimal handle") << "/p 0x%2" << QSize(152, 112);
}

void tst_QtPreview::livesInHostWindow()
{
    QFETCH(QString, form);
    QFETCH(QSize, size);

    TestHost host(size);
    QVERIFY(host.id() != 0);

    ChildProgram preview;
    // %1 is the handle in decimal, %2 in hexadecimal.
    preview.start(form.replace("%1", QString::number(host.id())).replace("%2", QString::number(host.id(), 16)).split(' '));
    const quint32 child = host.waitForChild(m_x);
    QVERIFY2(child != 0, "the preview became a child of the host window");
    QCOMPARE(m_x.parent(child), host.id());
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), QRect(QPoint(0, 0), size), generousMs);
    QVERIFY(m_x.windowsOf(preview.process.processId()).isEmpty());

    // The pane shows the scene: white sticks on black (the black may come a frame before
    // the sticks), and no host background left.
    QImage picture;
    QTRY_VERIFY_WITH_TIMEOUT((picture = m_x.grab(host.id()), picture.pixel(0, 0) == qRgb(0, 0, 0) && countPixels(picture, isLit) > 10),
                             generousMs);
    QCOMPARE(countPixels(picture, [](QRgb p) { return (p & 0xffffff) == 0x203080; }), 0);

    // The pane's end is the preview's normal end: quietly, with exit code 0.
    QVERIFY(host.destroy());
    QCOMPARE(preview.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(preview.process.readAllStandardError(), QByteArray());
}

void tst_QtPreview::paneDestroyedWhileDrawing_data()
{
    QTest::addColumn<bool>("drawn");
    for (int round = 1; round <= 6; ++round) {
        QTest::addRow("as it becomes the pane's child, round %d", round) << false;
        QTest::addRow("after its first picture, round %d", round) << true;
    }
}

// A host may destroy its pane at any moment, also while a frame goes into it; the preview
// always ends quietly. (Mesa's software renderer crashed on a window that went between two
// frames: on a busy machine about one round in four.)
void tst_QtPreview::paneDestroyedWhileDrawing()
{
    QFETCH(bool, drawn);

    TestHost host(QSize(300, 200));
    ChildProgram preview;
    QVERIFY(startIn(preview, host) != 0);
    if (drawn)
        QVERIFY(QTest::qWaitFor([&] { return countPixels(m_x.grab(host.id()), isLit) > 10; }, generousMs));

    QVERIFY(host.destroy());
    QCOMPARE(preview.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(preview.process.readAllStandardError(), QByteArray());
}

// A host may start the preview before it creates the pane: the preview waits for it, then
// lives in it, and is never seen on the desktop meanwhile.
void tst_QtPreview::paneThatAppearsLater()
{
    TestHost host(QSize(152, 112), { "--later" });
    const HostWindow pane(host.id());
    QVERIFY(!pane.exists());
    // The wait has looked for the pane once before its loop runs this.
    bool created = false;
    QObject inTheWait;
    QTimer::singleShot(0, &inTheWait, [&] { created = host.command("create"); });
    QVERIFY(QtPreview::waitForPane(pane));
    QVERIFY(created);

    QtPreview preview(pane);
    QVERIFY(preview.adopt());
    preview.face()->show();
    const quint32 child = host.waitForChild(m_x);
    QVERIFY2(child != 0, "the preview became a child of the pane that appeared");
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), QRect(0, 0, 152, 112), generousMs);
    QVERIFY(m_x.windowsOf(QCoreApplication::applicationPid()).isEmpty());
}

// The preview's window is a whole number of Qt's logical pixels, the least that covers the
// pane: where Qt scales by 2, a pane of odd size gets a window one pixel larger, which the
// pane cuts off.
void tst_QtPreview::followsPaneSize()
{
    const auto cover = [](int width, int height) {
        const qreal ratio = qApp->devicePixelRatio();
        return QRect(0, 0, qCeil(width / ratio) * ratio, qCeil(height / ratio) * ratio);
    };
    TestHost host(QSize(423, 237));
    ChildProgram preview;
    const quint32 child = startIn(preview, host);
    QVERIFY(child != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), cover(423, 237), generousMs);

    QVERIFY(host.command("resize 430 241"));
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), cover(430, 241), generousMs);
    QVERIFY(host.command("resize 100 80"));
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), cover(100, 80), generousMs);
}

// The pane's size is in device pixels; scaled or not, the preview covers it exactly.
void tst_QtPreview::coversPaneAtAnyScale()
{
    TestHost host(QSize(152, 112));
    ChildProgram preview;
    preview.setVariable("QT_SCALE_FACTOR", "2");
    const quint32 child = startIn(preview, host);
    QVERIFY(child != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), QRect(0, 0, 152, 112), generousMs);

    QImage picture;
    QTRY_VERIFY_WITH_TIMEOUT((picture = m_x.grab(host.id()), picture.pixel(151, 111) == qRgb(0, 0, 0)), generousMs);
    QCOMPARE(countPixels(picture, [](QRgb p) { return (p & 0xffffff) == 0x203080; }), 0);

    // A pane of odd size gets the next even one, and the preview stays where the pane starts.
    QVERIFY(host.command("resize 161 121"));
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), QRect(0, 0, 162, 122), generousMs);
}

namespace {
// A preview that counts its frames: each reads the clock once.
class CountingPreview : public QtPreview
{
public:
    using QtPreview::QtPreview;
    mutable int frames = 0;

protected:
    double clockReading() const override
    {
        ++frames;
        return QtPreview::clockReading();
    }
};
}

// Nobody sees a hidden pane: the preview draws no frames until the pane shows again, while
// another preview in a pane that stays shown draws on.
void tst_QtPreview::restsWhilePaneHidden()
{
    TestHost host(QSize(152, 112));
    TestHost otherHost(QSize(152, 112));
    CountingPreview preview{ HostWindow(host.id()) };
    CountingPreview other{ HostWindow(otherHost.id()) };
    for (CountingPreview *shown : { &preview, &other }) {
        QVERIFY(shown->adopt());
        shown->face()->show();
    }
    QVERIFY(QTest::qWaitFor([&] { return preview.frames > 0; }, generousMs));
    auto framesOfTheOther = [&](int count) {
        const int until = other.frames + count;
        return QTest::qWaitFor([&] { return other.frames >= until; }, generousMs);
    };

    QVERIFY(host.command("unmap"));
    // The news of the pane comes through the event loop within a frame or two.
    QVERIFY(framesOfTheOther(10));
    const int resting = preview.frames;
    QVERIFY(framesOfTheOther(20));
    QCOMPARE(preview.frames, resting);

    QVERIFY(host.command("map"));
    QVERIFY(QTest::qWaitFor([&] { return preview.frames > resting; }, generousMs));
}

void tst_QtPreview::inputChangesNothing()
{
    TestHost host(QSize(152, 112));
    ChildProgram preview;
    const quint32 child = startIn(preview, host);
    QVERIFY(child != 0);
    QImage picture;
    QTRY_VERIFY_WITH_TIMEOUT((picture = m_x.grab(host.id()), countPixels(picture, isLit) > 10), generousMs);

    // The host window sits at (10, 20) of the screen.
    for (int i = 0; i < 20; ++i)
        m_x.moveMouse(20 + i * 4, 30 + i * 3);
    m_x.click(1);
    m_x.click(3);
    m_x.key(XTools::keyA);
    m_x.key(XTools::keyS);

    // Frames drawn after the input prove that the preview has read it and lives on.
    for (int frame = 0; frame < 2; ++frame) {
        QVERIFY(waitForNewPicture(host.id(), picture));
        picture = m_x.grab(host.id());
    }
    QCOMPARE(preview.process.state(), QProcess::Running);
    QCOMPARE(m_x.parent(child), host.id());
}

void tst_QtPreview::handleThatNamesNoWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    const QString never = QStringLiteral("cannot name a window");
    const QString gone = QStringLiteral("no window");
    const QString refused = QStringLiteral("cannot hold the preview");
    QTest::newRow("no handle") << QStringList{ "/p" } << never;
    QTest::newRow("zero") << QStringList{ "/p", "0" } << never;
    QTest::newRow("text") << QStringList{ "/p", "pane" } << never;
    QTest::newRow("attached nothing") << QStringList{ "/p:" } << never;
    QTest::newRow("negative") << QStringList{ "/p", "-5" } << never;
    QTest::newRow("beyond 32 bits") << QStringList{ "/p", "4294967297" } << never;
    QTest::newRow("beyond 64 bits") << QStringList{ "/p", "99999999999999999999999" } << never;
    QTest::newRow("hexadecimal without digits") << QStringList{ "/p", "0x" } << never;
    QTest::newRow("hexadecimal naming nothing") << QStringList{ "/p", "0x1ffffff0" } << gone;
    QTest::newRow("window already gone") << QStringList{ "/p", "GONE" } << gone;
    QTest::newRow("input-only window") << QStringList{ "/p", "INPUT-ONLY" } << refused;
}

// Whatever the handle, the program ends with exit code 1 and one line that says why, and
// never shows a window on the desktop.
void tst_QtPreview::handleThatNamesNoWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);

    TestHost gone(QSize(50, 50));
    QVERIFY(gone.destroy());
    TestHost inputOnly(QSize(50, 50), { "--input-only" });
    arguments.replaceInStrings("GONE", gone.idText());
    arguments.replaceInStrings("INPUT-ONLY", inputOnly.idText());

    ChildProgram preview;
    preview.start(arguments);
    QVERIFY(preview.process.waitForStarted());
    QCOMPARE(preview.waitForEnd(QtPreview::paneWaitMs + generousMs), QStringLiteral("exit code 1"));
    const QString message = QString::fromLocal8Bit(preview.process.readAllStandardError());
    QCOMPARE(message.count('\n'), 1);
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(m_x.children(inputOnly.id()).isEmpty());
}

// A pane whose size cannot be read: the preview takes the size of the usual pane.
void tst_QtPreview::unreadablePaneSize()
{
    QtPreview preview{ HostWindow(0) };
    QCOMPARE(preview.face()->size(), QtPreview::fallbackSize());
    QCOMPARE(preview.face()->pos(), QPoint(0, 0));
    QVERIFY(preview.face()->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!preview.adopt());
}

namespace {
// A function of this program's own, to tell which loaded object a symbol comes from.
void ofThisProgram()
{
}
}

// Mesa's GLX takes Xlib's XGetGeometry from whoever defines it first: the program exports the
// guard, and so does this test. The guard answers "no size" for a window that has gone.
void tst_QtPreview::xlibGuard()
{
    QProcess symbols;
    symbols.start("nm", { "--dynamic", "--defined-only", PELLORIN_PROGRAM });
    QVERIFY(symbols.waitForFinished(generousMs));
    QVERIFY(symbols.readAllStandardOutput().contains(" T XGetGeometry\n"));

    using Function = Status (*)(Display *, Drawable, Window *, int *, int *, unsigned *, unsigned *, unsigned *, unsigned *);
    const auto found = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, "XGetGeometry"));
    Dl_info guard = {};
    Dl_info program = {};
    QVERIFY(dladdr(reinterpret_cast<void *>(found), &guard) && dladdr(reinterpret_cast<void *>(&ofThisProgram), &program));
    QCOMPARE(guard.dli_fbase, program.dli_fbase);

    TestHost gone(QSize(50, 50));
    QVERIFY(gone.destroy());
    Display *display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const auto reportErrors = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    Window root = 1;
    int x = 7;
    int y = 7;
    unsigned width = 123;
    unsigned height = 456;
    unsigned border = 7;
    unsigned depth = 7;
    const Status status = found(display, gone.id(), &root, &x, &y, &width, &height, &border, &depth);
    XSetErrorHandler(reportErrors);
    XCloseDisplay(display);
    QCOMPARE(status, Status(0));
    QCOMPARE(QList<unsigned>({ unsigned(root), unsigned(x), unsigned(y), width, height, border, depth }),
             QList<unsigned>({ 0, 0, 0, 0, 0, 0, 0 }));
}

QTEST_MAIN(tst_QtPreview)
#include "tst_qtpreview.moc"
