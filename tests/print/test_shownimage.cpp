// What the print page shows, without the page: the list's entry or a pasted image, which entry
// keeps the per-image choices, and the question asked before a pasted image goes.
#include "listentries.h"
#include "print/shownimage.h"

#include <QTemporaryDir>
#include <QTest>

#include <vector>

class TestShownImage : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString makeFile(const QString &name) {
    QImage picture(12, 8, QImage::Format_RGB888);
    picture.fill(Qt::darkGreen);
    const QString path = m_dir.filePath(name);
    if (!picture.save(path, "PNG")) // whatever the name says: the list goes by the name
      qFatal("could not write %s", qPrintable(path));
    return path;
  }

private slots:
  // A pasted image hides the entry, whose choices no longer follow the page; a line activated
  // after "Non" shows its entry again.
  void pastedImageTakesTheEntrysPlace() {
    TShownImage shown;
    QVERIFY(!shown.Shown());
    const auto entry = EntryFromFile(makeFile(QStringLiteral("photo.png")));
    shown.ShowEntry(entry);
    QVERIFY(shown.Shown());
    QCOMPARE(shown.Current(), entry);
    QCOMPARE(shown.ChoiceKeeper(), entry.get());
    shown.ShowPasted();
    QVERIFY(shown.Shown());
    QVERIFY(shown.Pasted());
    QVERIFY(!shown.Current());
    QVERIFY(!shown.ChoiceKeeper());
    shown.AskSaveFirst = [](const QString &) { return TAnswer::No; };
    QVERIFY(shown.ConfirmPasted());
    shown.ShowEntry(entry);
    QVERIFY(!shown.Pasted());
    QCOMPARE(shown.ChoiceKeeper(), entry.get());
    // A line holding no image: nothing is shown.
    shown.ShowEntry(nullptr);
    QVERIFY(!shown.Shown());
  }

  void confirmPasted_data() {
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written"); // what the save answers
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<bool>("stillPasted");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing pasted: nothing asked")
        << false << int(TAnswer::Cancel) << true << true << false << false << false;
    QTest::newRow("cancel keeps it") << true << int(TAnswer::Cancel) << true << false << true << true << false;
    QTest::newRow("no drops it") << true << int(TAnswer::No) << true << true << false << true << false;
    QTest::newRow("yes saves it first") << true << int(TAnswer::Yes) << true << true << false << true << true;
    QTest::newRow("yes, the save failed, keeps it")
        << true << int(TAnswer::Yes) << false << false << true << true << true;
  }
  void confirmPasted() {
    QFETCH(bool, pasted);
    QFETCH(int, answer);
    QFETCH(bool, written);
    QFETCH(bool, goOn);
    QFETCH(bool, stillPasted);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    TShownImage shown;
    if (pasted)
      shown.ShowPasted();
    std::vector<QString> questions;
    bool saveAsked = false;
    shown.AskSaveFirst = [&](const QString &text) {
      questions.push_back(text);
      return TAnswer(answer);
    };
    shown.SaveFirst = [&] {
      saveAsked = true;
      if (written)
        shown.Saved();
      return written;
    };
    QCOMPARE(shown.ConfirmPasted(), goOn);
    QCOMPARE(shown.Pasted(), stillPasted);
    QCOMPARE(saveAsked, saved);
    QCOMPARE(!questions.empty(), asked);
    if (asked)
      QCOMPARE(questions.front(),
               QStringLiteral("Voulez-vous enregistrer d'abord l'image collée?\r\n"
                              "Si vous ne le faites pas, elle sera effacée de la mémoire de Tolvane."));
  }

  // The photos decoded ahead follow the way the user goes down or up the list; lines that hold
  // no picture are left out, and lines arriving around the photo ask again only for a change.
  void aheadFollowsTheWay() {
    QStringList lines;
    for (const char *name : {"a.jpg", "b.png", "notes.txt", "d.jpg", "e.bmp"})
      lines << makeFile(QString::fromLatin1(name));
    const auto pathAt = [&](int line) { return lines.value(line); };
    const auto names = [&](const std::optional<QStringList> &paths) {
      QStringList n;
      for (const QString &path : paths.value_or(QStringList{QStringLiteral("-")}))
        n << path.section(QLatin1Char('/'), -1);
      return n;
    };
    TShownImage shown;
    QCOMPARE(names(shown.Ahead(1, 5, pathAt, 300, true)), (QStringList{"d.jpg", "a.jpg"}));
    QCOMPARE(names(shown.Ahead(3, 5, pathAt, 300, true)), QStringList{"e.bmp"});
    QCOMPARE(names(shown.Ahead(1, 5, pathAt, 300, true)), QStringList{"a.jpg"});  // going up now
    QCOMPARE(names(shown.Ahead(1, 5, pathAt, 300, false)), QStringList{"-"});     // nothing changed
    QCOMPARE(names(shown.Ahead(1, 5, pathAt, 600, false)), QStringList{"a.jpg"}); // a longer short side
    lines.insert(1, makeFile(QStringLiteral("z.png")));                           // a line arrives above
    QCOMPARE(names(shown.Ahead(2, 6, pathAt, 600, false)), (QStringList{"z.png", "a.jpg"}));
  }

  // Without anyone to ask, a pasted image is never dropped.
  void unaskedPastedImageStays() {
    TShownImage shown;
    shown.ShowPasted();
    QVERIFY(!shown.ConfirmPasted());
    QVERIFY(shown.Pasted());
  }
};

QTEST_GUILESS_MAIN(TestShownImage)
#include "test_shownimage.moc"
