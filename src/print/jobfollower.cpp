/*
 * Keeps a list of print jobs and asks CUPS about them on its worker, so that a slow answer does
 * not hold up the window. A timer or a direct request starts a look, the worker returns one
 * outcome per job, and the list is then updated before the news is emitted. The list itself is
 * touched only on this object's side.
 */
#include "print/jobfollower.h"

#include "print/cupsworker.h"

#include <algorithm>

TJobFollower::TJobFollower() {
  m_timer.setInterval(500);
  connect(&m_timer, &QTimer::timeout, this, &TJobFollower::Look);
}

// The posted work captures the printer name and job id by value, never `this`, since it may run
// after the follower is gone.
TJobFollower::~TJobFollower() {
  for (const Followed &followed : m_jobs)
    TCupsWorker::Instance().Post(
        [printer = followed.job.printerName, id = followed.job.id] { LookAtJobCancellingRefused(printer, id); });
}

void TJobFollower::Follow(const TFollowedJob &job) {
  m_jobs.push_back({job, {}, false});
  if (!m_timer.isActive())
    m_timer.start();
}

int TJobFollower::Count(int run) const {
  return int(
      std::count_if(m_jobs.begin(), m_jobs.end(), [run](const Followed &f) { return run < 0 || f.job.run == run; }));
}

// Pages up to and including `afterPage` stay followed: with 2, pages 0 to 2 are kept and page 3
// onwards is cancelled.
void TJobFollower::CancelRun(int run, int afterPage) {
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    if (it->job.run != run || it->job.page <= afterPage) {
      ++it;
      continue;
    }
    TCupsWorker::Instance().Post([printer = it->job.printerName, id = it->job.id] { CancelJob(printer, id); });
    it = m_jobs.erase(it);
  }
}

void TJobFollower::Release(int run) {
  for (Followed &followed : m_jobs)
    if (followed.job.run == run)
      followed.job.run = 0;
}

// Copies names and ids out of m_jobs, so the worker shares no data with a list that may change
// while it looks.
std::function<TJobFollower::Outcomes()> TJobFollower::LookWork() const {
  std::vector<std::pair<QString, int>> asked;
  for (const Followed &followed : m_jobs)
    asked.emplace_back(followed.job.printerName, followed.job.id);
  return [asked] {
    Outcomes outcomes;
    for (const auto &[printer, id] : asked)
      outcomes.emplace_back(id, LookAtJobCancellingRefused(printer, id));
    return outcomes;
  };
}

void TJobFollower::Look() {
  if (m_jobs.empty()) {
    m_timer.stop();
    return;
  }
  // One look at a time: a slow CUPS is not asked again before it has answered.
  if (m_looking)
    return;
  m_looking = true;
  TCupsWorker::Instance().Ask<Outcomes>(this, LookWork(), [this](const Outcomes &outcomes) {
    m_looking = false;
    Answered(outcomes);
  });
}

void TJobFollower::LookNow() {
  if (!m_jobs.empty())
    Answered(TCupsWorker::Instance().Await<Outcomes>(LookWork()));
}

void TJobFollower::Answered(const Outcomes &outcomes) {
  std::vector<TJobNews> news;
  for (const auto &[id, outcome] : outcomes) {
    const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [id = id](const Followed &f) { return f.job.id == id; });
    if (it == m_jobs.end()) // cancelled meanwhile
      continue;
    switch (outcome.state) {
      case JobOutcome::Waiting:
        it->silentSince.invalidate();
        it->silenceTold = false;
        break;
      case JobOutcome::Unreachable:
        // Asked again at the next look; said once CUPS stays away.
        if (!it->silentSince.isValid())
          it->silentSince.start();
        // Silence is measured from the first unanswered look and told once; a Waiting answer
        // resets both, so a later silence of 20000 ms is told again.
        if (!it->silenceTold && it->silentSince.elapsed() >= patience.count()) {
          it->silenceTold = true;
          news.push_back({it->job, outcome});
        }
        break;
      case JobOutcome::Taken: m_jobs.erase(it); break;
      case JobOutcome::Refused:
      case JobOutcome::Cancelled:
      case JobOutcome::QueueDeleted:
      case JobOutcome::Gone:
        news.push_back({it->job, outcome});
        m_jobs.erase(it);
        break;
    }
  }
  if (m_jobs.empty())
    m_timer.stop();
  // Emitted last, even without news, once the list and timer are settled.
  emit Looked(news);
}
