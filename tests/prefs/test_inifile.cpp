// The text forms of the portable file: encodings, line ends and numbers.
#include "prefs/inifile.h"

#include <QTest>

// Checks the functions that turn bytes into lines and numbers into text, and back again, without
// touching a file. Except for the encoding test, each test has a _data slot that fills a table,
// and Qt Test then runs the test once per row, where QFETCH takes the columns by name. The tests
// share no state, so rows can be added or reordered freely.
class TestIniFile : public QObject {
  Q_OBJECT

private slots:
  void decodesEveryEncoding_data();
  void decodesEveryEncoding();
  void encodesUtf16LeWithCrLf();
  void formatsFloats_data();
  void formatsFloats();
  void parsesFloats_data();
  void parsesFloats();
  void parsesIntegers_data();
  void parsesIntegers();
};

void TestIniFile::decodesEveryEncoding_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QStringList>("lines");
  const QStringList accents{QStringLiteral("[]"), QStringLiteral("Dernière=é")};
  QByteArray le("\xFF\xFE", 2);
  // The expected bytes are built by hand, low byte first, so that the decoder is not checked
  // against the encoder: è is U+00E8 and becomes E8 00.
  for (const QChar c : QStringLiteral("[]\r\nDernière=é\r\n")) {
    le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  }
  QByteArray be("\xFE\xFF", 2);
  for (const QChar c : QStringLiteral("[]\r\nDernière=é\r\n")) {
    be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  QTest::newRow("utf-16le") << le << accents;
  QTest::newRow("utf-16be") << be << accents;
  QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF[]\r\nDerni\xC3\xA8re=\xC3\xA9\r\n") << accents;
  QTest::newRow("utf-8 without mark") << QByteArray("[]\nDerni\xC3\xA8re=\xC3\xA9") << accents;
  // E8 followed by "r" is not valid UTF-8, so without a mark the bytes must be taken as
  // Windows-1252, where 80 is the euro sign and 93 an opening quote. The lone CR must also end a
  // line.
  QTest::newRow("windows-1252") << QByteArray("[]\rDerni\xE8re=\x80\x93")
                                << QStringList{QStringLiteral("[]"), QStringLiteral("Dernière=€“")};
  QTest::newRow("empty lines kept, last break adds none")
      << QByteArray("[]\r\n\r\n[A]\r\n") << QStringList{QStringLiteral("[]"), QString(), QStringLiteral("[A]")};
  // No bytes give no lines at all, not one empty line.
  QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestIniFile::decodesEveryEncoding() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, lines);
  QCOMPARE(DecodeIniLines(bytes), lines);
}

void TestIniFile::encodesUtf16LeWithCrLf() {
  const QByteArray bytes = EncodeIniLines({QStringLiteral("[]"), QStringLiteral("é")});
  // The length is given because the literal holds zero bytes: mark 2, brackets 4, CR LF 4, é 2, CR
  // LF 4, which makes 16.
  QCOMPARE(bytes, QByteArray("\xFF\xFE[\0]\0\r\0\n\0\xE9\0\r\0\n\0", 16));
  QCOMPARE(DecodeIniLines(bytes), (QStringList{QStringLiteral("[]"), QStringLiteral("é")}));
}

void TestIniFile::formatsFloats_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("separator");
  QTest::addColumn<QString>("text");
  // Widening 0.8f to double exposes the float's rounding error, and fifteen significant digits are
  // enough to show it.
  QTest::newRow("0.8f under comma") << double(0.8f) << ","
                                    << "0,800000011920929";
  QTest::newRow("0.8f under point") << double(0.8f) << "."
                                    << "0.800000011920929";
  QTest::newRow("whole") << 100.0 << ","
                         << "100";
  QTest::newRow("negative") << -1.5 << ","
                            << "-1,5";
  QTest::newRow("zero") << 0.0 << ","
                        << "0";
  QTest::newRow("smallest fixed") << 0.00001 << "."
                                  << "0.00001";
  // Below 0.00001 the text changes to an exponent, written without padding zeros.
  QTest::newRow("below fixed") << 0.000001 << "."
                               << "1E-6";
  QTest::newRow("fifteen integer digits") << 123456789012345.0 << "."
                                          << "123456789012345";
  // Sixteen integer digits no longer fit in fifteen, so the last ones round from 3456 to 346 and
  // an exponent carries the size.
  QTest::newRow("sixteen integer digits") << 1234567890123456.0 << "."
                                          << "1.23456789012346E15";
  QTest::newRow("rounded to fifteen digits") << 0.1 + 0.2 << "."
                                             << "0.3";
}

void TestIniFile::formatsFloats() {
  QFETCH(double, value);
  QFETCH(QString, separator);
  QFETCH(QString, text);
  QCOMPARE(FormatIniFloat(value, separator), text);
  double back = 0;
  QVERIFY(ParseIniFloat(text, separator, back));
  // Compared as floats because fifteen digits do not always give the same double back: 0.1 + 0.2
  // is written as 0.3, which is a neighbouring double.
  QCOMPARE(float(back), float(value));
}

void TestIniFile::parsesFloats_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("separator");
  QTest::addColumn<bool>("parses");
  QTest::addColumn<double>("value");
  QTest::newRow("comma") << " 0,25 "
                         << "," << true << 0.25;
  // The separator is strict: a point is not accepted as a fallback when the comma is in use.
  QTest::newRow("point under comma") << "0.25"
                                     << "," << false << 0.0;
  // A comma is not skipped as a thousands separator either, which would have given 1250.
  QTest::newRow("comma under point") << "1,250"
                                     << "." << false << 0.0;
  QTest::newRow("exponent") << "1E-6"
                            << "." << true << 1e-6;
  QTest::newRow("empty") << ""
                         << "." << false << 0.0;
  QTest::newRow("letters") << "inf"
                           << "." << false << 0.0;
}

void TestIniFile::parsesFloats() {
  QFETCH(QString, text);
  QFETCH(QString, separator);
  QFETCH(bool, parses);
  QFETCH(double, value);
  double parsed = 0;
  QCOMPARE(ParseIniFloat(text, separator, parsed), parses);
  QCOMPARE(parsed, value);
}

void TestIniFile::parsesIntegers_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("parses");
  QTest::addColumn<int>("value");
  QTest::newRow("plain") << "42" << true << 42;
  QTest::newRow("blanks and tabs") << " \t-42\t " << true << -42;
  QTest::newRow("letter among digits") << "4x2" << false << 0;
  // This is 2 to the power 32, which would become 0 if cut to 32 bits, so the false answer is what
  // tells it from a real zero.
  QTest::newRow("beyond 32 bits") << "4294967296" << false << 0;
  QTest::newRow("empty") << "" << false << 0;
}

void TestIniFile::parsesIntegers() {
  QFETCH(QString, text);
  QFETCH(bool, parses);
  QFETCH(int, value);
  qint32 parsed = 0;
  QCOMPARE(ParseIniInteger(text, parsed), parses);
  QCOMPARE(parsed, value);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
