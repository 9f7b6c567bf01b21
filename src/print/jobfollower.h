#pragma once
// Every job the program hands to CUPS is followed here until the printer takes it or it ends
// unprinted: "Imprimer"'s jobs and "Imprimer tout"'s alike. The jobs are looked at on the CUPS
// worker, all at once every half second while there are any; the window never waits for a look.
// A job the printer refuses is cancelled, so that it does not print later behind the user's
// back; a job is never cancelled because CUPS did not answer.

#include "print/cupsjobs.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

// A job handed to CUPS.
struct TFollowedJob {
  QString printerName;
  int id = 0;
  QString jobName; // the photo's name, as the job's title carries it
  int run = 0;     // the "Imprimer tout" run it belongs to, 0 for "Imprimer"
  int page = 0;    // its place in that run, 0 for the first
};

// What a look found of a job: how it ended (neither Waiting nor Taken: the user is told), or
// that CUPS has not answered about it for `patience` (Unreachable: the job is still followed).
struct TJobNews {
  TFollowedJob job;
  JobOutcome outcome;
};

class TJobFollower : public QObject {
  Q_OBJECT
public:
  TJobFollower();
  // The jobs still followed are looked at one last time (on the worker, which ends its work
  // before the program does): a refused one is cancelled.
  ~TJobFollower() override;

  // How long CUPS may stay without answering about a job before the user is told.
  std::chrono::milliseconds patience{20000};

  void Follow(const TFollowedJob &job);
  // The jobs followed, of one run (-1: all of them).
  int Count(int run = -1) const;
  // Cancels the jobs of `run` after page `afterPage` still followed, and stops following them.
  void CancelRun(int run, int afterPage);
  // The jobs of `run` still followed are followed as those of "Imprimer" from now on.
  void Release(int run);
  // Looks at the jobs now, and returns once the news is out (the window's event loop turning
  // meanwhile): "Imprimer tout" knows of a refusal before it shows the next photo.
  void LookNow();

signals:
  // Each look's news (often none): the jobs that ended unprinted (taken ones are not said), and
  // those CUPS has stayed away about; in the order they were handed over.
  void Looked(const std::vector<TJobNews> &news);

private:
  struct Followed {
    TFollowedJob job;
    QElapsedTimer silentSince; // CUPS has not answered about it since then
    bool silenceTold = false;
  };
  using Outcomes = std::vector<std::pair<int, JobOutcome>>;
  // The work of a look, for the CUPS worker.
  std::function<Outcomes()> LookWork() const;
  void Look();
  void Answered(const Outcomes &outcomes);

  std::vector<Followed> m_jobs;
  QTimer m_timer;
  bool m_looking = false;
};
