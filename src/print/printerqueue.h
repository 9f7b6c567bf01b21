#pragma once
// What a CUPS queue takes, and what became of a job sent to it. The media come from CUPS'
// destination API (sizes with their unprintable borders, borderless variants as media of their
// own, media types and print qualities: what Qt's printer information does not carry), each
// paired with the size Qt knows under the queue's own name for it, which is what Qt's print
// engine asks for. Jobs are followed by asking the scheduler for their state.

#include "print/printermedia.h"

#include <QString>
#include <QStringList>

// The media, types and qualities of the queue `printerName` ("queue" or "queue/instance").
// Empty when the scheduler does not answer. Uses Qt's printer support: on the thread that owns it.
PrinterMediaList ReadPrinterMedia(const QString &printerName);

// The same media as CUPS alone knows them, sized to the hundredth of a millimetre and named by
// CUPS, without whether the queue takes sizes of its own: what the preview needs, and safe to
// ask on any thread, since it does not go through Qt's printer support.
PrinterMediaList ReadQueueMedia(const QString &printerName);

// The highest number among the jobs of this user on the queue, 0 when there is none.
int LastJobId(const QString &printerName);

// The job of this user titled `title` numbered above `after`, else the newest one above `after`
// (the scheduler renames a job whose title it does not take); 0 when there is none.
int FindJob(const QString &printerName, int after, const QString &title);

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
// a stopped printer; cancelled when a person cancelled it; taken once it is completed or held;
// its queue deleted when the queue is no longer there; gone when CUPS no longer knows it;
// unreachable when the request failed.
JobOutcome LookAtJob(const QString &printerName, int id);

// One look at job `id`, settled: a refused job is cancelled, so that it does not print later
// behind the user's back, and always has a reason. A job is never cancelled because a request
// failed.
JobOutcome CheckJob(const QString &printerName, int id);

// Cancels job `id` of the queue, if it is not finished yet.
void CancelJob(const QString &printerName, int id);

// The resolution, in dots per inch, at which the queue prints a job with these options (names
// and values, as the print dialog keeps them): a resolution the options name, else the queue's
// highest one when `highestQuality` is asked, else its default one. 0 when nobody says.
int PrintResolution(const QString &printerName, const QStringList &options, bool highestQuality);
