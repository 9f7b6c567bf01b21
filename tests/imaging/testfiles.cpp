/*
 * Builds JPEG, PNG and BMP files in memory and offers helpers to find and rewrite parts of them.
 * MakeJpeg and MakePng feed pixels to libjpeg and libpng, which write into a memory buffer, while
 * MakeBmp lays out each field itself through PutU16 and PutU32. An offset returned by FindPngChunk
 * is what FixPngCrc expects, so a caller can find a chunk, change its content and then renew its
 * checksum. The functions share no state, and Noise starts from a fixed seed, so equal arguments
 * give the same picture.
 */
#include "testfiles.h"

#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

QByteArray MakeJpeg(const QImage &image, JpegColors colors, int quality, bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(image.width());
  cinfo.image_height = JDIMENSION(image.height());
  switch (colors) {
    case JpegColors::Rgb:
      cinfo.input_components = 3;
      cinfo.in_color_space = JCS_RGB;
      break;
    case JpegColors::Gray:
      cinfo.input_components = 1;
      cinfo.in_color_space = JCS_GRAYSCALE;
      break;
    case JpegColors::InvertedCmyk:
      cinfo.input_components = 4;
      cinfo.in_color_space = JCS_CMYK;
      break;
  }
  // The defaults depend on in_color_space, so they come after the switch; quality and progression
  // change those defaults and must follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive)
    jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Four bytes per pixel fit the widest layout, CMYK; RGB and gray fill only the front of the row.
  std::vector<unsigned char> row(std::size_t(image.width()) * 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    unsigned char *out = row.data();
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      switch (colors) {
        case JpegColors::Rgb:
          *out++ = uchar(qRed(c));
          *out++ = uchar(qGreen(c));
          *out++ = uchar(qBlue(c));
          break;
        case JpegColors::Gray: *out++ = uchar(qGreen(c)); break;
        case JpegColors::InvertedCmyk: {
          // Adobe stores 255 - ink: the brightest channel gives the black, and each colour
          // channel is its share of that brightness.
          const int bright = std::max({qRed(c), qGreen(c), qBlue(c)});
          // For (200, 100, 50), bright is 200 and the bytes are 255, 127, 63, 200. Black has
          // bright 0, which would divide by zero, so its shares are 0.
          auto share = [bright](int v) { return uchar(bright == 0 ? 0 : v * 255 / bright); };
          *out++ = share(qRed(c));
          *out++ = share(qGreen(c));
          *out++ = share(qBlue(c));
          *out++ = uchar(bright);
          break;
        }
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // libjpeg may replace the buffer as it grows, and the final pointer and size are only set by
  // jpeg_finish_compress. Destroying the compressor does not release the buffer, hence the
  // separate free after the copy.
  QByteArray result(reinterpret_cast<const char *>(buffer), qsizetype(size));
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return result;
}

namespace {

void AppendOutput(png_structp png, png_bytep data, std::size_t length) {
  static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// With a null flush callback libpng would use its stdio one, which takes the io pointer for a
// FILE, while here it is a QByteArray.
void FlushNothing(png_structp) {}

struct PngWrite {
  png_structp png;
  png_infop info;
  std::vector<png_bytep> *rows;
};

// libpng leaves by longjmp on errors; only plain data lives in this frame.
bool WritePng(PngWrite *w) {
  if (setjmp(png_jmpbuf(w->png)))
    return false;
  png_write_png(w->png, w->info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

} // namespace

QByteArray MakePng(const PngSpec &spec) {
  QByteArray out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, &AppendOutput, &FlushNothing);
  png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;
  for (QRgb c : spec.palette) {
    palette.push_back({png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
    alpha.push_back(png_byte(qAlpha(c)));
  }
  if (!palette.empty()) {
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (std::any_of(alpha.begin(), alpha.end(), [](png_byte a) { return a != 255; })) {
      png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
    }
  }
  // Zero is a valid gray, so only negative values mean no transparency.
  if (spec.transparentGray >= 0) {
    png_color_16 gray{};
    gray.gray = png_uint_16(spec.transparentGray);
    png_set_tRNS(png, info, nullptr, 0, &gray);
  }
  png_text text{};
  char key[] = "Comment";
  char value[] = "made by the decoder tests";
  if (spec.withText) {
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = key;
    text.text = value;
    png_set_text(png, info, &text, 1);
  }

  // Pack the samples at the file's bit depth, big-endian as PNG stores them.
  const int channels = png_get_channels(png, info);
  // Rounds up to whole bytes, since each row starts on a byte boundary: 5 one-channel pixels at 2
  // bits are 10 bits, so 2 bytes.
  const std::size_t rowBytes = (std::size_t(spec.width) * channels * spec.bitDepth + 7) / 8;
  std::vector<png_byte> pixels(rowBytes * std::size_t(spec.height), 0);
  std::vector<png_bytep> rows;
  qsizetype next = 0;
  for (int y = 0; y < spec.height; ++y) {
    png_bytep row = pixels.data() + rowBytes * std::size_t(y);
    rows.push_back(row);
    for (int i = 0; i < spec.width * channels; ++i) {
      // samples must hold at least width * height * channels values.
      const std::uint16_t v = spec.samples.at(next++);
      if (spec.bitDepth == 16) {
        row[2 * i] = png_byte(v >> 8);
        row[2 * i + 1] = png_byte(v);
      } else {
        const int bit = i * spec.bitDepth;
        // The leftmost sample takes the highest bits: at depth 2, sample 1 starts at bit 2 and
        // shifts by 4, so 3 becomes 0x30. The OR relies on the zeroed buffer and on values that
        // fit the depth; a larger one would spill into its left neighbour.
        row[bit / 8] |= png_byte(v << (8 - spec.bitDepth - bit % 8));
      }
    }
  }
  png_set_rows(png, info, rows.data());
  PngWrite w{png, info, &rows};
  const bool ok = WritePng(&w);
  png_destroy_write_struct(&png, &info);
  // After a failed write, out may hold part of a file, so an empty array is returned instead.
  return ok ? out : QByteArray();
}

qsizetype FindPngChunk(const QByteArray &png, const char *type) {
  // Chunks start after the 8-byte signature. Each has 12 bytes around its data (length, type,
  // CRC), so an IHDR of 13 bytes at 8 leads to the next chunk at 33.
  qsizetype offset = 8;
  while (offset + 8 <= png.size()) {
    const auto length = qFromBigEndian<std::uint32_t>(png.constData() + offset);
    if (png.mid(offset + 4, 4) == type)
      return offset;
    offset += 12 + qsizetype(length);
  }
  return -1;
}

void FixPngCrc(QByteArray &png, qsizetype offset) {
  const auto length = qFromBigEndian<std::uint32_t>(png.constData() + offset);
  const auto *start = reinterpret_cast<const Bytef *>(png.constData() + offset + 4);
  // The CRC covers the type and the data but not the length field, hence 4 extra bytes. The length
  // is read from the chunk itself, so it must be correct and the whole chunk present.
  const auto crc = std::uint32_t(crc32(0, start, uInt(length + 4)));
  qToBigEndian(crc, png.data() + offset + 8 + qsizetype(length));
}

qsizetype FindJpegMarker(const QByteArray &jpeg, std::uint8_t code) {
  // Starts past the two-byte start-of-image marker and compares raw byte pairs without following
  // segment lengths.
  for (qsizetype i = 2; i + 1 < jpeg.size(); ++i) {
    if (uchar(jpeg[i]) == 0xff && uchar(jpeg[i + 1]) == code)
      return i;
  }
  return -1;
}

qsizetype FindJpegFrame(const QByteArray &jpeg) {
  // Codes are tried in turn, so a 0xc0 match wins even over a 0xc2 nearer the start.
  for (std::uint8_t code : {0xc0, 0xc1, 0xc2}) {
    if (const qsizetype at = FindJpegMarker(jpeg, code); at >= 0)
      return at;
  }
  return -1;
}

QImage Noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      // The low bits of such a generator repeat quickly, so the upper 24 become the colour, with
      // alpha forced opaque.
      image.setPixel(x, y, 0xff000000u | (state >> 8));
    }
  }
  return image;
}

// Overwrites bytes that must already exist; the array is not grown.
void PutU16(QByteArray &data, qsizetype offset, std::uint16_t value) { qToLittleEndian(value, data.data() + offset); }

void PutU32(QByteArray &data, qsizetype offset, std::uint32_t value) { qToLittleEndian(value, data.data() + offset); }

QByteArray MakeBmp(const BmpSpec &spec) {
  const bool core = spec.headerSize == 12;
  const bool masksAfter = spec.headerSize == 40 && !spec.masks.isEmpty();
  // Zero filling covers the fields not written below. Offsets count from the file start, so the
  // info header begins at 14.
  QByteArray data(14 + spec.headerSize, '\0');
  data[0] = 'B';
  data[1] = 'M';
  PutU32(data, 14, std::uint32_t(spec.headerSize));
  if (core) {
    PutU16(data, 18, std::uint16_t(spec.width));
    PutU16(data, 20, std::uint16_t(spec.height));
    PutU16(data, 22, std::uint16_t(spec.planes));
    PutU16(data, 24, std::uint16_t(spec.bitCount));
  } else {
    PutU32(data, 18, std::uint32_t(spec.width));
    PutU32(data, 22, std::uint32_t(spec.height));
    PutU16(data, 26, std::uint16_t(spec.planes));
    PutU16(data, 28, std::uint16_t(spec.bitCount));
    PutU32(data, 30, spec.compression);
    // An explicit count, even 0, is written as given and may differ from the palette's real size.
    const std::int64_t used = spec.colorsUsed < 0 ? spec.palette.size() : spec.colorsUsed;
    PutU32(data, 46, std::uint32_t(used));
    if (!masksAfter) {
      // Masks beyond the header's end are dropped: a 52-byte header ends at 66 and holds three, a
      // 56-byte one holds four.
      for (qsizetype i = 0; i < spec.masks.size() && 54 + 4 * i + 4 <= data.size(); ++i) {
        PutU32(data, 54 + 4 * i, spec.masks[i]);
      }
    }
  }
  if (masksAfter) {
    for (std::uint32_t mask : spec.masks) {
      const qsizetype at = data.size();
      data.resize(at + 4);
      PutU32(data, at, mask);
    }
  }
  for (QRgb c : spec.palette) {
    data.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
    if (!core)
      data.append('\0');
  }
  // Must wait until masks and palette are appended, as the size is then where the rows begin: a
  // 40-byte header with two colours gives 62.
  PutU32(data, 10, std::uint32_t(spec.pixelOffset < 0 ? data.size() : spec.pixelOffset));
  for (const QByteArray &row : spec.rows) {
    data.append(row);
    // The outer remainder keeps aligned rows unpadded: 6 bytes get 2 more, 8 get none.
    data.append(QByteArray((4 - row.size() % 4) % 4, '\0'));
  }
  PutU32(data, 2, std::uint32_t(data.size()));
  return data;
}
