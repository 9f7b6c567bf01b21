#pragma once
// The one thread that asks CUPS, and Qt's printer support, anything: the printer list, each
// printer's description, the printer objects, handing pages over and the jobs' states. Where
// printers are shared on the network (avahi-daemon running, as on every desktop) a question can
// take a second or more; the window's thread never waits for one without its event loop turning.
//
// Work runs in the order it is posted. Answers come back on the user-interface thread, through
// an object that outlives the thread, so that an answer never reaches a receiver already gone.

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TCupsWorker {
public:
  // The one worker, started on first use; it stops with the application (or at Stop()).
  static TCupsWorker &Instance();

  // Runs `work` on the worker, after the work posted before it.
  void Post(std::function<void()> work);

  // Runs `work` on the worker; `answer` gets its result on the user-interface thread, unless
  // `receiver` is gone by then.
  template <typename T>
  void Ask(QObject *receiver, std::function<T()> work, std::function<void(T)> answer) {
    QPointer<QObject> guard(receiver);
    Post([this, guard, work = std::move(work), answer = std::move(answer)]() mutable {
      auto result = std::make_shared<T>(work());
      Answer([guard, answer = std::move(answer), result] {
        if (guard)
          answer(std::move(*result));
      });
    });
  }

  // Runs `work` on the worker and answers its result. On the user-interface thread the event
  // loop turns meanwhile, without user input (the window paints and answers, but takes no key or
  // click); on the worker itself the work runs at once.
  template <typename T>
  T Await(std::function<T()> work) {
    if (OnWorker())
      return work();
    std::optional<T> result;
    AwaitPosted([&] { result.emplace(work()); });
    return std::move(*result);
  }
  void Await(const std::function<void()> &work) { AwaitPosted(work); }

  // Runs `answer` on the user-interface thread, after the answers handed over before it. Callable
  // from any thread; the answers cross under a lock, so that every thread checker sees them go.
  void Answer(std::function<void()> answer);

  // Whether the calling thread is the worker.
  bool OnWorker() const { return std::this_thread::get_id() == m_id; }

  // Lets the work posted so far finish, then stops the thread; later work runs at once on the
  // caller's thread. Called when the event loop ends (and when the application object goes).
  void Stop();

  ~TCupsWorker();

private:
  TCupsWorker();
  void AwaitPosted(const std::function<void()> &work);
  void Run();
  // On the user-interface thread: runs the answers handed over so far.
  void DeliverAnswers();

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_work;
  bool m_stopping = false;
  bool m_stopped = false;
  std::thread m_thread;
  std::thread::id m_id;
  std::unique_ptr<QObject> m_answers; // on the user-interface thread: wakes up to deliver answers
  std::mutex m_answerLock;
  std::deque<std::function<void()>> m_answersWaiting;
  bool m_wakePosted = false;
};
