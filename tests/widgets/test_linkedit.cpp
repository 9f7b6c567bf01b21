// The link text view: what it shows, and its answers to the mouse.
#include "widgets/linkedit.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

// Drives a real widget: markup goes in through SetRichText, then the tests read the document's
// formats or move the mouse to points that PointOf gives for a text position.
class TestLinkEdit : public QObject {
  Q_OBJECT

private slots:
  void rendersFormatsAndParagraphs();
  void reportsLinkUnderMouseAndClicks();
  void cursorAndHintOverPlainText_data();
  void cursorAndHintOverPlainText();
};

void TestLinkEdit::rendersFormatsAndParagraphs() {
  QWidget parent;
  TLinkEdit edit(&parent);
  edit.hide();
  edit.SetRichText(QStringLiteral("a<b>bold</b>c<br center>next<br>"));
  // The parent is never shown, so isVisible() would be false whatever happened; isHidden() looks
  // only at the widget's own state, which the hide() above had set.
  QVERIFY(!edit.isHidden()); // a rendering ends visible
  // The space is taken out of the expected text, which leaves "aboldc", a break, "next" and a
  // break.
  QCOMPARE(edit.toPlainText(), QStringLiteral("abold c\nnext\n").remove(QLatin1Char(' ')));
  QTextCursor cursor(edit.document());
  cursor.setPosition(2); // the format of the character before the position: "b"
  QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
  cursor.setPosition(7); // "c"
  QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
  // The word in a break aligns the paragraph that the break ends, so "center" acts on the first
  // block and not on "next".
  QCOMPARE(edit.document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
           Qt::AlignHCenter);
  QVERIFY(!(edit.document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHCenter));
}

void TestLinkEdit::reportsLinkUnderMouseAndClicks() {
  TLinkEdit edit;
  edit.resize(400, 200);
  QStringList hints;
  QStringList clicks;
  // The handler fills `hint` by reference, and that text becomes the tool tip.
  edit.SetOnUrlHint([&hints](const QString &link, QString &hint) {
    hints << link;
    hint = QStringLiteral("aller à ") + link;
  });
  edit.SetOnUrlClick([&clicks](const QString &link) { clicks << link; });
  edit.SetRichText(QStringLiteral("<b>Voir <url Deux Mots>ici</url> maintenant</b>"));
  // Nothing calls show() here: SetRichText has already made the view visible. The window must be
  // exposed before the mouse events below.
  QVERIFY(QTest::qWaitForWindowExposed(&edit));
  const QPoint overLink = edit.PointOf(6); // "c" of "ici"
  QCOMPARE(edit.PositionAt(overLink), 6);
  QTest::mouseMove(edit.viewport(), overLink);
  // One move gives one call, with the whole target: its inner space and its capitals are kept.
  QCOMPARE(hints, QStringList{QStringLiteral("Deux Mots")});
  QVERIFY(edit.HintsShown());
  QCOMPARE(edit.toolTip(), QStringLiteral("aller à Deux Mots"));
  QCOMPARE(edit.viewport()->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, overLink);
  QCOMPARE(clicks, QStringList{QStringLiteral("Deux Mots")});
  // Position 1 is the "o" of "Voir", outside the link, so the right click must add nothing to the
  // list.
  QTest::mouseClick(edit.viewport(), Qt::RightButton, {}, edit.PointOf(1));
  QCOMPARE(clicks.size(), 1);
  // Bold comes back after the link, and the link itself is underlined in navy.
  QTextCursor cursor(edit.document());
  cursor.setPosition(6);
  QVERIFY(cursor.charFormat().fontUnderline());
  QCOMPARE(cursor.charFormat().foreground().color(), QColor(0, 0, 128));
  // A cursor reports the format of the character before it, so 10 reads the "m" of "maintenant" at
  // index 9.
  cursor.setPosition(10);
  QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
  QVERIFY(!cursor.charFormat().fontUnderline());
}

// The setting decides the pointer over plain text only; over a link the test above expects the
// hand.
void TestLinkEdit::cursorAndHintOverPlainText_data() {
  QTest::addColumn<bool>("internal");
  QTest::addColumn<int>("shape");
  QTest::newRow("internal cursor") << true << int(Qt::ArrowCursor);
  QTest::newRow("default cursor") << false << int(Qt::IBeamCursor);
}

void TestLinkEdit::cursorAndHintOverPlainText() {
  QFETCH(bool, internal);
  QFETCH(int, shape);
  TLinkEdit edit;
  edit.resize(400, 200);
  edit.SetUseInternalCursor(internal);
  edit.SetOnUrlHint([](const QString &, QString &hint) { hint = QStringLiteral("h"); });
  edit.SetRichText(QStringLiteral("texte <url u>lien</url>"));
  QVERIFY(QTest::qWaitForWindowExposed(&edit));
  // The text is "texte lien", so 7 is the "i" inside the link. The hint has to appear here first,
  // or the checks after the next move would pass without anything having been cleared.
  QTest::mouseMove(edit.viewport(), edit.PointOf(7));
  QVERIFY(edit.HintsShown());
  QTest::mouseMove(edit.viewport(), edit.PointOf(1));
  QVERIFY(!edit.HintsShown());
  QCOMPARE(edit.toolTip(), QString());
  // Leaving the link must also undo the hand, back to the shape of this row.
  QCOMPARE(int(edit.viewport()->cursor().shape()), shape);
}

QTEST_MAIN(TestLinkEdit)
#include "test_linkedit.moc"
