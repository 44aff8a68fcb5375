#pragma once

#include <QLocale>

// The dialogs in the user's language: Pellorin's own texts, built into the program, and Qt's
// (its buttons, the colour dialog) for the same language, from the system where Qt's
// translations are installed, else built in too. English where Pellorin has no translation
// (rather than Qt's buttons in one language beside its texts in another); right to left
// where the language is written so.
class Translations
{
public:
    // For the first of the locale's languages that Pellorin is translated into; the dialogs'
    // dates and numbers follow that language.
    static void install(const QLocale &locale = QLocale::system());
};
