// Our own reader of Windows bitmap files: the file header, then an OS/2 core header or a
// BITMAPINFOHEADER (or its v2 to v5 successors), a palette, and rows of 1, 4, 8, 16, 24 or 32
// bits, uncompressed or run-length encoded (4 and 8 bits). Every value of the headers is
// checked against the file's real size before anything is allocated, so a hostile header can
// neither make us allocate much nor read past the data.
#include "imaging/imagefile.h"

#include <QList>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace {

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12; // OS/2 1.x, BITMAPCOREHEADER
constexpr std::uint32_t kInfoHeaderSize = 40; // BITMAPINFOHEADER

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kAlphaBitfields = 6;

// Red, green, blue and alpha masks.
struct Masks {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
  std::uint32_t alpha = 0;
  bool operator==(const Masks &) const = default;
};

constexpr Masks kMasks555{0x7c00, 0x03e0, 0x001f, 0};
constexpr Masks kMasks565{0xf800, 0x07e0, 0x001f, 0};
constexpr Masks kMasks888{0xff0000, 0x00ff00, 0x0000ff, 0};

struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  Masks masks;
  QList<QRgb> colors; // for 1, 4 and 8 bits: always 2 to the bit count entries
  std::int64_t pixelOffset = 0;
  std::int64_t stride = 0;
};

std::uint16_t U16(const unsigned char *p) { return qFromLittleEndian<std::uint16_t>(p); }
std::uint32_t U32(const unsigned char *p) { return qFromLittleEndian<std::uint32_t>(p); }

bool IsContiguous(std::uint32_t mask) { return mask != 0 && std::has_single_bit((mask >> std::countr_zero(mask)) + 1); }

bool ValidMasks(const Masks &m, int bitCount) {
  if (!IsContiguous(m.red) || !IsContiguous(m.green) || !IsContiguous(m.blue))
    return false;
  if (m.alpha != 0 && !IsContiguous(m.alpha))
    return false;
  if ((m.red & m.green) || (m.red & m.blue) || (m.green & m.blue))
    return false;
  if (m.alpha & (m.red | m.green | m.blue))
    return false;
  const std::uint32_t all = m.red | m.green | m.blue | m.alpha;
  return bitCount == 32 || all <= 0xffff;
}

// Reads and checks the headers and palette; nothing about the pixels is trusted later.
std::optional<BmpLayout> ReadLayout(const unsigned char *data, std::int64_t size) {
  if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
    return std::nullopt;
  BmpLayout layout;
  layout.pixelOffset = U32(data + 10);
  const std::uint32_t headerSize = U32(data + 14);
  const unsigned char *h = data + kFileHeaderSize;
  const bool core = headerSize == kCoreHeaderSize;
  if (!core && headerSize != kInfoHeaderSize && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124) {
    return std::nullopt;
  }
  if (kFileHeaderSize + headerSize > size)
    return std::nullopt;

  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  int planes = 0;
  if (core) {
    layout.width = U16(h + 4);
    layout.height = U16(h + 6);
    planes = U16(h + 8);
    layout.bitCount = U16(h + 10);
  } else {
    layout.width = qint32(U32(h + 4));
    const std::int64_t height = qint32(U32(h + 8));
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    planes = U16(h + 12);
    layout.bitCount = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
  }
  if (planes != 1 || layout.width <= 0 || layout.height <= 0)
    return std::nullopt;
  if (layout.width * layout.height > kMaxImagePixels)
    return std::nullopt;

  std::int64_t paletteOffset = kFileHeaderSize + headerSize;
  switch (layout.bitCount) {
    case 4:
    case 8:
      // Runs are written from the bottom row up; a top-down file cannot hold them.
      if (compression == (layout.bitCount == 4 ? kRle4 : kRle8) && !core && !layout.topDown)
        break;
      [[fallthrough]];
    case 1:
    case 24:
      if (compression != kRgb)
        return std::nullopt;
      break;
    case 16:
    case 32:
      if (core)
        return std::nullopt;
      if (compression == kRgb) {
        layout.masks = layout.bitCount == 16 ? kMasks555 : kMasks888;
      } else if (compression == kBitfields || compression == kAlphaBitfields) {
        // A plain BITMAPINFOHEADER is followed by the masks; later headers hold them, three
        // in a 52-byte header, whose alpha mask then follows it. All must lie in the file.
        const unsigned char *m = h + kInfoHeaderSize;
        const int count = compression == kAlphaBitfields ? 4 : 3;
        const int inHeader = headerSize == kInfoHeaderSize ? 0 : headerSize == 52 ? 3 : 4;
        if (count > inHeader) {
          paletteOffset += 4 * (count - inHeader);
          if (paletteOffset > size)
            return std::nullopt;
        }
        layout.masks = {U32(m), U32(m + 4), U32(m + 8), 0};
        if (count == 4 || inHeader == 4)
          layout.masks.alpha = U32(m + 12);
        if (!ValidMasks(layout.masks, layout.bitCount))
          return std::nullopt;
      } else {
        return std::nullopt;
      }
      break;
    default: return std::nullopt;
  }

  if (layout.pixelOffset < paletteOffset || layout.pixelOffset >= size)
    return std::nullopt;
  if (layout.bitCount <= 8) {
    const int entrySize = core ? 3 : 4;
    const std::int64_t maxCount = std::int64_t{1} << layout.bitCount;
    const std::int64_t room = (layout.pixelOffset - paletteOffset) / entrySize;
    std::int64_t count = colorsUsed;
    if (count > maxCount || count > room)
      return std::nullopt;
    if (count == 0)
      count = std::min(maxCount, room);
    if (count == 0)
      return std::nullopt;
    layout.colors.fill(qRgb(0, 0, 0), maxCount);
    const unsigned char *entry = data + paletteOffset;
    for (std::int64_t i = 0; i < count; ++i, entry += entrySize) {
      layout.colors[i] = qRgb(entry[2], entry[1], entry[0]);
    }
  }

  layout.compression = compression;
  if (compression == kRle4 || compression == kRle8)
    return layout; // checked while decoding
  const std::int64_t rowBits = layout.width * layout.bitCount;
  layout.stride = (rowBits + 31) / 32 * 4;
  // The last row may lack its padding; every row must be there.
  const std::int64_t needed = layout.stride * (layout.height - 1) + (rowBits + 7) / 8;
  if (needed > size - layout.pixelOffset)
    return std::nullopt;
  return layout;
}

QImage::Format FormatOf(const BmpLayout &layout) {
  switch (layout.bitCount) {
    case 1: return QImage::Format_Mono;
    case 4:
    case 8: return QImage::Format_Indexed8;
    case 24: return QImage::Format_RGB888;
    default: break;
  }
  if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
    if (layout.masks == kMasks555)
      return QImage::Format_RGB555;
    if (layout.masks == kMasks565)
      return QImage::Format_RGB16;
  }
  return QImage::Format_RGB32;
}

// One channel of a pixel brought to eight bits. Narrower fields repeat their bits (five bits
// 10110 give 10110101), as Qt widens its own 16-bit formats; wider ones keep their top bits.
struct Channel {
  explicit Channel(std::uint32_t mask) : shift(std::countr_zero(mask)), bits(std::popcount(mask)), mask(mask) {}
  int operator()(std::uint32_t pixel) const {
    const std::uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8)
      return int(value >> (bits - 8));
    std::uint32_t wide = 0;
    int filled = 0;
    for (; filled < 8; filled += bits)
      wide = (wide << bits) | value;
    return int(wide >> (filled - 8));
  }
  int shift;
  int bits;
  std::uint32_t mask;
};

void ConvertRow(const BmpLayout &layout, QImage::Format format, const unsigned char *src, unsigned char *dst) {
  const std::int64_t width = layout.width;
  switch (format) {
    case QImage::Format_Mono: std::memcpy(dst, src, std::size_t((width + 7) / 8)); return;
    case QImage::Format_RGB555: {
      // Qt wants the unused top bit clear; some writers set it.
      auto *out = reinterpret_cast<std::uint16_t *>(dst);
      for (std::int64_t x = 0; x < width; ++x, src += 2)
        out[x] = U16(src) & 0x7fff;
      return;
    }
    case QImage::Format_RGB16: std::memcpy(dst, src, std::size_t(width * 2)); return;
    case QImage::Format_RGB888:
      for (std::int64_t x = 0; x < width; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
      return;
    case QImage::Format_Indexed8:
      if (layout.bitCount == 8) {
        std::memcpy(dst, src, std::size_t(width));
      } else {
        for (std::int64_t x = 0; x < width; ++x) {
          dst[x] = x & 1 ? src[x / 2] & 0x0f : src[x / 2] >> 4;
        }
      }
      return;
    default: break;
  }
  // RGB32 from 16 or 32 bits through masks. The alpha channel is dropped: bitmaps are drawn
  // opaque, as Windows draws them.
  auto *out = reinterpret_cast<QRgb *>(dst);
  if (layout.bitCount == 32 && layout.masks.red == kMasks888.red && layout.masks.green == kMasks888.green &&
      layout.masks.blue == kMasks888.blue) {
    for (std::int64_t x = 0; x < width; ++x, src += 4)
      out[x] = 0xff000000u | U32(src);
    return;
  }
  const Channel red(layout.masks.red), green(layout.masks.green), blue(layout.masks.blue);
  const int bytes = layout.bitCount / 8;
  for (std::int64_t x = 0; x < width; ++x, src += bytes) {
    const std::uint32_t pixel = bytes == 2 ? U16(src) : U32(src);
    out[x] = qRgb(red(pixel), green(pixel), blue(pixel));
  }
}

// Decodes run-length encoded rows into `image` (Indexed8, filled with index 0, which is what
// pixels skipped by the runs show). Runs past the right edge are cut; running out of data
// before the last row is damage.
bool DecodeRuns(const BmpLayout &layout, const unsigned char *data, std::int64_t size, QImage &image) {
  const bool four = layout.compression == kRle4;
  const unsigned char *p = data + layout.pixelOffset;
  const unsigned char *const end = data + size;
  std::int64_t x = 0;
  std::int64_t y = 0; // counted from the bottom row
  // Pixel i of a run: the byte itself, or for four bits its high then low nibble.
  auto write = [&](std::int64_t count, auto pixel) {
    unsigned char *line = image.scanLine(int(layout.height - 1 - y));
    const std::int64_t stop = std::min(layout.width, x + count);
    for (std::int64_t i = 0; x + i < stop; ++i)
      line[x + i] = pixel(i);
    x += count;
  };
  while (y < layout.height) {
    if (end - p < 2)
      return false;
    const int count = p[0];
    const unsigned char value = p[1];
    p += 2;
    if (count > 0) {
      write(count, [&](std::int64_t i) { return four ? (i & 1 ? value & 0x0f : value >> 4) : value; });
      continue;
    }
    switch (value) {
      case 0: // end of line
        x = 0;
        ++y;
        break;
      case 1: // end of bitmap
        return true;
      case 2: // move right and up
        if (end - p < 2)
          return false;
        x += p[0];
        y += p[1];
        p += 2;
        break;
      default: { // `value` pixels given one by one, padded to a whole word
        const std::int64_t bytes = four ? (value + 1) / 2 : value;
        const std::int64_t padded = (bytes + 1) / 2 * 2;
        if (end - p < bytes)
          return false;
        const unsigned char *run = p;
        write(value, [&](std::int64_t i) { return four ? (i & 1 ? run[i / 2] & 0x0f : run[i / 2] >> 4) : run[i]; });
        p += std::min<std::int64_t>(padded, end - p);
        break;
      }
    }
  }
  return true;
}

} // namespace

std::optional<DecodedImage> DecodeBmp(const QByteArray &data) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
  const std::optional<BmpLayout> layout = ReadLayout(bytes, data.size());
  if (!layout)
    return std::nullopt;
  const QImage::Format format = FormatOf(*layout);
  QImage image(int(layout->width), int(layout->height), format);
  if (image.isNull())
    return std::nullopt;
  if (!layout->colors.isEmpty())
    image.setColorTable(layout->colors);
  if (layout->compression == kRle4 || layout->compression == kRle8) {
    image.fill(0);
    if (!DecodeRuns(*layout, bytes, data.size(), image))
      return std::nullopt;
    return DecodedImage{image, layout->bitCount, image.size(), {}, {}};
  }
  const unsigned char *row = bytes + layout->pixelOffset;
  for (std::int64_t i = 0; i < layout->height; ++i, row += layout->stride) {
    const std::int64_t y = layout->topDown ? i : layout->height - 1 - i;
    ConvertRow(*layout, format, row, image.scanLine(int(y)));
  }
  return DecodedImage{image, layout->bitCount, image.size(), {}, {}};
}
