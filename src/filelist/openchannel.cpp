#include "filelist/openchannel.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <exception>
#include <thread>

namespace {

const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// How long a worker spins for its answer before it sleeps.
constexpr auto kCallerSpin = std::chrono::microseconds(20);

void Release(TOpenChannel::Completion &done, int state = 1) {
  done.store(state);
  done.notify_all();
}

// Runs one call; answers whether it ran to its end. What it throws stays here.
bool RunCall(const std::function<void()> &call) {
  if (!call)
    return true;
  try {
    call();
    return true;
  } catch (const std::exception &error) {
    qWarning("A hand-over of the opening failed: %s", error.what());
  } catch (...) {
    qWarning("A hand-over of the opening failed");
  }
  return false;
}

// Wakes the channel's thread, which then serves the queued calls.
class WakeEvent : public QEvent {
public:
  WakeEvent() : QEvent(kCallEvent) {}
};

} // namespace

TOpenChannel::TOpenChannel(QObject *parent) : QObject(parent) {}

TOpenChannel::~TOpenChannel() { Close(); }

bool TOpenChannel::Call(std::function<void()> call) {
  const std::shared_ptr<Completion> done = Post(std::move(call));
  return done && Wait(done);
}

std::shared_ptr<TOpenChannel::Completion> TOpenChannel::Post(std::function<void()> call) {
  if (m_closed.load())
    return nullptr;
  auto done = std::make_shared<Completion>(0);
  {
    std::lock_guard lock(m_mutex);
    if (m_closed.load())
      return nullptr;
    m_waiting.push_back(done);
    // Every call waits in the one queue, so calls run in the order they were made, however
    // many a worker has made ahead.
    m_queue.push_back(Request{std::move(call), done});
    m_queued.fetch_add(1);
    if (!m_serving && !m_wakePosted) {
      m_wakePosted = true;
      QCoreApplication::postEvent(this, new WakeEvent);
    }
  }
  m_arrived.notify_one();
  return done;
}

bool TOpenChannel::Wait(const std::shared_ptr<Completion> &done) {
  const auto spinUntil = std::chrono::steady_clock::now() + kCallerSpin;
  while (done->load() == 0 && std::chrono::steady_clock::now() < spinUntil)
    Pause();
  done->wait(0);
  Forget(done);
  return done->load() == 1 && !m_closed.load();
}

void TOpenChannel::Forget(const std::shared_ptr<Completion> &done) {
  std::lock_guard lock(m_mutex);
  m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), done), m_waiting.end());
}

void TOpenChannel::Close() {
  std::lock_guard lock(m_mutex);
  m_closed.store(true);
  m_serving = false;
  for (const auto &done : m_waiting)
    Release(*done);
  for (const Request &request : m_queue)
    Release(*request.Done);
  m_queue.clear();
  m_queued.store(0);
}

void TOpenChannel::Serve() {
  using Clock = std::chrono::steady_clock;
  const auto sliceEnd = Clock::now() + kServeSlice;
  for (;;) {
    // A busy worker calls again within microseconds: wait for it spinning first, then asleep.
    const auto spinEnd = std::min(sliceEnd, Clock::now() + kServeSpin);
    while (m_queued.load() == 0 && Clock::now() < spinEnd)
      Pause();
    Request request;
    {
      std::unique_lock lock(m_mutex);
      if (m_closed.load())
        return;
      m_arrived.wait_until(lock, std::min(sliceEnd, Clock::now() + kServeIdle),
                           [this] { return !m_queue.empty() || m_closed.load(); });
      if (m_closed.load())
        return;
      if (m_queue.empty()) {
        m_serving = false;
        return;
      }
      request = std::move(m_queue.front());
      m_queue.pop_front();
      m_queued.fetch_sub(1);
    }
    Release(*request.Done, RunCall(request.Call) ? 1 : 2);
    if (Clock::now() >= sliceEnd) {
      std::lock_guard lock(m_mutex);
      m_serving = false;
      // Calls queued meanwhile are served after a turn of the event loop.
      if (!m_queue.empty() && !m_closed.load() && !m_wakePosted) {
        m_wakePosted = true;
        QCoreApplication::postEvent(this, new WakeEvent);
      }
      return;
    }
  }
}

bool TOpenChannel::event(QEvent *event) {
  {
    // The wake event is made on a worker thread under this lock; taking it before reading the
    // event orders that read after the making, where Qt's own queue does not show it.
    std::unique_lock lock(m_mutex);
    if (event->type() != kCallEvent) {
      lock.unlock();
      return QObject::event(event);
    }
    m_wakePosted = false;
    if (m_closed.load() || m_serving)
      return true;
    m_serving = true;
  }
  Serve();
  return true;
}
