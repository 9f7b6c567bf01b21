/*
 * Asks for the printers once on a worker thread and shares the answer. Ask starts the thread,
 * which stores the names under m_lock, sets m_known, wakes the waiters and queues Answered; the
 * getters go through Wait first.
 */
#include "print/printerlist.h"

#include <QCoreApplication>
#include <QPrinterInfo>

TPrinterList &TPrinterList::Instance() {
  static TPrinterList *list = [] {
    auto *made = new TPrinterList;
    // The question uses Qt's printer support: it ends before the application does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, made, [made] { made->Wait(); });
    QObject::connect(qApp, &QObject::destroyed, [made] { delete made; });
    return made;
  }();
  return *list;
}

TPrinterList::TPrinterList() {
  Question = [] { return TAnswer{QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()}; };
}

TPrinterList::~TPrinterList() {
  if (m_asking.joinable())
    m_asking.join();
}

void TPrinterList::Ask() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_asked)
    return;
  m_asked = true;
  m_asking = std::thread([this, question = Question] {
    TAnswer answer = question();
    // On an empty list value(0) gives an empty string, so the default stays empty without
    // printers.
    if (answer.Default.isEmpty())
      answer.Default = answer.Names.value(0);
    {
      std::lock_guard<std::mutex> done(m_lock);
      m_names = std::move(answer.Names);
      m_default = std::move(answer.Default);
      m_known = true;
    }
    m_done.notify_all();
    // Queued, so the signal is emitted on this object's thread, not the worker's.
    QMetaObject::invokeMethod(this, &TPrinterList::Answered, Qt::QueuedConnection);
  });
}

bool TPrinterList::Known() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_known;
}

void TPrinterList::Wait() {
  Ask();
  std::unique_lock<std::mutex> guard(m_lock);
  m_done.wait(guard, [this] { return m_known; });
}

QStringList TPrinterList::Names() {
  // Wait has released m_lock on return; the mutex is not recursive and is locked again below.
  Wait();
  std::lock_guard<std::mutex> guard(m_lock);
  return m_names;
}

QString TPrinterList::DefaultName() {
  Wait();
  std::lock_guard<std::mutex> guard(m_lock);
  return m_default;
}
