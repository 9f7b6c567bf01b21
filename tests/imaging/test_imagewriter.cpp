// Image encoding: each format reads back through our own decoders with its size and colours,
// the file's extension chooses the format, and a write that cannot happen leaves the earlier
// file as it was.
#include "fulldisk.h"
#include "imaging/imagefile.h"
#include "imaging/imagewriter.h"
#include "testfiles.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

namespace {

enum class Format { Bmp, Jpeg, Png };

std::optional<QByteArray> Encode(Format format, const QImage &image) {
  switch (format) {
    case Format::Bmp: return EncodeBmp(image);
    case Format::Jpeg: return EncodeJpeg(image, 90);
    case Format::Png: return EncodePng(image);
  }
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
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 200));
  return image;
}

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
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Format)

class TestImageWriter : public QObject {
  Q_OBJECT

private slots:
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
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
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
    QVERIFY(
        WriteImageFile(dir.filePath(QStringLiteral("taille.") + name.section(QLatin1Char('.'), -1)), image).isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taille.") + name.section(QLatin1Char('.'), -1))).size() > 200);
    const int outcome = RunOnFullDisk(200, [&] {
      const QString problem = WriteImageFile(path, image);
      return problem.isEmpty() ? 1 : problem.contains(path) ? 0 : 2;
    });
    QCOMPARE(outcome, 0); // the failure is told, with the file's name
    QCOMPARE(ReadAll(path), QByteArray("earlier"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }

  void missingFolderIsReported() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent/x.png"));
    QVERIFY(!WriteImageFile(path, Gradient(8, 8)).isEmpty());
    QVERIFY(!QFile::exists(path));
  }
};

QTEST_GUILESS_MAIN(TestImageWriter)
#include "test_imagewriter.moc"
