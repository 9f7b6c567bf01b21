// A scheduler that does not answer (CUPS starting again, a print server far away): a job asked
// about is not known for now, never refused, so that nothing cancels a good job for it.
#include "print/printerqueue.h"

#include <QTest>

class TestCupsAway : public QObject {
  Q_OBJECT
private slots:
  void jobOfASchedulerThatDoesNotAnswer() {
    for (const JobOutcome &outcome :
         {LookAtJob(QStringLiteral("Somewhere"), 12), CheckJob(QStringLiteral("Somewhere"), 12)}) {
      QCOMPARE(int(outcome.state), int(JobOutcome::Unreachable));
      QVERIFY(!outcome.reason.isEmpty());
    }
  }
};

int main(int argc, char **argv) {
  // Nothing listens on the discard port: every request fails at once.
  qputenv("CUPS_SERVER", "127.0.0.1:9");
  QCoreApplication app(argc, argv);
  TestCupsAway test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_cupsaway.moc"
