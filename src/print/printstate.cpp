#include "print/printstate.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

// Keeps one side and shortens the other to reach the ratio. For 6000 by 4000, ratio 1 compares
// 18000 with 16000 and gives 5333 by 4000; ratio 2 compares 54000 with 64000 and gives 6000 by
// 3375. The 64-bit products cannot overflow, and divisions round down.
QSize ShapedSize(int w, int h, int ratio) {
  const qint64 W = w;
  const qint64 H = h;
  switch (ratio) {
    case 1: return 3 * W > 4 * H ? QSize(int((4 * H) / 3), h) : QSize(w, int((3 * W) / 4));
    case 2: return 9 * W > 16 * H ? QSize(int((16 * H) / 9), h) : QSize(w, int((9 * W) / 16));
    default: return QSize(w, h);
  }
}

QImage TPictureMemory::Checked(QImage made) {
  const qint64 refusedFrom = s_refusedFrom;
  if (refusedFrom > 0 && qint64(made.width()) * made.height() >= refusedFrom)
    return QImage();
  return made;
}

QImage TurnedQuarters(const QImage &image, int quarters) {
  const int q = ((quarters % 4) + 4) % 4;
  if (q == 0 || image.isNull())
    return image;
  // Qt turns quarter turns by moving whole pixels; a positive angle turns clockwise on screen.
  // Short of memory, the turn comes out null.
  return TPictureMemory::Checked(
      image.transformed(QTransform().rotate(-90.0 * q)).convertToFormat(QImage::Format_RGB32));
}

int TPrintState::ToScreen(int t) const {
  const long double v = static_cast<long double>(t) * static_cast<long double>(ScreenScale) *
                        static_cast<long double>(Zoom) * static_cast<long double>(Correction);
  return RoundEven(v);
}

void TPrintState::DrawImage(QPainter &canvas, const TRect &rect, const QImage &bitmap, bool crop) {
  PaintPhoto(canvas, rect, TPagePhoto{bitmap, bitmap.size(), crop}, &m_screenCopy);
}

void TPrintState::StretchImage(QPainter &canvas, const TRect &dest, const QImage &bitmap, const TRect &source) {
  StretchPicture(canvas, dest, bitmap, source, &m_screenCopy);
}

QImage Rotate90(int angle, const QImage &bitmap) {
  if (bitmap.format() != QImage::Format_RGB888)
    throw EBitmapError("On ne peut faire tourner que des bitmaps en 24 bits");
  if (angle < 0 || angle % 90 != 0)
    throw EBitmapError("Rotate90:  Angle not positive multiple of 90 degrees");
  const int q = (angle / 90) % 4;
  const int W = bitmap.width();
  const int H = bitmap.height();
  QImage out = TPictureMemory::Checked(q == 0   ? bitmap.copy()
                                       : q == 2 ? QImage(W, H, QImage::Format_RGB888)
                                                : QImage(H, W, QImage::Format_RGB888));
  if (out.isNull() && !bitmap.isNull())
    throw EBitmapError("Rotate90: out of memory");
  if (q == 0)
    return out;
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

QString DepthText(int depth) {
  switch (depth) {
    case 1: return QCoreApplication::translate("TPrintState", "1 bit");
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    //: %1 the bits of a pixel (4 to 32)
    case 32: return QCoreApplication::translate("TPrintState", "%1 bits ").arg(depth);
    default: return QString();
  }
}

float SaneCorrection(float x) {
  // NaN needs its own test because it fails every comparison and would pass through clamp
  // unchanged. So -1 gives 0.8, 0.05 gives 0.1 and 9 gives 4.
  return std::isnan(x) || x <= 0.0f ? kDefaultCorrection : std::clamp(x, kMinCorrection, kMaxCorrection);
}

namespace {

// What was not done with the image, for the messages below.
QString NotDone(TFullPictureUse use) {
  switch (use) {
    //: put in "elle n'a pas été %2": the picture was not printed
    case TFullPictureUse::Print: return QCoreApplication::translate("TPrintState", "imprimée");
    //: put in "elle n'a pas été %2": the picture was not saved
    case TFullPictureUse::Save: return QCoreApplication::translate("TPrintState", "enregistrée");
    //: put in "elle n'a pas été %2": the picture was not copied
    default: return QCoreApplication::translate("TPrintState", "copiée");
  }
}

} // namespace

QString FullPictureMissingMessage(const QString &name, TFullPictureUse use) {
  //: %1 the picture's name, %2 what was not done with it (printed, saved, copied)
  return QCoreApplication::translate(
             "TPrintState",
             "L'image %1 n'a pas pu être décodée en pleine résolution (mémoire insuffisante ou fichier "
             "abîmé) : elle n'a pas été %2, plutôt qu'une copie agrandie de l'écran.")
      .arg(name, NotDone(use));
}

QString FullOutputMissingMessage(const QString &name, TFullPictureUse use) {
  //: %1 the picture's name, %2 what was not done with it (printed, saved, copied)
  return QCoreApplication::translate(
             "TPrintState",
             "L'image %1 n'a pas pu être préparée en pleine résolution telle que l'aperçu la montre "
             "(mémoire insuffisante) : elle n'a pas été %2, plutôt que de l'être sans sa rotation ou son format.")
      .arg(name, NotDone(use));
}
