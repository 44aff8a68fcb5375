/*
 * Puts settings files of many forms in place, lets StickSettings load and save them, and compares
 * the values and the bytes with what is expected. Tests of content work in this process through
 * SettingsFile, which handles the file beside the program; those that need another user, a kill or
 * a contested lock run a helper program through ChildProgram. load() picks the path and save() may
 * change it, so several tests compare settings.path as well as colour and count.
 */
#include "ChildProgram.h"
#include "Generous.h"
#include "LockFiles.h"
#include "OrdinaryUser.h"
#include "SettingsFile.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// Whatever a user, an installer or another program leaves as Pellorin.ini: what is read and
// written back of the usual forms, and every variant of a damaged file. A file that would
// make the reading hang ends the test by the test's time limit. None of it needs a display.
class tst_SettingsFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void readAndWrittenBack_data();
    void readAndWrittenBack();
    void hostileFiles();
    void notARegularFile_data();
    void notARegularFile();
    void unreadableFile();
    void userFileComesFirst();
    void interruptedSaves();
    void locks_data();
    void locks();

private:
    // One file content and the check for what load() makes of it. The check is a function rather
    // than a pair of values because damaged content only has a limit to keep, while well-formed
    // content has an exact result.
    struct Variant
    {
        QString kind;
        QByteArray content;
        std::function<bool(const StickSettings &)> expected;
    };

    QVector<Variant> variants();

    // The fixed seed gives the same bytes in every run, so the number that hostileFiles prints for
    // a failing variant leads back to the same content. An added or moved draw changes the random
    // content after it.
    QRandomGenerator m_random{ 20261216 };
};

// QtTest calls this after every test function and every data row. The row without a file relies on
// it, and so do mkdir and mkfifo in notARegularFile, which fail when the path is already taken.
void tst_SettingsFiles::cleanup()
{
    SettingsFile::remove();
}


QVector<tst_SettingsFiles::Variant> tst_SettingsFiles::variants()
{
    QVector<Variant> result;
    auto bytes = [this](int size) {
        QByteArray data(size, '\0');
        for (char &c : data)
            c = char(m_random.bounded(256));
        return data;
    };
    // The values go in as they are, without escaping, so a value can bring a further line:
    // 7\nStick=8 makes a second Stick key.
    auto ini = [](const QByteArray &color, const QByteArray &stick) {
        return "[General]\nColor=" + color + "\nStick=" + stick + "\n";
    };
    const QByteArray valid = ini("#00ff00", "7");

    // bounded(1, 4096) excludes its upper end, so there are 1 to 4095 bytes. Random content can by
    // chance hold a count, even a negative one, so only the upper limit is checked.
    for (int i = 0; i < 200; ++i)
        result.append({ "no crash or hang: random bytes", bytes(int(m_random.bounded(1, 4096))),
                        [](const StickSettings &s) { return s.count <= StickSettings::maximumCount; } });
    for (int i = 0; i < 200; ++i) {
        QByteArray noisy = valid;
        for (int n = 0; n < 3; ++n)
            noisy[int(m_random.bounded(noisy.size()))] = char(m_random.bounded(256));
        result.append({ "no crash or hang: valid file with damaged bytes", noisy,
                        [](const StickSettings &s) { return s.count <= StickSettings::maximumCount; } });
    }
    // cut runs from 0 to the full 32 bytes, both included. The colour is whole from 23 bytes on,
    // the count from 31 on, with or without its newline.
    for (int cut = 0; cut <= valid.size(); ++cut) {
        const QByteArray truncated = valid.left(cut);
        const bool hasCount = truncated.endsWith("7") || truncated.endsWith("7\n");
        // A shorter piece may still be a colour: at 20 bytes the file ends in #00f, which reads as
        // blue. So the check asks only whether the colour is the full green, not whether it is
        // invalid otherwise.
        const bool hasColor = truncated.contains("#00ff00");
        result.append({ "truncated", truncated, [hasCount, hasColor](const StickSettings &s) {
                           return s.count == (hasCount ? 7 : 0) && (s.color == QColor(0, 255, 0)) == hasColor;
                       } });
    }

    // QColor's comparison includes validity and alpha, so an expected QColor() means that no
    // colour was read, which differs from black.
    auto exact = [](int count, QColor color) {
        return [count, color](const StickSettings &s) { return s.count == count && s.color == color; };
    };
    result.append({ "UTF-8 BOM", "\xEF\xBB\xBF" + valid, exact(7, QColor(0, 255, 0)) });
    result.append({ "CRLF", QByteArray(valid).replace("\n", "\r\n"), exact(7, QColor(0, 255, 0)) });
    result.append({ "CR only", QByteArray(valid).replace("\n", "\r"), exact(7, QColor(0, 255, 0)) });
    // Repeated sections merge and the last value of a key wins: the colour comes from the first
    // [General], the count 9 from the second.
    result.append({ "duplicate section", valid + "[General]\nStick=9\n", exact(9, QColor(0, 255, 0)) });
    result.append({ "duplicate key", ini("#00ff00", "7\nStick=8"), exact(8, QColor(0, 255, 0)) });
    result.append({ "nested section", "[General/Inner]\nColor=#ff0000\nStick=5\n", exact(0, QColor()) });
    result.append({ "bracketed section", "[[General]]\nColor=#ff0000\nStick=5\n", exact(0, QColor()) });
    result.append({ "section in other case", "[general]\nColor=#ff0000\nStick=5\n", exact(5, QColor(Qt::red)) });
    result.append({ "keys in other case", "[General]\ncolor=#ff0000\nstick=5\n", exact(0, QColor()) });
    result.append({ "spaces around", "[General]\n  Color  =  #0000ff  \n Stick = 4 \n", exact(4, QColor(0, 0, 255)) });
    result.append({ "quoted values", "[General]\nColor=\"#0000ff\"\nStick=\"4\"\n", exact(4, QColor(0, 0, 255)) });
    result.append({ "comment lines", "; saved\n[General]\n; colour\nColor=#0000ff\nStick=4\n", exact(4, QColor(0, 0, 255)) });
    result.append({ "only a section", "[General]\n", exact(0, QColor()) });
    // The length is given because a conversion from the literal alone stops at the first NUL,
    // after 23 characters. The 36 bytes take in the literal's closing NUL too.
    result.append({ "no crash or hang: NUL bytes", QByteArray("[General]\nColor=#0000ff\0\0\nStick=4\0\n", 36),
                    [](const StickSettings &s) { return s.count <= StickSettings::maximumCount; } });

    // Numbers out of range are clamped, not wrapped: 4294967297 is 2^32 + 1 and would turn into 1
    // in 32 bits, but has to give maximumCount. That holds past 64 bits too, while a long number
    // with a letter behind it is no number and gives 0. Negative counts stay, down to the least
    // int, written -2147483647 - 1 because 2147483648 does not fit an int. 010 is decimal, and the
    // forms with @ are QSettings' notation for typed values.
    const QList<QPair<QByteArray, int>> counts = {
        { "0", 0 }, { "1", 1 }, { "99", 99 }, { "100", 100 }, { "150", 150 }, { "1000", 1000 },
        { "1001", StickSettings::maximumCount }, { "2147483647", StickSettings::maximumCount },
        { "2147483648", StickSettings::maximumCount }, { "4294967297", StickSettings::maximumCount },
        { "9223372036854775807", StickSettings::maximumCount }, { "99999999999999999999999999", StickSettings::maximumCount },
        { "+99999999999999999999999999", StickSettings::maximumCount }, { " 99999999999999999999999999 ", StickSettings::maximumCount },
        { "-99999999999999999999999999", -2147483647 - 1 }, { "9999999999999999999999999x", 0 },
        { "-1", -1 }, { "-2147483648", -2147483647 - 1 }, { "-2147483649", -2147483647 - 1 },
        { "-4294967295", -2147483647 - 1 },
        { "2.5", 0 }, { "1e3", 0 }, { "0x10", 0 }, { "010", 10 }, { "+5", 5 }, { " 5", 5 },
        { "five", 0 }, { "", 0 }, { "NaN", 0 }, { "inf", 0 }, { "5 sticks", 0 }, { "\xd9\xa5", 0 },
        { "@Invalid()", 0 }, { "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)", 5 },
        { "@Variant(\\0\\0\\0\\x2\\x7f\\xff\\xff\\xff)", StickSettings::maximumCount },
        { "@Variant(\\0\\0\\0\\xc\\xff\\xff\\xff\\xf0)", 0 }, { "@ByteArray(12)", 12 },
        { "@Rect(1 2 3 4)", 0 }, { "@Size(5 5)", 0 },
    };

    // With eight hex digits the first two are alpha, so #80ff8000 has alpha 128. With three, each
    // digit is doubled, f80 giving ff8800; nine and twelve digits hold three and four per channel.
    // transparent is a valid colour with alpha 0 and so differs from QColor().
    const QList<QPair<QByteArray, QColor>> colors = {
        { "#ff8000", QColor(255, 128, 0) }, { "#FF8000", QColor(255, 128, 0) }, { "#f80", QColor(255, 136, 0) },
        { "#80ff8000", QColor(255, 128, 0, 128) }, { "#fff000000", QColor(255, 0, 0) },
        { "#ffff00000000", QColor(255, 0, 0) }, { "red", QColor(Qt::red) }, { "RED", QColor(Qt::red) },
        { "Dark Slate Blue", QColor(72, 61, 139) }, { "transparent", QColor(Qt::transparent) },
        { "", QColor() }, { "#", QColor() }, { "#12", QColor() }, { "#12345", QColor() },
        { "#gggggg", QColor() }, { "ff8000", QColor() }, { "rgb(1,2,3)", QColor() }, { "#ff8000ff8000ff", QColor() },
        { "\xc3\xa9", QColor() }, { "@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\xff\\xff\\0\\0\\0\\0\\0\\0)", QColor(Qt::red) },
        { QByteArray(100000, 'a'), QColor() }, { "#" + QByteArray(100000, 'f'), QColor() },
    };
    // Every count is paired with every colour, 39 times 22 files, to show that a bad value of one
    // key does not disturb the other. The label takes 24 characters of the colour, as two of the
    // colours are at least 100000 bytes long.
    for (const auto &count : counts)
        for (const auto &color : colors)
            result.append({ QString("count %1, colour %2").arg(QString::fromLatin1(count.first), QString::fromLatin1(color.first.left(24))),
                            ini(color.first, count.first), exact(count.second, color.second) });

    result.append({ "enormous file", "[General]\nColor=#0000ff\nStick=4\n" + QByteArray(8 << 20, 'x') + "\n",
                    exact(4, QColor(0, 0, 255)) });
    QByteArray manyKeys = "[General]\n";
    for (int i = 0; i < 20000; ++i)
        manyKeys += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    result.append({ "many keys", manyKeys + "Stick=6\nColor=#0000ff\n", exact(6, QColor(0, 0, 255)) });
    QByteArray manySections;
    for (int i = 0; i < 5000; ++i)
        manySections += "[S" + QByteArray::number(i) + "]\nStick=1\n";
    result.append({ "many sections", manySections, exact(0, QColor()) });
    result.append({ "long key", "[General]\n" + QByteArray(100000, 'k') + "=1\nStick=2\n", exact(2, QColor()) });
    return result;
}

// What a scene makes of the file it finds, and what it writes back.
void tst_SettingsFiles::readAndWrittenBack_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("written");

    const QColor invalid;
    // An absent file gives the defaults, white and 50; a file that is there but lacks a key gives
    // an invalid colour or 0 for it, as the rows below show.
    QTest::newRow("no file") << false << QByteArray() << QColor(Qt::white) << 50
                             << QByteArray("[General]\nColor=#ffffff\nStick=50\n");
    QTest::newRow("both keys") << true << QByteArray("[General]\nColor=#00ff80\nStick=7\n") << QColor(0, 255, 128) << 7
                               << QByteArray("[General]\nColor=#00ff80\nStick=7\n");
    // An invalid colour is written as #000000, so after one save it comes back as a valid black.
    QTest::newRow("empty file") << true << QByteArray() << invalid << 0
                                << QByteArray("[General]\nColor=#000000\nStick=0\n");
    QTest::newRow("missing colour") << true << QByteArray("[General]\nStick=12\n") << invalid << 12
                                    << QByteArray("[General]\nColor=#000000\nStick=12\n");
    QTest::newRow("missing count") << true << QByteArray("[General]\nColor=#112233\n") << QColor(0x11, 0x22, 0x33) << 0
                                   << QByteArray("[General]\nColor=#112233\nStick=0\n");
    QTest::newRow("colour name") << true << QByteArray("[General]\nColor=red\nStick=3\n") << QColor(Qt::red) << 3
                                 << QByteArray("[General]\nColor=#ff0000\nStick=3\n");
    QTest::newRow("unparseable colour") << true << QByteArray("[General]\nColor=#12345x\nStick=3\n") << invalid << 3
                                         << QByteArray("[General]\nColor=#000000\nStick=3\n");
    // The alpha is read but not written: #80ff0000 has alpha 128 in memory and goes back as
    // #ff0000.
    QTest::newRow("colour with alpha") << true << QByteArray("[General]\nColor=#80ff0000\nStick=3\n")
                                       << QColor(255, 0, 0, 128) << 3
                                       << QByteArray("[General]\nColor=#ff0000\nStick=3\n");
    QTest::newRow("short hex colour") << true << QByteArray("[General]\nColor=#f80\nStick=3\n") << QColor(0xff, 0x88, 0x00) << 3
                                      << QByteArray("[General]\nColor=#ff8800\nStick=3\n");
    QTest::newRow("non-numeric count") << true << QByteArray("[General]\nColor=#ffffff\nStick=many\n") << QColor(Qt::white) << 0
                                       << QByteArray("[General]\nColor=#ffffff\nStick=0\n");
    QTest::newRow("fractional count") << true << QByteArray("[General]\nColor=#ffffff\nStick=2.5\n") << QColor(Qt::white) << 0
                                      << QByteArray("[General]\nColor=#ffffff\nStick=0\n");
    QTest::newRow("negative count") << true << QByteArray("[General]\nColor=#ffffff\nStick=-4\n") << QColor(Qt::white) << -4
                                    << QByteArray("[General]\nColor=#ffffff\nStick=-4\n");
    QTest::newRow("count above the dialog's range") << true << QByteArray("[General]\nColor=#ffffff\nStick=150\n")
                                                    << QColor(Qt::white) << 150
                                                    << QByteArray("[General]\nColor=#ffffff\nStick=150\n");
    QTest::newRow("enormous count is capped") << true << QByteArray("[General]\nColor=#ffffff\nStick=2000000000\n")
                                              << QColor(Qt::white) << StickSettings::maximumCount
                                              << QByteArray("[General]\nColor=#ffffff\nStick=1000\n");
    QTest::newRow("count beyond int is capped, not wrapped") << true << QByteArray("[General]\nColor=#ffffff\nStick=4294967297\n")
                                                             << QColor(Qt::white) << StickSettings::maximumCount
                                                             << QByteArray("[General]\nColor=#ffffff\nStick=1000\n");
    QTest::newRow("count too long for 64 bits is capped") << true << QByteArray("[General]\nColor=#ffffff\nStick=123456789012345678901234567890\n")
                                                         << QColor(Qt::white) << StickSettings::maximumCount
                                                         << QByteArray("[General]\nColor=#ffffff\nStick=1000\n");
    QTest::newRow("keys outside [General]") << true << QByteArray("[Other]\nColor=#ff0000\nStick=5\n") << invalid << 0
                                            << QByteArray("[General]\nColor=#000000\nStick=0\n\n[Other]\nColor=#ff0000\nStick=5\n");
    // Keys ahead of any section header count as [General]. The save adds the header and turns the
    // line ends into plain newlines.
    QTest::newRow("CRLF and keys without section") << true << QByteArray("Color=#0000ff\r\nStick=9\r\n")
                                                   << QColor(Qt::blue) << 9
                                                   << QByteArray("[General]\nColor=#0000ff\nStick=9\n");
}

void tst_SettingsFiles::readAndWrittenBack()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QColor, color);
    QFETCH(int, count);
    QFETCH(QByteArray, written);

    if (exists)
        QVERIFY(SettingsFile::write(content));
    StickSettings settings = StickSettings::load();
    QCOMPARE(settings.path, SettingsFile::path());
    QCOMPARE(settings.color, color);
    QCOMPARE(settings.count, count);
    // load() must not create the file. This has to be checked before save(), which does create it
    // in the row without one.
    QCOMPARE(QFile::exists(SettingsFile::path()), exists);

    QVERIFY(settings.save());
    QCOMPARE(SettingsFile::read(), written);
}

void tst_SettingsFiles::hostileFiles()
{
    const QVector<Variant> all = variants();
    QVERIFY(all.size() >= 1000);

    // Failures are collected, so one run names all the variants that went wrong. Only a file that
    // cannot be written stops the loop.
    QStringList wrong;
    for (int i = 0; i < all.size(); ++i) {
        const Variant &variant = all.at(i);
        QVERIFY(SettingsFile::write(variant.content));
        const StickSettings settings = StickSettings::load();
        if (!variant.expected(settings))
            wrong << QString("%1 (#%2): count %3, colour %4").arg(variant.kind).arg(i).arg(settings.count).arg(settings.color.name(QColor::HexArgb));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// Something else where the file should be reads as a file with nothing in it, and takes no
// save, which goes to the user's own file; a pipe must not block the scene, neither when it
// reads nor when it writes.
void tst_SettingsFiles::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "pipe";
}

void tst_SettingsFiles::notARegularFile()
{
    QFETCH(QString, kind);
    if (kind == "folder")
        QVERIFY(QDir().mkdir(SettingsFile::path()));
    else
        QCOMPARE(mkfifo(QFile::encodeName(SettingsFile::path()).constData(), 0600), 0);

    // Opening a named pipe for reading normally blocks until a writer comes, and nobody writes to
    // this one, so that load() returns at all is part of the test.
    StickSettings settings = StickSettings::load();
    QCOMPARE(settings.count, 0);
    QCOMPARE(settings.color, QColor());
    QVERIFY(settings.save());
    QCOMPARE(settings.path, StickSettings::userPath());
    QVERIFY(QFileInfo(StickSettings::userPath()).isFile());
    // The folder or pipe must still be there, neither removed nor replaced by a regular file.
    QVERIFY(QFileInfo::exists(SettingsFile::path()) && !QFileInfo(SettingsFile::path()).isFile());
}

// A file the program may not read falls back like an empty one.
void tst_SettingsFiles::unreadableFile()
{
    ChildProgram reader(QStringLiteral(SETTINGS_PROGRAM), asOrdinaryUser());
    reader.writeSettings("[General]\nColor=#0000ff\nStick=4\n");
    QVERIFY(QFile::setPermissions(reader.settingsPath(), {}));
    // Others may list and enter the folder, so the helper can find the file and fails only on
    // opening it.
    QVERIFY(QFile::setPermissions(reader.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadOther | QFile::ExeOther));

    reader.start({ "read" });
    QCOMPARE(reader.waitForEnd(), QStringLiteral("exit code 0"));
    const QStringList lines = QString::fromUtf8(reader.process.readAllStandardOutput()).split('\n');
    // The first three lines are the path, the colour and the count. The path is still the
    // unreadable file's, so load() has not gone on to another file.
    QCOMPARE(lines.mid(0, 3), QStringList({ reader.settingsPath(), QColor().name(QColor::HexArgb), "0" }));
}

// The user's own file, where there is one, is read and saved instead of the one beside the
// program, which stays as an administrator left it.
void tst_SettingsFiles::userFileComesFirst()
{
    QVERIFY(SettingsFile::write("[General]\nColor=#0000ff\nStick=4\n"));
    const QString user = StickSettings::userPath();
    QVERIFY2(user.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")), qPrintable(user));
    QVERIFY(QDir().mkpath(QFileInfo(user).path()));
    // This also runs when a check fails, so the user's file cannot take precedence in a later
    // test.
    auto removeUserFile = qScopeGuard([&] { QFile::remove(user); });
    {
        QFile file(user);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nColor=#ff0000\nStick=9\n");
    }

    StickSettings settings = StickSettings::load();
    QCOMPARE(settings.path, user);
    QCOMPARE(settings.color, QColor(Qt::red));
    QCOMPARE(settings.count, 9);
    settings.count = 11;
    QVERIFY(settings.save());
    QCOMPARE(SettingsFile::read(), QByteArray("[General]\nColor=#0000ff\nStick=4\n"));
    QFile file(user);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[General]\nColor=#ff0000\nStick=11\n"));
    file.close();

    QVERIFY(QFile::remove(user));
    const StickSettings withoutUserFile = StickSettings::load();
    QCOMPARE(withoutUserFile.path, SettingsFile::path());
    QCOMPARE(withoutUserFile.count, 4);
}

// A save cut short at any moment leaves the previous file or the new one, whole.
void tst_SettingsFiles::interruptedSaves()
{
    // The two contents differ in length, 32 and 35 bytes, so a file that is cut short or
    // overwritten halfway matches neither.
    const QByteArray red("[General]\nColor=#ff0000\nStick=7\n");
    const QByteArray green("[General]\nColor=#00ff00\nStick=1000\n");
    ChildProgram saver(QStringLiteral(SETTINGS_PROGRAM));
    saver.writeSettings(red);

    QRandomGenerator random(99);
    for (int round = 0; round < 40; ++round) {
        saver.start({ "saveloop" });
        // The helper's first output tells that it is running; a kill before that might hit no
        // save. The seed fixes the delays, 1 to 19999 microseconds, but not where in a save they
        // land.
        QVERIFY2(saver.process.waitForReadyRead(generousMs), qPrintable(QString("round %1").arg(round)));
        saver.process.readAll();
        QThread::usleep(random.bounded(1, 20000));
        saver.process.kill();
        // kill() sends SIGKILL, which leaves the helper no chance to tidy up, and QProcess reports
        // such an end as a crash.
        QCOMPARE(saver.waitForEnd(), QStringLiteral("crashed"));
        const QByteArray content = saver.readSettings();
        QVERIFY2(content == red || content == green, content.constData());
    }
}

void tst_SettingsFiles::locks_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("userFile");
    // locks() reads its set-up out of these texts, matching on words such as unreadable, named and
    // for a minute, so a reworded entry changes what is tested and not only the row's name.
    for (const char *lock : { "empty", "unparseable", "unreadable", "naming an ended process", "held by a running process",
                              "empty, held by a running process", "unreadable, held by a running process",
                              "unreadable and named, held by a running process for a minute" }) {
        QTest::addRow("%s, beside the program", lock) << lock << false;
        QTest::addRow("%s, the user's own file", lock) << lock << true;
    }
}

// A lock that a save cut short left behind names nobody, and a save takes it over at once;
// one that a running process holds is waited for, however long it has been held and whoever
// holds it, and the save follows as it lets go.
void tst_SettingsFiles::locks()
{
    QFETCH(QString, lock);
    QFETCH(bool, userFile);

    // The save runs as an ordinary user (root could read any lock), who may write both
    // folders and the locks that user's own saves would have left.
    ChildProgram saver(QStringLiteral(SETTINGS_PROGRAM), asOrdinaryUser());
    QTemporaryDir configHome;
    const QString path = userFile ? configHome.filePath("Pellorin/Pellorin.ini") : saver.settingsPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // A save makes its lock next to the file, so the other user needs to write in the folders and
    // not just in the file.
    for (const QString &folder : { saver.folder(), configHome.path(), QFileInfo(path).path() })
        QVERIFY(QFile::setPermissions(folder, everyone));
    const QByteArray before("[General]\nColor=#0000ff\nStick=4\n");
    QVERIFY(SettingsFile::write(before, path));
    QVERIFY(QFile::setPermissions(path, everyone));

    const QString lockPath = path + ".lock";
    QLockFile running(lockPath);
    // A lock that Qt has only just taken is empty; another user's may not be readable.
    std::unique_ptr<LockFiles::Held> held;
    // tryLock(0) takes the lock without waiting. The other held locks get their arguments from the
    // row's text: "unreadable and named, held by a running process for a minute" gives 0600, Named
    // and 60, while "empty, held by a running process" gives 0666, Empty and 0.
    if (lock == "held by a running process")
        QVERIFY(running.tryLock(0));
    else if (lock.contains(", held by a running process"))
        held = std::make_unique<LockFiles::Held>(lockPath, lock.startsWith("unreadable") ? 0600 : 0666,
                                                 lock.contains("named") ? LockFiles::Held::Named : LockFiles::Held::Empty,
                                                 lock.endsWith("for a minute") ? 60 : 0);
    else
        QVERIFY(LockFiles::leave(path, lock, lock == "unreadable" ? QFile::Permissions() : everyone));
    QVERIFY(!held || held->isHeld());
    LockFiles::OpenCount looks(lockPath);

    // The helper looks for the user's own file under configHome. In the rows for the file beside
    // the program there is none, so the save goes to the one beside it.
    saver.setVariable("XDG_CONFIG_HOME", configHome.path());
    QElapsedTimer clock;
    clock.start();
    saver.start({ "save", "33" });
    if (running.isLocked() || held) {
        // Our lock keeps the save waiting: it tries again and again, reading the lock each
        // time where it may, and sleeping between tries.
        const bool readable = !lock.startsWith("unreadable");
        // The wait also ends when the process does, so a save that went ahead is told by the next
        // check at once and not after the whole time limit. The helper cannot open an unreadable
        // lock, so there its sleeping is looked for instead of three opens.
        QVERIFY2(QTest::qWaitFor([&] {
            return saver.process.state() == QProcess::NotRunning
                || (readable ? looks.count() >= 3 : LockFiles::sleepsBetweenTries(saver.process.processId()));
        }, generousMs), "the save tries the lock again and again");
        QVERIFY2(saver.process.state() == QProcess::Running, "the save went ahead while the lock was held");
        // A lock is held for longer than the moment in which a new one stays empty, and a
        // lock held that long is still the holder's: the save waits on.
        QTest::qWait(3000);
        QCOMPARE(saver.process.state(), QProcess::Running);
        QCOMPARE(SettingsFile::read(path), before);
        QVERIFY(QFile::exists(lockPath));
        running.unlock();
        if (held)
            held->release();
        // From here the clock measures only the time after the release; for a lock left behind it
        // has run since the start.
        clock.restart();
    }
    QCOMPARE(saver.waitForEnd(), QStringLiteral("exit code 0"));
    const qint64 elapsed = clock.elapsed();
    // The helper prints the path it saved to, which shows that the right one of the two files was
    // chosen.
    QCOMPARE(saver.process.readAllStandardOutput(), "saved\n" + path.toUtf8() + "\n");
    QCOMPARE(SettingsFile::read(path), QByteArray("[General]\nColor=#0000ff\nStick=33\n"));
    QVERIFY(!QFile::exists(lockPath));
    // Qt would wait half a minute for a lock that nobody holds.
    QVERIFY2(elapsed < 15000, qPrintable(QString("the save ended %1 ms after it could go ahead").arg(elapsed)));
}

QTEST_GUILESS_MAIN(tst_SettingsFiles)
#include "tst_settingsfiles.moc"
