#pragma once
// Painting a photo on its page, as plain functions of the page's data: where the photo goes,
// its pixels and how it is placed. The preview, "Imprimer" and "Imprimer tout" paint with them,
// on the screen or on a printer, on any thread.

#include "print/geometry.h"
#include "print/sheet.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QStringList>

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
  // The pixels turned a quarter turn for the turned cells of a sheet, made ahead by the print
  // jobs (where a turn short of memory can still be told); when none, PaintSheet turns them.
  QImage turned{};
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

// A sheet of several photos as painting needs it: its layout, each cell's photo in the layout's
// order (fewer photos than cells: the last cells stay empty) and, with captions, each photo's name.
struct TSheetPage {
  TSheetLayout layout;
  QList<TPagePhoto> photos;
  QStringList captions;
};

// Where a place on the sheet (tenths of a millimetre) lands on the canvas: `scale` canvas units
// per tenth of a millimetre, the sheet's corner at `origin`. Edges are rounded each on its own,
// so that neighbouring cells keep their gutter.
TRect SheetToCanvas(const TRect &tenths, double scale, QPointF origin);

// Paints the sheet: each cell's photo as PaintPhoto places it in its cell (turned a quarter turn
// in a turned cell), the captions under them, the cut marks; empty cells are outlined when
// `outlineEmpty` (the preview), left blank on paper.
void PaintSheet(QPainter &canvas, const TSheetPage &sheet, double scale, QPointF origin, bool outlineEmpty,
                TScaledCopy *keep = nullptr);
// Whether a cell of `layout` holds its photo turned.
bool TurnsPhotos(const TSheetLayout &layout);
