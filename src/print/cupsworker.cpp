#include "print/cupsworker.h"

#include <QThread>

TCupsWorker &TCupsWorker::Instance() {
  static TCupsWorker *worker = [] {
    auto *made = new TCupsWorker;
    // The jobs' last looks, posted as the window goes, are done before the application ends.
    if (QCoreApplication *app = QCoreApplication::instance())
      QObject::connect(app, &QObject::destroyed, [made] { made->Stop(); });
    return made;
  }();
  return *worker;
}

TCupsWorker::TCupsWorker() : m_answers(std::make_unique<QObject>()) {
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
  QMetaObject::invokeMethod(m_answers.get(), std::move(answer), Qt::QueuedConnection);
}

void TCupsWorker::AwaitPosted(const std::function<void()> &work) {
  QCoreApplication *app = QCoreApplication::instance();
  const bool looping = app && QThread::currentThread() == app->thread();
  std::mutex doneLock;
  std::condition_variable doneWake;
  bool done = false;
  QEventLoop loop;
  Post([&] {
    work();
    // The quit is posted before the waiting thread can see `done`, so that the loop is still
    // there to take it.
    std::lock_guard<std::mutex> guard(doneLock);
    done = true;
    if (looping)
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    doneWake.notify_all();
  });
  if (looping) {
    // The loop runs until the work is done, however many answers of other work come meanwhile.
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(doneLock);
        if (done)
          break;
      }
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return;
  }
  std::unique_lock<std::mutex> guard(doneLock);
  doneWake.wait(guard, [&] { return done; });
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
