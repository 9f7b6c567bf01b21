// The print page's settings through a real preferences store: what the option controls hand
// to their settings, how stored values come back (clamped, rounded or ignored), the cycling
// keys, and the default folders.
#include "filelist/fichierlistbox.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "prefs/actionlist.h"
#include "prefs/morvekpreferences.h"
#include "prefs/scriptaction.h"
#include "prefsstore.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "printpage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The page in its window, loaded as the main window loads it: the paper list, then alImp.
struct Page : PrintPage {
  // Runs the same two steps as the window, paper list first and stored settings second. Passing an
  // empty list gives a page without formats; whatever a test writes to the store has to be written
  // before the page is built, since this is where it is read.
  explicit Page(TMorvekPreferences &gp, const std::vector<TPapierRef> &papiers = BuiltInPapiers())
      : PrintPage(papiers) {
    // Shown before the settings load, so that emptyPaperList can tell that loading hid the preview
    // rather than that it was never shown.
    apercu.show();
    QVERIFY(page.Settings().LoadFromPrefs(gp));
  }

  // Presses the real button instead of setting the group's index, so the click takes the user's
  // path through the group to its setting. The item number is a position among the group's child
  // buttons, so it counts from 0 and relies on the buttons being created in item order.
  void click(TRadioGroup *group, int item) {
    QTest::mouseClick(group->findChildren<QAbstractButton *>().at(item), Qt::LeftButton);
  }
};

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot once per row when a twin
// with the suffix _data exists. Each test builds its own temporary store, so none depends on what
// another one saved.
class TestImprimeSettings : public QObject {
  Q_OBJECT

private slots:
  void settingsInLoadingOrder();
  void marginFromTheSpinBoxAndFromTheStore();
  void correctionRoundsHalvesToEven_data();
  void correctionRoundsHalvesToEven();
  void storedValuesOutOfRange();
  void storedCorrectionOutOfRange_data();
  void storedCorrectionOutOfRange();
  void emptyPaperList();
  void ratioIsNotSavedButCropIs();
  void cyclingKeys();
  void roundTrip();
  void defaultPicturesFolder_data();
  void defaultPicturesFolder();
};

// Pins the order of the settings, their names, captions and shortcuts, then the state of a page
// whose store keeps nothing.
void TestImprimeSettings::settingsInLoadingOrder() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spNone);
  Page p(prefs.gp);
  QStringList names;
  // ScriptName is what gets compared because it is also the key in the store: the other tests read
  // and write "Marge" or "Cadre" under these same names. The cast is not checked, so every action
  // in the list has to derive from TCustomAbstractAction.
  for (QAction *a : p.page.Settings().Actions())
    names << dynamic_cast<TCustomAbstractAction *>(a)->ScriptName;
  // The comparison is sensitive to order: adding, moving or renaming a setting means updating this
  // list, and a renamed one no longer finds the value stored under its former key.
  QCOMPARE(names, QStringList({"PapierActif", "Marge", "Orientation", "Cadre", "Ratio", "Proprietes", "DossierOuvrir",
                               "DossierPrefere", "Correction", "Imprimante", "Copies", "BasculerListe", "Editeur"}));
  // The caption has a double r where the key above has one; they are separate strings, and only
  // the key decides where the value is stored.
  QCOMPARE(p.page.PreferredFolderSetting().Caption(), QStringLiteral("DossierPreferre"));
  QCOMPARE(Setting<TCheckAction>(p.page, "caProprietes")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  QCOMPARE(Setting<TCheckAction>(p.page, "caBasculerListe")->shortcut(), QKeySequence(Qt::Key_F6));
  QCOMPARE(Setting<TCheckAction>(p.page, "caBasculerListe")->Caption(), QStringLiteral("Afficher la Liste (bascule)"));

  // Nothing kept: every setting takes its default, and those applied at load show it.
  QCOMPARE(p.state.LongSide, 1650);
  // Item 0 is "Photo 165x105", whose long side of 165 mm is the 1650 tenths of a millimetre
  // checked just above.
  QCOMPARE(Control<QComboBox>(p.page, "cbPapiers")->currentIndex(), 0);
  QCOMPARE(p.state.Margin, 0);
  QVERIFY(!p.state.Landscape);
  // This 0 comes from loading the default: the group is created on item 1, so a setting that was
  // not applied at load would show here.
  QCOMPARE(Control<TRadioGroup>(p.page, "rgOrientation")->ItemIndex(), 0);
  QCOMPARE(p.state.Correction, 0.8f);
  QCOMPARE(Control<QSpinBox>(p.page, "seCopies")->value(), 1);
  QVERIFY(Control<QCheckBox>(p.page, "cbProprietes")->isChecked());
  QVERIFY(!Setting<TCheckAction>(p.page, "caBasculerListe")->Checked());
  QCOMPARE(p.page.List().PreferredFolder, ImprimeFrameTestSeam::DefaultPicturesFolder());
  QCOMPARE(ImprimeFrameTestSeam::InitialDir(p.page), ImprimeFrameTestSeam::DefaultPicturesFolder());
  QVERIFY(p.state.EditorPath.isEmpty());
}

// The box counts whole millimetres while the setting, the state and the store count tenths, so 12
// typed becomes 120 everywhere else. The second half goes the other way, from a stored number back
// to the box.
void TestImprimeSettings::marginFromTheSpinBoxAndFromTheStore() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  {
    Page p(prefs.gp);
    // Focus and selection make the typed digits replace the number already in the box; without the
    // selection they would be inserted beside it.
    Control<QSpinBox>(p.page, "seMarge")->setFocus();
    Control<QSpinBox>(p.page, "seMarge")->selectAll();
    QTest::keyClicks(Control<QSpinBox>(p.page, "seMarge"), QStringLiteral("12"));
    QCOMPARE(Setting<TIntegerAction>(p.page, "iaMarge")->Value(), 120);
    QCOMPARE(p.state.Margin, 120);
    QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
    QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Marge"), -1), 120);
  }
  // 777 tenths is above the upper limit of 500, so the new page clamps it to 500 and the box shows
  // 50 mm.
  prefs.gp.WriteInteger(QStringLiteral("Marge"), 777);
  Page p(prefs.gp);
  QCOMPARE(p.state.Margin, 500);
  QCOMPARE(Control<QSpinBox>(p.page, "seMarge")->value(), 50);
}

// A stored correction is rounded to one decimal, and an exact half goes to the even digit. 0.75 is
// 7.5 tenths and goes up to 8, 0.25 is 2.5 tenths and goes down to 2, and 1.26 is simply nearest
// to 13 tenths. The first two are exact in binary, so they are true halves.
void TestImprimeSettings::correctionRoundsHalvesToEven_data() {
  QTest::addColumn<float>("stored");
  QTest::addColumn<float>("correction");
  QTest::newRow("0.75") << 0.75f << 0.8f;
  QTest::newRow("0.25") << 0.25f << 0.2f;
  QTest::newRow("1.26") << 1.26f << 1.3f;
}

void TestImprimeSettings::correctionRoundsHalvesToEven() {
  QFETCH(float, stored);
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  prefs.gp.WriteSingle(QStringLiteral("Correction"), stored);
  Page p(prefs.gp);
  // QTEST fetches the expected value from the "correction" column itself, which is why only
  // "stored" is fetched above.
  QTEST(p.state.Correction, "correction");
}

// Two policies side by side: a choice outside its group is ignored, while a margin outside its
// range is clamped, here from -40 to 0. The paper index 2 is valid and shows that bad neighbours
// do not stop the rest from loading.
void TestImprimeSettings::storedValuesOutOfRange() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  prefs.gp.WriteInteger(QStringLiteral("Orientation"), 5);
  prefs.gp.WriteInteger(QStringLiteral("Cadre"), -1);
  prefs.gp.WriteInteger(QStringLiteral("Ratio"), 3);
  prefs.gp.WriteInteger(QStringLiteral("Marge"), -40);
  prefs.gp.WriteInteger(QStringLiteral("PapierActif"), 2);
  Page p(prefs.gp);
  // Ignored: the groups keep what they showed ("Paysage" is selected at creation).
  QCOMPARE(Control<TRadioGroup>(p.page, "rgOrientation")->ItemIndex(), 1);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgCadre")->ItemIndex(), -1);
  // rgFormat is the group behind the "Ratio" setting. It has three items, 0 to 2, so the stored 3
  // is the first index past the end.
  QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), -1);
  QCOMPARE(p.state.Margin, 0);
  QCOMPARE(p.state.ShortSide, 2100); // A4 is applied after the list is filled
  QCOMPARE(p.state.LongSide, 2970);
}

// Not a number, zero and anything negative fall back to the default 0.8, whereas positive values
// are kept between 0.1 and 4.0. Infinity therefore ends at 4.0 but minus infinity at 0.8.
void TestImprimeSettings::storedCorrectionOutOfRange_data() {
  QTest::addColumn<float>("stored");
  QTest::addColumn<float>("correction");
  QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0.8f;
  QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 4.0f;
  QTest::newRow("minus infinite") << -std::numeric_limits<float>::infinity() << 0.8f;
  QTest::newRow("1e38") << 1e38f << 4.0f;
  QTest::newRow("zero") << 0.0f << 0.8f;
  QTest::newRow("negative") << -2.0f << 0.8f;
  // Rounding to one decimal alone would give 0 here; the value is positive, so it is raised to the
  // lowest step, 0.1, instead of taking the default.
  QTest::newRow("tiny") << 1e-30f << 0.1f;
  QTest::newRow("in range") << 2.5f << 2.5f;
}

void TestImprimeSettings::storedCorrectionOutOfRange() {
  QFETCH(float, stored);
  QFETCH(float, correction);
  QTemporaryDir dir;
  // The user's settings file keeps "nan" and "inf" as they are written.
  PrefsStore prefs(dir.path(), TSavePreferences::spRegistre);
  prefs.gp.WriteSingle(QStringLiteral("Correction"), stored);
  // Checks first that the store hands the odd value back unchanged, so that the correction seen
  // below is the work of the page and not of the store. NaN needs its own test because it is not
  // equal even to itself.
  if (std::isnan(stored))
    QVERIFY(std::isnan(prefs.gp.ReadSingle(QStringLiteral("Correction"), 0.0f)));
  else
    QCOMPARE(prefs.gp.ReadSingle(QStringLiteral("Correction"), 0.0f), stored);
  {
    Page p(prefs.gp);
    QCOMPARE(p.state.Correction, correction);
    // The preview's page keeps a size a screen can show.
    const int longSide = p.state.ToScreen(p.state.LongSide);
    QVERIFY2(longSide > 0 && longSide < 10000, qPrintable(QString::number(longSide)));
    QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
  }
  // Saving replaces the bad value with the one in use. The fallback of -1 matches no row, so a
  // missing key cannot pass for a saved one.
  QCOMPARE(prefs.gp.ReadSingle(QStringLiteral("Correction"), -1.0f), correction);
}

// With no format to choose, the index is -1 both as default and as value, the preview is hidden
// and the sides stay at 0.
void TestImprimeSettings::emptyPaperList() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spNone);
  Page p(prefs.gp, {});
  QCOMPARE(Setting<TIntegerAction>(p.page, "iaPapierActif")->DefaultValue, -1);
  QCOMPARE(Setting<TIntegerAction>(p.page, "iaPapierActif")->Value(), -1);
  QVERIFY(!p.apercu.isVisible());
  QCOMPARE(p.state.LongSide, 0);
}

// Ratio is read from the store but never written back: the page loads 1, the user picks 2, and
// after saving the store still holds 1. Cadre, changed in the same way, is saved.
void TestImprimeSettings::ratioIsNotSavedButCropIs() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  prefs.gp.WriteInteger(QStringLiteral("Ratio"), 1);
  Page p(prefs.gp);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), 1);
  p.click(Control<TRadioGroup>(p.page, "rgFormat"), 2); // "forcer 16x9"
  QCOMPARE(p.state.Ratio, 2);
  p.click(Control<TRadioGroup>(p.page, "rgCadre"), 1); // "Image rognée"
  QCOMPARE(p.state.Crop, 1);
  QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Ratio"), -1), 1);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Cadre"), -1), 1);
}

// Each key moves its group one item on and wraps at the end, and the state and the setting have to
// follow the group.
void TestImprimeSettings::cyclingKeys() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spNone);
  Page p(prefs.gp);
  p.window.show();
  p.window.activateWindow();
  // Shortcuts only fire in the active window, so the keys must wait for this.
  QVERIFY(QTest::qWaitForWindowActive(&p.window));

  // The starting item is read rather than assumed. With three items, one press gives (start + 1) %
  // 3 and three presses come back to the start: from 0 that is 1, 2, 0.
  const int start = Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex();
  QTest::keyClick(&p.window, Qt::Key_F3);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), (start + 1) % 3);
  QTest::keyClick(&p.window, Qt::Key_F3);
  QTest::keyClick(&p.window, Qt::Key_F3);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), start);

  QCOMPARE(Control<TRadioGroup>(p.page, "rgOrientation")->ItemIndex(), 0);
  QTest::keyClick(&p.window, Qt::Key_F4);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgOrientation")->ItemIndex(), 1);
  QVERIFY(p.state.Landscape);
  QCOMPARE(Setting<TIntegerAction>(p.page, "iaOrientation")->Value(), 1);
  QTest::keyClick(&p.window, Qt::Key_F4);
  QVERIFY(!p.state.Landscape);

  QTest::keyClick(&p.window, Qt::Key_F2);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgCadre")->ItemIndex(), 1);
  QCOMPARE(Setting<TIntegerAction>(p.page, "iaCadre")->Value(), 1);

  // Ctrl+W turns the printer dialog option off and on.
  QTest::keyClick(&p.window, Qt::Key_W, Qt::ControlModifier);
  QVERIFY(!Control<QCheckBox>(p.page, "cbProprietes")->isChecked());
  QVERIFY(!Setting<TCheckAction>(p.page, "caProprietes")->Checked());
  // The key went from the setting to the box; this click goes from the box to the setting, which
  // proves the link both ways.
  Control<QCheckBox>(p.page, "cbProprietes")->click();
  QVERIFY(Setting<TCheckAction>(p.page, "caProprietes")->Checked());
}

// Changes settings through one page, saves, and lets that page go out of scope, so the second page
// can only know them from the store.
void TestImprimeSettings::roundTrip() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spRegistre);
  {
    Page p(prefs.gp);
    QTest::keyClick(Control<QComboBox>(p.page, "cbPapiers"), Qt::Key_Down);
    Control<QSpinBox>(p.page, "seMarge")->setValue(12);
    p.click(Control<TRadioGroup>(p.page, "rgOrientation"), 1);
    p.click(Control<TRadioGroup>(p.page, "rgCadre"), 1);
    Control<QSpinBox>(p.page, "seCopies")->setValue(3);
    Control<QCheckBox>(p.page, "cbProprietes")->click();
    // These three are set through their settings directly, as no control for them is used in these
    // tests.
    p.page.EditorSetting().SetValue(QStringLiteral("/usr/bin/gimp"));
    p.page.PreferredFolderSetting().SetValue(QStringLiteral("/photos"));
    p.page.CorrectionSetting().SetValue(1.1f);
    QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
  }
  // Each fallback differs from the expected value, so a key that was never written fails instead
  // of matching by chance.
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("PapierActif"), -1), 1);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Marge"), -1), 120);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Orientation"), -1), 1);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Cadre"), -1), 1);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Copies"), -1), 3);
  QCOMPARE(prefs.gp.ReadBool(QStringLiteral("Proprietes"), true), false);
  QCOMPARE(prefs.gp.ReadString(QStringLiteral("DossierPrefere"), {}), QStringLiteral("/photos"));

  Page p(prefs.gp);
  QCOMPARE(Control<QComboBox>(p.page, "cbPapiers")->currentIndex(), 1);
  // The Down key moved the list from item 0 to item 1, whose long side is 152.4 mm, or 1524
  // tenths.
  QCOMPARE(p.state.LongSide, 1524);
  QCOMPARE(Control<QSpinBox>(p.page, "seMarge")->value(), 12);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgOrientation")->ItemIndex(), 1);
  QVERIFY(p.state.Landscape);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgCadre")->ItemIndex(), 1);
  QCOMPARE(p.state.Crop, 1);
  QCOMPARE(Control<QSpinBox>(p.page, "seCopies")->value(), 3);
  QVERIFY(!Control<QCheckBox>(p.page, "cbProprietes")->isChecked());
  QCOMPARE(p.state.EditorPath, QStringLiteral("/usr/bin/gimp"));
  QCOMPARE(p.page.List().PreferredFolder, QStringLiteral("/photos"));
  QCOMPARE(p.state.Correction, 1.1f);
}

// The rows follow the order of preference: the pictures folder recorded for the user, the usual
// Pictures, then Documents, and the root when none of them exists.
void TestImprimeSettings::defaultPicturesFolder_data() {
  QTest::addColumn<QStringList>("folders");
  QTest::addColumn<QString>("userDirs");
  QTest::addColumn<QString>("expected");
  // The folder is called Images and no Pictures exists beside it, so only the recorded entry can
  // lead there.
  QTest::newRow("recorded pictures folder")
      << QStringList{"Images", "Documents"} << "XDG_PICTURES_DIR=\"$HOME/Images\"\n"
      << "Images";
  QTest::newRow("usual pictures folder") << QStringList{"Pictures", "Documents"} << ""
                                         << "Pictures";
  QTest::newRow("documents only") << QStringList{"Documents"} << ""
                                  << "Documents";
  QTest::newRow("neither") << QStringList{} << ""
                           << "/";
}

// Builds a throwaway home folder holding just the row's folders, then asks for the default folder
// with the environment pointing at it.
void TestImprimeSettings::defaultPicturesFolder() {
  QFETCH(QStringList, folders);
  QFETCH(QString, userDirs);
  QFETCH(QString, expected);
  QTemporaryDir home;
  // The environment belongs to the whole process, so the old values are kept to be put back for
  // the rows that follow.
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
  QDir(home.path()).mkpath(QStringLiteral(".config"));
  for (const QString &f : folders)
    QDir(home.path()).mkpath(f);
  if (!userDirs.isEmpty()) {
    QFile file(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(userDirs.toUtf8());
  }
  // The answer is taken while the temporary home is in force but compared only after the restore,
  // because a failing QCOMPARE leaves the function at once and would skip it.
  const QString found = ImprimeFrameTestSeam::DefaultPicturesFolder();
  qputenv("HOME", oldHome);
  qputenv("XDG_CONFIG_HOME", oldConfig);
  // "/" is an absolute answer and is compared as it is; the other names are relative to the
  // temporary home.
  QCOMPARE(found, expected == QLatin1String("/") ? expected : home.filePath(expected));
}

QTEST_MAIN(TestImprimeSettings)
#include "test_imprimesettings.moc"
