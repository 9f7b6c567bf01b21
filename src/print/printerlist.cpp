#include "print/printerlist.h"

#include "print/cupsworker.h"

#include <QCoreApplication>

#include <cups/cups.h>
#include <dlfcn.h>

namespace {

// The destinations CUPS listed last, kept for Qt's printer support.
struct KnownDestinations {
  std::mutex lock;
  cups_dest_t *dests = nullptr;
  int count = 0;
  bool known = false;
  bool refreshing = false;
  int serving = 0; // the TKnownDestinations alive
};

KnownDestinations &Known() {
  static KnownDestinations *known = new KnownDestinations; // used until the program's very end
  return *known;
}

// CUPS' own cupsGetDests, which this program's one stands before.
int CupsGetDests(cups_dest_t **dests) {
  using GetDests = int (*)(cups_dest_t **);
  static const auto real = reinterpret_cast<GetDests>(dlsym(RTLD_NEXT, "cupsGetDests"));
  if (!real) {
    *dests = nullptr;
    return 0;
  }
  return real(dests);
}

// Copies of `count` destinations into a new array, to be freed with cupsFreeDests.
int CopyDestinations(const cups_dest_t *from, int count, cups_dest_t **to) {
  int copied = 0;
  *to = nullptr;
  for (int i = 0; i < count; ++i)
    copied = cupsCopyDest(const_cast<cups_dest_t *>(&from[i]), copied, to);
  return copied;
}

// Asks CUPS for its destinations (on the worker) and keeps them.
void ReadDestinations() {
  cups_dest_t *dests = nullptr;
  const int count = CupsGetDests(&dests);
  KnownDestinations &known = Known();
  std::lock_guard<std::mutex> guard(known.lock);
  cupsFreeDests(known.count, known.dests);
  known.dests = dests;
  known.count = count;
  known.known = true;
  known.refreshing = false;
}

QString DestinationName(const cups_dest_t &dest) {
  QString name = QString::fromLocal8Bit(dest.name);
  if (dest.instance)
    name += QLatin1Char('/') + QString::fromLocal8Bit(dest.instance);
  return name;
}

TPrinterList::TAnswer ReadCupsDestinations() {
  ReadDestinations();
  TPrinterList::TAnswer answer;
  KnownDestinations &known = Known();
  std::lock_guard<std::mutex> guard(known.lock);
  for (int i = 0; i < known.count; ++i) {
    answer.Names << DestinationName(known.dests[i]);
    if (known.dests[i].is_default)
      answer.Default = answer.Names.last();
  }
  return answer;
}

} // namespace

// Qt's printer support asks CUPS for the whole list of destinations whenever its print dialog
// opens, and asking browses the network: served from the worker's last answer meanwhile.
extern "C" int cupsGetDests(cups_dest_t **dests) {
  TCupsWorker &worker = TCupsWorker::Instance();
  if (!worker.OnWorker()) {
    KnownDestinations &known = Known();
    std::unique_lock<std::mutex> guard(known.lock);
    if (known.known && known.serving > 0) {
      const int count = CopyDestinations(known.dests, known.count, dests);
      if (!std::exchange(known.refreshing, true)) {
        guard.unlock();
        worker.Post(ReadDestinations);
      }
      return count;
    }
  }
  return CupsGetDests(dests);
}

TPrinterList &TPrinterList::Instance() {
  static TPrinterList *list = [] {
    auto *made = new TPrinterList;
    // The question may still run on the worker: it ends before the list goes.
    QObject::connect(qApp, &QObject::destroyed, [made] {
      TCupsWorker::Instance().Stop();
      delete made;
    });
    return made;
  }();
  return *list;
}

TPrinterList::TPrinterList() : Question(ReadCupsDestinations) {}

TPrinterList::~TPrinterList() = default;

void TPrinterList::Take(TAnswer answer) {
  if (answer.Default.isEmpty())
    answer.Default = answer.Names.value(0);
  std::lock_guard<std::mutex> done(m_lock);
  m_names = std::move(answer.Names);
  m_default = std::move(answer.Default);
  m_known = true;
}

void TPrinterList::Start() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_asked)
      return;
    m_asked = true;
  }
  TCupsWorker::Instance().Post([this, question = Question] {
    Take(question());
    TCupsWorker::Instance().Answer([this] { emit Answered(); });
  });
}

bool TPrinterList::Known() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_known;
}

void TPrinterList::Wait() {
  if (Known())
    return;
  TCupsWorker &worker = TCupsWorker::Instance();
  if (worker.OnWorker()) {
    // Asked from work that runs before the question: answered here.
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_asked = true;
    }
    Take(Question());
    return;
  }
  Start();
  // Work runs in order: once this is done, so is the question.
  worker.Await([] {});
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

TKnownDestinations::TKnownDestinations() {
  std::lock_guard<std::mutex> guard(Known().lock);
  ++Known().serving;
}

TKnownDestinations::~TKnownDestinations() {
  std::lock_guard<std::mutex> guard(Known().lock);
  --Known().serving;
}
