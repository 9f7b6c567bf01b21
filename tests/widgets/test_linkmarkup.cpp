// The tag language: shown text, formats, alignments and the link hit-test.
#include "widgets/linkmarkup.h"

#include <QTest>

namespace {

// Each link kind has its own colour, so a test can tell which one was applied. The text colour is
// nearly black but not black, which keeps it apart from the black that an unmatched closing tag
// restores.
TLinkControlStyle Style() {
  TLinkControlStyle style;
  style.fontColor = QColor(1, 2, 3);
  style.fontSize = 12;
  style.fontFace = QStringLiteral("Arial");
  style.urlColor = QColor(0, 0, 128);
  style.mailColor = QColor(0, 128, 0);
  style.linkColor = QColor(128, 0, 0);
  return style;
}

// Agrees with Style() in colour, size and face, so text after a closing tag can be compared with
// these same values. A rendering changes the format it is given, so each test takes a fresh one.
TLinkCharFormat StartFormat() {
  TLinkCharFormat format;
  format.color = QColor(1, 2, 3);
  format.size = 12;
  format.face = QStringLiteral("Arial");
  return format;
}

// The format of the shown character at `position`.
TLinkCharFormat FormatAt(const TLinkRendering &rendering, qsizetype position) {
  for (const TLinkRun &run : rendering.runs) {
    // A run covers `start` up to but not including `start + length`, so neighbouring runs never
    // both claim a character.
    if (position >= run.start && position < run.start + run.length) {
      return run.format;
    }
  }
  // A position outside every run gets a default format, not an error, so a gap shows up as a wrong
  // value in the comparison.
  return {};
}

} // namespace

// Checks the markup functions without a widget. Positions are indexes into the shown text, where
// tags take no room and a break counts as one character.
class TestLinkMarkup : public QObject {
  Q_OBJECT

private slots:
  void showsText_data();
  void showsText();
  void stylesApplyBetweenTags_data();
  void stylesApplyBetweenTags();
  void linksRestoreColourAndStyle();
  void sizesFacesAndColours();
  void breaksAlignTheirParagraph();
  void formatCarriesOverRenderings();
  void findsLinks_data();
  void findsLinks();
};

void TestLinkMarkup::showsText_data() {
  QTest::addColumn<QString>("markup");
  QTest::addColumn<QString>("shown");
  QTest::newRow("plain") << "abc"
                         << "abc";
  QTest::newRow("break") << "one<BR>two"
                         << "one\ntwo";
  QTest::newRow("break any case with word") << "one<bR center>two"
                                            << "one\ntwo";
  QTest::newRow("lone literal") << "a<<>b"
                                << "a<b";
  // A "<" inside an open tag is shown by itself and does not start a new tag: "b" and "old" both
  // vanish, and the text goes on after the ">".
  QTest::newRow("literal inside a tag") << "a<b<old>c"
                                        << "a<c";
  // "b" and "x" belong to a tag that never closes, so they are lost, but the "<" between them is
  // still shown.
  QTest::newRow("unclosed tag dropped, literal kept") << "ab<b<x"
                                                      << "ab<";
  // The name must follow "<" directly. With a space before it the tag is unknown, and unknown tags
  // are removed without any effect.
  QTest::newRow("leading space is no break") << "a< br>b"
                                             << "ab";
  QTest::newRow("BRX is no break") << "a<brx>b"
                                   << "ab";
}

void TestLinkMarkup::showsText() {
  QFETCH(QString, markup);
  QFETCH(QString, shown);
  QCOMPARE(LinkShownText(markup), shown);
  TLinkCharFormat format = StartFormat();
  // The same row is checked through both functions, since the plain text and the rendered text
  // must agree for positions to mean the same in each.
  QCOMPARE(RenderLinkMarkup(markup, Style(), format).text, shown);
}

void TestLinkMarkup::stylesApplyBetweenTags_data() {
  QTest::addColumn<QString>("markup");
  QTest::addColumn<QString>("styled"); // one letter per shown character: s styled, p plain
  QTest::newRow("bold") << "a<B>b</B>c"
                        << "psp";
  QTest::newRow("bold, small letters") << "a<b>b</b>c"
                                       << "psp";
  // Shown as "ab<cd": the literal is bold like its neighbours, so it neither ends the style nor
  // starts a tag.
  QTest::newRow("lone literal keeps format") << "a<b>b<<>c</b>d"
                                             << "psssp";
  QTest::newRow("space before a known name") << "a< b>b"
                                             << "pp";
  QTest::newRow("unknown tag") << "a<bold>b"
                               << "pp";
}

void TestLinkMarkup::stylesApplyBetweenTags() {
  QFETCH(QString, markup);
  QFETCH(QString, styled);
  TLinkCharFormat format = StartFormat();
  const TLinkRendering rendering = RenderLinkMarkup(markup, Style(), format);
  // Checked before the loop, which uses the same index for the text and for the row's letters.
  QCOMPARE(rendering.text.size(), styled.size());
  for (qsizetype i = 0; i < styled.size(); ++i) {
    QCOMPARE(FormatAt(rendering, i).bold, styled.at(i) == QLatin1Char('s'));
  }
}

void TestLinkMarkup::linksRestoreColourAndStyle() {
  TLinkCharFormat format = StartFormat();
  const TLinkRendering r = RenderLinkMarkup(
      QStringLiteral("<b><color red>a<url x>b</url>c</b><mail m>d</mail>e<link l>f</link>g"), Style(), format);
  QCOMPARE(r.text, QStringLiteral("abcdefg"));
  const TLinkCharFormat a = FormatAt(r, 0);
  const TLinkCharFormat b = FormatAt(r, 1);
  QCOMPARE(b.color, QColor(0, 0, 128));
  // The link adds its underline to the bold already in force; only the colour is replaced.
  QVERIFY(b.underline && b.bold);
  // Compares the whole format, so anything that the link changed and did not put back would fail
  // here.
  QCOMPARE(FormatAt(r, 2), a); // red and bold again after the link
  QCOMPARE(FormatAt(r, 3).color, QColor(0, 128, 0));
  QCOMPARE(FormatAt(r, 5).color, QColor(128, 0, 0));
  QVERIFY(!FormatAt(r, 6).underline);
  // A closing tag with nothing saved restores black and no style.
  TLinkCharFormat fresh = StartFormat();
  const TLinkRendering lone = RenderLinkMarkup(QStringLiteral("<b>a</link>b"), Style(), fresh);
  QCOMPARE(FormatAt(lone, 1).color, QColor(0, 0, 0));
  QVERIFY(!FormatAt(lone, 1).bold);
}

void TestLinkMarkup::sizesFacesAndColours() {
  TLinkCharFormat format = StartFormat();
  const TLinkRendering r = RenderLinkMarkup(
      QStringLiteral("<size 10>a<SIZE big>b</size>c<font Times New Roman>d</font>e<color navy>f<color nosuch>g"
                     "</color>h<color BtnFace>i"),
      Style(), format);
  QCOMPARE(FormatAt(r, 0).size, 10);
  // "big" is not a number and gives size 0; the tag is not ignored and the 10 before it does not
  // stay.
  QCOMPARE(FormatAt(r, 1).size, 0);
  // One closing tag goes straight back to 12, not to the 10 set before: sizes do not nest.
  QCOMPARE(FormatAt(r, 2).size, 12);
  // The face arrives in capitals, unlike link targets, which keep their letters.
  QCOMPARE(FormatAt(r, 3).face, QStringLiteral("TIMES NEW ROMAN"));
  QCOMPARE(FormatAt(r, 4).face, QStringLiteral("Arial"));
  QCOMPARE(FormatAt(r, 5).color, QColor(0, 0, 128));
  QCOMPARE(FormatAt(r, 6).color, QColor(0, 0, 128));
  // An unknown colour name leaves the current colour alone, so "g" is navy like "f".
  QCOMPARE(FormatAt(r, 7).color, QColor(1, 2, 3));
  // The closing tag returns to the starting text colour.
  QCOMPARE(FormatAt(r, 8).color, Style().buttonFace);
  // Both dark gray and gray give 128, and letter case does not matter.
  QCOMPARE(LinkColorByName(QStringLiteral("dkgray"), {}, {}), std::optional<QColor>(QColor(128, 128, 128)));
  QCOMPARE(LinkColorByName(QStringLiteral("GRAY"), {}, {}), std::optional<QColor>(QColor(128, 128, 128)));
  QCOMPARE(LinkColorByName(QStringLiteral("LtGray"), {}, {}), std::optional<QColor>(QColor(192, 192, 192)));
}

void TestLinkMarkup::breaksAlignTheirParagraph() {
  TLinkCharFormat format = StartFormat();
  const TLinkRendering r = RenderLinkMarkup(QStringLiteral("one<br Center>two<br>three<BR right>"), Style(), format);
  QCOMPARE(r.text, QStringLiteral("one\ntwo\nthree\n"));
  // The text ends with a break, but no empty fourth paragraph is listed after it.
  QCOMPARE(r.paragraphs.size(), 3);
  QCOMPARE(r.paragraphs[0].start, 0);
  QCOMPARE(r.paragraphs[0].length, 4); // "one" and its break
  // The alignment stands in the break that closes the paragraph, so it is known only once the text
  // before it has been read.
  QCOMPARE(r.paragraphs[0].alignment, TLinkAlignment::Center);
  QCOMPARE(r.paragraphs[1].alignment, TLinkAlignment::Left); // the control's alignment
  QCOMPARE(r.paragraphs[2].alignment, TLinkAlignment::Right);
}

void TestLinkMarkup::formatCarriesOverRenderings() {
  TLinkCharFormat format = StartFormat();
  // `format` is both input and output: the format in force at the end of one rendering is where
  // the next one starts.
  RenderLinkMarkup(QStringLiteral("plain<b"), Style(), format);
  QVERIFY(!format.bold); // the unclosed tag is dropped
  // The tag stands last and styles no character here; its effect is seen only in the next
  // rendering.
  RenderLinkMarkup(QStringLiteral("plain<b>"), Style(), format);
  const TLinkRendering next = RenderLinkMarkup(QStringLiteral("still bold"), Style(), format);
  QVERIFY(FormatAt(next, 0).bold);
}

void TestLinkMarkup::findsLinks_data() {
  QTest::addColumn<QString>("markup");
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("kind");
  // Shown as "see here!", so the link covers positions 4 to 7 and the rows test both edges from
  // each side.
  const QString two = QStringLiteral("see <URL Two Words>here</url>!");
  QTest::newRow("before") << two << 3 << "" << int(TLinkKind::None);
  QTest::newRow("first letter") << two << 4 << "Two Words" << int(TLinkKind::Url);
  QTest::newRow("last letter") << two << 7 << "Two Words" << int(TLinkKind::Url);
  QTest::newRow("after") << two << 8 << "" << int(TLinkKind::None);
  QTest::newRow("mail") << "<mail a@b.fr>m</mail>" << 0 << "a@b.fr" << int(TLinkKind::Mail);
  QTest::newRow("custom") << "<link go>m</link>" << 0 << "go" << int(TLinkKind::Custom);
  // A link counts only when its own closing tag is found, so an open one gives no target even over
  // its text.
  QTest::newRow("unclosed") << "<url x>abc" << 1 << "" << int(TLinkKind::None);
  QTest::newRow("other closing kind") << "<url x>abc</mail>" << 1 << "" << int(TLinkKind::None);
  // Opening the mail link discards the url link, so "a" belongs to no link although a </url> comes
  // later.
  QTest::newRow("inner replaces outer") << "<url out>a<mail in>b</mail>c</url>" << 0 << "" << int(TLinkKind::None);
  // The shown text is "a", the break and "b", so the link starts at 2.
  QTest::newRow("after a break") << "a<br><link t>b</link>" << 2 << "t" << int(TLinkKind::Custom);
}

void TestLinkMarkup::findsLinks() {
  QFETCH(QString, markup);
  QFETCH(int, position);
  QFETCH(QString, target);
  QFETCH(int, kind);
  const TLinkHit hit = LinkAt(markup, position);
  QCOMPARE(hit.target, target);
  QCOMPARE(int(hit.kind), kind);
}

QTEST_GUILESS_MAIN(TestLinkMarkup)
#include "test_linkmarkup.moc"
