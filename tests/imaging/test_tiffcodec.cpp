// TIFF files made by ImageMagick's convert and libtiff's tools, decoded by us and by convert:
// 8 and 16 bits a sample, grey, alpha, tiles and compressions, the first page of a multi-page
// file, the orientation tag handed on, the ICC profile, and damaged or oversized files refused.
#include "imaging/imagefile.h"
#include "referencetools.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The profile comes from the system. profileKept embeds this file and then compares the decoded
// profile with its bytes.
const QString kAdobeRgb = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");

std::uint32_t Little(const QByteArray &data, qsizetype at, int bytes) {
  std::uint32_t value = 0;
  // Starts at the highest byte and shifts down to the lowest: the bytes 2C 01 give 0x012C, or 300.
  // The cast to an unsigned byte keeps values from 0x80 up from being sign-extended. Nothing
  // checks the range here, so the caller must know that `at + bytes` lies inside the data.
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | std::uint8_t(data[at + i]);
  return value;
}

// Offset of the first directory of a little-endian TIFF file.
qsizetype FirstDirectory(const QByteArray &data) { return data.startsWith("II") ? Little(data, 4, 4) : -1; }

// Offset of the value field of the first directory's entry for `tag`, or -1.
qsizetype EntryValue(const QByteArray &data, std::uint16_t tag) {
  // A file that does not start with "II" gives -1 and ends the search at once, since Little would
  // misread its numbers.
  const qsizetype directory = FirstDirectory(data);
  if (directory < 0 || directory + 2 > data.size())
    return -1;
  const int count = int(Little(data, directory, 2));
  // An entry is 12 bytes after the two-byte count, and the loop stops at the first one that is not
  // wholly inside the data. With the directory at 8, entries start at 10, 22, 34 and so on.
  for (int i = 0; i < count && directory + 2 + 12 * (i + 1) <= data.size(); ++i) {
    const qsizetype entry = directory + 2 + 12 * i;
    // The value field follows the tag (2 bytes), type (2) and count (4), hence the 8.
    if (Little(data, entry, 2) == tag)
      return entry + 8;
  }
  return -1;
}

} // namespace

class TestTiffCodec : public QObject {
  Q_OBJECT

private slots:
  void decodesAsConvert_data();
  void decodesAsConvert();
  void firstPageOfMany();
  void orientationTagHandedOn_data();
  void orientationTagHandedOn();
  void profileKept();
  void damagedFilesGiveNoPicture_data();
  void damagedFilesGiveNoPicture();
  void oversizedPictureRefused();

private:
  // Writes `source` as a PNG and has convert make `name` of it with `options`.
  QString convert(const QImage &source, const QString &name, const QStringList &options = {});
  // Shared by all the tests of this object and deleted with it. A name used twice overwrites the
  // earlier file.
  QTemporaryDir m_dir;
};

QString TestTiffCodec::convert(const QImage &source, const QString &name, const QStringList &options) {
  // "%in" and "%out" stand for the PNG and the file to be made. The options go between them
  // because convert applies its operations in order, after reading the picture. Callers take an
  // empty path as failure.
  return MakeThroughPng(m_dir.path(), source, name, QStringLiteral("convert"),
                        QStringList{QStringLiteral("%in")} + options + QStringList{QStringLiteral("%out")});
}

void TestTiffCodec::decodesAsConvert_data() {
  QTest::addColumn<QImage>("source");
  QTest::addColumn<QStringList>("options");
  // The bits a pixel takes in the file, not in the decoded picture: 16-bit RGB is 48 here, though
  // it is decoded to eight bits a channel.
  QTest::addColumn<int>("depth");
  const QImage photo = TestPhoto(64, 48);
  QTest::newRow("8 bits, uncompressed") << photo << QStringList{"-depth", "8", "-compress", "none"} << 24;
  QTest::newRow("8 bits, LZW") << photo << QStringList{"-depth", "8", "-compress", "lzw"} << 24;
  // The source is widened first so that the PNG handed to convert has 16-bit samples too.
  QTest::newRow("16 bits, deflate") << photo.convertToFormat(QImage::Format_RGBX64)
                                    << QStringList{"-depth", "16", "-compress", "zip"} << 48;
  QTest::newRow("16 bits, odd size") << TestPhoto(61, 45).convertToFormat(QImage::Format_RGBX64)
                                     << QStringList{"-depth", "16"} << 48;
  QTest::newRow("16 bits with alpha") << TestPhoto(64, 48, true).convertToFormat(QImage::Format_RGBA64)
                                      << QStringList{"-depth", "16"} << 64;
  QTest::newRow("8 bits with alpha") << TestPhoto(64, 48, true) << QStringList{"-depth", "8"} << 32;
  // One channel in the file, but the decoded picture must still be a 24-bit one, as the test
  // checks for sources without alpha.
  QTest::newRow("grey") << photo << QStringList{"-colorspace", "gray", "-depth", "8"} << 8;
  // 64 x 48 is exactly four by three tiles, which have to be put together into rows.
  QTest::newRow("tiled") << photo << QStringList{"-depth", "8", "-define", "tiff:tile-geometry=16x16"} << 24;
  // JPEG compression changes the pixels, which is one reason to compare with convert's own
  // decoding and not with the source.
  QTest::newRow("JPEG inside") << photo << QStringList{"-depth", "8", "-compress", "jpeg", "-quality", "90"} << 24;
  QTest::newRow("planes apart") << photo << QStringList{"-depth", "8", "-interlace", "plane"} << 24;
}

void TestTiffCodec::decodesAsConvert() {
  QFETCH(QImage, source);
  QFETCH(QStringList, options);
  QFETCH(int, depth);
  // The row's name becomes the file name, with underscores for spaces: "8 bits, LZW" is stored as
  // "8_bits,_LZW.tiff".
  const QString path =
      convert(source, QStringLiteral("%1.tiff").arg(QTest::currentDataTag()).replace(' ', '_'), options);
  QVERIFY(!path.isEmpty());
  const ReferenceDecode both =
      DecodeBesideTool(path, source, depth, QStringLiteral("convert"),
                       {QStringLiteral("%in"), QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("%out")});
  // An empty `problem` is the condition for using the two pictures; `decoded` is dereferenced
  // below without another check.
  QVERIFY2(both.problem.isEmpty(), qPrintable(both.problem));
  const QImage &expected = both.expected;
  const std::optional<DecodedImage> &decoded = both.decoded;
  // This is the depth of the picture in memory, 24 or 32, whereas the row's `depth` is the file's
  // and may be 48 or 64.
  QCOMPARE(decoded->image.depth(), source.hasAlphaChannel() ? 32 : 24);
  // Sixteen bits become eight with rounding on both sides; a faint alpha leaves colours that
  // premultiplication has coarsened.
  const int allowed = source.hasAlphaChannel() ? 4 : 1;
  const int difference = MaxChannelDifference(decoded->image, expected);
  // A negative difference fails as well, so it cannot pass for a very good match.
  QVERIFY2(difference >= 0 && difference <= allowed, qPrintable(QString::number(difference)));
}

void TestTiffCodec::firstPageOfMany() {
  const QString first = m_dir.filePath(QStringLiteral("page1.png"));
  const QString second = m_dir.filePath(QStringLiteral("page2.png"));
  const QImage page = TestPhoto(40, 30).convertToFormat(QImage::Format_RGBX64);
  QVERIFY(page.save(first, "PNG"));
  // The second page differs in size, shape and colour, so decoding the wrong page cannot go
  // unnoticed.
  QImage other(20, 50, QImage::Format_RGB32);
  other.fill(Qt::blue);
  QVERIFY(other.save(second, "PNG"));
  const QString path = m_dir.filePath(QStringLiteral("pages.tif"));
  QString errors;
  // Given two inputs and a TIFF output, convert writes both as pages of one file, in the order
  // named.
  QVERIFY2(RunTool(QStringLiteral("convert"), {first, second, QStringLiteral("-depth"), QStringLiteral("16"), path},
                   &errors),
           qPrintable(errors));
  const std::optional<DecodedImage> decoded = DecodeFile(path, ImageKind::Tiff);
  QVERIFY(decoded);
  QCOMPARE(decoded->image.size(), QSize(40, 30));
  QCOMPARE(decoded->depth, 48);
  QVERIFY(MaxChannelDifference(decoded->image, page) <= 1);
}

void TestTiffCodec::orientationTagHandedOn_data() {
  QTest::addColumn<QString>("orient");
  QTest::addColumn<int>("orientation");
  // The names are convert's words for the tag's numbers: the corner says where the first row and
  // column of the stored picture belong.
  QTest::newRow("1") << "TopLeft" << 1;
  QTest::newRow("3") << "BottomRight" << 3;
  QTest::newRow("6") << "RightTop" << 6;
  QTest::newRow("8") << "LeftBottom" << 8;
}

void TestTiffCodec::orientationTagHandedOn() {
  QFETCH(QString, orient);
  QFETCH(int, orientation);
  // The decoder hands the pixels on as the file stores them, with the tag; the common step
  // of DecodeFile turns them upright.
  const QImage source = TestPhoto(40, 30);
  // The -orient option sets the tag and leaves the pixels alone, so the stored picture equals the
  // source in all four rows.
  const QString path = convert(source, QStringLiteral("turned-%1.tif").arg(orientation),
                               {QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("-orient"), orient});
  QVERIFY(!path.isEmpty());
  // DecodeTiff works on the bytes and shows the decoder by itself; DecodeFile below adds the
  // turning.
  const std::optional<DecodedImage> stored = DecodeTiff(ReadBytes(path));
  QVERIFY(stored);
  QCOMPARE(stored->orientation, orientation);
  QCOMPARE(stored->fullSize, QSize(40, 30));
  QCOMPARE(MaxChannelDifference(stored->image, source), 0);

  const std::optional<DecodedImage> upright = DecodeFile(path, ImageKind::Tiff);
  QVERIFY(upright);
  // Turns are clockwise, as QTransform rotates on a picture whose y axis points down: tag 6 needs
  // 90 degrees, 8 needs 270.
  const int turn = orientation == 3 ? 180 : orientation == 6 ? 90 : orientation == 8 ? 270 : 0;
  const QImage expected = source.transformed(QTransform().rotate(turn));
  // For tags 6 and 8 the 40 x 30 picture becomes 30 x 40, and the reported full size must be
  // swapped along with the pixels.
  QCOMPARE(upright->fullSize, expected.size());
  QCOMPARE(MaxChannelDifference(upright->image, expected), 0);
}

void TestTiffCodec::profileKept() {
  const QString plain = convert(TestPhoto(32, 24), QStringLiteral("plain.tif"), {QStringLiteral("-depth"), "8"});
  QVERIFY(!plain.isEmpty());
  std::optional<DecodedImage> decoded = DecodeTiff(ReadBytes(plain));
  QVERIFY(decoded);
  // The untagged file comes first: without it, a profile added by the tools or the decoder could
  // pass for the embedded one.
  QVERIFY(decoded->iccProfile.isEmpty());
  const QString tagged =
      convert(TestPhoto(32, 24), QStringLiteral("tagged.tif"),
              {QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("-profile"), kAdobeRgb});
  QVERIFY(!tagged.isEmpty());
  decoded = DecodeTiff(ReadBytes(tagged));
  QVERIFY(decoded);
  // Byte for byte, so a profile that was parsed and written anew would fail.
  QCOMPARE(decoded->iccProfile, ReadBytes(kAdobeRgb));
}

void TestTiffCodec::damagedFilesGiveNoPicture_data() {
  QTest::addColumn<QString>("damage");
  AddDamageRows();
  QTest::newRow("pixels past the end") << "pixels";
}

void TestTiffCodec::damagedFilesGiveNoPicture() {
  QFETCH(QString, damage);
  // convert writes the pixels, in one strip here, first and the directory at the end.
  const QString path =
      convert(TestPhoto(64, 48), QStringLiteral("damaged.tif"),
              {QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("-compress"), QStringLiteral("none"),
               QStringLiteral("-define"), QStringLiteral("tiff:rows-per-strip=48")});
  QVERIFY(!path.isEmpty());
  QByteArray data = ReadBytes(path);
  // The intact file must decode, or the refusals below would prove nothing about the damage.
  QVERIFY(DecodeTiff(data));
  // Cut at the end, the file loses its directory after the first few entries.
  const qsizetype directory = FirstDirectory(data);
  // 40 bytes are the entry count (2), three whole entries (36) and two bytes of a fourth. The
  // check makes sure that something is left to cut off.
  QVERIFY(directory > 0 && directory + 40 < data.size());
  // The last argument is the length to cut from the end, chosen so that directory + 40 bytes
  // remain.
  data = Damaged(data, damage, 8, data.size() - (directory + 40));
  if (damage == QLatin1String("pixels")) {
    // The strip is said to start 100 bytes before the file's end: its rows run out.
    const qsizetype offset = EntryValue(data, 273);
    QVERIFY(offset > 0);
    // Tag 273 holds the strip offsets, and with a single strip its value field is the offset
    // itself, not a pointer to a list. The strip needs 64 * 48 * 3 = 9216 bytes and would find
    // 100.
    const std::uint32_t start = std::uint32_t(data.size() - 100);
    // Written low byte first, as the "II" byte order demands.
    for (int i = 0; i < 4; ++i)
      data[offset + i] = char(start >> (8 * i) & 0xff);
  }
  QVERIFY(!DecodeTiff(data));
  // The damaged bytes replace the good file, so the path through DecodeFile is tested with the
  // same damage.
  QVERIFY(WriteBytes(path, data));
  QVERIFY(!DecodeFile(path, ImageKind::Tiff));
}

void TestTiffCodec::oversizedPictureRefused() {
  const QString path = convert(TestPhoto(64, 48), QStringLiteral("huge.tif"), {QStringLiteral("-depth"), "8"});
  QVERIFY(!path.isEmpty());
  QString errors;
  // Tags 256 and 257 are width and height. tiffset changes them in place, so a small file now
  // claims 20,000 x 20,000, or 400 million pixels.
  QVERIFY2(RunTool(QStringLiteral("tiffset"),
                   {QStringLiteral("-s"), QStringLiteral("256"), QStringLiteral("20000"), path}, &errors),
           qPrintable(errors));
  QVERIFY2(RunTool(QStringLiteral("tiffset"),
                   {QStringLiteral("-s"), QStringLiteral("257"), QStringLiteral("20000"), path}, &errors),
           qPrintable(errors));
  QVERIFY(!DecodeFile(path, ImageKind::Tiff));
}

QTEST_GUILESS_MAIN(TestTiffCodec)
#include "test_tiffcodec.moc"
