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
  void oversizedCodedFrameRefused_data();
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

// `value` in `count` bits, and the number `count` bits from `at` hold.
QList<int> Fixed(int value, int count) {
  QList<int> bits;
  for (int b = count - 1; b >= 0; --b)
    bits.append((value >> b) & 1);
  return bits;
}

int ReadFixed(const QList<int> &bits, qsizetype &at, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i)
    value = value << 1 | bits[at++];
  return value;
}

QList<int> BitsOf(const QByteArray &bytes) {
  QList<int> bits;
  for (const char byte : bytes) {
    for (int b = 7; b >= 0; --b)
      bits.append((std::uint8_t(byte) >> b) & 1);
  }
  return bits;
}

// Bits ending in their stop bit, padded to whole bytes; the stop bit is what ends a parameter
// set or sequence header, whatever its length.
QByteArray BytesOf(QList<int> bits) {
  while (!bits.isEmpty() && bits.last() == 0)
    bits.removeLast();
  bits.append(QList<int>((8 - bits.size() % 8) % 8, 0));
  QByteArray bytes;
  for (qsizetype at = 0; at < bits.size();)
    bytes.append(char(ReadFixed(bits, at, 8)));
  return bytes;
}

QByteArray Leb128(std::uint32_t value) {
  QByteArray bytes;
  do {
    bytes.append(char((value & 0x7f) | (value > 0x7f ? 0x80 : 0)));
    value >>= 7;
  } while (value);
  return bytes;
}

std::uint64_t ReadBigEndian(const QByteArray &data, qsizetype offset, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i)
    value = value << 8 | std::uint8_t(data[offset + i]);
  return value;
}

void PutBigEndian(QByteArray &data, qsizetype offset, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i)
    data[offset + i] = char(value >> (8 * (size - 1 - i)) & 0xff);
}

// Replaces `removed` bytes at `at`, held by the box that starts at `box`, with `inserted`: that
// box and those around it grow, and the item locations move with the bytes after `at` (those of
// the iloc box, versions 0 and 1, in the file itself).
void Splice(QByteArray &file, qsizetype box, qsizetype at, qsizetype removed, const QByteArray &inserted) {
  const qsizetype delta = inserted.size() - removed;
  const auto after = [&](std::uint64_t offset) { return offset > std::uint64_t(at); };
  const qsizetype iloc = FindBox(file, "iloc");
  const int version = std::uint8_t(file[iloc + 8]);
  const int offsetSize = std::uint8_t(file[iloc + 12]) >> 4, lengthSize = file[iloc + 12] & 15;
  const int baseSize = std::uint8_t(file[iloc + 13]) >> 4, indexSize = version == 1 ? file[iloc + 13] & 15 : 0;
  qsizetype field = iloc + 16;
  for (int items = int(ReadBigEndian(file, iloc + 14, 2)); items > 0; --items) {
    const bool inFile = version == 0 || (file[field + 3] & 15) == 0;
    field += version == 1 ? 6 : 4;
    const std::uint64_t base = ReadBigEndian(file, field, baseSize);
    const bool baseMoves = inFile && after(base);
    if (baseMoves)
      PutBigEndian(file, field, base + delta, baseSize);
    field += baseSize;
    const int extents = int(ReadBigEndian(file, field, 2));
    field += 2;
    for (int e = 0; e < extents; ++e) {
      field += indexSize;
      const std::uint64_t offset = ReadBigEndian(file, field, offsetSize);
      const std::uint64_t length = ReadBigEndian(file, field + offsetSize, lengthSize);
      if (inFile && !baseMoves && after(base + offset))
        PutBigEndian(file, field, offset + delta, offsetSize);
      else if (inFile && !baseMoves && after(base + offset + length))
        PutBigEndian(file, field + offsetSize, length + delta, lengthSize);
      field += offsetSize + lengthSize;
    }
  }
  for (qsizetype start = 0;;) {
    const auto size = qsizetype(ReadBigEndian32(file, start));
    if (box >= start + size) {
      start += size;
      continue;
    }
    PutBigEndian32(file, start, std::uint32_t(size + delta));
    if (start == box)
      break;
    start += file.mid(start + 4, 4) == "meta" ? 12 : 8;
  }
  file.replace(at, removed, inserted);
}

// `file` made by heif-enc, with the frame its HEVC decoder configuration declares (the sequence
// parameter set of its hvcC) made `frame`, or left at its size when `frame` is empty; with `cropped`,
// the set's conformance window crops that frame back to the coded picture's size, so that the
// decoder gives the picture as before. Empty when the set is not as heif-enc writes it.
QByteArray WithHevcFrame(QByteArray file, QSize frame, bool cropped) {
  const qsizetype hvcc = FindBox(file, "hvcC");
  const qsizetype array = hvcc < 0 ? -1 : file.indexOf(QByteArray("\x21\x00\x01", 3), hvcc + 8 + 23);
  if (array < 0)
    return {};
  const qsizetype nalAt = array + 5;
  const auto nalSize = qsizetype(ReadBigEndian(file, array + 3, 2));
  const QByteArray sps = file.mid(nalAt, nalSize);
  const QList<int> bits = PayloadBits(sps);
  // Up to the frame's size: the set's and video set's numbers, the profile and level (one layer
  // here) and the chroma format (4:2:0, so the window counts pairs of pixels).
  if ((bits[4] << 2 | bits[5] << 1 | bits[6]) != 0)
    return {};
  qsizetype at = 8 + 88 + 8;
  ReadGolomb(bits, at);
  if (ReadGolomb(bits, at) != 1)
    return {};
  const qsizetype sizeAt = at;
  const int width = ReadGolomb(bits, at);
  const int height = ReadGolomb(bits, at);
  if (frame.isEmpty())
    frame = QSize(width, height);
  const int frameWidth = frame.width(), frameHeight = frame.height();
  QList<int> rewritten = bits.first(sizeAt) + Golomb(frameWidth) + Golomb(frameHeight);
  if (cropped && frame != QSize(width, height)) {
    if (bits[at++] != 0) // no window of its own
      return {};
    rewritten +=
        QList<int>{1} + Golomb(0) + Golomb((frameWidth - width) / 2) + Golomb(0) + Golomb((frameHeight - height) / 2);
  }
  rewritten += bits.sliced(at);
  const QByteArray nal = NalOf(sps.first(2), BitsOf(BytesOf(rewritten)));
  QByteArray field(2, '\0');
  PutBigEndian16(field, 0, std::uint16_t(nal.size()));
  Splice(file, hvcc, nalAt - 2, nalSize + 2, field + nal);
  return file;
}

// `file` made by heif-enc, with the frame its AV1 stream declares (the largest frame of its
// sequence header) made `frame`, or left at its size when `frame` is empty, in sixteen bits a
// side, at `place`: in its item's data ("item"), or in a sequence header added before the item's
// own ("item, before its own") or to its decoder configuration ("av1C"), the item's own left as
// it was. Empty when the stream is not as heif-enc writes it.
QByteArray WithAv1Frame(QByteArray file, QSize frame, const QString &place) {
  // The item's data, all of the media data box: a temporal delimiter, the sequence header, the
  // frame.
  const qsizetype mdat = FindBox(file, "mdat");
  if (mdat < 0 || file.mid(mdat + 8, 2) != QByteArray("\x12\x00", 2) || file[mdat + 10] != '\x0a' ||
      file[mdat + 11] & 0x80)
    return {};
  const qsizetype obuAt = mdat + 10;
  const int payloadSize = file[mdat + 11];
  const QList<int> bits = BitsOf(file.mid(obuAt + 2, payloadSize));
  // The profile, a still picture with the reduced header, the level, the sides' bit counts.
  if (bits[3] != 1 || bits[4] != 1)
    return {};
  qsizetype at = 10;
  const int widthBits = ReadFixed(bits, at, 4) + 1;
  const int heightBits = ReadFixed(bits, at, 4) + 1;
  const int width = ReadFixed(bits, at, widthBits) + 1;
  const int height = ReadFixed(bits, at, heightBits) + 1;
  if (frame.isEmpty())
    frame = QSize(width, height);
  const QByteArray payload = BytesOf(bits.first(10) + Fixed(15, 4) + Fixed(15, 4) + Fixed(frame.width() - 1, 16) +
                                     Fixed(frame.height() - 1, 16) + bits.sliced(at));
  const QByteArray obu = '\x0a' + Leb128(std::uint32_t(payload.size())) + payload;
  if (place == QStringLiteral("item")) {
    Splice(file, mdat, obuAt, 2 + payloadSize, obu);
  } else if (place == QStringLiteral("item, before its own")) {
    Splice(file, mdat, obuAt, 0, obu);
  } else {
    const qsizetype av1c = FindBox(file, "av1C");
    if (av1c < 0)
      return {};
    Splice(file, av1c, av1c + qsizetype(ReadBigEndian32(file, av1c)), 0, obu);
  }
  return file;
}

} // namespace

void TestHeifCodec::oversizedCodedFrameRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("place"); // where the frame is declared (WithAv1Frame)
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<bool>("cropped");
  // Far larger frames: libheif refuses them too, as it scans the coded streams against the
  // long side it is given (Debian's libheif 1.15 does; not every libheif does), and libde265
  // and dav1d fail on the first and last ones. These rows guard the refusal, not where it
  // happens. The 4,096 x 4,096 parameter set cropped to the picture is a decompression bomb:
  // libde265 allocates the frame and gives the small picture it holds.
  QTest::newRow("heic, parameter set 20,000 x 20,000") << "a.heic"
                                                       << "hvcC" << QSize(20000, 20000) << false;
  QTest::newRow("heic, parameter set 4,096 x 4,096 cropped to the picture") << "b.heic"
                                                                            << "hvcC" << QSize(4096, 4096) << true;
  QTest::newRow("avif, av1C sequence header 4,096 x 4,096") << "c.avif"
                                                            << "av1C" << QSize(4096, 4096) << false;
  QTest::newRow("avif, item's sequence header 4,096 x 4,096") << "d.avif"
                                                              << "item" << QSize(4096, 4096) << false;
  // Taller than the picture's height and padding, within its long side and padding: only our
  // bound, side by side, refuses these, and the files decode without it. The AV1 decoder goes
  // by the item's own sequence header in the end; the configuration's one is refused all the
  // same.
  QTest::newRow("heic, parameter set 64 x 192 cropped to the picture") << "e.heic"
                                                                       << "hvcC" << QSize(64, 192) << true;
  QTest::newRow("avif, av1C sequence header 64 x 192") << "f.avif"
                                                       << "av1C" << QSize(64, 192) << false;
  QTest::newRow("avif, item's data: a sequence header 64 x 192 before its own")
      << "g.avif"
      << "item, before its own" << QSize(64, 192) << false;
}

// A file that declares a small picture (64 x 48, its tile 64 x 64) while its decoder
// configuration or coded data declares a larger frame, which the decoder would allocate as
// told: refused before decoding. The same file declaring its coded frame's own size, written
// the same way, is read.
void TestHeifCodec::oversizedCodedFrameRefused() {
  QFETCH(QString, name);
  QFETCH(QString, place);
  QFETCH(QSize, frame);
  QFETCH(bool, cropped);
  const bool avif = name.endsWith(QStringLiteral(".avif"));
  const QString path = encode(TestPhoto(64, 48), QStringLiteral("coded-frame-") + name,
                              avif ? QStringList{"-p", "chroma=422"} : QStringList{});
  QVERIFY(!path.isEmpty());
  const QByteArray data = ReadBytes(path);
  const auto withFrame = [&](QSize declared) {
    return avif ? WithAv1Frame(data, declared, place) : WithHevcFrame(data, declared, cropped);
  };
  const QByteArray same = withFrame(QSize());
  QVERIFY(!same.isEmpty());
  QVERIFY(DecodeHeif(same));
  const QByteArray larger = withFrame(frame);
  QVERIFY(!larger.isEmpty());
  QVERIFY(!DecodeHeif(larger));
  QVERIFY(WriteBytes(path, larger));
  QVERIFY(!DecodeFile(path, ImageKind::Heif));
}

QTEST_GUILESS_MAIN(TestHeifCodec)
#include "test_heifcodec.moc"
