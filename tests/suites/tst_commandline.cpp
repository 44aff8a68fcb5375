/*
 * Checks how CommandLine turns an argument list into a mode, a host handle, a layer, a count and a
 * colour. Qt Test calls each function ending in _data to fill a table, then runs the slot of the
 * same name without that ending once for each row. The lists are parsed under two rule sets,
 * WindowsOnly and WithX11Options, and some tests put one list through both to hold the two
 * readings side by side. The last test has no table: it compares the parser with the expectations
 * in ArgumentLists over thousands of generated lists. No state passes from one test to the next.
 */
#include "ArgumentLists.h"
#include "app/CommandLine.h"

#include <QtTest>

// Qt Test finds the private slots through the meta-object and pairs a test with its table by name
// alone, so a test and its _data function have to be renamed together: without its columns QFETCH
// fails at run time, not when compiling.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void mode_data();
    void mode();
    void x11Options_data();
    void x11Options();
    void layerOption_data();
    void layerOption();
    void values_data();
    void values();
    void generatedCommandLines();
};

// Lets a Mode travel through QVariant, which the addColumn and QFETCH calls for Mode rely on. The
// macro specialises a template, so it stands at global scope and ahead of the first function that
// uses it.
Q_DECLARE_METATYPE(CommandLine::Mode)

void tst_CommandLine::mode_data()
{
    // The values streamed into a row have to follow the order and the exact types of these
    // columns; QFETCH then looks each one up by its name.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QString>("handle");

    // Entry 0 is the program itself, as in argv, so the entry whose second character picks the
    // mode is entry 1.
    const QString program = QStringLiteral("Pellorin.scr");
    QTest::newRow("no arguments") << QStringList{ program } << CommandLine::Settings << QString();
    // An entry with no second character chooses nothing and gives the same result as no entry at
    // all. The next row shows that a lone "s" has its letter in the first place, where it does not
    // count.
    QTest::newRow("empty entry") << QStringList{ program, "" } << CommandLine::Settings << QString();
    QTest::newRow("one character s") << QStringList{ program, "s" } << CommandLine::Settings << QString();
    QTest::newRow("/s") << QStringList{ program, "/s" } << CommandLine::Saver << QString();
    QTest::newRow("/S") << QStringList{ program, "/S" } << CommandLine::Saver << QString();
    QTest::newRow("-s") << QStringList{ program, "-s" } << CommandLine::Saver << QString();
    // Only index 1 matters: "xs" has its s there and starts the saver, while "//s" further down
    // has a slash there and falls back to the settings.
    QTest::newRow("xs, first character not examined") << QStringList{ program, "xs" } << CommandLine::Saver << QString();
    QTest::newRow("/save, rest not examined") << QStringList{ program, "/save" } << CommandLine::Saver << QString();
    QTest::newRow("/s with more entries") << QStringList{ program, "/s", "1", "2" } << CommandLine::Saver << QString();
    QTest::newRow("/c") << QStringList{ program, "/c" } << CommandLine::Settings << QString();
    // The handle may be attached after a colon or follow as an entry of its own; both forms have
    // to yield the bare text "1234", without the colon.
    QTest::newRow("/c:1234") << QStringList{ program, "/c:1234" } << CommandLine::Settings << QString("1234");
    QTest::newRow("/c 1234") << QStringList{ program, "/c", "1234" } << CommandLine::Settings << QString("1234");
    QTest::newRow("/x") << QStringList{ program, "/x" } << CommandLine::Settings << QString();
    QTest::newRow("s as the third character") << QStringList{ program, "//s" } << CommandLine::Settings << QString();
    QTest::newRow("/p 1234") << QStringList{ program, "/p", "1234" } << CommandLine::Preview << QString("1234");
    QTest::newRow("/P 1234") << QStringList{ program, "/P", "1234" } << CommandLine::Preview << QString("1234");
    QTest::newRow("/p 1234 extra") << QStringList{ program, "/p", "1234", "99" } << CommandLine::Preview << QString("1234");
    QTest::newRow("/p:1234 attached") << QStringList{ program, "/p:1234" } << CommandLine::Preview << QString("1234");
    // With both forms present the separate entry is taken: "/p:1" followed by "2" gives "2", not
    // "1".
    QTest::newRow("/p:1 2, separate entry wins") << QStringList{ program, "/p:1", "2" } << CommandLine::Preview << QString("2");
    QTest::newRow("/p without handle") << QStringList{ program, "/p" } << CommandLine::Preview << QString();
    // The handle is compared as text, so "0x10" has to come back unchanged and not as 16.
    QTest::newRow("/p handle text kept as given") << QStringList{ program, "/p", "0x10" } << CommandLine::Preview << QString("0x10");
    // Lower-casing follows Unicode; a letter beyond Latin-1 names no mode.
    QTest::newRow("Latin-1 letter") << QStringList{ program, QString::fromUtf8("/\xc3\x9f") } << CommandLine::Settings << QString();
    QTest::newRow("Cyrillic es") << QStringList{ program, QString::fromUtf8("/\xd1\x81") } << CommandLine::Settings << QString();
    // The long s upper-cases to a plain S but lower-cases to itself. A parser that compared
    // upper-case letters would start the saver here.
    QTest::newRow("long s") << QStringList{ program, QString::fromUtf8("/\xc5\xbf") } << CommandLine::Settings << QString();
    QTest::newRow("fullwidth S") << QStringList{ program, QString::fromUtf8("/\xef\xbc\xb3") } << CommandLine::Settings << QString();
    // This character fills two QChars, so index 1 holds just the first half of it, which matches
    // no mode letter.
    QTest::newRow("surrogate pair") << QStringList{ program, QString::fromUtf8("/\xf0\x9f\x98\x80") } << CommandLine::Settings << QString();
}

void tst_CommandLine::mode()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QString, handle);

    // Rows without a handle expect a null QString. QString's comparison treats null and empty as
    // equal, so either one from hostHandle() passes.
    const CommandLine commandLine(arguments, CommandLine::WindowsOnly);
    QCOMPARE(commandLine.mode(), mode);
    QCOMPARE(commandLine.hostHandle(), handle);
}

// On X11 a command line with an option in it is read as options; Windows reads every
// command line by its first argument's second character.
void tst_CommandLine::x11Options_data()
{
    // These lists leave out the program name, which x11Options() puts in front before parsing. The
    // last column is the mode that the same list gives under the Windows rule: "-root" has an r in
    // second place, hence Settings.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("color");
    QTest::addColumn<CommandLine::Mode>("windowsMode");

    const CommandLine::Mode hack = CommandLine::Hack;
    const CommandLine::Mode usage = CommandLine::Usage;
    const QString none;
    QTest::newRow("-root") << QStringList{ "-root" } << hack << none << none << none << CommandLine::Settings;
    QTest::newRow("--root") << QStringList{ "--root" } << hack << none << none << none << CommandLine::Settings;
    QTest::newRow("-window-id hexadecimal") << QStringList{ "-window-id", "0x600008" } << hack << "0x600008" << none << none
                                            << CommandLine::Settings;
    QTest::newRow("--window-id decimal") << QStringList{ "--window-id", "6291464" } << hack << "6291464" << none << none
                                         << CommandLine::Settings;
    QTest::newRow("-count and -color") << QStringList{ "-root", "-count", "7", "-color", "red" } << hack << none << "7" << "red"
                                       << CommandLine::Settings;
    QTest::newRow("--count and --color, no window") << QStringList{ "--count", "7", "--color", "red" } << hack << none << "7"
                                                    << "red" << CommandLine::Settings;
    // count() hands back the text as typed, so "many" is still a Hack command line here. Whether
    // it is a usable number is decided in countValue(), which values() tests.
    QTest::newRow("values are read later") << QStringList{ "-count", "many" } << hack << none << "many" << none
                                           << CommandLine::Settings;
    QTest::newRow("-fullscreen with a count") << QStringList{ "-fullscreen", "-count", "5" } << CommandLine::Saver << none << "5"
                                              << none << CommandLine::Settings;
    // The 300 belongs to -idle and is consumed as its value; this table has no column for it, so
    // just the mode and the colour are checked.
    QTest::newRow("-idle with a colour") << QStringList{ "-idle", "300", "-color", "red" } << CommandLine::Idle << none << none
                                         << "red" << CommandLine::Settings;
    QTest::newRow("-idle without its time") << QStringList{ "-idle" } << usage << none << none << none << CommandLine::Settings;
    // The two options exclude each other, so the mode is Usage, yet the window id that was read
    // stays available as "12".
    QTest::newRow("-idle in a window") << QStringList{ "-idle", "5", "-window-id", "12" } << usage << "12" << none << none
                                       << CommandLine::Settings;
    QTest::newRow("-fullscreen as a layer") << QStringList{ "-fullscreen", "-layer", "overlay" } << usage << none << none << none
                                            << CommandLine::Settings;
    QTest::newRow("--help") << QStringList{ "--help" } << CommandLine::Help << none << none << none << CommandLine::Settings;
    QTest::newRow("-help") << QStringList{ "-help" } << CommandLine::Help << none << none << none << CommandLine::Settings;
    QTest::newRow("--version") << QStringList{ "--version" } << CommandLine::Version << none << none << none
                               << CommandLine::Settings;
    QTest::newRow("--version with a mode") << QStringList{ "-root", "--version" } << usage << none << none << none
                                           << CommandLine::Settings;
    QTest::newRow("unknown option") << QStringList{ "-bogus" } << usage << none << none << none << CommandLine::Settings;
    QTest::newRow("option without its value") << QStringList{ "-window-id" } << usage << none << none << none
                                              << CommandLine::Settings;
    // Once one option is present, the whole list is read as options and "/s" becomes a stray word,
    // hence Usage. Windows looks no further than "/s" and starts the saver.
    QTest::newRow("other words beside options") << QStringList{ "/s", "-root" } << usage << none << none << none
                                                << CommandLine::Saver;
    // A leading dash alone does not make an option. "-s", "-p:123" and the "-5" after "/p" match
    // no option name, so these lists go by the Windows rule even with the X11 options enabled, and
    // both modes agree.
    QTest::newRow("-s is no option") << QStringList{ "-s" } << CommandLine::Saver << none << none << none << CommandLine::Saver;
    QTest::newRow("-p:123 is no option") << QStringList{ "-p:123" } << CommandLine::Preview << "123" << none << none
                                         << CommandLine::Preview;
    QTest::newRow("/p -5 is no option") << QStringList{ "/p", "-5" } << CommandLine::Preview << "-5" << none << none
                                        << CommandLine::Preview;
}

void tst_CommandLine::x11Options()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QString, handle);
    QFETCH(QString, count);
    QFETCH(QString, color);
    QFETCH(CommandLine::Mode, windowsMode);

    // QFETCH made a local copy of the row's list, so prepending here leaves the table untouched.
    // Both parsers below get this same list.
    arguments.prepend("pellorin");
    const CommandLine x11(arguments, CommandLine::WithX11Options);
    QCOMPARE(x11.mode(), mode);
    QCOMPARE(x11.hostHandle(), handle);
    QCOMPARE(x11.count(), count);
    QCOMPARE(x11.color(), color);
    QCOMPARE(CommandLine(arguments, CommandLine::WindowsOnly).mode(), windowsMode);
}

// Wayland's idle daemons and lockers start a program that draws layer surfaces with an option.
void tst_CommandLine::layerOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("count");

    const QString none;
    QTest::newRow("-layer overlay") << QStringList{ "-layer", "overlay" } << CommandLine::Layer << "overlay" << none;
    QTest::newRow("--layer background -count 9") << QStringList{ "--layer", "background", "-count", "9" }
                                                 << CommandLine::Layer << "background" << "9";
    // -root and -layer may stand together, and the layer decides the mode. A window id beside a
    // layer, as in the last row, is refused instead.
    QTest::newRow("-root -layer overlay") << QStringList{ "-root", "-layer", "overlay" } << CommandLine::Layer << "overlay"
                                          << none;
    QTest::newRow("unknown layer") << QStringList{ "-layer", "top" } << CommandLine::Usage << none << none;
    QTest::newRow("no layer named") << QStringList{ "-layer" } << CommandLine::Usage << none << none;
    QTest::newRow("a layer in a window") << QStringList{ "-layer", "overlay", "-window-id", "12" } << CommandLine::Usage
                                         << none << none;
}

void tst_CommandLine::layerOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QString, layer);
    QFETCH(QString, count);

    arguments.prepend("pellorin");
    const CommandLine commandLine(arguments, CommandLine::WithX11Options);
    QCOMPARE(commandLine.mode(), mode);
    // The Usage rows leave the layer and count columns at none as filler; what the parser keeps
    // from a refused line is not compared.
    if (mode == CommandLine::Layer) {
        QCOMPARE(commandLine.layer(), layer);
        QCOMPARE(commandLine.count(), count);
    }
    // Windows' host knows no options: its rule reads "-layer" as the letter l, the dialog.
    QCOMPARE(CommandLine(arguments, CommandLine::WindowsOnly).mode(), CommandLine::Settings);
}

// The count and colour as the scene takes them: a count it can draw, a colour Qt knows.
void tst_CommandLine::values_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("color");
    // Stands for "no usable count". Zero can serve because it lies outside the accepted range,
    // which runs from 1 to 1000 with both ends included: 1000 is read, 1001 is not.
    const int none = 0;
    QTest::newRow("neither given") << QStringList{ "-root" } << none << QString();
    QTest::newRow("both read") << QStringList{ "-count", "12", "-color", "#ff8000" } << 12 << "#ff8000";
    QTest::newRow("a colour by name") << QStringList{ "-color", "red" } << none << "#ff0000";
    QTest::newRow("the fewest") << QStringList{ "-count", "1" } << 1 << QString();
    QTest::newRow("the most") << QStringList{ "-count", "1000" } << 1000 << QString();
    QTest::newRow("none") << QStringList{ "-count", "0", "-color", "nocolour" } << none << QString();
    QTest::newRow("too many") << QStringList{ "-count", "1001" } << none << QString();
    // A number has to be the whole text, so "12x" is not read as 12. "#12345" has five digits, a
    // length that none of Qt's # colour forms has.
    QTest::newRow("no number") << QStringList{ "-count", "12x", "-color", "#12345" } << none << QString();
}

void tst_CommandLine::values()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, count);
    QFETCH(QString, color);

    const CommandLine commandLine(QStringList{ "pellorin" } + arguments, CommandLine::WithX11Options);
    QCOMPARE(commandLine.countValue().value_or(0), count);
    // The colour is compared through QColor::name(), which writes #rrggbb in lower case, so "red"
    // is expected as "#ff0000". An absent colour becomes a null string, and it has to be tested
    // before the arrow is used.
    QCOMPARE(commandLine.colorValue() ? commandLine.colorValue()->name() : QString(), color);
}

void tst_CommandLine::generatedCommandLines()
{
    // The fixed seed yields the same 5000 lists on each run, so a failure can be repeated and the
    // minimum counts at the end do not depend on luck.
    QRandomGenerator random(1216);
    // Indexed by the mode's numeric value, so the size holds as long as Usage has the highest
    // value in the enum.
    int modes[CommandLine::Usage + 1] = {};
    int options = 0;
    for (int i = 0; i < 5000; ++i) {
        const QStringList arguments = ArgumentLists::generate(random);
        const CommandLine::Mode x11 = CommandLine(arguments, CommandLine::WithX11Options).mode();
        // There is no row name to point at a failing case, so the message carries the list itself,
        // its entries joined by bars.
        QVERIFY2(x11 == ArgumentLists::expectedMode(arguments), qPrintable(arguments.join('|')));
        options += x11 == CommandLine::Usage;
        const CommandLine commandLine(arguments, CommandLine::WindowsOnly);
        QCOMPARE(commandLine.mode(), ArgumentLists::expectedWindowsMode(arguments));
        // The handle is compared only where an entry 2 exists; the size check also keeps at(2)
        // within the list.
        if (ArgumentLists::namesHost(arguments) && arguments.size() > 2)
            QCOMPARE(commandLine.hostHandle(), arguments.at(2));
        if (!ArgumentLists::namesHost(arguments))
            QVERIFY(commandLine.hostHandle().isEmpty());
        // Counts the modes of the Windows reading. The X11 reading adds to the count of refused
        // lists alone.
        ++modes[commandLine.mode()];
    }
    // The generator reaches every mode often.
    for (CommandLine::Mode mode : { CommandLine::Settings, CommandLine::Saver, CommandLine::Preview })
        QVERIFY(modes[mode] > 200);
    // Without these minimums the loop could pass while the generator hardly produced the
    // interesting lists: more than 1 in 100 of the 5000 has to be refused as Usage.
    QVERIFY(options > 50);
}

// Runs without an application object, and so without a display; each test passes its argument list
// to CommandLine directly.
QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
