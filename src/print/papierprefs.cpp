#include "print/papierprefs.h"

#include "prefs/morvekpreferences.h"

#include <algorithm>

namespace {

const QString kPapiers = QStringLiteral("Papiers");
const QString kHauteur = QStringLiteral("Hauteur");
const QString kLargeur = QStringLiteral("Largeur");
const QString kPosition = QStringLiteral("Position");

qint32 SaneSide(qint32 tenths) { return qint32(std::clamp<qint64>(tenths, 1, kMaxPapierSide - 1)); }

} // namespace

std::vector<TPapierRef> LoadPapiers(TMorvekPreferences &gp) {
  if (!gp.OpenKey(kPapiers))
    return BuiltInPapiers();
  QStringList names;
  gp.GetKeyNames(names);
  struct Stored {
    qint32 position; // -1: none stored
    TPapierRef papier;
  };
  std::vector<Stored> stored;
  for (const QString &name : std::as_const(names)) {
    // A key deeper down (a hand-edited ini file) is no format of this list.
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')) || !gp.OpenKey(name))
      continue;
    // Sides the editor would refuse (none, negative, longer than it takes) are held to its range.
    const qint32 hauteur = SaneSide(gp.ReadInteger(kHauteur, 1500));
    const qint32 largeur = SaneSide(gp.ReadInteger(kLargeur, 1000));
    const qint32 position = std::max(-1, gp.ReadInteger(kPosition, -1));
    stored.push_back({position, std::make_shared<const TPapier>(largeur, hauteur, name)});
    gp.CloseKey();
  }
  gp.CloseKey();
  std::stable_sort(stored.begin(), stored.end(), [](const Stored &a, const Stored &b) {
    return unsigned(a.position) < unsigned(b.position); // -1 sorts last
  });
  std::vector<TPapierRef> papiers;
  for (Stored &s : stored)
    papiers.push_back(std::move(s.papier));
  return papiers;
}

void SavePapiers(TMorvekPreferences &gp, const std::vector<TPapierRef> &papiers) {
  // Cleared first, so that a format taken out of the list does not come back.
  gp.DeleteKey(kPapiers);
  if (!gp.OpenKey(kPapiers))
    return;
  for (size_t i = 0; i < papiers.size(); ++i) {
    if (!gp.OpenKey(papiers[i]->Libelle))
      continue;
    gp.WriteInteger(kHauteur, papiers[i]->Hauteur);
    gp.WriteInteger(kLargeur, papiers[i]->Largeur);
    gp.WriteInteger(kPosition, qint32(i));
    gp.CloseKey();
  }
  gp.CloseKey();
}
