#pragma once
// The printer metrics of a QPrinter, as the placement code reads them: the printer is set to
// draw on the whole paper, the unprintable borders come from its minimum margins, and a
// painter on it is moved to the printable area's top-left corner, where the placement code
// has its origin.

#include "print/geometry.h"

class QPainter;
class QPrinter;

class QPrinterMetrics : public PrinterMetricsSource {
public:
  // Sets `printer` to full-page drawing; the printer must outlive this object.
  explicit QPrinterMetrics(QPrinter &printer);

  // No value when the printer has no name (no printer at all) and no output file.
  std::optional<PrinterMetrics> metrics() const override;

  // Moves the origin of a painter begun on the printer to the printable area's top-left corner.
  void TranslateToPrintable(QPainter &painter) const;

private:
  QPrinter &m_printer;
};
