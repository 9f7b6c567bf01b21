// How the window answers while printing, as the user feels it: the longest time the window's
// thread goes without a turn of its event loop during each step of printing on the print page,
// driven as the user drives it (keys through the event loop, the page's own questions answered):
//  1. the printer box: a key choosing the queue next to the one shown, and a key back;
//  2. F8 with the printer's dialog asked for ("Propriétés" ticked): from the key until the
//     dialog is painted (then closed with Escape);
//  3. F8 printing a 24 MP photo on 10 x 15 cm without the dialog: from the key until its job is
//     in CUPS and the page idle again (the key handled, no dialog or progress window left);
//  4. that job followed for 10 s while CUPS keeps it waiting;
//  5. CTRL+F8 ("Imprimer tout") of the list's photos, its question answered "Oui": from the key
//     until every job is in CUPS and the page idle again (the progress window then told to stop
//     following them, as the user does with "Annuler");
//  6. the window closed while the job of step 3 is still followed: until the page is gone.
// Every step waits with a timeout: a step that does not end in time is said to have failed, its
// dialogs closed, and the benchmark goes on with the next step.
//
//   DISPLAY=:N pipelinebench QUEUE [photos]
//
// QUEUE (cups-pdf in the tests) is the printer the page starts on, whose dialog step 2 opens;
// the list holds `photos` copies of one 6000 x 4000 JPEG (50 by default). The jobs go to a queue
// the benchmark makes for itself, whose printer cannot be reached (socket://127.0.0.1:9): CUPS
// keeps trying its jobs and prints none, so that a job stays followed (a job held counts as
// taken by the printer, and one waiting on a stopped queue as refused, and then cancelled) and
// the filters of fifty jobs do not take the processors meanwhile. That queue goes at the end,
// with the benchmark's jobs, cancelled by their numbers.

#include "answerprobe.h"
#include "benchphoto.h"

#include "filelist/fichierlistbox.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/papier.h"
#include "print/picturebox.h"
#include "print/printerlist.h"
#include "print/printstate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cups/cups.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString kAwayQueue = QStringLiteral("TolvaneBenchAway");
constexpr int kSettleMs = 2000;       // how long after a printer is chosen its work left for later still counts
constexpr int kFollowMs = 10000;      // step 4
constexpr int kDialogSeenMs = 300;    // the print dialog stays up that long before Escape
constexpr int kStepTimeoutMs = 60000; // a step of one photo gives up after that
constexpr int kPrintAllTimeoutMs = 240000;
constexpr int kRescueMs = 30000; // once the dialogs are closed, how long a stuck key may still take

// A key pressed and released on a widget as the window system delivers it, in a turn of the
// event loop of its own: the window's shortcuts first, then the widget. The moment the key went,
// and the moment its handling returned (the page's command done, or handed on).
class KeyPress {
public:
  void Send(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    m_sentAt = -1;
    m_returnedAt = -1;
    QTimer::singleShot(0, target, [this, target, key, modifiers] {
      m_sentAt = Now();
      QTest::keyClick(target, key, modifiers);
      m_returnedAt = Now();
    });
  }
  qint64 SentAt() const { return m_sentAt; }
  bool Returned() const { return m_returnedAt >= 0; }

private:
  qint64 m_sentAt = -1;
  qint64 m_returnedAt = -1;
};

// The jobs of a queue numbered above a given one, counted on a thread of its own so that asking
// CUPS takes nothing from the window's thread: when their number first reached the one expected.
class JobCounter {
public:
  explicit JobCounter(const QString &queue) : m_queue(queue.toUtf8()), m_thread([this] { Run(); }) {}
  ~JobCounter() {
    m_stop = true;
    m_thread.join();
  }
  JobCounter(const JobCounter &) = delete;
  JobCounter &operator=(const JobCounter &) = delete;

  void Expect(int after, int count) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_after = after;
    m_expected = count;
    m_counted = 0;
    m_reachedAt = -1;
    ++m_generation;
  }
  // Now() when the expected jobs were all there; -1 while they are not.
  qint64 ReachedAt() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_reachedAt;
  }
  int Counted() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_counted;
  }

private:
  void Run() {
    while (!m_stop) {
      int after = 0;
      int expected = 0;
      quint64 generation = 0;
      {
        const std::lock_guard<std::mutex> lock(m_lock);
        after = m_after;
        expected = m_expected;
        generation = m_generation;
      }
      if (expected > 0) {
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_queue.constData(), 0, CUPS_WHICHJOBS_ALL);
        int above = 0;
        for (int i = 0; i < count; ++i)
          above += jobs[i].id > after ? 1 : 0;
        cupsFreeJobs(count, jobs);
        const qint64 now = Now();
        const std::lock_guard<std::mutex> lock(m_lock);
        if (generation == m_generation) {
          m_counted = above;
          if (above >= expected && m_reachedAt < 0)
            m_reachedAt = now;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

  const QByteArray m_queue;
  mutable std::mutex m_lock;
  int m_after = 0;
  int m_expected = 0;
  int m_counted = 0;
  qint64 m_reachedAt = -1;
  quint64 m_generation = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread; // last: it reads the members above
};

// The queue's jobs numbered above `after`, whatever their state, in their order; its highest
// number, and the jobs' size in megabytes.
std::vector<int> JobsAbove(const QString &queue, int after, int *highest = nullptr, double *megabytes = nullptr) {
  cups_job_t *jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<int> ids;
  int last = 0;
  double kilobytes = 0;
  for (int i = 0; i < count; ++i) {
    last = std::max(last, jobs[i].id);
    if (jobs[i].id > after) {
      ids.push_back(jobs[i].id);
      kilobytes += jobs[i].size;
    }
  }
  cupsFreeJobs(count, jobs);
  std::sort(ids.begin(), ids.end());
  if (highest)
    *highest = last;
  if (megabytes)
    *megabytes = kilobytes * 1024 / 1e6;
  return ids;
}

int LastJob(const QString &queue) {
  int last = 0;
  JobsAbove(queue, 0, &last);
  return last;
}

// Whether job `id` of the queue is still waiting for the printer (pending or being tried).
bool JobWaiting(const QString &queue, int id) {
  cups_job_t *jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
  bool waiting = false;
  for (int i = 0; i < count; ++i)
    waiting = waiting || (jobs[i].id == id && jobs[i].state != IPP_JSTATE_HELD);
  cupsFreeJobs(count, jobs);
  return waiting;
}

bool Run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The benchmark's queue, whose printer nobody answers; a queue of that name left by a run that
// was stopped goes first.
bool MakeAwayQueue() {
  Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kAwayQueue});
  return Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), kAwayQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                         QStringLiteral("socket://127.0.0.1:9"), QStringLiteral("-m"),
                                         QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")});
}

// The benchmark's jobs (those numbered above `after` on its queue) cancelled, then the queue removed.
void RemoveAwayQueue(int after) {
  for (const int id : JobsAbove(kAwayQueue, after))
    cupsCancelJob2(CUPS_HTTP_DEFAULT, kAwayQueue.toUtf8().constData(), id, 0);
  Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kAwayQueue});
}

// A hard link, so that many names cost neither disk nor time; a copy where links are refused.
bool LinkOrCopy(const QString &from, const QString &to) {
  return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

// The windows that hold the page: its dialogs and progress window.
QList<QDialog *> VisibleDialogs() {
  QList<QDialog *> dialogs;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
      dialogs << dialog;
  return dialogs;
}

// Closes what holds the page: a progress window as "Annuler" does, a dialog as Escape does.
void CloseDialogs() {
  for (QDialog *dialog : VisibleDialogs()) {
    if (auto *progress = qobject_cast<QProgressDialog *>(dialog))
      progress->cancel();
    else
      dialog->reject();
  }
}

// The first paint of a dialog other than a progress window (the printer's dialog).
class DialogPaintWatch : public QObject {
public:
  explicit DialogPaintWatch(std::function<void(QDialog *)> painted) : m_painted(std::move(painted)) {
    qApp->installEventFilter(this);
  }
  ~DialogPaintWatch() override { qApp->removeEventFilter(this); }
  qint64 PaintedAt() const { return m_paintedAt; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (m_paintedAt < 0 && event->type() == QEvent::Paint && watched->isWidgetType()) {
      auto *dialog = qobject_cast<QDialog *>(static_cast<QWidget *>(watched)->window());
      if (dialog && !qobject_cast<QProgressDialog *>(dialog)) {
        m_paintedAt = Now();
        m_painted(dialog);
      }
    }
    return false;
  }

private:
  std::function<void(QDialog *)> m_painted;
  qint64 m_paintedAt = -1;
};

// The print page as the main window puts it together, with its preview, on 10 x 15 cm photo
// paper; its questions answered "Oui" and what it tells the user kept.
struct PrintPage {
  explicit PrintPage(TPrintState &state) : state(state) {
    window->setFixedSize(410, 640);
    window->setAttribute(Qt::WA_DeleteOnClose);
    page = new TImprimeFrame(state, window, window);
    preview = new TApercuForm(state, window);
    page->SetApercu(preview);
    page->ShowMessage = [this](QWidget *, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
      if (icon == QMessageBox::Critical)
        told << text;
      else
        ++questions;
      return QMessageBox::Yes;
    };
    page->InitPage();
    std::vector<TPapierRef> papiers = BuiltInPapiers();
    papiers.insert(papiers.begin(), std::make_shared<const TPapier>(1000, 1500, QStringLiteral("Photo 10x15")));
    page->SetPapiers(papiers);
    page->ChoosePapier(0);
    page->ApplyChosenPapier();
    window->show();
    printers = page->findChild<QComboBox *>(QStringLiteral("cbImprimantes"));
    properties = page->findChild<QCheckBox *>(QStringLiteral("cbProprietes"));
  }
  ~PrintPage() { delete window.data(); }
  PrintPage(const PrintPage &) = delete;
  PrintPage &operator=(const PrintPage &) = delete;

  // The page's window made active, as the user clicks it: nothing gives it the keyboard back
  // after a dialog or the preview without a window manager.
  bool Activate() {
    if (!window)
      return false;
    // Another program's window on the same display may take the keyboard meanwhile: a few tries.
    for (int attempt = 0; attempt < 5 && !window->isActiveWindow(); ++attempt) {
      window->raise();
      window->activateWindow();
      if (QTest::qWaitForWindowActive(window.data(), 2000))
        break;
    }
    return window->isActiveWindow();
  }
  // The printer shown in the box, chosen as a click in its list does.
  bool ChoosePrinter(const QString &name) {
    const int index = printers->findText(name);
    if (index < 0)
      return false;
    printers->setCurrentIndex(index);
    emit printers->activated(index);
    RunEventLoop(kSettleMs);
    return printers->currentText() == name;
  }
  void SetProperties(bool on) {
    if (properties->isChecked() != on)
      properties->click();
  }
  // The key handled and nothing left holding the page.
  bool Idle(const KeyPress &key) const { return key.Returned() && VisibleDialogs().isEmpty(); }

  TPrintState &state;
  QPointer<QWidget> window = new QWidget;
  QPointer<TImprimeFrame> page;
  TApercuForm *preview = nullptr;
  QComboBox *printers = nullptr;
  QCheckBox *properties = nullptr;
  QStringList told;
  int questions = 0;
};

void Failed(int step, const char *what, const QString &why) {
  std::printf("%d. %s: FAILED, %s\n", step, what, qPrintable(why));
  std::fflush(stdout);
}

// At a step's timeout: the page's dialogs closed, and a little longer for the key to return.
std::function<void()> Rescue(bool &timedOut) {
  return [&timedOut] {
    timedOut = true;
    CloseDialogs();
  };
}

// After a step that did not end: what holds the page closed, until its key has returned.
bool Recover(PrintPage &p, const KeyPress &key) {
  CloseDialogs();
  return WaitUntil([&] { return p.Idle(key); }, kRescueMs, [] { CloseDialogs(); });
}

// The photos in the list, the first one shown with its full picture, as when the user has
// looked at it for a moment.
bool OpenPhotos(PrintPage &p, const QString &folder, int count) {
  bool ended = false;
  QObject context;
  QObject::connect(&p.page->List(), &TFichierListbox::OpenEnd, &context, [&] { ended = true; });
  p.page->FilesDropped({QUrl::fromLocalFile(folder)});
  TPictureBox *box = p.page->PictureBox();
  if (!WaitUntil([&] { return ended && p.page->List().count() == count && !box->Picture().isNull(); },
                 kStepTimeoutMs)) {
    std::fprintf(stderr, "the list did not open the %d photos of %s in %d s\n", count, qPrintable(folder),
                 kStepTimeoutMs / 1000);
    return false;
  }
  p.state.WaitForSource();
  RunEventLoop(kSettleMs);
  return true;
}

// 1. A key in the printer box to the queue next to the one shown, and one back.
bool MeasurePrinterBox(PrintPage &p, const QString &queue) {
  const char *what = "printer box";
  if (!p.ChoosePrinter(queue)) {
    Failed(1, what, QStringLiteral("the box does not list %1").arg(queue));
    return false;
  }
  const int index = p.printers->currentIndex();
  if (p.printers->count() < 2) {
    Failed(1, what, QStringLiteral("a single printer listed"));
    return false;
  }
  // The line above when there is one, else the one below.
  const bool up = index > 0;
  const QString other = p.printers->itemText(up ? index - 1 : index + 1);
  const struct {
    Qt::Key key;
    QString target;
  } moves[] = {{up ? Qt::Key_Up : Qt::Key_Down, other}, {up ? Qt::Key_Down : Qt::Key_Up, queue}};
  AnswerProbe probe;
  double gaps[2] = {};
  for (int i = 0; i < 2; ++i) {
    if (!p.Activate()) {
      Failed(1, what, QStringLiteral("the window did not become active"));
      return false;
    }
    KeyPress key;
    bool timedOut = false;
    probe.Start();
    key.Send(p.printers, moves[i].key);
    const bool shown = WaitUntil([&] { return p.Idle(key) && p.printers->currentText() == moves[i].target; },
                                 kStepTimeoutMs, Rescue(timedOut));
    if (shown)
      RunEventLoop(kSettleMs); // the printer's media, asked in the background, lay the preview out again
    gaps[i] = probe.Stop();
    if (!shown) {
      Failed(1, what, QStringLiteral("%1 was not shown in %2 s").arg(moves[i].target).arg(kStepTimeoutMs / 1000));
      return Recover(p, key);
    }
  }
  std::printf(
      "1. printer box, a key to %s and one back to %s: longest gap %.1f ms (%.1f there, %.1f back, each until "
      "%.1f s after the key)\n",
      qPrintable(other), qPrintable(queue), std::max(gaps[0], gaps[1]), gaps[0], gaps[1], kSettleMs / 1000.0);
  std::fflush(stdout);
  return true;
}

// 2. F8 with the printer's dialog: from the key to the dialog painted; then Escape.
bool MeasurePrintDialog(PrintPage &p) {
  const char *what = "F8 to the print dialog";
  p.SetProperties(true);
  if (!p.Activate()) {
    Failed(2, what, QStringLiteral("the window did not become active"));
    return false;
  }
  AnswerProbe probe;
  double gap = -1;
  KeyPress escape;
  const DialogPaintWatch watch([&](QDialog *dialog) {
    gap = probe.Stop();
    // The dialog takes the keyboard first, as the user clicks it where no window manager gives
    // it: Escape would otherwise go to the page's window and its own Escape command.
    QTimer::singleShot(kDialogSeenMs, dialog, [&escape, dialog] {
      if (!dialog->isActiveWindow()) {
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
          std::fprintf(stderr, "the print dialog did not become active\n");
      }
      escape.Send(dialog, Qt::Key_Escape);
    });
  });
  KeyPress key;
  bool timedOut = false;
  probe.Start();
  key.Send(p.window, Qt::Key_F8);
  const bool painted = WaitUntil([&] { return watch.PaintedAt() >= 0; }, kStepTimeoutMs, Rescue(timedOut));
  if (!painted || timedOut) {
    if (probe.Running())
      probe.Stop();
    Failed(2, what,
           p.Idle(key) ? QStringLiteral("the key ended without a dialog")
                       : QStringLiteral("no dialog painted in %1 s").arg(kStepTimeoutMs / 1000));
    return Recover(p, key);
  }
  const double shownMs = Ms(watch.PaintedAt() - key.SentAt());
  // Escape closes it; the command ends without printing.
  const bool closed = WaitUntil([&] { return p.Idle(key); }, kStepTimeoutMs, Rescue(timedOut));
  if (!closed || timedOut) {
    Failed(2, what, QStringLiteral("Escape did not close the dialog"));
    return Recover(p, key);
  }
  std::printf("2. F8 to the print dialog (%s): longest gap %.1f ms, the dialog painted %.1f ms after the key\n",
              qPrintable(p.printers->currentText()), gap, shownMs);
  std::fflush(stdout);
  return true;
}

// 3. F8 without the dialog: from the key until the job is in CUPS and the page idle. Answers
// the job's number, 0 when it failed.
int MeasurePrintPhoto(PrintPage &p, JobCounter &counter) {
  const char *what = "F8 printing a 24 MP photo";
  if (!p.ChoosePrinter(kAwayQueue)) {
    Failed(3, what, QStringLiteral("the box does not list %1").arg(kAwayQueue));
    return 0;
  }
  p.SetProperties(false);
  if (!p.Activate()) {
    Failed(3, what, QStringLiteral("the window did not become active"));
    return 0;
  }
  const int before = LastJob(kAwayQueue);
  counter.Expect(before, 1);
  const int toldBefore = int(p.told.size());
  AnswerProbe probe;
  KeyPress key;
  bool timedOut = false;
  probe.Start();
  key.Send(p.window, Qt::Key_F8);
  const bool idle =
      WaitUntil([&] { return p.Idle(key) && counter.ReachedAt() >= 0; }, kStepTimeoutMs, Rescue(timedOut));
  const double gap = probe.Stop();
  const qint64 idleAt = Now();
  if (!idle || timedOut) {
    Failed(3, what,
           counter.ReachedAt() < 0 ? QStringLiteral("no job in CUPS in %1 s").arg(kStepTimeoutMs / 1000)
                                   : QStringLiteral("the page was not idle in %1 s").arg(kStepTimeoutMs / 1000));
    Recover(p, key);
    return 0;
  }
  double megabytes = 0;
  const std::vector<int> jobs = JobsAbove(kAwayQueue, before, nullptr, &megabytes);
  std::printf(
      "3. F8 printing a 24 MP photo on 10 x 15 (%s, a job of %.1f MB): longest gap %.1f ms, the job in CUPS %.0f ms "
      "and the page idle %.0f ms after the key%s\n",
      qPrintable(kAwayQueue), megabytes, gap, Ms(counter.ReachedAt() - key.SentAt()), Ms(idleAt - key.SentAt()),
      int(p.told.size()) > toldBefore ? " (the user was told something: see below)" : "");
  std::fflush(stdout);
  return jobs.empty() ? 0 : jobs.front();
}

// 4. The job of step 3 followed while CUPS keeps it waiting.
bool MeasureFollowing(PrintPage &p, int job) {
  const char *what = "following a job";
  const int toldBefore = int(p.told.size());
  AnswerProbe probe;
  probe.Start();
  RunEventLoop(kFollowMs);
  const double gap = probe.Stop();
  if (!JobWaiting(kAwayQueue, job)) {
    Failed(4, what, QStringLiteral("job %1 no longer waits in CUPS").arg(job));
    return false;
  }
  std::printf("4. following job %d for %d s, its printer out of reach: longest gap %.1f ms%s\n", job, kFollowMs / 1000,
              gap, int(p.told.size()) > toldBefore ? " (the user was told something: see below)" : "");
  std::fflush(stdout);
  return true;
}

// 5. CTRL+F8 of the whole list: from the key until every job is in CUPS and the page idle.
bool MeasurePrintAll(PrintPage &p, JobCounter &counter, int count) {
  const char *what = "CTRL+F8 (Imprimer tout)";
  if (!p.Activate()) {
    Failed(5, what, QStringLiteral("the window did not become active"));
    return false;
  }
  const int before = LastJob(kAwayQueue);
  counter.Expect(before, count);
  const int questionsBefore = p.questions;
  const int toldBefore = int(p.told.size());
  // Once every job is in CUPS, the progress window's "Annuler": the printer would take them
  // for ever.
  QTimer stopFollowing;
  stopFollowing.setInterval(20);
  QObject::connect(&stopFollowing, &QTimer::timeout, [&] {
    if (counter.ReachedAt() < 0)
      return;
    for (QDialog *dialog : VisibleDialogs())
      if (auto *progress = qobject_cast<QProgressDialog *>(dialog))
        if (auto *cancel = progress->findChild<QAbstractButton *>(); cancel && cancel->isVisible())
          cancel->click();
  });
  AnswerProbe probe;
  KeyPress key;
  bool timedOut = false;
  probe.Start();
  stopFollowing.start();
  key.Send(p.window, Qt::Key_F8, Qt::ControlModifier);
  const bool idle =
      WaitUntil([&] { return p.Idle(key) && counter.ReachedAt() >= 0; }, kPrintAllTimeoutMs, Rescue(timedOut));
  const double gap = probe.Stop();
  const qint64 idleAt = Now();
  stopFollowing.stop();
  const bool ok = idle && !timedOut;
  if (!ok) {
    Failed(5, what,
           counter.ReachedAt() < 0 ? QStringLiteral("%1 of %2 jobs in CUPS after %3 s")
                                         .arg(counter.Counted())
                                         .arg(count)
                                         .arg(kPrintAllTimeoutMs / 1000)
                                   : QStringLiteral("the page was not idle in %1 s").arg(kPrintAllTimeoutMs / 1000));
    Recover(p, key);
  } else {
    double megabytes = 0;
    JobsAbove(kAwayQueue, before, nullptr, &megabytes);
    std::printf(
        "5. CTRL+F8 printing all %d photos of 24 MP (%s, %.0f MB of jobs, %d question answered): longest gap %.1f "
        "ms, the jobs in CUPS %.2f s and the page idle %.2f s after the key%s\n",
        count, qPrintable(kAwayQueue), megabytes, p.questions - questionsBefore, gap,
        Ms(counter.ReachedAt() - key.SentAt()) / 1e3, Ms(idleAt - key.SentAt()) / 1e3,
        int(p.told.size()) > toldBefore ? " (the user was told something: see below)" : "");
    std::fflush(stdout);
  }
  // Not followed any more, and never to be printed.
  for (const int id : JobsAbove(kAwayQueue, before))
    cupsCancelJob2(CUPS_HTTP_DEFAULT, kAwayQueue.toUtf8().constData(), id, 0);
  RunEventLoop(kSettleMs);
  return ok;
}

// 6. The window closed while the job of step 3 is followed: until the page is gone.
bool MeasureClosing(PrintPage &p, int job) {
  const char *what = "closing the window";
  const bool followed = job > 0 && JobWaiting(kAwayQueue, job);
  AnswerProbe probe;
  probe.Start();
  const qint64 start = Now();
  QTimer::singleShot(0, p.window.data(), [&p] { p.window->close(); });
  const bool gone = WaitUntil([&] { return p.page.isNull(); }, kStepTimeoutMs);
  const double gap = probe.Stop();
  if (!gone) {
    Failed(6, what, QStringLiteral("the page was still there after %1 s").arg(kStepTimeoutMs / 1000));
    return false;
  }
  std::printf("6. closing the window %s: longest gap %.1f ms, the page gone %.1f ms after the close\n",
              followed ? qPrintable(QStringLiteral("while job %1 is followed").arg(job)) : "(no job followed)", gap,
              Ms(Now() - start));
  std::fflush(stdout);
  return followed;
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: pipelinebench QUEUE [photos]\n");
    return 2;
  }
  const QString queue = args[1];
  const int count = args.size() > 2 ? std::max(1, args[2].toInt()) : 50;
  Now();

  QTemporaryDir dir;
  const QString photo = WriteBenchPhoto(dir, 1);
  if (photo.isEmpty())
    return 1;
  const QString folder = dir.filePath(QStringLiteral("photos"));
  QDir().mkpath(folder);
  for (int i = 0; i < count; ++i)
    if (!LinkOrCopy(photo, folder + QStringLiteral("/photo %1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')))) {
      std::fprintf(stderr, "cannot write the photos in %s\n", qPrintable(folder));
      return 1;
    }

  if (!MakeAwayQueue()) {
    std::fprintf(stderr, "cannot make the queue %s (lpadmin, as root, with cups-pdf's PPD)\n", qPrintable(kAwayQueue));
    return 1;
  }
  const int firstJob = LastJob(kAwayQueue);
  bool measured = false;
  QStringList told;
  {
    TPrintState state(96.0);
    // The printer box as the user finds it a moment after the start, once CUPS has answered.
    TPrinterList::Instance().Wait();
    PrintPage p(state);
    JobCounter counter(kAwayQueue);
    if (p.printers->findText(queue) < 0 || p.printers->findText(kAwayQueue) < 0) {
      std::printf("FAILED: the printer box does not list both %s and %s\n", qPrintable(queue), qPrintable(kAwayQueue));
    } else if (!OpenPhotos(p, folder, count)) {
      std::printf("FAILED: the list did not open the photos\n");
    } else {
      measured = MeasurePrinterBox(p, queue);
      measured = MeasurePrintDialog(p) && measured;
      const int job = MeasurePrintPhoto(p, counter);
      measured = job > 0 && measured;
      if (job > 0)
        measured = MeasureFollowing(p, job) && measured;
      else
        Failed(4, "following a job", QStringLiteral("step 3 gave no job"));
      measured = MeasurePrintAll(p, counter, count) && measured;
      measured = MeasureClosing(p, job) && measured;
    }
    told = p.told;
  }
  RemoveAwayQueue(firstJob);
  for (const QString &text : std::as_const(told))
    std::fprintf(stderr, "told: %s\n", qPrintable(text));
  return measured ? 0 : 1;
}
