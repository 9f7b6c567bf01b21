// Saves the preferences at a program's end and loads them at the next start, in each store
// (the user's settings, the portable ini file, none), as the main window does: the print page's
// settings together with a paper list of 200 formats. Prints the slowest store's save-plus-load
// time beside its target.
//
// Saving ends with the files written through to the disk (fdatasync), so that a crash or a
// power cut after it leaves them whole; the time that takes is shown apart.
//
// Usage: prefsbench [RUNS] [FOLDER]   (default 20 runs, each figure the best of the runs;
// FOLDER: where the temporary preference files go, default the system's temporary folder)

#include "actions/actionlist.h"
#include "actions/scriptaction.h"
#include "prefs/morvekpreferences.h"
#include "print/imprimeframe.h"
#include "print/papierprefs.h"
#include "print/printstate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSpinBox>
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

// The print page as the main window holds it, its settings at their defaults.
struct Page {
  TPrintState state;
  QWidget window;
  QWidget apercu;
  TImprimeFrame page{state, &window, &window};
  Page() {
    page.SetApercu(&apercu);
    page.InitPage();
  }
};

// What a run leaves for the next one to find, beside the papers: settings away from their defaults.
constexpr qint32 kCopies = 3;
constexpr float kCorrection = 1.3f;

// The end of a run: the stamp, the print page's key with its settings then the paper list, the
// store written out. `writeMs` receives the part spent writing the file.
double SaveMs(const TPrefsPlaces &places, TSavePreferences mode, const std::vector<TPapierRef> &papiers,
              double &writeMs) {
  auto gp = MakeGp(places);
  gp->SetMode(mode);
  Page ended;
  ended.page.SetPapiers(papiers);
  ended.page.findChild<QSpinBox *>(QStringLiteral("seCopies"))->setValue(kCopies);
  ended.page.CorrectionSetting().SetValue(kCorrection);
  QElapsedTimer t;
  t.start();
  gp->WriteStamp(gp->version());
  gp->OpenKey(QStringLiteral("ImprimeFrame"));
  ended.page.Settings().SaveToPrefs(*gp);
  SavePapiers(*gp, ended.page.Papiers());
  gp->CloseKey();
  const qint64 inMemory = t.nsecsElapsed();
  gp.reset(); // the store is written when it goes
  writeMs = (t.nsecsElapsed() - inMemory) / 1e6;
  return t.nsecsElapsed() / 1e6;
}

// What a start found: the papers listed, and whether the settings came back.
struct Loaded {
  size_t papiers = 0;
  bool settingsKept = false;
};

// The start of a run: the mode found, the store read, the paper list then the settings loaded.
double LoadMs(const TPrefsPlaces &places, Loaded &loaded) {
  auto gp = MakeGp(places);
  Page started;
  QElapsedTimer t;
  t.start();
  gp->SetOnLoadPrefs([&started](TMorvekPreferences &prefs) {
    prefs.OpenKey(QStringLiteral("ImprimeFrame"));
    started.page.SetPapiers(LoadPapiers(prefs));
    started.page.Settings().LoadFromPrefs(prefs);
    prefs.CloseKey();
  });
  gp->HandleShow();
  const double ms = t.nsecsElapsed() / 1e6;
  loaded.papiers = started.page.Papiers().size();
  loaded.settingsKept = started.page.findChild<QSpinBox *>(QStringLiteral("seCopies"))->value() == kCopies &&
                        started.state.Correction == kCorrection;
  return ms;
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
    Loaded loaded;
    for (int i = 0; i < runs; ++i) {
      QTemporaryDir dir(folder + QStringLiteral("/prefsbench-XXXXXX"));
      const TPrefsPlaces places = TPrefsPlaces::WithExeFolder(dir.path(), TUserSettingsLocation(dir.path()));
      double write = 0;
      saves.push_back(SaveMs(places, store.mode, papiers, write));
      writes.push_back(write);
      loads.push_back(LoadMs(places, loaded));
    }
    const bool kept = store.mode != TSavePreferences::spNone;
    const size_t expected = kept ? size_t(kPapiers) : BuiltInPapiers().size();
    complete = complete && loaded.papiers == expected && loaded.settingsKept == kept;
    const double save = Best(saves);
    const double load = Best(loads);
    worst = std::max(worst, save + load);
    std::printf(
        "%-14s save %6.2f ms (of which writing the file %6.2f ms)  load %6.2f ms  (%zu formats read back, "
        "settings %s)\n",
        store.name, save, Best(writes), load, loaded.papiers, loaded.settingsKept ? "kept" : "at their defaults");
  }
  std::printf(
      "preferences with %lld print settings and %d paper formats: slowest store %.2f ms to save and load "
      "(target under %.0f ms)\n",
      static_cast<long long>(Page().page.Settings().Actions().size()), kPapiers, worst, kTargetMs);
  return complete ? 0 : 1;
}
