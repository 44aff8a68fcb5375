/*
 * Checks the built package file in two independent tests, one that only reads it and one that
 * changes the system. The second installs it, records its files while dpkg still knows them, draws
 * into a host window, and after removal looks for each recorded file. Package commands go through
 * one helper that turns a hang or crash into a failing result.
 */
#include "ChildProgram.h"
#include "Generous.h"
#include "Pixels.h"
#include "TestHost.h"
#include "XTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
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
    void installDrawRemove();

private:
    XTools m_x;
};


// Returns the exit code, or -1 if the program does not start, crashes or outlasts the wait, so
// comparing with 0 catches each of these. The output is standard output alone, and stays untouched
// when the wait fails.
static int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps package configuration from asking questions, which nobody would answer here.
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

// No error and no warning, run as a user would run it (lintian warns root off).
void tst_DebPackage::lintianAccepts()
{
    QProcess lintian;
    // The prefix may be empty or hold a command that switches user; taking the first entry of the
    // joined list as the program works for both.
    const QStringList command = ChildProgram::asOrdinaryUser() + QStringList{ "lintian", "--fail-on", "error,warning", PELLORIN_DEB_PACKAGE };
    lintian.start(command.first(), command.mid(1));
    QVERIFY(lintian.waitForFinished(generousMs));
    const QByteArray said = lintian.readAllStandardOutput() + lintian.readAllStandardError();
    QVERIFY2(lintian.exitStatus() == QProcess::NormalExit && lintian.exitCode() == 0, said.constData());
    QVERIFY2(!said.contains("W: ") && !said.contains("E: "), said.constData());
}

void tst_DebPackage::installDrawRemove()
{
    if (geteuid() != 0)
        QSKIP("installing a package needs root");
    const QString package = QStringLiteral(PELLORIN_DEB_PACKAGE);
    QVERIFY(QFile::exists(package));

    // Set up before the install, because a failing check returns from the function at once and a
    // half-done install must go too. After a full pass it runs a second removal, whose result is
    // ignored.
    const auto remove = qScopeGuard([] { run("apt-get", { "remove", "-y", "-qq", "pellorin" }); });
    QCOMPARE(run("apt-get", { "install", "-y", "-qq", package }), 0);
    QByteArray listed;
    QCOMPARE(run("dpkg", { "-L", "pellorin" }, &listed), 0);
    QStringList files;
    for (const QByteArray &line : listed.split('\n')) {
        // dpkg also lists directories, such as /usr, which outlive the package; only files are
        // kept. The empty piece after the last newline drops out here as well.
        if (QFileInfo(QString::fromUtf8(line)).isFile())
            files << QString::fromUtf8(line);
    }
    QVERIFY2(files.contains("/usr/libexec/xscreensaver/pellorin"), qPrintable(files.join(' ')));
    QVERIFY2(files.contains("/usr/share/xscreensaver/config/pellorin.xml"), qPrintable(files.join(' ')));

    {
        TestHost host(QSize(200, 150));
        QProcess hack;
        // The window id is passed in hexadecimal: 4194311 becomes "0x400007".
        hack.start("/usr/libexec/xscreensaver/pellorin", { "-window-id", "0x" + QString::number(host.id(), 16) });
        QVERIFY(hack.waitForStarted());
        int lit = 0;
        QVERIFY2(QTest::qWaitFor([&] { return (lit = countPixels(m_x.grab(host.id()), isLit)) > 20; }, generousMs),
                 qPrintable(QString("lit pixels: %1").arg(lit)));
        // The hack has to notice that its window is gone and end by itself with code 0, before the
        // package is removed below.
        QVERIFY(host.destroy());
        QCOMPARE(waitForEnd(hack), QStringLiteral("exit code 0"));
    }

    QCOMPARE(run("dpkg-query", { "--show", "--showformat=${Version}", "pellorin" }, &listed), 0);
    QCOMPARE(listed, QByteArray(PELLORIN_VERSION));
    QCOMPARE(run("apt-get", { "remove", "-y", "-qq", "pellorin" }), 0);
    // Removing, unlike purging, keeps configuration files, so a package that gained one would fail
    // here.
    for (const QString &file : files)
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file + " is left"));
}

QTEST_MAIN(tst_DebPackage)
#include "tst_debpackage.moc"
