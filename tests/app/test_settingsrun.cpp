// Print options survive a restart, as a new user meets it: the options are chosen with the
// real controls, the window is closed and a save mode is chosen in the real save-mode dialog,
// then a second window on the same places shows the options again (or, with "Aucun", the
// defaults).
#include "app/mainwindow.h"
#include "app/startup.h"
#include "pagecontrols.h"
#include "prefs/inifile.h"
#include "prefs/regpreferencesman.h"
#include "prefs/saveprefsform.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "print/sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// Clicks `button` of the save-mode dialog once it is shown modally.
void AnswerDialogWith(std::function<QPushButton *(TSavePrefsForm &)> button) {
  // The dialog is modal, so the close that opens it does not return until it is answered; a timer
  // still fires inside the dialog's own event loop. That is why this is called before the window
  // is closed. The timer has no parent and is freed only once the dialog has been found.
  auto *timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
    if (auto *dialog = qobject_cast<TSavePrefsForm *>(QApplication::activeModalWidget())) {
      // Stopped before the click, so that a further tick cannot click a second time while the
      // first is being handled. deleteLater, not delete, because this code runs from the timer's
      // own signal.
      timer->stop();
      timer->deleteLater();
      QTest::mouseClick(button(*dialog), Qt::LeftButton);
    }
  });
  timer->start(10);
}

// Selecting the old value first makes the keys replace it: "12" typed over "0" gives 12, not a mix
// of both. The text must be written as the box's locale writes numbers.
void TypeInto(QAbstractSpinBox *box, const QString &text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

// `item` counts the group's buttons in the order findChildren gives them, and must be below their
// number. The test expects the same number back from ItemIndex().
void Click(TRadioGroup *group, int item) {
  QTest::mouseClick(group->findChildren<QAbstractButton *>().at(item), Qt::LeftButton);
}

// Chooses the line `text` of `box` with the keyboard, from its first line down.
void Choose(QComboBox *box, const QString &text) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Home);
  // Each Down makes another line current, so the page also reacts to the lines passed on the way.
  // The count check ends the loop on the last line when `text` is not in the list.
  while (box->currentText() != text && box->currentIndex() + 1 < box->count())
    QTest::keyClick(box, Qt::Key_Down);
  // A failure here marks the test as failed but leaves only this helper; the calling test goes on.
  QCOMPARE(box->currentText(), text);
}

const TPrintSizePreset &Preset(const QString &name) {
  for (const TPrintSizePreset &preset : PrintSizePresets())
    if (preset.name == name)
      return preset;
  // qFatal ends the program, so no value needs returning for an unknown name.
  qFatal("no print size %s", qPrintable(name));
}

// The sheet chosen in the first run: a print size chosen first, then a grid of 3 x 4 with every
// option the page offers for it.
TSheetOptions ChosenSheet() {
  // Lengths are held in tenths of what the page shows: the gutter of 35 here is typed as 3.5.
  // These values must match the controls worked in optionsComeBack().
  TSheetOptions sheet;
  sheet.disposition = TDisposition::Grid;
  sheet.columns = 3;
  sheet.rows = 4;
  sheet.cellWidth = Preset(QStringLiteral("10x15")).width;
  sheet.cellHeight = Preset(QStringLiteral("10x15")).height;
  sheet.copies = 2;
  sheet.fillSheet = true;
  sheet.gutter = 35;
  sheet.cutMarks = true;
  sheet.caption = true;
  return sheet;
}

// What a first start shows: the page as it has always been, identity-photo cells at hand.
TSheetOptions DefaultSheet() {
  TSheetOptions sheet;
  // A cell of 350 by 450 is the page's "Identité 35x45". The other fields keep the initial values
  // TSheetOptions gives them, so this expectation follows a change made there.
  sheet.cellWidth = 350;
  sheet.cellHeight = 450;
  return sheet;
}

} // namespace

// The translator is a member so that it outlives the windows that use it: Qt does not take
// ownership of an installed translator.
class TestSettingsRun : public QObject {
  Q_OBJECT
  QTranslator m_french;

private slots:
  void initTestCase() { SetUpApplication(m_french); }
  void optionsComeBack_data();
  void optionsComeBack();
};

void TestSettingsRun::optionsComeBack_data() {
  // The row's text is compared with the dialog's button labels, so it must be the label without
  // its ampersand.
  QTest::addColumn<QString>("button");
  QTest::newRow("Normal") << "Normal";
  QTest::newRow("Portable") << "Portable";
  QTest::newRow("Aucun") << "Aucun";
}

void TestSettingsRun::optionsComeBack() {
  QFETCH(QString, button);
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("config"));
  // Both places lie in this row's temporary folder, so the rows cannot see each other's settings.
  // The two windows are given the same places, which is how the second can find what the first
  // saved.
  const TPrefsPlaces places =
      TPrefsPlaces::WithExeFolder(dir.filePath(QStringLiteral("exe")), TUserSettingsLocation(config));
  QDir(dir.path()).mkpath(QStringLiteral("exe"));
  const QString iniFile = places.IniFileName(QStringLiteral("Tolvane"));
  const QString confFile = config + QStringLiteral("/Orvanel/Tolvane.conf");

  {
    // The block destroys the first window and its state before the files are read, so only what
    // was saved can reach the second window.
    TPrintState state;
    TForm1 form(state, places);
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TImprimeFrame &page = *form.ImprimeFrame;
    TypeInto(Control<QSpinBox>(page, "seMarge"), QStringLiteral("12"));
    Click(Control<TRadioGroup>(page, "rgOrientation"), 1); // "Paysage" (selected at creation, set back by the defaults)
    Click(Control<TRadioGroup>(page, "rgCadre"), 1);       // "Image rognée"
    TypeInto(Control<QSpinBox>(page, "seCopies"), QStringLiteral("3"));
    // 12 typed is 120 in the state. Checking the state before closing tells a control that did not
    // act from a setting that was not saved.
    QCOMPARE(state.Margin, 120);
    QVERIFY(state.Landscape);

    // The order matters: the print size is picked under "Format fixe", and changing to "Grille"
    // afterwards must keep its cell size, which ChosenSheet() expects.
    Choose(Control<QComboBox>(page, "cbDisposition"), QStringLiteral("Format fixe"));
    Choose(Control<QComboBox>(page, "cbFormat"), QStringLiteral("10x15"));
    Choose(Control<QComboBox>(page, "cbDisposition"), QStringLiteral("Grille"));
    TypeInto(Control<QSpinBox>(page, "seColonnes"), QStringLiteral("3"));
    TypeInto(Control<QSpinBox>(page, "seLignes"), QStringLiteral("4"));
    TypeInto(Control<QSpinBox>(page, "seExemplaires"), QStringLiteral("2"));
    auto *gutter = Control<QDoubleSpinBox>(page, "seEspacement");
    // The separator comes from the box's own locale: with a decimal comma the keys are "3,5", and
    // the state must then hold 35.
    TypeInto(gutter, QStringLiteral("3") + gutter->locale().decimalPoint() + QStringLiteral("5"));
    // A click toggles, so this counts on the three boxes being unchecked at a first start, as the
    // "Aucun" row confirms at the end.
    for (const char *box : {"cbLegende", "cbRemplir", "cbTraits"})
      QTest::mouseClick(Control<QCheckBox>(page, box), Qt::LeftButton);
    QCOMPARE(state.Sheet, ChosenSheet());

    AnswerDialogWith([button](TSavePrefsForm &dialog) {
      // text() returns a copy, so removing the ampersand leaves the button's label alone:
      // "&Normal" would be compared as "Normal".
      for (QPushButton *b : {dialog.NormalBtn(), dialog.PortableBtn(), dialog.AucunBtn()})
        if (b->text().remove(QLatin1Char('&')) == button)
          return b;
      // The cast gives both return statements the same type, which the lambda's deduced return
      // type requires.
      return static_cast<QPushButton *>(nullptr);
    });
    QVERIFY(form.close());
  }

  if (button == QLatin1String("Normal")) {
    QVERIFY(!QFile::exists(iniFile));
    TRegPreferencesMan store(TUserSettingsLocation(config), QStringLiteral("Tolvane"), false);
    QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), false));
    const TSheetOptions sheet = ChosenSheet();
    // Lengths are stored in tenths, as in the state, and choices as numbers. Copies (3) and
    // Exemplaires (2) differ, so a mix-up of the two would show.
    const std::pair<const char *, qint32> values[] = {{"Marge", 120},
                                                      {"Orientation", 1},
                                                      {"Cadre", 1},
                                                      {"Copies", 3},
                                                      {"Disposition", 1},
                                                      {"GrilleColonnes", 3},
                                                      {"GrilleLignes", 4},
                                                      {"FormatLargeur", sheet.cellWidth},
                                                      {"FormatHauteur", sheet.cellHeight},
                                                      {"Exemplaires", 2},
                                                      {"Espacement", 35}};
    for (const auto &[name, expected] : values) {
      // No expected value is -1, so a read that leaves the variable untouched cannot pass.
      qint32 value = -1;
      QVERIFY2(store.ReadInteger(QString::fromLatin1(name), value), name);
      QCOMPARE(value, expected);
    }
    for (const char *name : {"RemplirFeuille", "TraitsDeCoupe", "Legende"}) {
      bool value = false;
      QVERIFY2(store.ReadBool(QString::fromLatin1(name), value), name);
      QVERIFY2(value, name);
    }
  } else if (button == QLatin1String("Portable")) {
    QVERIFY(!QFile::exists(confFile));
    QFile file(iniFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The two bytes are the UTF-16 little-endian byte order mark.
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    const QStringList lines = DecodeIniLines(bytes);
    const qsizetype section = lines.indexOf(QStringLiteral("[ImprimeFrame]"));
    // Strictly above 0: a missing section gives -1, and at least one line must come before it.
    QVERIFY(section > 0);
    // Whole lines are compared, from the section on, so "Marge=1200" or a like-named key in an
    // earlier section does not count. Options the test never touched must be written too.
    for (const char *line : {"PapierActif=0", "Marge=120", "Orientation=1", "Cadre=1", "Ratio=0", "Copies=3",
                             "Proprietes=True", "BasculerListe=False", "Editeur="})
      QVERIFY2(lines.indexOf(QString::fromLatin1(line), section) > section, line);
    const TSheetOptions sheet = ChosenSheet();
    for (const QString &line :
         {QStringLiteral("Disposition=1"), QStringLiteral("GrilleColonnes=3"), QStringLiteral("GrilleLignes=4"),
          QStringLiteral("FormatLargeur=%1").arg(sheet.cellWidth),
          QStringLiteral("FormatHauteur=%1").arg(sheet.cellHeight), QStringLiteral("Exemplaires=2"),
          QStringLiteral("RemplirFeuille=True"), QStringLiteral("Espacement=35"), QStringLiteral("TraitsDeCoupe=True"),
          QStringLiteral("Legende=True")})
      QVERIFY2(lines.indexOf(line, section) > section, qPrintable(line));
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^DossierPrefere=.+"))) > section);
    // Either decimal separator and further digits are accepted: "0,8" and "0.80000001" match,
    // "0.75" does not.
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^Correction=0[.,]8\\d*$"))) > section);
  } else {
    // With "Aucun", neither place may receive a file.
    QVERIFY(!QFile::exists(iniFile));
    QVERIFY(!QFile::exists(confFile));
  }

  // The next start.
  TPrintState state;
  TForm1 form(state, places);
  form.FormCreate();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  TImprimeFrame &page = *form.ImprimeFrame;
  const bool kept = button != QLatin1String("Aucun");
  QCOMPARE(Control<QSpinBox>(page, "seMarge")->value(), kept ? 12 : 0);
  QCOMPARE(Control<TRadioGroup>(page, "rgOrientation")->ItemIndex(), kept ? 1 : 0);
  QCOMPARE(Control<TRadioGroup>(page, "rgCadre")->ItemIndex(), kept ? 1 : 0);
  QCOMPARE(Control<QSpinBox>(page, "seCopies")->value(), kept ? 3 : 1);
  QCOMPARE(state.Margin, kept ? 120 : 0);
  QCOMPARE(state.Landscape, kept);
  const TSheetOptions sheet = kept ? ChosenSheet() : DefaultSheet();
  QCOMPARE(state.Sheet, sheet);
  QCOMPARE(Control<QComboBox>(page, "cbDisposition")->currentText(),
           kept ? QStringLiteral("Grille") : QStringLiteral("Une photo par feuille"));
  // isVisible() is true only when the window itself is shown, hence the wait above. The values
  // below are checked even when the grid's boxes are hidden.
  QCOMPARE(Control<QSpinBox>(page, "seColonnes")->isVisible(), kept);
  QCOMPARE(Control<QSpinBox>(page, "seColonnes")->value(), sheet.columns);
  QCOMPARE(Control<QSpinBox>(page, "seLignes")->value(), sheet.rows);
  QCOMPARE(Control<QSpinBox>(page, "seExemplaires")->value(), sheet.copies);
  QCOMPARE(Control<QDoubleSpinBox>(page, "seEspacement")->value(), sheet.gutter / 10.0);
  QCOMPARE(Control<QDoubleSpinBox>(page, "seFormatLargeur")->value(), sheet.cellWidth / 10.0);
  QCOMPARE(Control<QComboBox>(page, "cbFormat")->currentText(),
           kept ? QStringLiteral("10x15") : QStringLiteral("Identité 35x45"));
  for (const char *box : {"cbLegende", "cbRemplir", "cbTraits"})
    QCOMPARE(Control<QCheckBox>(page, box)->isChecked(), kept);
  // The grid's rows below the choice make the window taller; one photo per sheet keeps its height.
  QCOMPARE(form.height() > 640, kept);
  // The layout is worked out before the page's size is read from the state.
  form.Apercu->PreviewLayout();
  QCOMPARE(state.PageWidth > state.PageHeight, kept); // the preview's page lies on its side
  form.Apercu->hide();
}

// Real widgets need the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestSettingsRun)
#include "test_settingsrun.moc"
