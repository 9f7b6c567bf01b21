#include "print/printstate.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstring>

TPrintState::TPrintState(double screenDpi)
    : ScreenScale(static_cast<float>(screenDpi / 254.0))
{
}

QSize ShapedSize(int w, int h, int ratio)
{
  const qint64 W = w;
  const qint64 H = h;
  switch (ratio) {
  case 1:
    return 3 * W > 4 * H ? QSize(int((4 * H) / 3), h) : QSize(w, int((3 * W) / 4));
  case 2:
    return 9 * W > 16 * H ? QSize(int((16 * H) / 9), h) : QSize(w, int((9 * W) / 16));
  default:
    return QSize(w, h);
  }
}

namespace {

// The 24-bit form of a picture; transparent parts are laid on white paper.
QImage to24Bits(const QImage &image)
{
  if (image.format() == QImage::Format_RGB888)
    return image;
  if (!image.hasAlphaChannel())
    return image.convertToFormat(QImage::Format_RGB888);
  QImage flat(image.size(), QImage::Format_RGB888);
  flat.fill(Qt::white);
  QPainter p(&flat);
  p.drawImage(0, 0, image);
  p.end();
  return flat;
}

} // namespace

QImage SmoothDownScaled(const QImage &picture, QSize size)
{
  if (picture.size() == size)
    return picture;
  // A photograph many times larger than the screen copy is first sampled down to four times
  // its size; the smooth pass then averages sixteen samples per pixel instead of hundreds.
  QImage src = picture;
  if (src.width() > 4 * size.width() && src.height() > 4 * size.height())
    src = src.scaled(size * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return src.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TPrintState::Rebuild()
{
  const int w = Source.width();
  const int h = Source.height();
  if (Source.isNull() || w <= 0 || h <= 0) {
    Shaped = QImage();
    Output = QImage();
  } else {
    const QSize size = ShapedSize(w, h, Ratio);
    const QImage flat = to24Bits(Source);
    if (size == flat.size())
      Shaped = flat;
    else if (size.isEmpty())
      Shaped = QImage();
    else
      Shaped = flat.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB888);
    if (Rotation == 0 || Shaped.isNull())
      Output = Shaped;
    else
      Output = Rotate90(Rotation * 90, Shaped);
  }
  if (OnRebuilt)
    OnRebuilt();
}

int TPrintState::ToScreen(int t) const
{
  const long double v = static_cast<long double>(t) * static_cast<long double>(ScreenScale) *
                        static_cast<long double>(Zoom) * static_cast<long double>(Correction);
  return RoundEven(v);
}

void TPrintState::DrawImage(QPainter &canvas, const TRect &rect, const QImage &bitmap, bool crop)
{
  if (rect.Width() <= 0 || rect.Height() <= 0 || bitmap.isNull())
    return;
  const TRect image{0, 0, bitmap.width(), bitmap.height()};
  if (crop)
    StretchImage(canvas, rect, bitmap, CropRect(rect, image, false));
  else
    StretchImage(canvas, FitRect(rect, image, false), bitmap, image);
}

void TPrintState::StretchImage(QPainter &canvas, const TRect &dest, const QImage &bitmap, const TRect &source)
{
  if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0)
    return;
  canvas.setCompositionMode(QPainter::CompositionMode_Source);
  const QPaintDevice *device = canvas.device();
  if (device && device->devType() == QInternal::Printer) {
    canvas.drawImage(dest.toQRect(), to24Bits(bitmap), source.toQRect());
    return;
  }
  const QSize size(dest.Width(), dest.Height());
  ScreenCopy &c = m_screenCopy;
  if (c.scaled.isNull() || c.key != bitmap.cacheKey() || c.source != source || c.size != size) {
    const QImage flat = to24Bits(bitmap);
    const QImage part = (source == TRect{0, 0, flat.width(), flat.height()}) ? flat : flat.copy(source.toQRect());
    c.scaled = SmoothDownScaled(part, size);
    c.key = bitmap.cacheKey();
    c.source = source;
    c.size = size;
  }
  canvas.drawImage(QPoint(dest.Left, dest.Top), c.scaled);
}

QImage Rotate90(int angle, const QImage &bitmap)
{
  if (bitmap.format() != QImage::Format_RGB888)
    throw EBitmapError("On ne peut faire tourner que des bitmaps en 24 bits");
  if (angle < 0 || angle % 90 != 0)
    throw EBitmapError("Rotate90:  Angle not positive multiple of 90 degrees");
  const int q = (angle / 90) % 4;
  const int W = bitmap.width();
  const int H = bitmap.height();
  if (q == 0)
    return bitmap.copy();
  QImage out = (q == 2) ? QImage(W, H, QImage::Format_RGB888) : QImage(H, W, QImage::Format_RGB888);
  if (out.isNull())
    throw EBitmapError("Rotate90: out of memory");
  uchar *const base = out.bits();
  const qsizetype bpl = out.bytesPerLine();
  for (int y = 0; y < H; ++y) {
    const uchar *src = bitmap.constScanLine(y);
    switch (q) {
    case 1: // column y, row W - 1 - x
      for (int x = 0; x < W; ++x)
        std::memcpy(base + (W - 1 - x) * bpl + 3 * y, src + 3 * x, 3);
      break;
    case 2: { // column W - 1 - x, row H - 1 - y
      uchar *dst = base + (H - 1 - y) * bpl;
      for (int x = 0; x < W; ++x)
        std::memcpy(dst + 3 * (W - 1 - x), src + 3 * x, 3);
      break;
    }
    default: // q == 3: column H - 1 - y, row x
      for (int x = 0; x < W; ++x)
        std::memcpy(base + x * bpl + 3 * (H - 1 - y), src + 3 * x, 3);
      break;
    }
  }
  return out;
}

QString DepthText(int depth)
{
  switch (depth) {
  case 1:
    return QStringLiteral("1 bit");
  case 4:
  case 8:
  case 15:
  case 16:
  case 24:
  case 32:
    return QString::number(depth) + QStringLiteral(" bits ");
  default:
    return QString();
  }
}
