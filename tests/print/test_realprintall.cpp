// "Imprimer tout" on the test X server (scripts/test.sh starts Xvfb and names it in
// TOLVANE_TEST_DISPLAY; skipped without it): a real click on the progress window's "Annuler",
// while the second of four photos is shown, reaches the window during the print and stops it
// after that photo.
#include "core/product.h"
#include "print/printsetup.h"
#include "printallpage.h"
#include "printcups.h"
#include "realx.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

class TestRealPrintAll : public QObject {
  Q_OBJECT
private slots:
  void annulerAnswersARealClick();
};

void TestRealPrintAll::annulerAnswersARealClick() {
  TOLVANE_SKIP_WITHOUT_TEST_DISPLAY();
  const auto cups = CupsSetup::fromEnvironment();
  if (!cups)
    QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
  PrintAllPage page(cups->queue, 4);
  page.p.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&page.p.window));
  const int before = LastJobId(*cups);
  bool clicked = false;
  page.PrintAll([&](QPushButton *annuler) {
    QVERIFY(QTest::qWaitForWindowExposed(annuler->window()));
    clicked = Click(annuler);
  });
  QVERIFY(clicked);
  QCOMPARE(page.windows, 1);
  QCOMPARE(page.label, QStringLiteral("Impression de la photo 2 sur 4…"));
  QCOMPARE(page.button, QStringLiteral("Annuler"));
  QCOMPARE(page.p.questions, std::vector<QString>{PrintAllQuestion(4)});
  const QList<SpooledJob> jobs = WaitForJobs(*cups, before, 3, 3000);
  QCOMPARE(jobs.size(), 2);
  QCOMPARE(jobs[1].name, JobTitle(QStringLiteral("photo 2.jpg")));
  QVERIFY(page.p.window.findChildren<QProgressDialog *>().isEmpty());
}

TOLVANE_TEST_DISPLAY_MAIN(QApplication, TestRealPrintAll)

#include "test_realprintall.moc"
