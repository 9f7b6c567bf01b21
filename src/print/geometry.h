#pragma once
// Placement arithmetic of the print page: paper lengths in tenths of a millimetre, printer
// and screen pixels, and the two rectangle routines that fit a whole image into an area or cut
// the part of an image that fills it. Plain numbers in, plain numbers out.

#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

// A rectangle as the print code speaks of it: right and bottom are exclusive edges, so the
// width is Right - Left and the height Bottom - Top (unlike QRect's inclusive right()).
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  QRect toQRect() const { return QRect(Left, Top, Width(), Height()); }
  static TRect fromQRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
  friend bool operator==(const TRect &, const TRect &) = default;
};

// What the printer reports of its page, in printer pixels (resolutions in pixels per inch).
// The drawing origin is the top-left corner of the printable area.
struct PrinterMetrics {
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
  int horzRes = 0; // printable width
  int vertRes = 0; // printable height
  int physicalWidth = 0;
  int physicalHeight = 0;
  int logPixelsX = 0;
  int logPixelsY = 0;
};

// Where the metrics come from: the real printer in the program, numbers in the tests.
class PrinterMetricsSource {
public:
  virtual ~PrinterMetricsSource() = default;
  // No value when there is no printer or it cannot be queried.
  virtual std::optional<PrinterMetrics> metrics() const = 0;
};

// Nearest integer, an exact half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundEven(long double v);

// Tenths of a millimetre to printer pixels at `dpi`: the integer product first, then the
// division in floating point. 50 at 600 dpi is 118.
int TenthsToPixels(int tenths, int dpi);

// The largest rectangle of the image's aspect centred in `area`; relative to the area's own
// origin when `relative`, else in the area's coordinates.
TRect FitRect(const TRect &area, const TRect &image, bool relative);

// The largest centred part of `image` that has the area's aspect.
TRect CropRect(const TRect &area, const TRect &image, bool relative);

// The pixels a picture of `source` pixels (before its shape and turns) must hold across its
// short side so that the printer gets at least one pixel per dot where its `output` form (shaped
// and turned) is drawn into `rect`, whole and fitted or cropped to fill it: `rect` in device
// pixels, `dotsPerPixel` the printer's dots per device pixel. Never more than the picture has.
int PrintShortSide(QSize source, QSize output, const TRect &rect, bool crop, double dotsPerPixel);

// The printer rectangle inside `margin` (tenths of a millimetre), in the printer's drawing
// coordinates. Answers whether the margin covers the unprintable borders, or, with `grow`,
// whether it was widened to cover them. Without metrics, answers false and leaves `rect` alone.
bool PrintableRect(const std::optional<PrinterMetrics> &metrics, int margin, bool grow, TRect &rect);
