// Reading playlists: encodings, line ends, NUL, trimming and comments, on files the test writes;
// the lines the writer gives names and how they read back.
#include "core/localfile.h"
#include "filelist/playlistreader.h"
#include "filelist/playlistwriter.h"

#include <QDateTime>
#include <QTest>

Q_DECLARE_METATYPE(TPlayListEntry)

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

  // The lines of older playlists read as they always did: every comment but a "#file://" one is
  // still a comment, and every other line is still a pattern as it is written, percent signs
  // and wildcards included ("file://" there is a relative path, as it was).
  // The line each name is written as, and what the reader makes of the saved file.
  void nameLines_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");
    const auto row = [](const char *tag, const QString &path, const QString &line) {
      QTest::newRow(tag) << path << line;
    };
    row("line feed", QStringLiteral("/p/un\ndeux.jpg"), QStringLiteral("#file:///p/un%0Adeux.jpg"));
    row("carriage return", QStringLiteral("/p/un\rdeux.jpg"), QStringLiteral("#file:///p/un%0Ddeux.jpg"));
    row("line separator", QStringLiteral("/p/un\u2028deux.jpg"), QStringLiteral("#file:///p/un%E2%80%A8deux.jpg"));
    row("trailing blank", QStringLiteral("/p/fin.jpg "), QStringLiteral("#file:///p/fin.jpg%20"));
    row("trailing control", QStringLiteral("/p/fin.jpg\x1F"), QStringLiteral("#file:///p/fin.jpg%1F"));
    row("star", QStringLiteral("/p/a*.jpg"), QStringLiteral("#file:///p/a%2A.jpg"));
    row("question mark", QStringLiteral("/p/b?.jpg"), QStringLiteral("#file:///p/b%3F.jpg"));
    row("not utf-8", DecodeLocalName("/p/caf\xE9.jpg"), QStringLiteral("#file:///p/caf%E9.jpg"));
    row("not utf-8 and utf-8", DecodeLocalName("/\xC3\xA9/\xE9.jpg"), QStringLiteral("#file:///%C3%A9/%E9.jpg"));
    // Relative names (the list holds full paths, but the line does not depend on it).
    row("hash first", QStringLiteral("#a.jpg"), QStringLiteral("#file://%23a.jpg"));
    row("leading blank", QStringLiteral(" a.jpg"), QStringLiteral("#file://%20a.jpg"));
    row("url", QStringLiteral("#file:///p/a.jpg"), QStringLiteral("#file://%23file%3A///p/a.jpg"));
    // Written as they always were.
    row("plain", QStringLiteral("/p/a.jpg"), QStringLiteral("/p/a.jpg"));
    row("blanks inside", QStringLiteral("/p/ a b .jpg"), QStringLiteral("/p/ a b .jpg"));
    row("hash in the name", QStringLiteral("/p/#a.jpg"), QStringLiteral("/p/#a.jpg"));
    row("semicolon first", QStringLiteral(";a.jpg"), QStringLiteral(";a.jpg"));
    row("bracket", QStringLiteral("/p/[1].jpg"), QStringLiteral("/p/[1].jpg"));
    row("percent", QStringLiteral("/p/100%25.jpg"), QStringLiteral("/p/100%25.jpg"));
    row("url look", QStringLiteral("/p/file://a.jpg"), QStringLiteral("/p/file://a.jpg"));
    row("accents", QStringLiteral("/p/été.jpg"), QStringLiteral("/p/été.jpg"));
    row("outside the bmp", QStringLiteral("/p/\U0001F600.jpg"), QStringLiteral("/p/\U0001F600.jpg"));
  }
  void nameLines() {
    QFETCH(QString, path);
    QFETCH(QString, line);
    QCOMPARE(PlayListLine(path), line);
    const QByteArray bytes =
        PlayListBytes({path, QStringLiteral("/p/suivant.jpg")}, QStringLiteral("T"), QStringLiteral("S"),
                      QStringLiteral("par nom"), QDateTime::currentDateTime());
    const QStringList lines = SplitPlayListLines(DecodePlayListText(bytes));
    QCOMPARE(lines.at(10), QStringLiteral("     ") + line);
    const QList<TPlayListEntry> expected{{path, line != path}, {QStringLiteral("/p/suivant.jpg"), false}};
    QCOMPARE(PlayListEntries(bytes), expected);
  }

  // A "#file://" line names one file by its bytes, blanks, wildcards and line breaks included.
  void nameLineIsOneName() {
    const QByteArray bytes = "  #file:///p/a%2A%20b.jpg%0A \r\n#file://rel%E9?\r\n#file:///%C3%A9%E9";
    const QList<TPlayListEntry> expected{{QStringLiteral("/p/a* b.jpg\n"), true},
                                         {DecodeLocalName("rel\xE9?"), true},
                                         {DecodeLocalName("/\xC3\xA9\xE9"), true}};
    QCOMPARE(PlayListEntries(bytes), expected);
  }

  void oldLinesReadAsBefore_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<TPlayListEntry>>("entries");
    const auto pattern = [](const char *p) { return QList<TPlayListEntry>{{QString::fromUtf8(p), false}}; };
    QTest::newRow("wildcards") << "  /p/*.j?g \t" << pattern("/p/*.j?g");
    QTest::newRow("percent") << "/p/a%2A.jpg" << pattern("/p/a%2A.jpg");
    QTest::newRow("file url") << "file:///p/a.jpg" << pattern("file:///p/a.jpg");
    QTest::newRow("relative") << "p/a.jpg" << pattern("p/a.jpg");
    QTest::newRow("semicolon") << ";p.jpg" << pattern(";p.jpg");
    QTest::newRow("comment") << "# file:///p/a.jpg" << QList<TPlayListEntry>{};
    QTest::newRow("other case") << "#FILE:///p/a.jpg" << QList<TPlayListEntry>{};
    QTest::newRow("one slash") << "#file:/p/a.jpg" << QList<TPlayListEntry>{};
    QTest::newRow("no name") << "#file://" << QList<TPlayListEntry>{};
    QTest::newRow("rule") << QStringLiteral("#") + QString(61, QLatin1Char('-')) << QList<TPlayListEntry>{};
    QTest::newRow("hash") << "#" << QList<TPlayListEntry>{};
    QTest::newRow("blank") << " \t " << QList<TPlayListEntry>{};
  }
  void oldLinesReadAsBefore() {
    QFETCH(QString, line);
    QFETCH(QList<TPlayListEntry>, entries);
    const QByteArray bytes = (QStringLiteral("/p/avant.jpg\r\n") + line + QStringLiteral("\r\n/p/apres.jpg")).toUtf8();
    QList<TPlayListEntry> expected{{QStringLiteral("/p/avant.jpg"), false}};
    expected += entries;
    expected.append({QStringLiteral("/p/apres.jpg"), false});
    QCOMPARE(PlayListEntries(bytes), expected);
  }
};

QTEST_GUILESS_MAIN(TestPlayListReader)
#include "test_playlistreader.moc"
