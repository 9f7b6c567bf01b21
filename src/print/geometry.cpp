/*
 * Does the arithmetic of placing a picture on paper: lengths to printer dots, centred fitting and
 * cropping, the rectangle left inside the margins, and the picture size a print needs. Fitting and
 * cropping share one comparison of proportions, and the size calculation builds on both.
 */
#include "print/geometry.h"

#include <algorithm>
#include <cmath>

int RoundEven(long double v) {
  // nearbyint follows the current rounding mode, which is round-half-even unless changed.
  return static_cast<int>(std::nearbyintl(v));
}

int TenthsToPixels(int tenths, int dpi) {
  // Multiplied in 64 bits so that it can't overflow an int. An inch is 254 tenths of a millimetre:
  // 100 tenths at 300 dpi is 30000 / 254, so 118 dots.
  const std::int64_t product = static_cast<std::int64_t>(tenths) * dpi;
  return RoundEven(static_cast<long double>(product) / 254.0L);
}

namespace {

struct Sides {
  std::int64_t aw, ah, bw, bh, d;
};

Sides sidesOf(const TRect &area, const TRect &image) {
  Sides s{area.Width(), area.Height(), image.Width(), image.Height(), 0};
  // The sign compares proportions without dividing: negative when the area is narrower in shape
  // than the image, positive when wider, zero when alike.
  s.d = s.aw * s.bh - s.ah * s.bw;
  return s;
}

} // namespace

TRect FitRect(const TRect &area, const TRect &image, bool relative) {
  // A 300 by 200 image in a 100 by 100 area has d = -10000: the full width is kept, the height
  // becomes 66 and the top 17.
  const Sides s = sidesOf(area, image);
  std::int64_t w = s.aw;
  std::int64_t h = s.ah;
  if (s.d < 0)
    h = s.bw != 0 ? (s.bh * s.aw) / s.bw : 0;
  else if (s.d > 0)
    w = s.bh != 0 ? (s.bw * s.ah) / s.bh : 0;
  TRect r;
  r.Left = static_cast<int>((s.aw - w) / 2);
  r.Top = static_cast<int>((s.ah - h) / 2);
  if (!relative) {
    r.Left += area.Left;
    r.Top += area.Top;
  }
  r.Right = r.Left + static_cast<int>(w);
  r.Bottom = r.Top + static_cast<int>(h);
  return r;
}

TRect CropRect(const TRect &area, const TRect &image, bool relative) {
  // The reverse of fitting: the result is a part of the image with the area's shape. For a 100 by
  // 100 area, a 300 by 200 image keeps its height and the columns from 50 to 250.
  const Sides s = sidesOf(area, image);
  std::int64_t w = s.bw;
  std::int64_t h = s.bh;
  if (s.d < 0)
    w = s.ah != 0 ? (s.bh * s.aw) / s.ah : 0;
  else if (s.d > 0)
    h = s.aw != 0 ? (s.bw * s.ah) / s.aw : 0;
  TRect r;
  r.Left = static_cast<int>((s.bw - w) / 2);
  r.Top = static_cast<int>((s.bh - h) / 2);
  if (!relative) {
    r.Left += image.Left;
    r.Top += image.Top;
  }
  r.Right = r.Left + static_cast<int>(w);
  r.Bottom = r.Top + static_cast<int>(h);
  return r;
}

bool PrintableRect(const std::optional<PrinterMetrics> &metrics, int margin, bool grow, TRect &rect) {
  // Without usable metrics `rect` is left untouched; past this point it is filled even when the
  // answer is false.
  if (!metrics || metrics->logPixelsX <= 0 || metrics->logPixelsY <= 0)
    return false;
  const PrinterMetrics &m = *metrics;
  const int rightGap = m.physicalWidth - m.physicalOffsetX - m.horzRes;
  const int bottomGap = m.physicalHeight - m.physicalOffsetY - m.vertRes;
  int mx = TenthsToPixels(margin, m.logPixelsX);
  int my = TenthsToPixels(margin, m.logPixelsY);
  bool fits = mx >= m.physicalOffsetX && mx >= rightGap && my >= m.physicalOffsetY && my >= bottomGap;
  if (!fits && grow) {
    // An asked margin of 30 dots between borders of 50 and 40 becomes 50.
    mx = std::max({mx, m.physicalOffsetX, rightGap});
    my = std::max({my, m.physicalOffsetY, bottomGap});
    fits = true;
  }
  // Counted from the first printable dot, not the paper's edge: a margin of 118 with an offset of
  // 50 starts at 68.
  rect = {mx - m.physicalOffsetX, my - m.physicalOffsetY, m.horzRes + m.physicalOffsetX - mx,
          m.vertRes + m.physicalOffsetY - my};
  return fits;
}

int PrintShortSide(QSize source, QSize output, const TRect &rect, bool crop, double dotsPerPixel) {
  const int shortSide = std::min(source.width(), source.height());
  if (shortSide <= 0 || output.isEmpty() || rect.Width() <= 0 || rect.Height() <= 0)
    return std::max(shortSide, 0);
  const TRect image{0, 0, output.width(), output.height()};
  const TRect dest = crop ? rect : FitRect(rect, image, false);
  const TRect part = crop ? CropRect(rect, image, false) : image;
  if (part.Width() <= 0 || part.Height() <= 0)
    return shortSide;
  // Whole-pixel rounding can make the two ratios differ slightly; the larger one asks for enough
  // pixels both ways.
  const double scale = std::max(double(dest.Width()) / part.Width(), double(dest.Height()) / part.Height());
  // One pixel more than the product, for the rounding of the reduced sizes.
  const double need = std::ceil(scale * dotsPerPixel * shortSide) + 1;
  // Compared as doubles before the cast, so a huge need never reaches int. A 6000 by 4000 source
  // and output fitted into 1500 by 1000 at one dot per pixel needs 1001.
  return need >= shortSide ? shortSide : std::max(1, int(need));
}
