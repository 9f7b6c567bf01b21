// Windows-1252 both ways, the byte-order marks, line breaks and trimming.
#include "core/text.h"

#include <QtTest>

// Checks the text helpers through data tables: each slot ending in _data names the columns and
// fills the rows, and the slot of the same name runs once per row and fetches its columns by name.
// The range 0x80 to 0x9F is run through decoding and encoding together, while characters that have
// no byte are checked in the encoding direction alone. Every row brings its own input and expected
// result, so the slots share no state and may run in any order.
class TestCoreText : public QObject {
  Q_OBJECT

private slots:
  void cp1252HighRange_data();
  void cp1252HighRange();
  void cp1252Encoding_data();
  void cp1252Encoding();
  void byteOrderMarks_data();
  void byteOrderMarks();
  void lineBreaks_data();
  void lineBreaks();
  void trimming_data();
  void trimming();
};

void TestCoreText::cp1252HighRange_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<QString>("character");
  // The 27 assigned codes, as the Windows code page chart shows them.
  static constexpr char16_t chart[] = u"€\0‚ƒ„…†‡ˆ‰Š‹Œ\0Ž\0\0‘’“”•–—˜™š›œ\0žŸ";
  // The zeros inside the literal count as elements, so the size is 32 codes plus the terminator. A
  // character lost from the chart would shift all those after it, and this stops the build first.
  static_assert(std::size(chart) == 32 + 1);
  for (int byte = 0x80; byte < 0xA0; ++byte) {
    // The index is the distance from 0x80: byte 0x80 reads element 0, the euro sign, and 0x9F
    // reads element 31. A zero marks a code without a character.
    const char16_t shown = chart[byte - 0x80];
    // The five unassigned codes (0x81, 0x8D, 0x8F, 0x90, 0x9D) stay the C1 control of their value.
    const QString character = shown ? QString(QChar(shown)) : QString(QChar(byte));
    QTest::addRow("0x%X", byte) << byte << character;
  }
}

void TestCoreText::cp1252HighRange() {
  QFETCH(int, byte);
  QFETCH(QString, character);
  // The cast keeps the bit pattern even where char is signed, so 0x80 stays the byte 80.
  const QByteArray bytes(1, char(byte));
  QCOMPARE(decodeCp1252(bytes), character);
  QCOMPARE(encodeCp1252(character), bytes);
  // A lone byte of the range is no UTF-8: a file of it is read as Windows-1252.
  QCOMPARE(textFromBytes(QByteArray("a") + bytes + "\xE9"), QStringLiteral("a") + character + QStringLiteral("é"));
}

void TestCoreText::cp1252Encoding_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  // The C is added apart because a hex escape takes every hex digit that follows: "\xB0C" would be
  // read as one number. The 5 of the next row is kept away from \x80 for the same reason.
  QTest::newRow("ascii and latin-1") << QStringLiteral("Été à 20 °C") << QByteArray("\xC9t\xE9 \xE0 20 \xB0") + 'C';
  QTest::newRow("euro and quotes") << QStringLiteral("“€5”") << QByteArray("\x93\x80") + "5\x94";
  // U+0080..U+009F that the code page puts elsewhere have no byte of their own.
  QTest::newRow("C1 control with a character in its place") << QString(QChar(0x80)) << QByteArray("?");
  QTest::newRow("outside the code page") << QStringLiteral("ĉ") << QByteArray("?");
  // An unpaired low surrogate is one UTF-16 unit, so it gives one question mark.
  QTest::newRow("a kept bad byte of a name") << QString(QChar(0xDCE9)) << QByteArray("?");
  // U+1F4F7 is held as the two units D83D and DCF7, each replaced on its own.
  QTest::newRow("outside the basic plane, one per unit") << QStringLiteral("\U0001F4F7") << QByteArray("??");
}

void TestCoreText::cp1252Encoding() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(encodeCp1252(text), bytes);
}

void TestCoreText::byteOrderMarks_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  // The length is given because the data holds zero bytes, at the first of which the array would
  // otherwise end. It counts 2 bytes of mark and 3 units of 2 bytes.
  QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE\xE9\x00\xAC\x20\n\x00", 8) << QStringLiteral("é€\n");
  QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\x00\xE9\x20\xAC\x00\n", 8) << QStringLiteral("é€\n");
  QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC") << QStringLiteral("é€");
  // The mark settles the encoding: a lone E9 after it becomes U+FFFD and is not read again as é.
  QTest::newRow("UTF-8 mark, bad bytes after it") << QByteArray("\xEF\xBB\xBF\xE9") << QStringLiteral("\uFFFD");
  QTest::newRow("no mark, valid UTF-8") << QByteArray("\xC3\xA9\xE2\x82\xAC") << QStringLiteral("é€");
  // E9 opens a three-byte sequence and only one byte follows, so the whole text falls back to
  // Windows-1252.
  QTest::newRow("no mark, not UTF-8") << QByteArray("\xE9\x80") << QStringLiteral("é€");
  QTest::newRow("no mark, ascii") << QByteArray("[]\r\n") << QStringLiteral("[]\r\n");
  QTest::newRow("empty") << QByteArray() << QString();
  QTest::newRow("mark alone") << QByteArray("\xFF\xFE") << QString();
}

void TestCoreText::byteOrderMarks() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QCOMPARE(textFromBytes(bytes), text);
}

void TestCoreText::lineBreaks_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("separatorBreaks");
  QTest::addColumn<QStringList>("lines");
  const QString separator(QChar(0x2028));
  QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\nc") << false << QStringList{"a", "b", "c"};
  QTest::newRow("CR") << QStringLiteral("a\rb") << false << QStringList{"a", "b"};
  QTest::newRow("LF") << QStringLiteral("a\nb") << false << QStringList{"a", "b"};
  // Only CR followed by LF counts as one break, so an empty line stands between these two.
  QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << false << QStringList{"a", "", "b"};
  QTest::newRow("final break adds no line") << QStringLiteral("a\r\n") << false << QStringList{"a"};
  // Four breaks give four lines: the last one ends the second empty line and starts no fifth.
  QTest::newRow("empty lines kept") << QStringLiteral("\n\na\n\n") << false << QStringList{"", "", "a", ""};
  QTest::newRow("empty text") << QString() << false << QStringList();
  QTest::newRow("U+2028 not a break") << QStringLiteral("a") + separator + "b" << false
                                      << QStringList{QStringLiteral("a") + separator + "b"};
  // The separator is added to the usual breaks and does not replace them, so CR LF still splits
  // here.
  QTest::newRow("U+2028 a break when asked")
      << QStringLiteral("a") + separator + "b\r\nc" << true << QStringList{"a", "b", "c"};
}

void TestCoreText::lineBreaks() {
  QFETCH(QString, text);
  QFETCH(bool, separatorBreaks);
  QFETCH(QStringList, lines);
  QCOMPARE(splitLines(text, separatorBreaks ? LineBreaks::CrLfAndSeparator : LineBreaks::CrLf), lines);
}

void TestCoreText::trimming_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("trimmed");
  // Only the ends are cut; the blank between x and y stays.
  QTest::newRow("blanks and tabs") << QStringLiteral(" \t x y \r\n") << QStringLiteral("x y");
  QTest::newRow("control codes") << QChar(0x01) + QStringLiteral("a") + QChar(0x1F) << QStringLiteral("a");
  QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("a") << QStringLiteral("a");
  // Only codes up to the space go: a no-break space is part of the text.
  QTest::newRow("no-break space kept") << QStringLiteral("\u00A0a\u00A0") << QStringLiteral("\u00A0a\u00A0");
  QTest::newRow("all blank") << QStringLiteral(" \t ") << QString();
}

void TestCoreText::trimming() {
  QFETCH(QString, text);
  QFETCH(QString, trimmed);
  QCOMPARE(trimmedBlanks(text), trimmed);
}

QTEST_GUILESS_MAIN(TestCoreText)
#include "test_coretext.moc"
