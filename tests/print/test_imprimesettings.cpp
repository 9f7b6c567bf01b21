// The print page's settings through a real preferences store: what the option controls hand
// to their settings, how stored values come back (clamped, rounded or ignored), the cycling
// keys, and the default folders.
#include "actions/actionlist.h"
#include "actions/scriptaction.h"
#include "filelist/fichierlistbox.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "prefs/morvekpreferences.h"
#include "prefsstore.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "print/sheet.h"
#include "printpage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The page in its window, loaded as the main window loads it: the paper list, then alImp.
struct Page : PrintPage {
  // QVERIFY here returns from the constructor only. A failed load marks the test as failed, but
  // the caller still goes on with the page it built.
  explicit Page(TMorvekPreferences &gp, const std::vector<TPapierRef> &papiers = BuiltInPapiers())
      : PrintPage(papiers) {
    // Shown before the load, so that a preview found hidden afterwards was hidden by the load
    // itself. emptyPaperList relies on this.
    apercu.show();
    QVERIFY(page.Settings().LoadFromPrefs(gp));
  }

  // `item` is a position among the group's buttons in the order findChildren gives them. The tests
  // take it to be the same number as ItemIndex, and it must be within the list.
  void click(TRadioGroup *group, int item) {
    QTest::mouseClick(group->findChildren<QAbstractButton *>().at(item), Qt::LeftButton);
  }

  // Chooses the line `text` of `box` with the keyboard, from its first line down.
  void choose(const char *box, const QString &text) {
    // Home and Down go through the combo's own key handling, so the page reacts as it does to a
    // user, unlike a call to setCurrentText.
    auto *combo = Control<QComboBox>(page, box);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    // The second condition ends the loop on the last line, where Down no longer moves. Without it
    // a text that is not in the list would loop for good.
    while (combo->currentText() != text && combo->currentIndex() + 1 < combo->count())
      QTest::keyClick(combo, Qt::Key_Down);
    // Reached with another text when the line is missing. The failure is recorded, but only this
    // helper returns, so the calling test runs on.
    QCOMPARE(combo->currentText(), text);
  }

  // What the page says one sheet holds, for its paper as it is printed.
  QString cellsPerSheet() const {
    // The state keeps the paper's sides by length, whatever its orientation. A4 is 2100 by 2970
    // tenths of a millimetre: upright it is laid out 2100 wide and 2970 high, turned it is 2970
    // wide and 2100 high.
    const int width = state.Landscape ? state.LongSide : state.ShortSide;
    const int height = state.Landscape ? state.ShortSide : state.LongSide;
    return CellsPerSheetText(LayoutSheet(width, height, state.Margin, TRect{}, state.Sheet));
  }
};

// The sheet option a stored name sets, as the print state holds it.
int SheetValue(const TSheetOptions &sheet, const QString &name) {
  // The names are those of the preferences store, so one test row can both write a value and look
  // up where it landed. A new row in storedSheetValuesHeld_data with another name needs a branch
  // here.
  if (name == QLatin1String("Disposition"))
    return int(sheet.disposition);
  if (name == QLatin1String("GrilleColonnes"))
    return sheet.columns;
  if (name == QLatin1String("GrilleLignes"))
    return sheet.rows;
  if (name == QLatin1String("FormatLargeur"))
    return sheet.cellWidth;
  if (name == QLatin1String("FormatHauteur"))
    return sheet.cellHeight;
  if (name == QLatin1String("Exemplaires"))
    return sheet.copies;
  if (name == QLatin1String("Espacement"))
    return sheet.gutter;
  // qFatal ends the program, so a misspelt name in a data row cannot pass as some default value,
  // and no return is needed after it.
  qFatal("no sheet option %s", qPrintable(name));
}

} // namespace

// Each slot without the _data suffix is a test, and one that has a _data partner runs once for
// each of its rows. The class has no fields: each test makes its own temporary folder, and those
// that use preferences their own store, so none depends on what another left behind.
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
  void fixedSizeFromTheControls();
  void storedSheetValuesHeld_data();
  void storedSheetValuesHeld();
  void defaultPicturesFolder_data();
  void defaultPicturesFolder();
};

// With spNone and a new folder there is nothing to read back, so what the page shows after loading
// are the defaults.
void TestImprimeSettings::settingsInLoadingOrder() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spNone);
  Page p(prefs.gp);
  QStringList names;
  for (QAction *a : p.page.Settings().Actions())
    names << dynamic_cast<TCustomAbstractAction *>(a)->ScriptName;
  // The lists are compared item by item, so a setting that moves fails here even when the set of
  // names is unchanged. A new setting has to be added at its place in the loading order.
  QCOMPARE(names, QStringList({"PapierActif",  "Marge",         "Orientation",    "Cadre",       "Ratio",
                               "Proprietes",   "DossierOuvrir", "DossierPrefere", "Correction",  "Imprimante",
                               "Copies",       "BasculerListe", "Editeur",        "Disposition", "GrilleColonnes",
                               "GrilleLignes", "FormatLargeur", "FormatHauteur",  "Exemplaires", "RemplirFeuille",
                               "Espacement",   "TraitsDeCoupe", "Legende"}));
  QCOMPARE(p.page.PreferredFolderSetting().Caption(), QStringLiteral("DossierPreferre"));
  QCOMPARE(Setting<TCheckAction>(p.page, "caProprietes")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  QCOMPARE(Setting<TCheckAction>(p.page, "caBasculerListe")->shortcut(), QKeySequence(Qt::Key_F6));
  QCOMPARE(Setting<TCheckAction>(p.page, "caBasculerListe")->Caption(), QStringLiteral("Afficher la Liste (bascule)"));

  // Nothing kept: every setting takes its default, and those applied at load show it.
  QCOMPARE(p.state.LongSide, 1650);
  QCOMPARE(Control<QComboBox>(p.page, "cbPapiers")->currentIndex(), 0);
  QCOMPARE(p.state.Margin, 0);
  QVERIFY(!p.state.Landscape);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgOrientation")->ItemIndex(), 0);
  QCOMPARE(p.state.Correction, 0.8f);
  QCOMPARE(Control<QSpinBox>(p.page, "seCopies")->value(), 1);
  QVERIFY(Control<QCheckBox>(p.page, "cbProprietes")->isChecked());
  QVERIFY(!Setting<TCheckAction>(p.page, "caBasculerListe")->Checked());
  QCOMPARE(p.page.List().PreferredFolder, DefaultPicturesFolder());
  QCOMPARE(p.page.OpenFolder(), DefaultPicturesFolder());
  QVERIFY(p.page.ImageCommands().EditorPath.isEmpty());
  // One photo per sheet: the group holds the choice alone, and the window keeps its height.
  TSheetOptions sheet;
  // Only the print size is given, 35 by 45 mm in tenths. Comparing the whole structure then also
  // checks that the other sheet options load with the values TSheetOptions starts with.
  sheet.cellWidth = 350;
  sheet.cellHeight = 450;
  QCOMPARE(p.state.Sheet, sheet);
  QCOMPARE(Control<QComboBox>(p.page, "cbDisposition")->currentText(), QStringLiteral("Une photo par feuille"));
  // Direct children only: a spin box or combo box has inner widgets of its own, whose hidden state
  // says nothing about the rows of the group.
  const QList<QWidget *> shown =
      Control<QGroupBox>(p.page, "gbDisposition")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  // isHidden reads the widget's own state. isVisible would also be false for a child that is
  // merely inside a window not yet shown, so it could not tell the rows apart.
  for (QWidget *w : shown)
    QVERIFY2(w->isHidden() == (w->objectName() != QLatin1String("cbDisposition")), qPrintable(w->objectName()));
  QCOMPARE(p.window.height(), 640);
}

// The spin box counts in millimetres and the setting, the state and the store in tenths: 12 typed
// becomes 120. A stored margin is clamped to 500, which the spin box shows as 50.
void TestImprimeSettings::marginFromTheSpinBoxAndFromTheStore() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  {
    // This page lives in a block of its own, so it is gone before the store is changed and the
    // second page can only get its margin from the store.
    Page p(prefs.gp);
    Control<QSpinBox>(p.page, "seMarge")->setFocus();
    // Selected so that the typed digits replace the number shown instead of being added to it.
    Control<QSpinBox>(p.page, "seMarge")->selectAll();
    QTest::keyClicks(Control<QSpinBox>(p.page, "seMarge"), QStringLiteral("12"));
    QCOMPARE(Setting<TIntegerAction>(p.page, "iaMarge")->Value(), 120);
    QCOMPARE(p.state.Margin, 120);
    QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
    QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Marge"), -1), 120);
  }
  prefs.gp.WriteInteger(QStringLiteral("Marge"), 777);
  Page p(prefs.gp);
  QCOMPARE(p.state.Margin, 500);
  QCOMPARE(Control<QSpinBox>(p.page, "seMarge")->value(), 50);
}

// The correction is kept to one decimal. 0.75 and 0.25 are exact in binary, so they are true
// halves: 7.5 tenths goes to 8 and 2.5 tenths goes to 2, where rounding halves up would give 0.3.
// 1.26 is no half and goes to the nearest, 1.3.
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
  QTEST(p.state.Correction, "correction");
}

// Two rules meet here: an index that names no button is ignored, while a margin is brought to the
// nearest limit, so -40 becomes 0.
void TestImprimeSettings::storedValuesOutOfRange() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  prefs.gp.WriteInteger(QStringLiteral("Orientation"), 5);
  prefs.gp.WriteInteger(QStringLiteral("Cadre"), -1);
  prefs.gp.WriteInteger(QStringLiteral("Ratio"), 3);
  prefs.gp.WriteInteger(QStringLiteral("Marge"), -40);
  // The one value in range. It shows that the bad values loaded around it do not keep the paper
  // from being applied.
  prefs.gp.WriteInteger(QStringLiteral("PapierActif"), 2);
  Page p(prefs.gp);
  // Ignored: the groups keep what they showed ("Paysage" is selected at creation).
  QCOMPARE(Control<TRadioGroup>(p.page, "rgOrientation")->ItemIndex(), 1);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgCadre")->ItemIndex(), -1);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), -1);
  QCOMPARE(p.state.Margin, 0);
  QCOMPARE(p.state.ShortSide, 2100); // A4 is applied after the list is filled
  QCOMPARE(p.state.LongSide, 2970);
}

// A value that is not above zero, or not a number, gives the default 0.8. A positive one is held
// between 0.1 and 4.0, infinity included. 1e-30 would round to zero tenths, so it checks that the
// lower limit still holds after rounding.
void TestImprimeSettings::storedCorrectionOutOfRange_data() {
  QTest::addColumn<float>("stored");
  QTest::addColumn<float>("correction");
  QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0.8f;
  QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 4.0f;
  QTest::newRow("minus infinite") << -std::numeric_limits<float>::infinity() << 0.8f;
  QTest::newRow("1e38") << 1e38f << 4.0f;
  QTest::newRow("zero") << 0.0f << 0.8f;
  QTest::newRow("negative") << -2.0f << 0.8f;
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
  // Read back before the page is built, to be sure the store returns the raw value and the
  // correction seen later is the work of the load. NaN does not equal itself, hence the separate
  // test.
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
    // Saving replaces the bad value in the store: 1e38 was read, 4.0 is written. The fallback of
    // -1 used below matches no row, so a missing entry would fail too.
    QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
  }
  QCOMPARE(prefs.gp.ReadSingle(QStringLiteral("Correction"), -1.0f), correction);
}

// With no paper to choose, the index is -1 both as default and as value, the paper has no size,
// and the load hides the preview that Page had shown.
void TestImprimeSettings::emptyPaperList() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spNone);
  Page p(prefs.gp, {});
  QCOMPARE(Setting<TIntegerAction>(p.page, "iaPapierActif")->DefaultValue, -1);
  QCOMPARE(Setting<TIntegerAction>(p.page, "iaPapierActif")->Value(), -1);
  QVERIFY(!p.apercu.isVisible());
  QCOMPARE(p.state.LongSide, 0);
}

void TestImprimeSettings::ratioIsNotSavedButCropIs() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  // 1 differs from the 2 clicked later and from the fallback -1, so the final read can tell a kept
  // value from a saved one or a lost one.
  prefs.gp.WriteInteger(QStringLiteral("Ratio"), 1);
  Page p(prefs.gp);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), 1);
  p.click(Control<TRadioGroup>(p.page, "rgFormat"), 2); // "forcer 16x9"
  QCOMPARE(p.state.Ratio, 2);
  p.click(Control<TRadioGroup>(p.page, "rgCadre"), 1); // "Image rognée"
  QCOMPARE(p.state.Crop, 1);
  QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
  // Still the 1 written at the start, although the page was at 2 when it saved: the ratio is read
  // from the store but not written back. The crop, changed the same way, is written.
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Ratio"), -1), 1);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Cadre"), -1), 1);
}

void TestImprimeSettings::cyclingKeys() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spNone);
  Page p(prefs.gp);
  p.window.show();
  p.window.activateWindow();
  // The keys are sent to the window and not to a control, so it must be active for them to be
  // taken as shortcuts.
  QVERIFY(QTest::qWaitForWindowActive(&p.window));

  // The first item is read and not assumed. Three presses go once round the three items, from 0
  // for instance to 1, 2 and 0 again.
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
  // Orientation has two items, so the second press already wraps round to upright.
  QTest::keyClick(&p.window, Qt::Key_F4);
  QVERIFY(!p.state.Landscape);

  QTest::keyClick(&p.window, Qt::Key_F2);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgCadre")->ItemIndex(), 1);
  QCOMPARE(Setting<TIntegerAction>(p.page, "iaCadre")->Value(), 1);

  // Ctrl+W turns the printer dialog option off and on.
  QTest::keyClick(&p.window, Qt::Key_W, Qt::ControlModifier);
  QVERIFY(!Control<QCheckBox>(p.page, "cbProprietes")->isChecked());
  QVERIFY(!Setting<TCheckAction>(p.page, "caProprietes")->Checked());
  // The key changed both the box and the setting; a click on the box must reach the setting as
  // well.
  Control<QCheckBox>(p.page, "cbProprietes")->click();
  QVERIFY(Setting<TCheckAction>(p.page, "caProprietes")->Checked());
}

// The values are chosen unlike the defaults checked in settingsInLoadingOrder, so a setting that
// was not saved or not read back shows up as its default.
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
    // These three are set through their settings and not through a control, then checked further
    // down where the page uses them.
    p.page.EditorSetting().SetValue(QStringLiteral("/usr/bin/gimp"));
    p.page.PreferredFolderSetting().SetValue(QStringLiteral("/photos"));
    p.page.CorrectionSetting().SetValue(1.1f);
    QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
  }
  // The fallbacks here are values the test did not save, true for the printer dialog option
  // included, so an entry missing from the store cannot pass.
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("PapierActif"), -1), 1);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Marge"), -1), 120);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Orientation"), -1), 1);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Cadre"), -1), 1);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Copies"), -1), 3);
  QCOMPARE(prefs.gp.ReadBool(QStringLiteral("Proprietes"), true), false);
  QCOMPARE(prefs.gp.ReadString(QStringLiteral("DossierPrefere"), {}), QStringLiteral("/photos"));

  Page p(prefs.gp);
  QCOMPARE(Control<QComboBox>(p.page, "cbPapiers")->currentIndex(), 1);
  QCOMPARE(p.state.LongSide, 1524);
  QCOMPARE(Control<QSpinBox>(p.page, "seMarge")->value(), 12);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgOrientation")->ItemIndex(), 1);
  QVERIFY(p.state.Landscape);
  QCOMPARE(Control<TRadioGroup>(p.page, "rgCadre")->ItemIndex(), 1);
  QCOMPARE(p.state.Crop, 1);
  QCOMPARE(Control<QSpinBox>(p.page, "seCopies")->value(), 3);
  QVERIFY(!Control<QCheckBox>(p.page, "cbProprietes")->isChecked());
  QCOMPARE(p.page.ImageCommands().EditorPath, QStringLiteral("/usr/bin/gimp"));
  QCOMPARE(p.page.List().PreferredFolder, QStringLiteral("/photos"));
  QCOMPARE(p.state.Correction, 1.1f);
}

// Follows the fixed print size from the controls to the state, the settings and the store, then
// checks that the controls follow each other and that the window returns to its first height.
void TestImprimeSettings::fixedSizeFromTheControls() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  Page p(prefs.gp);
  p.window.show();
  // The checks on isVisible and on the window's height mean something only once the window is on
  // screen.
  QVERIFY(QTest::qWaitForWindowExposed(&p.window));
  p.choose("cbDisposition", QStringLiteral("Format fixe"));
  QCOMPARE(p.state.Sheet.disposition, TDisposition::FixedSize);
  QCOMPARE(Setting<TIntegerAction>(p.page, "iaDisposition")->Value(), 2);
  // The print size's rows show, the grid's do not; the window grows to hold them.
  for (const char *name : {"cbFormat", "seFormatLargeur", "seFormatHauteur", "seExemplaires", "lbParFeuille"})
    QVERIFY2(Control<QWidget>(p.page, name)->isVisible(), name);
  for (const char *name : {"seColonnes", "seLignes", "cbLegende"})
    QVERIFY2(!Control<QWidget>(p.page, name)->isVisible(), name);
  QVERIFY(p.window.height() > 640);
  const QRect group = Control<QWidget>(p.page, "gbDisposition")->geometry();
  // Nothing may be cut off after the growth: the group has to fit in the page, and the page in the
  // window.
  QVERIFY(p.page.rect().contains(group));
  QVERIFY(p.window.rect().contains(p.page.geometry()));

  for (const TPrintSizePreset &preset : PrintSizePresets()) {
    p.choose("cbFormat", preset.name);
    QCOMPARE(p.state.Sheet.cellWidth, preset.width);
    QCOMPARE(p.state.Sheet.cellHeight, preset.height);
    QCOMPARE(Setting<TIntegerAction>(p.page, "iaFormatLargeur")->Value(), preset.width);
    QCOMPARE(Setting<TIntegerAction>(p.page, "iaFormatHauteur")->Value(), preset.height);
    // The state holds tenths of a millimetre and the spin boxes millimetres, so a width of 350
    // shows as 35.0.
    QCOMPARE(Control<QDoubleSpinBox>(p.page, "seFormatLargeur")->value(), preset.width / 10.0);
    QCOMPARE(Control<QDoubleSpinBox>(p.page, "seFormatHauteur")->value(), preset.height / 10.0);
    QCOMPARE(Control<QLabel>(p.page, "lbParFeuille")->text(), p.cellsPerSheet());
  }
  // The loop ended on the last preset, so a known one is chosen again. Its width and height serve
  // for the rest of the test.
  const TPrintSizePreset chosen = PrintSizePresets().at(1);
  p.choose("cbFormat", chosen.name);
  QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Disposition"), -1), 2);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("FormatLargeur"), -1), chosen.width);
  QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("FormatHauteur"), -1), chosen.height);

  // A size of the user's own is no preset; typed back to a preset's, the preset shows again.
  auto *width = Control<QDoubleSpinBox>(p.page, "seFormatLargeur");
  width->setFocus();
  width->selectAll();
  // The decimal point comes from the spin box's locale, since a fixed one would be refused where a
  // comma is used. 123.4 typed gives 1234.
  QTest::keyClicks(width, QStringLiteral("123") + width->locale().decimalPoint() + QStringLiteral("4"));
  QCOMPARE(p.state.Sheet.cellWidth, 1234);
  QCOMPARE(Control<QComboBox>(p.page, "cbFormat")->currentText(), QStringLiteral("Personnalisé"));
  // The height was left at the preset's, so restoring the width alone is enough for the pair to
  // match again.
  width->setValue(chosen.width / 10.0);
  QCOMPARE(Control<QComboBox>(p.page, "cbFormat")->currentText(), chosen.name);

  // The cells follow the paper too: a wider margin, a sheet turned.
  Control<QSpinBox>(p.page, "seMarge")->setValue(20);
  // cellsPerSheet lays the sheet out afresh from the state, so a label left over from the former
  // margin or orientation would differ if the count changed.
  QCOMPARE(Control<QLabel>(p.page, "lbParFeuille")->text(), p.cellsPerSheet());
  p.click(Control<TRadioGroup>(p.page, "rgOrientation"), 1);
  QCOMPARE(Control<QLabel>(p.page, "lbParFeuille")->text(), p.cellsPerSheet());

  // Back to one photo per sheet: the window takes its height again.
  p.choose("cbDisposition", QStringLiteral("Une photo par feuille"));
  QVERIFY(!Control<QWidget>(p.page, "cbFormat")->isVisible());
  QCOMPARE(p.window.height(), 640);
}

// Columns and rows are held to 1..10, copies to 1..99, the gutter to 0..200 and the print's sides
// to 100..5000, lengths in tenths of a millimetre. The disposition follows another rule: an
// unknown one falls back to 0, so 3 does not become 2, the nearest.
void TestImprimeSettings::storedSheetValuesHeld_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("held");
  QTest::newRow("no columns") << "GrilleColonnes" << 0 << 1;
  QTest::newRow("too many columns") << "GrilleColonnes" << 11 << 10;
  QTest::newRow("columns") << "GrilleColonnes" << 7 << 7;
  QTest::newRow("negative rows") << "GrilleLignes" << -3 << 1;
  QTest::newRow("too many rows") << "GrilleLignes" << 1000 << 10;
  QTest::newRow("no copies") << "Exemplaires" << 0 << 1;
  QTest::newRow("too many copies") << "Exemplaires" << 100 << 99;
  QTest::newRow("negative gutter") << "Espacement" << -1 << 0;
  QTest::newRow("wide gutter") << "Espacement" << 201 << 200;
  QTest::newRow("narrow print") << "FormatLargeur" << 99 << 100;
  QTest::newRow("wide print") << "FormatLargeur" << 99999 << 5000;
  QTest::newRow("short print") << "FormatHauteur" << 0 << 100;
  QTest::newRow("tall print") << "FormatHauteur" << 5001 << 5000;
  QTest::newRow("unknown disposition") << "Disposition" << 3 << 0;
  QTest::newRow("negative disposition") << "Disposition" << -1 << 0;
}

void TestImprimeSettings::storedSheetValuesHeld() {
  QFETCH(QString, name);
  QFETCH(int, stored);
  QFETCH(int, held);
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  prefs.gp.WriteInteger(name, stored);
  {
    Page p(prefs.gp);
    // Checked before the grid is chosen, as that choice overwrites the disposition just loaded.
    QCOMPARE(SheetValue(p.state.Sheet, name), held);
    // The controls show what was applied, and show the disposition's rows.
    p.choose("cbDisposition", QStringLiteral("Grille"));
    QCOMPARE(Control<QSpinBox>(p.page, "seColonnes")->value(), p.state.Sheet.columns);
    QCOMPARE(Control<QSpinBox>(p.page, "seLignes")->value(), p.state.Sheet.rows);
    QCOMPARE(Control<QSpinBox>(p.page, "seExemplaires")->value(), p.state.Sheet.copies);
    QCOMPARE(Control<QDoubleSpinBox>(p.page, "seEspacement")->value(), p.state.Sheet.gutter / 10.0);
    QCOMPARE(Control<QDoubleSpinBox>(p.page, "seFormatLargeur")->value(), p.state.Sheet.cellWidth / 10.0);
    QCOMPARE(Control<QDoubleSpinBox>(p.page, "seFormatHauteur")->value(), p.state.Sheet.cellHeight / 10.0);
    // Choosing the grid saved the disposition: set it back to what was stored.
    if (name == QLatin1String("Disposition"))
      Setting<TIntegerAction>(p.page, "iaDisposition")->SetValue(stored);
    // A disposition row has just been given its bad number again, so 3 must be held to 0 outside
    // loading too. In the other rows the value is still the one the load applied.
    QVERIFY(p.page.Settings().SaveToPrefs(prefs.gp));
  }
  // Saved as it was applied.
  QCOMPARE(prefs.gp.ReadInteger(name, -100), held);
}

// `expected` is relative to the home folder, except "/", which stands for the root itself. The
// first row uses a folder called Images, which can only be found through the recorded entry. The
// others go down the order of choice: Pictures, then Documents, then the root.
void TestImprimeSettings::defaultPicturesFolder_data() {
  QTest::addColumn<QStringList>("folders");
  QTest::addColumn<QString>("userDirs");
  QTest::addColumn<QString>("expected");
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

void TestImprimeSettings::defaultPicturesFolder() {
  QFETCH(QStringList, folders);
  QFETCH(QString, userDirs);
  QFETCH(QString, expected);
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  // Both variables point into the temporary folder, so the result does not depend on the folders
  // of whoever runs the test.
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
  QDir(home.path()).mkpath(QStringLiteral(".config"));
  for (const QString &f : folders)
    QDir(home.path()).mkpath(f);
  // Rows without text get no file at all. The block matters: leaving it closes the file, so the
  // text is on disk before DefaultPicturesFolder looks for it.
  if (!userDirs.isEmpty()) {
    QFile file(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(userDirs.toUtf8());
  }
  // The result is kept and the variables are set back before comparing, because a failing QCOMPARE
  // returns at once and would leave them pointing at a folder about to be deleted.
  const QString found = DefaultPicturesFolder();
  qputenv("HOME", oldHome);
  qputenv("XDG_CONFIG_HOME", oldConfig);
  QCOMPARE(found, expected == QLatin1String("/") ? expected : home.filePath(expected));
}

// Makes a main with the QApplication that widgets need. The moc output is included below because a
// class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestImprimeSettings)
#include "test_imprimesettings.moc"
