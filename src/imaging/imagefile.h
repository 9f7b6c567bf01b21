#pragma once
// Reading image files into bitmaps. Each decoder checks what a file's header declares before
// it allocates anything, and answers no picture at all for a file that is damaged, truncated,
// empty, of another format, or larger than kMaxImagePixels. Nothing here throws.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

// The largest picture we agree to decode: 100 million pixels (a 12,000 x 8,000 photo is 96
// million). Above it the print state's three copies would need more than a gigabyte.
inline constexpr std::int64_t kMaxImagePixels = 100'000'000;

// A decoded picture and the colour depth its file declares (1, 4, 8, 15, 16, 24, 32, or
// another number for formats the depth text does not name, such as 48-bit PNG).
struct DecodedImage {
  QImage image;
  int depth = 0;
  // The size the file declares: larger than the image's own when it was decoded at a reduced
  // scale, else the same.
  QSize fullSize;
  // The embedded ICC profile as stored in the file; empty when there is none.
  QByteArray iccProfile;
  // The EXIF block from its TIFF header ("II*\0" or "MM\0*") on; empty when there is none.
  QByteArray exif;
  // The EXIF orientation (1 to 8) still to apply to `image`; 0: read it from `exif`
  // (upright when there is none). A decoder that applied its own transforms sets 1.
  int orientation = 0;
};

// How a JPEG file is decoded. By default at full size into 24-bit RGB.
struct JpegDecodeOptions {
  // When positive, the smallest of libjpeg's reduced scales (1/8 to 8/8) at which the
  // picture's short side still holds this many pixels: a screen copy costs a fraction of a
  // full decode.
  int minShortSide = 0;
  // QImage::Format_RGB32 rows rather than Format_RGB888 (what the printer path wants).
  bool rgb32 = false;
  // Checked between rows; once set, the decode gives up and answers no picture.
  const std::atomic<bool> *cancel = nullptr;
};

enum class ImageKind { Unknown, Bmp, Jpeg, Png, Heif, Webp, Tiff, Avif };

// The decoder an extension calls for, compared in lower case: ".bmp", ".jpg"/".jpeg", ".png",
// ".heic"/".heif", ".webp", ".tif"/".tiff", ".avif".
ImageKind ImageKindFromPath(const QString &path);

std::optional<DecodedImage> DecodeJpeg(const QByteArray &data, const JpegDecodeOptions &options = {});
std::optional<DecodedImage> DecodePng(const QByteArray &data);
std::optional<DecodedImage> DecodeBmp(const QByteArray &data);

// How a WebP file is decoded. By default at full size.
struct WebpDecodeOptions {
  // When positive, libwebp scales the picture down while decoding so that its short side
  // holds this many pixels (never up).
  int minShortSide = 0;
  // Checked before and after the decode; once set, the decode answers no picture.
  const std::atomic<bool> *cancel = nullptr;
};

// HEIF and AVIF through libheif, which applies the file's own turns, mirrors and crops
// (`orientation` is then 1). Only the primary picture is read.
std::optional<DecodedImage> DecodeHeif(const QByteArray &data);
// WebP through libwebp; of an animation, the first frame.
std::optional<DecodedImage> DecodeWebp(const QByteArray &data, const WebpDecodeOptions &options = {});
// TIFF through libtiff: the first page, 8 bits a sample (16-bit files are rounded), with the
// file's orientation tag left to apply.
std::optional<DecodedImage> DecodeTiff(const QByteArray &data);

// Reads the file and decodes it with the decoder of `kind`; no picture when the file cannot be
// read or decoded, is no regular file (a pipe, a device, a socket), or when `kind` is Unknown.
// `path` is a local name as DecodeLocalName gives it (localfile.h).
// The whole file's bytes, read under the name's own bytes (localfile.h); no bytes for a file that
// is empty, larger than a gigabyte, unreadable or no regular file.
std::optional<QByteArray> ReadImageFile(const QString &path);

std::optional<DecodedImage> DecodeFile(const QString &path, ImageKind kind);
