// The printers asked of CUPS off the user interface thread: the window opens and is painted
// while CUPS has not answered yet, and the printer box and the printer setting follow the answer.
#include "actions/scriptaction.h"
#include "app/mainwindow.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "print/imprimeframe.h"
#include "print/printerlist.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "printcups.h"

#include <QComboBox>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <future>

class TestPrinterList : public QObject {
  Q_OBJECT

private slots:
  // No printer saved: the setting takes the default printer once CUPS names it.
  void windowOpensBeforeCupsAnswers() {
    const auto cups = CupsSetup::fromEnvironment();
    if (!cups)
      QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TPrinterList &printers = TPrinterList::Instance();
    printers.Question = [released, cups] {
      released.wait();
      return TPrinterList::TAnswer{{cups->queue, cups->bordersQueue}, cups->bordersQueue};
    };
    auto answer = qScopeGuard([&release] { release.set_value(); });

    TPrintState state(96.0);
    QTemporaryDir places;
    TForm1 form(state, TPrefsPlaces::WithExeFolder(places.path(), TUserSettingsLocation(places.path())));
    TImprimeFrame *page = form.ImprimeFrame;
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!printers.Known());
    QCOMPARE(Control<QComboBox>(*page, "cbImprimantes")->count(), 0);

    answer.dismiss();
    release.set_value();
    QTRY_COMPARE(Control<QComboBox>(*page, "cbImprimantes")->count(), 2);
    QCOMPARE(Control<QComboBox>(*page, "cbImprimantes")->itemText(0), cups->queue);
    QCOMPARE(Setting<TStringAction>(*page, "saImprimante")->Value(), cups->bordersQueue);
    QCOMPARE(Control<QComboBox>(*page, "cbImprimantes")->currentText(), cups->bordersQueue);
    QCOMPARE(ImprimeFrameTestSeam::PrintJobs(*page).Printer().printerName(), cups->bordersQueue);
  }
};

QTEST_MAIN(TestPrinterList)
#include "test_printerlist.moc"
