#include "print/cupsworker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// Wakes up on the user-interface thread to deliver the worker's answers. The wake-up is a bare
// event: what it brings is taken from under the worker's lock.
class AnswerDesk : public QObject {
public:
  explicit AnswerDesk(std::function<void()> deliver) : m_deliver(std::move(deliver)) {}
  bool event(QEvent *event) override {
    if (event->type() != QEvent::User)
      return QObject::event(event);
    m_deliver();
    return true;
  }

private:
  std::function<void()> m_deliver;
};

} // namespace

TCupsWorker &TCupsWorker::Instance() {
  static TCupsWorker *worker = [] {
    auto *made = new TCupsWorker;
    // The worker ends while Qt's printer support still stands: once the event loop has ended (what
    // is posted later, the jobs' last looks as the window goes, runs at once on the caller's
    // thread), or at the latest when the application object goes.
    if (QCoreApplication *app = QCoreApplication::instance()) {
      QObject::connect(app, &QCoreApplication::aboutToQuit, made->m_answers.get(), [made] { made->Stop(); });
      QObject::connect(app, &QObject::destroyed, [made] { made->Stop(); });
    }
    return made;
  }();
  return *worker;
}

TCupsWorker::TCupsWorker() : m_answers(std::make_unique<AnswerDesk>([this] { DeliverAnswers(); })) {
  m_thread = std::thread([this] { Run(); });
  m_id = m_thread.get_id();
}

TCupsWorker::~TCupsWorker() { Stop(); }

void TCupsWorker::Run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> guard(m_lock);
      m_wake.wait(guard, [this] { return m_stopping || !m_work.empty(); });
      if (m_work.empty())
        return;
      work = std::move(m_work.front());
      m_work.pop_front();
    }
    work();
  }
}

void TCupsWorker::Post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_stopped) {
      m_work.push_back(std::move(work));
      m_wake.notify_one();
      return;
    }
  }
  work();
}

void TCupsWorker::Answer(std::function<void()> answer) {
  const std::lock_guard<std::mutex> guard(m_answerLock);
  m_answersWaiting.push_back(std::move(answer));
  if (!std::exchange(m_wakePosted, true))
    QCoreApplication::postEvent(m_answers.get(), new QEvent(QEvent::User));
}

void TCupsWorker::DeliverAnswers() {
  std::deque<std::function<void()>> ready;
  {
    const std::lock_guard<std::mutex> guard(m_answerLock);
    ready.swap(m_answersWaiting);
    m_wakePosted = false;
  }
  for (std::function<void()> &answer : ready)
    answer();
}

void TCupsWorker::AwaitPosted(const std::function<void()> &work) {
  struct Done {
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
  };
  const auto done = std::make_shared<Done>();
  QCoreApplication *app = QCoreApplication::instance();
  const bool windowThread = app && QThread::currentThread() == app->thread();
  std::optional<QEventLoop> loop;
  if (windowThread)
    loop.emplace();
  const QPointer<QEventLoop> waiting = loop ? &*loop : nullptr;
  Post([&work, done, windowThread, waiting, this] {
    work();
    {
      const std::lock_guard<std::mutex> guard(done->lock);
      done->done = true;
    }
    done->wake.notify_all();
    // The loop's end is an answer too, delivered in the loop's own turns after the answers of
    // other work handed over meanwhile.
    if (windowThread)
      Answer([waiting] {
        if (waiting)
          waiting->quit();
      });
  });
  // On the user-interface thread the loop runs until the work is done, however many answers of
  // other work come meanwhile. The application's exit ends every loop of the thread, and a loop
  // started after it at once: the work is then waited for without the loop, since the caller
  // reads what it gives.
  if (loop)
    loop->exec(QEventLoop::ExcludeUserInputEvents);
  std::unique_lock<std::mutex> guard(done->lock);
  done->wake.wait(guard, [&] { return done->done; });
}

void TCupsWorker::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped)
      return;
    m_stopping = true;
    m_wake.notify_one();
  }
  if (m_thread.joinable() && !OnWorker())
    m_thread.join();
  std::lock_guard<std::mutex> guard(m_lock);
  m_stopped = true;
}
