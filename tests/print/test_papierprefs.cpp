// The paper list in each preference store: written, read back at the next start, and read from
// lists written by hand or by older versions.
#include "prefs/morvekpreferences.h"
#include "print/papierprefs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Each call builds a new object over the same folder, so a test that saves through one and loads
// through the next reads the store itself, not what the first object held in memory. The key
// ImprimeFrame is left open on return, and the tests open Papiers from there.
std::unique_ptr<TMorvekPreferences> MakeGp(const QString &folder, TSavePreferences mode) {
  auto gp =
      std::make_unique<TMorvekPreferences>(nullptr, TPrefsPlaces::WithExeFolder(folder, TUserSettingsLocation(folder)));
  gp->SetTitre(QStringLiteral("Tolvane"));
  gp->SetMode(mode);
  gp->OpenKey(QStringLiteral("ImprimeFrame"));
  return gp;
}

// The sides are in tenths of a millimetre: the card of 100 x 150 mm below is P(1500, 1000, ...).
// The title is taken as UTF-8, which the accented ones need.
TPapierRef P(int largeur, int hauteur, const char *libelle) {
  return std::make_shared<const TPapier>(largeur, hauteur, QString::fromUtf8(libelle));
}

QStringList Titles(const std::vector<TPapierRef> &papiers) {
  QStringList titles;
  for (const TPapierRef &p : papiers)
    titles.append(p->Libelle);
  return titles;
}

// Writes formats the way an earlier version did: sides only, no position.
void WriteWithoutPositions(TMorvekPreferences &gp, const QStringList &names) {
  // A failed QVERIFY here returns from this helper only; the calling test goes on and is still
  // reported as failed.
  QVERIFY(gp.OpenKey(QStringLiteral("Papiers")));
  for (const QString &name : names) {
    QVERIFY(gp.OpenKey(name));
    // Hauteur is left out as well, which does no harm because the test that uses this helper
    // compares titles alone.
    gp.WriteInteger(QStringLiteral("Largeur"), 1000);
    gp.CloseKey();
  }
  gp.CloseKey();
}

} // namespace

class TestPapierPrefs : public QObject {
  Q_OBJECT

private slots:
  // Rows shared by the tests that must hold in both stores. Qt Test looks for a test's rows under
  // the test's own name plus _data, so each of those tests has a small function that calls this
  // one.
  void keptStores_data() {
    QTest::addColumn<TSavePreferences>("mode");
    QTest::newRow("user settings") << TSavePreferences::spRegistre;
    QTest::newRow("ini file") << TSavePreferences::spPortable;
  }

  void savedListComesBackInItsOrderWithoutDeletedFormats_data() { keptStores_data(); }
  void savedListComesBackInItsOrderWithoutDeletedFormats() {
    QFETCH(TSavePreferences, mode);
    QTemporaryDir dir;
    // The full list is stored first so that the second save has a format to remove; one left over
    // from the first save would show up in the titles read back.
    SavePapiers(*MakeGp(dir.path(), mode), BuiltInPapiers());
    std::vector<TPapierRef> edited = BuiltInPapiers();
    edited.erase(edited.begin() + 2); // "Page A4 210x297"
    edited.insert(edited.begin(), P(1500, 1000, "Carte 100x150"));
    // The title names a key in the store, so this one carries an accent, brackets and an equals
    // sign, characters an ini file could take for its own syntax.
    edited.push_back(P(1200, 800, "Zèbre [essai] 1=2"));
    SavePapiers(*MakeGp(dir.path(), mode), edited);

    const std::vector<TPapierRef> read = LoadPapiers(*MakeGp(dir.path(), mode));
    // Comparing the titles first also proves that both lists have the same length, so the loop
    // below can index edited by the positions of read.
    QCOMPARE(Titles(read), Titles(edited));
    for (size_t i = 0; i < read.size(); ++i) {
      QCOMPARE(read[i]->Largeur, edited[i]->Largeur);
      QCOMPARE(read[i]->Hauteur, edited[i]->Hauteur);
    }
  }

  void emptyListStaysEmpty_data() { keptStores_data(); }
  void emptyListStaysEmpty() {
    QFETCH(TSavePreferences, mode);
    QTemporaryDir dir;
    // With five formats stored beforehand, the empty save has something to clear, and the load
    // must not answer with the built-in list as it does when nothing is kept.
    SavePapiers(*MakeGp(dir.path(), mode), BuiltInPapiers());
    SavePapiers(*MakeGp(dir.path(), mode), {});
    QVERIFY(LoadPapiers(*MakeGp(dir.path(), mode)).empty());
  }

  void missingSidesTakeTheirDefaults_data() { keptStores_data(); }
  void missingSidesTakeTheirDefaults() {
    QFETCH(TSavePreferences, mode);
    QTemporaryDir dir;
    {
      auto gp = MakeGp(dir.path(), mode);
      // One call opens two levels, Papiers and the format, so two CloseKey calls are needed to be
      // back at ImprimeFrame before the next path is opened.
      QVERIFY(gp->OpenKey(QStringLiteral("Papiers\\Seulement largeur")));
      gp->WriteInteger(QStringLiteral("Largeur"), 2000);
      gp->CloseKey();
      gp->CloseKey();
      // Opened and closed without a value: the bare key must still count as a format, read as 1000
      // x 1500.
      QVERIFY(gp->OpenKey(QStringLiteral("Papiers\\Rien")));
      gp->CloseKey();
      gp->CloseKey();
    }
    const std::vector<TPapierRef> read = LoadPapiers(*MakeGp(dir.path(), mode));
    QCOMPARE(read.size(), size_t(2));
    // These formats have no position, so their order depends on the store; the expected width is
    // chosen by title instead of by index.
    for (const TPapierRef &p : read) {
      QCOMPARE(p->Hauteur, 1500);
      QCOMPARE(p->Largeur, p->Libelle == QLatin1String("Rien") ? 1000 : 2000);
    }
  }

  // Sides the editor would refuse, written by hand or by a damaged store, come back within
  // the editor's range.
  void sidesOutOfRangeAreHeld_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -1500 << 1;
    QTest::newRow("lowest") << std::numeric_limits<qint32>::min() << 1;
    // The limit itself is already out of range, so it comes back one lower. The casts give the
    // cells the int type of their columns, which Qt Test checks as a row is filled.
    QTest::newRow("ten metres") << int(kMaxPapierSide) << int(kMaxPapierSide - 1);
    QTest::newRow("highest") << std::numeric_limits<qint32>::max() << int(kMaxPapierSide - 1);
    QTest::newRow("in range") << 2970 << 2970;
  }
  void sidesOutOfRangeAreHeld() {
    QFETCH(int, stored);
    QFETCH(int, read);
    QTemporaryDir dir;
    {
      auto gp = MakeGp(dir.path(), TSavePreferences::spPortable);
      QVERIFY(gp->OpenKey(QStringLiteral("Papiers\\Abîmé")));
      gp->WriteInteger(QStringLiteral("Largeur"), stored);
      gp->WriteInteger(QStringLiteral("Hauteur"), stored);
      gp->CloseKey();
      gp->CloseKey();
    }
    const std::vector<TPapierRef> papiers = LoadPapiers(*MakeGp(dir.path(), TSavePreferences::spPortable));
    QCOMPARE(papiers.size(), size_t(1));
    QCOMPARE(papiers[0]->Largeur, read);
    QCOMPARE(papiers[0]->Hauteur, read);
  }

  void sameTitleKeepsTheLaterFormat_data() { keptStores_data(); }
  void sameTitleKeepsTheLaterFormat() {
    QFETCH(TSavePreferences, mode);
    QTemporaryDir dir;
    // The two X formats share one title and so one place in the list: the later one wins with its
    // sides and its position, which leaves Y, then X at 3000 x 2500.
    SavePapiers(*MakeGp(dir.path(), mode), {P(1000, 500, "X"), P(2000, 1500, "Y"), P(3000, 2500, "X")});
    const std::vector<TPapierRef> read = LoadPapiers(*MakeGp(dir.path(), mode));
    QCOMPARE(Titles(read), (QStringList{"Y", "X"}));
    QCOMPARE(read[1]->Largeur, 3000);
    QCOMPARE(read[1]->Hauteur, 2500);
  }

  // Lists without positions are read in the store's own order: the ini file's order of
  // sections, the user settings' sorted order; formats with a position come first.
  void listsWithoutPositions_data() {
    QTest::addColumn<TSavePreferences>("mode");
    QTest::addColumn<QStringList>("expected");
    // B and Z have positions and lead in both rows, even though Z sorts after A and C. Then C and
    // A, written in that order, come back sorted here and as written in the ini file.
    QTest::newRow("user settings") << TSavePreferences::spRegistre << QStringList{"B", "Z", "A", "C"};
    QTest::newRow("ini file") << TSavePreferences::spPortable << QStringList{"B", "Z", "C", "A"};
  }

  void listsWithoutPositions() {
    QFETCH(TSavePreferences, mode);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    SavePapiers(*MakeGp(dir.path(), mode), {P(1000, 500, "B"), P(1000, 500, "Z")});
    WriteWithoutPositions(*MakeGp(dir.path(), mode), {"C", "A"});
    QCOMPARE(Titles(LoadPapiers(*MakeGp(dir.path(), mode))), expected);
  }

  void notKeptGivesTheBuiltInFormats() {
    QTemporaryDir dir;
    auto gp = MakeGp(dir.path(), TSavePreferences::spNone);
    // The same object saves and loads, so X must not come back even from memory.
    SavePapiers(*gp, {P(1000, 500, "X")});
    QCOMPARE(Titles(LoadPapiers(*gp)),
             (QStringList{"Photo 165x105", "Canon 101.6x152.4", "Page A4 210x297", "Carton 111x155", "A6 105x148.5"}));
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
  }
};

QTEST_MAIN(TestPapierPrefs)
#include "test_papierprefs.moc"
