/*
 * Decodes pictures and runs callers' own work on a pool of threads, and hands the answers over on
 * the loader's thread. A load is answered from the kept pictures, joined to a live job that serves
 * it, or queued as a new job; each pool turn then takes the most urgent job. The worker puts the
 * finished job in m_finished and posts TakeFinished, which finds the tickets waiting for it and
 * calls their callbacks. m_mutex guards the queue, the finished list and the kept pictures;
 * m_live, m_requests, m_held and m_awaited are used without it, so only the loader's thread may
 * touch them.
 */
#include "imaging/pictureloader.h"

#include "core/localfile.h"
#include "imaging/screendecode.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

// One piece of work: a load (a path at a short side) or work of one's own. Its priority, order and
// state change under the loader's lock; `ahead` and the requests that share it belong to the
// loader's thread.
struct TPictureLoader::Job {
  Priority priority = Priority::Shown;
  // Among jobs of equal priority the smallest number runs first. Await sets 0 to pass those
  // numbered from m_order.
  std::uint64_t order = 0;
  QString path; // empty for work of one's own
  int shortSide = 0;
  std::function<void(const std::atomic<bool> &)> work;
  // Never cleared once set: a cancelled job takes no new requests and its result is handed to
  // nobody.
  std::atomic<bool> cancel{false};
  bool ahead = false; // wanted by the list of photos decoded ahead
  enum class State { Queued, Running, Finished } state = State::Queued;
  // Written by the worker without the lock; the loader's thread reads it only after taking the job
  // from m_finished under the lock. Stays null for work of one's own.
  TLoaded result;
};

// Tells whether a kept picture still matches its file: an edit normally changes the size or the
// time, a replacement the inode. A time of 2 s and 5 ns becomes 2,000,000,005. A file that cannot
// be examined gets the default stamp.
TFileStamp FileStampOf(const QString &path) {
  struct stat st {};
  if (::stat(EncodeLocalName(path).constData(), &st) != 0)
    return {};
  return TFileStamp{std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                    std::uint64_t(st.st_ino), std::uint64_t(st.st_dev)};
}

namespace {

// A whole picture brought down to `shortSide` pixels across its short side for the screen, in the
// whole picture's own form, whose depth the page shows.
QImage ReducedTo(const QImage &whole, int shortSide) {
  // A 6000 x 4000 picture at a short side of 1000 gives 0.25, hence 1500 x 1000. The short side
  // must not be 0, which WorthReducing rules out beforehand.
  const double scale = double(shortSide) / std::min(whole.width(), whole.height());
  const QSize size(std::max(1, int(std::lround(whole.width() * scale))),
                   std::max(1, int(std::lround(whole.height() * scale))));
  return SmoothDownScaled(whole, size).convertToFormat(whole.format());
}

// A screen copy is made from a whole picture only when it saves much: a picture hardly larger
// than the short side is shown whole.
bool WorthReducing(const QImage &whole, int shortSide) {
  // True above one and a half times the short side: for 1000, a picture 1500 across stays whole
  // and one 1501 across is reduced. The products are 64-bit so that they cannot overflow.
  return shortSide > 0 && 2 * qint64(std::min(whole.width(), whole.height())) > 3 * qint64(shortSide);
}

} // namespace

TPictureLoader::TPictureLoader(int threads, TPictureBudget budget)
    : m_budget(budget), m_pool(std::make_unique<QThreadPool>()) {
  m_pool->setMaxThreadCount(std::max(1, threads));
}

// The workers are waited for before QObject's destructor drops the wake-ups they posted; the
// lock they were posted under orders that drop after their making for the thread checker.
TPictureLoader::~TPictureLoader() {
  {
    // Under the lock, so that a worker finishing later sees m_closing and posts nothing. Pool
    // turns not yet begun find the queue empty and return.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
    for (const std::shared_ptr<Job> &job : m_queue)
      job->cancel = true;
    m_queue.clear();
  }
  for (const std::shared_ptr<Job> &job : m_live)
    job->cancel = true;
  // Jobs made by Run are not in m_live; once started, they are reached only through their
  // requests.
  for (auto &[ticket, request] : m_requests)
    request.job->cancel = true;
  // Waited for without the lock, which every worker needs in order to finish; holding it here
  // would block both sides for good.
  m_pool->waitForDone();
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_finished.clear();
}

// The caller holds m_mutex. `kept` runs from the least to the most recently used, and a hit moves
// to the end, so that Keep drops it last.
TLoaded TPictureLoader::Find(std::vector<Entry> &kept, const QString &path, int shortSide, const TFileStamp &stamp) {
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->path != path || it->stamp != stamp)
      continue;
    const std::optional<DecodedImage> &decoded = it->picture->decoded;
    // An entry without a picture passes this test: a file that failed to decode is answered as
    // failed again, without another attempt, until its stamp changes.
    if (shortSide != kFullPicture && decoded && !HoldsShortSide(*decoded, shortSide))
      continue;
    Entry entry = std::move(*it);
    kept.erase(it);
    kept.push_back(std::move(entry));
    return kept.back().picture;
  }
  return nullptr;
}

// The caller holds m_mutex. There is one entry for a path, so a new decode replaces the earlier
// one even when its size or stamp differs. With room for two, adding C to A and B drops A.
void TPictureLoader::Keep(std::vector<Entry> &kept, int count, qint64 bytes, Entry entry) {
  std::erase_if(kept, [&](const Entry &e) { return e.path == entry.path; });
  kept.push_back(std::move(entry));
  qint64 total = 0;
  for (const Entry &e : kept)
    total += e.bytes;
  // The oldest go first; the newest is kept whatever its size.
  while (kept.size() > 1 && (int(kept.size()) > count || total > bytes)) {
    total -= kept.front().bytes;
    kept.erase(kept.begin());
  }
}

TLoaded TPictureLoader::Cached(const QString &path, int shortSide) {
  // Taken before the lock, so that a slow disk does not hold up the workers.
  const TFileStamp stamp = FileStampOf(path);
  const std::lock_guard<std::mutex> lock(m_mutex);
  return Find(shortSide == kFullPicture ? m_fullKept : m_screenKept, path, shortSide, stamp);
}

// A larger screen copy serves a smaller request: a job at 1000 answers for 800 but not for 1200. A
// finished job stays in m_live until TakeFinished reaches it, so it can still be joined.
std::shared_ptr<TPictureLoader::Job> TPictureLoader::LiveServing(const QString &path, int shortSide) const {
  for (const std::shared_ptr<Job> &job : m_live) {
    if (job->path != path || job->cancel)
      continue;
    if (shortSide == kFullPicture ? job->shortSide == kFullPicture : job->shortSide >= shortSide)
      return job;
  }
  return nullptr;
}

TPictureLoader::Ticket TPictureLoader::AddRequest(const std::shared_ptr<Job> &job, Request request) {
  const Ticket ticket = ++m_lastTicket;
  request.job = job;
  m_requests.emplace(ticket, std::move(request));
  return ticket;
}

void TPictureLoader::Queue(const std::shared_ptr<Job> &job) {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Numbered under the same lock as the insertion, so a worker never sees a job without its
    // place.
    job->order = ++m_order;
    m_queue.push_back(job);
  }
  // One worker's turn for each job queued: it takes the most needed one then.
  m_pool->start([this] { RunOne(); });
}

TPictureLoader::Ticket TPictureLoader::Load(const QString &path, int shortSide, Priority priority, Ready ready) {
  if (TLoaded kept = Cached(path, shortSide)) {
    // Handed over from the event loop, as any other answer.
    auto job = std::make_shared<Job>();
    job->path = path;
    job->shortSide = shortSide;
    job->state = Job::State::Finished;
    job->result = std::move(kept);
    const Ticket ticket = AddRequest(job, Request{nullptr, std::move(ready), {}});
    const std::lock_guard<std::mutex> lock(m_mutex);
    // This job was never in the queue or in m_live; TakeFinished needs only its request and its
    // result.
    m_finished.push_back(job);
    QMetaObject::invokeMethod(
        this, [this] { TakeFinished(); }, Qt::QueuedConnection);
    return ticket;
  }
  if (std::shared_ptr<Job> job = LiveServing(path, shortSide)) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A job is only ever made more urgent, never less, since others may be waiting for it. Its new
    // number puts it behind the jobs already queued at that priority.
    if (job->state == Job::State::Queued && priority < job->priority) {
      job->priority = priority;
      job->order = ++m_order;
    }
    return AddRequest(job, Request{nullptr, std::move(ready), {}});
  }
  return AddRequest(NewLoad(path, shortSide, priority), Request{nullptr, std::move(ready), {}});
}

std::shared_ptr<TPictureLoader::Job> TPictureLoader::NewLoad(const QString &path, int shortSide, Priority priority) {
  auto job = std::make_shared<Job>();
  job->path = path;
  job->shortSide = shortSide;
  job->priority = priority;
  m_live.push_back(job);
  Queue(job);
  return job;
}

// The work runs on a worker thread and should watch the flag it is given; `done` runs on the
// loader's thread, and not at all once the ticket is cancelled.
TPictureLoader::Ticket TPictureLoader::Run(std::function<void(const std::atomic<bool> &)> work, Priority priority,
                                           std::function<void()> done) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->priority = priority;
  const Ticket ticket = AddRequest(job, Request{nullptr, {}, std::move(done)});
  Queue(job);
  return ticket;
}

// Replaces the whole list. Going from A, B to B, C drops A unless a request wants it, keeps B's
// job and queues C.
void TPictureLoader::SetAhead(const QStringList &paths, int shortSide) {
  std::vector<std::shared_ptr<Job>> before;
  // The old marks are taken off first, but nothing is cancelled until the new list has been gone
  // through; otherwise a decode still wanted would be stopped and begun again.
  for (const std::shared_ptr<Job> &job : m_live)
    if (std::exchange(job->ahead, false))
      before.push_back(job);
  for (const QString &path : paths) {
    // The lookup also makes the kept copy the most recently used, which protects it from the
    // copies about to be decoded.
    if (path.isEmpty() || Cached(path, shortSide))
      continue;
    if (std::shared_ptr<Job> job = LiveServing(path, shortSide)) {
      job->ahead = true;
      const std::lock_guard<std::mutex> lock(m_mutex);
      // A job that a request has made more urgent keeps its place.
      if (job->state == Job::State::Queued && job->priority == Priority::Ahead)
        job->order = ++m_order; // in the order of need
      continue;
    }
    NewLoad(path, shortSide, Priority::Ahead)->ahead = true;
  }
  for (const std::shared_ptr<Job> &job : before)
    DropIfUnwanted(job);
}

// A job lives as long as the list ahead or at least one request wants it. Call this after taking
// away the mark or the request.
void TPictureLoader::DropIfUnwanted(const std::shared_ptr<Job> &job) {
  if (job->ahead)
    return;
  for (const auto &[ticket, request] : m_requests)
    if (request.job == job)
      return;
  // A job already running cannot be taken back; the flag asks it to stop and keeps its result from
  // being handed over.
  job->cancel = true;
  std::erase(m_live, job);
  const std::lock_guard<std::mutex> lock(m_mutex);
  std::erase(m_queue, job);
}

void TPictureLoader::Cancel(Ticket ticket) {
  // The answer may have come already and be held back during an Await; it must go too.
  std::erase_if(m_held, [&](const auto &held) { return held.first == ticket; });
  const auto it = m_requests.find(ticket);
  if (it == m_requests.end())
    return;
  // Moved out before the request is erased, which keeps the job alive for the check that follows.
  const std::shared_ptr<Job> job = std::move(it->second.job);
  m_requests.erase(it);
  DropIfUnwanted(job);
}

bool TPictureLoader::Pending(Ticket ticket) const { return m_requests.count(ticket) != 0; }

void TPictureLoader::RunOne() {
  std::shared_ptr<Job> job;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto best = std::min_element(m_queue.begin(), m_queue.end(), [](const auto &a, const auto &b) {
      return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    // There can be more turns than jobs, since dropping a queued job does not take back its turn.
    if (best == m_queue.end())
      return;
    job = *best;
    m_queue.erase(best);
    job->state = Job::State::Running;
  }
  // The job may have been cancelled since it left the queue. Work and decoding run without the
  // lock, so other workers and the loader's thread go on meanwhile.
  if (!job->cancel) {
    if (job->work)
      job->work(job->cancel);
    else
      Decode(*job);
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  job->state = Job::State::Finished;
  if (m_closing)
    return;
  m_finished.push_back(job);
  // For an Await without an application, where no event loop delivers the posted call.
  m_finishedCondition.notify_all();
  QMetaObject::invokeMethod(
      this, [this] { TakeFinished(); }, Qt::QueuedConnection);
}

void TPictureLoader::Decode(Job &job) {
  if (job.shortSide == kFullPicture) {
    std::optional<DecodedImage> full = FullPicture(job.path, job.cancel);
    job.result = std::make_shared<const TLoadedPicture>(TLoadedPicture{job.path, std::move(full)});
    return;
  }
  ++m_screenDecodes;
  if (m_gate)
    m_gate(job.path);
  // Taken before the file is read: if the file changes during the decode, the entry carries the
  // old stamp and the next lookup passes it over.
  const TFileStamp stamp = FileStampOf(job.path);
  const ImageKind kind = ImageKindFromPath(job.path);
  std::optional<ScreenDecode> decoded;
  // An unknown extension leaves no picture, and that answer is kept like any other.
  if (kind != ImageKind::Unknown)
    decoded = DecodeFileForScreen(job.path, kind, job.shortSide);
  std::optional<DecodedImage> screen;
  std::optional<DecodedImage> whole;
  if (decoded) {
    screen = std::move(decoded->screen);
    // The full picture of a JPEG or a WebP is decoded again from its file when needed; that of
    // another format came whole: it is kept for printing, and a copy for the screen made of it.
    if (!decoded->full && WorthReducing(screen->image, job.shortSide)) {
      whole = screen;
      whole->fullSize = whole->image.size();
      screen->image = ReducedTo(whole->image, job.shortSide);
      // The reduced copy still reports the size of the picture it was made from.
      screen->fullSize = whole->fullSize;
    }
  }
  // Kept even when nobody wants it any more: a copy decoded ahead is likely to be asked again.
  job.result = std::make_shared<const TLoadedPicture>(TLoadedPicture{job.path, std::move(screen)});
  // Locked only now, after the slow decoding and scaling.
  const std::lock_guard<std::mutex> lock(m_mutex);
  const qint64 screenBytes = job.result->decoded ? job.result->decoded->image.sizeInBytes() : 0;
  Keep(m_screenKept, m_budget.screenCopies, m_budget.screenBytes, Entry{job.path, stamp, job.result, screenBytes});
  if (whole) {
    const qint64 bytes = whole->image.sizeInBytes();
    Keep(m_fullKept, m_budget.fullPictures, m_budget.fullBytes,
         Entry{job.path, stamp, std::make_shared<const TLoadedPicture>(TLoadedPicture{job.path, std::move(whole)}),
               bytes});
  }
}

// Called on a worker thread. Two workers missing the same picture at once both decode it, and the
// later one's entry replaces the other's.
std::optional<DecodedImage> TPictureLoader::FullPicture(const QString &path, const std::atomic<bool> &cancel) {
  const TFileStamp stamp = FileStampOf(path);
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (TLoaded kept = Find(m_fullKept, path, kFullPicture, stamp))
      return kept->decoded;
  }
  if (m_gate)
    m_gate(path);
  std::optional<DecodedImage> full = DecodeFullPicture(path, cancel);
  // A failed or cancelled decode is not kept here, unlike a failed screen copy, so the next
  // request tries again.
  if (!full || cancel)
    return full;
  const std::lock_guard<std::mutex> lock(m_mutex);
  const qint64 bytes = full->image.sizeInBytes();
  Keep(m_fullKept, m_budget.fullPictures, m_budget.fullBytes,
       Entry{path, stamp, std::make_shared<const TLoadedPicture>(TLoadedPicture{path, full}), bytes});
  return full;
}

void TPictureLoader::TakeFinished() {
  std::vector<std::shared_ptr<Job>> finished;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Takes all that has finished, so a later wake-up may find nothing. Swapping lets the
    // callbacks run without the lock, which they need free to call Load or Cancel.
    finished.swap(m_finished);
  }
  for (const std::shared_ptr<Job> &job : finished) {
    std::erase(m_live, job);
    if (job->cancel)
      continue;
    // Collected first, because a callback may add or remove requests while they are being gone
    // through.
    std::vector<Ticket> tickets;
    for (const auto &[ticket, request] : m_requests)
      if (request.job == job)
        tickets.push_back(ticket);
    for (const Ticket ticket : tickets) {
      // While an Await is under way, only awaited tickets are answered; the others are held so
      // that their callbacks do not run in the middle of its caller's work.
      if (!m_awaited.empty() && std::find(m_awaited.begin(), m_awaited.end(), ticket) == m_awaited.end())
        m_held.emplace_back(ticket, job->result);
      else
        HandOver(ticket, job->result);
    }
  }
}

void TPictureLoader::HandOver(Ticket ticket, const TLoaded &picture) {
  const auto it = m_requests.find(ticket);
  if (it == m_requests.end()) // cancelled by an answer handed over before it
    return;
  const Request request = std::move(it->second);
  // Removed before the callbacks run: the ticket is then no longer pending, and a callback may
  // change m_requests freely.
  m_requests.erase(it);
  if (request.ready)
    request.ready(picture);
  if (request.done)
    request.done();
}

void TPictureLoader::HandOverHeld() {
  // Both conditions are tested again each time, since a callback may cancel held answers or start
  // an Await of its own.
  while (m_awaited.empty() && !m_held.empty()) {
    const auto [ticket, picture] = std::move(m_held.front());
    m_held.erase(m_held.begin());
    HandOver(ticket, picture);
  }
}

// Returns once the ticket is answered, its callback having run inside this call, or once it is
// cancelled. A ticket no longer pending returns at once.
void TPictureLoader::Await(Ticket ticket) {
  if (!Pending(ticket))
    return;
  // An answer held back by an outer Await will not come a second time, so it is handed over here
  // rather than waited for.
  const auto held = std::find_if(m_held.begin(), m_held.end(), [&](const auto &h) { return h.first == ticket; });
  if (held != m_held.end()) {
    const TLoaded picture = held->second;
    m_held.erase(held);
    HandOver(ticket, picture);
    return;
  }
  {
    const std::shared_ptr<Job> &job = m_requests.at(ticket).job;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (job->state == Job::State::Queued) { // put first
      job->priority = Priority::Shown;
      job->order = 0;
    }
  }
  // A list, since a callback run below may itself call Await; each call takes its own ticket off
  // the end.
  m_awaited.push_back(ticket);
  if (QCoreApplication::instance()) {
    // User input stays queued, so no click or key acts on a caller still waiting here.
    while (Pending(ticket))
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  } else {
    // No event loop to turn: the answers are taken here as they come.
    while (Pending(ticket)) {
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition also covers a job that finished before the wait began, whose notification
        // nobody heard.
        m_finishedCondition.wait(lock, [&] { return !m_finished.empty(); });
      }
      // May bring only other jobs' answers, hence the loop.
      TakeFinished();
    }
  }
  m_awaited.pop_back();
  // Posted rather than called, so that the held callbacks run only after Await has returned to its
  // caller.
  if (m_awaited.empty() && !m_held.empty())
    QMetaObject::invokeMethod(
        this, [this] { HandOverHeld(); }, Qt::QueuedConnection);
}

// Entries for files that failed to decode count as copies of 0 bytes.
TPictureLoader::Kept TPictureLoader::KeptNow() const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  Kept kept;
  for (const Entry &e : m_screenKept) {
    ++kept.screenCopies;
    kept.screenBytes += e.bytes;
  }
  for (const Entry &e : m_fullKept) {
    ++kept.fullPictures;
    kept.fullBytes += e.bytes;
  }
  return kept;
}
