#include "Generous.h"
#include "Pixels.h"
#include "ChildProgram.h"
#include "XTools.h"

#include "scene/QtStick.h"
#include "ui/QtLinkLabel.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The Windows module itself, run by Wine on the test's X server: the three modes as the
// screen-saver host starts them.
class tst_Wine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void saver_data() { renderers(); }
    void saver();
    void preview_data() { renderers(); }
    void preview();
    void previewRests_data();
    void previewRests();
    void settings_data();
    void settings();
    void settingsHostThatGoes();
    void colourByKeyboard_data();
    void colourByKeyboard();
    void inTheUsersLanguage_data();
    void inTheUsersLanguage();
    void readOnlyFolder();
    void weakOpenGL_data();
    void weakOpenGL();
    void installer_data();
    void installer();
    void highResolution_data();
    void highResolution();
    void highContrast();

private:
    static QString module() { return qEnvironmentVariable("PELLORIN_SCR"); }
    static void renderers();
    static void useEnvironment(ChildProgram &program, const QStringList &variables);
    QList<quint32> waitForWindows(int count) const;
    static QString ask(QProcess &pane, const QByteArray &question);
    static QStringList childPlace(QProcess &pane, ChildProgram &preview, const QStringList &wanted);
    struct Dialogs;
    Dialogs dialogs(int dpi);

    XTools m_x;
    QTemporaryDir m_prefix;
};

// A Wine prefix of the test's own in the folder, copied from the one made for this run:
// making one takes a while, a copy a moment.
static bool copyPrefix(const QString &folder)
{
    const QString made = qEnvironmentVariable("PELLORIN_WINE_PREFIX");
    return QFile::exists(made + "/system.reg") && QProcess::execute("cp", { "-a", made + "/.", folder }) == 0;
}


void tst_Wine::initTestCase()
{
    QVERIFY2(QFile::exists(module()), "PELLORIN_SCR names the module");
    QVERIFY2(QFile::exists(qEnvironmentVariable("PELLORIN_WINPANE")), "PELLORIN_WINPANE names the pane program");
    QVERIFY2(copyPrefix(m_prefix.path()), "PELLORIN_WINE_PREFIX names a Wine prefix");
    qputenv("WINEPREFIX", QFile::encodeName(m_prefix.path()));
}

void tst_Wine::cleanupTestCase()
{
    QProcess::execute("wineserver", { "-k" });
}

// Under Wine on this machine OpenGL is Mesa's software renderer: the module draws with Qt's
// raster painter unless told to use OpenGL. Wine draws OpenGL into an X window of its own
// inside the window it shows, which the painter's windows never have.
void tst_Wine::renderers()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("openGL");
    QTest::newRow("its own choice, raster") << QStringList() << false;
    QTest::newRow("OpenGL asked for") << QStringList{ "PELLORIN_RENDERER=opengl" } << true;
}

void tst_Wine::useEnvironment(ChildProgram &program, const QStringList &variables)
{
    for (const QString &variable : variables)
        program.setVariable(variable.section('=', 0, 0), variable.section('=', 1));
}

QList<quint32> tst_Wine::waitForWindows(int count) const
{
    QList<quint32> windows;
    (void)QTest::qWaitFor([&] {
        windows = m_x.windowsOfClass("pellorin.scr");
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [this](quint32 w) { return m_x.geometry(w).width() < 100; }),
                      windows.end());
        return windows.size() >= count;
    }, generousMs);
    return windows;
}

QString tst_Wine::ask(QProcess &pane, const QByteArray &question)
{
    pane.write(question + "\n");
    while (!pane.canReadLine() && pane.waitForReadyRead(generousMs)) {
    }
    return QString::fromLocal8Bit(pane.readLine()).trimmed();
}

// Waits until the pane's first child has the wanted place and size in the pane. Returns the
// last ones seen, and where they never came, tells how the preview stands and what it said.
QStringList tst_Wine::childPlace(QProcess &pane, ChildProgram &preview, const QStringList &wanted)
{
    QStringList place;
    if (!QTest::qWaitFor([&] { return (place = ask(pane, "child").split(' ').mid(1)) == wanted; }, generousMs))
        preview.waitForEnd(0);
    return place;
}

namespace {
// What Wine's channels tell of a program's timers: the multimedia timers of the frames' pace,
// which Windows keeps to the millisecond where its window timers fire on its tick of 15.6
// ms, and how often each window timer has ticked.
class TimersSaid
{
public:
    // Wine's channels on the program's standard error, as the program starts.
    static QString channels() { return QStringLiteral("-all,trace+mmtime,+msg"); }

    explicit TimersSaid(QProcess &program)
        : m_program(program)
    {
        m_program.setReadChannel(QProcess::StandardError);
    }

    // How many multimedia timers of the frames' pace run now.
    int frameTimers()
    {
        read();
        return m_frameTimers.size();
    }
    // The most ticks of any one window timer.
    int mostTicks()
    {
        read();
        return m_ticks.isEmpty() ? 0 : *std::max_element(m_ticks.begin(), m_ticks.end());
    }

private:
    void read()
    {
        static const QRegularExpression said(
            "timeSetEvent \\((\\d+), |timeSetEvent => (\\d+)|timeKillEvent \\((\\d+)\\)|\\(WM_TIMER\\) hwnd \\S+ wp (\\S+)");
        while (m_program.canReadLine()) {
            const QRegularExpressionMatch line = said.match(QString::fromLatin1(m_program.readLine()));
            if (line.hasMatch() && !line.captured(1).isEmpty())
                m_settingFrameTimer = line.captured(1).toInt() == QtStick::frameIntervalMs;
            else if (line.hasMatch() && !line.captured(2).isEmpty() && m_settingFrameTimer)
                m_frameTimers.insert(line.captured(2));
            else if (line.hasMatch() && !line.captured(3).isEmpty())
                m_frameTimers.remove(line.captured(3));
            else if (line.hasMatch())
                ++m_ticks[line.captured(4)];
        }
    }

    QProcess &m_program;
    bool m_settingFrameTimer = false;
    QSet<QString> m_frameTimers;
    QHash<QString, int> m_ticks;
};

// A preview in a pane of its own, with what Wine tells of its timers: its frames' timer, and
// the timer with which it looks at its pane once a second.
struct WatchedPreview
{
    explicit WatchedPreview(const QString &module)
        : preview(module, { "wine" })
        , timers(preview.process)
    {
        pane.start("wine", { qEnvironmentVariable("PELLORIN_WINPANE") });
        if (!pane.waitForStarted() || !pane.waitForReadyRead(generousMs))
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WINEDEBUG", TimersSaid::channels());
        preview.process.setProcessEnvironment(environment);
        preview.start({ "/p", QString::fromLocal8Bit(pane.readLine()).trimmed() });
    }
    ~WatchedPreview()
    {
        pane.write("destroy\n");
        pane.waitForBytesWritten(generousMs);
        pane.waitForFinished(generousMs);
    }

    QProcess pane;
    ChildProgram preview;
    TimersSaid timers;
};
}

void tst_Wine::saver()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, openGL);

    // A program to read the clipboard, started first so that the saver covers it.
    QProcess reader;
    reader.start("wine", { qEnvironmentVariable("PELLORIN_WINPANE") });
    QVERIFY(reader.waitForStarted());
    QVERIFY(reader.waitForReadyRead(generousMs));
    reader.readLine();

    ChildProgram saver(module(), { "wine" });
    useEnvironment(saver, environment + QStringList{ "WINEDEBUG=" + TimersSaid::channels() });
    TimersSaid timers(saver.process);
    saver.start({ "/s" });
    QVERIFY(saver.process.waitForStarted());
    // A window on each of the test display's two screens, whose frames keep their pace with
    // a multimedia timer each.
    const QList<quint32> windows = waitForWindows(2);
    QCOMPARE(windows.size(), 2);
    QVERIFY(QTest::qWaitFor([&] { return timers.frameTimers() == windows.size(); }, generousMs));

    // Wine takes a while before the first frames reach the screen, on each screen in its own
    // time, and until then a screen shows the reader's window, which the saver covers later:
    // S, which copies the focused screen's picture, is pressed until the picture shows sticks.
    // The snapshot is opaque in the format that keeps alpha, as it is in the others.
    QStringList picture;
    (void)QTest::qWaitFor([&] {
        m_x.key(XTools::keyS);
        picture = ask(reader, "clipboard").split(' ');
        return picture.size() == 4 && picture.at(2).toInt() > 20;
    }, generousMs);
    QCOMPARE(picture.size(), 4);
    QVERIFY2(picture.at(2).toInt() > 20 && picture.at(3) == "0", qPrintable(picture.join(' ')));
    reader.write("destroy\n");
    reader.waitForBytesWritten(generousMs);
    reader.waitForFinished(generousMs);

    // Each window draws as chosen.
    for (quint32 window : windows)
        QCOMPARE(!m_x.children(window).isEmpty(), openGL);

    m_x.key(XTools::keyA);
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
}

// The preview lives in the pane as a true child, follows its size and ends with it. What it
// draws never reaches the screen under Wine 8, which shows no window whose parent belongs
// to another process, however it is painted.
void tst_Wine::preview()
{
    QFETCH(QStringList, environment);

    QProcess pane;
    pane.start("wine", { qEnvironmentVariable("PELLORIN_WINPANE") });
    QVERIFY(pane.waitForStarted());
    QVERIFY(pane.waitForReadyRead(generousMs));
    const QString handle = QString::fromLocal8Bit(pane.readLine()).trimmed();
    QVERIFY(handle.toULongLong() != 0);
    QCOMPARE(ask(pane, "child"), QString("none"));

    // Qt's own messages reach the debugger channel only.
    ChildProgram preview(module(), { "wine" });
    useEnvironment(preview, environment + QStringList{ "WINEDEBUG=-all,+debugstr" });
    preview.start({ "/p", handle });
    QVERIFY(preview.process.waitForStarted());
    // The preview becomes the pane's child first and takes the pane's size after.
    const QStringList wholePane{ "0", "0", "152", "112" };
    QCOMPARE(childPlace(pane, preview, wholePane), wholePane);
    QCOMPARE(ask(pane, "style"), QString("child"));

    QCOMPARE(ask(pane, "resize 200 150"), QString("done"));
    const QStringList largerPane{ "0", "0", "200", "150" };
    QCOMPARE(childPlace(pane, preview, largerPane), largerPane);

    pane.write("destroy\n");
    QVERIFY(pane.waitForBytesWritten(generousMs));
    QCOMPARE(preview.waitForEnd(), QStringLiteral("exit code 0"));
    const QByteArray messages = preview.process.readAllStandardError();
    QVERIFY2(!messages.contains("WM_DESTROY"), messages.constData());
    pane.waitForFinished(generousMs);
}

void tst_Wine::previewRests_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QByteArray>("wake");
    QTest::addColumn<QString>("answer");
    QTest::newRow("pane hidden") << QByteArray("hide") << QByteArray("show") << "done";
    QTest::newRow("settings window minimised") << QByteArray("minimize") << QByteArray("restore") << "minimized";
}

// A preview that nobody can see draws no frames: its pane is hidden, or the settings window
// that holds the pane is minimised. Meanwhile a preview in a pane that stays shown draws on.
void tst_Wine::previewRests()
{
    QFETCH(QByteArray, rest);
    QFETCH(QByteArray, wake);
    QFETCH(QString, answer);

    WatchedPreview resting(module());
    WatchedPreview shown(module());
    QVERIFY(QTest::qWaitFor([&] { return resting.timers.frameTimers() == 1 && shown.timers.frameTimers() == 1; }, generousMs));

    QCOMPARE(ask(resting.pane, rest), answer);
    QVERIFY(QTest::qWaitFor([&] { return resting.timers.frameTimers() == 0; }, generousMs));
    // It stays so while the other looks at its pane twice and draws on.
    const int looks = shown.timers.mostTicks();
    QVERIFY(QTest::qWaitFor([&] {
        return resting.timers.frameTimers() != 0 || shown.timers.frameTimers() != 1 || shown.timers.mostTicks() >= looks + 2;
    }, generousMs));
    QCOMPARE(resting.timers.frameTimers(), 0);
    QCOMPARE(shown.timers.frameTimers(), 1);

    ask(resting.pane, wake);
    QVERIFY(QTest::qWaitFor([&] { return resting.timers.frameTimers() == 1; }, generousMs));
}

void tst_Wine::settings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("owned");
    QTest::newRow("no arguments") << QStringList() << false;
    QTest::newRow("/c:1234, no such window") << QStringList{ "/c:1234" } << false;
    QTest::newRow("/c:FRAME") << QStringList{ "/c:FRAME" } << true;
    QTest::newRow("/c FRAME") << QStringList{ "/c", "FRAME" } << true;
}

// Given the host's window, the dialog belongs to it: owned by it, centred over it, and the
// host takes no input until the dialog closes.
void tst_Wine::settings()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, owned);

    QProcess host;
    host.start("wine", { qEnvironmentVariable("PELLORIN_WINPANE") });
    QVERIFY(host.waitForStarted());
    QVERIFY(host.waitForReadyRead(generousMs));
    host.readLine();
    arguments.replaceInStrings("FRAME", ask(host, "frame"));

    ChildProgram settings(module(), { "wine" });
    settings.writeSettings("[General]\r\nColor=#00ff00\r\nStick=12\r\n");
    settings.start(arguments);
    QVERIFY(settings.process.waitForStarted());
    const QList<quint32> windows = waitForWindows(1);
    QVERIFY(!windows.isEmpty());
    int green = 0;
    (void)QTest::qWaitFor([&] { return (green = countPixels(m_x.grab(windows.first()), isGreen)) > 10; }, generousMs);
    QVERIFY2(green > 10, qPrintable(QString("green pixels: %1").arg(green)));

    const QStringList place = ask(host, "owned").split(' ');
    if (owned) {
        QCOMPARE(place.size(), 4);
        const QPoint centre(place.at(0).toInt() + place.at(2).toInt() / 2, place.at(1).toInt() + place.at(3).toInt() / 2);
        // The frame covers (10, 20) to (210, 180).
        QVERIFY2((centre - QPoint(110, 100)).manhattanLength() <= 40, qPrintable(place.join(' ')));
        QCOMPARE(ask(host, "enabled"), QString("0"));
    } else {
        QCOMPARE(place, QStringList{ "none" });
        QCOMPARE(ask(host, "enabled"), QString("1"));
    }

    m_x.key(XTools::keyEscape);
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(settings.readSettings(), QByteArray("[General]\r\nColor=#00ff00\r\nStick=12\r\n"));
    QCOMPARE(ask(host, "enabled"), QString("1"));
    host.write("destroy\n");
    host.waitForBytesWritten(generousMs);
    host.waitForFinished(generousMs);
}

void tst_Wine::colourByKeyboard_data()
{
    QTest::addColumn<quint8>("key");
    QTest::newRow("Space") << XTools::keySpace;
    QTest::newRow("Return") << XTools::keyReturn;
}

// Without a mouse: Tab takes the focus from the count to the colour button, whose key opens
// the colour dialog; Escape closes it and leaves the colour, and Escape again the settings.
void tst_Wine::colourByKeyboard()
{
    QFETCH(quint8, key);

    ChildProgram settings(module(), { "wine" });
    settings.writeSettings("[General]\r\nColor=#00ff00\r\nStick=12\r\n");
    settings.start({});
    const QList<quint32> dialog = waitForWindows(1);
    QVERIFY(!dialog.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return countPixels(m_x.grab(dialog.first()), isGreen) > 10; }, generousMs));
    m_x.key(XTools::keyTab);
    m_x.key(key);
    QList<quint32> colourDialog = waitForWindows(2);
    colourDialog.removeAll(dialog.first());
    QVERIFY2(colourDialog.size() == 1, "the colour dialog opens");
    m_x.key(XTools::keyEscape);
    QVERIFY(QTest::qWaitFor([&] { return !m_x.windowsOfClass("pellorin.scr").contains(colourDialog.first()); }, generousMs));
    m_x.key(XTools::keyEscape);
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(settings.readSettings(), QByteArray("[General]\r\nColor=#00ff00\r\nStick=12\r\n"));
}

void tst_Wine::inTheUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("German") << "de_DE" << QString::fromUtf8("Einstellungen") << false;
    QTest::newRow("Japanese") << "ja_JP" << QString::fromUtf8("\u8a2d\u5b9a") << false;
    QTest::newRow("Arabic") << "ar_EG" << QString::fromUtf8("\u0627\u0644\u0625\u0639\u062f\u0627\u062f\u0627\u062a") << true;
}

// Windows' display language, which Wine takes from LANG: the dialog speaks it, and where the
// language is written from right to left, the fields stand on the left of their labels.
void tst_Wine::inTheUsersLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, title);
    QFETCH(bool, rightToLeft);

    // Wine reads the language through the C library, which needs the locale made.
    QTemporaryDir locales;
    const QString made = locales.filePath(locale + ".UTF-8");
    QProcess::execute("localedef", { "-i", locale, "-f", "UTF-8", made });
    QVERIFY2(QFileInfo(made).isDir(), qPrintable(made));

    ChildProgram settings(module(), { "wine" });
    settings.writeSettings("[General]\r\nColor=#00ff00\r\nStick=12\r\n");
    useEnvironment(settings, { "LOCPATH=" + locales.path(), "LANG=" + locale + ".UTF-8" });
    settings.start({});
    const QList<quint32> dialog = waitForWindows(1);
    QVERIFY(!dialog.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_x.title(dialog.first()), title, generousMs);

    // The colour button's face, by far the most of the picture in its colour.
    const auto greenMiddle = [&](int *width) {
        const QImage picture = m_x.grab(dialog.first());
        *width = picture.width();
        qint64 sum = 0;
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == qRgb(0, 255, 0))
                    sum += x, ++count;
        return count > 100 ? int(sum / count) : -1;
    };
    int width = 0;
    int middle = -1;
    QVERIFY(QTest::qWaitFor([&] { return (middle = greenMiddle(&width)) >= 0; }, generousMs));
    QVERIFY2((middle < width / 2) == rightToLeft, qPrintable(QString("the colour's middle at %1 of %2").arg(middle).arg(width)));
    m_x.key(XTools::keyEscape);
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
}

// The window that owns the dialog goes: the dialog goes with it, saving, as if the user had
// closed it, and the program ends normally.
void tst_Wine::settingsHostThatGoes()
{
    QProcess host;
    host.start("wine", { qEnvironmentVariable("PELLORIN_WINPANE") });
    QVERIFY(host.waitForStarted());
    QVERIFY(host.waitForReadyRead(generousMs));
    host.readLine();
    const QString frame = ask(host, "frame");

    ChildProgram settings(module(), { "wine" });
    settings.writeSettings("[General]\r\nColor=#00ff00\r\nStick=12\r\n");
    const QDateTime written = QFileInfo(settings.settingsPath()).lastModified();
    settings.start({ "/c:" + frame });
    QVERIFY(settings.process.waitForStarted());
    const QList<quint32> windows = waitForWindows(1);
    QVERIFY(!windows.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return countPixels(m_x.grab(windows.first()), isGreen) > 10; }, generousMs));
    QCOMPARE(ask(host, "owned").split(' ').size(), 4);

    host.write("destroy\n");
    QVERIFY(host.waitForBytesWritten(generousMs));
    QVERIFY(host.waitForFinished(generousMs));
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
    QVERIFY(QFileInfo(settings.settingsPath()).lastModified() > written);
    QCOMPARE(settings.readSettings(), QByteArray("[General]\r\nColor=#00ff00\r\nStick=12\r\n"));
}

// A module in a folder the user cannot write, as in System32: the settings go to the user's
// own file under AppData, quietly.
void tst_Wine::readOnlyFolder()
{
    const QString userFile = qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" + qEnvironmentVariable("USER", "root")
                             + "/AppData/Local/Pellorin/Pellorin.ini";
    QFile::remove(userFile);
    ChildProgram settings(module(), { "wine" });
    const QByteArray previous("[General]\r\nColor=#00ff00\r\nStick=12\r\n");
    settings.writeSettings(previous);
    QVERIFY2(QProcess::execute("chattr", { "+i", settings.folder() }) == 0, "an immutable folder can be made");
    const auto restore = qScopeGuard([&] {
        QProcess::execute("chattr", { "-i", settings.folder() });
        QFile::remove(userFile);
    });

    settings.start({});
    QVERIFY(settings.process.waitForStarted());
    const QList<quint32> windows = waitForWindows(1);
    QVERIFY(!windows.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return countPixels(m_x.grab(windows.first()), isGreen) > 10; }, generousMs));
    m_x.key(XTools::keyEscape);
    // No message: the program ends as the dialog closes.
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
    QFile saved(userFile);
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(userFile));
    QCOMPARE(saved.readAll(), previous);
    QCOMPARE(settings.readSettings(), previous);
}

// Windows without a graphics driver offers OpenGL 1.1 alone: Mesa held to what such a
// computer has. Even with OpenGL asked for, which it cannot give, the program says so once
// and draws with Qt's raster painter: the saver and the dialog show the sticks, and the
// preview lives in its pane (whose pixels Wine does not show).
void tst_Wine::weakOpenGL_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("saver") << "/s";
    QTest::newRow("preview") << "/p";
    QTest::newRow("settings") << "";
}

void tst_Wine::weakOpenGL()
{
    QFETCH(QString, mode);

    QProcess pane;
    QStringList arguments = mode.isEmpty() ? QStringList() : QStringList{ mode };
    if (mode == "/p") {
        pane.start("wine", { qEnvironmentVariable("PELLORIN_WINPANE") });
        QVERIFY(pane.waitForStarted());
        QVERIFY(pane.waitForReadyRead(generousMs));
        arguments << QString::fromLocal8Bit(pane.readLine()).trimmed();
    }
    ChildProgram program(module(), { "wine" });
    useEnvironment(program, { "MESA_GL_VERSION_OVERRIDE=1.1", "MESA_EXTENSION_MAX_YEAR=1996", "PELLORIN_RENDERER=opengl" });
    program.writeSettings("[General]\r\nColor=#ffffff\r\nStick=12\r\n");
    program.start(arguments);
    QVERIFY(program.process.waitForStarted());

    if (mode == "/p") {
        const QStringList wholePane{ "0", "0", "152", "112" };
        QCOMPARE(childPlace(pane, program, wholePane), wholePane);
        pane.write("destroy\n");
        QVERIFY(pane.waitForBytesWritten(generousMs));
        pane.waitForFinished(generousMs);
    } else {
        const QList<quint32> windows = waitForWindows(1);
        QVERIFY(!windows.isEmpty());
        QVERIFY2(QTest::qWaitFor([&] { return countPixels(m_x.grab(windows.first()), isLit) > 10; }, generousMs),
                 "the window shows the sticks");
        m_x.key(mode == "/s" ? XTools::keyA : XTools::keyEscape);
    }
    QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(program.process.readAllStandardError().count("OpenGL cannot draw the scene"), 1);
    QCOMPARE(program.readSettings(), QByteArray("[General]\r\nColor=#ffffff\r\nStick=12\r\n"));
}

// Runs a Wine program in the given prefix and waits until every program of the prefix has
// ended (an installer's and an uninstaller's work goes on in processes of their own).
static int wineIn(const QString &prefix, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEPREFIX", prefix);
    QProcess wine;
    wine.setProcessEnvironment(environment);
    wine.start("wine", arguments);
    if (!wine.waitForFinished(5 * generousMs))
        return -1;
    if (output)
        *output = wine.readAllStandardOutput();
    QProcess server;
    server.setProcessEnvironment(environment);
    server.start("wineserver", { "-w" });
    server.waitForFinished(5 * generousMs);
    return wine.exitCode();
}

static QString registryValue(const QString &prefix, const QString &key, const QString &name)
{
    QByteArray output;
    if (wineIn(prefix, { "reg", "query", key, "/v", name }, &output) != 0)
        return QString();
    const QString line = QString::fromLocal8Bit(output).split('\n').filter(name).value(0).trimmed();
    return line.section(QRegularExpression("\\s+"), 2);
}

void tst_Wine::installer_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("root");
    QTest::newRow("all users") << "/AllUsers" << "drive_c/windows/system32/Pellorin.scr" << "HKLM";
    QTest::newRow("current user") << "/CurrentUser" << "drive_c/users/USER/AppData/Local/Programs/Pellorin/Pellorin.scr"
                                  << "HKCU";
}

// The installer in a fresh prefix, silently: the module where Windows lists it, identical to
// the build; an uninstall entry; Pellorin the current screen saver; the module runs. The
// silent uninstall takes module and entry away, and leaves the user's own settings.
void tst_Wine::installer()
{
    QFETCH(QString, mode);
    QFETCH(QString, place);
    QFETCH(QString, root);

    const QString installer = qEnvironmentVariable("PELLORIN_INSTALLER");
    QVERIFY2(QFile::exists(installer), "PELLORIN_INSTALLER names the installer");
    QTemporaryDir prefix;
    const auto end = qScopeGuard([&] { QProcess::execute("env", { "WINEPREFIX=" + prefix.path(), "wineserver", "-k" }); });
    QVERIFY(copyPrefix(prefix.path()));
    place.replace("USER", qEnvironmentVariable("USER", "root"));
    const QString installed = prefix.filePath(place);
    const QString entry = root + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pellorin";
    const QString desktop = "HKCU\\Control Panel\\Desktop";

    QCOMPARE(wineIn(prefix.path(), { installer, "/S", mode }), 0);
    QFile built(module());
    QFile copy(installed);
    QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(installed));
    QVERIFY(built.open(QIODevice::ReadOnly));
    QVERIFY2(copy.readAll() == built.readAll(), "the installed module is the one built");
    copy.close();
    QCOMPARE(registryValue(prefix.path(), entry, "DisplayName"), QString("Pellorin"));
    QCOMPARE(registryValue(prefix.path(), entry, "DisplayVersion"), QString(PELLORIN_VERSION));
    QCOMPARE(registryValue(prefix.path(), entry, "Publisher"), QString(PELLORIN_PUBLISHER));
    QVERIFY(registryValue(prefix.path(), entry, "DisplayIcon").endsWith("Pellorin.scr,0"));
    QVERIFY(!registryValue(prefix.path(), entry, "UninstallString").isEmpty());
    const QString current = registryValue(prefix.path(), desktop, "SCRNSAVE.EXE");
    QVERIFY2(current.endsWith("Pellorin.scr"), qPrintable(current));

    QProcess saver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEPREFIX", prefix.path());
    saver.setProcessEnvironment(environment);
    saver.start("wine", { installed, "/s" });
    QVERIFY(!waitForWindows(1).isEmpty());
    m_x.key(XTools::keyA);
    QCOMPARE(waitForEnd(saver), QStringLiteral("exit code 0"));

    // The user's own settings stay; a screen saver the user chose since stays too.
    const QString settings = prefix.filePath("drive_c/users/" + qEnvironmentVariable("USER", "root") + "/AppData/Local/Pellorin/Pellorin.ini");
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\r\nStick=9\r\n");
    file.close();
    const bool otherSaver = root == "HKCU";
    if (otherSaver)
        QCOMPARE(wineIn(prefix.path(), { "reg", "add", desktop, "/v", "SCRNSAVE.EXE", "/d", "C:\\windows\\system32\\other.scr", "/f" }), 0);

    const QString location = registryValue(prefix.path(), entry, "InstallLocation");
    QCOMPARE(wineIn(prefix.path(), { location + "\\Uninstall.exe", "/S", mode }), 0);
    QVERIFY(!QFile::exists(installed));
    QVERIFY(registryValue(prefix.path(), entry, "DisplayName").isEmpty());
    QCOMPARE(registryValue(prefix.path(), desktop, "SCRNSAVE.EXE"), otherSaver ? QString("C:\\windows\\system32\\other.scr") : QString());
    QVERIFY(QFile::exists(settings));
}

// The settings dialog and its About box as the module shows them: their windows' sizes, and
// how far the colour button's fill lies from the button's edge, across and down.
struct tst_Wine::Dialogs
{
    QSize settings;
    QSize about;
    QPoint rim;
};

// How far the fill of the colour button in a picture of the settings dialog lies from the
// button's border, across and down: the fill is the widest run of its colour, the border the
// first pixel beyond it darker than the button's face.
static QPoint colourButtonRim(const QImage &picture, QRgb fill)
{
    QRect found;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width();) {
            int end = x;
            while (end < picture.width() && picture.pixel(end, y) == fill)
                ++end;
            if (end - x > qMax(40, found.width()))
                found = QRect(x, y, end - x, 1);
            else if (end - x == found.width() && x == found.x() && y == found.bottom() + 1)
                found.setBottom(y);
            x = qMax(end, x + 1);
        }
    }
    if (found.isEmpty())
        return QPoint();
    const auto distance = [&](QPoint from, QPoint step) {
        int steps = 0;
        for (QPoint at = from + step; picture.rect().contains(at) && qGray(picture.pixel(at)) > 200; at += step)
            ++steps;
        return steps + 1;
    };
    return QPoint(distance(QPoint(found.left(), found.center().y()), QPoint(-1, 0)),
                  distance(QPoint(found.center().x(), found.top()), QPoint(0, -1)));
}

tst_Wine::Dialogs tst_Wine::dialogs(int dpi)
{
    Dialogs shown;
    ChildProgram settings(module(), { "wine" });
    settings.writeSettings("[General]\r\nColor=#00ff00\r\nStick=12\r\n");
    settings.start({});
    const QList<quint32> windows = waitForWindows(1);
    if (windows.isEmpty())
        return shown;
    const quint32 dialog = windows.first();
    (void)QTest::qWaitFor([&] { return !(shown.rim = colourButtonRim(m_x.grab(dialog), qRgb(0, 255, 0))).isNull(); }, generousMs);
    const QRect geometry = m_x.geometry(dialog);
    shown.settings = geometry.size();

    // About... stands at the dialog's bottom right corner.
    const int inside = 20 * dpi / 96;
    m_x.moveMouse(geometry.right() - inside, geometry.bottom() - inside);
    m_x.click(1);
    QList<quint32> both;
    (void)QTest::qWaitFor([&] { return (both = waitForWindows(2)).size() == 2; }, generousMs);
    both.removeAll(dialog);
    if (!both.isEmpty())
        shown.about = m_x.geometry(both.first()).size();
    m_x.key(XTools::keyEscape);
    (void)QTest::qWaitFor([&] { return waitForWindows(1).size() == 1; }, generousMs);
    m_x.key(XTools::keyEscape);
    settings.waitForEnd();
    return shown;
}

void tst_Wine::highResolution_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("rim");
    QTest::newRow("125 %, 120 dpi") << 120 << 7;
    QTest::newRow("150 %, 144 dpi") << 144 << 8;
    QTest::newRow("200 %, 192 dpi") << 192 << 11;
}

// Most Windows laptops run at 125 to 200 %: the saver covers each monitor exactly, the
// preview fills its pane, the dialogs grow with the larger font, laid out whole, and the
// colour button's rim is what its logical resolution gives.
void tst_Wine::highResolution()
{
    QFETCH(int, dpi);
    QFETCH(int, rim);
    const QList<QRect> screens = XTools::screens();
    // Qt gives a dialog at most two thirds of its screen, or its least size.
    if (std::any_of(screens.begin(), screens.end(), [](const QRect &screen) { return screen.height() < 1200; }))
        QSKIP("the dialogs at 200 % take their full size on screens of 1200 pixels' height: tst_wine_highdpi shows them");
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    const auto setResolution = [&](int dots) {
        return wineIn(prefix, { "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                                QString::number(dots), "/f" }) == 0;
    };
    const auto normal = qScopeGuard([&] { setResolution(96); });
    QVERIFY(setResolution(96));
    const Dialogs before = dialogs(96);
    QCOMPARE(before.rim, QPoint(6, 6));
    QVERIFY(!before.about.isEmpty());
    QVERIFY(setResolution(dpi));

    ChildProgram saver(module(), { "wine" });
    saver.start({ "/s" });
    const auto fromTheLeft = [](QList<QRect> rects) {
        std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
        return rects;
    };
    QList<QRect> covered;
    for (quint32 window : waitForWindows(screens.size()))
        covered << m_x.geometry(window);
    QCOMPARE(fromTheLeft(covered), fromTheLeft(screens));
    m_x.key(XTools::keyA);
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));

    QProcess pane;
    pane.start("wine", { qEnvironmentVariable("PELLORIN_WINPANE") });
    QVERIFY(pane.waitForStarted());
    QVERIFY(pane.waitForReadyRead(generousMs));
    ChildProgram preview(module(), { "wine" });
    preview.start({ "/p", QString::fromLocal8Bit(pane.readLine()).trimmed() });
    const QStringList paneSize = ask(pane, "pane").split(' ').mid(2);
    const QStringList wholePane = QStringList{ "0", "0" } + paneSize;
    QCOMPARE(childPlace(pane, preview, wholePane), wholePane);
    pane.write("destroy\n");
    QVERIFY(pane.waitForBytesWritten(generousMs));
    QCOMPARE(preview.waitForEnd(), QStringLiteral("exit code 0"));
    pane.waitForFinished(generousMs);

    const Dialogs after = dialogs(dpi);
    QCOMPARE(after.rim, QPoint(rim, rim));
    const qreal larger = dpi / 96.0;
    for (const auto &[grown, first] : { std::make_pair(after.settings, before.settings), std::make_pair(after.about, before.about) }) {
        QVERIFY2(grown.width() >= first.width() * larger * 0.9 && grown.height() >= first.height() * larger * 0.9,
                 qPrintable(QString("%1x%2 at 96 dpi, %3x%4 at %5").arg(first.width()).arg(first.height())
                                .arg(grown.width()).arg(grown.height()).arg(dpi)));
    }
}

// Windows' black high-contrast scheme, with the visual styles off as Windows turns them off
// for it: the link in the scheme's own link colour, yellow, and nowhere the dark blue of an
// ordinary link, which cannot be read on black.
void tst_Wine::highContrast()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    const QList<std::pair<QString, QString>> scheme{
        { "Window", "0 0 0" },          { "WindowText", "255 255 255" }, { "ButtonFace", "0 0 0" },
        { "ButtonText", "255 255 255" }, { "Hilight", "26 235 255" },     { "HilightText", "0 0 0" },
        { "GrayText", "63 242 63" },     { "HotTrackingColor", "255 255 0" },
    };
    for (const auto &[name, value] : scheme)
        QCOMPARE(wineIn(prefix, { "reg", "add", "HKCU\\Control Panel\\Colors", "/v", name, "/t", "REG_SZ", "/d", value, "/f" }), 0);
    QCOMPARE(wineIn(prefix, { "reg", "add", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", "/v",
                              "ThemeActive", "/t", "REG_SZ", "/d", "0", "/f" }),
             0);

    ChildProgram settings(module(), { "wine" });
    settings.writeSettings("[General]\r\nColor=#ff0000\r\nStick=12\r\n");
    settings.start({});
    const QList<quint32> dialog = waitForWindows(1);
    QVERIFY(!dialog.isEmpty());
    const auto isYellow = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80; };
    QImage picture;
    (void)QTest::qWaitFor([&] { return countPixels(picture = m_x.grab(dialog.first()), isYellow) > 20; }, generousMs);
    QVERIFY2(countPixels(picture, isYellow) > 20, "the link is drawn in the scheme's link colour");
    QVERIFY2(countPixels(picture, [](QRgb p) { return qGray(p) < 20; }) > picture.width() * picture.height() / 2,
             "the dialog is drawn in the scheme's black");
    const auto isUnreadableBlue = [](QRgb p) {
        return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60 && QtLinkLabel::contrast(QColor(p), Qt::black) < QtLinkLabel::readableContrast;
    };
    QCOMPARE(countPixels(picture, isUnreadableBlue), 0);
    m_x.key(XTools::keyEscape);
    QCOMPARE(settings.waitForEnd(), QStringLiteral("exit code 0"));
}

QTEST_MAIN(tst_Wine)
#include "tst_wine.moc"
