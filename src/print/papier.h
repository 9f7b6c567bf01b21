#pragma once
// A paper format: a named rectangle in tenths of a millimetre. Formats are shared by the
// paper lists that show them and never change once made.

#include <QString>

#include <memory>
#include <vector>

struct TPapier {
  TPapier(int largeur, int hauteur, QString libelle)
      : Largeur(largeur), Hauteur(hauteur), Libelle(std::move(libelle)) {}

  const int Largeur;
  const int Hauteur;
  const QString Libelle; // its title, and its key name in the preferences
};

using TPapierRef = std::shared_ptr<const TPapier>;

// The five formats offered when no stored list can be read, in their order.
inline std::vector<TPapierRef> BuiltInPapiers()
{
  return {
      std::make_shared<const TPapier>(1650, 1050, QStringLiteral("Photo 165x105")),
      std::make_shared<const TPapier>(1016, 1524, QStringLiteral("Canon 101.6x152.4")),
      std::make_shared<const TPapier>(2970, 2100, QStringLiteral("Page A4 210x297")),
      std::make_shared<const TPapier>(1549, 1110, QStringLiteral("Carton 111x155")),
      std::make_shared<const TPapier>(1485, 1050, QStringLiteral("A6 105x148.5")),
  };
}
