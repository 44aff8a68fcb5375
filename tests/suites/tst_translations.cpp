#include "Generous.h"
#include "ui/QtAbout.h"
#include "ui/QtSettings.h"
#include "ui/Translations.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// The dialogs in each language Pellorin is translated into, as a user of that language
// meets them: Pellorin's texts and Qt's in the language, the build's date as the language
// writes one, every text whole in its widget, right to left where the language is so written.
class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void dialogs_data();
    void dialogs();
    void noTranslationStaysEnglish();
    void menusAndSoftwareCentres_data();
    void menusAndSoftwareCentres();

private:
    static QStringList cutOff(QWidget &window);
};

// What a row installed goes, and the dialogs are English again.
void tst_Translations::cleanup()
{
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(QLocale::system());
    QCoreApplication::processEvents();
}

void tst_Translations::dialogs_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : QString(PELLORIN_LANGUAGES).split(','))
        QTest::newRow(qPrintable(language)) << language;
}

// The labels and buttons whose text does not fit them.
QStringList tst_Translations::cutOff(QWidget &window)
{
    QStringList cut;
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->isVisible() && label->width() < label->minimumSizeHint().width())
            cut << label->text();
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
            cut << button->text();
    return cut;
}

void tst_Translations::dialogs()
{
    QFETCH(QString, language);
    Translations::install(QLocale(language));
    // The language's direction reaches the application with the event of its change.
    QCoreApplication::processEvents();
    const bool rightToLeft = QLocale(language).textDirection() == Qt::RightToLeft;
    QCOMPARE(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

    QtSettings settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings, generousMs));
    QVERIFY2(settings.windowTitle() != "Settings", qPrintable(settings.windowTitle()));
    QCOMPARE(settings.windowTitle(), QCoreApplication::translate("QtSettings", "Settings"));
    QCOMPARE(settings.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QVERIFY2(cutOff(settings).isEmpty(), qPrintable(cutOff(settings).join(" | ")));

    const QString line = QtSettings::buildLine(QDate(2021, 4, 5), QDate(2021, 4, 15));
    // Monday, 5 April 2021, in the language's words and order.
    QVERIFY2(line.contains(QLocale(language).dayName(1)), qPrintable(line));
    QVERIFY2(!line.contains("Monday"), qPrintable(line));

    QtAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, generousMs));
    QVERIFY2(about.windowTitle() != "About", qPrintable(about.windowTitle()));
    QVERIFY2(cutOff(about).isEmpty(), qPrintable(cutOff(about).join(" | ")));

    // Qt's own dialog, which the colour button opens.
    QColorDialog colours;
    QVERIFY2(colours.windowTitle() != "Select Color", qPrintable(colours.windowTitle()));
}

// A language Pellorin has no translation for gets English throughout, Qt's texts included,
// rather than Qt's buttons in one language beside Pellorin's texts in another.
void tst_Translations::noTranslationStaysEnglish()
{
    Translations::install(QLocale("nl_NL"));
    QCoreApplication::processEvents();
    QtSettings settings;
    QCOMPARE(settings.windowTitle(), QString("Settings"));
    QColorDialog colours;
    QCOMPARE(colours.windowTitle(), QString("Select Color"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

void tst_Translations::menusAndSoftwareCentres_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop entry") << PELLORIN_SOURCE_DIR "/app/" PELLORIN_ID ".desktop";
    QTest::newRow("autostart entry") << PELLORIN_SOURCE_DIR "/app/" PELLORIN_ID ".Idle.desktop";
    QTest::newRow("AppStream metainfo") << PELLORIN_SOURCE_DIR "/app/" PELLORIN_ID ".metainfo.xml.in";
}

// What a desktop's menus and software centres show of Pellorin speaks every language the
// dialogs do: each text that has a translation at all has one in each language (the
// metainfo's summary, paragraphs and captions; the entries' keys).
void tst_Translations::menusAndSoftwareCentres()
{
    QFETCH(QString, file);
    QFile read(file);
    QVERIFY2(read.open(QIODevice::ReadOnly), qPrintable(file));
    // Each text's name (a key, or an element's), how often it stands in English, and how
    // often in each language.
    QMap<QString, QMap<QString, int>> seen;
    if (file.endsWith(".desktop")) {
        const QRegularExpression line("^([A-Za-z]+)(?:\\[([A-Za-z_]+)\\])?=");
        for (const QByteArray &text : read.readAll().split('\n')) {
            const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
            if (match.hasMatch())
                ++seen[match.captured(1)][match.captured(2)];
        }
    } else {
        QXmlStreamReader xml(&read);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement)
                ++seen[xml.name().toString()][xml.attributes().value("xml:lang").toString()];
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
    const QStringList languages = QString(PELLORIN_LANGUAGES).split(',');
    int translated = 0;
    for (auto text = seen.cbegin(); text != seen.cend(); ++text) {
        if (text->size() == 1)
            continue;
        ++translated;
        for (const QString &language : languages)
            QVERIFY2(text->value(language) == text->value(QString()),
                     qPrintable(QString("%1 in %2: %3 of %4").arg(text.key(), language).arg(text->value(language)).arg(text->value(QString()))));
    }
    QVERIFY(translated > 0);
}

QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
