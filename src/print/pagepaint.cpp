/*
 * Paints a laid-out sheet of photos, captions and cut marks on any painter, screen or printer
 * alike. Places in tenths of a millimetre become device pixels, each photo is fitted or cropped
 * into its place, and the chosen part is mapped onto the pixels at hand, which may be a reduced
 * copy. The printer receives those source pixels unscaled, while other devices get a smoothly
 * scaled copy that the caller can keep between paintings.
 */
#include "print/pagepaint.h"

#include "imaging/screendecode.h"
#include "print/printstate.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The form of a picture in `format` (24 or 32 bits); transparent parts are laid on white paper.
QImage Flattened(const QImage &image, QImage::Format format) {
  // Both target formats are opaque, so a picture already in the right one needs no flattening and
  // is returned sharing its pixels.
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

// Converts a part given in full-size coordinates to those of the reduced picture. With 6000x4000
// reduced to 1500x1000 both factors are 0.25, so a part from 600 to 5400 across becomes 150 to
// 1350.
TRect ReducedPart(const TRect &part, QSize reduced, QSize full) {
  if (reduced == full)
    return part;
  const double sx = double(reduced.width()) / full.width();
  const double sy = double(reduced.height()) / full.height();
  return TRect{int(std::lround(part.Left * sx)), int(std::lround(part.Top * sy)), int(std::lround(part.Right * sx)),
               int(std::lround(part.Bottom * sy))};
}

// Fitting and cropping are worked out on the full size, so the placing does not depend on how far
// the pixels were reduced. Cropping fills `rect` with part of the photo; otherwise the whole photo
// goes into a fitted part of `rect`. The empty-size test also keeps ReducedPart from dividing by
// zero.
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
  // Left set on return, so callers that draw something else afterwards save and restore the
  // painter around the call.
  canvas.setCompositionMode(QPainter::CompositionMode_Source);
  const QPaintDevice *device = canvas.device();
  if (device && device->devType() == QInternal::Printer) {
    // The printer gets exactly the source part, as 32-bit RGB without alpha: the PDF engine
    // then neither copies nor converts the picture again, nor scans it for transparency. A
    // 32-bit bitmap's part is lent without a copy.
    const QRect part = source.toQRect() & bitmap.rect();
    // Clipping to the bitmap keeps the pointer below inside its pixels, even if rounding put an
    // edge of the source outside.
    if (part.isEmpty())
      return;
    if (bitmap.format() == QImage::Format_RGB32) {
      // Starts at the part's first pixel, 4 bytes per pixel, and keeps the whole bitmap's line
      // length so that each row is found. The lent image owns nothing: `bitmap` must outlive the
      // drawing.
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
  // The kept copy is reused only for the same pixels, source part and size. The key is that of
  // `bitmap`, not of the flattened picture, which can be a new image with a new key at each call.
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

// Rounds each edge by itself rather than a width, so cells that touch on the sheet touch on the
// canvas. At scale 0.5 and origin 10, an edge at 101 falls on 61 for both neighbours.
TRect SheetToCanvas(const TRect &tenths, double scale, QPointF origin) {
  const auto x = [&](int t) { return int(std::lround(origin.x() + t * scale)); };
  const auto y = [&](int t) { return int(std::lround(origin.y() + t * scale)); };
  return TRect{x(tenths.Left), y(tenths.Top), x(tenths.Right), y(tenths.Bottom)};
}

// Cells and photos are paired by index; a cell without a photo is outlined or left blank, and gets
// no caption. `keep` holds a single scaled copy, so it saves work while successive cells show the
// same picture at the same size.
void PaintSheet(QPainter &canvas, const TSheetPage &sheet, double scale, QPointF origin, bool outlineEmpty,
                TScaledCopy *keep) {
  // A photo turned for its cell once, however many cells show it.
  qint64 turnedKey = 0;
  QImage turned;
  for (qsizetype i = 0; i < sheet.layout.cells.size(); ++i) {
    const TSheetCell &cell = sheet.layout.cells[i];
    const TRect place = SheetToCanvas(cell.place, scale, origin);
    if (i >= sheet.photos.size() || sheet.photos[i].pixels.isNull()) {
      if (outlineEmpty) {
        canvas.save();
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.setPen(QPen(Qt::lightGray, 0, Qt::DashLine));
        canvas.setBrush(Qt::NoBrush);
        // One pixel less each way, because drawRect's outline falls one pixel beyond the width and
        // height it is given.
        canvas.drawRect(place.toQRect().adjusted(0, 0, -1, -1));
        canvas.restore();
      }
      continue;
    }
    const TPagePhoto &photo = sheet.photos[i];
    canvas.save();
    if (cell.turned) {
      // A turned picture supplied with the photo is preferred; otherwise the last one made here
      // serves until a cell shows other pixels.
      if (photo.turned.isNull() && (turned.isNull() || turnedKey != photo.pixels.cacheKey())) {
        turned = TurnedQuarters(photo.pixels, 1);
        turnedKey = photo.pixels.cacheKey();
      }
      // The full size is transposed along with the pixels: a 6000x4000 photo is placed as
      // 4000x6000.
      PaintPhoto(canvas, place,
                 TPagePhoto{photo.turned.isNull() ? turned : photo.turned, photo.full.transposed(), photo.crop}, keep);
    } else {
      PaintPhoto(canvas, place, photo, keep);
    }
    canvas.restore();
    if (i < sheet.captions.size() && cell.captionPlace.Width() > 0 && cell.captionPlace.Height() > 0) {
      const TRect caption = SheetToCanvas(cell.captionPlace, scale, origin);
      canvas.save();
      canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
      QFont font = canvas.font();
      // Text takes 60% of the caption's height, 24 pixels for 40, and at least 1, since Qt refuses
      // a pixel size of zero.
      font.setPixelSize(std::max(1, int(caption.Height() * 0.6)));
      canvas.setFont(font);
      canvas.setPen(Qt::black);
      const QString text = QFontMetrics(font).elidedText(sheet.captions[i], Qt::ElideMiddle, caption.Width());
      canvas.drawText(caption.toQRect(), Qt::AlignHCenter | Qt::AlignVCenter, text);
      canvas.restore();
    }
  }
  if (!sheet.layout.cutMarks.isEmpty()) {
    canvas.save();
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A hair line of 0.2 mm on paper, one pixel at least on the screen.
    canvas.setPen(QPen(Qt::black, std::max(1.0, 2 * scale)));
    for (const QLineF &mark : sheet.layout.cutMarks)
      canvas.drawLine(QLineF(origin + mark.p1() * scale, origin + mark.p2() * scale));
    canvas.restore();
  }
}

bool TurnsPhotos(const TSheetLayout &layout) {
  return std::any_of(layout.cells.begin(), layout.cells.end(), [](const TSheetCell &cell) { return cell.turned; });
}
