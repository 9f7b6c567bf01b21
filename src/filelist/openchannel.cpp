#include "filelist/openchannel.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

void Release(TOpenChannel::Completion &done) {
  done.store(1);
  done.notify_all();
}

// One posted call. Its destruction, run or not, releases the caller.
class CallEvent : public QEvent {
 public:
  CallEvent(std::function<void()> call, std::shared_ptr<TOpenChannel::Completion> done)
      : QEvent(kCallEvent), Call(std::move(call)), Done(std::move(done)) {}
  ~CallEvent() override { Release(*Done); }
  std::function<void()> Call;
  std::shared_ptr<TOpenChannel::Completion> Done;
};

}  // namespace

TOpenChannel::TOpenChannel(QObject *parent) : QObject(parent) {}

TOpenChannel::~TOpenChannel() { Close(); }

bool TOpenChannel::Call(std::function<void()> call) {
  if (m_closed.load())
    return false;
  auto done = std::make_shared<Completion>(0);
  {
    std::lock_guard lock(m_mutex);
    if (m_closed.load())
      return false;
    m_waiting.push_back(done);
  }
  QCoreApplication::postEvent(this, new CallEvent(std::move(call), done));
  done->wait(0);
  Forget(done);
  return !m_closed.load();
}

void TOpenChannel::Forget(const std::shared_ptr<Completion> &done) {
  std::lock_guard lock(m_mutex);
  m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), done), m_waiting.end());
}

void TOpenChannel::Close() {
  std::lock_guard lock(m_mutex);
  m_closed.store(true);
  for (const auto &done : m_waiting)
    Release(*done);
}

bool TOpenChannel::event(QEvent *event) {
  if (event->type() != kCallEvent)
    return QObject::event(event);
  auto *call = static_cast<CallEvent *>(event);
  if (!m_closed.load() && call->Call)
    call->Call();
  Release(*call->Done);
  return true;
}
