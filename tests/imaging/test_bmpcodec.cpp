// BMP decoding: every bit count, header version, mask layout and row order gives the exact
// colours and the depth the file declares; a header that lies gives no picture.
#include "imaging/imagefile.h"
#include "testfiles.h"

#include <QtTest>

#include <cstring>
#include <limits>

#include <sys/mman.h>
#include <unistd.h>

// Lets a BmpSpec travel through a test table's column and QFETCH; it has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(BmpSpec)

namespace {

constexpr int kWidth = 3; // odd, so that every bit count pads its rows
constexpr int kHeight = 2;

// Rows of `values` (top row first, kWidth a row) packed at `bitCount`, in the file's order.
QList<QByteArray> Rows(int bitCount, const QList<std::uint32_t> &values, bool topDown) {
  QList<QByteArray> rows;
  for (int y = 0; y < kHeight; ++y) {
    // Rounded up to whole bytes: three pixels take 1 byte at 1 bit, 2 at 4 bits and 9 at 24 bits.
    // Padding to a multiple of four is not added here.
    QByteArray row((kWidth * bitCount + 7) / 8, '\0');
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t v = values[y * kWidth + x];
      if (bitCount < 8) {
        const int bit = x * bitCount;
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0,
        // so 15 and 0 make the byte f0.
        row[bit / 8] = char(uchar(row[bit / 8]) | (v << (8 - bitCount - bit % 8)));
      } else {
        // The lowest byte goes first: 0x123456 at 24 bits is stored as 56 34 12, that is blue,
        // green, red.
        for (int b = 0; b < bitCount / 8; ++b)
          row[x * bitCount / 8 + b] = char(v >> (8 * b));
      }
    }
    rows.append(row);
  }
  if (!topDown)
    std::reverse(rows.begin(), rows.end());
  return rows;
}

BmpSpec Spec(int headerSize, int bitCount, std::uint32_t compression, const QList<std::uint32_t> &masks,
             const QList<QRgb> &palette, const QList<std::uint32_t> &values, bool topDown = false) {
  BmpSpec spec;
  spec.headerSize = headerSize;
  spec.width = kWidth;
  // A negative height is how a BMP declares its top row to be stored first. Callers list `values`
  // from the top in both cases, so the expected colours do not change with the row order.
  spec.height = topDown ? -kHeight : kHeight;
  spec.bitCount = bitCount;
  spec.compression = compression;
  spec.masks = masks;
  spec.palette = palette;
  spec.rows = Rows(bitCount, values, topDown);
  return spec;
}

// A run-length encoded file: `stream` holds the codes, bottom row first.
BmpSpec Runs(int bitCount, const QList<QRgb> &palette, const QByteArray &stream) {
  BmpSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.bitCount = bitCount;
  // Compression 1 is the 8-bit run-length code and 2 the 4-bit one; a test that wants a mismatch
  // changes the field afterwards.
  spec.compression = bitCount == 8 ? 1 : 2;
  spec.palette = palette;
  // The whole stream is given as one row, since its codes carry their own line ends.
  spec.rows = {stream};
  return spec;
}

// Gives each index up to 255 a colour of its own, for example (15, 240, 45) for 15. Entry 0 is
// pure green, so a decoder that falls back to the first entry cannot pass for one that gives
// black.
QList<QRgb> Ramp(int count) {
  QList<QRgb> colors;
  for (int i = 0; i < count; ++i)
    colors.append(qRgb(i, 255 - i, i * 3 % 256));
  return colors;
}

// The alpha byte is set because pixel() reports 255 for an opaque picture and the comparison
// covers all 32 bits.
QList<QRgb> Opaque(const QList<std::uint32_t> &rgb) {
  QList<QRgb> colors;
  for (std::uint32_t v : rgb)
    colors.append(0xff000000u | v);
  return colors;
}

const QList<QRgb> kTwo{qRgb(200, 10, 10), qRgb(10, 10, 200)};
// The pure colours expose swapped channels, and 0x123456 and 0xfedcba, with three different bytes
// each, expose a wrong byte order.
const QList<std::uint32_t> kRgbValues{0xff0000, 0x00ff00, 0x0000ff, 0x123456, 0xfedcba, 0};

// The valid file that the rejection rows start from: 14 bytes of file header, 40 of information
// header and two rows of 12 bytes, 78 in all.
BmpSpec Good() { return Spec(40, 24, 0, {}, {}, kRgbValues); }

} // namespace

// Qt Test calls the slots in the order declared, and one with a matching _data slot once for each
// row of that table.
class TestBmpCodec : public QObject {
  Q_OBJECT

private slots:
  void decodesPixels_data();
  void decodesPixels();
  void acceptsLastRowWithoutPadding();
  void rejectsLies_data();
  void rejectsLies();
  void headerEndingTheFile_data();
  void headerEndingTheFile();
  void alphaMaskAfterShortHeader();
};

void TestBmpCodec::decodesPixels_data() {
  QTest::addColumn<BmpSpec>("spec");
  QTest::addColumn<QList<QRgb>>("expected");
  QTest::addColumn<int>("depth");

  // The rows are 011 and 100, stored as the bytes 60 and 80; they differ, so a picture turned
  // upside down fails.
  const QList<std::uint32_t> mono{0, 1, 1, 1, 0, 0};
  const QList<QRgb> monoColors{kTwo[0], kTwo[1], kTwo[1], kTwo[1], kTwo[0], kTwo[0]};
  QTest::newRow("1 bit") << Spec(40, 1, 0, {}, kTwo, mono) << monoColors << 1;
  QTest::newRow("1 bit top-down") << Spec(40, 1, 0, {}, kTwo, mono, true) << monoColors << 1;

  const QList<QRgb> sixteen = Ramp(16);
  const QList<std::uint32_t> nibbles{15, 0, 7, 3, 9, 12};
  QList<QRgb> nibbleColors;
  for (std::uint32_t v : nibbles)
    nibbleColors.append(sixteen[v]);
  QTest::newRow("4 bit") << Spec(40, 4, 0, {}, sixteen, nibbles) << nibbleColors << 4;
  // Indexes past a short palette are black, never read outside it.
  const QList<QRgb> three = Ramp(3);
  QTest::newRow("4 bit short palette") << Spec(40, 4, 0, {}, three, {0, 1, 2, 5, 15, 1})
                                       << QList<QRgb>{three[0],      three[1],      three[2],
                                                      qRgb(0, 0, 0), qRgb(0, 0, 0), three[1]}
                                       << 4;

  const QList<QRgb> all = Ramp(256);
  // Takes in both ends of the palette, 0 and 255, and 128 and 200, which would turn negative if
  // read as signed bytes.
  const QList<std::uint32_t> bytes{0, 255, 128, 1, 77, 200};
  QList<QRgb> byteColors;
  for (std::uint32_t v : bytes)
    byteColors.append(all[v]);
  QTest::newRow("8 bit") << Spec(40, 8, 0, {}, all, bytes) << byteColors << 8;
  QTest::newRow("8 bit top-down") << Spec(40, 8, 0, {}, all, bytes, true) << byteColors << 8;
  // The 12-byte header comes with palette entries of three bytes instead of four, so a wrong entry
  // size shifts the colours.
  QTest::newRow("8 bit os/2") << Spec(12, 8, 0, {}, all, bytes) << byteColors << 8;

  // Bottom row: three pixels given one by one (and a pad byte), end of line. Top row: one
  // pixel, a move that skips one (index 0 shows), one pixel, end of line, end of bitmap.
  QTest::newRow("8 bit runs") << Runs(8, all, QByteArray::fromHex("0003070809000000 0106 00020100 0104 0000 0001"))
                              << QList<QRgb>{all[6], all[0], all[4], all[7], all[8], all[9]} << 8;
  // A run longer than the row is cut at the right edge; the end marker may be missing once
  // every row is there.
  QTest::newRow("8 bit run past the edge") << Runs(8, all, QByteArray::fromHex("ff07 0000 0205 0000"))
                                           << QList<QRgb>{all[5], all[5], all[0], all[7], all[7], all[7]} << 8;
  // Bottom row: a run alternating nibbles 1 and 2; top row: three pixels one by one.
  QTest::newRow("4 bit runs") << Runs(4, sixteen, QByteArray::fromHex("0312 0000 00033450 0000 0001"))
                              << QList<QRgb>{sixteen[3], sixteen[4], sixteen[5], sixteen[1], sixteen[2], sixteen[1]}
                              << 4;

  // Five bits of 16 widen to 132, six bits of 32 to 130; the unused top bit is ignored.
  QTest::newRow("16 bit 5-5-5") << Spec(40, 16, 0, {}, {}, {0x7c00, 0x03e0, 0x001f, 0x8000 | 0x4210, 0, 0x7fff})
                                << Opaque({0xff0000, 0x00ff00, 0x0000ff, 0x848484, 0, 0xffffff}) << 16;
  const QList<std::uint32_t> m565{0xf800, 0x07e0, 0x001f};
  // 0x8410 holds red 16 of 31, green 32 of 63 and blue 16 of 31, which widen to 132, 130 and 132,
  // the 0x848284 expected below.
  const QList<std::uint32_t> v565{0xf800, 0x07e0, 0x001f, 0x8410, 0, 0xffff};
  const QList<QRgb> c565 = Opaque({0xff0000, 0x00ff00, 0x0000ff, 0x848284, 0, 0xffffff});
  QTest::newRow("16 bit 5-6-5 masks after header") << Spec(40, 16, 3, m565, {}, v565) << c565 << 16;
  QTest::newRow("16 bit 5-6-5 v4 top-down") << Spec(108, 16, 3, m565, {}, v565, true) << c565 << 16;
  // The fourth mask, of zero, means that there is no alpha; unlike a zero colour mask it must not
  // get the file refused.
  QTest::newRow("16 bit 5-5-5 masks v3") << Spec(56, 16, 3, {0x7c00, 0x03e0, 0x001f, 0}, {},
                                                 {0x7c00, 0x03e0, 0x001f, 0x4210, 0, 0x7fff})
                                         << Opaque({0xff0000, 0x00ff00, 0x0000ff, 0x848484, 0, 0xffffff}) << 16;
  // Four bits widen by a factor of 17: green 8 becomes 0x88 and blue 5 becomes 0x55.
  QTest::newRow("16 bit 4-4-4") << Spec(40, 16, 3, {0x0f00, 0x00f0, 0x000f}, {},
                                        {0x0f00, 0x0080, 0x0005, 0x0fff, 0, 0x0123})
                                << Opaque({0xff0000, 0x008800, 0x000055, 0xffffff, 0, 0x112233}) << 16;

  const QList<QRgb> rgb = Opaque(kRgbValues);
  QTest::newRow("24 bit") << Good() << rgb << 24;
  QTest::newRow("24 bit top-down") << Spec(40, 24, 0, {}, {}, kRgbValues, true) << rgb << 24;
  QTest::newRow("24 bit v5") << Spec(124, 24, 0, {}, {}, kRgbValues) << rgb << 24;
  QTest::newRow("24 bit os/2") << Spec(12, 24, 0, {}, {}, kRgbValues) << rgb << 24;

  // The fourth byte of a 32-bit pixel never makes the picture transparent.
  QList<std::uint32_t> withJunk = kRgbValues;
  for (std::uint32_t &v : withJunk)
    v |= 0x5a000000;
  QTest::newRow("32 bit") << Spec(40, 32, 0, {}, {}, withJunk) << rgb << 32;
  // Here the alpha bits are declared and are zero in every pixel, yet the picture must still come
  // out opaque.
  QTest::newRow("32 bit v4 alpha mask") << Spec(108, 32, 3, {0xff0000, 0xff00, 0xff, 0xff000000}, {}, kRgbValues, true)
                                        << rgb << 32;
  // Compression 6 puts a fourth mask, for alpha, behind the 40-byte header, so the pixels start 16
  // bytes after it.
  QTest::newRow("32 bit alpha bitfields")
      << Spec(40, 32, 6, {0xff0000, 0xff00, 0xff, 0xff000000}, {}, withJunk) << rgb << 32;
  // Red lies in the lowest byte here, so 0x563412 must read as 0x123456; a decoder that ignores
  // the masks swaps red and blue.
  QTest::newRow("32 bit blue high") << Spec(40, 32, 3, {0xff, 0xff00, 0xff0000}, {},
                                            {0xff, 0xff00, 0xff0000, 0x563412, 0xbadcfe, 0})
                                    << rgb << 32;
  // Ten bits narrow to eight: 512, 256 and 4 of 1023 become 128, 64 and 1, which is 0x804001. The
  // two top bits belong to no mask, so 0xffffffff is plain white.
  QTest::newRow("32 bit 10-10-10") << Spec(40, 32, 3, {0x3ff00000, 0x000ffc00, 0x000003ff}, {},
                                           {0x3ff00000, 0x000ffc00, 0x000003ff, (512u << 20) | (256u << 10) | 4,
                                            0xffffffff, 0})
                                   << Opaque({0xff0000, 0x00ff00, 0x0000ff, 0x804001, 0xffffff, 0}) << 32;
}

void TestBmpCodec::decodesPixels() {
  QFETCH(BmpSpec, spec);
  QFETCH(QList<QRgb>, expected);
  QFETCH(int, depth);
  const auto decoded = DecodeBmp(MakeBmp(spec));
  // Leaves the slot when there is no picture, before anything below reaches into it.
  QVERIFY(decoded);
  QCOMPARE(decoded->depth, depth);
  QCOMPARE(decoded->image.size(), QSize(kWidth, kHeight));
  QVERIFY(!decoded->image.hasAlphaChannel());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const QRgb actual = decoded->image.pixel(x, y);
      QVERIFY2(actual == expected[y * kWidth + x], qPrintable(QStringLiteral("at %1,%2: %3 for %4")
                                                                  .arg(x)
                                                                  .arg(y)
                                                                  .arg(actual, 8, 16)
                                                                  .arg(expected[y * kWidth + x], 8, 16)));
    }
  }
}

// Some writers stop the file right after the last pixel, without the row's padding.
void TestBmpCodec::acceptsLastRowWithoutPadding() {
  QByteArray data = MakeBmp(Good());
  // A row of nine bytes has three of padding, so exactly the padding of the last stored row goes.
  // The file is stored bottom-up, so that row is the top one, which pixel (0, 0) checks.
  data.chop(3);
  const auto decoded = DecodeBmp(data);
  QVERIFY(decoded);
  QCOMPARE(decoded->image.pixel(2, 1), qRgb(0, 0, 0));
  QCOMPARE(decoded->image.pixel(0, 0), qRgb(255, 0, 0));
}

void TestBmpCodec::rejectsLies_data() {
  QTest::addColumn<QByteArray>("data");
  const QByteArray good = MakeBmp(Good());
  // Changes fields of a good description before the file is built. The pixel rows stay those of 3
  // x 2, so a changed size no longer agrees with the data.
  auto with = [](auto change) {
    BmpSpec spec = Good();
    change(spec);
    return MakeBmp(spec);
  };
  // Overwrites four bytes in a copy of the finished file, for the fields at fixed places: 10 holds
  // the start of the pixels and 14 the size of the header.
  auto patched32 = [&](qsizetype offset, std::uint32_t value) {
    QByteArray data = good;
    PutU32(data, offset, value);
    return data;
  };

  QTest::newRow("empty") << QByteArray();
  QTest::newRow("magic only") << QByteArray("BM");
  QTest::newRow("file header only") << good.left(14);
  QTest::newRow("wrong magic") << QByteArray(good).replace(0, 2, "BA");
  QTest::newRow("unknown header size") << patched32(14, 20);
  QTest::newRow("header past the end") << good.left(14 + 30);
  // The header would end at byte 138, past the 78 bytes of the file.
  QTest::newRow("v5 header past the end") << patched32(14, 124);
  QTest::newRow("png data") << MakePng({1, 1, 0, 8, false, {0}, {}, -1, false});

  QTest::newRow("zero width") << with([](BmpSpec &s) { s.width = 0; });
  QTest::newRow("negative width") << with([](BmpSpec &s) { s.width = -3; });
  QTest::newRow("zero height") << with([](BmpSpec &s) { s.height = 0; });
  // The pixel count, ten thousand million, does not fit 32 bits, so a product taken in int would
  // wrap and might look acceptable.
  QTest::newRow("100000 x 100000") << with([](BmpSpec &s) { s.width = s.height = 100000; });
  QTest::newRow("100000 x 100000 top-down") << with([](BmpSpec &s) {
    s.width = 100000;
    s.height = -100000;
  });
  // This value has no positive counterpart in 32 bits, so turning it into a row count by negating
  // an int would overflow.
  QTest::newRow("lowest height") << with([](BmpSpec &s) { s.height = std::numeric_limits<std::int32_t>::min(); });
  // One row passes any check on height, but its 24 bits a pixel overflow a 32-bit row length.
  QTest::newRow("widest row") << with([](BmpSpec &s) {
    s.width = 0x7fffffff;
    s.height = 1;
  });
  // Within the pixel limit, but 300 MB of rows that the file does not hold.
  QTest::newRow("rows missing for a large size") << with([](BmpSpec &s) {
    s.width = 10000;
    s.height = 10000;
  });
  // Twelve bytes are one padded row.
  QTest::newRow("last row missing") << good.left(good.size() - 12);
  // One byte more than the padding that acceptsLastRowWithoutPadding takes away, so the two tests
  // mark the exact limit.
  QTest::newRow("last pixel cut") << good.left(good.size() - 4);

  QTest::newRow("two planes") << with([](BmpSpec &s) { s.planes = 2; });
  QTest::newRow("2 bits") << with([](BmpSpec &s) { s.bitCount = 2; });
  QTest::newRow("64 bits") << with([](BmpSpec &s) { s.bitCount = 64; });
  // The stream itself is sound: two runs of three pixels, with an end of line between them and an
  // end of bitmap last. The negative height alone must cause the refusal.
  BmpSpec topDownRuns = Runs(8, Ramp(256), QByteArray::fromHex("0307 0000 0307 0001"));
  topDownRuns.height = -kHeight;
  QTest::newRow("runs top-down") << MakeBmp(topDownRuns);
  BmpSpec wrongRuns = Runs(8, Ramp(256), QByteArray::fromHex("0307 0000 0307 0001"));
  wrongRuns.compression = 2;
  QTest::newRow("4-bit runs in an 8-bit file") << MakeBmp(wrongRuns);
  // The bottom row is filled and the data then ends. A missing end marker is forgiven only once
  // the top row is there too.
  QTest::newRow("runs stop before the last row") << MakeBmp(Runs(8, Ramp(256), QByteArray::fromHex("0307")));
  QTest::newRow("runs: pixels one by one cut short")
      << MakeBmp(Runs(8, Ramp(256), QByteArray::fromHex("0307 0000 0003")));
  // The move code 0002 needs two more bytes, for right and up, and the stream has none.
  QTest::newRow("runs: move cut short") << MakeBmp(Runs(8, Ramp(256), QByteArray::fromHex("0307 0000 0002")));
  QTest::newRow("embedded jpeg") << with([](BmpSpec &s) { s.compression = 4; });
  // Masks belong to 16 and 32 bits a pixel; at 24 the layout is fixed.
  QTest::newRow("24 bit with masks") << with([](BmpSpec &s) {
    s.compression = 3;
    s.masks = {0xff0000, 0xff00, 0xff};
  });
  const QList<std::uint32_t> v16{1, 2, 3, 4, 5, 6};
  QTest::newRow("zero mask") << MakeBmp(Spec(40, 16, 3, {0xf800, 0, 0x001f}, {}, v16));
  // 0xf800 and 0x0fe0 share the bit 0x0800.
  QTest::newRow("overlapping masks") << MakeBmp(Spec(40, 16, 3, {0xf800, 0x0fe0, 0x001f}, {}, v16));
  // 0x0660 is two separate pairs of bits with a gap between them, so it cannot be read as one
  // number by a single shift.
  QTest::newRow("split mask") << MakeBmp(Spec(40, 16, 3, {0xf800, 0x0660, 0x001f}, {}, v16));
  QTest::newRow("mask past 16 bits") << MakeBmp(Spec(40, 16, 3, {0xf8000, 0x07e0, 0x001f}, {}, v16));
  // One mask and no pixels: the file ends where the second of the three masks should begin.
  BmpSpec cut = Spec(40, 16, 3, {0xf800}, {}, v16);
  cut.rows.clear();
  QTest::newRow("masks past the end") << MakeBmp(cut);

  const QList<std::uint32_t> v8{0, 1, 2, 3, 4, 5};
  BmpSpec tooMany = Spec(40, 8, 0, {}, Ramp(256), v8);
  tooMany.colorsUsed = 300;
  QTest::newRow("palette count too large") << MakeBmp(tooMany);
  // At four bytes an entry this count wraps in 32 bits to a small negative size, so it must be
  // refused before it is multiplied.
  tooMany.colorsUsed = 0xffffffff;
  QTest::newRow("palette count huge") << MakeBmp(tooMany);
  // Sixteen entries take 64 bytes, while the 200 claimed would take 800.
  BmpSpec overlapping = Spec(40, 8, 0, {}, Ramp(16), v8);
  overlapping.colorsUsed = 200; // reaches into the pixels
  QTest::newRow("palette into the pixels") << MakeBmp(overlapping);
  // A short palette is accepted in decodesPixels, but an indexed file with none at all is not.
  QTest::newRow("no palette") << MakeBmp(Spec(40, 8, 0, {}, {}, v8));

  QTest::newRow("pixels past the end") << patched32(10, std::uint32_t(good.size() + 10));
  // Adding the 24 bytes of pixels to 0xfffffff0 in 32 bits gives 8, which would seem to lie inside
  // the file.
  QTest::newRow("pixels far past the end") << patched32(10, 0xfffffff0);
  // Byte 20 lies within the 54 bytes of the two headers.
  QTest::newRow("pixels inside the header") << patched32(10, 20);
  QTest::newRow("pixels at zero") << patched32(10, 0);
}

void TestBmpCodec::rejectsLies() {
  QFETCH(QByteArray, data);
  QVERIFY(!DecodeBmp(data));
}

// A file whose last byte is the last readable byte of memory: the page after it is guarded, so
// reading past the file's end stops the test at once, without a sanitizer.
class GuardedBytes {
public:
  explicit GuardedBytes(const QByteArray &data) {
    m_page = std::size_t(sysconf(_SC_PAGESIZE));
    // The data's size rounded up to whole pages, plus one page for the guard: 54 bytes with pages
    // of 4096 make 8192.
    m_size = (std::size_t(data.size()) + m_page - 1) / m_page * m_page + m_page;
    void *memory = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // `m_bytes` stays empty then, which the test checks before it decodes.
    if (memory == MAP_FAILED)
      return;
    m_memory = static_cast<char *>(memory);
    mprotect(m_memory + m_size - m_page, m_page, PROT_NONE);
    // Sets the data against the guard page: for those 54 bytes it starts at 4042 and ends at 4096.
    char *start = m_memory + m_size - m_page - data.size();
    std::memcpy(start, data.constData(), std::size_t(data.size()));
    // Refers to the mapped memory without copying it; a copy would lie on the heap, away from the
    // guard page. The bytes are therefore valid only while this object lives.
    m_bytes = QByteArray::fromRawData(start, data.size());
  }
  ~GuardedBytes() {
    if (m_memory)
      munmap(m_memory, m_size);
  }
  // Two objects holding the same mapping would unmap it twice.
  GuardedBytes(const GuardedBytes &) = delete;
  GuardedBytes &operator=(const GuardedBytes &) = delete;
  const QByteArray &bytes() const { return m_bytes; }

private:
  char *m_memory = nullptr;
  std::size_t m_size = 0;
  std::size_t m_page = 0;
  QByteArray m_bytes;
};

void TestBmpCodec::headerEndingTheFile_data() {
  QTest::addColumn<int>("headerSize");
  QTest::addColumn<int>("compression");
  // With 40 bytes the colour masks should follow the header, and with 52 the alpha mask of
  // compression 6. The longer headers hold all their masks, and there only the pixels are missing.
  for (int headerSize : {40, 52, 56, 108, 124}) {
    for (int compression : {3, 6}) {
      QTest::addRow("%d-byte header, compression %d", headerSize, compression) << headerSize << compression;
    }
  }
}

// Masks the header announces but does not hold must lie in the file before they are read.
void TestBmpCodec::headerEndingTheFile() {
  QFETCH(int, headerSize);
  QFETCH(int, compression);
  BmpSpec spec =
      Spec(headerSize, 32, std::uint32_t(compression), {0xff0000, 0xff00, 0xff, 0xff000000}, {}, {0, 0, 0, 0, 0, 0});
  QByteArray data = MakeBmp(spec).left(14 + headerSize);
  // The file size at 2 and the pixel start at 10 are made to agree with the cut file, so that
  // these fields do not give the cut away before the masks are looked for.
  PutU32(data, 2, std::uint32_t(data.size()));
  PutU32(data, 10, std::uint32_t(data.size()));
  const GuardedBytes guarded(data);
  QVERIFY(!guarded.bytes().isEmpty());
  QVERIFY(!DecodeBmp(guarded.bytes()));
}

// A 52-byte header holds the colour masks; the alpha mask of compression 6 follows it.
void TestBmpCodec::alphaMaskAfterShortHeader() {
  const QList<std::uint32_t> values{0xff0000, 0x00ff00, 0x0000ff, 0x123456, 0xfedcba, 0};
  QByteArray data = MakeBmp(Spec(52, 32, 6, {0xff0000, 0xff00, 0xff}, {}, values));
  // The headers end at 14 + 52 = 66. The four bytes put there are the mask 0xff000000, lowest byte
  // first, and push the pixels on to 70.
  data.insert(66, QByteArray::fromHex("000000ff"));
  PutU32(data, 2, std::uint32_t(data.size()));
  PutU32(data, 10, 70);
  const auto decoded = DecodeBmp(data);
  QVERIFY(decoded);
  // A decoder that took the mask for pixels would be four bytes off, and these two corners would
  // show it.
  QCOMPARE(decoded->image.pixel(0, 0), qRgb(255, 0, 0));
  QCOMPARE(decoded->image.pixel(2, 1), qRgb(0, 0, 0));
  // An alpha mask overlapping a colour mask makes the header a lie.
  PutU32(data, 66, 0xff);
  QVERIFY(!DecodeBmp(data));
}

QTEST_GUILESS_MAIN(TestBmpCodec)
#include "test_bmpcodec.moc"
