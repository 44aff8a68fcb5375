/*
 * Feeds argument lists to CommandLine and checks the mode and host handle it derives from them. A
 * table of hand-picked rows pins the edge cases, and a loop over generated lists compares the
 * class with the expectations in ArgumentLists. Each case builds a fresh CommandLine from the
 * whole list, program name included, so entry 0 is never the option.
 */
#include "ArgumentLists.h"
#include "app/CommandLine.h"

#include <QtTest>

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void mode_data();
    void mode();
    void generatedCommandLines();
};

// Lets the enum be stored in the table's cells and fetched back by type. It has to stand at global
// scope, ahead of the first use in addColumn.
Q_DECLARE_METATYPE(CommandLine::Mode)

void tst_CommandLine::mode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QString>("handle");

    const QString program = QStringLiteral("Pellorin.scr");
    QTest::newRow("no arguments") << QStringList{ program } << CommandLine::Settings << QString();
    QTest::newRow("empty entry") << QStringList{ program, "" } << CommandLine::Settings << QString();
    // The second character of entry 1 picks the mode, so a lone "s" has none to look at and falls
    // back to Settings, while "xs" further down starts the saver.
    QTest::newRow("one character s") << QStringList{ program, "s" } << CommandLine::Settings << QString();
    QTest::newRow("/s") << QStringList{ program, "/s" } << CommandLine::Saver << QString();
    QTest::newRow("/S") << QStringList{ program, "/S" } << CommandLine::Saver << QString();
    QTest::newRow("-s") << QStringList{ program, "-s" } << CommandLine::Saver << QString();
    QTest::newRow("xs, first character not examined") << QStringList{ program, "xs" } << CommandLine::Saver << QString();
    QTest::newRow("/save, rest not examined") << QStringList{ program, "/save" } << CommandLine::Saver << QString();
    QTest::newRow("/s with more entries") << QStringList{ program, "/s", "1", "2" } << CommandLine::Saver << QString();
    QTest::newRow("/c") << QStringList{ program, "/c" } << CommandLine::Settings << QString();
    QTest::newRow("/c:1234") << QStringList{ program, "/c:1234" } << CommandLine::Settings << QString("1234");
    QTest::newRow("/c 1234") << QStringList{ program, "/c", "1234" } << CommandLine::Settings << QString("1234");
    QTest::newRow("/x") << QStringList{ program, "/x" } << CommandLine::Settings << QString();
    QTest::newRow("s as the third character") << QStringList{ program, "//s" } << CommandLine::Settings << QString();
    QTest::newRow("/p 1234") << QStringList{ program, "/p", "1234" } << CommandLine::Preview << QString("1234");
    QTest::newRow("/P 1234") << QStringList{ program, "/P", "1234" } << CommandLine::Preview << QString("1234");
    QTest::newRow("/p 1234 extra") << QStringList{ program, "/p", "1234", "99" } << CommandLine::Preview << QString("1234");
    QTest::newRow("/p:1234 attached") << QStringList{ program, "/p:1234" } << CommandLine::Preview << QString("1234");
    // A handle can follow a colon or come as entry 2. With both present, as in "/p:1" "2", the
    // result is "2".
    QTest::newRow("/p:1 2, separate entry wins") << QStringList{ program, "/p:1", "2" } << CommandLine::Preview << QString("2");
    QTest::newRow("/p without handle") << QStringList{ program, "/p" } << CommandLine::Preview << QString();
    QTest::newRow("/p handle text kept as given") << QStringList{ program, "/p", "0x10" } << CommandLine::Preview << QString("0x10");
    // Lower-casing follows Unicode; a letter beyond Latin-1 names no mode.
    QTest::newRow("Latin-1 letter") << QStringList{ program, QString::fromUtf8("/\xc3\x9f") } << CommandLine::Settings << QString();
    QTest::newRow("Cyrillic es") << QStringList{ program, QString::fromUtf8("/\xd1\x81") } << CommandLine::Settings << QString();
    // Lower-casing leaves the long s as it is; only upper-casing would turn it into a plain S.
    // This row would fail if the comparison were made in upper case.
    QTest::newRow("long s") << QStringList{ program, QString::fromUtf8("/\xc5\xbf") } << CommandLine::Settings << QString();
    QTest::newRow("fullwidth S") << QStringList{ program, QString::fromUtf8("/\xef\xbc\xb3") } << CommandLine::Settings << QString();
    QTest::newRow("surrogate pair") << QStringList{ program, QString::fromUtf8("/\xf0\x9f\x98\x80") } << CommandLine::Settings << QString();
}

void tst_CommandLine::mode()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QString, handle);

    const CommandLine commandLine(arguments);
    QCOMPARE(commandLine.mode(), mode);
    QCOMPARE(commandLine.hostHandle(), handle);
}

void tst_CommandLine::generatedCommandLines()
{
    // The fixed seed gives the same 5000 lists on each run, so a failure can be repeated.
    QRandomGenerator random(1216);
    // Indexed by the mode's numeric value, so the enumerators must stay within 0 to 2; a fourth
    // mode needs a larger array.
    int modes[3] = {};
    for (int i = 0; i < 5000; ++i) {
        const QStringList arguments = ArgumentLists::generate(random);
        const CommandLine commandLine(arguments);
        QCOMPARE(commandLine.mode(), ArgumentLists::expectedMode(arguments));
        // The size check keeps at(2) in range. Shorter lists that name a host get no handle check
        // here; the table's "/p:1234" and "/p" rows cover those forms.
        if (ArgumentLists::namesHost(arguments) && arguments.size() > 2)
            QCOMPARE(commandLine.hostHandle(), arguments.at(2));
        if (!ArgumentLists::namesHost(arguments))
            QVERIFY(commandLine.hostHandle().isEmpty());
        ++modes[commandLine.mode()];
    }
    // The generator reaches every mode often.
    for (int count : modes)
        QVERIFY(count > 200);
}

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
