#pragma once
// The language the program speaks, chosen from the user's languages as the desktop sets them
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, read by Qt into QLocale::uiLanguages()). The program's
// texts are written in French; English is their one translation.

#include <QString>
#include <QStringList>

enum class UiLanguage { French, English };

// French when the user's first language is French (fr, fr-FR, fr-CA…) or when no language is set
// (the C or POSIX locale, an empty list); English for any other first language.
UiLanguage ChooseUiLanguage(const QStringList &uiLanguages);

// The suffix of the translation files for `language` ("fr", "en"): tolvane_en.qm, qtbase_fr.qm.
QString UiLanguageCode(UiLanguage language);
