#include "ChildProgram.h"
#include "Generous.h"
#include "SceneFixture.h"
#include "TestHost.h"
#include "XTools.h"
#include "scene/QtStickRaster.h"
#include "ui/QtSettings.h"

#include <QLabel>
#include <QSpinBox>
#include <QtTest>

// Computers whose OpenGL cannot draw the scene: Mesa held to what old drivers and virtual
// machines offer, or (when PELLORIN_WITHOUT_GLX is set) an X server without GLX, where Qt
// without its EGL integration cannot make a context at all. Qt's raster painter draws the
// scene there: every mode shows its sticks, and nothing crashes, whether or not OpenGL was
// asked for. Without GLX, Qt as it comes takes its EGL integration by itself, where OpenGL
// draws the scene when asked for.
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

    XTools m_x;
};

static const char unusable[] = "Pellorin: this computer's OpenGL cannot draw the scene; drawing with Qt's raster painter\n";

static bool withoutGlx()
{
    return qEnvironmentVariableIsSet("PELLORIN_WITHOUT_GLX");
}

// Each machine as it comes, and with OpenGL asked for, which it cannot give: the program
// says so once, and draws with the painter all the same.
void tst_WeakGL::machines()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("openGLDraws");
    QList<QPair<const char *, QStringList>> machines;
    if (withoutGlx()) {
        machines = { { "no GLX", { "QT_XCB_GL_INTEGRATION=none" } }, { "no GLX, Qt as it comes", {} } };
    } else {
        machines = {
            { "OpenGL 1.1 with its extensions", { "MESA_GL_VERSION_OVERRIDE=1.1", "MESA_EXTENSION_MAX_YEAR=1996" } },
            { "OpenGL 1.4 without framebuffer objects",
              { "MESA_GL_VERSION_OVERRIDE=1.4", "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object" } },
            { "no framebuffer or buffer objects",
              { "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object -GL_ARB_vertex_buffer_object" } },
        };
    }
    for (const auto &machine : machines) {
        const bool openGLDraws = machine.second.isEmpty();
        QTest::addRow("%s", machine.first) << machine.second << openGLDraws;
        QTest::addRow("%s, OpenGL asked for", machine.first) << machine.second + QStringList{ "PELLORIN_RENDERER=opengl" }
                                                             << openGLDraws;
    }
}

// Only a program that asked for OpenGL and cannot have it hears why, once; each scene
// draws as that leaves it to.
static void checkMessages(ChildProgram &program)
{
    QFETCH(QStringList, environment);
    QFETCH(bool, openGLDraws);
    const bool openGLAsked = environment.contains("PELLORIN_RENDERER=opengl");
    const QByteArray messages = program.process.readAllStandardError();
    QCOMPARE(messages.count(unusable), openGLAsked && !openGLDraws ? 1 : 0);
    const QByteArray drawing = openGLAsked && openGLDraws ? "drawing with OpenGL" : "drawing with Qt's raster painter";
    QVERIFY2(messages.contains(drawing), messages.constData());
}

void tst_WeakGL::startOn(ChildProgram &program, const QStringList &arguments)
{
    QFETCH(QStringList, environment);
    // The test process itself keeps Qt from its EGL integration (see main()); the program
    // runs on the machine as the row has it.
    program.setVariable("QT_XCB_GL_INTEGRATION", QString());
    for (const QString &variable : environment)
        program.setVariable(variable.section('=', 0, 0), variable.section('=', 1));
    program.setVariable("QT_LOGGING_RULES", "pellorin.renderer.info=true");
    program.writeSettings("[General]\nColor=#00ff00\nStick=40\n");
    program.start(arguments);
}

// The test process itself runs on the weak machine too (see main()).
void tst_WeakGL::initTestCase()
{
    QCOMPARE(QtStick::openGLRenderer(), QString());
    QCOMPARE(QtStick::renderer(), QtStick::Raster);
}

void tst_WeakGL::cleanup()
{
    SettingsFile::remove();
}

static bool showsSticks(const QImage &picture)
{
    return countPixels(picture, isGreen) > 20;
}

// Every screen shows the sticks, and the saver ends on the usual input.
void tst_WeakGL::saver()
{
    ChildProgram saver;
    startOn(saver, { "/s" });
    QVERIFY(saver.process.waitForStarted());
    const QList<quint32> windows = saver.waitForWindows(m_x, 2);
    QCOMPARE(windows.size(), 2);
    for (quint32 window : windows)
        QVERIFY(QTest::qWaitFor([&] { return showsSticks(m_x.grab(window)); }, generousMs));
    const QList<QRect> screens = XTools::screens();
    for (quint32 window : windows)
        QVERIFY(screens.contains(m_x.geometry(window)));

    m_x.key(XTools::keyA);
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    checkMessages(saver);
}

// The pane shows the sticks, and the preview ends with it.
void tst_WeakGL::preview()
{
    TestHost host(QSize(152, 112));
    ChildProgram preview;
    startOn(preview, { "/p", host.idText() });
    QVERIFY(preview.process.waitForStarted());
    const quint32 child = host.waitForChild(m_x);
    QVERIFY(child != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_x.geometry(child), QRect(0, 0, 152, 112), generousMs);
    QVERIFY(QTest::qWaitFor([&] { return showsSticks(m_x.grab(host.id())); }, generousMs));

    QVERIFY(host.destroy());
    QCOMPARE(preview.waitForEnd(), QStringLiteral("exit code 0"));
    checkMessages(preview);
}

// The dialog shows the sticks and saves.
void tst_WeakGL::settings()
{
    ChildProgram settings;
    startOn(settings, {});
    QVERIFY(settings.process.waitForStarted());
    const QList<quint32> windows = settings.waitForWindows(m_x, 1);
    QCOMPARE(windows.size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return showsSticks(m_x.grab(windows.first())); }, generousMs));

    m_x.key(XTools::keyEscape);
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(settings.readSettings(), QByteArray("[General]\nColor=#00ff00\nStick=40\n"));
    checkMessages(settings);
}

// The scene's raster view takes the scene's place, and follows count and colour at once;
// no word of OpenGL.
void tst_WeakGL::dialogWithoutScene()
{
    QVERIFY(SettingsFile::write("[General]\nColor=#00ff00\nStick=40\n"));
    {
        QtSettings dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, generousMs));
        QVERIFY(dialog.findChildren<QtStick *>().isEmpty());
        auto *view = dialog.findChild<QtStickRaster *>();
        QVERIFY(view && view->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return showsSticks(view->grab().toImage()); }, generousMs));
        for (QLabel *label : dialog.findChildren<QLabel *>())
            QVERIFY2(!label->text().contains("OpenGL"), qPrintable(label->text()));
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
