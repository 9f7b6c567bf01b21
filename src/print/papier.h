#pragma once
// A paper format: a named rectangle in tenths of a millimetre. Formats are shared by the
// paper lists that show them and never change once made.

#include <QCoreApplication>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct TPapier {
  TPapier(int largeur, int hauteur, QString libelle)
      : Largeur(largeur), Hauteur(hauteur), Libelle(std::move(libelle)) {}

  const int Largeur;
  const int Hauteur;
  const QString Libelle; // its title, and its key name in the preferences
};

using TPapierRef = std::shared_ptr<const TPapier>;
Q_DECLARE_METATYPE(TPapierRef)

// The five formats offered when no stored list can be read, in their order.
inline std::vector<TPapierRef> BuiltInPapiers() {
  return {
      std::make_shared<const TPapier>(1650, 1050, QStringLiteral("Photo 165x105")),
      std::make_shared<const TPapier>(1016, 1524, QStringLiteral("Canon 101.6x152.4")),
      std::make_shared<const TPapier>(2970, 2100, QStringLiteral("Page A4 210x297")),
      std::make_shared<const TPapier>(1549, 1110, QStringLiteral("Carton 111x155")),
      std::make_shared<const TPapier>(1485, 1050, QStringLiteral("A6 105x148.5")),
  };
}

// A side typed in millimetres with the decimal separator of `locale`, in tenths of a millimetre:
// the nearest whole number, an exact half going to the even one. None when the text does not
// read as a number.
std::optional<qint64> ReadTenths(const QString &text, const QLocale &locale);

// Tenths of a millimetre shown in millimetres with one decimal: 1485 shows as "148,5" in French.
QString FormatMillimetres(int tenths, const QLocale &locale);

// The longest side a format may have, in tenths of a millimetre (10 m, excluded).
constexpr qint64 kMaxPapierSide = 100000;

// Why the editor cannot add a format so named and measured to a list holding `titles`; empty
// when it can. A title names the format's key in the preferences: it must be there, must not
// be listed already (ignoring case, as keys are found) and must not hold a key separator.
QString RefusePapier(const QString &libelle, qint64 largeur, qint64 hauteur, const QStringList &titles);

// What the editor says when a side does not read as a number.
inline QString DonneesIncorrectesText() {
  return QCoreApplication::translate("TPapier", "Impossible d'ajouter un papier car les données sont incorrectes");
}
