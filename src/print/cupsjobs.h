#pragma once
// Jobs handed to a CUPS queue, and what became of them: asked of the scheduler, with CUPS' library
// alone (no Qt printer support), on the CUPS worker.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Hands the document spooled in `file` to the queue as one job titled `title` with these
// options (names and values): the job's number, or 0 and the scheduler's reason in `reason`.
int SubmitJob(const QString &printerName, const QString &file, const QString &title,
              const QList<std::pair<QByteArray, QByteArray>> &options, QString &reason);

// The reason of the last failed request this thread made to CUPS, empty when it succeeded.
QString LastCupsError();

// What became of a job: still on its way, taken by the printer, refused with a reason, cancelled
// by someone, its queue deleted, gone from CUPS (purged, or its history lost), or not known for
// now because CUPS did not answer (the reason says why; the job is asked about again).
struct JobOutcome {
  enum State { Waiting, Taken, Refused, Cancelled, QueueDeleted, Gone, Unreachable } state = Waiting;
  QString reason;
};

// One look at job `id`: refused when CUPS stopped, aborted or cancelled it, or when it waits on
// a stopped printer; cancelled when a person cancelled it; taken once it is completed (a held
// job, held by someone or by CUPS until it tries the printer again, is still on its way);
// its queue deleted when the queue is no longer there; gone when CUPS no longer knows it;
// unreachable when the request failed.
JobOutcome LookAtJob(const QString &printerName, int id);

// One look at job `id`, settled: a refused job is cancelled, so that it does not print later
// behind the user's back, and always has a reason. A job is never cancelled because a request
// failed.
JobOutcome LookAtJobCancellingRefused(const QString &printerName, int id);

// Cancels job `id` of the queue, if it is not finished yet.
void CancelJob(const QString &printerName, int id);
