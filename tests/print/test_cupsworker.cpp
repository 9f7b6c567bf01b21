// The CUPS worker's wait for a result, when the program is quitting: the application's exit
// ends every event loop of the thread, and a loop started after it ends at once; the result is
// waited for all the same, since the caller reads it.
#include "print/cupsworker.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

class TestCupsWorker : public QObject {
  Q_OBJECT
private slots:
  // Both in one run of the event loop: once it has ended, the worker stops and later work runs
  // at once on the caller's thread.
  void awaitedWorkAnswersWhileTheProgramQuits() {
    TCupsWorker &worker = TCupsWorker::Instance();
    const auto slow = [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return 42;
    };
    int whileWaiting = 0;
    int afterTheExit = 0;
    QTimer::singleShot(0, [&] {
      // The exit comes while the first wait's own loop turns; the second wait starts after it.
      QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
      whileWaiting = worker.Await<int>(slow);
      afterTheExit = worker.Await<int>(slow);
    });
    QCoreApplication::exec();
    QCOMPARE(whileWaiting, 42);
    QCOMPARE(afterTheExit, 42);
  }
};

QTEST_GUILESS_MAIN(TestCupsWorker)
#include "test_cupsworker.moc"
