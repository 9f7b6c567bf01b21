/*
 * Turns typed millimetres into whole tenths and back, and decides whether a new format may join a
 * list; the sides stay 64-bit until RefusePapier has bounded them, so the caller can then narrow
 * them to int.
 */
#include "print/papier.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

std::optional<qint64> ReadTenths(const QString &text, const QLocale &locale) {
  bool ok = false;
  const double millimetres = locale.toDouble(text.trimmed(), &ok);
  // NaN can parse as a number but has no order, which the clamp below relies on.
  if (!ok || std::isnan(millimetres))
    return std::nullopt;
  // Far outside any paper: kept far outside, without overflowing the whole number.
  const double tenths = std::clamp(millimetres * 10.0, -1e15, 1e15);
  // In the default rounding mode, an exact half goes to the even neighbour.
  return qint64(std::nearbyint(tenths));
}

QString FormatMillimetres(int tenths, const QLocale &locale) {
  QLocale plain = locale;
  // Without this, 99999 would show with a thousands separator in many locales instead of as
  // "9999,9".
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(tenths / 10.0, 'f', 1);
}

QString RefusePapier(const QString &libelle, qint64 largeur, qint64 hauteur, const QStringList &titles) {
  if (libelle.trimmed().isEmpty())
    return QCoreApplication::translate(
        "TPapier", "Impossible d'ajouter un papier sans titre : tapez un titre dans la première case.");
  if (libelle.contains(QLatin1Char('\\')) || libelle.contains(QLatin1Char('/')))
    return QCoreApplication::translate(
        "TPapier", "Impossible d'ajouter ce papier : son titre ne peut contenir ni « \\ » ni « / ».");
  // Titles are compared as given, so the caller trims `libelle` beforehand.
  for (const QString &title : titles)
    if (title.compare(libelle, Qt::CaseInsensitive) == 0)
      return QCoreApplication::translate("TPapier",
                                         "Impossible d'ajouter ce papier : le titre « %1 » est déjà dans la liste.")
          .arg(title);
  // The limit is excluded: 9999.9 mm (99999) passes, 10000 mm (100000) is refused.
  if (largeur <= 0 || hauteur <= 0 || largeur >= kMaxPapierSide || hauteur >= kMaxPapierSide)
    return QCoreApplication::translate(
        "TPapier",
        "Impossible d'ajouter ce papier : la largeur et la hauteur doivent être plus grandes "
        "que 0 et plus petites que 10 m (10000 mm).");
  return QString();
}
