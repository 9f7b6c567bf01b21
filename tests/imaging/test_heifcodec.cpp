// HEIF and AVIF files made by heif-enc, decoded by us and by heif-convert: the same pixels,
// the colour profile or nclx colour as an ICC profile, the EXIF block, and damaged or oversized
// files refused.
#include "imaging/imagefile.h"
#include "referencetools.h"

#include <QColorSpace>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kAdobeRgb = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");

// Offset of the first box of `type` from `from` on (its size field), or -1.
qsizetype FindBox(const QByteArray &file, const char *type, qsizetype from = 0) {
  const qsizetype at = file.indexOf(QByteArray(type, 4), from + 4);
  return at < 4 ? -1 : at - 4;
}

void PutBigEndian32(QByteArray &data, qsizetype offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    data[offset + i] = char(value >> (24 - 8 * i) & 0xff);
}

void PutBigEndian16(QByteArray &data, qsizetype offset, std::uint16_t value) {
  data[offset] = char(value >> 8);
  data[offset + 1] = char(value & 0xff);
}

std::uint32_t ReadBigEndian32(const QByteArray &data, qsizetype offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value = value << 8 | std::uint8_t(data[offset + i]);
  return value;
}

} // namespace

class TestHeifCodec : public QObject {
  Q_OBJECT

private slots:
  void decodesAsHeifConvert_data();
  void decodesAsHeifConvert();
  void colourBecomesProfile_data();
  void colourBecomesProfile();
  void exifKeptAndNotApplied();
  void damagedFilesGiveNoPicture_data();
  void damagedFilesGiveNoPicture();
  void oversizedPictureRefused_data();
  void oversizedPictureRefused();
  void oversizedCodedFrameRefused();

private:
  // Writes `source` as a PNG and encodes it with heif-enc and `options` into `name`.
  QString encode(const QImage &source, const QString &name, const QStringList &options);
  QTemporaryDir m_dir;
};

QString TestHeifCodec::encode(const QImage &source, const QString &name, const QStringList &options) {
  return MakeThroughPng(m_dir.path(), source, name, QStringLiteral("heif-enc"),
                        options + QStringList{QStringLiteral("%in"), QStringLiteral("-o"), QStringLiteral("%out")});
}

void TestHeifCodec::decodesAsHeifConvert_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QImage>("source");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<int>("depth");
  QTest::newRow("heic") << "a.heic" << TestPhoto(64, 48) << QStringList{"-q", "80"} << 24;
  QTest::newRow("heic of odd size") << "b.heic" << TestPhoto(61, 45) << QStringList{"-q", "80"} << 24;
  QTest::newRow("heic with alpha") << "c.heic" << TestPhoto(64, 48, true) << QStringList{"-q", "90"} << 32;
  // heif-enc takes the PNG's samples as they are: premultiplied ones, written as if they were not.
  QImage premultiplied = TestPhoto(64, 48, true).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  premultiplied.reinterpretAsFormat(QImage::Format_ARGB32);
  QTest::newRow("heic with premultiplied alpha")
      << "c2.heic" << premultiplied << QStringList{"-L", "-p", "chroma=444", "--premultiplied-alpha"} << 32;
  QTest::newRow("heic lossless") << "d.heic" << TestPhoto(40, 30) << QStringList{"-L", "-p", "chroma=444"} << 24;
  QTest::newRow("heic 10 bits") << "e.heic" << TestPhoto(64, 48).convertToFormat(QImage::Format_RGBX64)
                                << QStringList{"-b", "10"} << 30;
  // Debian's aom encoder takes AVIF in 4:2:2 only; its decoder reads them all.
  QTest::newRow("avif") << "f.avif" << TestPhoto(64, 48) << QStringList{"-p", "chroma=422"} << 24;
}

void TestHeifCodec::decodesAsHeifConvert() {
  QFETCH(QString, name);
  QFETCH(QImage, source);
  QFETCH(QStringList, options);
  QFETCH(int, depth);
  const QString path = encode(source, name, options);
  QVERIFY(!path.isEmpty());
  const ReferenceDecode both = DecodeBesideTool(path, source, depth, QStringLiteral("heif-convert"),
                                                {QStringLiteral("%in"), QStringLiteral("%out")});
  QVERIFY2(both.problem.isEmpty(), qPrintable(both.problem));
  const QImage &expected = both.expected;
  const std::optional<DecodedImage> &decoded = both.decoded;
  // heif-convert writes ten-bit pictures in sixteen bits: they meet within rounding.
  if (!options.contains(QStringLiteral("--premultiplied-alpha"))) {
    const int difference = MaxChannelDifference(decoded->image, expected);
    QVERIFY2(difference >= 0 && difference <= 1, qPrintable(QString::number(difference)));
    return;
  }
  // heif-convert writes premultiplied samples as they are; ours are the same samples, known as
  // premultiplied, and so the straight picture the file was made of, within the rounding that
  // premultiplying by a faint alpha brings.
  QImage samples = decoded->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  samples.reinterpretAsFormat(QImage::Format_ARGB32);
  QVERIFY(decoded->image.format() == QImage::Format_RGBA8888_Premultiplied);
  QCOMPARE(MaxChannelDifference(samples, expected), 0);
  const int difference = MaxChannelDifference(decoded->image, TestPhoto(64, 48, true));
  QVERIFY2(difference >= 0 && difference <= 8, qPrintable(QString::number(difference)));
}

void TestHeifCodec::colourBecomesProfile_data() {
  QTest::addColumn<int>("nclxPrimaries"); // 0: none; -1: the source's ICC profile, through heif-enc
  QTest::addColumn<int>("nclxTransfer");
  QTest::addColumn<bool>("profiled");
  QTest::addColumn<int>("primaries");
  QTest::addColumn<int>("transfer");
  QTest::newRow("no colour") << 0 << 0 << false << 0 << 0;
  QTest::newRow("nclx sRGB") << 1 << 13 << false << 0 << 0;
  QTest::newRow("nclx Display P3") << 12 << 13 << true << int(QColorSpace::Primaries::DciP3D65)
                                   << int(QColorSpace::TransferFunction::SRgb);
  QTest::newRow("nclx BT.2020 linear") << 9 << 8 << true << int(QColorSpace::Primaries::Custom)
                                       << int(QColorSpace::TransferFunction::Linear);
  QTest::newRow("nclx sRGB primaries, linear")
      << 1 << 8 << true << int(QColorSpace::Primaries::SRgb) << int(QColorSpace::TransferFunction::Linear);
  QTest::newRow("nclx PQ, taken as sRGB") << 9 << 16 << false << 0 << 0;
  QTest::newRow("ICC from the source") << -1 << 0 << true << int(QColorSpace::Primaries::AdobeRgb)
                                       << int(QColorSpace::TransferFunction::Gamma);
}

void TestHeifCodec::colourBecomesProfile() {
  QFETCH(int, nclxPrimaries);
  QFETCH(int, nclxTransfer);
  QFETCH(bool, profiled);
  QFETCH(int, primaries);
  QFETCH(int, transfer);
  QImage source = TestPhoto(32, 24);
  const QByteArray adobe = ReadBytes(kAdobeRgb);
  QVERIFY(!adobe.isEmpty());
  const QString name = QStringLiteral("colour-%1.heic").arg(QTest::currentDataTag()).replace(' ', '_');
  QString path = m_dir.filePath(name);
  if (nclxPrimaries > 0) {
    QVERIFY(EncodeHeicInProcess(source, path, HeicNclx{nclxPrimaries, nclxTransfer}));
  } else {
    if (nclxPrimaries < 0)
      source.setColorSpace(QColorSpace::fromIccProfile(adobe));
    path = encode(source, name, {});
  }
  QVERIFY(!path.isEmpty());
  const std::optional<DecodedImage> decoded = DecodeHeif(ReadBytes(path));
  QVERIFY(decoded);
  QCOMPARE(!decoded->iccProfile.isEmpty(), profiled);
  if (!profiled)
    return;
  const QColorSpace space = QColorSpace::fromIccProfile(decoded->iccProfile);
  QVERIFY(space.isValid());
  QCOMPARE(int(space.primaries()), primaries);
  QCOMPARE(int(space.transferFunction()), transfer);
  if (nclxPrimaries < 0)
    QCOMPARE(space, QColorSpace::fromIccProfile(adobe));
}

void TestHeifCodec::exifKeptAndNotApplied() {
  // A JPEG whose EXIF says "turn a quarter clockwise": heif-enc keeps the block but turns
  // nothing, and the HEIF picture's own transforms are all that count.
  const QString jpeg = m_dir.filePath(QStringLiteral("turned.jpg"));
  QVERIFY(TestPhoto(40, 30).save(jpeg, "JPEG", 95));
  QString errors;
  QVERIFY2(RunTool(QStringLiteral("exiftool"),
                   {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-n"),
                    QStringLiteral("-Orientation=6"), jpeg},
                   &errors),
           qPrintable(errors));
  const QString path = m_dir.filePath(QStringLiteral("turned.heic"));
  QVERIFY2(RunTool(QStringLiteral("heif-enc"), {jpeg, QStringLiteral("-o"), path}, &errors), qPrintable(errors));
  const QString reference = path + QStringLiteral(".out.png");
  QVERIFY2(RunTool(QStringLiteral("heif-convert"), {path, reference}, &errors), qPrintable(errors));

  const std::optional<DecodedImage> decoded = DecodeHeif(ReadBytes(path));
  QVERIFY(decoded);
  QCOMPARE(decoded->orientation, 1);
  QCOMPARE(decoded->image.size(), QImage(reference).size());
  QVERIFY(decoded->exif.startsWith("II*") || decoded->exif.startsWith("MM"));
  // The orientation entry (tag 0x0112, a short of value 6) is in the block as written.
  const bool little = decoded->exif.startsWith("II");
  const QByteArray entry = little ? QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00", 10)
                                  : QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06", 10);
  QVERIFY(decoded->exif.contains(entry));
}

void TestHeifCodec::damagedFilesGiveNoPicture_data() {
  QTest::addColumn<QString>("damage");
  AddDamageRows();
}

void TestHeifCodec::damagedFilesGiveNoPicture() {
  QFETCH(QString, damage);
  const QString path = encode(TestPhoto(64, 48), QStringLiteral("damaged-%1.heic").arg(damage), {});
  QVERIFY(!path.isEmpty());
  QVERIFY(DecodeHeif(ReadBytes(path)));
  const QByteArray data = Damaged(ReadBytes(path), damage, 32, 40);
  QVERIFY(!DecodeHeif(data));
  QVERIFY(WriteBytes(path, data));
  QVERIFY(!DecodeFile(path, ImageKind::Heif));
}

void TestHeifCodec::oversizedPictureRefused_data() {
  QTest::addColumn<int>("side");
  // Above the pixel limit.
  QTest::newRow("declared 20,000 x 20,000") << 20000;
  // Below what its coded stream holds, as a decompression bomb declares itself.
  QTest::newRow("declared 16 x 16, coded 400 x 300") << 16;
}

void TestHeifCodec::oversizedPictureRefused() {
  QFETCH(int, side);
  const QString path = encode(TestPhoto(400, 300), QStringLiteral("declared-%1.heic").arg(side), {});
  QVERIFY(!path.isEmpty());
  QByteArray data = ReadBytes(path);
  QVERIFY(DecodeHeif(data));
  // The pictures' declared sizes are their ispe boxes.
  int patched = 0;
  for (qsizetype ispe = FindBox(data, "ispe"); ispe > 0; ispe = FindBox(data, "ispe", ispe + 8), ++patched) {
    PutBigEndian32(data, ispe + 12, std::uint32_t(side));
    PutBigEndian32(data, ispe + 16, std::uint32_t(side));
  }
  QVERIFY(patched > 0);
  QVERIFY(!DecodeHeif(data));
}

namespace {

// The bits of a NAL unit's payload, without its emulation prevention bytes, and back.
QList<int> PayloadBits(const QByteArray &nal) {
  QList<int> bits;
  int zeros = 0;
  for (qsizetype i = 2; i < nal.size(); ++i) {
    const auto byte = std::uint8_t(nal[i]);
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    for (int b = 7; b >= 0; --b)
      bits.append((byte >> b) & 1);
  }
  return bits;
}

QByteArray NalOf(const QByteArray &header, const QList<int> &bits) {
  QByteArray nal = header;
  int zeros = 0;
  for (qsizetype i = 0; i + 8 <= bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (int b = 0; b < 8; ++b)
      byte = std::uint8_t(byte << 1 | bits[i + b]);
    if (zeros >= 2 && byte <= 3) {
      nal.append('\3');
      zeros = 0;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    nal.append(char(byte));
  }
  return nal;
}

int ReadGolomb(const QList<int> &bits, qsizetype &at) {
  int zeros = 0;
  while (bits[at++] == 0)
    ++zeros;
  int value = 1;
  for (int i = 0; i < zeros; ++i)
    value = value << 1 | bits[at++];
  return value - 1;
}

QList<int> Golomb(int value) {
  QList<int> bits;
  for (unsigned v = unsigned(value) + 1; v; v >>= 1)
    bits.prepend(int(v & 1));
  return QList<int>(bits.size() - 1, 0) + bits;
}

} // namespace

// A file that declares a small picture while its HEVC parameter set declares a frame of 20,000
// by 20,000, which the decoder would allocate as told: refused before decoding.
void TestHeifCodec::oversizedCodedFrameRefused() {
  const QString path = encode(TestPhoto(64, 48), QStringLiteral("coded-frame.heic"), {});
  QVERIFY(!path.isEmpty());
  QByteArray data = ReadBytes(path);
  QVERIFY(DecodeHeif(data));
  // The sequence parameter set, the one NAL unit of its array in the decoder configuration.
  const qsizetype hvcc = FindBox(data, "hvcC");
  QVERIFY(hvcc > 0);
  const qsizetype array = data.indexOf(QByteArray("\x21\x00\x01", 3), hvcc + 8 + 23);
  QVERIFY(array > 0);
  const qsizetype nalAt = array + 5;
  const int nalSize = std::uint8_t(data[array + 3]) << 8 | std::uint8_t(data[array + 4]);
  const QByteArray sps = data.mid(nalAt, nalSize);
  QList<int> bits = PayloadBits(sps);
  // Up to the frame's size: the set's and video set's numbers, the profile and level (one layer
  // here) and the chroma format.
  QCOMPARE((bits[4] << 2 | bits[5] << 1 | bits[6]), 0);
  qsizetype at = 8 + 88 + 8;
  ReadGolomb(bits, at);
  QVERIFY(ReadGolomb(bits, at) != 3);
  const qsizetype sizeAt = at;
  QCOMPARE(ReadGolomb(bits, at), 64);
  QCOMPARE(ReadGolomb(bits, at), 64); // 48 rows coded as whole blocks
  // 20,000 takes 16 bits more than 64 in Exp-Golomb: four bytes in all.
  bits = bits.first(sizeAt) + Golomb(20000) + Golomb(20000) + bits.sliced(at);
  const QByteArray larger = NalOf(sps.first(2), bits);
  QCOMPARE(larger.size(), sps.size() + 4);
  data.replace(nalAt, nalSize, larger);
  PutBigEndian16(data, array + 3, std::uint16_t(larger.size()));
  // The boxes around it grow by those four bytes; the file type box drops its last compatible
  // brand, so that the coded data stays where the item locations say.
  for (const char *name : {"meta", "iprp", "ipco", "hvcC"}) {
    const qsizetype box = FindBox(data, name);
    QVERIFY(box >= 0 && box < nalAt);
    PutBigEndian32(data, box, ReadBigEndian32(data, box) + 4);
  }
  QCOMPARE(data.mid(16, 12), QByteArray("mif1heicmiaf"));
  PutBigEndian32(data, 0, ReadBigEndian32(data, 0) - 4);
  data.remove(ReadBigEndian32(data, 0), 4);
  QVERIFY(!DecodeHeif(data));
  QVERIFY(WriteBytes(path, data));
  QVERIFY(!DecodeFile(path, ImageKind::Heif));
}

QTEST_GUILESS_MAIN(TestHeifCodec)
#include "test_heifcodec.moc"
