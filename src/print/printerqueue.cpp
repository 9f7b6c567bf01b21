#include "print/printerqueue.h"

#include <QCoreApplication>
#include <QHash>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct DestFree {
  void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
struct DinfoFree {
  void operator()(cups_dinfo_t *info) const { cupsFreeDestInfo(info); }
};
struct IppFree {
  void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppFree>;

// The queue's name without its instance, as the scheduler knows it.
QByteArray QueueName(const QString &printerName) { return printerName.section(QLatin1Char('/'), 0, 0).toUtf8(); }

// Hundredths of a millimetre to points.
qreal Points(int hundredths) { return hundredths * 72.0 / 2540.0; }

// The size Qt knows for the queue that has these sides (hundredths of a millimetre); for a
// borderless medium the one whose name says so, else one whose name does not.
std::optional<QPageSize> QtSizeFor(const QList<QPageSize> &sizes, const cups_size_t &medium, bool borderless) {
  std::optional<QPageSize> found;
  for (const QPageSize &size : sizes) {
    const QSizeF pt = size.size(QPageSize::Point);
    if (qAbs(pt.width() - Points(medium.width)) > 1.0 || qAbs(pt.height() - Points(medium.length)) > 1.0)
      continue;
    const bool named = size.key().contains(QLatin1String("Borderless"), Qt::CaseInsensitive);
    if (named == borderless)
      return size;
    if (!found)
      found = size;
  }
  return found;
}

QStringList Keywords(ipp_attribute_t *attr) {
  QStringList out;
  for (int i = 0; attr && i < ippGetCount(attr); ++i)
    out << QString::fromUtf8(ippGetString(attr, i, nullptr));
  return out;
}

IppPtr Ask(ipp_op_t op, const char *uriName, const QByteArray &uri, const char *const *attrs, int count) {
  ipp_t *request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, attrs);
  return IppPtr(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

QString Text(ipp_t *ipp, const char *name) {
  ipp_attribute_t *attr = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return attr ? QString::fromUtf8(ippGetString(attr, 0, nullptr)).trimmed() : QString();
}

// Dots per inch of an IPP resolution value, the larger of its two directions.
int Dpi(ipp_attribute_t *attr, int index) {
  int y = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  const int x = ippGetResolution(attr, index, &y, &units);
  const int dots = std::max(x, y);
  return units == IPP_RES_PER_CM ? int(std::lround(dots * 2.54)) : dots;
}

} // namespace

void CancelJob(const QString &printerName, int id) { cupsCancelJob2(CUPS_HTTP_DEFAULT, QueueName(printerName), id, 0); }

PrinterDescription ReadPrinterDescription(const QString &printerName) {
  const QPrinterInfo qtInfo = QPrinterInfo::printerInfo(printerName);
  const QList<QPageSize> qtSizes = qtInfo.supportedPageSizes();
  PrinterDescription printer;
  const QByteArray queue = QueueName(printerName);
  std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr));
  if (!dest)
    return printer;
  std::unique_ptr<cups_dinfo_t, DinfoFree> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
  if (!info)
    return printer;
  // Each medium under the size Qt knows for it, which is what Qt's print engine asks for; one
  // Qt does not know is left out, so that the preview never lays out a page the print cannot ask for.
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t medium;
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest.get(), info.get(), i, CUPS_MEDIA_FLAGS_DEFAULT, &medium))
      continue;
    const bool borderless = medium.left == 0 && medium.right == 0 && medium.top == 0 && medium.bottom == 0;
    const std::optional<QPageSize> size = QtSizeFor(qtSizes, medium, borderless);
    if (!size)
      continue;
    printer.media << PrinterMedium{
        *size, QMarginsF(Points(medium.left), Points(medium.top), Points(medium.right), Points(medium.bottom)),
        QString::fromUtf8(medium.media)};
  }
  printer.mediaTypes = Keywords(cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "media-type"));
  if (ipp_attribute_t *q = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "print-quality"))
    for (int i = 0; i < ippGetCount(q); ++i)
      printer.qualities << ippGetInteger(q, i);
  if (ipp_attribute_t *def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution"))
    printer.defaultResolution = Dpi(def, 0);
  if (ipp_attribute_t *all = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution"))
    for (int i = 0; i < ippGetCount(all); ++i)
      printer.resolutions << Dpi(all, i);
  printer.customSizes = qtInfo.supportsCustomPageSizes();
  if (printer.customSizes) {
    printer.customMinimum = qtInfo.minimumPhysicalPageSize().size(QPageSize::Point);
    printer.customMaximum = qtInfo.maximumPhysicalPageSize().size(QPageSize::Point);
  }
  return printer;
}

namespace {

// When CUPS last saw the queue's configuration change; empty when it does not answer.
QString ConfigStamp(const QString &printerName) {
  static const char *const attrs[] = {"printer-config-change-time"};
  const IppPtr printer = Ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                             QByteArrayLiteral("ipp://localhost/printers/") + QueueName(printerName), attrs, 1);
  if (!printer || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
    return QString();
  ipp_attribute_t *time = ippFindAttribute(printer.get(), "printer-config-change-time", IPP_TAG_INTEGER);
  return time ? QString::number(ippGetInteger(time, 0)) : QString();
}

} // namespace

PrinterDescription DescribePrinter(const QString &printerName) {
  // Read and written on the CUPS worker alone.
  static QHash<QString, PrinterDescription> known;
  const QString stamp = ConfigStamp(printerName);
  const auto found = known.constFind(printerName);
  if (found != known.cend() && (stamp.isEmpty() || stamp == found->stamp))
    return *found;
  PrinterDescription printer = ReadPrinterDescription(printerName);
  printer.stamp = stamp;
  // A queue that said nothing is asked again next time.
  if (!stamp.isEmpty() && (!printer.media.isEmpty() || printer.customSizes))
    known.insert(printerName, printer);
  return printer;
}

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
  const IppPtr printer = Ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                             QByteArrayLiteral("ipp://localhost/printers/") + QueueName(printerName), attrs, 1);
  return printer && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

} // namespace

JobOutcome LookAtJob(const QString &printerName, int id) {
  static const char *const jobAttrs[] = {"job-state", "job-state-message", "job-printer-state-message",
                                         "job-state-reasons", "time-at-processing"};
  const IppPtr job = Ask(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri",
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
  const IppPtr printer = Ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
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

JobOutcome Settled(const QString &printerName, int id, JobOutcome outcome) {
  if (outcome.state == JobOutcome::Refused) {
    CancelJob(printerName, id);
    if (outcome.reason.isEmpty())
      outcome.reason = QCoreApplication::translate("PrinterQueue", "travail annulé");
  }
  return outcome;
}

} // namespace

JobOutcome CheckJob(const QString &printerName, int id) { return Settled(printerName, id, LookAtJob(printerName, id)); }
