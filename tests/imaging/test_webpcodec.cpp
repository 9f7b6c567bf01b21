// WebP files made by cwebp, img2webp and webpmux, decoded by us and by dwebp: the same pixels
// at full size and scaled, the first frame of an animation, the ICC and EXIF chunks, the
// screen's reduced copy with its full picture, and damaged or oversized files refused.
#include "imaging/imagefile.h"
#include "imaging/screendecode.h"
#include "referencetools.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// webpmux embeds this system file as the ICC chunk, and the test then expects the same bytes back.
const QString kAdobeRgb = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");

// A little-endian TIFF header with one entry, the orientation (tag 0x0112) 6.
QByteArray SmallExif() { return QByteArray("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26); }

} // namespace

class TestWebpCodec : public QObject {
  Q_OBJECT

private slots:
  void decodesAsDwebp_data();
  void decodesAsDwebp();
  void scaledAsDwebp_data();
  void scaledAsDwebp();
  void screenCopyThenFullPicture();
  void firstFrameOfAnimation();
  void profileAndExifChunks();
  void damagedFilesGiveNoPicture_data();
  void damagedFilesGiveNoPicture();
  void oversizedPictureRefused();

private:
  // Writes `source` as a PNG and encodes it with cwebp and `options` into `name`.
  QString encode(const QImage &source, const QString &name, const QStringList &options = {});
  // dwebp's picture of `path`, with `options` (such as a scale).
  QImage reference(const QString &path, const QStringList &options = {});
  // One directory for all the tests, removed with the object. Several tests rewrite a file of the
  // same name in it.
  QTemporaryDir m_dir;
};

QString TestWebpCodec::encode(const QImage &source, const QString &name, const QStringList &options) {
  // "%in" and "%out" stand for the temporary PNG and the WebP file to be made. The caller's
  // options come first, before cwebp's input and output. An empty path tells the caller that
  // encoding failed.
  return MakeThroughPng(m_dir.path(), source, name, QStringLiteral("cwebp"),
                        options + QStringList{QStringLiteral("-quiet"), QStringLiteral("%in"), QStringLiteral("-o"),
                                              QStringLiteral("%out")});
}

QImage TestWebpCodec::reference(const QString &path, const QStringList &options) {
  // The output is named after the input, so a second reference for the same file replaces the
  // first. The picture is read into memory before that can happen.
  const QString out = path + QStringLiteral(".out.png");
  return DecodedByTool(QStringLiteral("dwebp"), QStringList{path} + options + QStringList{QStringLiteral("-o"), out},
                       out);
}

void TestWebpCodec::decodesAsDwebp_data() {
  QTest::addColumn<QImage>("source");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<int>("depth");
  QTest::newRow("lossy") << TestPhoto(64, 48) << QStringList{"-q", "80"} << 24;
  // Lossy WebP stores colour at half the resolution, so with 63 x 47 the last column and row share
  // their colour sample with no neighbour.
  QTest::newRow("lossy, odd size") << TestPhoto(63, 47) << QStringList{"-q", "80"} << 24;
  QTest::newRow("lossy with alpha") << TestPhoto(64, 48, true) << QStringList{"-q", "80"} << 32;
  QTest::newRow("lossless") << TestPhoto(64, 48) << QStringList{"-lossless"} << 24;
  // Without -exact, cwebp may change the colours under fully transparent pixels, and the
  // comparison with the source below could not demand equality.
  QTest::newRow("lossless with alpha") << TestPhoto(64, 48, true) << QStringList{"-lossless", "-exact"} << 32;
}

void TestWebpCodec::decodesAsDwebp() {
  QFETCH(QImage, source);
  QFETCH(QStringList, options);
  QFETCH(int, depth);
  const QString path = encode(source, QStringLiteral("%1.webp").arg(QTest::currentDataTag()), options);
  QVERIFY(!path.isEmpty());
  // dwebp writes a PNG from the same file, so both decoders start from identical bytes and
  // encoding losses cancel out.
  const ReferenceDecode both = DecodeBesideTool(path, source, depth, QStringLiteral("dwebp"),
                                                {QStringLiteral("%in"), QStringLiteral("-o"), QStringLiteral("%out")});
  // The pictures may be used only when `problem` is empty; the lines below dereference `decoded`
  // without checking.
  QVERIFY2(both.problem.isEmpty(), qPrintable(both.problem));
  const QImage &expected = both.expected;
  const std::optional<DecodedImage> &decoded = both.decoded;
  // No tolerance, even for lossy files: both sides must agree on every channel.
  QCOMPARE(MaxChannelDifference(decoded->image, expected), 0);
  // Lossless files can also be held against the original, which catches a mistake that both
  // decoders might share.
  if (options.contains(QStringLiteral("-lossless")))
    QCOMPARE(MaxChannelDifference(decoded->image, source), 0);
}

void TestWebpCodec::scaledAsDwebp_data() {
  QTest::addColumn<int>("minShortSide");
  QTest::addColumn<QSize>("size");
  // The short side goes from 120 to 60, and the long side follows: 160 * 60 / 120 = 80.
  QTest::newRow("half") << 60 << QSize(80, 60);
  // 160 * 37 / 120 is 49.33, and the width becomes 50; rounding down would give 49.
  QTest::newRow("odd scale rounds up") << 37 << QSize(50, 37);
  // 500 is more than the short side of 120, so the picture keeps its own size.
  QTest::newRow("never up") << 500 << QSize(160, 120);
}

void TestWebpCodec::scaledAsDwebp() {
  QFETCH(int, minShortSide);
  QFETCH(QSize, size);
  const QString path = encode(TestPhoto(160, 120), QStringLiteral("scaled.webp"), {QStringLiteral("-q"), "85"});
  QVERIFY(!path.isEmpty());
  WebpDecodeOptions options;
  options.minShortSide = minShortSide;
  const std::optional<DecodedImage> decoded = DecodeWebp(ReadBytes(path), options);
  QVERIFY(decoded);
  QCOMPARE(decoded->image.size(), size);
  // The file's own size is reported whatever the scale, so a caller can tell a reduced copy from a
  // whole picture.
  QCOMPARE(decoded->fullSize, QSize(160, 120));
  // At full size the picture is not rescaled at all (libwebp's rescaler would soften it).
  const QImage expected =
      size == QSize(160, 120)
          ? reference(path)
          : reference(path, {QStringLiteral("-scale"), QString::number(size.width()), QString::number(size.height())});
  // dwebp is asked for exactly the size computed here, so an equal result means the same scaling
  // as well as the same decoding.
  QCOMPARE(MaxChannelDifference(decoded->image, expected), 0);
}

void TestWebpCodec::screenCopyThenFullPicture() {
  const QString path = encode(TestPhoto(400, 300), QStringLiteral("screen.webp"), {QStringLiteral("-q"), "85"});
  QVERIFY(!path.isEmpty());
  std::optional<ScreenDecode> screen = DecodeFileForScreen(path, ImageKind::Webp, 100);
  QVERIFY(screen);
  // The short side becomes the 100 asked for; the long side is 400 * 100 / 300 = 133.3, rounded up
  // to 134.
  QCOMPARE(screen->screen.image.size(), QSize(134, 100));
  QCOMPARE(screen->screen.fullSize, QSize(400, 300));
  // `full` is a callable that decodes the whole picture later. It is empty when the screen copy is
  // already complete, so it has to be tested before a call.
  QVERIFY(screen->full);
  const std::atomic<bool> cancelled{true};
  // A flag that is already set gives no picture. The call must not use up the function either,
  // since it is called again below with a flag that is not set.
  QVERIFY(!screen->full(cancelled));
  const std::atomic<bool> going{false};
  const std::optional<DecodedImage> full = screen->full(going);
  QVERIFY(full);
  QCOMPARE(MaxChannelDifference(full->image, reference(path)), 0);

  // A picture no larger than the screen asks is shown whole, with nothing left to decode.
  screen = DecodeFileForScreen(path, ImageKind::Webp, 300);
  // The short side is 300, exactly what was asked, so this is the boundary at which no reduction
  // takes place.
  QVERIFY(screen);
  QCOMPARE(screen->screen.image.size(), QSize(400, 300));
  QVERIFY(!screen->full);
}

void TestWebpCodec::firstFrameOfAnimation() {
  const QString first = m_dir.filePath(QStringLiteral("frame1.png"));
  const QString second = m_dir.filePath(QStringLiteral("frame2.png"));
  const QImage firstFrame = TestPhoto(48, 32);
  QVERIFY(firstFrame.save(first, "PNG"));
  QImage other(48, 32, QImage::Format_RGB32);
  // Plain blue of the same size as the first frame: a decoder that took the last frame, or blended
  // the two, would fail the comparison but not the size check.
  other.fill(Qt::blue);
  QVERIFY(other.save(second, "PNG"));
  const QString path = m_dir.filePath(QStringLiteral("moving.webp"));
  QString errors;
  // Lossless coding lets the first frame be compared exactly with its source; -d gives the frames'
  // duration in milliseconds.
  QVERIFY2(RunTool(QStringLiteral("img2webp"),
                   {QStringLiteral("-lossless"), QStringLiteral("-d"), QStringLiteral("200"), first, second,
                    QStringLiteral("-o"), path},
                   &errors),
           qPrintable(errors));
  const std::optional<DecodedImage> decoded = DecodeFile(path, ImageKind::Webp);
  QVERIFY(decoded);
  QCOMPARE(decoded->fullSize, QSize(48, 32));
  QCOMPARE(MaxChannelDifference(decoded->image, firstFrame), 0);
}

void TestWebpCodec::profileAndExifChunks() {
  const QString plain = encode(TestPhoto(32, 24), QStringLiteral("plain.webp"));
  QVERIFY(!plain.isEmpty());
  std::optional<DecodedImage> decoded = DecodeWebp(ReadBytes(plain));
  QVERIFY(decoded);
  // A file without extra chunks must give empty blocks, so what is found later comes from webpmux.
  QVERIFY(decoded->iccProfile.isEmpty());
  QVERIFY(decoded->exif.isEmpty());
  QCOMPARE(decoded->orientation, 0);

  const QString exifFile = m_dir.filePath(QStringLiteral("exif.bin"));
  QVERIFY(WriteBytes(exifFile, SmallExif()));
  const QString withIcc = m_dir.filePath(QStringLiteral("icc.webp"));
  const QString tagged = m_dir.filePath(QStringLiteral("tagged.webp"));
  QString errors;
  // The chunks are added one run at a time, the profile into an intermediate file and the EXIF
  // block on top, so `tagged` holds both.
  QVERIFY2(RunTool(QStringLiteral("webpmux"),
                   {QStringLiteral("-set"), QStringLiteral("icc"), kAdobeRgb, plain, QStringLiteral("-o"), withIcc},
                   &errors),
           qPrintable(errors));
  QVERIFY2(RunTool(QStringLiteral("webpmux"),
                   {QStringLiteral("-set"), QStringLiteral("exif"), exifFile, withIcc, QStringLiteral("-o"), tagged},
                   &errors),
           qPrintable(errors));
  decoded = DecodeWebp(ReadBytes(tagged));
  QVERIFY(decoded);
  QCOMPARE(decoded->iccProfile, ReadBytes(kAdobeRgb));
  // The block holds orientation 6 and is returned unread; the check below shows that the field
  // still says 0.
  QCOMPARE(decoded->exif, SmallExif());
  // The orientation is read from the EXIF block later, by the common step.
  QCOMPARE(decoded->orientation, 0);
  QCOMPARE(decoded->image.size(), QSize(32, 24));

  // An EXIF chunk with the JPEG marker's "Exif\0\0" before its TIFF header.
  QVERIFY(WriteBytes(exifFile, QByteArray("Exif\0\0", 6) + SmallExif()));
  // Starts again from the plain file and overwrites `tagged`, so this one has an EXIF chunk but no
  // profile.
  QVERIFY2(
      RunTool(QStringLiteral("webpmux"),
              {QStringLiteral("-set"), QStringLiteral("exif"), exifFile, plain, QStringLiteral("-o"), tagged}, &errors),
      qPrintable(errors));
  decoded = DecodeWebp(ReadBytes(tagged));
  QVERIFY(decoded);
  // The six bytes of the prefix are gone and the 26 of the TIFF block remain, so readers of `exif`
  // meet one form whichever way the file was written.
  QCOMPARE(decoded->exif, SmallExif());
}

void TestWebpCodec::damagedFilesGiveNoPicture_data() {
  QTest::addColumn<QString>("damage");
  AddDamageRows();
}

void TestWebpCodec::damagedFilesGiveNoPicture() {
  QFETCH(QString, damage);
  // Lossy and lossless files have different bitstreams, and damage must be noticed in both.
  for (const bool lossless : {false, true}) {
    const QString path = encode(TestPhoto(64, 48), QStringLiteral("damaged.webp"),
                                lossless ? QStringList{QStringLiteral("-lossless")} : QStringList{});
    QVERIFY(!path.isEmpty());
    // Shows that the undamaged file decodes, so a refusal below is due to the damage.
    QVERIFY(DecodeWebp(ReadBytes(path)));
    const QByteArray data = Damaged(ReadBytes(path), damage, 30, 10);
    QVERIFY(!DecodeWebp(data));
    QVERIFY(WriteBytes(path, data));
    QVERIFY(!DecodeFile(path, ImageKind::Webp));
    // 20 is less than the short side of 48, so this asks for a reduced copy, which must not come
    // from a damaged file either.
    QVERIFY(!DecodeFileForScreen(path, ImageKind::Webp, 20));
  }
}

void TestWebpCodec::oversizedPictureRefused() {
  // A lossless header (signature 0x2f, then 14 bits of width - 1 and of height - 1) that says
  // 16,384 by 16,384 pixels: above the limit, refused before anything is allocated.
  QByteArray data = ReadBytes(encode(TestPhoto(64, 48), QStringLiteral("huge.webp"), {QStringLiteral("-lossless")}));
  const qsizetype vp8l = data.indexOf("VP8L");
  QVERIFY(vp8l > 0);
  // The chunk's name and size take four bytes each, so its data starts at 8. The signature
  // confirms the position before the four bytes after it are overwritten.
  QCOMPARE(std::uint8_t(data[vp8l + 8]), std::uint8_t(0x2f));
  // The top four bits, which are the alpha hint and the version, are kept from the file; the 28
  // bits of the two sizes are all set. 0x3fff in a size field means 16,383 + 1 = 16,384, which
  // makes 268 million pixels.
  const std::uint32_t bits = std::uint32_t(std::uint8_t(data[vp8l + 12])) << 24 | 0x0fffffffu;
  // The field is little-endian, so the low byte goes first and the byte with the kept bits last.
  for (int i = 0; i < 4; ++i)
    data[vp8l + 9 + i] = char(bits >> (8 * i) & 0xff);
  QVERIFY(!DecodeWebp(data));
}

QTEST_GUILESS_MAIN(TestWebpCodec)
#include "test_webpcodec.moc"
