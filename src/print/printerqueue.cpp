#include "print/printerqueue.h"

#include "print/cupsrequest.h"

#include <QHash>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace CupsRequest;

namespace {

struct DestFree {
  void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
struct DinfoFree {
  void operator()(cups_dinfo_t *info) const { cupsFreeDestInfo(info); }
};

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

// Dots per inch of an IPP resolution value, the larger of its two directions.
int Dpi(ipp_attribute_t *attr, int index) {
  int y = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  const int x = ippGetResolution(attr, index, &y, &units);
  const int dots = std::max(x, y);
  return units == IPP_RES_PER_CM ? int(std::lround(dots * 2.54)) : dots;
}

} // namespace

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
  const IppPtr printer = Request(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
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
