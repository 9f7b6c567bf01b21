// The picture extensions, and the local files a drop or the clipboard carries.
#include "core/imageext.h"
#include "core/localfile.h"

#include <QMimeData>
#include <QtTest>

// The tests work on names and URLs alone: none of the paths they use is created here, so no
// expected result depends on a file being present.
class TestCoreFiles : public QObject {
  Q_OBJECT

private slots:
  void imageExtensions_data();
  void imageExtensions();
  void openFilterNamesEveryPictureExtension();
  void filesOfMimeData_data();
  void filesOfMimeData();
  void filesOfUrls();
};

// The expected extension is lower-cased and keeps its dot, whatever the case of the path:
// "/p/a.JPEG" gives ".jpeg".
void TestCoreFiles::imageExtensions_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<bool>("image");
  QTest::newRow("jpg") << QStringLiteral("/p/a.jpg") << QStringLiteral(".jpg") << true;
  QTest::newRow("JPEG") << QStringLiteral("/p/a.JPEG") << QStringLiteral(".jpeg") << true;
  QTest::newRow("Png") << QStringLiteral("a.Png") << QStringLiteral(".png") << true;
  // Only the last dot counts, so "a.b.bmp" gives ".bmp" and not ".b.bmp".
  QTest::newRow("bmp") << QStringLiteral("/p/a.b.bmp") << QStringLiteral(".bmp") << true;
  QTest::newRow("name is the extension") << QStringLiteral("/p/.jpg") << QStringLiteral(".jpg") << true;
  QTest::newRow("HEIC") << QStringLiteral("/p/IMG_0001.HEIC") << QStringLiteral(".heic") << true;
  QTest::newRow("heif") << QStringLiteral("/p/a.heif") << QStringLiteral(".heif") << true;
  QTest::newRow("avif") << QStringLiteral("/p/a.avif") << QStringLiteral(".avif") << true;
  QTest::newRow("WebP") << QStringLiteral("/p/a.WebP") << QStringLiteral(".webp") << true;
  QTest::newRow("tif") << QStringLiteral("/p/a.tif") << QStringLiteral(".tif") << true;
  QTest::newRow("TIFF") << QStringLiteral("/p/a.TIFF") << QStringLiteral(".tiff") << true;
  // The whole extension has to match: ".heics" begins with the accepted ".heic" and is still
  // refused.
  QTest::newRow("heics") << QStringLiteral("/p/a.heics") << QStringLiteral(".heics") << false;
  QTest::newRow("gif") << QStringLiteral("/p/a.gif") << QStringLiteral(".gif") << false;
  QTest::newRow("jpe") << QStringLiteral("/p/a.jpe") << QStringLiteral(".jpe") << false;
  QTest::newRow("jpg then more") << QStringLiteral("/p/a.jpg.txt") << QStringLiteral(".txt") << false;
  // The search for a dot must stay within the file name. Taking the last dot of the whole path
  // would give ".jpg/a" here.
  QTest::newRow("dot in the folder only") << QStringLiteral("/p.jpg/a") << QString() << false;
  // Without a dot there is no extension, even when the name itself reads "jpg". QString compares
  // null and empty as equal, so either result passes.
  QTest::newRow("no dot") << QStringLiteral("jpg") << QString() << false;
  // A final dot is returned as "." rather than as an empty extension, and does not make a picture.
  QTest::newRow("final dot") << QStringLiteral("/p/a.") << QStringLiteral(".") << false;
}

void TestCoreFiles::imageExtensions() {
  QFETCH(QString, path);
  QFETCH(QString, extension);
  QFETCH(bool, image);
  QCOMPARE(lowerExtension(path), extension);
  QCOMPARE(isImageExtension(path), image);
}

void TestCoreFiles::openFilterNamesEveryPictureExtension() {
  // "Description|patterns": the patterns the open dialog lists are the picture extensions, each
  // once, and nothing else.
  const QStringList parts = imageOpenFilter().split(QLatin1Char('|'));
  // Exactly one "|" is allowed. A failed QCOMPARE leaves the method, so parts[1] below is reached
  // only when it exists.
  QCOMPARE(parts.size(), 2);
  QStringList extensions;
  for (const QString &pattern : parts[1].split(QLatin1Char(';'))) {
    const QString trimmed = pattern.trimmed();
    QVERIFY2(trimmed.startsWith(QLatin1String("*.")), qPrintable(trimmed));
    // Dropping the star turns a pattern into a path to try: "*.png" becomes "/p/a.png". This ties
    // the filter to the same function that judges files.
    QVERIFY2(isImageExtension(QStringLiteral("/p/a") + trimmed.mid(1)), qPrintable(trimmed));
    extensions << trimmed.mid(1);
  }
  // Sorting makes the order of the patterns in the filter irrelevant. Duplicates are kept, so a
  // pattern listed twice makes the list too long and fails the comparison.
  extensions.sort();
  QCOMPARE(extensions,
           (QStringList{".avif", ".bmp", ".heic", ".heif", ".jpeg", ".jpg", ".png", ".tif", ".tiff", ".webp"}));
}

void TestCoreFiles::filesOfMimeData_data() {
  QTest::addColumn<QByteArray>("uriList"); // none when null
  QTest::addColumn<QString>("plainText");  // none when null
  QTest::addColumn<QStringList>("files");
  // The byte E9 is "é" in Latin-1 but is not valid UTF-8 on its own. The expected name goes
  // through DecodeLocalName too, so the test does not fix how such a byte is represented in a
  // QString.
  const QString latin1Name = DecodeLocalName("/tmp/caf\xE9.jpg");
  // The order of the list is kept, b.png before a b.jpg, and "%20" becomes a space.
  QTest::newRow("file URLs in order") << QByteArray("file:///tmp/b.png\r\nfile:///tmp/a%20b.jpg\r\n") << QString()
                                      << QStringList{"/tmp/b.png", "/tmp/a b.jpg"};
  // "%E9" stands for that single byte. Decoding it as UTF-8 would lose it, and the name would no
  // longer lead to the file.
  QTest::newRow("name that is not UTF-8")
      << QByteArray("file:///tmp/caf%E9.jpg\r\n") << QString() << QStringList{latin1Name};
  QTest::newRow("UTF-8 name") << QByteArray("file:///tmp/caf%C3%A9.jpg\r\n") << QString()
                              << QStringList{QStringLiteral("/tmp/café.jpg")};
  // The host "localhost" means this machine, so the URL gives the same path as one without a host.
  QTest::newRow("localhost") << QByteArray("file://localhost/tmp/a.jpg\r\n") << QString() << QStringList{"/tmp/a.jpg"};
  // Of the four lines, only the file URL gives an entry; the comment, the https URL and the smb
  // URL are passed over without ending the list.
  QTest::newRow("other URLs and comments skipped")
      << QByteArray("# from the browser\r\nhttps://example.org/a.jpg\r\nfile:///tmp/a.jpg\r\nsmb://host/b.jpg\r\n")
      << QString() << QStringList{"/tmp/a.jpg"};
  QTest::newRow("no local file") << QByteArray("https://example.org/a.jpg\r\n") << QString() << QStringList();
  // Plain text is not taken for files, even when it reads as a path or a file URL.
  QTest::newRow("plain text URL") << QByteArray() << QStringLiteral("file:///tmp/a.jpg") << QStringList();
  QTest::newRow("plain text path") << QByteArray() << QStringLiteral("/tmp/a.jpg") << QStringList();
  // When both formats are present only the URL list counts, so other.jpg does not appear.
  QTest::newRow("URL list beside plain text")
      << QByteArray("file:///tmp/a.jpg\r\n") << QStringLiteral("/tmp/other.jpg") << QStringList{"/tmp/a.jpg"};
  QTest::newRow("nothing") << QByteArray() << QString() << QStringList();
}

void TestCoreFiles::filesOfMimeData() {
  QFETCH(QByteArray, uriList);
  QFETCH(QString, plainText);
  QFETCH(QStringList, files);
  QMimeData data;
  // A null value leaves the format out altogether, which is different from offering it with empty
  // content.
  if (!uriList.isNull())
    data.setData(QStringLiteral("text/uri-list"), uriList);
  if (!plainText.isNull())
    data.setText(plainText);
  QCOMPARE(localFilesFromMimeData(&data), files);
}

void TestCoreFiles::filesOfUrls() {
  // What a drop made by our own list carries: URLs that keep a name's bytes.
  const QString latin1Name = DecodeLocalName("/tmp/\xE9t\xE9.bmp");
  // The web address stands between two local files to show that it is skipped and that the files
  // around it keep their order.
  const QList<QUrl> urls{LocalFileUrl(latin1Name), QUrl(QStringLiteral("https://example.org/a.jpg")),
                         QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpg"))};
  QCOMPARE(localFilesFromUrls(urls), (QStringList{latin1Name, QStringLiteral("/tmp/b.jpg")}));
  QMimeData data;
  // The same URLs now pass through QMimeData, and the name that is not UTF-8 must come out
  // unchanged there as well.
  data.setUrls(urls);
  QCOMPARE(localFilesFromMimeData(&data), (QStringList{latin1Name, QStringLiteral("/tmp/b.jpg")}));
  // A null pointer is accepted and gives an empty list.
  QVERIFY(localFilesFromMimeData(nullptr).isEmpty());
}

// QMimeData and QUrl belong to Qt's core and need no display, so a core application is enough
// here.
QTEST_GUILESS_MAIN(TestCoreFiles)
#include "test_corefiles.moc"
