#pragma once
// Hand-overs from worker threads to the thread a channel lives on (the user interface's). A
// worker's Call() runs its function there and waits until it has run. A worker may also Post()
// calls and go on with its own work, then Wait() for them: all calls wait in one queue, so each
// worker's calls run in the order it made them, however far ahead it runs. Calls from several
// workers are served one after the other.
//
// Serving a call wakes the channel's thread through its event loop, which costs far more than
// the call itself. So after serving one, the channel's thread waits for the next call of a busy
// worker and serves it directly, for at most kServeSlice, before it returns to its event loop:
// it spins for kServeSpin, then sleeps until a call arrives or kServeIdle passes. A worker that
// waits for its call spins a few tens of microseconds, then sleeps. Each call still runs there,
// one at a time, and the rest of the user interface is served at least
// every kServeSlice (plus one call).
//
// Close() (on the channel's own thread, e.g. when the list it serves goes away) releases every
// waiting worker at once and turns every later call into a no-op, so a worker can always run to
// its end and be joined.
//
// A call that throws ends there: the exception stays on the channel's thread (it must not cross
// the event loop), its caller is released and told it failed, and the channel goes on serving.

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TOpenChannel : public QObject {
  Q_OBJECT

public:
  explicit TOpenChannel(QObject *parent = nullptr);
  ~TOpenChannel() override;

  // The state of one call: 0 waiting, 1 done (ran or dropped), 2 failed (it threw).
  using Completion = std::atomic<int>;

  // Worker thread: runs `call` on the channel's thread and waits for it. Answers whether it ran
  // to its end (false once the channel is closed, or when the call threw).
  bool Call(std::function<void()> call);
  // Worker thread: the same in two steps, so that the worker can go on with its own work while
  // the call runs. Post() answers at once (null once the channel is closed); Wait() waits until
  // that call has run, failed or was dropped, and answers whether it ran to its end with the
  // channel still open.
  std::shared_ptr<Completion> Post(std::function<void()> call);
  bool Wait(const std::shared_ptr<Completion> &done);
  // Channel's thread: no call runs any more and every waiting caller is released.
  void Close();
  bool IsClosed() const { return m_closed.load(); }

  // Longest time served to workers without returning to the event loop.
  static constexpr std::chrono::microseconds kServeSlice{10000};
  // How long the channel's thread spins for a further call before it sleeps.
  static constexpr std::chrono::microseconds kServeSpin{30};
  // How long the channel's thread waits in all for a further call before it returns to its loop.
  static constexpr std::chrono::microseconds kServeIdle{2000};

protected:
  bool event(QEvent *event) override;

private:
  struct Request {
    std::function<void()> Call;
    std::shared_ptr<Completion> Done;
  };
  void Forget(const std::shared_ptr<Completion> &done);
  // Serves calls that arrive shortly after one another, within the limits above.
  void Serve();

  std::atomic<bool> m_closed{false};
  std::atomic<int> m_queued{0};
  std::mutex m_mutex; // guards what follows
  std::vector<std::shared_ptr<Completion>> m_waiting;
  std::condition_variable m_arrived; // a call was queued
  bool m_serving = false;            // the channel's thread is serving calls
  bool m_wakePosted = false;         // an event that will serve the queue is on its way
  std::deque<Request> m_queue;
};
