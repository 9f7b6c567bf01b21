#pragma once
// The one place where pictures are decoded from their files. Whoever needs a picture (the photo
// shown, its neighbours in the list, the full picture that printing, saving and copying read,
// the pages of "Imprimer tout", the photo named on the command line) asks the loader for a path
// at a short side: a screen copy holding at least that many pixels across its short side, or the
// full picture. The decode runs on the loader's worker threads, most needed first; the answer
// comes back on the thread the loader lives on (the user-interface thread), never inside the
// call that asked. What nobody wants any more is dropped before it starts, or stops at its next
// row. Recent answers are kept within a budget, so that stepping back and forth through a list
// finds its pictures ready.
//
// Hand-over: a worker puts what it made in the loader's list of finished work under the
// loader's lock and posts a wake-up to the loader's thread under that same lock; the loader's
// thread takes the list under the lock. The lock orders the making before the taking for the
// thread checker, which cannot see the order Qt's own event queue keeps.

#include "imaging/imagefile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThreadPool;

// What a file gave for a load: its picture, upright and in sRGB, or none when the file cannot be
// read or decoded. A screen copy's `fullSize` is the size of the full picture.
struct TLoadedPicture {
  QString path;
  std::optional<DecodedImage> decoded;
};
using TLoaded = std::shared_ptr<const TLoadedPicture>;

// The size, change time and identity of a file, to tell a picture kept from a file changed since
// (a photo edited in another program); all zero for a file that cannot be read.
struct TFileStamp {
  std::int64_t size = 0;
  std::int64_t changed = 0; // nanoseconds
  std::uint64_t inode = 0;
  std::uint64_t device = 0;
  bool operator==(const TFileStamp &) const = default;
};
TFileStamp FileStampOf(const QString &path);

// What the loader keeps of recent answers. Screen copies are small (a few megabytes each); full
// pictures are large (a 24-megapixel photo takes 96 MB), so only the last two are kept.
struct TPictureBudget {
  int screenCopies = 16;
  qint64 screenBytes = 160ll << 20;
  int fullPictures = 2;
  qint64 fullBytes = 320ll << 20;
};

class TPictureLoader : public QObject {
  Q_OBJECT
public:
  // The short side that asks for the full picture.
  static constexpr int kFullPicture = 0;

  // Served in this order; within one kind, in the order asked.
  enum class Priority {
    Shown, // the screen copy of the photo the user is looking at
    Page,  // a page of "Imprimer tout"
    Full,  // the full picture of the photo shown
    Ahead, // the screen copies of its neighbours in the list
  };

  // `threads` workers decode at once. May be made before the application object: its answers
  // are then handed over once the event loop runs.
  explicit TPictureLoader(int threads = 2, TPictureBudget budget = {});
  // Drops what is asked and waits for the workers; no answer comes after.
  ~TPictureLoader() override;
  TPictureLoader(const TPictureLoader &) = delete;
  TPictureLoader &operator=(const TPictureLoader &) = delete;

  // Names one request; 0 names none.
  using Ticket = std::uint64_t;
  using Ready = std::function<void(const TLoaded &picture)>;

  // The kept answer that serves `path` at `shortSide` (a screen copy that holds the short side, or the
  // full picture), when the file has not changed since; null when none is kept. Never waits for
  // a decode.
  TLoaded Cached(const QString &path, int shortSide);
  // Loads `path` at `shortSide`: `ready` runs on the loader's thread once it is there, right after
  // this call returns when it is kept. A decode already asked that serves is shared.
  Ticket Load(const QString &path, int shortSide, Priority priority, Ready ready = {});
  // Runs `work` on a worker at `priority`, then `done` on the loader's thread. `work` is told to
  // give up through its flag once the ticket is cancelled; `done` then does not run.
  Ticket Run(std::function<void(const std::atomic<bool> &cancel)> work, Priority priority,
             std::function<void()> done = {});
  // The ticket's answer is no longer wanted: its `ready` or `done` will not run, and a decode
  // that nobody else wants is dropped or stops.
  void Cancel(Ticket ticket);
  // Whether the ticket's answer has yet to be handed over.
  bool Pending(Ticket ticket) const;
  // On the loader's thread: waits until the ticket's answer has been handed over (or it was cancelled), its work put
  // first. The loader's thread goes on painting, answering the window manager and running its
  // timers meanwhile, but takes no key or click, and other answers wait until this returns: a
  // command that waits for a picture sees the same page before and after.
  void Await(Ticket ticket);
  // The screen copies to decode ahead of the user, most needed first. Earlier work decoded ahead
  // for other paths is dropped; what is kept stays.
  void SetAhead(const QStringList &paths, int shortSide);

  // The full picture of `path`: the one kept, else decoded now on the calling thread (a worker,
  // through Run) and kept.
  std::optional<DecodedImage> FullPicture(const QString &path, const std::atomic<bool> &cancel);

  // Runs on the worker before each decode from a file, with its path: tests hold a decode there
  // to see the window go on meanwhile. Set before anything is asked.
  void SetDecodeGate(std::function<void(const QString &path)> gate) { m_gate = std::move(gate); }

  // Screen copies decoded since the loader was made, for tests and benchmarks that check what
  // was decoded ahead and what was found kept.
  int ScreenDecodes() const { return m_screenDecodes.load(); }
  // The pictures kept and their bytes, for the benchmarks.
  struct Kept {
    int screenCopies = 0;
    qint64 screenBytes = 0;
    int fullPictures = 0;
    qint64 fullBytes = 0;
  };
  Kept KeptNow() const;

private:
  struct Job;
  struct Request {
    std::shared_ptr<Job> job;
    Ready ready;
    std::function<void()> done;
  };
  struct Entry {
    QString path;
    TFileStamp stamp;
    TLoaded picture;
    qint64 bytes = 0;
  };

  // Names a request for what `job` makes.
  Ticket AddRequest(const std::shared_ptr<Job> &job, Request request);
  // A new load, followed as live and queued.
  std::shared_ptr<Job> NewLoad(const QString &path, int shortSide, Priority priority);
  // Puts `job` in the queue, after those of its priority asked before it.
  void Queue(const std::shared_ptr<Job> &job);
  void RunOne();
  void Decode(Job &job);
  // Takes the finished work on the loader's thread and hands its answers over.
  void TakeFinished();
  // Runs the ticket's `ready` and `done`, once: the request is gone afterwards.
  void HandOver(Ticket ticket, const TLoaded &picture);
  void HandOverHeld();
  // Drops a job nobody wants any more.
  void DropIfUnwanted(const std::shared_ptr<Job> &job);
  std::shared_ptr<Job> LiveServing(const QString &path, int shortSide) const;
  void Keep(std::vector<Entry> &kept, int count, qint64 bytes, Entry entry);
  // The entry of `kept` that serves; the caller holds m_mutex. It becomes the most recent.
  TLoaded Find(std::vector<Entry> &kept, const QString &path, int shortSide, const TFileStamp &stamp);

  TPictureBudget m_budget;
  std::function<void(const QString &path)> m_gate;
  std::unique_ptr<QThreadPool> m_pool;
  std::atomic<int> m_screenDecodes{0};

  // Loader's thread only.
  std::map<Ticket, Request> m_requests;
  std::vector<std::shared_ptr<Job>> m_live; // loads asked and not finished
  Ticket m_lastTicket = 0;
  std::uint64_t m_order = 0;
  std::vector<Ticket> m_awaited;                  // tickets waited for, innermost last
  std::vector<std::pair<Ticket, TLoaded>> m_held; // answers kept back while a wait runs

  // Shared with the workers, under m_mutex.
  mutable std::mutex m_mutex;
  std::condition_variable m_finishedCondition;
  std::vector<std::shared_ptr<Job>> m_queue;    // asked, not started
  std::vector<std::shared_ptr<Job>> m_finished; // done, not taken yet
  std::vector<Entry> m_screenKept;              // most recent last
  std::vector<Entry> m_fullKept;
  bool m_closing = false;
};
