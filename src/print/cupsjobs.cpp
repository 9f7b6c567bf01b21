#include "print/cupsjobs.h"

#include "print/cupsrequest.h"
#include "print/printermedia.h"

#include <QCoreApplication>

#include <cups/cups.h>

#include <vector>

using namespace CupsRequest;

namespace {

QString Text(ipp_t *ipp, const char *name) {
  ipp_attribute_t *attr = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return attr ? QString::fromUtf8(ippGetString(attr, 0, nullptr)).trimmed() : QString();
}

} // namespace

void CancelJob(const QString &printerName, int id) { cupsCancelJob2(CUPS_HTTP_DEFAULT, QueueName(printerName), id, 0); }

int SubmitJob(const QString &printerName, const QString &file, const QString &title,
              const QList<std::pair<QByteArray, QByteArray>> &options, QString &reason) {
  std::vector<cups_option_t> cupsOptions;
  cupsOptions.reserve(options.size());
  for (const auto &[name, value] : options)
    cupsOptions.push_back({const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
  const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, QueueName(printerName).constData(), file.toLocal8Bit().constData(),
                                title.toUtf8().constData(), int(cupsOptions.size()), cupsOptions.data());
  reason = id > 0 ? QString() : QString::fromUtf8(cupsLastErrorString());
  return id;
}

QString LastCupsError() {
  if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
    return QString();
  return QString::fromUtf8(cupsLastErrorString());
}

namespace {

// Whether the scheduler answers that the queue is not there (any other answer, or none: no).
bool QueueGone(const QString &printerName) {
  static const char *const attrs[] = {"printer-state"};
  const IppPtr printer = Request(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                                 QByteArrayLiteral("ipp://localhost/printers/") + QueueName(printerName), attrs, 1);
  return printer && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

} // namespace

JobOutcome LookAtJob(const QString &printerName, int id) {
  static const char *const jobAttrs[] = {"job-state", "job-state-message", "job-printer-state-message",
                                         "job-state-reasons", "time-at-processing"};
  const IppPtr job = Request(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri",
                             QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(id), jobAttrs, 5);
  // No answer, or an answer that is no news of the job (CUPS starting again, a server far
  // away): asked again later, the job left as it is.
  const ipp_status_t status = cupsLastError();
  if (job && status == IPP_STATUS_ERROR_NOT_FOUND)
    return {JobOutcome::Gone, QString()};
  if (!job || status > IPP_STATUS_OK_EVENTS_COMPLETE)
    return {JobOutcome::Unreachable, QString::fromUtf8(cupsLastErrorString())};
  const int state = ippGetInteger(ippFindAttribute(job.get(), "job-state", IPP_TAG_ENUM), 0);
  QString reason = Text(job.get(), "job-printer-state-message");
  if (reason.isEmpty())
    reason = Text(job.get(), "job-state-message");
  if (reason.isEmpty())
    reason = ReasonText(Text(job.get(), "job-state-reasons"));
  switch (state) {
    case IPP_JSTATE_COMPLETED: return {JobOutcome::Taken, QString()};
    // Held by someone, or by CUPS until it tries the printer again: not printed yet.
    case IPP_JSTATE_HELD: return {};
    case IPP_JSTATE_CANCELED: {
      // Cancelled by a person (from the desktop's print queue, `cancel`) rather than refused: the
      // scheduler says so, or the job was cancelled before it was ever processed, which only a
      // person does (CUPS then leaves it "processing-to-stop-point" for good).
      const QStringList why = Keywords(ippFindAttribute(job.get(), "job-state-reasons", IPP_TAG_KEYWORD));
      if (why.contains(QLatin1String("job-canceled-by-user")) ||
          why.contains(QLatin1String("job-canceled-by-operator")) ||
          !ippFindAttribute(job.get(), "time-at-processing", IPP_TAG_INTEGER)) {
        // Deleting a queue cancels its jobs "by the user" too: the queue tells which it was.
        if (QueueGone(printerName))
          return {JobOutcome::QueueDeleted, QString()};
        return {JobOutcome::Cancelled, QString()};
      }
      // A processed job being stopped says why once it has stopped, unless the printer or the
      // filters said already (a refusal keeps that reason).
      if (why.contains(QLatin1String("processing-to-stop-point")) &&
          reason == QLatin1String("processing-to-stop-point"))
        return {};
      return {JobOutcome::Refused, reason};
    }
    case IPP_JSTATE_STOPPED:
    case IPP_JSTATE_ABORTED: return {JobOutcome::Refused, reason};
    case IPP_JSTATE_PENDING: break;
    default: return {};
  }
  // A pending job on a stopped printer waits for someone to start the printer again.
  static const char *const printerAttrs[] = {"printer-state", "printer-state-message", "printer-state-reasons"};
  const IppPtr printer =
      Request(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
              QByteArrayLiteral("ipp://localhost/printers/") + QueueName(printerName), printerAttrs, 3);
  if (printer && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
    return {JobOutcome::QueueDeleted, QString()};
  if (!printer ||
      ippGetInteger(ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM), 0) != IPP_PSTATE_STOPPED)
    return {};
  reason = Text(printer.get(), "printer-state-message");
  if (reason.isEmpty())
    reason = ReasonText(Text(printer.get(), "printer-state-reasons"));
  return {JobOutcome::Refused, reason};
}

namespace {

JobOutcome CancelledIfRefused(const QString &printerName, int id, JobOutcome outcome) {
  if (outcome.state == JobOutcome::Refused) {
    CancelJob(printerName, id);
    if (outcome.reason.isEmpty())
      outcome.reason = QCoreApplication::translate("PrinterQueue", "travail annulé");
  }
  return outcome;
}

} // namespace

JobOutcome LookAtJobCancellingRefused(const QString &printerName, int id) {
  return CancelledIfRefused(printerName, id, LookAtJob(printerName, id));
}
