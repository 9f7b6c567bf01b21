#pragma once
// Painting a photo on its page, as plain functions of the page's data: where the photo goes,
// its pixels and how it is placed. The preview, "Imprimer" and "Imprimer tout" paint with them,
// on the screen or on a printer, on any thread.

#include "print/geometry.h"

#include <QImage>
#include <QSize>

class QPainter;

// A scaled copy kept from one screen paint to the next, so that repainting the same part at the
// same size does not scale the whole picture again.
struct TScaledCopy {
  qint64 key = 0;
  TRect source;
  QSize size;
  QImage scaled;
};

// A photo as its page shows it: its pixels, the size of its whole picture (the pixels may be a
// reduced copy of it), and whether it is cropped to fill its place or fitted whole.
struct TPagePhoto {
  QImage pixels;
  QSize full;
  bool crop = false;
};

// Paints `photo` into `rect`: fitted whole and centred, or cropped to fill it, the rectangles
// worked out on its whole picture and the pixels taken from its copy. Nothing is painted into a
// rectangle without positive width and height. `keep` holds the screen's scaled copy (unused on
// a printer).
void PaintPhoto(QPainter &canvas, const TRect &rect, const TPagePhoto &photo, TScaledCopy *keep = nullptr);

// Copies the `source` part of `bitmap` onto `dest`: exactly as given on a printer (as 32-bit RGB,
// which the PDF engine takes without converting again), smoothly down-scaled on the screen.
void StretchPicture(QPainter &canvas, const TRect &dest, const QImage &bitmap, const TRect &source,
                    TScaledCopy *keep = nullptr);

// The part of a reduced copy of `reduced` pixels that shows the `part` of the full picture of
// `full` pixels.
TRect ReducedPart(const TRect &part, QSize reduced, QSize full);

// The picture as 32-bit RGB (QImage::Format_RGB32), transparent parts laid on white paper.
QImage To32Bits(const QImage &image);
// The same as 24-bit RGB (QImage::Format_RGB888).
QImage To24Bits(const QImage &image);
