// "Imprimer tout" of a list of 24-megapixel photos on 10 x 15 cm photo paper: the time from the
// command to the last job handed to CUPS, beside libjpeg-turbo's `djpeg -scale 1/2` decoding the
// same files in the same run (a picture of that size holds more pixels than the paper takes),
// and the longest time the event loop went without a turn meanwhile.
//
//   printallbench QUEUE [photos]
//
// Needs a running CUPS scheduler and the queue (cups-pdf in the tests); 50 photos by default.
// The photos are copies of one 6000 x 4000 JPEG (quality 90) in a temporary folder. The print
// page is driven as the user drives it: the files opened in its list, the queue chosen in its
// printer box, a paper "Photo 10x15" (100 x 150 mm) added to the list and chosen, the print-all command answered "Oui". Once every
// job is handed over, the benchmark stops following them and cancels those the queue has not
// finished, so that the shared queue is not busy for minutes afterwards.

#include "benchphoto.h"

#include "filelist/fichierlistbox.h"
#include "print/imprimeframe.h"
#include "print/papier.h"
#include "print/printerlist.h"
#include "print/printstate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The jobs of this user on `queue` numbered above `after`, whatever their state.
int JobsAbove(const QByteArray &queue, int after, int *last = nullptr) {
  cups_job_t *jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ALL);
  int above = 0;
  int highest = 0;
  for (int i = 0; i < count; ++i) {
    highest = std::max(highest, jobs[i].id);
    if (jobs[i].id > after)
      ++above;
  }
  cupsFreeJobs(count, jobs);
  if (last)
    *last = highest;
  return above;
}

void CancelAbove(const QByteArray &queue, int after) {
  cups_job_t *jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
  for (int i = 0; i < count; ++i)
    if (jobs[i].id > after)
      cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), jobs[i].id, 0);
  cupsFreeJobs(count, jobs);
}

bool RunDjpegHalf(const QString &path) {
  QProcess process;
  process.start(QStringLiteral("djpeg"), {QStringLiteral("-scale"), QStringLiteral("1/2"), QStringLiteral("-bmp"),
                                          QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: printallbench QUEUE [photos]\n");
    return 2;
  }
  const QString queueName = args[1];
  const QByteArray queue = queueName.toUtf8();
  const int count = args.size() > 2 ? std::max(1, args[2].toInt()) : 50;

  QTemporaryDir dir;
  const QString photo = WriteBenchPhoto(dir, 1);
  if (photo.isEmpty())
    return 1;
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    const QString path = dir.filePath(QStringLiteral("photo %1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
    if (!QFile::copy(photo, path)) {
      std::fprintf(stderr, "cannot copy the photo to %s\n", qPrintable(path));
      return 1;
    }
    paths << path;
  }

  // The reference: djpeg at half scale over the same files, once to bring them into the cache.
  for (const QString &path : paths)
    RunDjpegHalf(path);
  const double djpeg = Seconds([&] {
    for (const QString &path : paths)
      if (!RunDjpegHalf(path))
        return false;
    return true;
  });
  if (djpeg < 0) {
    std::fprintf(stderr, "djpeg failed (package libjpeg-turbo-progs)\n");
    return 1;
  }

  TPrintState state(96.0);
  QWidget window;
  QWidget apercu;
  window.setFixedSize(410, 640);
  TImprimeFrame page(state, &window, &window);
  page.SetApercu(&apercu);
  QStringList told;
  page.ShowMessage = [&](QWidget *, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
    if (icon == QMessageBox::Critical)
      told << text;
    return QMessageBox::Yes;
  };
  // The printer box as the user finds it a moment later, once CUPS has answered.
  TPrinterList::Instance().Wait();
  page.InitPage();
  std::vector<TPapierRef> papiers = BuiltInPapiers();
  papiers.insert(papiers.begin(), std::make_shared<const TPapier>(1000, 1500, QStringLiteral("Photo 10x15")));
  page.SetPapiers(papiers);
  window.show();

  auto *printers = page.findChild<QComboBox *>(QStringLiteral("cbImprimantes"));
  auto *papers = page.findChild<QComboBox *>(QStringLiteral("cbPapiers"));
  auto *properties = page.findChild<QCheckBox *>(QStringLiteral("cbProprietes"));
  const int printer = printers->findText(queueName);
  const int paper = papers->findText(QStringLiteral("Photo 10x15"));
  if (printer < 0 || paper < 0) {
    std::fprintf(stderr, "no queue %s or no paper \"Photo 10x15\"\n", queue.constData());
    return 1;
  }
  printers->setCurrentIndex(printer);
  emit printers->activated(printer);
  papers->setCurrentIndex(paper);
  emit papers->activated(paper);
  if (properties->isChecked())
    properties->click();

  QEventLoop opening;
  QObject::connect(&page.List(), &TFichierListbox::OpenEnd, &opening, &QEventLoop::quit);
  QTimer::singleShot(30000, &opening, &QEventLoop::quit);
  page.List().OpenFiles(paths);
  opening.exec();
  if (page.List().count() != count) {
    std::fprintf(stderr, "the list did not open the photos\n");
    return 1;
  }

  // The longest time between two turns of the event loop while the command runs.
  QElapsedTimer clock;
  qint64 lastTurn = 0;
  qint64 longestGap = 0;
  qint64 longestGapEnd = 0;
  QTimer turns;
  turns.setInterval(5);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (now - lastTurn > longestGap) {
      longestGap = now - lastTurn;
      longestGapEnd = now;
    }
    lastTurn = now;
  });

  // The jobs the scheduler holds, counted from a thread of their own; once all are there, the
  // progress window (when there is one) is told to stop following them.
  int before = 0;
  JobsAbove(queue, 0, &before);
  std::atomic<qint64> handedAt{-1};
  std::atomic<bool> stop{false};
  std::thread watcher([&] {
    while (!stop) {
      if (JobsAbove(queue, before) >= count) {
        handedAt = clock.elapsed();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  QTimer stopFollowing;
  stopFollowing.setInterval(20);
  QObject::connect(&stopFollowing, &QTimer::timeout, [&] {
    if (handedAt < 0)
      return;
    // Measured until the jobs are handed over; what follows is the benchmark's own cleaning.
    turns.stop();
    for (QProgressDialog *progress : window.findChildren<QProgressDialog *>())
      if (progress->isVisible())
        progress->cancel();
    CancelAbove(queue, before);
  });

  clock.start();
  turns.start();
  stopFollowing.start();
  page.Command(QStringLiteral("aiImprimerTous"))->trigger();
  const double whole = clock.elapsed() / 1000.0;
  turns.stop();
  stop = true;
  watcher.join();
  CancelAbove(queue, before);

  const double handed = handedAt / 1000.0;
  if (handedAt < 0) {
    std::fprintf(stderr, "only %d of %d jobs reached the queue\n", JobsAbove(queue, before), count);
    for (const QString &text : std::as_const(told))
      std::fprintf(stderr, "told: %s\n", qPrintable(text));
    return 1;
  }
  std::printf(
      "print all: %d photos of %d x %d on 10 x 15 through %s: jobs handed in %.2f s (command back after "
      "%.2f s), djpeg -scale 1/2 %.2f s, ratio %.2f (target <= 1.5); longest event loop gap %lld ms "
      "(target <= 100), ending %.2f s in\n",
      count, kPhotoWidth, kPhotoHeight, queue.constData(), handed, whole, djpeg, handed / djpeg,
      static_cast<long long>(longestGap), longestGapEnd / 1000.0);
  return 0;
}
