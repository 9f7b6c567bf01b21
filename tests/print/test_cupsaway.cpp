// A scheduler that does not answer (CUPS starting again, a print server far away): a job asked
// about is not known for now, never refused, so that nothing cancels a good job for it.
#include "print/cupsjobs.h"
#include "print/jobfollower.h"

#include <QSignalSpy>

#include <QTest>

class TestCupsAway : public QObject {
  Q_OBJECT
private slots:
  void jobOfASchedulerThatDoesNotAnswer() {
    for (const JobOutcome &outcome :
         {LookAtJob(QStringLiteral("Somewhere"), 12), LookAtJobCancellingRefused(QStringLiteral("Somewhere"), 12)}) {
      QCOMPARE(int(outcome.state), int(JobOutcome::Unreachable));
      QVERIFY(!outcome.reason.isEmpty());
    }
  }

  // A followed job whose scheduler stays away: asked again at every look, said once when CUPS
  // has been away for the patience, and followed still.
  void followedJobOfASchedulerThatStaysAway() {
    TJobFollower follower;
    follower.patience = std::chrono::milliseconds(3000);
    std::vector<TJobNews> said;
    int looks = 0;
    connect(&follower, &TJobFollower::Looked, this, [&](const std::vector<TJobNews> &news) {
      ++looks;
      said.insert(said.end(), news.begin(), news.end());
    });
    follower.Follow({QStringLiteral("Somewhere"), 12, QStringLiteral("photo.jpg"), 0, 0});
    QTRY_VERIFY_WITH_TIMEOUT(looks >= 2, 5000);
    QVERIFY(said.empty()); // not yet: CUPS may be starting again
    QTRY_COMPARE_WITH_TIMEOUT(int(said.size()), 1, 10000);
    QCOMPARE(int(said[0].outcome.state), int(JobOutcome::Unreachable));
    QCOMPARE(said[0].job.id, 12);
    const int before = looks;
    QTRY_VERIFY_WITH_TIMEOUT(looks >= before + 3, 5000);
    QCOMPARE(int(said.size()), 1); // said once
    QCOMPARE(follower.Count(), 1);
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
