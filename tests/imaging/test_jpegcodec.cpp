// JPEG decoding: colours land in the right place and channel, every colour model gives a
// 24-bit picture, and damaged or hostile files give no picture.
#include "imaging/imagefile.h"
#include "testfiles.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Four flat quarters, each a whole number of 16-pixel blocks so that compression keeps them
// flat; `width` and `height` may add a ragged edge.
QImage Quarters(int width, int height) {
  // The image starts with undefined pixels, and the four fills must cover all of it. The right and
  // bottom fills therefore take what is left over: for 67 x 37, w is 33 and h is 18, so the right
  // half is 34 wide and the bottom half 19 high.
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  const int w = width / 2, h = height / 2;
  painter.fillRect(0, 0, w, h, QColor(230, 20, 20));
  painter.fillRect(w, 0, width - w, h, QColor(20, 200, 30));
  painter.fillRect(0, h, w, height - h, QColor(30, 40, 220));
  painter.fillRect(w, h, width - w, height - h, QColor(128, 128, 128));
  return image;
}

// The tolerance applies to red, green and blue separately, and alpha is not compared. The bound is
// inclusive, so a channel that is off by exactly `tolerance` still passes.
bool Near(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QString Describe(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

} // namespace

// Qt Test runs a slot once for each row that its `_data` partner adds, and a slot without a
// partner once. The pairing goes by name alone, so the two must be renamed together.
class TestJpegCodec : public QObject {
  Q_OBJECT

private slots:
  void decodesColours_data();
  void decodesColours();
  // Borrows the rows of decodesColours, so a row added there is also tested at reduced scale and
  // must keep its four probe points inside flat colour even at one eighth.
  void reducedScaleAnd32Bits_data() { decodesColours_data(); }
  void reducedScaleAnd32Bits();
  void cancelledDecodeGivesNothing();
  void grayBecomesRgb();
  void matchesDjpeg();
  void rejectsDamage_data();
  void rejectsDamage();
  void rejectsOversizedFrame();
};

void TestJpegCodec::decodesColours_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  // The colour model travels through the table as an int, and the tests cast it back to
  // JpegColors.
  QTest::addColumn<int>("colors");
  QTest::addColumn<bool>("progressive");
  QTest::newRow("rgb") << 64 << 32 << int(JpegColors::Rgb) << false;
  // In 16-pixel blocks this is four across plus 3 pixels and two down plus 5, so the last block of
  // each row and column is partly padding that must not reach the picture.
  QTest::newRow("rgb ragged edges") << 67 << 37 << int(JpegColors::Rgb) << false;
  QTest::newRow("progressive") << 64 << 48 << int(JpegColors::Rgb) << true;
  QTest::newRow("tall, many row groups") << 32 << 400 << int(JpegColors::Rgb) << false;
  // The file holds four channels, yet the result is compared with the same RGB source as the other
  // rows, so the inversion and the conversion to RGB must both be right.
  QTest::newRow("adobe cmyk") << 64 << 32 << int(JpegColors::InvertedCmyk) << false;
}

void TestJpegCodec::decodesColours() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, colors);
  QFETCH(bool, progressive);
  const QImage source = Quarters(width, height);
  const auto decoded = DecodeJpeg(MakeJpeg(source, JpegColors(colors), 100, progressive));
  // QVERIFY leaves the test when it fails, so the dereferences below are reached only with a
  // picture in hand.
  QVERIFY(decoded);
  QCOMPARE(decoded->depth, 24);
  QCOMPARE(decoded->image.format(), QImage::Format_RGB888);
  QCOMPARE(decoded->image.size(), source.size());
  // The middle of each quarter, and the last pixel, which sits in the ragged edge.
  const QList<QPoint> probes{{width / 4, height / 4},
                             {3 * width / 4, height / 4},
                             {width / 4, 3 * height / 4},
                             {3 * width / 4, 3 * height / 4},
                             {width - 1, height - 1}};
  // For 67 x 37 the probes are (16,9), (50,9), (16,27), (50,27) and (66,36). Four different
  // colours at known places expose swapped channels as well as shifted or mirrored rows.
  for (const QPoint &p : probes) {
    const QRgb actual = decoded->image.pixel(p);
    const QRgb expected = source.pixel(p);
    QVERIFY2(
        Near(actual, expected, 4),
        qPrintable(
            QStringLiteral("at %1,%2: %3 for %4").arg(p.x()).arg(p.y()).arg(Describe(actual), Describe(expected))));
  }
}

// The screen's copy: the smallest eighth of the size whose short side holds what was asked,
// in 32-bit rows, the same colours in the same places; the file's own size reported beside it.
void TestJpegCodec::reducedScaleAnd32Bits() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, colors);
  QFETCH(bool, progressive);
  const QImage source = Quarters(width, height);
  const QByteArray data = MakeJpeg(source, JpegColors(colors), 100, progressive);
  const int shortSide = std::min(width, height);
  // One, two and three eighths are real reductions, three being no power of two; eight eighths
  // asks for the full size and must leave the picture unscaled.
  for (const int eighths : {1, 2, 3, 8}) {
    JpegDecodeOptions options;
    // Rounds up in the same way as the expected size below, so the request matches the short side
    // of that scale exactly. With a short side of 37, one eighth asks for (37 + 7) / 8 = 5 and
    // three eighths for 118 / 8 = 14.
    options.minShortSide = (shortSide * eighths + 7) / 8;
    options.rgb32 = true;
    const auto decoded = DecodeJpeg(data, options);
    QVERIFY(decoded);
    // The depth describes the file's pixels, so it stays 24 although the rows in memory now take
    // 32 bits a pixel.
    QCOMPARE(decoded->depth, 24);
    QCOMPARE(decoded->image.format(), QImage::Format_RGB32);
    QCOMPARE(decoded->fullSize, source.size());
    // libjpeg rounds a reduced size up.
    const QSize expected((width * eighths + 7) / 8, (height * eighths + 7) / 8);
    QVERIFY2(decoded->image.size() == expected,
             qPrintable(
                 QStringLiteral("%1/8: %2x%3").arg(eighths).arg(decoded->image.width()).arg(decoded->image.height())));
    // Fractions name the same spot in both sizes. For 67 x 37 at one eighth the picture is 9 x 5,
    // and (0.25, 0.25) is pixel (2,1) there and (16,9) in the source.
    const QList<QPointF> probes{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    for (const QPointF &f : probes) {
      const QPoint at(int(f.x() * expected.width()), int(f.y() * expected.height()));
      const QPoint from(int(f.x() * width), int(f.y() * height));
      QVERIFY2(Near(decoded->image.pixel(at), source.pixel(from), 6),
               qPrintable(QStringLiteral("%1/8 at %2,%3: %4 for %5")
                              .arg(eighths)
                              .arg(at.x())
                              .arg(at.y())
                              .arg(Describe(decoded->image.pixel(at)), Describe(source.pixel(from)))));
    }
  }
}

void TestJpegCodec::cancelledDecodeGivesNothing() {
  const QByteArray data = MakeJpeg(Quarters(64, 64), JpegColors::Rgb);
  // The flag is set before the call, so the outcome does not depend on timing. The options hold a
  // pointer to it, so it must outlive the decode.
  std::atomic<bool> cancel{true};
  JpegDecodeOptions options;
  options.cancel = &cancel;
  QVERIFY(!DecodeJpeg(data, options));
  // The same data and options succeed once the flag is cleared, which shows that the flag alone
  // caused the refusal above.
  cancel = false;
  QVERIFY(DecodeJpeg(data, options));
}

void TestJpegCodec::grayBecomesRgb() {
  QImage source(32, 16, QImage::Format_RGB32);
  source.fill(QColor(0, 0, 0));
  // The painter is a temporary that ends with this statement, so the painting is finished before
  // `source` is read.
  QPainter(&source).fillRect(16, 0, 16, 16, QColor(200, 200, 200));
  const auto decoded = DecodeJpeg(MakeJpeg(source, JpegColors::Gray));
  QVERIFY(decoded);
  QCOMPARE(decoded->depth, 24);
  QCOMPARE(decoded->image.format(), QImage::Format_RGB888);
  QVERIFY(Near(decoded->image.pixel(4, 8), qRgb(0, 0, 0), 2));
  QVERIFY(Near(decoded->image.pixel(28, 8), qRgb(200, 200, 200), 2));
  const QRgb c = decoded->image.pixel(28, 8);
  // Near would let (199, 201, 200) through; a grey file must come out with three identical
  // channels.
  QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
}

// Every pixel as libjpeg-turbo's own djpeg gives it, with its default (accurate) settings.
void TestJpegCodec::matchesDjpeg() {
  if (QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty()) {
    QSKIP("djpeg (libjpeg-turbo-progs) is not installed");
  }
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  for (bool progressive : {false, true}) {
    const QString jpeg = dir.filePath(QStringLiteral("noise.jpg"));
    const QString ppm = dir.filePath(QStringLiteral("noise.ppm"));
    // 203 x 61 leaves partial blocks at the right and the bottom, so the edge handling is compared
    // as well. Both passes reuse the same two file names, the second overwriting the first.
    const QByteArray data = MakeJpeg(Noise(203, 61), JpegColors::Rgb, 85, progressive);
    QFile file(jpeg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing flushes the data to disk; djpeg is another process and would otherwise read a short
    // file.
    file.close();
    QCOMPARE(QProcess::execute(QStringLiteral("djpeg"), {QStringLiteral("-outfile"), ppm, jpeg}), 0);
    // QImage's comparison also looks at the format, so the reference is brought to RGB888 first. A
    // missing or unreadable file gives a null image, which stays null through the conversion and
    // is caught below.
    const QImage reference = QImage(ppm, "PPM").convertToFormat(QImage::Format_RGB888);
    QVERIFY(!reference.isNull());
    const auto decoded = DecodeJpeg(data);
    QVERIFY(decoded);
    QCOMPARE(decoded->image, reference);
  }
}

void TestJpegCodec::rejectsDamage_data() {
  QTest::addColumn<QByteArray>("data");
  const QByteArray good = MakeJpeg(Noise(160, 96), JpegColors::Rgb, 90);
  const QByteArray progressive = MakeJpeg(Noise(160, 96), JpegColors::Rgb, 90, true);
  // Cuts inside the compressed data: libjpeg would fill the rest with grey and only warn.
  const qsizetype scan = FindJpegMarker(good, 0xda);
  const qsizetype firstScan = FindJpegMarker(progressive, 0xda);
  // Guards the cuts below: with more than 5000 bytes after the scan marker, both the marker plus
  // 20 and the halfway point fall inside the compressed data.
  QVERIFY(scan > 0 && good.size() - scan > 5000);
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("start marker only") << good.left(2);
  // Keeps the frame marker and its length, two bytes each, and nothing of what they announce.
  QTest::newRow("cut in the frame header") << good.left(FindJpegFrame(good) + 4);
  // A scan header for three components takes 14 bytes with its marker, so about six bytes of
  // compressed data remain.
  QTest::newRow("cut after the scan header") << good.left(scan + 20);
  QTest::newRow("cut in the middle of the scan") << good.left((scan + good.size()) / 2);
  QTest::newRow("last bytes of the scan missing") << good.left(good.size() - 20);
  QTest::newRow("end marker missing") << good.left(good.size() - 2);
  QTest::newRow("progressive cut in the first scan") << progressive.left(firstScan + 100);
  // Earlier scans are complete here and would give a coarse picture of the whole area; that must
  // be refused too.
  QTest::newRow("progressive cut in a later scan") << progressive.left(progressive.size() * 3 / 4);
  QTest::newRow("not a jpeg") << QByteArray("this is not a picture at all");
  // A valid PNG of two grey pixels, so it is the kind of file that is refused and not any damage.
  QTest::newRow("png data") << MakePng({2, 1, 0, 8, false, {0, 255}, {}, -1, false});
  QByteArray noComponents = good;
  // The component count follows the marker (2 bytes), length (2), precision (1), height (2) and
  // width (2), hence offset 9.
  noComponents[FindJpegFrame(good) + 9] = 0;
  QTest::newRow("frame without components") << noComponents;
}

void TestJpegCodec::rejectsDamage() {
  QFETCH(QByteArray, data);
  QVERIFY(!DecodeJpeg(data));
}

// 60000 x 60000 is a legal JPEG size but far over the pixel limit: refused before allocation,
// progressive or not (a progressive decoder would want the whole image's coefficients).
void TestJpegCodec::rejectsOversizedFrame() {
  for (bool progressive : {false, true}) {
    QByteArray data = MakeJpeg(Quarters(16, 16), JpegColors::Rgb, 90, progressive);
    const qsizetype frame = FindJpegFrame(data);
    QVERIFY(frame > 0);
    // Height sits at offset 5 and width at 7, both big-endian 16-bit fields, which 60000 fits. At
    // three bytes a pixel the picture would need 10.8 GB.
    qToBigEndian(std::uint16_t(60000), data.data() + frame + 5);
    qToBigEndian(std::uint16_t(60000), data.data() + frame + 7);
    QVERIFY(!DecodeJpeg(data));
  }
}

// Runs without a GUI application object, so the test needs no display; painting rectangles on a
// QImage works without one.
QTEST_GUILESS_MAIN(TestJpegCodec)
#include "test_jpegcodec.moc"
