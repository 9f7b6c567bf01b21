// The save-mode dialog: its texts, caption rule and answers.
#include "prefs/saveprefsform.h"
#include "widgets/linkedit.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

// Builds the dialog directly, without the preferences component, and checks its texts, its caption
// and the answer it gives. Execute blocks in a modal loop, so a timer started beforehand does the
// click or the close. A button makes Execute return true and sets ChosenMode; closing the dialog
// makes it return false, and Accepted agrees with that result.
class TestSavePrefsForm : public QObject {
  Q_OBJECT

private slots:
  void showsItsTexts();
  void captionFollowsTitle();
  void buttonsGiveModes_data();
  void buttonsGiveModes();
  void closeBoxIsNoAnswer();
};

void TestSavePrefsForm::showsItsTexts() {
  TSavePrefsForm form;
  QCOMPARE(form.size(), QSize(551, 364));
  QCOMPARE(form.NormalBtn()->text(), QStringLiteral("Normal"));
  QCOMPARE(form.PortableBtn()->text(), QStringLiteral("Portable"));
  QCOMPARE(form.AucunBtn()->text(), QStringLiteral("Aucun"));
  QCOMPARE(form.AucunBtn()->toolTip(),
           QStringLiteral("Quitte sans enregistrer les préférences.\nSi elles existaient dans un fichier ini ou dans "
                          "le registre,\nelles sont effacées."));
  QCOMPARE(form.LinkEdit1()->RichText(), TSavePrefsForm::kExplanation);
  QVERIFY(form.LinkEdit1()->toPlainText().startsWith(QStringLiteral(
      "\nVoulez-vous enregistrer vos préférences pour pouvoir les retrouver au prochain lancement?\n\n")));
  QCOMPARE(form.LinkEdit1()->UrlColor(), QColor(0, 0, 128));
  // A dialog that has not been run must not look answered.
  QVERIFY(!form.Accepted());
}

void TestSavePrefsForm::captionFollowsTitle() {
  TSavePrefsForm form;
  form.SetTitle(QStringLiteral("Tolvane"));
  QCOMPARE(form.windowTitle(), QStringLiteral("Enregistrement des préférences de Tolvane"));
  form.SetTitle(QString());
  // An empty title is put in like another one, so the caption keeps its trailing space.
  QCOMPARE(form.windowTitle(), QStringLiteral("Enregistrement des préférences de "));
}

void TestSavePrefsForm::buttonsGiveModes_data() {
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("mode");
  QTest::newRow("Normal") << 0 << int(TSavePreferences::spRegistre);
  QTest::newRow("Portable") << 1 << int(TSavePreferences::spPortable);
  QTest::newRow("Aucun") << 2 << int(TSavePreferences::spNone);
}

void TestSavePrefsForm::buttonsGiveModes() {
  QFETCH(int, button);
  QFETCH(int, mode);
  TSavePrefsForm form;
  // The order must match the button numbers in the data: 0 Normal, 1 Portable, 2 Aucun.
  QPushButton *buttons[] = {form.NormalBtn(), form.PortableBtn(), form.AucunBtn()};
  // Must be set before Execute, which does not return until the dialog is answered.
  QTimer::singleShot(50, buttons[button], &QPushButton::click);
  QVERIFY(form.Execute());
  QVERIFY(form.Accepted());
  QCOMPARE(int(form.ChosenMode()), mode);
}

void TestSavePrefsForm::closeBoxIsNoAnswer() {
  TSavePrefsForm form;
  QTimer::singleShot(50, &form, &QWidget::close);
  QVERIFY(!form.Execute());
  QVERIFY(!form.Accepted());
}

QTEST_MAIN(TestSavePrefsForm)
#include "test_saveprefsform.moc"
