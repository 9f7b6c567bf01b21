// Reading playlists: encodings, line ends, NUL, trimming and comments, on files the test writes.
#include "filelist/playlistreader.h"

#include <QTest>

// Feeds byte strings built in memory to the playlist reader, checking decoding, line splitting and
// trimming alone, then PlayListPatterns, which takes raw bytes to the final list of paths.
class TestPlayListReader : public QObject {
  Q_OBJECT

private slots:
  void encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("/photos/été.jpg\r\n");
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (const QChar c : text) {
      // Low byte first: é (U+00E9) becomes E9 00 here and 00 E9 in the big-endian copy.
      le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
      be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-16le bom") << le;
    QTest::newRow("utf-16be bom") << be;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("utf-8 no bom") << text.toUtf8();
    // E9 followed by t is not valid UTF-8, so this row needs the single-byte reading.
    QTest::newRow("windows-1252") << QByteArray("/photos/\xE9t\xE9.jpg\r\n");
  }
  void encodings() {
    QFETCH(QByteArray, bytes);
    QCOMPARE(PlayListPatterns(bytes), QStringList{QStringLiteral("/photos/été.jpg")});
  }

  void windows1252HighRange() {
    // 0x80 is the euro sign and 0x9C "œ" in Windows-1252 (not C1 controls as in Latin-1).
    QCOMPARE(DecodePlayListText(QByteArray("\x80\x9C\xE9")), QStringLiteral("€œé"));
  }

  void lineEnds() {
    const QString text = QStringLiteral("a\rb\nc\r\nd") + QChar(0x2028) + QStringLiteral("e\n\nf");
    // CR LF is one break, but the doubled LF keeps an empty line.
    QCOMPARE(SplitPlayListLines(text), QStringList({"a", "b", "c", "d", "e", "", "f"}));
    QCOMPARE(SplitPlayListLines(QString()), QStringList());
  }

  void nulEndsTheText() {
    // The explicit length carries the bytes past the NUL; without it /c.jpg would never reach the
    // reader.
    QCOMPARE(PlayListPatterns(QByteArray("/a.jpg\n/b.jpg\0\n/c.jpg\n", 22)), QStringList({"/a.jpg", "/b.jpg"}));
  }

  void trimmingAndComments() {
    // An indented # still marks a comment, and control characters 01 and 1F are trimmed like
    // blanks.
    const QByteArray bytes =
        "#-----\n#   Titre\n\n     /p/a.jpg\r\n\t\t/p/b c.jpg  \n   # not a path\n\x01/p/c.jpg\x1F\n";
    QCOMPARE(PlayListPatterns(bytes), QStringList({"/p/a.jpg", "/p/b c.jpg", "/p/c.jpg"}));
    QCOMPARE(TrimPlayListLine(QStringLiteral(" \t x y \r")), QStringLiteral("x y"));
  }
};

QTEST_GUILESS_MAIN(TestPlayListReader)
#include "test_playlistreader.moc"
