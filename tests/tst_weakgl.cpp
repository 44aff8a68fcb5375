#include "ChildProgram.h"
#include "SceneFixture.h"
#include "TestHost.h"
#include "XTools.h"
#include "ui/QtSettings.h"

#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QtTest>

// Computers whose OpenGL cannot draw the scene: Mesa held to what old drivers and virtual
// machines offer, or (when PELLORIN_WITHOUT_GLX is set) an X server without GLX, where Qt
// without its EGL integration cannot make a context at all. (With EGL, Qt draws the scene
// without GLX.) Every mode still does its job without the
// scene, and nothing crashes.
class tst_WeakGL : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void saver_data() { machines(); }
    void saver();
    void preview_data() { machines(); }
    void preview();
    void settings_data() { machines(); }
    void settings();
    void dialogWithoutScene();

private:
    static void machines();
    static void startOn(ChildProgram &program, const QStringList &arguments);
    static bool saysUnusable(ChildProgram &program);

    XTools m_x;
};

static constexpr int generousMs = 30000;
static const char unusable[] = "Pellorin: this computer's OpenGL cannot draw the scene";

static bool withoutGlx()
{
    return qEnvironmentVariableIsSet("PELLORIN_WITHOUT_GLX");
}

void tst_WeakGL::machines()
{
    QTest::addColumn<QStringList>("environment");
    if (withoutGlx()) {
        QTest::newRow("no GLX") << QStringList{ "QT_XCB_GL_INTEGRATION=none" };
        return;
    }
    QTest::newRow("OpenGL 1.1 with its extensions") << QStringList{ "MESA_GL_VERSION_OVERRIDE=1.1", "MESA_EXTENSION_MAX_YEAR=1996" };
    QTest::newRow("OpenGL 1.1") << QStringList{ "MESA_GL_VERSION_OVERRIDE=1.1" };
    QTest::newRow("no framebuffer or buffer objects")
        << QStringList{ "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object -GL_ARB_vertex_buffer_object" };
}

// Qt may say more about a context it cannot make; the program says it once.
bool tst_WeakGL::saysUnusable(ChildProgram &program)
{
    QByteArray messages;
    return QTest::qWaitFor([&] { return (messages += program.process.readAllStandardError()).contains(unusable); },
                           generousMs)
        && messages.count(unusable) == 1;
}

void tst_WeakGL::startOn(ChildProgram &program, const QStringList &arguments)
{
    QFETCH(QStringList, environment);
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    program.process.setProcessEnvironment(variables);
    program.writeSettings("[General]\nColor=#00ff00\nStick=40\n");
    program.start(arguments);
}

// The test process itself runs on the weak machine too (see main()).
void tst_WeakGL::initTestCase()
{
    QVERIFY(!QtStick::canDraw());
}

void tst_WeakGL::cleanup()
{
    SettingsFile::remove();
}

static bool allBlack(const QImage &picture)
{
    return !picture.isNull() && countPixels(picture, [](QRgb p) { return (p & 0xffffff) != 0; }) == 0;
}

// Every screen goes black, and the saver ends on the usual input.
void tst_WeakGL::saver()
{
    ChildProgram saver;
    startOn(saver, { "/s" });
    QVERIFY(saver.process.waitForStarted());
    QVERIFY(saysUnusable(saver));
    const QList<quint32> windows = saver.waitForWindows(m_x, 2);
    QCOMPARE(windows.size(), 2);
    for (quint32 window : windows)
        QVERIFY(QTest::qWaitFor([&] { return allBlack(m_x.grab(window)); }, generousMs));
    QList<QRect> screens;
    for (QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    for (quint32 window : windows)
        QVERIFY(screens.contains(m_x.geometry(window)));

    m_x.key(XTools::keyA);
    QCOMPARE(saver.waitForEnd(generousMs), QStringLiteral("exit code 0"));
}

// The pane goes black, and the preview ends with it.
void tst_WeakGL::preview()
{
    TestHost host(QSize(152, 112));
    ChildProgram preview;
    startOn(preview, { "/p", host.idText() });
    QVERIFY(preview.process.waitForStarted());
    const quint32 child = host.waitForChild(m_x);
    QVERIFY(child != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), QRect(0, 0, 152, 112), generousMs);
    QVERIFY(QTest::qWaitFor([&] { return allBlack(m_x.grab(host.id())); }, generousMs));
    QVERIFY(saysUnusable(preview));

    QVERIFY(host.destroy());
    QCOMPARE(preview.waitForEnd(generousMs), QStringLiteral("exit code 0"));
}

// The dialog opens without the scene and still saves.
void tst_WeakGL::settings()
{
    ChildProgram settings;
    startOn(settings, {});
    QVERIFY(settings.process.waitForStarted());
    const QList<quint32> windows = settings.waitForWindows(m_x, 1);
    QCOMPARE(windows.size(), 1);
    QVERIFY(saysUnusable(settings));

    m_x.key(XTools::keyEscape);
    QCOMPARE(settings.waitForEnd(generousMs), QStringLiteral("exit code 0"));
    QCOMPARE(settings.readSettings(), QByteArray("[General]\nColor=#00ff00\nStick=40\n"));
}

// In place of the scene one line says why; count and colour are edited and saved as ever.
void tst_WeakGL::dialogWithoutScene()
{
    QVERIFY(SettingsFile::write("[General]\nColor=#00ff00\nStick=40\n"));
    {
        QtSettings dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, generousMs));
        QVERIFY(dialog.findChildren<QtStick *>().isEmpty());
        QStringList texts;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains("This computer's OpenGL cannot draw the scene."), qPrintable(texts.join('|')));
        dialog.findChild<QSpinBox *>()->setValue(12);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
    QCOMPARE(SettingsFile::read(), QByteArray("[General]\nColor=#00ff00\nStick=12\n"));
}

int main(int argc, char **argv)
{
    if (withoutGlx()) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    } else {
        qputenv("MESA_GL_VERSION_OVERRIDE", "1.1");
        qputenv("MESA_EXTENSION_MAX_YEAR", "1996");
    }
    QApplication application(argc, argv);
    tst_WeakGL test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_weakgl.moc"
