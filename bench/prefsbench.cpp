// Saves the preferences at a program's end and loads them at the next start, in each store
// (the user's settings, the portable ini file, none), with a paper list of 200 formats, and
// prints the slowest store's save-plus-load time beside its target.
//
// Saving ends with the files written through to the disk (fdatasync), so that a crash or a
// power cut after it leaves them whole; the time that takes is shown apart.
//
// Usage: prefsbench [RUNS] [FOLDER]   (default 20 runs, each figure the best of the runs;
// FOLDER: where the temporary preference files go, default the system's temporary folder)

#include "prefs/morvekpreferences.h"
#include "print/papierprefs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPapiers = 200;
constexpr double kTargetMs = 20.0;

std::vector<TPapierRef> MakePapiers() {
  std::vector<TPapierRef> papiers;
  for (int i = 0; i < kPapiers; ++i)
    papiers.push_back(std::make_shared<const TPapier>(1000 + i, 500 + i, QStringLiteral("Format n° %1").arg(i)));
  return papiers;
}

std::unique_ptr<TMorvekPreferences> MakeGp(const TPrefsPlaces &places) {
  auto gp = std::make_unique<TMorvekPreferences>(nullptr, places);
  gp->SetTitre(QStringLiteral("Tolvane"));
  gp->SetVersion(QStringLiteral("Tolvane 3.1.1 fr de Orvanel"));
  return gp;
}

// The end of a run: the stamp, the print page's key, the store written out. `writeMs` receives
// the part spent writing the file.
double SaveMs(const TPrefsPlaces &places, TSavePreferences mode, const std::vector<TPapierRef> &papiers,
              double &writeMs) {
  auto gp = MakeGp(places);
  gp->SetMode(mode);
  QElapsedTimer t;
  t.start();
  gp->WriteStamp(gp->version());
  gp->OpenKey(QStringLiteral("ImprimeFrame"));
  SavePapiers(*gp, papiers);
  gp->CloseKey();
  const qint64 inMemory = t.nsecsElapsed();
  gp.reset(); // the store is written when it goes
  writeMs = (t.nsecsElapsed() - inMemory) / 1e6;
  return t.nsecsElapsed() / 1e6;
}

// The start of a run: the mode found, the store read, the list loaded.
double LoadMs(const TPrefsPlaces &places, size_t &count) {
  auto gp = MakeGp(places);
  QElapsedTimer t;
  t.start();
  gp->SetOnLoadPrefs([&count](TMorvekPreferences &prefs) {
    prefs.OpenKey(QStringLiteral("ImprimeFrame"));
    count = LoadPapiers(prefs).size();
    prefs.CloseKey();
  });
  gp->HandleShow();
  return t.nsecsElapsed() / 1e6;
}

// The best of the runs: what the work costs when nothing else gets in its way.
double Best(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int runs = std::max(1, args.size() > 1 ? args[1].toInt() : 20);
  const QString folder = args.size() > 2 ? args[2] : QDir::tempPath();
  const std::vector<TPapierRef> papiers = MakePapiers();
  const struct {
    TSavePreferences mode;
    const char *name;
  } stores[] = {{TSavePreferences::spRegistre, "user settings"},
                {TSavePreferences::spPortable, "ini file"},
                {TSavePreferences::spNone, "none"}};
  double worst = 0;
  bool complete = true;
  for (const auto &store : stores) {
    std::vector<double> saves;
    std::vector<double> writes;
    std::vector<double> loads;
    size_t count = 0;
    for (int i = 0; i < runs; ++i) {
      QTemporaryDir dir(folder + QStringLiteral("/prefsbench-XXXXXX"));
      const TPrefsPlaces places = TPrefsPlaces::WithExeFolder(dir.path(), TUserSettingsLocation(dir.path()));
      double write = 0;
      saves.push_back(SaveMs(places, store.mode, papiers, write));
      writes.push_back(write);
      loads.push_back(LoadMs(places, count));
    }
    const size_t expected = store.mode == TSavePreferences::spNone ? BuiltInPapiers().size() : size_t(kPapiers);
    complete = complete && count == expected;
    const double save = Best(saves);
    const double load = Best(loads);
    worst = std::max(worst, save + load);
    std::printf("%-14s save %6.2f ms (of which writing the file %6.2f ms)  load %6.2f ms  (%zu formats read back)\n",
                store.name, save, Best(writes), load, count);
  }
  std::printf("preferences with %d paper formats: slowest store %.2f ms to save and load (target under %.0f ms)\n",
              kPapiers, worst, kTargetMs);
  return complete ? 0 : 1;
}
