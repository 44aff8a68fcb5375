/*
 * Starts the preview as a real child process inside a window owned by a separate host program, and
 * judges it from outside: by the X window tree, grabbed pixels and exit codes. The host prints its
 * window id, the id goes into the preview's arguments, and polling the host's children shows when
 * the preview has moved in. Destroying the host's window is what should end the preview. Handles
 * that lead to no window are judged by exit code and time taken. The last test builds the preview
 * object in the test's own process instead.
 */
#include "Pixels.h"
#include "ChildProgram.h"
#include "XTools.h"
#include "app/QtPreview.h"

#include <QElapsedTimer>
#include <QtTest>

// The preview inside a window of another process and toolkit, as a screen-saver host
// would give it one.
class tst_QtPreview : public QObject
{
    Q_OBJECT

private slots:
    void livesInHostWindow_data();
    void livesInHostWindow();
    void inputChangesNothing();
    void handleThatNamesNoWindow_data();
    void handleThatNamesNoWindow();
    void unreadablePaneSize();

private:
    // Starts a host window of the given size; returns its X window id.
    static quint32 startHost(QProcess &host, QSize size);
    static void destroyHost(QProcess &host);
    // Starts the preview in the host and waits until it has become the host's child.
    quint32 startPreview(ChildProgram &preview, const QStringList &arguments, quint32 host);

    XTools m_x;
};

quint32 tst_QtPreview::startHost(QProcess &host, QSize size)
{
    host.start(QStringLiteral(HOSTWINDOW_PROGRAM), { QString::number(size.width()), QString::number(size.height()) });
    // No start, or no output within 5 s, gives 0, and so does a line that is not a decimal number:
    // callers test for 0 alone.
    if (!host.waitForStarted() || !host.waitForReadyRead(5000))
        return 0;
    return host.readLine().trimmed().toUInt();
}

void tst_QtPreview::destroyHost(QProcess &host)
{
    // The write is buffered; waitForFinished() sends it without an event loop and returns once the
    // host has exited or 5 s have passed.
    host.write("destroy\n");
    host.waitForFinished(5000);
}

quint32 tst_QtPreview::startPreview(ChildProgram &preview, const QStringList &arguments, quint32 host)
{
    preview.start(arguments);
    preview.process.waitForStarted();
    QList<quint32> children;
    (void)QTest::qWaitFor([&] {
        children = m_x.children(host);
        return !children.isEmpty();
    }, 10000);
    return children.isEmpty() ? 0 : children.first();
}

void tst_QtPreview::livesInHostWindow_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("size");
    QTest::newRow("/p handle") << "/p %1" << QSize(152, 112);
    QTest::newRow("/P handle, larger pane") << "/P %1" << QSize(300, 200);
    // Without a space, split(' ') leaves one argument such as "/p:1234"; the other rows become
    // two, "/p" and "1234".
    QTest::newRow("/p:handle") << "/p:%1" << QSize(152, 112);
}

void tst_QtPreview::livesInHostWindow()
{
    QFETCH(QString, form);
    QFETCH(QSize, size);

    QProcess host;
    const quint32 hostId = startHost(host, size);
    QVERIFY(hostId != 0);

    ChildProgram preview;
    const quint32 child = startPreview(preview, form.arg(hostId).split(' '), hostId);
    QVERIFY2(child != 0, "the preview became a child of the host window");
    QCOMPARE(m_x.parent(child), hostId);
    // The host sits at (10, 20) of the screen, so (0, 0) here is a position within the pane. The
    // size may settle after the reparenting, hence the polling.
    QTRY_COMPARE(m_x.geometry(child), QRect(QPoint(0, 0), size));
    QVERIFY(m_x.windowsOf(preview.process.processId()).isEmpty());

    // The pane shows the scene: no host background left, and white sticks on black.
    QImage picture;
    // The comma expression grabs anew at each poll and leaves the picture that passed for the
    // pixel counts below.
    QTRY_VERIFY_WITH_TIMEOUT((picture = m_x.grab(hostId), picture.pixel(0, 0) == qRgb(0, 0, 0)), 5000);
    const int lit = countPixels(picture, isLit);
    QVERIFY2(lit > 10, qPrintable(QString("lit pixels: %1").arg(lit)));
    QCOMPARE(countPixels(picture, [](QRgb p) { return (p & 0xffffff) == 0x203080; }), 0);

    QElapsedTimer gone;
    destroyHost(host);
    // destroyHost() has waited for the host to exit, so the 1500 ms leave out the host's own
    // shutdown.
    gone.start();
    QVERIFY(preview.process.waitForFinished(5000));
    QVERIFY2(gone.elapsed() < 1500, qPrintable(QString("ended %1 ms after the pane").arg(gone.elapsed())));
    QCOMPARE(preview.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(preview.process.exitCode(), 0);
}

void tst_QtPreview::inputChangesNothing()
{
    QProcess host;
    const quint32 hostId = startHost(host, QSize(152, 112));
    ChildProgram preview;
    const quint32 child = startPreview(preview, { "/p", QString::number(hostId) }, hostId);
    QVERIFY(child != 0);
    QTest::qWait(300);

    // The host window sits at (10, 20) of the screen.
    for (int i = 0; i < 20; ++i)
        m_x.moveMouse(20 + i * 4, 30 + i * 3);
    // The twenty moves ran from (20, 30) to (96, 87), inside the pane, and are more than the
    // twelve that end the full-screen saver. The pointer is still over the preview for the clicks.
    m_x.click(1);
    m_x.click(3);
    m_x.key(XTools::keyA);
    m_x.key(XTools::keyS);
    QVERIFY(!preview.process.waitForFinished(1000));
    QCOMPARE(m_x.parent(child), hostId);

    destroyHost(host);
    QVERIFY(preview.process.waitForFinished(5000));
}

void tst_QtPreview::handleThatNamesNoWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("waits");
    QTest::newRow("no handle") << QStringList{ "/p" } << false;
    QTest::newRow("zero") << QStringList{ "/p", "0" } << false;
    QTest::newRow("text") << QStringList{ "/p", "pane" } << false;
    QTest::newRow("hexadecimal") << QStringList{ "/p", "0x400001" } << false;
    QTest::newRow("attached nothing") << QStringList{ "/p:" } << false;
    // Counts as a number, so the preview waits its full time for a window that does not come,
    // where the unusable texts are refused early.
    QTest::newRow("negative") << QStringList{ "/p", "-5" } << true;
    QTest::newRow("beyond 64 bits") << QStringList{ "/p", "99999999999999999999999" } << false;
    QTest::newRow("window already gone") << QStringList{ "/p", "GONE" } << true;
}

void tst_QtPreview::handleThatNamesNoWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, waits);

    // GONE is replaced by the id of a host that has already been told to end, a number that did
    // name a window.
    if (arguments.last() == "GONE") {
        QProcess host;
        const quint32 hostId = startHost(host, QSize(50, 50));
        destroyHost(host);
        arguments.last() = QString::number(hostId);
    }

    ChildProgram preview;
    QElapsedTimer timer;
    timer.start();
    preview.start(arguments);
    QVERIFY(preview.process.waitForStarted());
    if (waits) {
        QVERIFY(!preview.process.waitForFinished(1500));
        QVERIFY2(m_x.windowsOf(preview.process.processId()).isEmpty(), "nothing shows on the desktop meanwhile");
    }
    QVERIFY(preview.process.waitForFinished(QtPreview::paneWaitMs + 5000));
    const qint64 took = timer.elapsed();
    QCOMPARE(preview.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(preview.process.exitCode(), 1);
    if (waits)
        QVERIFY2(took >= QtPreview::paneWaitMs, qPrintable(QString::number(took)));
    else
        QVERIFY2(took < QtPreview::paneWaitMs, qPrintable(QString::number(took)));
}

// A pane whose size cannot be read: the preview takes the size of the usual pane.
void tst_QtPreview::unreadablePaneSize()
{
    QtPreview preview(QStringLiteral("0"));
    QCOMPARE(preview.size(), QtPreview::fallbackSize());
    QCOMPARE(preview.pos(), QPoint(0, 0));
    QVERIFY(preview.windowFlags() & Qt::FramelessWindowHint);
}

QTEST_MAIN(tst_QtPreview)
#include "tst_qtpreview.moc"
