/*
 * Loads the program's own texts first, and lets the language found there decide Qt's texts and the
 * default locale; without them it changes neither.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Needed if the resources are linked from a static library, where they don't register themselves.
static void initResources()
{
    Q_INIT_RESOURCE(translations);
}

static QString qtTranslations()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

void Translations::install(const QLocale &locale)
{
    initResources();
    auto *own = new QTranslator(QCoreApplication::instance());
    if (!own->load(locale, QStringLiteral("pellorin"), QStringLiteral("_"), QStringLiteral(":/translations"))) {
        delete own;
        return;
    }
    QCoreApplication::installTranslator(own);
    // Taken from the loaded file, not from `locale`: if the user prefers Danish, then German, and
    // only German exists, this is German.
    const QLocale chosen(own->language());
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslations())
        || qt->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/translations")))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QLocale::setDefault(chosen);
}
