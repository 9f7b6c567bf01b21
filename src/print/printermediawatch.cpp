#include "print/printermediawatch.h"

#include "print/printerqueue.h"

TPrinterMediaWatch::TPrinterMediaWatch() : Read(ReadQueueMedia) {}

TPrinterMediaWatch::~TPrinterMediaWatch() {
  std::lock_guard lock(m_lock);
  for (std::thread &question : m_questions)
    question.join();
}

void TPrinterMediaWatch::Watch(const QString &printerName) {
  m_watched = printerName;
  if (printerName.isEmpty()) {
    emit Known(PrinterMediaList());
    return;
  }
  if (const auto known = m_known.constFind(printerName); known != m_known.cend()) {
    emit Known(*known);
    return;
  }
  if (m_asked.contains(printerName))
    return;
  m_asked.insert(printerName);
  std::lock_guard lock(m_lock);
  m_questions.emplace_back([this, printerName, read = Read] {
    const PrinterMediaList media = read(printerName);
    // Posted to this object: discarded by Qt if the watch is gone by then, which it cannot be
    // before this thread is joined.
    QMetaObject::invokeMethod(
        this, [this, printerName, media] { Answered(printerName, media); }, Qt::QueuedConnection);
  });
}

void TPrinterMediaWatch::Answered(const QString &printerName, const PrinterMediaList &media) {
  m_known.insert(printerName, media);
  if (printerName == m_watched)
    emit Known(media);
}
