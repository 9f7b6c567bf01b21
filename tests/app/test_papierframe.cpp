// The paper-format editor in the main window: opened with Alt+P, driven through its own
// controls, applied or cancelled, and the list kept in the preferences across a restart.
#include "actions/commandlist.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "prefs/morvekpreferences.h"
#include "print/imprimeframe.h"
#include "print/papierframe.h"
#include "print/papierprefs.h"
#include "print/printstate.h"
#include "widgets/dragcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// Answers the next message box with OK and keeps its text.
class MessageCatcher {
public:
  // A message box blocks its caller in a nested event loop, and timers still fire there. The
  // catcher must therefore exist before the click that raises the box. The timer is never stopped,
  // so further boxes are answered too and the size of Texts() tells how many came up.
  MessageCatcher() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      // The cast gives null when no modal widget is open or when it is not a message box; that
      // tick then does nothing.
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        // The text is taken before the click, since the click ends the box and its owner may
        // destroy it.
        m_texts.append(box->text());
        box->button(QMessageBox::Ok)->click();
      }
    });
    m_timer.start(10);
  }
  const QStringList &Texts() const { return m_texts; }

private:
  QTimer m_timer;
  QStringList m_texts;
};

QStringList Texts(const QComboBox *combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i)
    texts.append(combo->itemText(i));
  return texts;
}

QStringList Texts(const QListWidget *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts.append(list->item(i)->text());
  return texts;
}

// Works through key events, so the field reacts as it does to a user. The old text goes first;
// with an empty `text` the field is simply left empty, which the "height empty" row relies on.
void Type(QLineEdit *edit, const QString &text) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

// A list view receives its mouse events on the viewport, and visualItemRect is in the viewport's
// coordinates, so both must be used together.
void ClickLine(QListWidget *list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Drags line `from` of `list` onto line `to` with mouse events; the button is let go there
// unless `release` is false.
void DragLine(QListWidget *list, int from, int to, bool release = true) {
  QWidget *viewport = list->viewport();
  const QPoint a = list->visualItemRect(list->item(from)).center();
  const QPoint b = list->visualItemRect(list->item(to)).center();
  // A move reports no button of its own, only those held down; a press or a release names the left
  // one. sendEvent delivers before it returns, so the event can live on the stack.
  auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  send(QEvent::MouseButtonPress, a, Qt::LeftButton);
  for (int i = 1; i <= 8; ++i)
    send(QEvent::MouseMove, a + (b - a) * i / 8, Qt::LeftButton);
  if (release)
    send(QEvent::MouseButtonRelease, b, Qt::NoButton);
}

// Portable preferences in `folder` holding the built-in formats.
void KeepBuiltInFormats(const QString &folder) {
  // Uses the same folder as the Program started afterwards, which is how that one finds the list.
  // The title, the mode and the key are set before SavePapiers, which writes under the key then
  // open.
  TMorvekPreferences gp(nullptr, TPrefsPlaces::WithExeFolder(folder, TUserSettingsLocation(folder)));
  gp.SetTitre(QStringLiteral("Tolvane"));
  gp.SetMode(TSavePreferences::spPortable);
  gp.OpenKey(QStringLiteral("ImprimeFrame"));
  SavePapiers(gp, BuiltInPapiers());
}

// One run of the program on the preferences in `folder`. The state is declared before the form
// because the form's constructor receives it, and members are built in that order and destroyed in
// reverse.
struct Program {
  TPrintState state;
  TForm1 form;
  explicit Program(const QString &folder)
      : form(state, TPrefsPlaces::WithExeFolder(folder, TUserSettingsLocation(folder))) {
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Shortcuts such as Alt+P work only in the active window, so the constructor waits until the
    // form is active and not merely visible.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }
  TPapierFrame *Editor() { return form.PapierFrame; }
  QComboBox *Papiers() { return Control<QComboBox>(*form.ImprimeFrame, "cbPapiers"); }
  // Triggers the command that Alt+P belongs to, for tests in which the keyboard path does not
  // matter.
  void Open() { form.ImprimeFrame->Command(QStringLiteral("aiFormatsPapier"))->trigger(); }
};

// The order matters: tests use these positions as line numbers, and the first one is the active
// format by default.
const QStringList kBuiltIn{"Photo 165x105", "Canon 101.6x152.4", "Page A4 210x297", "Carton 111x155", "A6 105x148.5"};

} // namespace

// Each test works on its own temporary folder and its own Program. Sizes are kept in tenths of a
// millimetre with the longer side as Largeur, so 100 by 150 mm is stored as 1500 and 1000. The
// editor changes its own list; the print page and the print state follow only when Appliquer is
// clicked.
class TestPapierFrame : public QObject {
  Q_OBJECT
  QTranslator m_french;

private slots:
  void initTestCase() {
    SetUpApplication(m_french);
    // Dimensions are typed and shown with the decimal comma, as in "297,0". Fixing the default
    // locale keeps the result independent of the machine's settings.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  }

  void editedListIsAppliedAndKeptAcrossARestart() {
    QTemporaryDir dir;
    // Without kept preferences the program falls back on the built-in formats and the second run
    // would have nothing to read back.
    KeepBuiltInFormats(dir.path());
    {
      Program p(dir.path());
      QCOMPARE(Texts(p.Papiers()), kBuiltIn);
      QCOMPARE(p.form.width(), 400);
      // Sent to the window and not to the command, so that the shortcut itself is tested.
      QTest::keyClick(&p.form, Qt::Key_P, Qt::AltModifier);
      TPapierFrame *e = p.Editor();
      QVERIFY(e->isVisible());
      QCOMPARE(e->pos(), QPoint(0, 0));
      QCOMPARE(p.form.width(), 400);
      QVERIFY(p.form.ImprimeFrame->CommandsSuspended());
      QCOMPARE(Texts(e->ListBox1), kBuiltIn);
      QVERIFY(e->ListBox1->selectedItems().isEmpty());

      Type(e->titreEdit, QStringLiteral("Carte 100x150"));
      Type(e->LargeurEdit, QStringLiteral("150"));
      Type(e->HauteurEdit, QStringLiteral("100"));
      QTest::mouseClick(e->AjouterBtn, Qt::LeftButton);
      QCOMPARE(e->ListBox1->count(), 6);
      // A new format goes to the end and becomes the current line: row 5 after the five built-in
      // ones.
      QCOMPARE(e->ListBox1->currentRow(), 5);
      QCOMPARE(e->titreEdit->text(), QStringLiteral("Carte 100x150"));
      QCOMPARE(e->LargeurEdit->text(), QStringLiteral("150")); // the fields keep their text

      ClickLine(e->ListBox1, 2);
      QCOMPARE(e->titreEdit->text(), QStringLiteral("Page A4 210x297"));
      // The title says 210x297, but the longer side is stored first, so Largeur shows 297,0 and
      // Hauteur 210,0.
      QCOMPARE(e->LargeurEdit->text(), QStringLiteral("297,0"));
      QCOMPARE(e->HauteurEdit->text(), QStringLiteral("210,0"));
      QTest::keyClick(e->ListBox1, Qt::Key_Delete);
      QCOMPARE(e->ListBox1->count(), 5);
      // Deleting row 2 moved the new format from row 5 to row 4. Dropped on row 0 it comes first,
      // and the others move down by one.
      DragLine(e->ListBox1, 4, 0);
      QCOMPARE(e->ListBox1->currentRow(), 0);
      QTest::mouseClick(e->AppliquerBtn, Qt::LeftButton);

      const QStringList edited{"Carte 100x150", "Photo 165x105", "Canon 101.6x152.4", "Carton 111x155", "A6 105x148.5"};
      QVERIFY(!e->isVisible());
      QCOMPARE(Texts(p.Papiers()), edited);
      // The line current in the editor becomes the active format. Here that is the new one, hence
      // 150 mm as 1500 and 100 mm as 1000 in the print state.
      QCOMPARE(p.Papiers()->currentIndex(), 0);
      QCOMPARE(p.state.LongSide, 1500); // active
      QCOMPARE(p.state.ShortSide, 1000);
      QVERIFY(!p.form.ImprimeFrame->CommandsSuspended());
      QCOMPARE(p.form.width(), 400);
      QVERIFY(p.form.close());
    }
    // The first Program was closed and destroyed at the end of its block, so this one can only
    // know the list from the folder.
    Program again(dir.path());
    QCOMPARE(Texts(again.Papiers()),
             (QStringList{"Carte 100x150", "Photo 165x105", "Canon 101.6x152.4", "Carton 111x155", "A6 105x148.5"}));
    QCOMPARE(again.Papiers()->itemText(0), QStringLiteral("Carte 100x150"));
  }

  void additions_data() {
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("largeur");
    QTest::addColumn<QString>("hauteur");
    QTest::addColumn<QString>("message"); // a part of it; empty: added
    QTest::newRow("added, larger side first") << "X"
                                              << "100"
                                              << "150"
                                              << "";
    // Both values lie halfway between two tenths, and one must go down while the other goes up.
    // Rounding halves always up would give 1003 for the first, cutting off would give 1003 for the
    // second.
    QTest::newRow("halves to even") << "Y"
                                    << "100,25"
                                    << "100,35"
                                    << "";
    QTest::newRow("width not a number") << "X"
                                        << "cent"
                                        << "150"
                                        << "Impossible d'ajouter un papier car les données sont incorrectes";
    QTest::newRow("height empty") << "X"
                                  << "100"
                                  << ""
                                  << "Impossible d'ajouter un papier car les données sont incorrectes";
    QTest::newRow("point, not the French comma") << "X"
                                                 << "100.5"
                                                 << "150"
                                                 << "données sont incorrectes";
    QTest::newRow("empty title") << ""
                                 << "100"
                                 << "150"
                                 << "sans titre";
    // Differs from the built-in "Photo 165x105" only in its first letter and has other dimensions:
    // titles are compared without regard to case, and the size plays no part.
    QTest::newRow("title listed") << "photo 165x105"
                                  << "100"
                                  << "150"
                                  << "déjà dans la liste";
    QTest::newRow("backslash in title") << "A\\B"
                                        << "100"
                                        << "150"
                                        << "« \\ »";
    QTest::newRow("slash in title") << "10/15"
                                    << "100"
                                    << "150"
                                    << "« / »";
    QTest::newRow("zero side") << "X"
                               << "0"
                               << "150"
                               << "plus grandes que 0";
    // Reads as a valid number, so it is refused for its size and not with the message about
    // incorrect data.
    QTest::newRow("negative side") << "X"
                                   << "-100"
                                   << "150"
                                   << "plus grandes que 0";
    // 10000 mm is exactly 10 m and is already refused, so the limit itself is excluded.
    QTest::newRow("10 m") << "X"
                          << "10000"
                          << "150"
                          << "plus petites que 10 m";
  }

  void additions() {
    QFETCH(QString, titre);
    QFETCH(QString, largeur);
    QFETCH(QString, hauteur);
    QFETCH(QString, message);
    QTemporaryDir dir;
    Program p(dir.path()); // preferences not kept: the built-in formats
    p.Open();
    TPapierFrame *e = p.Editor();
    Type(e->titreEdit, titre);
    Type(e->LargeurEdit, largeur);
    Type(e->HauteurEdit, hauteur);
    // Created after the typing and just before the click, so that any text it holds comes from the
    // click on Ajouter.
    MessageCatcher catcher;
    QTest::mouseClick(e->AjouterBtn, Qt::LeftButton);
    if (!message.isEmpty()) {
      QCOMPARE(catcher.Texts().size(), 1);
      QVERIFY2(catcher.Texts().first().contains(message), qPrintable(catcher.Texts().first()));
      // A refusal changes neither the list nor the fields, so the user can correct what was typed.
      QCOMPARE(Texts(e->ListBox1), kBuiltIn);
      QCOMPARE(e->LargeurEdit->text(), largeur);
      return;
    }
    QVERIFY(catcher.Texts().isEmpty());
    QCOMPARE(e->ListBox1->count(), 6);
    const TPapierRef added = e->Papiers().back();
    QCOMPARE(added->Libelle, titre);
    if (titre == QLatin1String("X")) {
      QCOMPARE(added->Largeur, 1500);
      QCOMPARE(added->Hauteur, 1000);
    } else {
      QCOMPARE(added->Largeur, 1004); // 1003.5 goes up to the even 1004
      QCOMPARE(added->Hauteur, 1002); // 1002.5 goes down to the even 1002
    }
    // The new line is already current and the fields still hold the typed text. Going to another
    // line and back makes them show the stored values: 1004 and 1002 appear as 100,4 and 100,2.
    ClickLine(e->ListBox1, 0);
    ClickLine(e->ListBox1, 5);
    QCOMPARE(e->LargeurEdit->text(), titre == QLatin1String("X") ? QStringLiteral("150,0") : QStringLiteral("100,4"));
    QCOMPARE(e->HauteurEdit->text(), titre == QLatin1String("X") ? QStringLiteral("100,0") : QStringLiteral("100,2"));
  }

  void cancelLeavesThePrintPageListAsItWas() {
    QTemporaryDir dir;
    Program p(dir.path());
    // A line other than the default, so that the check after cancelling can tell a kept choice
    // from one that fell back to the first format.
    p.Papiers()->setCurrentIndex(1);
    p.Open();
    TPapierFrame *e = p.Editor();
    Type(e->titreEdit, QStringLiteral("Nouveau"));
    Type(e->LargeurEdit, QStringLiteral("50"));
    Type(e->HauteurEdit, QStringLiteral("60"));
    QTest::mouseClick(e->AjouterBtn, Qt::LeftButton);
    ClickLine(e->ListBox1, 0);
    QTest::keyClick(e->ListBox1, Qt::Key_Delete);
    // After the addition and the deletion the lines are Canon, Page A4, Carton, A6, Nouveau; row 3
    // is therefore A6.
    ClickLine(e->ListBox1, 3);
    DragLine(e->ListBox1, 3, 0);
    QCOMPARE(e->ListBox1->item(0)->text(), QStringLiteral("A6 105x148.5"));
    QTest::mouseClick(e->AnnulerBtn, Qt::LeftButton);
    QVERIFY(!e->isVisible());
    QVERIFY(!p.form.ImprimeFrame->CommandsSuspended());
    QCOMPARE(Texts(p.Papiers()), kBuiltIn);
    QCOMPARE(p.Papiers()->currentIndex(), 1);
    // Opened again: the print page's list, not the dropped changes.
    p.Open();
    QCOMPARE(Texts(e->ListBox1), kBuiltIn);
    // Escape cancels too.
    QTest::keyClick(e->titreEdit, Qt::Key_Escape);
    QVERIFY(!e->isVisible());
    QVERIFY(!p.form.ImprimeFrame->CommandsSuspended());
  }

  void escapeDuringADragEndsOnlyTheDrag() {
    QTemporaryDir dir;
    Program p(dir.path());
    p.Open();
    TPapierFrame *e = p.Editor();
    // The button stays down, so the drag is still under way and its drop mark is visible when
    // Escape arrives.
    DragLine(e->ListBox1, 3, 0, false);
    QVERIFY(e->rDragController1->DropMark()->isVisible());
    QTest::keyClick(e->ListBox1, Qt::Key_Escape);
    QVERIFY(!e->rDragController1->DropMark()->isVisible());
    QVERIFY(e->isVisible());
    QCOMPARE(Texts(e->ListBox1), kBuiltIn);
    // With no drag left to end, the same key now closes the editor.
    QTest::keyClick(e->ListBox1, Qt::Key_Escape);
    QVERIFY(!e->isVisible());
  }

  void deleteWithoutSelectionAndApplyWithoutSelection() {
    QTemporaryDir dir;
    Program p(dir.path());
    p.Open();
    TPapierFrame *e = p.Editor();
    e->ListBox1->setFocus();
    // The editor opens with no line selected, so Suppr has nothing to remove.
    QTest::keyClick(e->ListBox1, Qt::Key_Delete);
    QCOMPARE(Texts(e->ListBox1), kBuiltIn);
    const int longSide = p.state.LongSide;
    const QString active = p.Papiers()->currentText();
    QTest::mouseClick(e->AppliquerBtn, Qt::LeftButton);
    QCOMPARE(Texts(p.Papiers()), kBuiltIn);
    QCOMPARE(p.Papiers()->currentText(), active);
    QCOMPARE(p.state.LongSide, longSide);
  }

  // Applied with no line selected, as right after a delete: the active format stays active
  // wherever it now stands, in the box, the print state and the next run.
  void activeFormatKeptByIdentity_data() {
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("active");
    QTest::addColumn<int>("longSide");
    QTest::addColumn<int>("shortSide");
    // Canon moves from row 1 to row 0. Had the old index been kept, row 1 would now be Page A4 and
    // its size would reach the print state.
    QTest::newRow("another deleted above it") << 0 << "Canon 101.6x152.4" << 1524 << 1016;
    QTest::newRow("another deleted below it") << 3 << "Canon 101.6x152.4" << 1524 << 1016;
    // With the active format gone, the first one left takes its place: Photo, 165 by 105 mm,
    // stored as 1650 and 1050.
    QTest::newRow("the active one deleted") << 1 << "Photo 165x105" << 1650 << 1050;
  }
  void activeFormatKeptByIdentity() {
    QFETCH(int, deleted);
    QFETCH(QString, active);
    QFETCH(int, longSide);
    QFETCH(int, shortSide);
    QTemporaryDir dir;
    KeepBuiltInFormats(dir.path());
    {
      Program p(dir.path());
      Setting<TIntegerAction>(*p.form.ImprimeFrame, "iaPapierActif")->SetValue(1); // "Canon 101.6x152.4"
      p.Open();
      TPapierFrame *e = p.Editor();
      ClickLine(e->ListBox1, deleted);
      QTest::keyClick(e->ListBox1, Qt::Key_Delete);
      // Applying with a line selected would make that line active, so this test is only meaningful
      // while nothing is selected.
      QVERIFY(e->ListBox1->selectedItems().isEmpty());
      QTest::mouseClick(e->AppliquerBtn, Qt::LeftButton);
      QCOMPARE(p.Papiers()->count(), kBuiltIn.size() - 1);
      QCOMPARE(p.Papiers()->currentText(), active);
      QCOMPARE(p.state.LongSide, longSide);
      QCOMPARE(p.state.ShortSide, shortSide);
      QVERIFY(p.form.close());
    }
    // The second run has to find the same format from the preferences, although its position may
    // differ from the one set above.
    Program again(dir.path());
    QCOMPARE(again.Papiers()->currentText(), active);
    QCOMPARE(again.state.LongSide, longSide);
    QCOMPARE(again.state.ShortSide, shortSide);
  }

  void shortcutsRestWhileTheEditorIsOpen() {
    QTemporaryDir dir;
    Program p(dir.path());
    QAction *formats = p.form.ImprimeFrame->Command(QStringLiteral("aiFormatsPapier"));
    QVERIFY(!formats->shortcuts().isEmpty());
    QTest::keyClick(&p.form, Qt::Key_P, Qt::AltModifier);
    QVERIFY(p.Editor()->isVisible());
    // The command loses its shortcut while the editor covers the page, so Alt+P cannot start it
    // again. Closing the editor gives the shortcut back.
    QVERIFY(formats->shortcuts().isEmpty());
    QTest::mouseClick(p.Editor()->AnnulerBtn, Qt::LeftButton);
    QCOMPARE(formats->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_P)});
  }

  void controlsTextsAndPlaces() {
    QTemporaryDir dir;
    Program p(dir.path());
    TPapierFrame *e = p.Editor();
    QVERIFY(!e->isVisible());
    // Until it is opened the editor waits to the left of the window, out of sight; opening brings
    // it to 0, 0.
    QCOMPARE(e->geometry(), QRect(-800, 0, 400, 561));
    QCOMPARE(e->Bevel1->geometry(), QRect(16, 20, 368, 158));
    QCOMPARE(e->titreEdit->text(), QStringLiteral("Titre"));
    QCOMPARE(e->titreEdit->pos(), QPoint(49, 39));
    QCOMPARE(e->titreEdit->width(), 208);
    QCOMPARE(e->Label1->text(), QStringLiteral("Indiquez les dimensions en mm:"));
    QCOMPARE(e->Label1->pos(), QPoint(49, 79));
    QCOMPARE(e->LargeurEdit->text(), QStringLiteral("largeur"));
    QCOMPARE(e->LargeurEdit->pos(), QPoint(49, 98));
    QCOMPARE(e->LargeurEdit->width(), 149);
    QCOMPARE(e->HauteurEdit->text(), QStringLiteral("hauteur"));
    QCOMPARE(e->HauteurEdit->pos(), QPoint(49, 138));
    QCOMPARE(e->AjouterBtn->text(), QStringLiteral("Ajouter"));
    QCOMPARE(e->AjouterBtn->geometry(), QRect(246, 108, 92, 31));
    QCOMPARE(e->ListBox1->geometry(), QRect(16, 217, 240, 257));
    QCOMPARE(e->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(e->AnnulerBtn->text(), QStringLiteral("Annuler"));
    QCOMPARE(e->AnnulerBtn->geometry(), QRect(282, 384, 92, 31));
    QCOMPARE(e->AppliquerBtn->text(), QStringLiteral("Appliquer"));
    QCOMPARE(e->AppliquerBtn->geometry(), QRect(282, 443, 92, 31));
    QCOMPARE(e->Label2->text(), QStringLiteral("Tapez Suppr pour supprimer le format de papier sélectionné.\n"
                                               "Changez l'ordre des papiers par glisser/déposer."));
    QCOMPARE(e->Label2->pos(), QPoint(16, 490));
    QCOMPARE(e->rDragController1->ListBox(), e->ListBox1);
    // Opened before the line height is measured, so that the list is on screen and laid out.
    p.Open();
    QCOMPARE(e->ListBox1->visualItemRect(e->ListBox1->item(0)).height(), 16);
    // With the file list shown the window is wider; the editor narrows it and gives it back.
    QTest::mouseClick(e->AnnulerBtn, Qt::LeftButton);
    // The list toggle (F6).
    Setting<TCheckAction>(*p.form.ImprimeFrame, "caBasculerListe")->SetChecked(true);
    QCOMPARE(p.form.width(), 640);
    p.Open();
    QCOMPARE(p.form.width(), 400);
    QTest::mouseClick(e->AnnulerBtn, Qt::LeftButton);
    QCOMPARE(p.form.width(), 640);
  }
};

// Makes a full QApplication, which the widgets need, before the test object is built.
QTEST_MAIN(TestPapierFrame)
#include "test_papierframe.moc"
