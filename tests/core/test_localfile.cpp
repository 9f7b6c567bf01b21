// Local file names kept as their bytes, file URLs that carry them, and opening only regular
// files.
#include "core/localfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Takes file names from raw bytes to text and back, first alone and then through file URLs, and
// tries opening files of several kinds under a size limit. The name tests rest on one rule:
// whatever the bytes are, valid UTF-8 or not, encoding the decoded name gives the same bytes
// again. The opening test works on real files in a temporary folder and reuses one QFile, so each
// outcome is checked before the next call.
class TestLocalFile : public QObject {
  Q_OBJECT

private slots:
  void namesRoundTrip_data();
  void namesRoundTrip();
  void urlsCarryTheBytes_data();
  void urlsCarryTheBytes();
  void opensOnlyRegularFiles();
};

void TestLocalFile::namesRoundTrip_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown"); // what a valid name decodes to; empty: not checked
  QTest::newRow("ascii") << QByteArray("/photos/a b.jpg") << QStringLiteral("/photos/a b.jpg");
  QTest::newRow("utf-8") << QByteArray("/photos/caf\xC3\xA9 \xF0\x9F\x93\xB7.jpg")
                         << QStringLiteral("/photos/café \U0001F4F7.jpg");
  QTest::newRow("latin-1 e acute") << QByteArray("/photos/caf\xE9.jpg") << QString();
  QTest::newRow("latin-1 e grave") << QByteArray("/photos/caf\xE8.jpg") << QString();
  QTest::newRow("cut sequence") << QByteArray("a\xC3") << QString();
  // C0 AF is a two-byte spelling of the slash, which UTF-8 forbids; taken as a slash it would come
  // back as another name. The literal is split so that the b is not read as part of the hex
  // escape.
  QTest::newRow("overlong slash") << QByteArray(
                                         "a\xC0\xAF"
                                         "b")
                                  << QString();
  // These bytes would spell U+DC80, a surrogate, which UTF-8 does not allow.
  QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80") << QString();
  // This would be U+110000, the first value past the Unicode range.
  QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QString();
  QTest::newRow("every high byte") << [] {
    QByteArray all;
    for (int b = 0x80; b < 0x100; ++b)
      all.append(char(b));
    return all;
  }() << QString();
}

void TestLocalFile::namesRoundTrip() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  const QString name = DecodeLocalName(bytes);
  QCOMPARE(EncodeLocalName(name), bytes);
  // Rows with invalid UTF-8 leave this empty, as only their way back to bytes is fixed.
  if (!shown.isEmpty()) {
    QCOMPARE(name, shown);
  }
}

void TestLocalFile::urlsCarryTheBytes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("encoded");
  // The bad byte is escaped as itself, %E9, and not as the UTF-8 form of é, %C3%A9.
  QTest::newRow("latin-1") << QByteArray("/tmp/caf\xE9.jpg") << QByteArray("file:///tmp/caf%E9.jpg");
  // Left bare, # would start a fragment, ? a query and % an escape, and the path would be cut or
  // changed.
  QTest::newRow("utf-8 and signs") << QByteArray("/tmp/\xC3\xA9 #?%.jpg")
                                   << QByteArray("file:///tmp/%C3%A9%20%23%3F%25.jpg");
}

void TestLocalFile::urlsCarryTheBytes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, encoded);
  const QString path = DecodeLocalName(bytes);
  const QUrl url = LocalFileUrl(path);
  QVERIFY(url.isLocalFile());
  QCOMPARE(url.toEncoded(), encoded);
  QCOMPARE(LocalPathFromUrl(url), path);
  QCOMPARE(LocalPathFromUrl(QUrl::fromEncoded(encoded)), path);
  QCOMPARE(LocalPathFromUrl(QUrl(QStringLiteral("http://example.org/a.jpg"))), QString());
}

void TestLocalFile::opensOnlyRegularFiles() {
  QTemporaryDir dir;
  const QString regular = dir.filePath("a.txt");
  {
    // The inner block closes this file, so all ten bytes are on disk before the sizes are
    // compared.
    QFile file(regular);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
  }
  QFile file;
  // The limit is inclusive: ten bytes pass a limit of 10 and are refused at 9.
  QCOMPARE(OpenRegularFile(regular, file, 10), TOpenRefusal::None);
  QCOMPARE(file.readAll(), QByteArray("0123456789"));
  file.close();
  QCOMPARE(OpenRegularFile(regular, file, 9), TOpenRefusal::TooLarge);
  QVERIFY(!file.isOpen());
  QCOMPARE(OpenRegularFile(dir.filePath("missing"), file, 10), TOpenRefusal::Missing);
  QCOMPARE(OpenRegularFile(dir.path(), file, 10), TOpenRefusal::NotRegular);
  const QString fifo = dir.filePath("list.txt");
  QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A plain open for reading would wait for a writer, and none ever comes, so a wrong order of
  // steps would hang the test here.
  QCOMPARE(OpenRegularFile(fifo, file, 10), TOpenRefusal::NotRegular);
  QCOMPARE(OpenRegularFile(QStringLiteral("/dev/null"), file, 10), TOpenRefusal::NotRegular);
}

QTEST_GUILESS_MAIN(TestLocalFile)
#include "test_localfile.moc"
