// The printer setting before and after CUPS has listed the printers: what is chosen, when, and
// what the setting's default becomes.
#include "print/printerchoice.h"

#include <QStringList>
#include <QTest>

namespace {

// Records what the choice does, in order: "listed", "default", "choose NAME", "known NAME",
// "known NAME, applied".
struct Recorder {
  TPrinterChoice choice;
  QStringList calls;
  Recorder() {
    choice.Listed = [this] { calls << QStringLiteral("listed"); };
    choice.ChooseDefault = [this] {
      calls << QStringLiteral("default");
      return QStringLiteral("Bureau");
    };
    choice.Choose = [this](const QString &name) { calls << QStringLiteral("choose ") + name; };
    choice.DefaultKnown = [this](const QString &name, bool apply) {
      calls << QStringLiteral("known ") + name + (apply ? QStringLiteral(", applied") : QString());
    };
  }
};

} // namespace

class TestPrinterChoice : public QObject {
  Q_OBJECT
private slots:
  // The settings are loaded before CUPS answers (the default asked, then the stored value
  // applied), or after it.
  void settingWaitsForThePrinters_data() {
    QTest::addColumn<bool>("knownFirst");
    QTest::addColumn<QString>("stored"); // empty: no printer was saved
    QTest::addColumn<QString>("defaultAnswer");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("saved printer, CUPS later")
        << false << "Photo"
        << "" << QStringList{"listed", "default", "known Bureau", "choose Photo"};
    QTest::newRow("nothing saved, CUPS later: the default applied")
        << false << ""
        << "" << QStringList{"listed", "default", "known Bureau, applied"};
    QTest::newRow("CUPS first") << true << "Photo"
                                << "Bureau" << QStringList{"listed", "default", "choose Photo"};
  }
  void settingWaitsForThePrinters() {
    QFETCH(bool, knownFirst);
    QFETCH(QString, stored);
    QFETCH(QString, defaultAnswer);
    QFETCH(QStringList, calls);
    Recorder r;
    if (knownFirst)
      QVERIFY(r.choice.SetKnown());
    QCOMPARE(r.choice.Default(), defaultAnswer);
    r.choice.Apply(stored);
    if (!knownFirst) {
      QVERIFY(!r.choice.Known());
      QCOMPARE(r.calls, QStringList());
      QVERIFY(r.choice.SetKnown());
    }
    QVERIFY(r.choice.Known());
    QCOMPARE(r.calls, calls);
    // CUPS' answer is taken once; later choices go straight to the printer.
    QVERIFY(!r.choice.SetKnown());
    r.calls.clear();
    r.choice.Apply(QStringLiteral("Atelier"));
    QCOMPARE(r.calls, QStringList{"choose Atelier"});
  }

  // A stored or typed name chooses the listed printer whatever its letter case, as the box
  // spells it; a name no printer has chooses the default one.
  void nameChoosesAListedPrinter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("as listed") << "Photo_A6" << 1 << "Photo_A6";
    QTest::newRow("other case") << "photo_a6" << 1 << "Photo_A6";
    QTest::newRow("accented, other case") << "ÉTAGE" << 2 << "Étage";
    QTest::newRow("unknown") << "Photo" << -1 << "Bureau";
    QTest::newRow("empty") << "" << -1 << "Bureau";
  }
  void nameChoosesAListedPrinter() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, chosen);
    const QStringList items{"Bureau", "Photo_A6", QStringLiteral("Étage")};
    QCOMPARE(PrinterIndex(items, name), index);
    QCOMPARE(ChosenPrinter(items, name, QStringLiteral("Bureau")), chosen);
  }

  // Several values applied while waiting: the last one is chosen, once.
  void lastWaitingValueWins() {
    Recorder r;
    r.choice.Apply(QStringLiteral("Photo"));
    r.choice.Apply(QStringLiteral("Atelier"));
    r.choice.SetKnown();
    QCOMPARE(r.calls, (QStringList{"listed", "choose Atelier"}));
  }
};

QTEST_GUILESS_MAIN(TestPrinterChoice)
#include "test_printerchoice.moc"
