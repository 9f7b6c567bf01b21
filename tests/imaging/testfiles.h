#pragma once
// Makers of small image files for the decoder tests: JPEG and PNG through the reference
// encoders, BMP byte by byte, plus helpers that damage them.

#include <QByteArray>
#include <QImage>
#include <QList>

#include <cstdint>

enum class JpegColors { Rgb, Gray, InvertedCmyk };

// Encodes `image` (any format; read through pixel()) with libjpeg. Gray takes the green
// channel; InvertedCmyk writes the Adobe convention (255 - C, ..., 255 - K).
QByteArray MakeJpeg(const QImage &image, JpegColors colors = JpegColors::Rgb, int quality = 100,
                    bool progressive = false);

// A PNG of `width` by `height` with the given libpng colour type and bit depth. `samples`
// holds one value per channel and pixel, row by row, at the file's bit depth (palette indexes
// for palette images).
struct PngSpec {
  int width = 0;
  int height = 0;
  int colorType = 0;
  int bitDepth = 8;
  bool interlaced = false;
  QList<std::uint16_t> samples;
  QList<QRgb> palette;      // with the alpha of each entry, written as tRNS if not opaque
  int transparentGray = -1; // a tRNS grey value for grey images
  bool withText = false;    // adds a tEXt chunk
};
QByteArray MakePng(const PngSpec &spec);

// Byte offset of the first chunk of `type` (its length field), or -1.
qsizetype FindPngChunk(const QByteArray &png, const char *type);
// Rewrites the CRC of the chunk starting at `offset` after its content was changed.
void FixPngCrc(QByteArray &png, qsizetype offset);

// Byte offset of the first JPEG marker FF `code`, or -1: 0xc0 to 0xc2 start a frame, 0xda a scan.
qsizetype FindJpegMarker(const QByteArray &jpeg, std::uint8_t code);
// The first start-of-frame marker, whatever its kind.
qsizetype FindJpegFrame(const QByteArray &jpeg);

// A picture of pseudo-random colours that compression cannot flatten, so that a JPEG of it is
// mostly scan data.
QImage Noise(int width, int height);

// A BMP file: the file header, an info header of `headerSize` bytes (12 for OS/2), masks after
// a 40-byte header when `masksAfterHeader`, the palette, then the rows given raw (bottom-up when
// `height` is positive), each padded here to four bytes.
struct BmpSpec {
  int headerSize = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int planes = 1;
  int bitCount = 24;
  std::uint32_t compression = 0;
  QList<std::uint32_t> masks; // in the header (52 and more) or after it (40)
  QList<QRgb> palette;
  std::int64_t colorsUsed = -1;  // -1: the palette's size
  std::int64_t pixelOffset = -1; // -1: right after the palette
  QList<QByteArray> rows;        // in file order, unpadded
};
QByteArray MakeBmp(const BmpSpec &spec);

// Little-endian writes into a byte array at `offset`.
void PutU16(QByteArray &data, qsizetype offset, std::uint16_t value);
void PutU32(QByteArray &data, qsizetype offset, std::uint32_t value);
