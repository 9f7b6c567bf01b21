#pragma once
// How the window's thread answers, as the user feels it: a timer every few milliseconds on that
// thread, and the longest time between two of its turns. Shared by the benchmarks that drive the
// print page.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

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
