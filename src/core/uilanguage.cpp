#include "core/uilanguage.h"

UiLanguage ChooseUiLanguage(const QStringList &uiLanguages) {
  if (uiLanguages.isEmpty())
    return UiLanguage::French;
  const QString first = uiLanguages.front().toLower();
  if (first.isEmpty() || first == QLatin1String("c") || first == QLatin1String("posix"))
    return UiLanguage::French;
  // A language tag as Qt writes it ("fr-FR") or as the environment does ("fr_FR.UTF-8").
  const QString language =
      first.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0);
  return language == QLatin1String("fr") ? UiLanguage::French : UiLanguage::English;
}

QString UiLanguageCode(UiLanguage language) {
  return language == UiLanguage::French ? QStringLiteral("fr") : QStringLiteral("en");
}
