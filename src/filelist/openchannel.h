#pragma once
// Synchronous hand-overs from worker threads to the thread a channel lives on (the user
// interface's). A worker's Call() runs its function there and waits until it has run, so the
// user sees the list fill one line at a time and the worker never runs ahead of it. Calls from
// several workers are served one after the other.
//
// Close() (on the channel's own thread, e.g. when the list it serves goes away) releases every
// waiting worker at once and turns every later call into a no-op, so a worker can always run to
// its end and be joined.

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TOpenChannel : public QObject {
  Q_OBJECT

 public:
  explicit TOpenChannel(QObject *parent = nullptr);
  ~TOpenChannel() override;

  // Worker thread: runs `call` on the channel's thread and waits for it. Answers whether it ran
  // (false once the channel is closed).
  bool Call(std::function<void()> call);
  // Channel's thread: no call runs any more and every waiting caller is released.
  void Close();
  bool IsClosed() const { return m_closed.load(); }

  // The state of one call: 0 waiting, 1 done (ran or dropped).
  using Completion = std::atomic<int>;

 protected:
  bool event(QEvent *event) override;

 private:
  void Forget(const std::shared_ptr<Completion> &done);

  std::atomic<bool> m_closed{false};
  std::mutex m_mutex;  // guards m_waiting
  std::vector<std::shared_ptr<Completion>> m_waiting;
};
