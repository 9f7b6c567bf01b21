// The BMP encoder and the file writer; the JPEG and PNG encoders have files of their own.
#include "imaging/imagewriter.h"

#include "imaging/exifdata.h"
#include "core/localfile.h"
#include "imaging/imagefile.h"

#include <QCoreApplication>
#include <QPainter>

#include <cstdint>
#include <cstring>

namespace {

// Low byte first, as BMP stores its numbers, whatever the machine's own byte order. `at` needs no
// alignment, which matters for fields such as the one at offset 2.
void PutU16(char *at, std::uint16_t v) {
  at[0] = char(v & 0xff);
  at[1] = char(v >> 8);
}

// Least significant byte first: 3780 is 0x0EC4 and is written as C4 0E 00 00.
void PutU32(char *at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    at[i] = char((v >> (8 * i)) & 0xff);
}

} // namespace

QImage To24BitRgb(const QImage &image) {
  if (image.format() == QImage::Format_RGB888)
    return image;
  if (!image.hasAlphaChannel())
    return image.convertToFormat(QImage::Format_RGB888);
  QImage flat(image.size(), QImage::Format_RGB888);
  // Null when the source is empty or memory runs out; the encoders test for it.
  if (flat.isNull())
    return flat;
  // A new QImage holds undefined pixels, and the painter blends over what is there, so white must
  // be laid first.
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  painter.end();
  return flat;
}

std::optional<QByteArray> EncodeBmp(const QImage &image) {
  const QImage rgb = To24BitRgb(image);
  if (rgb.isNull() || rgb.width() <= 0 || rgb.height() <= 0)
    return std::nullopt;
  const std::int64_t width = rgb.width();
  const std::int64_t height = rgb.height();
  // Each row is padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) with its
  // two low bits cleared gives 16.
  const std::int64_t stride = (width * 3 + 3) & ~std::int64_t(3);
  const std::int64_t pixelBytes = stride * height;
  constexpr int kHeaders = 14 + 40;
  // The header holds the file's size in 32 bits, so a larger picture is refused rather than
  // written with a wrapped size.
  if (pixelBytes + kHeaders > std::int64_t(UINT32_MAX))
    return std::nullopt;

  // Filled with zeros, so the row padding and the header fields not set below are already right.
  QByteArray file(qsizetype(kHeaders + pixelBytes), '\0');
  char *d = file.data();
  d[0] = 'B';
  d[1] = 'M';
  PutU32(d + 2, std::uint32_t(kHeaders + pixelBytes));
  // The pixels start right after the two headers, at byte 54.
  PutU32(d + 10, kHeaders);
  PutU32(d + 14, 40);
  PutU32(d + 18, std::uint32_t(width));
  PutU32(d + 22, std::uint32_t(height)); // positive: the last row comes first
  PutU16(d + 26, 1);
  PutU16(d + 28, 24);
  PutU32(d + 30, 0); // no compression
  PutU32(d + 34, std::uint32_t(pixelBytes));
  PutU32(d + 38, 3780); // 96 pixels per inch
  PutU32(d + 42, 3780);
  for (std::int64_t y = 0; y < height; ++y) {
    const uchar *src = rgb.constScanLine(int(height - 1 - y));
    char *dst = d + kHeaders + y * stride;
    for (std::int64_t x = 0; x < width; ++x, src += 3, dst += 3) {
      // BMP wants blue, green, red where Format_RGB888 holds red, green, blue.
      dst[0] = char(src[2]);
      dst[1] = char(src[1]);
      dst[2] = char(src[0]);
    }
  }
  return file;
}

QString WriteImageFile(const QString &path, const QImage &image, const QByteArray &exif) {
  std::optional<QByteArray> data;
  const ImageKind kind = ImageKindFromPath(path);
  // The pixels written are upright whatever the original's orientation said.
  const QByteArray kept =
      kind == ImageKind::Jpeg || kind == ImageKind::Png ? ExifForUpright(exif, image.size()) : QByteArray();
  switch (kind) {
    case ImageKind::Bmp: data = EncodeBmp(image); break;
    case ImageKind::Jpeg: data = EncodeJpeg(image, 90, kept); break;
    case ImageKind::Png: data = EncodePng(image, kept); break;
    // The photo formats that are only read.
    case ImageKind::Heif:
    case ImageKind::Webp:
    case ImageKind::Tiff:
    case ImageKind::Avif:
    case ImageKind::Unknown:
      return QCoreApplication::translate(
                 "ImageWriter",
                 "Le fichier %1 n'a pas été enregistré : son nom doit finir par .bmp, .jpg, .jpeg ou .png.")
          .arg(path);
  }
  // Tested before the file is touched: a failed encoding leaves an earlier file as it was.
  if (!data)
    return QCoreApplication::translate("ImageWriter", "L'image n'a pas pu être codée pour le fichier %1.").arg(path);
  QString reason;
  if (!WriteFileAtomically(path, *data, &reason))
    return QCoreApplication::translate("ImageWriter", "Le fichier %1 n'a pas pu être écrit :\n%2").arg(path, reason);
  return QString();
}
