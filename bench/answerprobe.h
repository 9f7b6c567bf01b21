#pragma once
// How the window's thread answers, as the user feels it: a timer every few milliseconds on that
// thread, and the longest time between two of its turns; and waiting with the event loop turning.
// Shared by the benchmarks that drive the print page.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <QEventLoop>

#include <algorithm>
#include <functional>

// Nanoseconds since the first call.
inline qint64 Now() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer c;
    c.start();
    return c;
  }();
  return clock.nsecsElapsed();
}

inline double Ms(qint64 ns) { return double(ns) / 1e6; }

// Lets the event loop run for `ms` milliseconds.
inline void RunEventLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until `done` answers true or `timeoutMs` has passed; answers `done()`.
// `onTimeout` runs at the timeout from within the event loop, wherever it turns then (inside a
// dialog's own loop, say), so that it can close what holds the page.
inline bool WaitUntil(const std::function<bool()> &done, int timeoutMs, const std::function<void()> &onTimeout = {}) {
  if (done())
    return true;
  QEventLoop loop;
  QTimer check;
  check.setInterval(2);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done())
      loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, [&] {
    if (onTimeout)
      onTimeout();
    loop.quit();
  });
  check.start();
  loop.exec();
  return done();
}

// The longest time between two turns of the event loop from Start to Stop.
class AnswerProbe {
public:
  static constexpr int kProbeMs = 4; // the probe's interval

  AnswerProbe() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kProbeMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Turn(); });
  }
  void Start() {
    m_last = Now();
    m_longest = 0;
    m_timer.start();
  }
  bool Running() const { return m_timer.isActive(); }
  // The longest gap, in milliseconds.
  double Stop() {
    Turn();
    m_timer.stop();
    return Ms(m_longest);
  }

private:
  void Turn() {
    const qint64 now = Now();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
  }
  QTimer m_timer;
  qint64 m_last = 0;
  qint64 m_longest = 0;
};
