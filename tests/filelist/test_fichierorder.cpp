// The list's sorted store: order, tie-breaks, duplicates by path, removal, counts and hints.
#include "filelist/fichierorder.h"
#include "listentries.h"

#include <QCollator>

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {
// Random texts of up to `longest` characters: letters of both cases with and without accents,
// digits, punctuation, spaces, and a few characters the collator's weights leave to its keys.
QStringList RandomTexts(int count, int longest, quint32 seed) {
  const QString alphabet = QStringLiteral("aAbBcCeEnNoOsSyYzZ019 -_.,'()&+~ÀàÂâÄäÇçÉéÈèÊêËëÎîÏïÔôÖöÙùÛûÜüÿÑñØøÐðÞþÅå") +
                           QStringLiteral("æÆßœ中😀");
  QRandomGenerator rng(seed);
  QStringList texts;
  for (int n = 0; n < count; ++n) {
    QString text;
    const int size = int(rng.bounded(longest + 1));
    for (int i = 0; i < size; ++i) {
      const int at = int(rng.bounded(alphabet.size()));
      text += alphabet.at(at);
      if (alphabet.at(at).isHighSurrogate())
        text += alphabet.at(at + 1);
      else if (alphabet.at(at).isLowSurrogate())
        text.chop(1);
    }
    texts.append(text);
  }
  return texts;
}

// Inserts every path with a key made for `sortIndex`; answers how many keys are of `kind`.
int InsertCounting(TFichierOrder &order, const QStringList &paths, const TSortIndex &sortIndex,
                   bool (TCollatedKey::*kind)() const) {
  TKeyMaker keys;
  int counted = 0;
  for (const QString &p : paths) {
    auto e = Entry(p);
    TListKey key = keys.Make(*e, sortIndex);
    counted += (key.Collated.*kind)() ? 1 : 0;
    order.insert(e, std::move(key), false);
  }
  return counted;
}

int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

QStringList Paths(const TFichierOrder &order) {
  QStringList out;
  order.forEach([&out](int, const TFichierLine &line) { out.append(line.Entry->Path); });
  return out;
}
} // namespace

class TestFichierOrder : public QObject {
  Q_OBJECT

private slots:
  void ordersByKeyIgnoringCase() {
    TKeyMaker keys;
    TFichierOrder order;
    for (const char *p : {"/z/b.jpg", "/a/C.jpg", "/a/a.jpg", "/y/B.jpg"}) {
      auto e = Entry(QString::fromUtf8(p));
      order.insert(e, keys.Make(*e, siAlpha), false);
    }
    // By name first (b.jpg twice: then by path), whatever the letter case.
    QCOMPARE(Paths(order), QStringList({"/a/a.jpg", "/y/B.jpg", "/z/b.jpg", "/a/C.jpg"}));
  }

  void pathsDifferingInCaseBothListed() {
    TKeyMaker keys;
    TFichierOrder order;
    auto lower = Entry(QStringLiteral("/p/img.jpg"));
    auto upper = Entry(QStringLiteral("/p/IMG.JPG"));
    order.insert(lower, keys.Make(*lower, siPath), false);
    order.insert(upper, keys.Make(*upper, siPath), false);
    QCOMPARE(order.count(), 2);
    QCOMPARE(order.indexOfPath(QStringLiteral("/p/img.jpg")), order.indexOf(lower.get()));
    QCOMPARE(order.indexOfPath(QStringLiteral("/p/IMG.JPG")), order.indexOf(upper.get()));
    QVERIFY(order.indexOfPath(QStringLiteral("/p/Img.jpg")) < 0);
    // The same two in the other order of insertion end in the same order.
    TFichierOrder again;
    again.insert(upper, keys.Make(*upper, siPath), false);
    again.insert(lower, keys.Make(*lower, siPath), false);
    QCOMPARE(Paths(order), QStringList({"/p/IMG.JPG", "/p/img.jpg"}));
    QCOMPARE(Paths(again), QStringList({"/p/IMG.JPG", "/p/img.jpg"}));
  }

  // Thousands of lines in random order, removals among them: the store stays sorted, every
  // path is found where it is, and the selected count follows.
  void manyLines() {
    TKeyMaker keys;
    TFichierOrder order;
    QRandomGenerator rng(42);
    QStringList paths;
    for (int i = 0; i < 5000; ++i)
      paths.append(QStringLiteral("/d%1/f%2.jpg").arg(rng.bounded(50)).arg(i));
    for (const QString &p : paths) {
      auto e = Entry(p);
      order.insert(e, keys.Make(*e, siPath), rng.bounded(2) == 1);
    }
    for (int i = 0; i < 1000; ++i)
      order.removeAt(int(rng.bounded(order.count())));
    QCOMPARE(order.count(), 4000);
    QStringList sorted = Paths(order);
    QStringList expected = sorted;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(expected.begin(), expected.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    QCOMPARE(sorted, expected);
    int selected = 0;
    order.forEach([&](int index, const TFichierLine &line) {
      QCOMPARE(order.indexOfPath(line.Entry->Path), index);
      selected += line.Selected ? 1 : 0;
    });
    QCOMPARE(order.selectedCount(), selected);
    order.setAllSelected(false);
    QCOMPARE(order.selectedCount(), 0);
  }

  // In the C locale keys are held as their UTF-8 bytes: they order exactly as the collator's
  // own sort keys do.
  void cLocaleKeysOrderAsTheCollator() {
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QStringList texts{
        "a",   "B",   "b",      "ab",         "a b",       "é",      "E",      "z",
        "Z1",  "z10", "z2",     "~x",         "",          "\u00ff", "\u4e2d", QString::fromUtf8("😀"),
        "a/b", "a-b", "a.jpg/", "IMG_01.JPG", "img_01.jpg"};
    for (const QString &a : texts) {
      for (const QString &b : texts) {
        const int mine = TCollatedKey(QByteArrayView(a.toUtf8())).compare(TCollatedKey(QByteArrayView(b.toUtf8())));
        const int theirs = collator.sortKey(a).compare(collator.sortKey(b));
        QVERIFY2((mine < 0) == (theirs < 0) && (mine == 0) == (theirs == 0), qPrintable(a + " / " + b));
      }
    }
    TKeyMaker keys;
    auto e = Entry(QStringLiteral("/p/X.jpg"));
    QVERIFY(keys.Make(*e, siAlpha).Collated.isBytes());
  }

  // In the C locale an ASCII path's key is read from the path as the list compares, a key
  // of any other path is held as bytes: mixed, they order exactly as the keys' bytes do, in the
  // three orders made from the path. Names that are the start of others ("a" and "a-b": "-"
  // sorts before the "/" of the path that follows the name) and extensions of any case included.
  void pathKeysOrderAsTheirBytes() {
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    const QStringList paths{"/x/a",         "/x/a-b",       "/x/A.b",        "/w/a.B",       "/x/ab",
                            "/y/IMG_1.JPG", "/y/img_1.jpg", "/y/img_10.jpg", "/z/été.jpg",   "/z/Été.JPG",
                            "/z/e.jpg",     "/z/f.jpg",     "/é/a",          "/a.d/noext",   "/q/.hidden",
                            "/q/x.jpeg",    "/q/x.JPEG~",   "relative.png",  "/\u4e2d/z.png"};
    for (const TSortIndex &sortIndex : {siAlpha, siExtension, siPath}) {
      TFichierOrder order;
      const int derived = InsertCounting(order, paths, sortIndex, &TCollatedKey::isDerived);
      QVERIFY(derived > 0 && derived < paths.size());
      QStringList expected = paths;
      std::sort(expected.begin(), expected.end(), [&sortIndex](const QString &a, const QString &b) {
        const QByteArray ka = Entry(a)->GetSortKey(sortIndex).toUtf8(), kb = Entry(b)->GetSortKey(sortIndex).toUtf8();
        const int c = std::strcmp(ka.constData(), kb.constData());
        return c != 0 ? c < 0 : a < b;
      });
      QCOMPARE(Paths(order), expected);
      for (const QString &p : paths)
        QCOMPARE(order.at(order.indexOfPath(p)).Entry->Path, p);
    }
  }

  // The weights per character compare every pair of texts they cover exactly as the collator
  // does, in every locale that has them; locales whose order they cannot follow have none.
  void weightsCompareAsTheCollator_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("expected"); // whether the locale must have weights
    QTest::newRow("fr_FR") << "fr_FR" << true;
    QTest::newRow("en_US") << "en_US" << true;
    QTest::newRow("de_DE") << "de_DE" << true;
    QTest::newRow("fr_CA") << "fr_CA" << false; // accents read from the end
    QTest::newRow("da_DK") << "da_DK" << false; // "aa" is one letter
    QTest::newRow("cs_CZ") << "cs_CZ" << false; // "ch" is one letter
  }
  void weightsCompareAsTheCollator() {
    QFETCH(QString, locale);
    QFETCH(bool, expected);
    QCollator collator{QLocale(locale)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const TCollationWeights *weights = TCollationWeights::For(collator);
    if (expected)
      QVERIFY(weights);
    if (!weights)
      return;
    QStringList texts = RandomTexts(600, 6, 23);
    texts.removeIf([](const QString &t) { return !TCollationWeights::Covers(t); });
    texts += QStringList{"e",    "E",    "é",    "É",  "è",   "ê",  "ë",   "eé",  "ée", "éE",  "cote",
                         "côte", "coté", "côté", "a1", "a10", "a2", "a-b", "a b", "ab", "a_b", "a.b",
                         "(a)",  "Øre",  "ore",  "ðe", "de",  "þa", "za",  "ÿ",   "y",  "",    " "};
    QVERIFY(texts.size() > 300);
    for (const QString &a : texts)
      for (const QString &b : texts) {
        const int mine = Sign(CompareByWeights(*weights, TWeighedText(a), TWeighedText(b)));
        const int theirs = Sign(collator.compare(a, b));
        if (mine != theirs)
          QFAIL(qPrintable(QStringLiteral("\"%1\" / \"%2\": %3, the collator %4").arg(a, b).arg(mine).arg(theirs)));
      }
  }

  // In a French locale paths of common characters get keys read from the path by the
  // collator's weights, others the collator's own keys: mixed, in the three orders made from the
  // path, lines are in the collator's order of their keys' texts (then the texts, then paths).
  void weighedKeysOrderAsTheCollator() {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList paths;
    const QStringList names = RandomTexts(700, 5, 7);
    for (int n = 0; n < names.size(); ++n)
      paths.append(QStringLiteral("/d%1/").arg(n % 3) + names[n] +
                   (n % 4 == 0 ? QStringLiteral(".JPG") : QStringLiteral(".jpg")));
    paths += QStringList{"/p/Été.jpg",   "/p/été.jpg", "/p/ete.jpg", "/p/Ete.jpg",  "/p/IMG_10.jpg", "/p/img_2.jpg",
                         "/p/æther.png", "/p/a",       "/p/a-b",     "relatif.png", "/中/z.png",     "/p/x.JPEG~"};
    paths.removeDuplicates();
    for (const TSortIndex &sortIndex : {siAlpha, siExtension, siPath}) {
      TFichierOrder order;
      const int weighed = InsertCounting(order, paths, sortIndex, &TCollatedKey::isWeighed);
      QVERIFY(weighed > paths.size() / 2 && weighed < paths.size());
      QStringList expected = paths;
      std::sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) {
        const QString ka = Entry(a)->GetSortKey(sortIndex), kb = Entry(b)->GetSortKey(sortIndex);
        int c = collator.compare(ka, kb);
        if (c == 0)
          c = ka.compare(kb);
        return c != 0 ? c < 0 : a < b;
      });
      QCOMPARE(Paths(order), expected);
      for (const QString &p : paths)
        QCOMPARE(order.at(order.indexOfPath(p)).Entry->Path, p);
    }
  }

  void removedEntryOutlivesItsLine() {
    TKeyMaker keys;
    TFichierOrder order;
    std::weak_ptr<TAbstractListFichier> watch;
    std::shared_ptr<TAbstractListFichier> shown;
    {
      auto e = Entry(QStringLiteral("/a.jpg"));
      watch = e;
      order.insert(e, keys.Make(*e, siAlpha), false);
    }
    shown = order.entryAt(0);
    order.removeAt(0);
    QVERIFY(!watch.expired()); // still shown
    shown.reset();
    QVERIFY(watch.expired()); // released once nothing shows it
  }

  void hints_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("hint");
    QTest::newRow("none") << 0 << 0 << QStringLiteral("Aucun fichier sélectionné sur 0");
    QTest::newRow("one") << 1 << 1 << QStringLiteral("Un fichier sélectionné sur 1");
    QTest::newRow("several") << 12 << 300 << QStringLiteral("12 fichiers sélectionnés sur 300");
  }
  void hints() {
    QFETCH(int, selected);
    QFETCH(int, count);
    QTEST(CountsHint(selected, count), "hint");
  }
};

QTEST_GUILESS_MAIN(TestFichierOrder)
#include "test_fichierorder.moc"
