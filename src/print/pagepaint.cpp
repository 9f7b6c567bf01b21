#include "print/pagepaint.h"

#include "imaging/screendecode.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

// The form of a picture in `format` (24 or 32 bits); transparent parts are laid on white paper.
QImage Flattened(const QImage &image, QImage::Format format) {
  if (image.format() == format)
    return image;
  if (!image.hasAlphaChannel())
    return image.convertToFormat(format);
  QImage flat(image.size(), format);
  flat.fill(Qt::white);
  QPainter p(&flat);
  p.drawImage(0, 0, image);
  p.end();
  return flat;
}

} // namespace

QImage To32Bits(const QImage &image) { return Flattened(image, QImage::Format_RGB32); }
QImage To24Bits(const QImage &image) { return Flattened(image, QImage::Format_RGB888); }

TRect ReducedPart(const TRect &part, QSize reduced, QSize full) {
  if (reduced == full)
    return part;
  const double sx = double(reduced.width()) / full.width();
  const double sy = double(reduced.height()) / full.height();
  return TRect{int(std::lround(part.Left * sx)), int(std::lround(part.Top * sy)), int(std::lround(part.Right * sx)),
               int(std::lround(part.Bottom * sy))};
}

void PaintPhoto(QPainter &canvas, const TRect &rect, const TPagePhoto &photo, TScaledCopy *keep) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || photo.pixels.isNull() || photo.full.isEmpty())
    return;
  const TRect image{0, 0, photo.full.width(), photo.full.height()};
  const TRect dest = photo.crop ? rect : FitRect(rect, image, false);
  const TRect source = photo.crop ? CropRect(rect, image, false) : image;
  StretchPicture(canvas, dest, photo.pixels, ReducedPart(source, photo.pixels.size(), photo.full), keep);
}

void StretchPicture(QPainter &canvas, const TRect &dest, const QImage &bitmap, const TRect &source, TScaledCopy *keep) {
  if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0)
    return;
  canvas.setCompositionMode(QPainter::CompositionMode_Source);
  const QPaintDevice *device = canvas.device();
  if (device && device->devType() == QInternal::Printer) {
    // The printer gets exactly the source part, as 32-bit RGB without alpha: the PDF engine
    // then neither copies nor converts the picture again, nor scans it for transparency. A
    // 32-bit bitmap's part is lent without a copy.
    const QRect part = source.toQRect() & bitmap.rect();
    if (part.isEmpty())
      return;
    if (bitmap.format() == QImage::Format_RGB32) {
      const QImage lent(bitmap.constScanLine(part.top()) + 4 * qsizetype(part.left()), part.width(), part.height(),
                        bitmap.bytesPerLine(), QImage::Format_RGB32);
      canvas.drawImage(dest.toQRect(), lent);
    } else {
      canvas.drawImage(dest.toQRect(), To32Bits(bitmap.copy(part)));
    }
    return;
  }
  const QSize size(dest.Width(), dest.Height());
  TScaledCopy made;
  TScaledCopy &c = keep ? *keep : made;
  if (c.scaled.isNull() || c.key != bitmap.cacheKey() || c.source != source || c.size != size) {
    const QImage flat = To24Bits(bitmap);
    const QImage part = (source == TRect{0, 0, flat.width(), flat.height()}) ? flat : flat.copy(source.toQRect());
    c.scaled = SmoothDownScaled(part, size);
    c.key = bitmap.cacheKey();
    c.source = source;
    c.size = size;
  }
  canvas.drawImage(QPoint(dest.Left, dest.Top), c.scaled);
}
