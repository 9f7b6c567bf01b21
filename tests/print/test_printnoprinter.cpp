// Printing on a system without any printer: a clear message, no question, no crash.
#include "print/printjobs.h"
#include "print/printsetup.h"
#include "print/printstate.h"

#include <QApplication>
#include <QPrinterInfo>
#include <QTest>

// Drives the print jobs through lambdas that record each call in local variables, which the checks
// read afterwards. Each data row first selects a printer name that does not exist, then starts one
// of the two print actions on a small red picture. The main function points the spooler elsewhere
// before the application object exists, and the remaining tests depend on that.
class TestPrintNoPrinter : public QObject {
  Q_OBJECT
private slots:
  // A failure here makes QtTest skip the data rows, which mean nothing if a printer is visible.
  void initTestCase() { QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty()); }

  void printingTellsThereIsNoPrinter_data() {
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("properties");
    QTest::newRow("current image") << false << false;
    QTest::newRow("current image, with the dialog") << false << true;
    QTest::newRow("print all") << true << false;
  }
  void printingTellsThereIsNoPrinter() {
    QFETCH(bool, all);
    QFETCH(bool, properties);
    TPrintState state(96.0);
    state.ShortSide = 1050;
    state.LongSide = 1650;
    state.Source = QImage(30, 20, QImage::Format_RGB888);
    state.Source.fill(Qt::red);
    state.Rebuild();

    // Neither start value is an expected result, so -1 and the empty name below prove that
    // showPrinter was called.
    int shownIndex = -2;
    QString shownName = QStringLiteral("unset");
    QList<int> shownItems;
    TPrintPageLink page;
    page.printerItems = [] { return QPrinterInfo::availablePrinterNames(); };
    page.showPrinter = [&](int i, const QString &name) {
      shownIndex = i;
      shownName = name;
    };
    page.showProperties = [&] { return properties; };
    // Two items, so an empty list cannot be why printing all stops early.
    page.itemCount = [] { return 2; };
    page.itemText = [](int i) { return QStringLiteral("image %1").arg(i); };
    page.showItem = [&](int i) { shownItems << i; };

    TPrintJobs jobs(state, nullptr, page);
    QStringList asked;
    QStringList told;
    int dialogs = 0;
    jobs.question = [&](const QString &text, QMessageBox::StandardButtons) {
      asked << text;
      // Yes would let printing continue, so a question cannot end the job unnoticed.
      return QMessageBox::Yes;
    };
    jobs.tell = [&](const QString &text) { told << text; };
    jobs.printDialog = [&](QPrinter &) {
      ++dialogs;
      return true;
    };

    QVERIFY(!jobs.SelectPrinter(QStringLiteral("Imprimante disparue")));
    QCOMPARE(shownIndex, -1);
    QCOMPARE(shownName, QString());
    QCOMPARE(jobs.saImprimanteDefault(), QString());

    if (all)
      jobs.aiImprimerTousExecute();
    else
      jobs.aiImprimerExecute();
    // The whole list is compared, so a message from SelectPrinter or a repeated one fails too.
    QCOMPARE(told, QStringList{NoPrinterMessage()});
    QVERIFY(asked.isEmpty());
    QCOMPARE(dialogs, 0);
    QVERIFY(shownItems.isEmpty());
  }
};

int main(int argc, char **argv) {
  // A spooler address where nothing answers: the system has no printer at all.
  qputenv("CUPS_SERVER", "/nonexistent/tolvane-no-cups.sock");
  QApplication app(argc, argv);
  TestPrintNoPrinter test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_printnoprinter.moc"
