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

// Runs the encoders and WriteImageFile on computed gradients, so no sample pictures are needed.
// In-memory tests pass an image through Encode and Decode, which dispatch on Format, and
// LargestDifference measures what the trip changed. File tests write into a temporary folder of
// their own and then look at the bytes, the decoded picture and what else is left in the folder.
// Slots ending in _data supply the rows that the slot of the same name fetches, so column names
// and types must match between the two. The metadata test also asks exiftool, so that the tags are
// not judged by our own reader alone.
enum class Format { Bmp, Jpeg, Png };

std::optional<QByteArray> Encode(Format format, const QImage &image) {
  switch (format) {
    case Format::Bmp: return EncodeBmp(image);
    case Format::Jpeg: return EncodeJpeg(image, 90);
    case Format::Png: return EncodePng(image);
  }
  // Reached only by a value outside the enumerators; a new format without a case here would fail
  // the caller's check for data.
  return std::nullopt;
}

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
  // The divisions are by the full side, so the ramps stop short of 255: at width 61 the last
  // column has red 60 * 255 / 61 = 250. A 1x1 image is the single colour (0, 0, 200).
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 200));
  return image;
}

// Gives the worst error of any one channel, not a sum or an average. It walks the size of `a` and
// reads `b` at the same places, so callers compare the sizes first.
int LargestDifference(const QImage &a, const QImage &b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max(
          {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  // A file that cannot be opened gives the same empty result as an empty one, so callers compare
  // with content that is not empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// exiftool run on `path` with `arguments`; its standard output, or nothing when it fails.
QByteArray ExifTool(const QStringList &arguments, const QString &path) {
  QProcess process;
  process.start(QStringLiteral("exiftool"), arguments + QStringList{path});
  // waitForFinished also returns false when the program could not be started, so a missing
  // exiftool ends here too.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return {};
  return process.readAllStandardOutput().isEmpty() ? QByteArray("ok") : process.readAllStandardOutput();
}

// Every tag exiftool reads from `path`, as numbers where it can.
QJsonObject Tags(const QString &path) {
  QProcess process;
  process.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"), path});
  process.waitForFinished(60000);
  // Output that is not JSON gives an empty array, then an empty object. A tag that is absent
  // therefore reads as 0 or an empty string, and tests for absence must use contains().
  return QJsonDocument::fromJson(process.readAllStandardOutput()).array().at(0).toObject();
}

} // namespace

// addColumn and QFETCH need Format as a metatype. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Format)

class TestImageWriter : public QObject {
  Q_OBJECT

private slots:
  // The tolerance is per channel: BMP and PNG must return the exact pixels, while JPEG is lossy
  // and may be off by 12.
  void readsBack_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("bmp") << Format::Bmp << 0;
    QTest::newRow("png") << Format::Png << 0;
    QTest::newRow("jpeg") << Format::Jpeg << 12;
  }
  void readsBack() {
    QFETCH(Format, format);
    QFETCH(int, tolerance);
    // Rows of 61 and 1 pixels take 183 and 3 bytes, which a BMP pads to 184 and 4; rows of 480
    // take 1440 and need no padding.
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

  void transparencyIsLaidOnWhite_data() { readsBack_data(); }
  void transparencyIsLaidOnWhite() {
    QFETCH(Format, format);
    QFETCH(int, tolerance);
    QImage image(16, 16, QImage::Format_ARGB32);
    // Qt::transparent is black with zero alpha, so an encoder that merely dropped the alpha would
    // give 0 instead of 255, far beyond either tolerance.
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
    // The index is that of the marker's 0xff byte: two marker bytes and two length bytes follow
    // from there, so +4 is the precision and table number, and +5 the first table value.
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
    // An empty string means success; otherwise the result is the message for the user.
    QCOMPARE(WriteImageFile(path, image), QString());
    // Checked on the raw bytes because the decoder below is chosen from the same name, and so
    // could not by itself show that the name and the content agree.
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
    // The prefix ties this to the row in the _data slot: here the path becomes a folder, which a
    // file cannot replace. The other rows fail on their extension and get a file whose content
    // must survive.
    if (name.startsWith(QLatin1String("dossier"))) {
      QVERIFY(QDir().mkdir(path));
    } else {
      QFile earlier(path);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
    }
    const QString problem = WriteImageFile(path, Gradient(8, 8));
    QVERIFY(!problem.isEmpty());
    QVERIFY2(problem.contains(path), qPrintable(problem));
    if (!name.startsWith(QLatin1String("dossier")))
      QCOMPARE(ReadAll(path), QByteArray("earlier"));
    // Only the earlier file or folder may remain, so a failed write must not leave a partial file
    // beside it.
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
    // Orientation 6 means a quarter turn is needed for viewing, so the stored 60x40 is shown as
    // 40x60. -n lets the number be given directly, and "<=" reads the thumbnail from a file. With
    // -q a success prints nothing, which ExifTool returns as "ok".
    QVERIFY(
        !ExifTool({"-q", "-overwrite_original", "-n", "-Orientation=6", "-DateTimeOriginal=2024:07:14 10:30:05",
                   "-Make=Canon", "-Model=EOS R6", "-GPSLatitude=48.8566", "-GPSLatitudeRef=N", "-GPSLongitude=2.3522",
                   "-GPSLongitudeRef=E", "-ExifImageWidth=60", "-ExifImageHeight=40", "-ThumbnailImage<=" + thumbnail},
                  photo)
             .isEmpty());
    // Proves that the thumbnail went in; without this, its absence from the saved file would show
    // nothing.
    QCOMPARE(Tags(photo).value("ThumbnailLength").toInt(), int(QFileInfo(thumbnail).size()));

    const std::optional<DecodedImage> original = DecodeFile(photo, ImageKind::Jpeg);
    QVERIFY(original);
    QCOMPARE(original->image.size(), QSize(40, 60));
    const QString saved = dir.filePath(name);
    QCOMPARE(WriteImageFile(saved, original->image, original->exif), QString());

    // Read back as saved: upright once, not turned again.
    const std::optional<DecodedImage> back = DecodeFile(saved, ImageKindFromPath(saved));
    QVERIFY(back);
    // Had the orientation stayed at 6 over the upright pixels, the decoder would turn them again
    // and give 60x40.
    QCOMPARE(back->image.size(), QSize(40, 60));
    // The picture may have been through JPEG a second time, hence the same allowance as in
    // readsBack.
    QVERIFY(LargestDifference(back->image, original->image) <= 12);
    const QJsonObject tags = Tags(saved);
    if (!keeps) {
      QVERIFY(!tags.contains("DateTimeOriginal"));
      return;
    }
    QCOMPARE(tags.value("Orientation").toInt(), 1);
    QCOMPARE(tags.value("DateTimeOriginal").toString(), QStringLiteral("2024:07:14 10:30:05"));
    QCOMPARE(tags.value("Make").toString(), QStringLiteral("Canon"));
    QCOMPARE(tags.value("Model").toString(), QStringLiteral("EOS R6"));
    // EXIF holds positions as fractions of degrees, minutes and seconds, so the decimal value may
    // not return exactly.
    QVERIFY(std::abs(tags.value("GPSLatitude").toDouble() - 48.8566) < 1e-4);
    QVERIFY(std::abs(tags.value("GPSLongitude").toDouble() - 2.3522) < 1e-4);
    // The sides are exchanged from the 60 and 40 written above, to match the upright pixels.
    QCOMPARE(tags.value("ExifImageWidth").toInt(), 40);
    QCOMPARE(tags.value("ExifImageHeight").toInt(), 60);
    // The thumbnail showed the picture on its side; it goes.
    QVERIFY(!tags.contains("ThumbnailLength"));
    // exiftool reports a damaged metadata structure as a Warning tag, even when it can still read
    // the values.
    QVERIFY2(!tags.contains("Warning"), qPrintable(tags.value("Warning").toString()));
  }

  // A picture with no metadata of its own (pasted) is saved without any.
  void savingWithoutMetadata() {
    const std::optional<QByteArray> jpeg = EncodeJpeg(Gradient(8, 8), 90, {});
    QVERIFY(jpeg);
    // The length is given because the literal contains zero bytes, at which the constructor would
    // otherwise stop.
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
    // Flushes the content to disk before the write under test; the object itself lives until the
    // end of the test.
    earlier.close();
    // A small image, whose file is written in one block: the disk fills up 200 bytes in.
    const QImage image = Gradient(96, 64);
    // The same image is first written without a limit, under the same extension, to show that its
    // file exceeds 200 bytes and the limit will really be met.
    QVERIFY(
        WriteImageFile(dir.filePath(QStringLiteral("taille.") + name.section(QLatin1Char('.'), -1)), image).isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taille.") + name.section(QLatin1Char('.'), -1))).size() > 200);
    const int outcome = RunOnFullDisk(200, [&] {
      const QString problem = WriteImageFile(path, image);
      // 0 is a failure that names the file, 1 a write that wrongly succeeded, 2 a failure whose
      // message lacks the path.
      return problem.isEmpty() ? 1 : problem.contains(path) ? 0 : 2;
    });
    QCOMPARE(outcome, 0); // the failure is told, with the file's name
    QCOMPARE(ReadAll(path), QByteArray("earlier"));
    // The earlier file and the "taille" one; hidden files are counted so that a leftover temporary
    // file would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }

  void missingFolderIsReported() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent/x.png"));
    QVERIFY(!WriteImageFile(path, Gradient(8, 8)).isEmpty());
    QVERIFY(!QFile::exists(path));
  }
};

// QImage needs no GUI application, so the tests run without a display. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestImageWriter)
#include "test_imagewriter.moc"
