// PNG decoding: every colour type and bit depth, interlaced or not, gives the exact colours
// and the depth the file declares; damaged or hostile files give no picture.
#include "imaging/imagefile.h"
#include "testfiles.h"

#include <QtTest>

#include <png.h>
#include <sys/resource.h>

namespace {

constexpr int kWidth = 9;  // odd sizes so that every interlace pass has work, and
constexpr int kHeight = 7; // sub-byte rows end inside a byte

// A sample value for channel `c` of pixel (x, y) at `bitDepth`, spread over the whole range.
// Sixteen-bit samples are an eight-bit value times 257, which every scaling maps back exactly.
std::uint16_t Sample(int x, int y, int c, int bitDepth) {
  // The different factors make neighbours and channels differ, so swapped samples show up. Pixel
  // (1,1) at 8 bits gives 96, 197 and 298 % 256 = 42 for its first three channels.
  const int spread = x * 37 + y * 59 + c * 101;
  // The factor 257 repeats the byte: 96 becomes 24672, or 0x6060, so taking the high byte and
  // scaling with rounding both give 96. The largest value, 255 * 257, is exactly 65535.
  if (bitDepth == 16)
    return std::uint16_t(spread % 256 * 257);
  return std::uint16_t(spread % (1 << bitDepth));
}

// What a PNG sample means in eight bits.
int ToEight(int value, int bitDepth) {
  const int max = (1 << bitDepth) - 1;
  // Adding half of `max` rounds to the nearest value. At 2 bits the samples 0 to 3 become 0, 85,
  // 170 and 255. The largest product, 65535 * 255, still fits an int.
  return (value * 255 + max / 2) / max;
}

// The file to write and the colours it must decode to, built side by side so that neither is
// derived from the decoder. Pixels run row by row, so (x, y) is at y * kWidth + x.
struct Expected {
  PngSpec spec;
  QList<QRgb> pixels;
};

Expected Build(int colorType, int bitDepth, bool interlaced) {
  Expected e;
  e.spec = {kWidth, kHeight, colorType, bitDepth, interlaced, {}, {}, -1, false};
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    // One, two and four bits fill the palette with 2, 4 and 16 entries, while eight bits stop at
    // 200 of the possible 256.
    const int count = std::min(1 << bitDepth, 200); // a short palette at 8 bits
    for (int i = 0; i < count; ++i) {
      // Entries 0, 3, 6 and so on are half transparent, so even the two-entry palette mixes
      // transparent and opaque colours.
      e.spec.palette.append(qRgba(i * 53 % 256, i * 97 % 256, 255 - i, i % 3 == 0 ? 128 : 255));
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int v[4] = {0, 0, 0, 255};
      // The channel count decides how many samples are written for a pixel. Grey with alpha puts
      // its alpha in v[1], whereas RGBA has it in v[3], and the switch below picks accordingly.
      const int channels = colorType == PNG_COLOR_TYPE_GRAY_ALPHA  ? 2
                           : colorType == PNG_COLOR_TYPE_RGB       ? 3
                           : colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                                                   : 1;
      for (int c = 0; c < channels; ++c) {
        std::uint16_t s = Sample(x, y, c, bitDepth);
        // Keeps the index inside the palette: an 8-bit sample of 255 becomes 55 with 200 entries.
        // An index past the end would make the file invalid and break the lookup below.
        if (colorType == PNG_COLOR_TYPE_PALETTE)
          s = std::uint16_t(s % e.spec.palette.size());
        e.spec.samples.append(s);
        v[c] = ToEight(s, bitDepth);
      }
      QRgb pixel = 0;
      switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: pixel = qRgb(v[0], v[0], v[0]); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: pixel = qRgba(v[0], v[0], v[0], v[1]); break;
        case PNG_COLOR_TYPE_RGB: pixel = qRgb(v[0], v[1], v[2]); break;
        case PNG_COLOR_TYPE_RGB_ALPHA: pixel = qRgba(v[0], v[1], v[2], v[3]); break;
        // The sample just appended is the palette index; it is used as it is, without scaling to
        // eight bits.
        case PNG_COLOR_TYPE_PALETTE: pixel = e.spec.palette[e.spec.samples.last()]; break;
      }
      e.pixels.append(pixel);
    }
  }
  return e;
}

QByteArray GoodPng() { return MakePng(Build(PNG_COLOR_TYPE_RGB, 8, false).spec); }

} // namespace

class TestPngCodec : public QObject {
  Q_OBJECT

private slots:
  // First, while the process's peak memory is still low.
  void textChunksTakeNoMemory_data();
  void textChunksTakeNoMemory();
  void decodesEveryColourType_data();
  void decodesEveryColourType();
  void transparentGray();
  void rejectsDamage_data();
  void rejectsDamage();
};

// The highest resident memory of the process so far, in kilobytes.
long PeakKilobytes() {
  // The peak never falls during a process's life, so an earlier test that used much memory would
  // hide growth in a later one. Qt Test runs slots in the order of their declaration, which is why
  // the memory test is declared first.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void TestPngCodec::textChunksTakeNoMemory_data() {
  QTest::addColumn<QByteArray>("type");
  QTest::addColumn<QByteArray>("prefix"); // what comes between the keyword and the compressed text
  // In a zTXt chunk a single byte, the compression method, stands between the keyword's terminator
  // and the zlib stream; zero means deflate.
  QTest::newRow("zTXt") << QByteArray("zTXt") << QByteArray(1, '\0');
  QTest::newRow("iTXt") << QByteArray("iTXt") << QByteArray("\x01\x00fr\0\0", 6);
}

// Compressed text expands a thousandfold: forty chunks of 8 KB would hold 300 MB of text,
// which the decoder must not keep (nor even expand).
void TestPngCodec::textChunksTakeNoMemory() {
  QFETCH(QByteArray, type);
  QFETCH(QByteArray, prefix);
  PngSpec spec{kWidth, kHeight, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, -1, false};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c)
        spec.samples << Sample(x, y, c, 8);
  QByteArray png = MakePng(spec);
  // qCompress puts the uncompressed length in four bytes before the zlib stream. PNG wants the
  // bare stream, so they are dropped.
  const QByteArray text = qCompress(QByteArray(7'900'000, 'a'), 9).mid(4);
  // The length is given because the keyword's terminating zero byte belongs to the chunk.
  QByteArray content = QByteArray("Comment\0", 8) + prefix + text;
  QByteArray chunk(4, '\0');
  // The chunk's length is big-endian and counts the content alone, without type or checksum: the
  // first byte takes the size shifted by 24 bits, the last by 0.
  for (int i = 0; i < 4; ++i)
    chunk[i] = char(content.size() >> (24 - 8 * i));
  // Four zero bytes hold the place of the checksum until FixPngCrc fills it in after the
  // insertion.
  chunk += type + content + QByteArray(4, '\0');
  const qsizetype at = FindPngChunk(png, "IDAT");
  QVERIFY(at > 0);
  // Every copy goes in at the same offset and pushes the earlier ones and the image data back, so
  // `at` points at the newest chunk, the one whose checksum is still to be set.
  for (int i = 0; i < 40; ++i) {
    png.insert(at, chunk);
    FixPngCrc(png, at);
  }
  // Taken after the file is built, so the memory used for compressing and inserting does not count
  // as the decoder's.
  const long before = PeakKilobytes();
  const auto decoded = DecodePng(png);
  QVERIFY(decoded);
  // Refusing or mangling the file would also save memory; the picture must still come out, here
  // with (96, 197, 42) at (1,1).
  QCOMPARE(decoded->image.pixel(1, 1), qRgb(Sample(1, 1, 0, 8), Sample(1, 1, 1, 8), Sample(1, 1, 2, 8)));
  const long grown = PeakKilobytes() - before;
  // 64 MB leaves room for ordinary work, yet is far below the 316 MB that forty expanded texts
  // would take.
  QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("%1 kB more").arg(grown)));
}

void TestPngCodec::decodesEveryColourType_data() {
  QTest::addColumn<int>("colorType");
  QTest::addColumn<int>("bitDepth");
  QTest::addColumn<int>("depth");
  struct Case {
    const char *name;
    int colorType;
    int bitDepth;
    int depth;
  };
  // The expected depth is channels times bits: RGB at 16 bits gives 48, grey with alpha at 8 bits
  // 16. A palette picture counts the bits of its index, not those of its colours.
  const Case cases[] = {
      {"gray 1", PNG_COLOR_TYPE_GRAY, 1, 1},
      {"gray 2", PNG_COLOR_TYPE_GRAY, 2, 2},
      {"gray 4", PNG_COLOR_TYPE_GRAY, 4, 4},
      {"gray 8", PNG_COLOR_TYPE_GRAY, 8, 8},
      {"gray 16", PNG_COLOR_TYPE_GRAY, 16, 16},
      {"gray alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 16},
      {"gray alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 32},
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, 24},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, 48},
      {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 32},
      {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 64},
      {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, 1},
      {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, 2},
      {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, 4},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, 8},
  };
  for (const Case &c : cases) {
    QTest::newRow(c.name) << c.colorType << c.bitDepth << c.depth;
  }
}

void TestPngCodec::decodesEveryColourType() {
  QFETCH(int, colorType);
  QFETCH(int, bitDepth);
  QFETCH(int, depth);
  // Both layouts must give the same pixels; the interlaced file stores them in seven passes that
  // the decoder has to put back in place.
  for (bool interlaced : {false, true}) {
    const Expected e = Build(colorType, bitDepth, interlaced);
    const auto decoded = DecodePng(MakePng(e.spec));
    QVERIFY2(decoded, interlaced ? "interlaced" : "plain");
    QCOMPARE(decoded->depth, depth);
    QCOMPARE(decoded->image.size(), QSize(kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // The comparison is exact and includes alpha, so half transparent palette entries and
        // alpha samples are checked too.
        const QRgb actual = decoded->image.pixel(x, y);
        const QRgb expected = e.pixels[y * kWidth + x];
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1 at %2,%3: %4 for %5")
                                                    .arg(interlaced ? "interlaced" : "plain")
                                                    .arg(x)
                                                    .arg(y)
                                                    .arg(actual, 8, 16)
                                                    .arg(expected, 8, 16)));
      }
    }
  }
}

// A grey value named transparent by tRNS becomes an alpha channel.
void TestPngCodec::transparentGray() {
  // Three pixels, 10, 20 and 30, with 20 named transparent. The middle one is checked for its
  // alpha alone, as its colour no longer shows. The depth stays 8: it is the file's, not that of
  // the picture with alpha added.
  PngSpec spec{3, 1, PNG_COLOR_TYPE_GRAY, 8, false, {10, 20, 30}, {}, 20, false};
  const auto decoded = DecodePng(MakePng(spec));
  QVERIFY(decoded);
  QCOMPARE(decoded->depth, 8);
  QCOMPARE(decoded->image.pixel(0, 0), qRgba(10, 10, 10, 255));
  QCOMPARE(qAlpha(decoded->image.pixel(1, 0)), 0);
  QCOMPARE(decoded->image.pixel(2, 0), qRgba(30, 30, 30, 255));
}

void TestPngCodec::rejectsDamage_data() {
  QTest::addColumn<QByteArray>("data");
  const QByteArray good = GoodPng();
  const qsizetype header = FindPngChunk(good, "IHDR");
  const qsizetype imageData = FindPngChunk(good, "IDAT");
  QVERIFY(header > 0 && imageData > 0);

  QTest::newRow("empty") << QByteArray();
  QTest::newRow("signature only") << good.left(8);
  // Offsets count from the chunk's length field: four bytes of length, four of type, then data.
  // This cut keeps the width and loses the height and all after it.
  QTest::newRow("cut in the header") << good.left(header + 12);
  QTest::newRow("cut in the image data") << good.left(imageData + 20);
  // The end chunk has no data, so it is 12 bytes: length, type and checksum. The pixels are
  // complete here, and still the file is refused.
  QTest::newRow("end chunk missing") << good.left(good.size() - 12);
  QTest::newRow("last byte missing") << good.left(good.size() - 1);
  QTest::newRow("jpeg data") << MakeJpeg(QImage(8, 8, QImage::Format_RGB32));

  QByteArray badCrc = good;
  // The third data byte, just after the two-byte zlib header. The checksum is left as it was, so
  // it no longer matches.
  badCrc[imageData + 10] = char(badCrc[imageData + 10] ^ 0x55);
  QTest::newRow("image data crc") << badCrc;

  PngSpec withText = Build(PNG_COLOR_TYPE_RGB, 8, false).spec;
  withText.withText = true;
  QByteArray badText = MakePng(withText);
  const qsizetype text = FindPngChunk(badText, "tEXt");
  QVERIFY(text > 0);
  // The pixels are untouched; a wrong checksum in a chunk that carries only text is enough for
  // refusal.
  badText[text + 9] = char(badText[text + 9] ^ 0x01);
  QTest::newRow("text chunk crc") << badText;

  // Headers that lie, with correct checksums.
  auto withSize = [&](std::uint32_t width, std::uint32_t height) {
    QByteArray data = good;
    // Width is at offset 8 and height at 12 in the header chunk, both big-endian. The checksum is
    // then renewed, so the decoder has to judge the values themselves.
    qToBigEndian(width, data.data() + header + 8);
    qToBigEndian(height, data.data() + header + 12);
    FixPngCrc(data, header);
    return data;
  };
  // The product, 10,000,000,000, does not fit in 32 bits, while the next row's 110,000,000 does,
  // so both a wrapped product and a plain excess are covered.
  QTest::newRow("100000 x 100000") << withSize(100000, 100000);
  QTest::newRow("11000 x 10000") << withSize(11000, 10000);
  QTest::newRow("zero width") << withSize(0, kHeight);
  // The size itself is harmless: 28 rows are declared and 7 are present, so the fault shows only
  // when the image data runs out.
  QTest::newRow("more rows than the data holds") << withSize(kWidth, kHeight * 4);
  QByteArray badDepth = good;
  badDepth[header + 16] = 3; // three bits is no PNG depth
  FixPngCrc(badDepth, header);
  QTest::newRow("bit depth 3") << badDepth;
}

void TestPngCodec::rejectsDamage() {
  QFETCH(QByteArray, data);
  QVERIFY(!DecodePng(data));
}

QTEST_GUILESS_MAIN(TestPngCodec)
#include "test_pngcodec.moc"
