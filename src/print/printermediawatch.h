#pragma once
// The media of the chosen printer, read off the user interface thread so that the preview can
// lay the page out on the medium the job will ask for. Where printers are shared on the network
// each question to CUPS can take a second or more; the window never waits for it. Each printer
// is asked once per run.

#include "print/printermedia.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TPrinterMediaWatch : public QObject {
  Q_OBJECT
public:
  TPrinterMediaWatch();
  // Waits for the questions still running.
  ~TPrinterMediaWatch() override;

  // How a printer's media are read, on a worker thread: by default CUPS alone (ReadQueueMedia).
  // A test may put another one in place.
  std::function<PrinterMediaList(const QString &printerName)> Read;

  // Makes `printerName` the watched printer (empty: none, a file or no printer at all). Known()
  // is emitted with its media, at once when they are known, else once they are read.
  void Watch(const QString &printerName);

signals:
  // The watched printer's media (on the application's thread).
  void Known(const PrinterMediaList &media);

private:
  void Answered(const QString &printerName, const PrinterMediaList &media);

  QString m_watched;
  QHash<QString, PrinterMediaList> m_known;
  QSet<QString> m_asked; // printers whose question was started
  std::mutex m_lock;
  std::vector<std::thread> m_questions;
};
