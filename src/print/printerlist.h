#pragma once
// The system's printers, asked of CUPS once per run, off the user interface thread: where
// printers are shared on the network (avahi-daemon running, as on every desktop), each question
// browses the network and can take a second or more, and the window must not wait for it.
//
// While the question runs, nothing else may use Qt's printer support (it sets itself up on first
// use, unguarded): ask Names() or DefaultName() first, which wait for the answer.

#include <QObject>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TPrinterList : public QObject {
  Q_OBJECT
public:
  // The one list, on the application's thread; its question ends before the application does.
  static TPrinterList &Instance();
  ~TPrinterList() override;

  // What the question answers: the printers' names and the default printer's (empty: none).
  struct TAnswer {
    QStringList Names;
    QString Default;
  };
  // The question, run off the user interface thread: by default Qt's printer support asking
  // CUPS. A test may put another one in place before the first Ask().
  std::function<TAnswer()> Question;

  // Starts the question, once; at once answered on later calls.
  void Ask();
  bool Known() const;
  // Waits for the answer, asking first when nobody did.
  void Wait();
  // The printers' names, in CUPS' order; waits for the answer (asking first when nobody did).
  QStringList Names();
  // The system's default printer, or the first one when the system names none; empty without
  // printer. Waits like Names().
  QString DefaultName();

signals:
  // The answer came (on the application's thread, once).
  void Answered();

private:
  TPrinterList();

  mutable std::mutex m_lock;
  std::condition_variable m_done;
  std::thread m_asking;
  bool m_asked = false;
  bool m_known = false;
  QStringList m_names;
  QString m_default;
};
