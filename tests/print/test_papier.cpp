// Paper formats: reading and showing sides in the user's locale, and what the editor refuses.
#include "print/papier.h"

#include <QTest>

#include <limits>

namespace {

// Stands for "no value" in the data table, whose column holds plain integers. The lowest qint64 is
// far from any length a row expects, negative ones included.
constexpr qint64 kNotANumber = std::numeric_limits<qint64>::min();

} // namespace

class TestPapier : public QObject {
  Q_OBJECT

private slots:
  // Sides are held in tenths of a millimetre: 148.5 mm is 1485. Largeur is the longer side even
  // where the label, as in "A6 105x148.5", names the shorter one first.
  void builtInFormats() {
    const std::vector<TPapierRef> papiers = BuiltInPapiers();
    QCOMPARE(papiers.size(), size_t(5));
    QCOMPARE(papiers.front()->Libelle, QStringLiteral("Photo 165x105"));
    QCOMPARE(papiers[3]->Largeur, 1549);
    QCOMPARE(papiers.back()->Libelle, QStringLiteral("A6 105x148.5"));
    QCOMPARE(papiers.back()->Largeur, 1485);
  }

  // The text is in millimetres and the result in tenths, with exact halves going to the even
  // tenth.
  void readTenths_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("tenths"); // kNotANumber: not a number
    QTest::newRow("whole") << "fr_FR"
                           << "150" << qint64(1500);
    QTest::newRow("comma in French") << "fr_FR"
                                     << "148,5" << qint64(1485);
    // The locale's own decimal sign is required: a point in French makes the text unreadable,
    // rather than being taken for a comma or skipped to give 1485 mm.
    QTest::newRow("point in French") << "fr_FR"
                                     << "148.5" << kNotANumber;
    QTest::newRow("point in English") << "en_US"
                                      << "148.5" << qint64(1485);
    // 0,25 mm is 2.5 tenths and goes down to 2; 0,35 in the next row is 3.5 tenths and goes up to
    // 4.
    QTest::newRow("half to even, down") << "fr_FR"
                                        << "0,25" << qint64(2);
    QTest::newRow("half to even, up") << "fr_FR"
                                      << "0,35" << qint64(4);
    // 1016.5 tenths lies halfway and goes to the even 1016, while 101,66 below is past the half
    // and gives 1017.
    QTest::newRow("half of an odd tenth") << "fr_FR"
                                          << "101,65" << qint64(1016);
    QTest::newRow("nearest") << "fr_FR"
                             << "101,66" << qint64(1017);
    QTest::newRow("spaces around") << "fr_FR"
                                   << " 100 " << qint64(1000);
    // Reading accepts a negative number; turning it down as a side is the job of RefusePapier.
    QTest::newRow("negative") << "fr_FR"
                              << "-5" << qint64(-50);
    QTest::newRow("empty") << "fr_FR"
                           << "" << kNotANumber;
    QTest::newRow("word") << "fr_FR"
                          << "largeur" << kNotANumber;
    // Capped at 10^15, which fits a qint64 and is still far above the largest side, so such an
    // entry is refused for its size instead of overflowing into a plausible one.
    QTest::newRow("huge stays huge") << "en_US"
                                     << "1e300" << qint64(1000000000000000);
  }

  void readTenths() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(qint64, tenths);
    const std::optional<qint64> read = ReadTenths(text, QLocale(locale));
    // Turns the table's marker back into an empty optional, so a refused text is told apart from a
    // length of 0.
    QCOMPARE(read, tenths == kNotANumber ? std::nullopt : std::optional<qint64>(tenths));
  }

  // One decimal is shown even when it is zero, and thousands are not grouped: 99999 tenths gives
  // "9999,9".
  void formatMillimetres() {
    QCOMPARE(FormatMillimetres(1485, QLocale(QLocale::French)), QStringLiteral("148,5"));
    QCOMPARE(FormatMillimetres(1500, QLocale(QLocale::French)), QStringLiteral("150,0"));
    QCOMPARE(FormatMillimetres(99999, QLocale(QLocale::French)), QStringLiteral("9999,9"));
    QCOMPARE(FormatMillimetres(1016, QLocale(QLocale::English)), QStringLiteral("101.6"));
  }

  // The last column holds only a fragment of the message, so the wording around it can change
  // without breaking a row.
  void refusals_data() {
    QTest::addColumn<QString>("titre");
    QTest::addColumn<qint64>("largeur");
    QTest::addColumn<qint64>("hauteur");
    QTest::addColumn<QString>("says"); // a part of the message; empty: accepted
    QTest::newRow("accepted") << "Carte 100x150" << qint64(1500) << qint64(1000) << "";
    // Both limits at once: 99999 tenths is the longest side accepted and 1 the shortest.
    QTest::newRow("largest accepted") << "Bannière" << qint64(99999) << qint64(1) << "";
    QTest::newRow("empty title") << "" << qint64(1500) << qint64(1000) << "sans titre";
    QTest::newRow("blank title") << "   " << qint64(1500) << qint64(1000) << "sans titre";
    // The sides differ from the 165x105 of the listed format, so the title alone makes it a
    // duplicate.
    QTest::newRow("listed") << "Photo 165x105" << qint64(1500) << qint64(1000) << "déjà dans la liste";
    // Case is ignored in the comparison, and the message quotes the title as listed, not as typed.
    QTest::newRow("listed, other case") << "PHOTO 165X105" << qint64(1500) << qint64(1000) << "« Photo 165x105 »";
    QTest::newRow("backslash") << "A\\B" << qint64(1500) << qint64(1000) << "ni « \\ » ni « / »";
    QTest::newRow("slash") << "10/15" << qint64(1500) << qint64(1000) << "ni « \\ » ni « / »";
    QTest::newRow("zero side") << "X" << qint64(1500) << qint64(0) << "plus grandes que 0";
    QTest::newRow("negative side") << "X" << qint64(1500) << qint64(-10) << "plus grandes que 0";
    // 100000 tenths is exactly 10 m, one tenth over the largest side accepted.
    QTest::newRow("10 m") << "X" << qint64(100000) << qint64(1000) << "plus petites que 10 m";
  }

  void refusals() {
    QFETCH(QString, titre);
    QFETCH(qint64, largeur);
    QFETCH(qint64, hauteur);
    QFETCH(QString, says);
    const QString refusal = RefusePapier(titre, largeur, hauteur, {"Photo 165x105", "Page A4 210x297"});
    // An accepted format needs its own exact check, since every string contains the empty one and
    // any refusal would pass the test below.
    if (says.isEmpty())
      QCOMPARE(refusal, QString());
    else
      QVERIFY2(refusal.contains(says), qPrintable(refusal));
  }
};

// Needs no window or display: the paper functions work on text and numbers only.
QTEST_GUILESS_MAIN(TestPapier)
#include "test_papier.moc"
