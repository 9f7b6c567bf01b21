#pragma once
// What a CUPS queue takes, and what became of a job sent to it. The media come from CUPS'
// destination API (sizes with their unprintable borders, borderless variants as media of their
// own, media types and print qualities: what Qt's printer information does not carry), each
// paired with the size Qt knows under the queue's own name for it, which is what Qt's print
// engine asks for. Jobs are followed by asking the scheduler for their state.

#include "print/printermedia.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What the queue `printerName` ("queue" or "queue/instance") takes, as CUPS' destination API
// and Qt's printer information say it; empty when the scheduler does not answer. Uses Qt's
// printer support: on the CUPS worker.
PrinterDescription ReadPrinterDescription(const QString &printerName);

// The queue's description, read the first time and again only once CUPS says the printer
// changed since (its configuration's time); the one read before when CUPS does not answer. On the
// CUPS worker only.
PrinterDescription DescribePrinter(const QString &printerName);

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
JobOutcome CheckJob(const QString &printerName, int id);

// Cancels job `id` of the queue, if it is not finished yet.
void CancelJob(const QString &printerName, int id);
