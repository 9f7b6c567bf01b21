// Orientation and colour as every decoder's picture gets them: compared with what ImageMagick,
// djpeg and lcms2's transicc make of the same files, which exiftool tags.
#include "imaging/colorprofile.h"
#include "imaging/imagefile.h"
#include "imaging/imagefinish.h"
#include "imaging/screendecode.h"
#include "testfiles.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

const QString kAdobeRgb = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");
const QString kAdobeCompatible = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
const QString kProPhoto = QStringLiteral("/usr/share/color/icc/colord/ProPhotoRGB.icc");
const QString kWideGamut = QStringLiteral("/usr/share/color/icc/colord/WideGamutRGB.icc");
const QString kSrgb = QStringLiteral("/usr/share/color/icc/colord/sRGB.icc");
const QString kGray = QStringLiteral("/usr/share/color/icc/Gray.icc");

bool WriteBytes(const QString &path, const QByteArray &data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `program` and answers its standard output; empty with a failure noted when it fails.
QByteArray Run(const QString &program, const QStringList &arguments, const QByteArray &input = {}) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted())
    return {};
  process.write(input);
  process.closeWriteChannel();
  process.waitForFinished(60000);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    qWarning() << program << arguments << process.readAllStandardError();
    return {};
  }
  return process.readAllStandardOutput();
}

bool ExifTool(const QStringList &arguments, const QString &path) {
  QProcess process;
  process.start(QStringLiteral("exiftool"), QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")} +
                                                arguments + QStringList{path});
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// ImageMagick's reading of `path` after `operations`, as 24-bit RGB.
QImage Magick(const QString &path, const QStringList &operations) {
  const QByteArray ppm = Run(QStringLiteral("convert"), QStringList{path} + operations + QStringList{"ppm:-"});
  return QImage::fromData(ppm, "PPM").convertToFormat(QImage::Format_RGB888);
}

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int Difference(const QImage &a, const QImage &b) {
  if (a.size() != b.size())
    return -1;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max(
          {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

QString Describe(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// lcms2's own conversion of one colour from `profile` to sRGB (perceptual, clipped).
std::optional<QRgb> Transicc(const QString &profile, QRgb color) {
  const QByteArray out =
      Run(QStringLiteral("transicc"),
          {QStringLiteral("-i") + profile, QStringLiteral("-o*sRGB"), QStringLiteral("-t0"), QStringLiteral("-s")},
          QStringLiteral("%1 %2 %3\n").arg(qRed(color)).arg(qGreen(color)).arg(qBlue(color)).toUtf8());
  const QRegularExpression numbers(QStringLiteral("R=(-?[0-9.]+) G=(-?[0-9.]+) B=(-?[0-9.]+)"));
  const QRegularExpressionMatch match = numbers.match(QString::fromUtf8(out));
  if (!match.hasMatch())
    return std::nullopt;
  auto channel = [&](int i) { return std::clamp(int(std::lround(match.captured(i).toDouble())), 0, 255); };
  return qRgb(channel(1), channel(2), channel(3));
}

QImage Flat(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A PNG of `image` (8-bit RGB) through the reference encoder.
QByteArray PngOf(const QImage &image) {
  PngSpec spec;
  spec.width = image.width();
  spec.height = image.height();
  spec.colorType = 2; // PNG_COLOR_TYPE_RGB
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      spec.samples << std::uint16_t(qRed(p)) << std::uint16_t(qGreen(p)) << std::uint16_t(qBlue(p));
    }
  return MakePng(spec);
}

// `png` with a chunk of `type` and `content` inserted right after its header chunk.
QByteArray WithChunk(QByteArray png, const char *type, const QByteArray &content) {
  QByteArray chunk(4, '\0');
  chunk[0] = char(content.size() >> 24);
  chunk[1] = char(content.size() >> 16);
  chunk[2] = char(content.size() >> 8);
  chunk[3] = char(content.size());
  chunk += QByteArray(type, 4) + content + QByteArray(4, '\0');
  const qsizetype at = 8 + 25; // signature, then IHDR's 13 bytes with length, type and CRC
  png.insert(at, chunk);
  FixPngCrc(png, at);
  return png;
}

QByteArray U32Be(std::uint32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[i] = char(v >> (24 - 8 * i));
  return b;
}

// `data` with `profile` embedded as it stands, however damaged: in one APP2 segment after a
// JPEG's start marker, or in an iCCP chunk of a PNG.
QByteArray WithProfile(QByteArray data, bool jpeg, const QByteArray &profile) {
  if (!jpeg)
    return WithChunk(data, "iCCP", QByteArray("icc\0\0", 5) + qCompress(profile).mid(4));
  const QByteArray content = QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile;
  QByteArray segment("\xff\xe2", 2);
  segment += char((content.size() + 2) >> 8);
  segment += char((content.size() + 2) & 0xff);
  data.insert(2, segment + content);
  return data;
}

} // namespace

class TestImageFinish : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void orientation_data();
  void orientation();
  void orientedScreenCopy();
  void profileConverted_data();
  void profileConverted();
  void profileIgnored_data();
  void profileIgnored();
  void pngGammaAndPrimaries_data();
  void pngGammaAndPrimaries();
  void grayProfile();
  void paletteProfile();
  void largePictureConvertedWhole_data();
  void largePictureConvertedWhole();

private:
  QTemporaryDir m_dir;
};

void TestImageFinish::initTestCase() {
  QVERIFY(m_dir.isValid());
  for (const char *tool : {"exiftool", "convert", "djpeg", "transicc"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP(qPrintable(QStringLiteral("%1 is not installed (see scripts/deps.sh)").arg(QLatin1String(tool))));
  }
  for (const QString &profile : {kAdobeRgb, kAdobeCompatible, kProPhoto, kWideGamut, kSrgb, kGray}) {
    if (!QFile::exists(profile))
      QSKIP(qPrintable(profile + QStringLiteral(" is missing (colord-data, icc-profiles-free)")));
  }
}

void TestImageFinish::orientation_data() {
  QTest::addColumn<QString>("suffix");
  QTest::addColumn<int>("orientation");
  QTest::addColumn<QStringList>("operations"); // ImageMagick's for an untagged file
  const QList<QStringList> operations{{},
                                      {"-flop"},
                                      {"-rotate", "180"},
                                      {"-flip"},
                                      {"-transpose"},
                                      {"-rotate", "90"},
                                      {"-transverse"},
                                      {"-rotate", "270"}};
  for (const char *suffix : {"jpg", "png"}) {
    for (int orientation = 1; orientation <= 8; ++orientation)
      QTest::addRow("%s orientation %d", suffix, orientation)
          << QString::fromLatin1(suffix) << orientation << operations[orientation - 1];
  }
}

// Every orientation gives the picture ImageMagick shows: for a JPEG as its -auto-orient reads
// the tag, for a PNG's eXIf chunk (which it does not read) as its own turns make it upright.
void TestImageFinish::orientation() {
  QFETCH(QString, suffix);
  QFETCH(int, orientation);
  QFETCH(QStringList, operations);
  const QImage noise = Noise(48, 32);
  const bool jpeg = suffix == QLatin1String("jpg");
  const QString plain = m_dir.filePath(QStringLiteral("plain.") + suffix);
  const QString tagged = m_dir.filePath(QStringLiteral("tagged%1.").arg(orientation) + suffix);
  const QByteArray data = jpeg ? MakeJpeg(noise, JpegColors::Rgb, 95) : PngOf(noise);
  QVERIFY(WriteBytes(plain, data));
  QVERIFY(WriteBytes(tagged, data));
  QVERIFY(ExifTool({QStringLiteral("-n"), QStringLiteral("-Orientation=%1").arg(orientation)}, tagged));

  const QImage reference = jpeg ? Magick(tagged, {QStringLiteral("-auto-orient")}) : Magick(plain, operations);
  QCOMPARE(reference.size(), orientation >= 5 ? QSize(32, 48) : QSize(48, 32));
  const auto decoded = DecodeFile(tagged, ImageKindFromPath(tagged));
  QVERIFY(decoded);
  QCOMPARE(decoded->fullSize, reference.size());
  QCOMPARE(decoded->orientation, 1);
  const int difference = Difference(decoded->image, reference);
  QVERIFY2(difference >= 0 && difference <= 1, qPrintable(QString::number(difference)));

  // The screen's path: its copy and its full picture are upright too.
  const auto screen = DecodeFileForScreen(tagged, ImageKindFromPath(tagged), 1);
  QVERIFY(screen);
  QCOMPARE(screen->screen.fullSize, reference.size());
  const QImage full = screen->full ? screen->full(std::atomic<bool>(false))->image : screen->screen.image;
  QCOMPARE(Difference(full, decoded->image), 0);
}

// A JPEG shown from a reduced copy: the copy is turned as the full picture, and the full size
// it announces is the upright one.
void TestImageFinish::orientedScreenCopy() {
  QImage quarters(640, 400, QImage::Format_RGB32);
  QPainter painter(&quarters);
  painter.fillRect(0, 0, 320, 200, Qt::red);
  painter.fillRect(320, 0, 320, 200, Qt::green);
  painter.fillRect(0, 200, 320, 200, Qt::blue);
  painter.fillRect(320, 200, 320, 200, Qt::white);
  painter.end();
  const QString path = m_dir.filePath(QStringLiteral("portrait.jpg"));
  QVERIFY(WriteBytes(path, MakeJpeg(quarters)));
  QVERIFY(ExifTool({QStringLiteral("-n"), QStringLiteral("-Orientation=6")}, path));
  const auto decoded = DecodeFileForScreen(path, ImageKind::Jpeg, 100);
  QVERIFY(decoded);
  QVERIFY(decoded->full);
  QCOMPARE(decoded->screen.fullSize, QSize(400, 640));
  const QImage &copy = decoded->screen.image;
  QVERIFY(copy.width() < 400);
  QCOMPARE(copy.height() * 400, copy.width() * 640);
  // Turned a quarter clockwise: blue comes to the top left, red to the top right.
  const QList<std::pair<QPointF, QRgb>> probes{{{0.25, 0.25}, qRgb(0, 0, 255)},
                                               {{0.75, 0.25}, qRgb(255, 0, 0)},
                                               {{0.25, 0.75}, qRgb(255, 255, 255)},
                                               {{0.75, 0.75}, qRgb(0, 255, 0)}};
  const std::optional<DecodedImage> full = decoded->full(std::atomic<bool>(false));
  QVERIFY(full);
  QCOMPARE(full->image.size(), QSize(400, 640));
  for (const QImage &image : {copy, full->image}) {
    for (const auto &[at, expected] : probes) {
      const QRgb actual = image.pixel(int(at.x() * image.width()), int(at.y() * image.height()));
      QVERIFY2(Near(actual, expected, 3), qPrintable(Describe(actual)));
    }
  }
}

void TestImageFinish::profileConverted_data() {
  QTest::addColumn<QString>("suffix");
  QTest::addColumn<QString>("profile");
  QTest::addColumn<QRgb>("color");
  for (const char *suffix : {"jpg", "png"}) {
    const QString s = QString::fromLatin1(suffix);
    QTest::addRow("%s adobe rgb green", suffix) << s << kAdobeRgb << qRgb(0, 255, 0);
    QTest::addRow("%s adobe rgb olive", suffix) << s << kAdobeRgb << qRgb(120, 160, 90);
    QTest::addRow("%s adobe compatible red", suffix) << s << kAdobeCompatible << qRgb(200, 30, 40);
    QTest::addRow("%s prophoto skin", suffix) << s << kProPhoto << qRgb(180, 130, 100);
    QTest::addRow("%s wide gamut blue", suffix) << s << kWideGamut << qRgb(40, 60, 220);
  }
}

// A flat colour tagged with a wide-gamut profile is shown and printed as transicc converts
// the colour the file stores (for a JPEG, as djpeg reads it).
void TestImageFinish::profileConverted() {
  QFETCH(QString, suffix);
  QFETCH(QString, profile);
  QFETCH(QRgb, color);
  const bool jpeg = suffix == QLatin1String("jpg");
  const QImage flat = Flat(64, 48, color);
  const QString path = m_dir.filePath(QStringLiteral("tagged.") + suffix);
  QVERIFY(WriteBytes(path, jpeg ? MakeJpeg(flat) : PngOf(flat)));
  const QRgb stored = jpeg ? Magick(path, {}).pixel(20, 20) : color;
  QVERIFY(ExifTool({QStringLiteral("-ICC_Profile<=") + profile}, path));
  const std::optional<QRgb> expected = Transicc(profile, stored);
  QVERIFY(expected);

  const auto printed = DecodeFile(path, ImageKindFromPath(path));
  QVERIFY(printed);
  QVERIFY(printed->iccProfile.isEmpty());
  const auto shown = DecodeFileForScreen(path, ImageKindFromPath(path), 8);
  QVERIFY(shown);
  for (const QImage &image : {printed->image, shown->screen.image}) {
    const QRgb actual = image.pixel(image.width() / 2, image.height() / 2);
    QVERIFY2(Near(actual, *expected, 2),
             qPrintable(
                 QStringLiteral("%1 for %2 (stored %3)").arg(Describe(actual), Describe(*expected), Describe(stored))));
  }
  if (shown->full) {
    const auto full = shown->full(std::atomic<bool>(false));
    QVERIFY(full);
    QVERIFY(Near(full->image.pixel(30, 30), *expected, 2));
  }
}

void TestImageFinish::profileIgnored_data() {
  QTest::addColumn<QString>("suffix");
  QTest::addColumn<QString>("kind");
  for (const char *suffix : {"jpg", "png"}) {
    for (const char *kind : {"garbage", "cut", "srgb", "gray profile on rgb"})
      QTest::addRow("%s %s", suffix, kind) << QString::fromLatin1(suffix) << QString::fromLatin1(kind);
  }
}

// A profile that cannot be read or does not fit the picture, and sRGB's own, leave the colours
// as the file stores them; the picture is never refused for it.
void TestImageFinish::profileIgnored() {
  QFETCH(QString, suffix);
  QFETCH(QString, kind);
  const QRgb color = qRgb(200, 30, 40);
  const bool jpeg = suffix == QLatin1String("jpg");
  const QImage flat = Flat(32, 32, color);
  const QString path = m_dir.filePath(QStringLiteral("ignored.") + suffix);
  QVERIFY(WriteBytes(path, jpeg ? MakeJpeg(flat) : PngOf(flat)));
  const auto plain = DecodeFile(path, ImageKindFromPath(path));
  QVERIFY(plain);
  QByteArray profile = kind == QLatin1String("srgb")                  ? ReadBytes(kSrgb)
                       : kind == QLatin1String("gray profile on rgb") ? ReadBytes(kGray)
                                                                      : ReadBytes(kAdobeRgb);
  QVERIFY(!profile.isEmpty());
  if (kind == QLatin1String("garbage"))
    profile.fill('\x5a', 128);
  else if (kind == QLatin1String("cut"))
    profile.truncate(profile.size() / 2);
  QVERIFY(WriteBytes(path, WithProfile(ReadBytes(path), jpeg, profile)));
  const auto decoded = DecodeFile(path, ImageKindFromPath(path));
  QVERIFY(decoded);
  QCOMPARE(decoded->image.convertToFormat(QImage::Format_RGB888), plain->image.convertToFormat(QImage::Format_RGB888));
}

void TestImageFinish::pngGammaAndPrimaries_data() {
  QTest::addColumn<QByteArray>("chunks");       // gAMA, cHRM and sRGB as raw chunk contents, in that order
  QTest::addColumn<QString>("expectedProfile"); // transicc's source; empty: unchanged
  const QByteArray srgbPrimaries = U32Be(31270) + U32Be(32900) + U32Be(64000) + U32Be(33000) + U32Be(30000) +
                                   U32Be(60000) + U32Be(15000) + U32Be(6000);
  QTest::newRow("gamma 1/2.2 alone") << (U32Be(45455) + QByteArray(32, '\0') + QByteArray(1, '\xff')) << QString();
  QTest::newRow("gamma 1/2.2, sRGB primaries") << (U32Be(45455) + srgbPrimaries + QByteArray(1, '\xff')) << QString();
  QTest::newRow("sRGB chunk wins over gamma 1")
      << (U32Be(100000) + QByteArray(32, '\0') + QByteArray(1, '\0')) << QString();
  // Adobe RGB's primaries and white with its exponent 563/256.
  const QByteArray adobe = U32Be(31270) + U32Be(32900) + U32Be(64000) + U32Be(33000) + U32Be(21000) + U32Be(71000) +
                           U32Be(15000) + U32Be(6000);
  QTest::newRow("adobe rgb primaries and gamma") << (U32Be(45471) + adobe + QByteArray(1, '\xff')) << kAdobeRgb;
}

// gAMA and cHRM describe a colour space as a profile does; sRGB's values (or an sRGB chunk)
// change nothing.
void TestImageFinish::pngGammaAndPrimaries() {
  QFETCH(QByteArray, chunks);
  QFETCH(QString, expectedProfile);
  const QRgb color = qRgb(60, 180, 90);
  QByteArray png = PngOf(Flat(16, 16, color));
  if (chunks.at(36) != '\xff')
    png = WithChunk(png, "sRGB", chunks.mid(36, 1));
  if (chunks.mid(4, 32) != QByteArray(32, '\0'))
    png = WithChunk(png, "cHRM", chunks.mid(4, 32));
  png = WithChunk(png, "gAMA", chunks.left(4));
  const QString path = m_dir.filePath(QStringLiteral("chunks.png"));
  QVERIFY(WriteBytes(path, png));
  const auto decoded = DecodeFile(path, ImageKind::Png);
  QVERIFY(decoded);
  QRgb expected = color;
  if (!expectedProfile.isEmpty()) {
    const std::optional<QRgb> converted = Transicc(expectedProfile, color);
    QVERIFY(converted);
    expected = *converted;
    QVERIFY(!Near(expected, color, 4));
  }
  const QRgb actual = decoded->image.pixel(8, 8);
  QVERIFY2(Near(actual, expected, 2), qPrintable(Describe(actual) + QStringLiteral(" for ") + Describe(expected)));
}

// A grey picture with a grey profile comes out as the profile says, in RGB.
void TestImageFinish::grayProfile() {
  PngSpec spec;
  spec.width = 8;
  spec.height = 8;
  spec.colorType = 0; // PNG_COLOR_TYPE_GRAY
  spec.samples.fill(100, 64);
  const QString path = m_dir.filePath(QStringLiteral("gray.png"));
  QVERIFY(WriteBytes(path, MakePng(spec)));
  QVERIFY(ExifTool({QStringLiteral("-ICC_Profile<=") + kGray}, path));
  const QByteArray out = Run(
      QStringLiteral("transicc"),
      {QStringLiteral("-i") + kGray, QStringLiteral("-o*sRGB"), QStringLiteral("-t0"), QStringLiteral("-s")}, "100\n");
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("R=(-?[0-9.]+) G=(-?[0-9.]+) B=(-?[0-9.]+)")).match(QString::fromUtf8(out));
  QVERIFY2(match.hasMatch(), out.constData());
  const QRgb expected =
      qRgb(int(std::lround(match.captured(1).toDouble())), int(std::lround(match.captured(2).toDouble())),
           int(std::lround(match.captured(3).toDouble())));
  const auto decoded = DecodeFile(path, ImageKind::Png);
  QVERIFY(decoded);
  QCOMPARE(decoded->depth, 8);
  const QRgb actual = decoded->image.pixel(4, 4);
  QVERIFY2(Near(actual, expected, 2), qPrintable(Describe(actual) + QStringLiteral(" for ") + Describe(expected)));
}

// A palette picture has its colours converted, pixels and all.
void TestImageFinish::paletteProfile() {
  const QRgb olive = qRgb(120, 160, 90);
  const QRgb red = qRgb(200, 30, 40);
  PngSpec spec;
  spec.width = 4;
  spec.height = 2;
  spec.colorType = 3; // PNG_COLOR_TYPE_PALETTE
  spec.palette = {olive, red};
  spec.samples = {0, 1, 0, 1, 1, 0, 1, 0};
  const QString path = m_dir.filePath(QStringLiteral("palette.png"));
  QVERIFY(WriteBytes(path, WithProfile(MakePng(spec), false, ReadBytes(kAdobeRgb))));
  const auto decoded = DecodeFile(path, ImageKind::Png);
  QVERIFY(decoded);
  QCOMPARE(decoded->depth, 8);
  for (const auto &[at, stored] : {std::pair{QPoint(0, 0), olive}, {QPoint(1, 0), red}, {QPoint(0, 1), red}}) {
    const std::optional<QRgb> expected = Transicc(kAdobeRgb, stored);
    QVERIFY(expected);
    const QRgb actual = decoded->image.pixel(at);
    QVERIFY2(Near(actual, *expected, 2), qPrintable(Describe(actual) + QStringLiteral(" for ") + Describe(*expected)));
  }
}

void TestImageFinish::largePictureConvertedWhole_data() {
  QTest::addColumn<QString>("profile");
  QTest::addColumn<int>("format");
  QTest::newRow("matrix profile, 32 bits") << kAdobeRgb << int(QImage::Format_RGB32);
  QTest::newRow("matrix profile, 24 bits") << kProPhoto << int(QImage::Format_RGB888);
  QTest::newRow("grey profile") << kGray << int(QImage::Format_Grayscale8);
}

// A photo is converted in bands on several threads: every row comes out as the same colours
// converted in a picture of one row.
void TestImageFinish::largePictureConvertedWhole() {
  QFETCH(QString, profile);
  QFETCH(int, format);
  const QByteArray icc = ReadBytes(profile);
  QVERIFY(!icc.isEmpty());
  const int width = 1024, height = 2999; // three million pixels, in bands that do not divide it
  QImage row = Noise(width, 1).convertToFormat(QImage::Format(format));
  QImage large(width, height, QImage::Format(format));
  for (int y = 0; y < height; ++y)
    std::memcpy(large.scanLine(y), row.constScanLine(0), std::size_t(row.bytesPerLine()));
  QVERIFY(ConvertToSrgb(row, icc));
  QVERIFY(ConvertToSrgb(large, icc));
  QCOMPARE(large.format(), row.format());
  for (int y = 0; y < height; ++y) {
    if (std::memcmp(large.constScanLine(y), row.constScanLine(0), std::size_t(row.bytesPerLine())) != 0)
      QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(y)));
  }
}

QTEST_GUILESS_MAIN(TestImageFinish)
#include "test_imagefinish.moc"
