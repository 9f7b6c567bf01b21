// Choosing the decoder by extension, and reading files: the file's content must be what its
// extension says, and an unreadable file gives no picture.
#include "core/localfile.h"
#include "imaging/imagefile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Writes real files into a temporary folder and checks which of them give a picture. A path goes
// through ImageKindFromPath, which goes by the name alone; the kind it gives is handed to
// DecodeFile, which must find content of that kind. Other cases pass DecodeFile a kind directly,
// to reach folders, pipes, devices, links and names that are not UTF-8. The pictures are built in
// memory by small helpers, and the tests share one folder, so file names must not clash between
// them. ImageKind is declared a metatype so that it can be a column of a test table.
Q_DECLARE_METATYPE(ImageKind)

namespace {

QImage Small() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(QColor(40, 90, 160));
  return image;
}

QByteArray SmallBmp() {
  BmpSpec spec;
  spec.width = 1;
  spec.height = 1;
  // One pixel, stored blue, green, red: 0x10, 0x20, 0x30 is red 48, green 32, blue 16.
  spec.rows = {QByteArray("\x10\x20\x30", 3)};
  return MakeBmp(spec);
}

// The spec is filled by position, so a field added or moved in it shifts these values. One 8-bit
// grey channel is why the tests expect a depth of 8.
QByteArray SmallPng() { return MakePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {7}, {}, -1, false}); }

} // namespace

class TestImageFile : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs a slot ending in _data first, then its partner once for each row.
  void kindFromPath_data();
  void kindFromPath();
  void decodeFile_data();
  void decodeFile();
  void missingAndUnreadable();
  void specialFilesGiveNoPicture();
  void nonUtf8NamesOpen();

private:
  QTemporaryDir m_dir;
};

void TestImageFile::kindFromPath_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<ImageKind>("kind");
  QTest::newRow("bmp") << "/photos/a.bmp" << ImageKind::Bmp;
  QTest::newRow("jpg") << "/photos/a.jpg" << ImageKind::Jpeg;
  QTest::newRow("JPG in capitals") << "/photos/A.JPG" << ImageKind::Jpeg;
  QTest::newRow("jpeg") << "/photos/a.jpeg" << ImageKind::Jpeg;
  QTest::newRow("Jpeg mixed") << "/photos/a.JpEg" << ImageKind::Jpeg;
  QTest::newRow("png") << "/photos/a.PNG" << ImageKind::Png;
  QTest::newRow("heic") << "/photos/IMG_0001.HEIC" << ImageKind::Heif;
  QTest::newRow("heif") << "/photos/a.heif" << ImageKind::Heif;
  QTest::newRow("avif") << "/photos/a.Avif" << ImageKind::Avif;
  QTest::newRow("webp") << "/photos/a.WEBP" << ImageKind::Webp;
  QTest::newRow("tif") << "/photos/a.tif" << ImageKind::Tiff;
  QTest::newRow("tiff") << "/photos/a.TIFF" << ImageKind::Tiff;
  QTest::newRow("last dot counts") << "/photos/a.png.jpg" << ImageKind::Jpeg;
  // Nothing stands before the dot, yet what follows it still counts as the extension.
  QTest::newRow("name is only the extension") << "/photos/.png" << ImageKind::Png;
  QTest::newRow("dot in a folder only") << "/photos.jpg/readme" << ImageKind::Unknown;
  QTest::newRow("gif") << "/photos/a.gif" << ImageKind::Unknown;
  QTest::newRow("jpe") << "/photos/a.jpe" << ImageKind::Unknown;
  QTest::newRow("no extension") << "/photos/jpg" << ImageKind::Unknown;
  // What follows the last dot is empty; the earlier "jpg" must not be used instead.
  QTest::newRow("trailing dot") << "/photos/a.jpg." << ImageKind::Unknown;
  QTest::newRow("empty") << "" << ImageKind::Unknown;
}

void TestImageFile::kindFromPath() {
  QFETCH(QString, path);
  QFETCH(ImageKind, kind);
  QCOMPARE(ImageKindFromPath(path), kind);
}

void TestImageFile::decodeFile_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("decodes");
  QTest::addColumn<int>("depth");
  const QByteArray jpeg = MakeJpeg(Small());
  QTest::newRow("jpg") << "a.jpg" << jpeg << true << 24;
  QTest::newRow("JPG") << "b.JPG" << jpeg << true << 24;
  QTest::newRow("jpeg") << "c.jpeg" << jpeg << true << 24;
  QTest::newRow("png") << "d.png" << SmallPng() << true << 8;
  QTest::newRow("bmp") << "e.bmp" << SmallBmp() << true << 24;
  // Sound content under the wrong name: the name picks the decoder, and there is no falling back
  // to what the bytes are. The depth of 0 is a filler, compared only when a picture comes back.
  QTest::newRow("jpg holding a png") << "f.jpg" << SmallPng() << false << 0;
  QTest::newRow("png holding a jpeg") << "g.png" << jpeg << false << 0;
  QTest::newRow("bmp holding a jpeg") << "h.bmp" << jpeg << false << 0;
  QTest::newRow("jpg holding a bmp") << "i.jpg" << SmallBmp() << false << 0;
  QTest::newRow("empty jpg") << "j.jpg" << QByteArray() << false << 0;
  QTest::newRow("empty bmp") << "k.bmp" << QByteArray() << false << 0;
  // The JPEG decodes in the rows above, so only the unknown kind can cause the refusal.
  QTest::newRow("unknown extension") << "l.gif" << jpeg << false << 0;
  // The photo formats' decoders take only their own files.
  QTest::newRow("heic holding a jpeg") << "m.heic" << jpeg << false << 0;
  QTest::newRow("avif holding a png") << "n.avif" << SmallPng() << false << 0;
  QTest::newRow("webp holding a jpeg") << "o.webp" << jpeg << false << 0;
  QTest::newRow("tif holding a jpeg") << "p.tif" << jpeg << false << 0;
  QTest::newRow("tiff holding a bmp") << "q.tiff" << SmallBmp() << false << 0;
  QTest::newRow("empty tiff") << "r.tiff" << QByteArray() << false << 0;
}

void TestImageFile::decodeFile() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(bool, decodes);
  QFETCH(int, depth);
  QVERIFY(m_dir.isValid());
  const QString path = m_dir.filePath(name);
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(content), content.size());
  // Closing flushes QFile's buffer; without it DecodeFile could find the file still empty.
  file.close();
  const auto decoded = DecodeFile(path, ImageKindFromPath(path));
  QCOMPARE(bool(decoded), decodes);
  if (decoded) {
    QCOMPARE(decoded->depth, depth);
    QVERIFY(!decoded->image.isNull());
  }
}

void TestImageFile::missingAndUnreadable() {
  QVERIFY(!DecodeFile(m_dir.filePath("missing.jpg"), ImageKind::Jpeg));
  const QString folder = m_dir.filePath("folder.jpg");
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(!DecodeFile(folder, ImageKind::Jpeg));
  const QString good = m_dir.filePath("good.jpg");
  QFile file(good);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(MakeJpeg(Small()));
  file.close();
  // Shows that the file is good, so the refusals after it come from the kind or the permissions
  // and not from the content.
  QVERIFY(DecodeFile(good, ImageKind::Jpeg));
  QVERIFY(!DecodeFile(good, ImageKind::Unknown));
  // A file we may not read (meaningless for root, who reads everything).
  if (file.setPermissions(QFileDevice::WriteOwner) && !QFile(good).open(QIODevice::ReadOnly)) {
    QVERIFY(!DecodeFile(good, ImageKind::Jpeg));
  }
}

void TestImageFile::specialFilesGiveNoPicture() {
  // A named pipe with no writer would block a plain open for ever; a device never ends.
  const QString fifo = m_dir.filePath("pipe.jpg");
  // Mode 0600 lets us read the pipe, so a refusal is not down to permissions.
  QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QVERIFY(!DecodeFile(fifo, ImageKind::Jpeg));
  QVERIFY(!DecodeFile(QStringLiteral("/dev/zero"), ImageKind::Bmp));
  QVERIFY(!DecodeFile(QStringLiteral("/dev/urandom"), ImageKind::Jpeg));
  // A link to a regular file is read like the file.
  const QString good = m_dir.filePath("linked.jpg");
  QFile file(good);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(MakeJpeg(Small()));
  file.close();
  QVERIFY(QFile::link(good, m_dir.filePath("link.jpg")));
  QVERIFY(DecodeFile(m_dir.filePath("link.jpg"), ImageKind::Jpeg));
  // The link itself looks harmless; what counts is the type of the file it leads to.
  QVERIFY(QFile::link(fifo, m_dir.filePath("pipelink.jpg")));
  QVERIFY(!DecodeFile(m_dir.filePath("pipelink.jpg"), ImageKind::Jpeg));
}

void TestImageFile::nonUtf8NamesOpen() {
  // Two Latin-1 names that differ in one byte hold two different pictures.
  const QByteArray folder = QFile::encodeName(m_dir.path()) + '/';
  // 0xE9 and 0xE8 each start a three-byte UTF-8 sequence that the dot breaks off. A lossy decoding
  // would turn both into the same replacement character and make the two names one.
  const QByteArray names[] = {folder + "caf\xE9.bmp", folder + "caf\xE8.bmp"};
  BmpSpec red;
  red.width = red.height = 1;
  red.rows = {QByteArray("\x00\x00\xFF", 3)}; // blue, green, red
  BmpSpec blue = red;
  blue.rows = {QByteArray("\xFF\x00\x00", 3)};
  const QByteArray bytes[] = {MakeBmp(red), MakeBmp(blue)};
  // QTemporaryDir cannot remove names that are not UTF-8: they go by their bytes.
  auto cleanup = qScopeGuard([&names] {
    // The guard is declared after the names it refers to, so it runs before they are destroyed,
    // also when a failed check returns early.
    for (const QByteArray &name : names)
      unlink(name.constData());
  });
  for (int i = 0; i < 2; ++i) {
    // Plain POSIX open takes the bytes as they are, so creating the files does not depend on the
    // name conversion under test.
    const int fd = open(names[i].constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(write(fd, bytes[i].constData(), size_t(bytes[i].size())), ssize_t(bytes[i].size()));
    close(fd);
  }
  const QString path0 = DecodeLocalName(names[0]);
  const QString path1 = DecodeLocalName(names[1]);
  QVERIFY(path0 != path1);
  // The path must turn back into exactly the bytes on disk, or opening it would miss the file.
  QCOMPARE(EncodeLocalName(path0), names[0]);
  const auto first = DecodeFile(path0, ImageKind::Bmp);
  const auto second = DecodeFile(path1, ImageKind::Bmp);
  QVERIFY(first && second);
  // The colours tell which file was opened: bytes 00 00 FF read as red 255, and FF 00 00 as blue
  // 255.
  QCOMPARE(first->image.pixel(0, 0), qRgb(255, 0, 0));
  QCOMPARE(second->image.pixel(0, 0), qRgb(0, 0, 255));
}

QTEST_GUILESS_MAIN(TestImageFile)
#include "test_imagefile.moc"
