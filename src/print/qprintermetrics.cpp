#include "print/qprintermetrics.h"

#include "print/printsetup.h"

#include <QPainter>
#include <QPrinter>

QPrinterMetrics::QPrinterMetrics(QPrinter &printer) : m_printer(printer) {
  // Qt's own default margins do not come from the printer; drawing on the whole paper and
  // moving the origin ourselves gives the printer's real printable area.
  m_printer.setFullPage(true);
}

std::optional<PrinterMetrics> QPrinterMetrics::metrics() const {
  if (m_printer.printerName().isEmpty() && m_printer.outputFileName().isEmpty())
    return std::nullopt;
  const int resolution = m_printer.resolution();
  if (resolution <= 0)
    return std::nullopt;
  return MetricsFromLayout(m_printer.pageLayout(), resolution);
}

void QPrinterMetrics::TranslateToPrintable(QPainter &painter) const {
  if (const auto m = metrics())
    painter.translate(m->physicalOffsetX, m->physicalOffsetY);
}
