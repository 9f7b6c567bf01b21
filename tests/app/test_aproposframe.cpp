// The about and preferences page in the main window: its controls, F1 showing and closing it,
// the correction coefficient, the save mode chosen there and the folder and editor boxes.
#include "app/aproposframe.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "prefs/morvekpreferences.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "programwindow.h"
#include "widgets/shadowlabel.h"
#include "widgets/urllabel.h"
#include "widgets/widedialogedit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <memory>

namespace {

// A main window on its own preference places, shown and loaded as at start-up.
struct Window : ProgramWindow {
  // The reference is good only while this window lives, so a test keeps its Window in scope for as
  // long as it uses the page.
  TAproposFrame &about() const { return *form.AproposFrame; }
  // Triggers the help action directly instead of sending a key, so it works whatever has the
  // focus. The same call opens a closed page and closes an open one.
  void PressF1() const { command("aiAide")->trigger(); }
};

} // namespace

// Each test builds its own window, so no setting passes from one test to the next. What they share
// is the French translator and the process-wide default locale, which cleanup puts back.
class TestAproposFrame : public QObject {
  Q_OBJECT
  QTranslator m_french;

private slots:
  // The translator is a member so that it outlives the windows built by the tests. The texts
  // compared below are the French ones.
  void initTestCase() { SetUpApplication(m_french); }
  // Runs after each test and each data row, failed ones too. Without it the French locale set by
  // two of the tests would leak its decimal comma into the tests that follow.
  void cleanup() { QLocale::setDefault(QLocale::c()); }

  void controlsAtTheirPlaces();
  void shortcutRowsInOrder();
  void f1ShowsThenGivesSizeBack_data();
  void f1ShowsThenGivesSizeBack();
  void closeButtonAndEscape();
  void correctionLeavingTheBox_data();
  void correctionLeavingTheBox();
  void modeChosenAppliesAtOnce();
  void boxesHandChoicesOn();
  void boxesShowLoadedSettings();
};

void TestAproposFrame::controlsAtTheirPlaces() {
  Window w;
  TAproposFrame &p = w.about();
  QVERIFY(!p.isVisible());
  // The hidden page is parked left of the window: it starts at -800 and is 759 wide, so it ends
  // before x = -41 and covers nothing.
  QCOMPARE(p.geometry(), QRect(-800, -2, 759, 534));
  // geometry() is measured from a widget's direct parent, so these rectangles do not all share one
  // origin. A control moved to another parent needs new numbers even if it looks unmoved.
  const struct {
    QWidget *widget;
    QRect place;
  } places[] = {
      {p.PageControl1, {0, 10, 366, 523}},    {p.GroupBox2, {22, 204, 296, 197}},
      {p.weDossierOuvrir, {16, 56, 209, 21}}, {p.weDossierPreferre, {16, 104, 209, 21}},
      {p.feEDiteur, {16, 160, 209, 21}},      {p.ValueListEditor1, {10, 0, 336, 464}},
      {p.Image2, {394, 20, 50, 50}},          {p.Memo1, {374, 79, 356, 316}},
      {p.Image1, {394, 414, 98, 73}},         {p.FermerBtn, {589, 487, 92, 31}},
  };
  for (const auto &c : places)
    QCOMPARE(c.widget->geometry(), c.place);
  // Only the corner and the width are pinned for the radio group and the correction box; their
  // heights are left free.
  QCOMPARE(p.rgPrefs->geometry().topLeft(), QPoint(24, 48));
  QCOMPARE(p.rgPrefs->width(), 289);
  QCOMPARE(p.edCorrection->geometry().topLeft(), QPoint(24, 440));
  QCOMPARE(p.edCorrection->width(), 289);
  // bottom() is the last row inside the label. 439 would still pass, as the box below starts at
  // row 440, so the two may touch but not overlap.
  QVERIFY(p.edCorrectionLabel->geometry().bottom() < 440);
  QCOMPARE(p.Label4->pos(), QPoint(20, 37));
  QCOMPARE(p.Label5->pos(), QPoint(20, 88));
  QCOMPARE(p.Label1->pos(), QPoint(16, 136));
  QCOMPARE(p.RxLabel1->pos(), QPoint(453, 20));
  QCOMPARE(p.UrlLabel1->pos(), QPoint(532, 404));
  QCOMPARE(p.UrlLabel2->pos(), QPoint(542, 433));

  QCOMPARE(p.PageControl1->tabText(0), QStringLiteral("Préférences"));
  QCOMPARE(p.PageControl1->tabText(1), QStringLiteral("Raccourcis Clavier"));
  QCOMPARE(p.PageControl1->currentIndex(), 0);
  QCOMPARE(p.rgPrefs->title(), QStringLiteral("Sauver les préférences en quittant"));
  QVERIFY(p.GroupBox2->title().isEmpty());
  QCOMPARE(p.Label4->text(), QStringLiteral("Dossier pour ouvrir des images"));
  QCOMPARE(p.Label5->text(), QStringLiteral("Dossier Préféré"));
  QCOMPARE(p.Label1->text(), QStringLiteral("Editeur d'images"));
  QCOMPARE(p.edCorrectionLabel->text(), QStringLiteral("Coefficient de correction"));
  QVERIFY(!p.weDossierOuvrir->CanCreateNew() && !p.weDossierPreferre->CanCreateNew());
  QCOMPARE(p.weDossierOuvrir->ButtonWidth(), 21);
  // Compared for equality, so an extra dialog option fails here just as a missing one does.
  QCOMPARE(p.feEDiteur->DialogOptions(), TWideFileEdit::ofHideReadOnly | TWideFileEdit::ofEnableSizing);
  QCOMPARE(p.FermerBtn->text(), QStringLiteral("Fermer"));
  QCOMPARE(p.FermerBtn->toolTip(), QStringLiteral("Quitter le panneau \"A propos\" pour revenir au programme"));
  QCOMPARE(p.Image1->toolTip(), QStringLiteral("Qu'est-ce qu'elle a ma gueule?"));
  QCOMPARE(p.UrlLabel1->text(), QStringLiteral("Homepage de Orvanel"));
  QCOMPARE(p.UrlLabel1->URLType(), TUrlType::utCustom);
  QCOMPARE(p.UrlLabel1->toolTip(), TAproposFrame::MakerSite());
  QCOMPARE(p.UrlLabel2->text(), QStringLiteral("e-mail de Orvanel"));
  QCOMPARE(p.UrlLabel2->FullUrl(), QStringLiteral("mailto:") + TAproposFrame::MakerMail());
  QCOMPARE(p.UrlLabel1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

void TestAproposFrame::shortcutRowsInOrder() {
  Window w;
  const QTableWidget *list = w.about().ValueListEditor1;
  QCOMPARE(list->rowCount(), 38);
  QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Fonction"));
  QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Touches"));
  QCOMPARE(list->columnWidth(0), 196);
  // Every key the page names is one the window's commands answer (the number pad's and the
  // window manager's keys aside), Shift+CTRL+Suppr for emptying the list included.
  QStringList unanswered;
  // Holds whatever the window can answer, gathered from two sources: the shortcuts of its actions,
  // then the free-standing QShortcut objects, which a search for actions does not find.
  QSet<QKeySequence> answered;
  for (const QAction *a : w.form.findChildren<QAction *>())
    for (const QKeySequence &k : a->shortcuts())
      answered.insert(k);
  for (const QShortcut *s : w.form.findChildren<QShortcut *>())
    answered.insert(s->key());
  QStringList rows; // as the table shows them
  for (int r = 0; r < list->rowCount(); ++r) {
    QVERIFY(!(list->item(r, 0)->flags() & Qt::ItemIsEditable));
    // The row is stored as shown, before any trimming or skipping, so the counts and indexes
    // checked after the loop cover separators and keep trailing spaces.
    rows << list->item(r, 0)->text() + QLatin1Char('=') + list->item(r, 1)->text();
    const QString function = list->item(r, 0)->text();
    // A function name holding "=" would make the joined "function=keys" text ambiguous.
    QVERIFY2(!function.isEmpty() && !function.contains(QLatin1Char('=')), qPrintable(function));
    QString keys = list->item(r, 1)->text().trimmed();
    // Separator rows and rows whose key text mentions "clavier" have no key sequence to look up,
    // so the whole row is passed over.
    if (function == QStringLiteral("-") || keys.contains(QStringLiteral("clavier")))
      continue;
    // The page writes keys the French way, while PortableText reads English names:
    // "Shift+CTRL+Suppr" becomes "Shift+Ctrl+Del" before the lookup.
    keys.replace(QStringLiteral("CTRL"), QStringLiteral("Ctrl"))
        .replace(QStringLiteral("ALT"), QStringLiteral("Alt"))
        .replace(QStringLiteral("Suppr"), QStringLiteral("Del"))
        .replace(QStringLiteral("Echap"), QStringLiteral("Esc"))
        .replace(QStringLiteral("Espace"), QStringLiteral("Space"));
    // Each alternative must be answered by itself: "F8 ou CTRL+P " is trimmed and rewritten above,
    // then looked up as "F8" and as "Ctrl+P".
    for (const QString &key : keys.split(QStringLiteral(" ou "))) {
      // Skips this one key only; other keys named in the same row are still checked.
      if (key == QStringLiteral("Alt+F4"))
        continue;
      if (!answered.contains(QKeySequence::fromString(key, QKeySequence::PortableText)))
        unanswered << function + QLatin1Char('=') + key;
    }
  }
  QCOMPARE(unanswered, QStringList());
  QCOMPARE(rows.first(), QStringLiteral("Dossier Préferré=F7 ou CTRL+N"));
  QCOMPARE(rows.last(), QStringLiteral("Imprimer Tous=CTRL+F8"));
  QCOMPARE(rows[7], QStringLiteral("-="));
  // The space after "CTRL+P" is part of the expected text, since rows holds the untrimmed cells.
  QCOMPARE(rows[36], QStringLiteral("Imprimer=F8 ou CTRL+P "));
  QCOMPARE(rows.count(QStringLiteral("-=")), 4);
  QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  QCOMPARE(list->toolTip(), QStringLiteral("Liste des raccourcis clavier."));
}

void TestAproposFrame::f1ShowsThenGivesSizeBack_data() {
  QTest::addColumn<bool>("listShown");
  QTest::addColumn<QSize>("size");
  // Both starting sizes are narrower and taller than the page's 759 x 534, so opening the page has
  // to change width and height, and closing it has to restore both.
  QTest::newRow("empty list") << false << QSize(400, 640);
  QTest::newRow("list shown") << true << QSize(640, 640);
}

void TestAproposFrame::f1ShowsThenGivesSizeBack() {
  QFETCH(bool, listShown);
  QFETCH(QSize, size);
  Window w;
  QVERIFY(QTest::qWaitForWindowExposed(&w.form));
  // The list toggle (F6).
  Setting<TCheckAction>(*w.form.ImprimeFrame, "caBasculerListe")->SetChecked(listShown);
  // Checked before F1 so that the last comparison proves a return to a known size.
  QCOMPARE(w.form.size(), size);

  w.PressF1();
  TAproposFrame &p = w.about();
  QVERIFY(p.isVisible());
  QCOMPARE(p.geometry(), QRect(0, 0, 759, 534));
  QCOMPARE(w.form.size(), QSize(759, 534));
  QCOMPARE(p.RxLabel1->text(), QStringLiteral(EXPECTED_NAME " " EXPECTED_VERSION " fr"));
  // The label must be at least as wide as its text asks for, or the name and version would be cut
  // off.
  QVERIFY(p.RxLabel1->width() >= p.RxLabel1->sizeHint().width());
  QCOMPARE(p.Memo1->toPlainText(), TAproposFrame::AboutText());
  // The fixed words take 22 characters, so 34 fits only while the expected name and version come
  // to 12 characters together. If either changes length, this number must change too.
  QCOMPARE(p.UrlLabel2->MailSubject().left(34),
           QStringLiteral("A propos de " EXPECTED_NAME " " EXPECTED_VERSION " fr  avec"));
  // More text must follow "avec"; what it says is not checked.
  QVERIFY(p.UrlLabel2->MailSubject().size() > 35);
  // Shown over the print page, which stays under it.
  QVERIFY(p.isAncestorOf(w.form.childAt(200, 300)));
  // With the page at 0,0 the button's own place, x 589 to 680 and y 487 to 517, is also its place
  // in the window, so this point falls inside it.
  QCOMPARE(w.form.childAt(620, 500), p.FermerBtn);

  w.PressF1();
  QVERIFY(!p.isVisible());
  QCOMPARE(w.form.size(), size);
}

void TestAproposFrame::closeButtonAndEscape() {
  Window w;
  QVERIFY(QTest::qWaitForWindowExposed(&w.form));
  w.PressF1();
  QTest::mouseClick(w.about().FermerBtn, Qt::LeftButton);
  QVERIFY(!w.about().isVisible());
  QCOMPARE(w.form.size(), QSize(400, 640));

  w.PressF1();
  // Escape closes the page although the print page's "Interrompre" answers Escape too.
  QTest::keyClick(w.about().FermerBtn, Qt::Key_Escape);
  // Retries while events are processed, so the page need not be closed by the time keyClick
  // returns.
  QTRY_VERIFY(!w.about().isVisible());
  QCOMPARE(w.form.size(), QSize(400, 640));
}

void TestAproposFrame::correctionLeavingTheBox_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<float>("stored");
  QTest::addColumn<QString>("shown");
  // 1,25 is 12.5 tenths, halfway between 12 and 13, and goes to the even 12, hence 1,20. In the
  // next row 13.5 tenths goes to 14, hence 1,40.
  QTest::newRow("half goes to the even tenth") << QStringLiteral("1,25") << 1.2f << QStringLiteral("1,20");
  QTest::newRow("half goes up to the even tenth") << QStringLiteral("1,35") << 1.4f << QStringLiteral("1,40");
  QTest::newRow("two decimals") << QStringLiteral("0,87") << 0.9f << QStringLiteral("0,90");
  // Text that cannot be read as a number gives 1,00, whereas a readable number that is not above
  // zero gives 0,80. The two fallbacks are separate and must not be merged.
  QTest::newRow("letters") << QStringLiteral("abc") << 1.0f << QStringLiteral("1,00");
  QTest::newRow("empty box") << QString() << 1.0f << QStringLiteral("1,00");
  // The whole text is refused because French uses a comma; it is not cut at the point, nor read as
  // one and a half.
  QTest::newRow("another locale's separator") << QStringLiteral("1.5") << 1.0f << QStringLiteral("1,00");
  QTest::newRow("none above zero: the default") << QStringLiteral("-3") << 0.8f << QStringLiteral("0,80");
  QTest::newRow("above the range") << QStringLiteral("25") << 4.0f << QStringLiteral("4,00");
  // A double can hold 1e300 but a float cannot. The result is 1,00 as for unreadable text, not the
  // upper limit of 4,00 that 25 gets.
  QTest::newRow("too large for the coefficient") << QStringLiteral("1e300") << 1.0f << QStringLiteral("1,00");
}

void TestAproposFrame::correctionLeavingTheBox() {
  QFETCH(QString, typed);
  QFETCH(float, stored);
  QFETCH(QString, shown);
  // Set before the window is built, so that its widgets start out with the French comma.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  Window w;
  QVERIFY(QTest::qWaitForWindowExposed(&w.form));
  // A widget has the keyboard focus only in the active window, so without activation the wait for
  // hasFocus() below would fail.
  w.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.form));
  w.PressF1();
  QLineEdit *box = w.about().edCorrection;
  box->setFocus(Qt::MouseFocusReason);
  QTRY_VERIFY(box->hasFocus());
  // The selection makes the typed text replace what the box showed. For the empty row nothing is
  // typed, and the Delete key removes the selection instead.
  box->selectAll();
  QTest::keyClicks(box, typed);
  if (typed.isEmpty())
    QTest::keyClick(box, Qt::Key_Delete);
  // The box still holds the raw text here: reading and rounding wait until the focus leaves.
  QCOMPARE(box->text(), typed);
  // The focus goes to another control: the box is read into the print state and shown again.
  w.about().FermerBtn->setFocus(Qt::TabFocusReason);
  // The value must agree in the print state, in the setting and in the box. QCOMPARE allows for
  // tiny rounding differences between floats.
  QCOMPARE(w.state.Correction, stored);
  QCOMPARE(w.form.ImprimeFrame->CorrectionSetting().Value(), stored);
  QCOMPARE(box->text(), shown);
}

void TestAproposFrame::modeChosenAppliesAtOnce() {
  Window w;
  QVERIFY(QTest::qWaitForWindowExposed(&w.form));
  TRadioGroup *modes = w.about().rgPrefs;
  // First start: no mode, and the page says so.
  QCOMPARE(w.form.gp->Mode(), TSavePreferences::spNone);
  // The group's order is registry 0, portable 1, none 2; the clicks below rely on it.
  QCOMPARE(modes->ItemIndex(), 2);
  w.PressF1();
  const QList<QRadioButton *> items = modes->findChildren<QRadioButton *>();
  QCOMPARE(items.size(), 3);
  QCOMPARE(items[1]->text(), QStringLiteral("Mode portable (clé USB)"));

  // Clicks near the left edge, on the round mark, because a radio button can be wider than the
  // part that reacts to the mouse.
  QTest::mouseClick(items[1], Qt::LeftButton, {}, QPoint(5, items[1]->height() / 2));
  QCOMPARE(w.form.gp->Mode(), TSavePreferences::spPortable);
  QTest::mouseClick(items[0], Qt::LeftButton, {}, QPoint(5, items[0]->height() / 2));
  QCOMPARE(w.form.gp->Mode(), TSavePreferences::spRegistre);
  QTest::mouseClick(items[2], Qt::LeftButton, {}, QPoint(5, items[2]->height() / 2));
  QCOMPARE(w.form.gp->Mode(), TSavePreferences::spNone);

  // A mode set elsewhere shows in the page.
  w.form.gp->SetMode(TSavePreferences::spPortable);
  // The last click left the mode at none, so index 1 can only come from the SetMode call just
  // made.
  QCOMPARE(modes->ItemIndex(), 1);
}

void TestAproposFrame::boxesHandChoicesOn() {
  QTemporaryDir dir;
  // A space, an apostrophe and an accent in the name check that the path is handed on unaltered.
  const QString photos = dir.filePath(QStringLiteral("Photos d'été"));
  const QString ouvrir = dir.filePath(QStringLiteral("Ouvrir"));
  QVERIFY(QDir().mkpath(photos) && QDir().mkpath(ouvrir));
  // No such file is created: the path alone is handed on. These strings are declared before the
  // window because the dialog runners capture them by reference.
  const QString editor = dir.filePath(QStringLiteral("gimp"));
  Window w;
  QVERIFY(QTest::qWaitForWindowExposed(&w.form));
  TAproposFrame &p = w.about();
  TImprimeFrame &print = *w.form.ImprimeFrame;

  // The preferred folder, chosen in its box, ends with "/" and becomes the list's.
  p.weDossierPreferre->SetDialogRunner([&](QFileDialog &dialog) {
    dialog.setDirectory(photos);
    return true;
  });
  // The click makes the box call the runner set just before, which picks the folder and returns
  // true to stand for an accepted dialog.
  p.weDossierPreferre->TntSpeedButton->click();
  QCOMPARE(p.weDossierPreferre->TntEdit->text(), photos + QLatin1Char('/'));
  QCOMPARE(print.PreferredFolderSetting().Value(), photos + QLatin1Char('/'));
  QCOMPARE(print.List().PreferredFolder, photos + QLatin1Char('/'));

  p.weDossierOuvrir->SetDialogRunner([&](QFileDialog &dialog) {
    dialog.setDirectory(ouvrir);
    return true;
  });
  p.weDossierOuvrir->TntSpeedButton->click();
  QCOMPARE(print.OpenFolderSetting().Value(), ouvrir + QLatin1Char('/'));
  // Checked both as a setting and as the value the print page answers, so a setting that changed
  // without being applied would fail.
  QCOMPARE(print.OpenFolder(), ouvrir + QLatin1Char('/'));

  p.feEDiteur->SetDialogRunner([&](QFileDialog &dialog) {
    dialog.selectFile(editor);
    return true;
  });
  p.feEDiteur->TntSpeedButton->click();
  // A file path gets no "/" at its end, unlike the two folders above.
  QCOMPARE(print.EditorSetting().Value(), editor);
  QCOMPARE(print.ImageCommands().EditorPath, editor);

  // A cancelled dialog changes no setting.
  p.weDossierPreferre->SetDialogRunner([](QFileDialog &) { return false; });
  p.weDossierPreferre->TntSpeedButton->click();
  QCOMPARE(print.PreferredFolderSetting().Value(), photos + QLatin1Char('/'));

  // A setting applied elsewhere shows in its box.
  print.OpenFolderSetting().SetValue(photos);
  // The path is shown just as it was set: the closing "/" comes with a choice in the dialog, not
  // with a value set from code.
  QCOMPARE(p.weDossierOuvrir->TntEdit->text(), photos);
  print.EditorSetting().SetValue(QStringLiteral("/usr/bin/krita"));
  QCOMPARE(p.feEDiteur->FileName(), QStringLiteral("/usr/bin/krita"));
}

// Builds the forms directly rather than through Window, since two runs in turn must share the same
// preference places for the second to find what the first left.
void TestAproposFrame::boxesShowLoadedSettings() {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  QTemporaryDir places;
  QTemporaryDir dir;
  // This folder is never created, so the box has to show a stored path even when nothing exists
  // there.
  const QString folder = dir.path() + QStringLiteral("/Préférées/");
  {
    // Declared before the form, which is given it, so that it is destroyed after the form. The
    // inner block ends the first run completely before the second starts.
    TPrintState state;
    TForm1 form(state, TPrefsPlaces::WithExeFolder(places.path(), TUserSettingsLocation(places.path())));
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Defaults at first start: the pictures folder and 0.8.
    QCOMPARE(form.AproposFrame->weDossierPreferre->Folder(), DefaultPicturesFolder());
    QCOMPARE(form.AproposFrame->edCorrection->text(), QStringLiteral("0,80"));
    // A first start has no save mode, so one is chosen here for the values set next to be kept for
    // the second run.
    form.gp->SetMode(TSavePreferences::spPortable);
    form.ImprimeFrame->PreferredFolderSetting().SetValue(folder);
    form.ImprimeFrame->EditorSetting().SetValue(QStringLiteral("/usr/bin/gimp"));
    form.ImprimeFrame->CorrectionSetting().SetValue(1.3f);
    // The second run can show these values only if they have been stored by the time this block
    // ends.
    QVERIFY(form.close());
  }
  // A fresh state, so the 1.3 expected below cannot be left over in memory from the first run.
  TPrintState state;
  TForm1 form(state, TPrefsPlaces::WithExeFolder(places.path(), TUserSettingsLocation(places.path())));
  form.FormCreate();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Shown in the boxes before the page is ever opened.
  QVERIFY(!form.AproposFrame->isVisible());
  QCOMPARE(form.AproposFrame->weDossierPreferre->TntEdit->text(), folder);
  QCOMPARE(form.AproposFrame->feEDiteur->TntEdit->text(), QStringLiteral("/usr/bin/gimp"));
  // The stored 1.3 differs from the first-start 0,80, so a form that fell back to its defaults
  // would be noticed.
  QCOMPARE(form.AproposFrame->edCorrection->text(), QStringLiteral("1,30"));
  QCOMPARE(form.AproposFrame->rgPrefs->ItemIndex(), 1);
  QVERIFY(form.close());
}

QTEST_MAIN(TestAproposFrame)
#include "test_aproposframe.moc"
