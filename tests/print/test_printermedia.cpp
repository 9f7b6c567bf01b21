// The printer's media as plain values: which medium stands for a paper, photo types and
// qualities, the messages, and job titles the spooler accepts.
#include "print/printermedia.h"

#include <QTest>

namespace {

// Builds a medium from sizes in points, with the same border on all four sides; PhotoPrinter gives
// its borderless entries a border of 0. ExactMatch keeps Qt from turning a nearly standard size
// into the standard one, and the key becomes the size's name, which the matching test reads back.
PrinterMedium Medium(const QString &key, qreal w, qreal h, qreal border) {
  return {QPageSize(QSizeF(w, h), QPageSize::Point, key, QPageSize::ExactMatch),
          QMarginsF(border, border, border, border), QString()};
}

// A photo printer as an everywhere queue lists it.
PrinterDescription PhotoPrinter() {
  PrinterDescription list;
  // The order counts: photoTypeAndQuality takes the 5x7 at index 3 and the A4 at index 5, and
  // formatsListedOnce expects the names in this order. The 4x6 and the 5x7 have a borderless twin
  // of equal size; the A6 and the A4 have none.
  list.media = {Medium(QStringLiteral("4x6"), 288, 432, 9),
                Medium(QStringLiteral("4x6.Borderless"), 288, 432, 0),
                Medium(QStringLiteral("A6"), 297.64, 419.53, 9),
                Medium(QStringLiteral("5x7"), 360, 504, 9),
                Medium(QStringLiteral("5x7.Borderless"), 360, 504, 0),
                Medium(QStringLiteral("A4"), 595.28, 841.89, 9)};
  return list;
}

} // namespace

class TestPrinterMedia : public QObject {
  Q_OBJECT
private slots:
  void matchWithinThreeMillimetres_data() {
    // Sides are in tenths of a millimetre, so 1000 x 1500 is 10 x 15 cm. The 4x6 medium is 288 x
    // 432 points, or 101.6 x 152.4 mm: 1.6 and 2.4 mm away, which is a match.
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("borderless");
    QTest::addColumn<QString>("key"); // the medium's name, empty: no match
    QTest::newRow("10x15 to 4x6") << 1000 << 1500 << false << QStringLiteral("4x6");
    QTest::newRow("10x15 either order") << 1500 << 1000 << false << QStringLiteral("4x6");
    QTest::newRow("10x15 borderless") << 1000 << 1500 << true << QStringLiteral("4x6.Borderless");
    QTest::newRow("Canon 101.6x152.4") << 1016 << 1524 << false << QStringLiteral("4x6");
    // The 4x6 is 3.4 mm too narrow here, while the A6 differs by about half a millimetre on its
    // long side.
    QTest::newRow("105x148.5 to A6, not 4x6") << 1050 << 1485 << false << QStringLiteral("A6");
    // Asking for borderless is a preference: where the size has no such variant, the bordered
    // medium is returned rather than nothing.
    QTest::newRow("A6 has no borderless variant") << 1050 << 1485 << true << QStringLiteral("A6");
    // The 5x7 is 127 x 177.8 mm, so the short side is off by exactly 3 mm: the limit itself still
    // matches.
    QTest::newRow("13x18 to 5x7") << 1300 << 1800 << false << QStringLiteral("5x7");
    QTest::newRow("A4") << 2100 << 2970 << false << QStringLiteral("A4");
    // The short side is close enough to the 4x6, but 152.4 - 149.3 = 3.1 mm on the long one: both
    // sides have to be within the limit.
    QTest::newRow("one side 3.1 mm off") << 1000 << 1493 << false << QString();
    QTest::newRow("Photo 165x105") << 1050 << 1650 << false << QString();
    QTest::newRow("Carton 111x155") << 1110 << 1550 << false << QString();
  }
  void matchWithinThreeMillimetres() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, borderless);
    QFETCH(QString, key);
    // No match is turned into an empty name, so one comparison serves both kinds of row.
    const auto medium = MatchMedium(PhotoPrinter(), a, b, borderless);
    QCOMPARE(medium ? medium->size.name() : QString(), key);
  }

  // Glossy is preferred to matte even when listed after it, and a list without photo paper gives
  // an empty string. The highest quality is found wherever it stands in the list, with 0 for an
  // empty list.
  void photoTypeAndQuality() {
    QCOMPARE(PhotoMediaType({QStringLiteral("stationery"), QStringLiteral("photographic-matte"),
                             QStringLiteral("photographic-glossy")}),
             QStringLiteral("photographic-glossy"));
    QCOMPARE(PhotoMediaType({QStringLiteral("stationery"), QStringLiteral("photographic-matte")}),
             QStringLiteral("photographic-matte"));
    QCOMPARE(PhotoMediaType({QStringLiteral("stationery")}), QString());
    QCOMPARE(PpdChoiceName(QStringLiteral("photographic-glossy")), QStringLiteral("PhotographicGlossy"));
    QCOMPARE(HighestQuality({4, 5, 3}), 5);
    QCOMPARE(HighestQuality({}), 0);
    QVERIFY(IsPhotoSize(PhotoPrinter().media[3].size));  // 5x7: 127 mm
    QVERIFY(!IsPhotoSize(PhotoPrinter().media[5].size)); // A4
  }

  // Six media give four names, since a borderless twin adds no entry of its own. Millimetres are
  // rounded: 101.6 x 152.4 is shown as 102 × 152.
  void formatsListedOnce() {
    QCOMPARE(MediaNames(PhotoPrinter()),
             QStringList({QStringLiteral("4x6 (102 × 152 mm)"), QStringLiteral("A6 (105 × 148 mm)"),
                          QStringLiteral("5x7 (127 × 178 mm)"), QStringLiteral("A4 (210 × 297 mm)")}));
  }

  // CUPS' keywords in the user's words where they are common ones, whatever their severity.
  void reasonsInTheUsersWords_data() {
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("said");
    QTest::newRow("paused") << "paused"
                            << "l'imprimante est en pause";
    // The severity suffix is no part of the lookup: "-error" here and "-report" below are both
    // ignored.
    QTest::newRow("no paper, an error") << "media-empty-error"
                                        << "il n'y a plus de papier";
    QTest::newRow("jam, a report") << "media-jam-report"
                                   << "le papier est coincé";
    // Text without a translation comes back unchanged, so the user still sees some reason.
    QTest::newRow("unknown keyword") << "spool-area-full"
                                     << "spool-area-full";
    QTest::newRow("a printer's own words") << "Bac photo vide"
                                           << "Bac photo vide";
  }
  void reasonsInTheUsersWords() {
    QFETCH(QString, keyword);
    QFETCH(QString, said);
    QCOMPARE(ReasonText(keyword), said);
  }

  void safeJobTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Tolvane imprime été.jpg") << QStringLiteral("Tolvane imprime été.jpg");
    // Each control character becomes one underscore, so the delete and the tab side by side give
    // two.
    QTest::newRow("controls") << QStringLiteral("a\nb\x7f\tc") << QStringLiteral("a_b__c");
    // A right-to-left override would show "gpj.exe" reversed as another name.
    QTest::newRow("bidi override") << QStringLiteral("photo\u202Egpj.exe") << QStringLiteral("photo_gpj.exe");
    QTest::newRow("bidi embeddings and overrides")
        << QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd\u202E") << QStringLiteral("_a_b_c_d_");
    QTest::newRow("bidi isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069") << QStringLiteral("_a_b_c_");
    QTest::newRow("bidi marks") << QStringLiteral("a\u200Eb\u200Fc\u061Cd") << QStringLiteral("a_b_c_d");
    // Their neighbours stay: the zero-width joiner of emoji, the Arabic semicolon, the narrow
    // no-break space of French punctuation.
    QTest::newRow("neighbours kept") << QStringLiteral("a\u200Db\u061Bc\u202F!")
                                     << QStringLiteral("a\u200Db\u061Bc\u202F!");
    // 2-byte characters: 115 of them fill 230 bytes; the 116th is left out whole.
    QTest::newRow("long, two-byte characters") << QString(300, QChar(0x00e9)) << QString(115, QChar(0x00e9));
    // A base letter and its combining accent stay together.
    QTest::newRow("combining accent at the cut")
        << QString(229, QLatin1Char('a')) + QStringLiteral("e\u0301") << QString(229, QLatin1Char('a'));
  }
  void safeJobTitles() {
    QFETCH(QString, title);
    QFETCH(QString, expected);
    const QString safe = SafeJobTitle(title);
    QCOMPARE(safe, expected);
    // The limit counts UTF-8 bytes, not characters. In the accent row, 229 letters and the "e"
    // would make exactly 230 bytes, but the accent needs 2 more, so the "e" is dropped with it.
    QVERIFY(safe.toUtf8().size() <= 230);
  }
};

// No window or printer is needed: the functions under test work on values alone.
QTEST_GUILESS_MAIN(TestPrinterMedia)
#include "test_printermedia.moc"
