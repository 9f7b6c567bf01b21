// Image encoding: each format reads back through our own decoders with its size and colours,
// the file's extension chooses the format, and a write that cannot happen leaves the earlier
// file as it was.
#include "fulldisk.h"
#include "imaging/imagefile.h"
#include "imaging/imagewriter.h"
#include "testfiles.h"

#include <QtTest>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Picks the encoder and decoder pair for one test row. Tests using it work on bytes in memory, so
// no file name or extension takes part.
enum class Format { Bmp, Jpeg, Png };

// Calls the format's encoder directly; an encoder that refuses the picture passes its empty
// optional on to the test. JPEG is written at quality 90, which the tolerances in the rows have to
// allow for.
std::optional<QByteArray> Encode(Format format, const QImage &image) {
  switch (format) {
    case Format::Bmp: return EncodeBmp(image);
    case Format::Jpeg: return EncodeJpeg(image, 90);
    case Format::Png: return EncodePng(image);
  }
  // Reached only for a value outside the three enumerators; it keeps the function from running off
  // its end without a result.
  return std::nullopt;
}

// The format comes from the caller and is not found from the data, so bytes written in a different
// format go to the decoder the row names.
std::optional<DecodedImage> Decode(Format format, const QByteArray &data) {
  switch (format) {
    case Format::Bmp: return DecodeBmp(data);
    case Format::Jpeg: return DecodeJpeg(data);
    case Format::Png: return DecodePng(data);
  }
  return std::nullopt;
}

// Gradients, so JPEG keeps them close; sides that make every row need padding in a BMP.
QImage Gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  // Integer division keeps red and green below 255: at width 61 the last column has red 60 * 255 /
  // 61 = 250. A picture of one pixel is simply (0, 0, 200).
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 200));
  return image;
}

// Walks the pixels of `a` and reads `b` at the same places, so the sizes must be compared first,
// as the callers do. Alpha is left out.
int LargestDifference(const QImage &a, const QImage &b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // The worst single channel counts, not the sum: (10, 20, 30) against (12, 15, 30) gives 5.
      largest = std::max(
          {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

// A file that cannot be opened and an empty one both give an empty array, so callers compare with
// bytes that are not empty.
QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// exiftool run on `path` with `arguments`; its standard output, or nothing when it fails.
QByteArray ExifTool(const QStringList &arguments, const QString &path) {
  QProcess process;
  process.start(QStringLiteral("exiftool"), arguments + QStringList{path});
  // Waits up to a minute. A program that could not start, one still running by then, a crash and a
  // non-zero exit code all give the same empty answer.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return {};
  return process.readAllStandardOutput().isEmpty() ? QByteArray("ok") : process.readAllStandardOutput();
}

// Every tag exiftool reads from `path`, as numbers where it can.
QJsonObject Tags(const QString &path) {
  QProcess process;
  // -n keeps values as numbers, so an orientation is 1 and not a phrase, and coordinates are
  // decimal degrees. -j answers an array with one object per file, hence the first element below.
  process.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"), path});
  process.waitForFinished(60000);
  return QJsonDocument::fromJson(process.readAllStandardOutput()).array().at(0).toObject();
}

// A TIFF directory entry as a test writes it: `value` holds the `count` values in the block's
// byte order, inline when they fit four bytes.
struct TiffEntry {
  quint16 tag;
  quint16 type; // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG
  // Counts values, not bytes: two SHORTs have count 2 in four bytes, and "Canon" with its closing
  // NUL has count 6.
  quint32 count;
  QByteArray value;
};

// Builds the pieces of a TIFF block in either byte order. Offsets in such a block count from its
// first byte, so the caller must place each directory exactly at the offset it gave to Directory,
// the first one right behind the header's eight bytes.
class TiffWriter {
public:
  explicit TiffWriter(bool bigEndian) : m_big(bigEndian) {}
  QByteArray U16(quint32 v) const {
    // Only the low 16 bits are kept. The tag 0x0112 becomes 01 12 in big-endian order and 12 01 in
    // little-endian.
    const char bytes[2] = {char(m_big ? v >> 8 : v), char(m_big ? v : v >> 8)};
    return QByteArray(bytes, 2);
  }
  // Orders the two halves, and U16 orders the bytes within each, so both follow the same flag.
  QByteArray U32(quint32 v) const { return m_big ? U16(v >> 16) + U16(v & 0xffff) : U16(v & 0xffff) + U16(v >> 16); }
  QByteArray Shorts(std::initializer_list<quint32> values) const {
    QByteArray bytes;
    for (quint32 v : values)
      bytes += U16(v);
    return bytes;
  }
  QByteArray Longs(std::initializer_list<quint32> values) const {
    QByteArray bytes;
    for (quint32 v : values)
      bytes += U32(v);
    return bytes;
  }
  // The directory at `offset`, its values that do not fit inline right behind it.
  QByteArray Directory(const QList<TiffEntry> &entries, quint32 offset) const {
    QByteArray head = U16(quint32(entries.size()));
    QByteArray tail;
    // Where the tail will start: two bytes of entry count, twelve per entry and four for the next
    // directory's offset. Three entries at offset 8 put it at 8 + 2 + 36 + 4 = 50.
    const quint32 valuesAt = offset + 2 + 12 * quint32(entries.size()) + 4;
    for (const TiffEntry &e : entries) {
      head += U16(e.tag) + U16(e.type) + U32(e.count);
      if (e.value.size() <= 4) {
        // A short value stands at the start of the four-byte field and is filled up behind, in
        // both byte orders: a big-endian SHORT 6 is 00 06 00 00.
        head += e.value + QByteArray(4 - e.value.size(), '\0');
      } else {
        // The offset is taken before the value is appended, while the tail's size is still the
        // place where this value will begin.
        head += U32(valuesAt + quint32(tail.size()));
        tail += e.value;
      }
    }
    // The zero says that no further directory is chained behind this one. It has to stand between
    // the entries and the tail, as `valuesAt` counts it.
    return head + U32(0) + tail;
  }
  // The byte order mark, the number 42 in that order ('*' is 42) and the first directory's offset,
  // 8. The explicit length is needed because the text holds a NUL.
  QByteArray Header() const { return (m_big ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4)) + U32(8); }

private:
  // Fixed for the writer's life, so all pieces made by one writer share a byte order.
  bool m_big;
};

// Reads a TIFF number of `size` bytes at `at` of `block`.
quint32 TiffNumber(const QByteArray &block, qsizetype at, int size) {
  // The block's first letter decides the order, so `block` must be the whole block and not a
  // slice. The caller makes sure that `at` and `size` stay inside it.
  const bool big = block.startsWith('M');
  quint32 v = 0;
  for (int i = 0; i < size; ++i) {
    // Takes the most significant byte first in either order. For the little-endian SHORT 06 00 it
    // reads 00, then 06, and gives 6.
    const quint32 byte = uchar(block.at(at + (big ? i : size - 1 - i)));
    v = v << 8 | byte;
  }
  return v;
}

// Every orientation entry of IFD0 and of the Exif directory in `block`, as a viewer walking the
// block meets them: "type count first-value" each.
QStringList Orientations(const QByteArray &block) {
  QStringList found;
  // A block too short for a header gets directory 0, which the range check in the loop turns away,
  // so the result is an empty list.
  QList<quint32> directories{block.size() >= 8 ? TiffNumber(block, 4, 4) : 0};
  // The list can grow while it is walked, as IFD0 may add the Exif directory. The limit of two
  // ends the walk there.
  for (int d = 0; d < directories.size() && d < 2; ++d) {
    const qsizetype at = directories[d];
    // An offset inside the header, or one that leaves no room for the entry count, is passed over.
    if (at < 8 || at + 2 > block.size())
      continue;
    const quint32 n = TiffNumber(block, at, 2);
    // Stops at the first entry that does not fit whole, whatever number the directory claims to
    // hold.
    for (quint32 i = 0; i < n && at + 2 + 12 * (i + 1) <= block.size(); ++i) {
      const qsizetype e = at + 2 + 12 * i;
      const quint32 tag = TiffNumber(block, e, 2), type = TiffNumber(block, e + 2, 2),
                    count = TiffNumber(block, e + 4, 4);
      // Only IFD0's pointer is followed; the same tag inside the Exif directory is not.
      if (d == 0 && tag == 0x8769)
        directories.append(TiffNumber(block, e + 8, 4));
      if (tag != 0x0112)
        continue;
      const int size = type == 3 ? 2 : type == 4 ? 4 : 1;
      // Up to four bytes the value lies in the entry itself, beyond that the entry holds its
      // offset. Two SHORTs are inline, three take six bytes and are not. The product is made in 64
      // bits so that a huge count cannot wrap round to a small size.
      const qsizetype value = qint64(count) * size <= 4 ? e + 8 : TiffNumber(block, e + 8, 4);
      // An entry whose value lies outside the block is still listed, with 0 as its value, so it
      // cannot go unnoticed when the entries are compared.
      found << QStringLiteral("%1 %2 %3")
                   .arg(type)
                   .arg(count)
                   .arg(value + size <= block.size() ? TiffNumber(block, value, size) : 0);
    }
  }
  return found;
}

} // namespace

// Lets the enum travel in a QVariant, as test columns and QFETCH need. The macro specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Format)

class TestImageWriter : public QObject {
  Q_OBJECT

private slots:
  void readsBack_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("bmp") << Format::Bmp << 0;
    QTest::newRow("png") << Format::Png << 0;
    // BMP and PNG lose nothing and must match exactly; JPEG may be off by up to 12 in a channel.
    QTest::newRow("jpeg") << Format::Jpeg << 12;
  }
  void readsBack() {
    QFETCH(Format, format);
    QFETCH(int, tolerance);
    // A row of 61 pixels takes 183 bytes, which a BMP pads to 184. One pixel is the smallest
    // picture, and the last is taller than it is wide.
    for (const QSize size : {QSize(61, 43), QSize(1, 1), QSize(480, 640)}) {
      const QImage image = Gradient(size.width(), size.height());
      const std::optional<QByteArray> data = Encode(format, image);
      QVERIFY(data);
      const std::optional<DecodedImage> back = Decode(format, *data);
      QVERIFY(back);
      QCOMPARE(back->image.size(), size);
      QCOMPARE(back->depth, 24);
      QVERIFY2(LargestDifference(image, back->image) <= tolerance,
               qPrintable(QString::number(LargestDifference(image, back->image))));
    }
  }

  // The same formats and tolerances serve here, so a row added there is tested here too.
  void transparencyIsLaidOnWhite_data() { readsBack_data(); }
  void transparencyIsLaidOnWhite() {
    QFETCH(Format, format);
    QFETCH(int, tolerance);
    QImage image(16, 16, QImage::Format_ARGB32);
    // Qt::transparent is black with no opacity. An encoder that merely dropped the alpha would
    // give 0 where 255 is expected, far outside either tolerance.
    image.fill(Qt::transparent);
    const std::optional<DecodedImage> back = Decode(format, Encode(format, image).value_or(QByteArray()));
    QVERIFY(back);
    QVERIFY(std::abs(qRed(back->image.pixel(8, 8)) - 255) <= tolerance);
    QVERIFY(std::abs(qBlue(back->image.pixel(8, 8)) - 255) <= tolerance);
  }

  void emptyPictureGivesNoFile() {
    QVERIFY(!EncodeBmp(QImage()));
    QVERIFY(!EncodeJpeg(QImage()));
    QVERIFY(!EncodePng(QImage()));
  }

  // Quality 90 scales the standard luminance table by 0.2: its first value, 16, becomes 3.
  void jpegIsQuality90() {
    const QByteArray data = EncodeJpeg(Gradient(32, 32), 90).value_or(QByteArray());
    // From the marker on come two marker bytes, two of length, one with the precision and table
    // number, then the table's values; hence the offsets 4 and 5 below.
    const qsizetype dqt = FindJpegMarker(data, 0xdb);
    QVERIFY(dqt >= 0);
    QCOMPARE(int(uchar(data[dqt + 4])), 0); // 8-bit table 0
    QCOMPARE(int(uchar(data[dqt + 5])), 3);
  }

  void extensionChoosesTheFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("bmp") << "x.bmp" << QByteArray("BM");
    QTest::newRow("jpg") << "x.jpg" << QByteArray("\xff\xd8\xff");
    QTest::newRow("jpeg in capitals") << "x.JPEG" << QByteArray("\xff\xd8\xff");
    QTest::newRow("png") << "tourne.png" << QByteArray("\x89PNG");
    QTest::newRow("Png") << "Photo d'été.Png" << QByteArray("\x89PNG");
  }
  void extensionChoosesTheFormat() {
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QImage image = Gradient(40, 30);
    // WriteImageFile answers an empty string on success and the text of the problem otherwise.
    QCOMPARE(WriteImageFile(path, image), QString());
    QVERIFY(ReadAll(path).startsWith(magic));
    const std::optional<DecodedImage> back = DecodeFile(path, ImageKindFromPath(path));
    QVERIFY(back);
    QCOMPARE(back->image.size(), QSize(40, 30));
    // Written again over the first: the file is replaced.
    QCOMPARE(WriteImageFile(path, Gradient(20, 10)), QString());
    QCOMPARE(DecodeFile(path, ImageKindFromPath(path))->image.size(), QSize(20, 10));
  }

  void failedWritesKeepTheEarlierFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("no known extension") << "photo.tiff";
    QTest::newRow("no extension at all") << "photo";
    QTest::newRow("a folder in its place") << "dossier.png";
  }
  void failedWritesKeepTheEarlierFile() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The row's name tells which obstacle to set up: a folder at the target path, or an earlier
    // file under a name with no supported extension.
    if (name.startsWith(QLatin1String("dossier"))) {
      QVERIFY(QDir().mkdir(path));
    } else {
      // Declared inside this block so that it is closed, and its text written out, before
      // WriteImageFile runs.
      QFile earlier(path);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
    }
    const QString problem = WriteImageFile(path, Gradient(8, 8));
    QVERIFY(!problem.isEmpty());
    QVERIFY2(problem.contains(path), qPrintable(problem));
    if (!name.startsWith(QLatin1String("dossier")))
      QCOMPARE(ReadAll(path), QByteArray("earlier"));
    // Only the earlier file or folder may be listed: a partial file left beside it would make two.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
  }

  void savingKeepsMetadata_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("keeps");
    QTest::newRow("jpeg") << QStringLiteral("saved.jpg") << true;
    QTest::newRow("png") << QStringLiteral("saved.png") << true;
    QTest::newRow("bmp, which has no place for it") << QStringLiteral("saved.bmp") << false;
  }

  // A camera's portrait photo, stored on its side with its orientation, saved as shown: upright
  // pixels, and the date, camera and place kept with the orientation told upright.
  void savingKeepsMetadata() {
    QFETCH(QString, name);
    QFETCH(bool, keeps);
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
      QSKIP("exiftool (libimage-exiftool-perl) is not installed");
    QTemporaryDir dir;
    const QString thumbnail = dir.filePath(QStringLiteral("thumb.jpg"));
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QFile file(thumbnail);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*EncodeJpeg(Gradient(16, 12)));
    file.close();
    file.setFileName(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*EncodeJpeg(Gradient(60, 40)));
    file.close();
    // The stored picture is 60 by 40 and orientation 6 asks for a quarter turn, so the shown one
    // is 40 by 60. The Exif sizes are given as stored, so the saved copy must have them swapped.
    QVERIFY(
        !ExifTool({"-q", "-overwrite_original", "-n", "-Orientation=6", "-DateTimeOriginal=2024:07:14 10:30:05",
                   "-Make=Canon", "-Model=EOS R6", "-GPSLatitude=48.8566", "-GPSLatitudeRef=N", "-GPSLongitude=2.3522",
                   "-GPSLongitudeRef=E", "-ExifImageWidth=60", "-ExifImageHeight=40", "-ThumbnailImage<=" + thumbnail},
                  photo)
             .isEmpty());
    // Makes sure the thumbnail really went in; otherwise finding none in the saved copy would
    // prove nothing.
    QCOMPARE(Tags(photo).value("ThumbnailLength").toInt(), int(QFileInfo(thumbnail).size()));

    const std::optional<DecodedImage> original = DecodeFile(photo, ImageKind::Jpeg);
    QVERIFY(original);
    QCOMPARE(original->image.size(), QSize(40, 60));
    const QString saved = dir.filePath(name);
    QCOMPARE(WriteImageFile(saved, original->image, original->exif), QString());

    // Read back as saved: upright once, not turned again.
    const std::optional<DecodedImage> back = DecodeFile(saved, ImageKindFromPath(saved));
    QVERIFY(back);
    QCOMPARE(back->image.size(), QSize(40, 60));
    QVERIFY(LargestDifference(back->image, original->image) <= 12);
    const QJsonObject tags = Tags(saved);
    // For BMP the check ends with the date's absence; the tags compared below exist only in
    // formats that carry metadata.
    if (!keeps) {
      QVERIFY(!tags.contains("DateTimeOriginal"));
      return;
    }
    QCOMPARE(tags.value("Orientation").toInt(), 1);
    QCOMPARE(tags.value("DateTimeOriginal").toString(), QStringLiteral("2024:07:14 10:30:05"));
    QCOMPARE(tags.value("Make").toString(), QStringLiteral("Canon"));
    QCOMPARE(tags.value("Model").toString(), QStringLiteral("EOS R6"));
    // Exif keeps coordinates as fractions of degrees, minutes and seconds, so they are compared
    // within a small margin.
    QVERIFY(std::abs(tags.value("GPSLatitude").toDouble() - 48.8566) < 1e-4);
    QVERIFY(std::abs(tags.value("GPSLongitude").toDouble() - 2.3522) < 1e-4);
    QCOMPARE(tags.value("ExifImageWidth").toInt(), 40);
    QCOMPARE(tags.value("ExifImageHeight").toInt(), 60);
    // The thumbnail showed the picture on its side; it goes.
    QVERIFY(!tags.contains("ThumbnailLength"));
    // exiftool adds a Warning tag when it finds the metadata's structure damaged, for example by
    // an offset that no longer fits.
    QVERIFY2(!tags.contains("Warning"), qPrintable(tags.value("Warning").toString()));
  }

  void savedOrientationIsUpright_data() {
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<quint32>>("values");
    QTest::addColumn<bool>("duplicate"); // a second orientation entry in IFD0 behind the first
    QTest::addColumn<bool>("inExif");    // one more in the Exif directory
    QTest::addColumn<QString>("name");
    // Two SHORTs just fill an entry's four bytes and three need an offset, so the rows cover both
    // places where a value can lie.
    const QList<quint32> six{6}, twoSixes{6, 6}, threeSixes{6, 6, 6}, threeEights{8, 8, 8};
    QTest::newRow("SHORT, one value") << false << 3 << six << false << false << "saved.jpg";
    QTest::newRow("SHORT, two values") << false << 3 << twoSixes << false << false << "saved.jpg";
    QTest::newRow("SHORT, two values, big-endian") << true << 3 << twoSixes << false << false << "saved.jpg";
    QTest::newRow("SHORT, two values, png") << false << 3 << twoSixes << false << false << "saved.png";
    QTest::newRow("SHORT, three values") << false << 3 << threeSixes << false << false << "saved.jpg";
    QTest::newRow("LONG, one value") << false << 4 << six << false << false << "saved.jpg";
    QTest::newRow("LONG, three values, big-endian") << true << 4 << threeEights << false << false << "saved.png";
    QTest::newRow("BYTE, one value") << false << 1 << six << false << false << "saved.jpg";
    QTest::newRow("twice in IFD0") << false << 3 << twoSixes << true << false << "saved.jpg";
    QTest::newRow("also in the Exif directory") << false << 3 << six << false << true << "saved.jpg";
  }

  // Whatever the type and count of a photo's orientation tag, the copy saved of it, whose pixels
  // are upright, says upright everywhere a viewer might look: no viewer turns it again.
  void savedOrientationIsUpright() {
    QFETCH(bool, bigEndian);
    QFETCH(int, type);
    QFETCH(QList<quint32>, values);
    QFETCH(bool, duplicate);
    QFETCH(bool, inExif);
    QFETCH(QString, name);
    const TiffWriter tiff(bigEndian);
    QByteArray value;
    for (quint32 v : values)
      value += type == 3 ? tiff.U16(v) : type == 4 ? tiff.U32(v) : QByteArray(1, char(v));
    const TiffEntry orientation{0x0112, quint16(type), quint32(values.size()), value};
    // "Canon" with its NUL is too long for its entry, so it is stored by offset. Finding it in the
    // saved copy shows that such values are kept. Entries are added in ascending tag order, as
    // TIFF wants.
    QList<TiffEntry> ifd0{{0x010f, 2, 6, QByteArrayLiteral("Canon\0")}, orientation};
    if (duplicate)
      ifd0.append({0x0112, 3, 1, tiff.U16(6)});
    ifd0.append({0x8769, 4, 1, tiff.U32(0)}); // set below, once IFD0's size is known
    // The placeholder is four bytes long like the real offset, so filling it in does not change
    // the directory's size. With one SHORT orientation that size is 2 + 36 + 4 + 6 = 48, which
    // puts the Exif directory at 56.
    const quint32 exifAt = 8 + quint32(tiff.Directory(ifd0, 8).size());
    ifd0.last().value = tiff.U32(exifAt);
    QList<TiffEntry> exifDirectory;
    if (inExif)
      exifDirectory.append({0x0112, 3, 1, tiff.U16(6)});
    exifDirectory.append({0x9003, 2, 20, QByteArrayLiteral("2024:07:14 10:30:05\0")});
    // The order must match the offsets used above: IFD0 at 8, right behind the header, then the
    // Exif directory at `exifAt`.
    const QByteArray exif = tiff.Header() + tiff.Directory(ifd0, 8) + tiff.Directory(exifDirectory, exifAt);
    // Checks the block and its reader against each other first, so that the comparison below does
    // not rest on a reader that finds nothing.
    QVERIFY(!Orientations(exif).isEmpty());

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*EncodeJpeg(Gradient(60, 40), 90, exif));
    file.close();
    const std::optional<DecodedImage> original = DecodeFile(photo, ImageKind::Jpeg);
    QVERIFY(original);
    const QString saved = dir.filePath(name);
    QCOMPARE(WriteImageFile(saved, original->image, original->exif), QString());

    const std::optional<DecodedImage> back = DecodeFile(saved, ImageKindFromPath(saved));
    QVERIFY(back);
    QCOMPARE(back->image.size(), original->image.size());
    // Exactly one entry may remain: type SHORT, count 1, value 1. A second one in IFD0 or in the
    // Exif directory would lengthen the list and fail.
    QCOMPARE(Orientations(back->exif), QStringList{QStringLiteral("3 1 1")});
    QVERIFY(back->exif.contains("Canon"));
    QVERIFY(back->exif.contains("2024:07:14 10:30:05"));
    // exiftool gives only a second opinion here, so the test still runs where it is not installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
      QCOMPARE(Tags(saved).value("Orientation").toInt(), 1);
  }

  // A picture with no metadata of its own (pasted) is saved without any.
  void savingWithoutMetadata() {
    const std::optional<QByteArray> jpeg = EncodeJpeg(Gradient(8, 8), 90, {});
    QVERIFY(jpeg);
    // These six bytes open a JPEG's Exif segment. The length is given because the text ends in
    // NULs.
    QVERIFY(!jpeg->contains(QByteArray("Exif\0\0", 6)));
    const std::optional<DecodedImage> back = DecodeJpeg(*jpeg);
    QVERIFY(back);
    QVERIFY(back->exif.isEmpty());
  }

  void fullDiskKeepsTheEarlierFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("bmp") << "plein.bmp";
    QTest::newRow("jpeg") << "plein.jpg";
    QTest::newRow("png") << "plein.png";
  }
  void fullDiskKeepsTheEarlierFile() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // A small image, whose file is written in one block: the disk fills up 200 bytes in.
    const QImage image = Gradient(96, 64);
    // The same picture is first written under another name with the same extension. This shows
    // that it can be written at all, and that its file is longer than the 200 bytes allowed below.
    QVERIFY(
        WriteImageFile(dir.filePath(QStringLiteral("taille.") + name.section(QLatin1Char('.'), -1)), image).isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taille.") + name.section(QLatin1Char('.'), -1))).size() > 200);
    const int outcome = RunOnFullDisk(200, [&] {
      const QString problem = WriteImageFile(path, image);
      // Three outcomes fit in the returned number: 1 for a write that claims success, 0 for a
      // problem that names the file, 2 for one that does not.
      return problem.isEmpty() ? 1 : problem.contains(path) ? 0 : 2;
    });
    QCOMPARE(outcome, 0); // the failure is told, with the file's name
    QCOMPARE(ReadAll(path), QByteArray("earlier"));
    // The earlier file and the trial copy, nothing else. Hidden files are listed too, so a
    // temporary file left under a dotted name would be counted.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }

  void missingFolderIsReported() {
    QTemporaryDir dir;
    // The folder `absent` is never made, so the write has nowhere to go; it must say so and leave
    // no file at the path.
    const QString path = dir.filePath(QStringLiteral("absent/x.png"));
    QVERIFY(!WriteImageFile(path, Gradient(8, 8)).isEmpty());
    QVERIFY(!QFile::exists(path));
  }
};

// Runs without a GUI application object, so the tests need no display.
QTEST_GUILESS_MAIN(TestImageWriter)
#include "test_imagewriter.moc"
