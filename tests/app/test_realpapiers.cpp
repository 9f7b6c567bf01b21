// The paper editor driven by a user's real keys and mouse (xdotool) on an X server of its own
// (scripts/test.sh starts Xvfb and names it in TOLVANE_TEST_DISPLAY; skipped without it):
// Alt+P, typing a new format, Delete, a real drag to the top, Apply, then a restart.
#include "app/mainwindow.h"
#include "pagecontrols.h"
#include "prefs/morvekpreferences.h"
#include "print/imprimeframe.h"
#include "print/papierframe.h"
#include "print/papierprefs.h"
#include "print/printstate.h"
#include "programdisplay.h"
#include "realx.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Clicks into `edit`, selects all it holds and types `text` over it.
bool TypeInto(QLineEdit *edit, const QString &text) {
  return Click(edit) && Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}) &&
         Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

QPoint LineCentre(QListWidget *list, int row) {
  return list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
}

QStringList Texts(const QComboBox *combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i)
    texts.append(combo->itemText(i));
  return texts;
}

} // namespace

class TestRealPapiers : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    TOLVANE_SKIP_WITHOUT_TEST_DISPLAY();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  }

  void editWithKeysAndMouseThenRestart() {
    QTemporaryDir dir;
    const TPrefsPlaces places = TPrefsPlaces::WithExeFolder(dir.path(), TUserSettingsLocation(dir.path()));
    {
      // Portable preferences holding the built-in formats.
      TMorvekPreferences gp(nullptr, places);
      gp.SetTitre(QStringLiteral("Tolvane"));
      gp.SetMode(TSavePreferences::spPortable);
      gp.OpenKey(QStringLiteral("ImprimeFrame"));
      SavePapiers(gp, BuiltInPapiers());
    }
    const QStringList edited{"Carte 100x150", "Photo 165x105", "Canon 101.6x152.4", "Carton 111x155", "A6 105x148.5"};
    {
      TPrintState state;
      TForm1 form(state, places);
      form.FormCreate();
      form.move(300, 100);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QVERIFY(FocusWindow(&form));

      QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("alt+p")}));
      TPapierFrame *e = form.PapierFrame;
      QTRY_VERIFY(e->isVisible());
      QCOMPARE(form.width(), 400);

      QVERIFY(TypeInto(e->titreEdit, QStringLiteral("Carte 100x150")));
      QVERIFY(TypeInto(e->LargeurEdit, QStringLiteral("150")));
      QVERIFY(TypeInto(e->HauteurEdit, QStringLiteral("100")));
      QTRY_COMPARE(e->HauteurEdit->text(), QStringLiteral("100"));
      QVERIFY(Click(e->AjouterBtn));
      QTRY_COMPARE(e->ListBox1->count(), 6);
      QCOMPARE(e->Papiers().back()->Largeur, 1500);

      QVERIFY(Click(e->ListBox1->viewport(), e->ListBox1->visualItemRect(e->ListBox1->item(2)).center()));
      QTRY_COMPARE(e->titreEdit->text(), QStringLiteral("Page A4 210x297"));
      QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Delete")}));
      QTRY_COMPARE(e->ListBox1->count(), 5);

      // A click on the line, then the drag: the press comes soon after the click.
      QVERIFY(Click(e->ListBox1->viewport(), e->ListBox1->visualItemRect(e->ListBox1->item(4)).center()));
      QVERIFY(DragWithMouse(LineCentre(e->ListBox1, 4), LineCentre(e->ListBox1, 0)));
      QTRY_COMPARE(e->ListBox1->item(0)->text(), QStringLiteral("Carte 100x150"));
      QCOMPARE(e->ListBox1->currentRow(), 0);

      QVERIFY(Click(e->AppliquerBtn));
      QTRY_VERIFY(!e->isVisible());
      QCOMPARE(Texts(Control<QComboBox>(*form.ImprimeFrame, "cbPapiers")), edited);
      QCOMPARE(Control<QComboBox>(*form.ImprimeFrame, "cbPapiers")->currentIndex(), 0);
      QCOMPARE(state.LongSide, 1500);
      QCOMPARE(state.ShortSide, 1000);
      QVERIFY(form.close());
    }
    TPrintState state;
    TForm1 form(state, places);
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(Texts(Control<QComboBox>(*form.ImprimeFrame, "cbPapiers")), edited);
  }
};

TOLVANE_PROGRAM_DISPLAY_MAIN(QApplication, TestRealPapiers)

#include "test_realpapiers.moc"
