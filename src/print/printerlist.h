#pragma once
// The system's printers, asked of CUPS once per run on the CUPS worker: where printers are
// shared on the network (avahi-daemon running, as on every desktop), the question browses the
// network for a quarter of a second or more, and the window must not wait for it.
//
// The destinations that question found also answer Qt's own printer list while the print dialog
// is made (it asks CUPS for the list twice whenever it opens): CUPS' list of destinations then
// comes from the last question, and the worker asks again in the background for the next time.

#include <QObject>
#include <QStringList>

#include <functional>
#include <mutex>

class TPrinterList : public QObject {
  Q_OBJECT
public:
  // The one list, on the application's thread.
  static TPrinterList &Instance();
  ~TPrinterList() override;

  // What the question answers: the printers' names and the default printer's (empty: none).
  struct TAnswer {
    QStringList Names;
    QString Default;
  };
  // The question, run on the CUPS worker: by default CUPS' list of destinations. A test may put
  // another one in place before the first Start().
  std::function<TAnswer()> Question;

  // Starts the question, once; at once answered on later calls.
  void Start();
  bool Known() const;
  // Waits for the answer, asking first when nobody did; the window's event loop turns meanwhile
  // (see TCupsWorker::Await).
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
  void Take(TAnswer answer);

  mutable std::mutex m_lock;
  bool m_asked = false;
  bool m_known = false;
  QStringList m_names;
  QString m_default;
};

// While one lives, Qt's printer support, on the user-interface thread, is answered CUPS' list of
// destinations from the last question rather than by a new one (see above).
class TKnownDestinations {
public:
  TKnownDestinations();
  ~TKnownDestinations();
  TKnownDestinations(const TKnownDestinations &) = delete;
  TKnownDestinations &operator=(const TKnownDestinations &) = delete;
};
