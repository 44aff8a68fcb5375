#include "ChildProgram.h"
#include "Generous.h"
#include "OrdinaryUser.h"
#include "Pixels.h"
#include "TestHost.h"
#include "XTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The Debian package as a user installs it: Debian's own checker finds nothing to say of it,
// apt installs it with what it needs, the installed hack draws, and removing the package
// takes all its files away; the package goes whatever happens to the test.
class tst_DebPackage : public QObject
{
    Q_OBJECT

private slots:
    void lintianAccepts();
    void dependsOnItsQt();
    void installDrawRemove();
    void asDesktopsExpect();
    void upgrade();

private:
    // Whether the installed hack draws in a window of the test's, started as XScreenSaver
    // starts it, or by the given command.
    bool hackDraws(const QString &program = QStringLiteral("/usr/libexec/xscreensaver/pellorin")) const;

    XTools m_x;
};


static int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DEBIAN_FRONTEND", "noninteractive");
    environment.remove("LD_PRELOAD");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(generousMs))
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// No error and no warning, run as a user would run it (lintian warns root off), on a copy
// that user may read: the package itself has the mode its builder's umask gave it.
void tst_DebPackage::lintianAccepts()
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QFileInfo(PELLORIN_DEB_PACKAGE).fileName());
    QVERIFY(QFile::copy(PELLORIN_DEB_PACKAGE, package));
    const QFileDevice::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(package, readable) && QFile::setPermissions(folder.path(), readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    QProcess lintian;
    const QStringList command = asOrdinaryUser() + QStringList{ "lintian", "--fail-on", "error,warning", package };
    lintian.start(command.first(), command.mid(1));
    QVERIFY(lintian.waitForFinished(generousMs));
    const QByteArray said = lintian.readAllStandardOutput() + lintian.readAllStandardError();
    QVERIFY2(lintian.exitStatus() == QProcess::NormalExit && lintian.exitCode() == 0, said.constData());
    QVERIFY2(!said.contains("W: ") && !said.contains("E: "), said.constData());
}

// The package built with one Qt asks for that Qt alone, and for Qt's Wayland plugin (and with
// Qt 5 the layer shell's), which Qt loads at run time.
void tst_DebPackage::dependsOnItsQt()
{
    QByteArray depends;
    QCOMPARE(run("dpkg-deb", { "--field", PELLORIN_DEB_PACKAGE, "Depends" }, &depends), 0);
    const bool qt6 = qEnvironmentVariable("PELLORIN_QT_VERSION") == "6";
    const QList<QByteArray> wanted = qt6 ? QList<QByteArray>{ "libqt6", "qt6-wayland" }
                                         : QList<QByteArray>{ "libqt5", "qtwayland5", "layer-shell-qt" };
    const QList<QByteArray> unwanted = qt6 ? QList<QByteArray>{ "libqt5", "qtwayland5" } : QList<QByteArray>{ "libqt6", "qt6-" };
    for (const QByteArray &name : wanted)
        QVERIFY2(depends.contains(name), depends.constData());
    for (const QByteArray &name : unwanted)
        QVERIFY2(!depends.contains(name), depends.constData());
}

bool tst_DebPackage::hackDraws(const QString &program) const
{
    TestHost host(QSize(200, 150));
    QProcess hack;
    hack.start(program, { "-window-id", "0x" + QString::number(host.id(), 16) });
    const bool drew = hack.waitForStarted() && QTest::qWaitFor([&] { return countPixels(m_x.grab(host.id()), isLit) > 20; }, generousMs);
    return host.destroy() && waitForEnd(hack) == QStringLiteral("exit code 0") && drew;
}

// The files a package installs, as dpkg knows them.
static QStringList installedFiles()
{
    QByteArray listed;
    run("dpkg", { "-L", "pellorin" }, &listed);
    QStringList files;
    for (const QByteArray &line : listed.split('\n')) {
        if (QFileInfo(QString::fromUtf8(line)).isFile())
            files << QString::fromUtf8(line);
    }
    return files;
}

// The package with one file more, in a folder of its own, as an earlier release may have
// installed a file that a later one no longer has.
static bool repackWithFile(const QString &package, const QString &file, const QString &repacked)
{
    QTemporaryDir tree;
    if (run("dpkg-deb", { "--raw-extract", package, tree.path() }) != 0 || !QDir(tree.path()).mkpath(QFileInfo(file).path()))
        return false;
    QFile added(tree.filePath(file));
    if (!added.open(QIODevice::WriteOnly) || added.write("retired\n") != 8)
        return false;
    added.close();
    return run("dpkg-deb", { "--root-owner-group", "--build", tree.path(), repacked }) == 0;
}

// The next release installed over an earlier one, as apt upgrades it: the earlier is this
// build's package with a file that the later no longer has, the later the same build
// packaged again with a higher version. The hack works before and after, and what is
// installed is the later package's, to the file.
void tst_DebPackage::upgrade()
{
    if (geteuid() != 0)
        QSKIP("installing a package needs root");
    QTemporaryDir later;
    const QString version = QStringLiteral(PELLORIN_VERSION ".1");
    QCOMPARE(run("cpack", { "--config", PELLORIN_BUILD_DIR "/CPackConfig.cmake", "-B", later.path(),
                            "-D", "CPACK_PACKAGE_VERSION=" + version, "-D", "CPACK_DEBIAN_FILE_NAME=later.deb" }),
             0);
    const QString laterPackage = later.filePath("later.deb");
    QVERIFY(QFile::exists(laterPackage));
    const QString retired = QStringLiteral("usr/lib/pellorin/retired");
    const QString earlierPackage = later.filePath("earlier.deb");
    QVERIFY(repackWithFile(PELLORIN_DEB_PACKAGE, retired, earlierPackage));

    const auto remove = qScopeGuard([] { run("apt-get", { "remove", "-y", "-qq", "pellorin" }); });
    QCOMPARE(run("apt-get", { "install", "-y", "-qq", earlierPackage }), 0);
    QVERIFY(installedFiles().contains('/' + retired));
    QVERIFY(hackDraws());
    QCOMPARE(run("apt-get", { "install", "-y", "-qq", laterPackage }), 0);
    QByteArray installed;
    QCOMPARE(run("dpkg-query", { "--show", "--showformat=${Version}", "pellorin" }, &installed), 0);
    QCOMPARE(QString::fromUtf8(installed), version);
    QVERIFY(hackDraws());

    QByteArray contents;
    QCOMPARE(run("dpkg-deb", { "--fsys-tarfile", laterPackage }, &contents), 0);
    QProcess list;
    list.start("tar", { "--list", "--file=-" });
    list.write(contents);
    list.closeWriteChannel();
    QVERIFY(list.waitForFinished(generousMs));
    QStringList laterFiles;
    for (const QByteArray &line : list.readAllStandardOutput().split('\n')) {
        const QString file = QString::fromUtf8(line).mid(1);
        if (!file.endsWith('/') && !file.isEmpty())
            laterFiles << file;
    }
    QStringList files = installedFiles();
    files.sort();
    laterFiles.sort();
    QCOMPARE(files, laterFiles);
    QVERIFY(!QFileInfo::exists('/' + retired));
    QVERIFY(!QFileInfo::exists('/' + QFileInfo(retired).path()));

    QCOMPARE(run("apt-get", { "remove", "-y", "-qq", "pellorin" }), 0);
    for (const QString &file : qAsConst(files))
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file + " is left"));
}

void tst_DebPackage::installDrawRemove()
{
    if (geteuid() != 0)
        QSKIP("installing a package needs root");
    const QString package = QStringLiteral(PELLORIN_DEB_PACKAGE);
    QVERIFY(QFile::exists(package));

    const auto remove = qScopeGuard([] { run("apt-get", { "remove", "-y", "-qq", "pellorin" }); });
    QCOMPARE(run("apt-get", { "install", "-y", "-qq", package }), 0);
    const QStringList files = installedFiles();
    QVERIFY2(files.contains("/usr/libexec/xscreensaver/pellorin"), qPrintable(files.join(' ')));
    QVERIFY2(files.contains("/usr/share/xscreensaver/config/pellorin.xml"), qPrintable(files.join(' ')));

    QVERIFY(hackDraws());

    QByteArray installed;
    QCOMPARE(run("dpkg-query", { "--show", "--showformat=${Version}", "pellorin" }, &installed), 0);
    QCOMPARE(installed, QByteArray(PELLORIN_VERSION));
    QCOMPARE(run("apt-get", { "remove", "-y", "-qq", "pellorin" }), 0);
    for (const QString &file : files)
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file + " is left"));
}

// Where a Linux desktop looks for a program: on the PATH under its name, in the menus by its
// desktop entry, whose command opens the settings dialog and whose icon the icon theme has
// at its sizes, and in the software centres by its AppStream metainfo; the desktop's own
// checkers find nothing to say of either.
void tst_DebPackage::asDesktopsExpect()
{
    if (geteuid() != 0)
        QSKIP("installing a package needs root");
    const auto remove = qScopeGuard([] { run("apt-get", { "remove", "-y", "-qq", "pellorin" }); });
    QCOMPARE(run("apt-get", { "install", "-y", "-qq", PELLORIN_DEB_PACKAGE }), 0);

    QCOMPARE(QStandardPaths::findExecutable("pellorin"), QStringLiteral("/usr/bin/pellorin"));
    QVERIFY(hackDraws("pellorin"));

    const QString entry = QStringLiteral("/usr/share/applications/" PELLORIN_ID ".desktop");
    const QString metainfo = QStringLiteral("/usr/share/metainfo/" PELLORIN_ID ".metainfo.xml");
    QByteArray said;
    QCOMPARE(run("desktop-file-validate", { entry }, &said), 0);
    QCOMPARE(said, QByteArray());
    QCOMPARE(run("appstreamcli", { "validate", "--no-net", metainfo }, &said), 0);

    const QSettings desktopEntry(entry, QSettings::IniFormat);
    const QString icon = desktopEntry.value("Desktop Entry/Icon").toString();
    for (int size : { 16, 32, 48, 64, 128, 256 }) {
        const QString file = QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon);
        QCOMPARE(QImage(file).size(), QSize(size, size));
    }

    // The menu's command, as the desktop runs it, opens the dialog.
    QProcess dialog;
    const QStringList command = QProcess::splitCommand(desktopEntry.value("Desktop Entry/Exec").toString());
    QVERIFY(!command.isEmpty());
    dialog.start(command.first(), command.mid(1));
    QList<quint32> windows;
    QVERIFY(QTest::qWaitFor([&] { return !(windows = m_x.windowsOf(dialog.processId())).isEmpty(); }, generousMs));
    QCOMPARE(m_x.title(windows.first()), QStringLiteral("Settings"));
    QVERIFY(QTest::qWaitFor([&] { return countPixels(m_x.grab(windows.first()), isLit) > 0; }, generousMs));
    m_x.key(XTools::keyEscape);
    QCOMPARE(waitForEnd(dialog), QStringLiteral("exit code 0"));

    // The autostart entry's command, copied where the user's session starts it, waits for
    // the desktop to be idle (where the build can tell), until the session's end.
    const QString autostart = QStringLiteral("/usr/share/pellorin/autostart/" PELLORIN_ID ".Idle.desktop");
    QCOMPARE(run("desktop-file-validate", { autostart }, &said), 0);
    QCOMPARE(said, QByteArray());
    const QStringList idle = QProcess::splitCommand(QSettings(autostart, QSettings::IniFormat).value("Desktop Entry/Exec").toString());
    QVERIFY(!idle.isEmpty());
    QTemporaryDir runtime;
    QProcess waiter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    waiter.setProcessEnvironment(environment);
    waiter.start(idle.first(), idle.mid(1));
    if (qEnvironmentVariable("PELLORIN_QT_VERSION") == "6") {
        QCOMPARE(waitForEnd(waiter), QStringLiteral("exit code 1"));
        QVERIFY(waiter.readAllStandardError().startsWith("Pellorin: this desktop does not say when it is idle"));
        return;
    }
    QVERIFY(QTest::qWaitFor([&] { return !QDir(runtime.path()).entryList({ "pellorin-idle-*.lock" }).isEmpty(); }, generousMs));
    waiter.terminate();
    QCOMPARE(waitForEnd(waiter), QStringLiteral("exit code 0"));
    QCOMPARE(waiter.readAllStandardError(), QByteArray());
}

QTEST_MAIN(tst_DebPackage)
#include "tst_debpackage.moc"
