// Print jobs through real CUPS queues: the paper, orientation, title, copies and placement that
// reach the spooler, the overflow question on a printer with unprintable borders, print all,
// the printer dialog, and the choice of printer. The PDFs checked are those Qt handed to CUPS.
#include "print/printjobs.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "printcups.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

namespace {

// Reads one pixel at mid-height. In the Ramp images red rises from 0 at the left edge to 255 at
// the right, so the value tells which source column ended up at x, which must lie inside the
// image.
int RedOfColumn(const QImage &img, int x) { return qRed(img.pixel(x, img.height() / 2)); }

bool Near(const QRectF &a, const QRectF &b, qreal tolerance = 0.02) {
  return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
         qAbs(a.width() - b.width()) <= tolerance && qAbs(a.height() - b.height()) <= tolerance;
}

// Gives the measured rectangle to QVERIFY2, since Near only answers yes or no.
QString Describe(const QRectF &r) {
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// The print page as the jobs see it, recording what they do to it.
struct PageDouble {
  QStringList printers = QPrinterInfo::availablePrinterNames();
  // Starts at -2 because indexOf gives -1 for a missing name: a page that was never told of a
  // printer can't be mistaken for one told of an unlisted printer.
  int shownIndex = -2;
  QString shownName;
  int copies = 1;
  bool properties = false;
  bool pasted = false;
  QString current = QStringLiteral("photo.jpg");
  QStringList items;
  std::function<void(int)> show;
  // The user's refusal to give up the pasted image; confirmPasted returns the opposite, true
  // meaning that printing may go on.
  bool keepPasted = false;
  QStringList log; // questions, confirmations and shown lines, in order

  // The callbacks read the fields when they are called, so a test can change copies, items or
  // pasted after init has built the jobs. They hold a pointer to this object, which must therefore
  // stay in place for as long as the link is used.
  TPrintPageLink link() {
    TPrintPageLink l;
    l.printerItems = [this] { return printers; };
    l.showPrinter = [this](int i, const QString &name) {
      shownIndex = i;
      shownName = name;
    };
    l.copies = [this] { return copies; };
    l.showProperties = [this] { return properties; };
    l.pasted = [this] { return pasted; };
    l.currentItemText = [this] { return current; };
    l.itemCount = [this] { return int(items.size()); };
    l.itemText = [this](int i) { return items.value(i); };
    l.showItem = [this](int i) {
      // Logged in the same list as the questions, so that a test can check that they all came
      // before the first image was shown.
      log << QStringLiteral("show %1").arg(i);
      if (show)
        show(i);
    };
    l.confirmPasted = [this] {
      log << QStringLiteral("confirm");
      return !keepPasted;
    };
    return l;
  }
};

} // namespace

// Each test prints through m_jobs, then looks in the spooler for jobs newer than m_before and
// reads their PDFs. Questions, messages and the printer dialog are replaced by callbacks, so
// nothing waits for a user.
class TestPrintJobs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    const auto cups = CupsSetup::fromEnvironment();
    // A skip in initTestCase skips every test of the class, so the others can rely on m_cups being
    // filled in.
    if (!cups)
      QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
    m_cups = *cups;
  }

  // Runs before every test and every data row, so that settings, recorded questions and waiting
  // answers don't carry over from one to the next.
  void init() {
    m_state = std::make_unique<TPrintState>(96.0);
    // Sizes and margin are in tenths of a millimetre: paper of 105 x 165 mm with a margin of 5 mm.
    m_state->ShortSide = 1050; // "Photo 165x105"
    m_state->LongSide = 1650;
    m_state->Margin = 50;
    m_state->Source = Ramp(600, 400);
    m_state->Rebuild();
    m_page = std::make_unique<PageDouble>();
    m_jobs = std::make_unique<TPrintJobs>(*m_state, nullptr, m_page->link());
    m_asked.clear();
    m_buttons.clear();
    m_answers.clear();
    m_told.clear();
    m_jobs->question = [this](const QString &text, QMessageBox::StandardButtons buttons) {
      m_asked << text;
      m_page->log << text;
      m_buttons << buttons;
      // A question the test didn't foresee gets Cancel, and its text stays in m_asked. Foreseen
      // answers are used up in the order they were added.
      return m_answers.isEmpty() ? QMessageBox::Cancel : m_answers.takeFirst();
    };
    m_jobs->tell = [this](const QString &text) { m_told << text; };
    // Tests that expect the dialog put their own callback here; in the others, showing it is a
    // failure.
    m_jobs->printDialog = [](QPrinter &) -> bool {
      QTest::qFail("the printer dialog was shown", __FILE__, __LINE__);
      return false;
    };
    QVERIFY(m_jobs->SelectPrinter(m_cups.queue));
    // Read last, just before the test body, so that jobs from earlier tests or rows are not taken
    // for its own.
    m_before = LastJobId(m_cups);
  }

  void placementOnThePaper_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("crop");
    QTest::addColumn<QSizeF>("page");
    // Pixels at 1200 dpi times 0.06 give points. Landscape, the left edge is the 236 pixel margin
    // plus half of the spare width, (7328 - 6742) / 2 = 293: 529 pixels, or 31.74 points. The
    // width is 6742 x 0.06 = 404.52.
    QTest::addColumn<QRectF>("placed"); // points from the page's top-left
    QTest::addColumn<QSize>("pixels");  // the part of the image sent
    // Red follows the source column: column 177 of 600 gives 177 x 255 / 599, about 75, and column
    // 421 about 179.
    QTest::addColumn<int>("leftRed");   // red of its first and last columns
    QTest::addColumn<int>("rightRed");
    // 105 x 165 mm is 298 x 468 points, 4967 x 7800 pixels at 1200 dpi; a 5 mm margin is 236
    // pixels. Landscape, whole: the 3:2 image is 6742 x 4495 pixels centred in 7328 x 4495.
    QTest::newRow("landscape, whole image")
        << true << 0 << QSizeF(468, 298) << QRectF(31.74, 14.16, 404.52, 269.70) << QSize(600, 400) << 0 << 255;
    // Portrait, cropped: the margin rectangle is filled by columns 177 to 421 of the image.
    QTest::newRow("portrait, cropped image")
        << false << 1 << QSizeF(298, 468) << QRectF(14.16, 14.16, 269.70, 439.68) << QSize(245, 400) << 75 << 179;
  }
  void placementOnThePaper() {
    QFETCH(bool, landscape);
    QFETCH(int, crop);
    QFETCH(QSizeF, page);
    QFETCH(QRectF, placed);
    QFETCH(QSize, pixels);
    QFETCH(int, leftRed);
    QFETCH(int, rightRed);
    m_state->Landscape = landscape;
    m_state->Crop = quint8(crop);
    m_jobs->aiImprimerExecute();
    QVERIFY(m_asked.isEmpty());
    QVERIFY(m_told.isEmpty());
    QCOMPARE(m_jobs->JobName(), QStringLiteral("photo.jpg"));

    const QList<SpooledJob> jobs = WaitForJobs(m_cups, m_before, 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].name, QStringLiteral("Tolvane imprime photo.jpg"));
    QVERIFY(jobs[0].printerUri.endsWith(QLatin1Char('/') + m_cups.queue));
    // The paper is named upright in both rows; the orientation shows only in the page size of the
    // PDF.
    QCOMPARE(jobs[0].media, QStringLiteral("Custom.105x165mm"));

    const auto pdf = ReadPdf(jobs[0].pdfPath);
    QVERIFY(pdf);
    QCOMPARE(pdf->title, QStringLiteral("Tolvane imprime photo.jpg"));
    QCOMPARE(pdf->pages, 1);
    QCOMPARE(pdf->pageSize, page);
    // Within Qt's rounding of 105 x 165 mm to whole points, in the orientation asked for.
    const QSizeF mm = landscape ? QSizeF(165, 105) : QSizeF(105, 165);
    // 105 mm is 297.64 points and 165 mm is 467.72, which round to 298 and 468.
    QVERIFY(qAbs(pdf->pageSize.width() - mm.width() * 72 / 25.4) <= 0.5);
    QVERIFY(qAbs(pdf->pageSize.height() - mm.height() * 72 / 25.4) <= 0.5);

    QCOMPARE(pdf->images.size(), 1);
    const PdfImage &image = pdf->images[0];
    QVERIFY2(Near(image.rect, placed), qPrintable(Describe(image.rect)));
    // The crop is made before sending: the PDF holds only the 245 visible columns, not the whole
    // image behind a clip.
    QCOMPARE(image.pixels.size(), pixels);
    // Six levels of red are about 14 columns of the 600, so a crop taken from the wrong part of
    // the image would fail here.
    QVERIFY(qAbs(RedOfColumn(image.pixels, 0) - leftRed) <= 6);
    QVERIFY(qAbs(RedOfColumn(image.pixels, pixels.width() - 1) - rightRed) <= 6);
  }

  // On the queue without unprintable borders a margin of 0 fills the page from corner to corner,
  // so there is nothing to ask.
  void marginZeroWithoutBordersAsksNothing() {
    m_state->Margin = 0;
    m_state->Landscape = true;
    m_state->Crop = 1;
    m_jobs->aiImprimerExecute();
    QVERIFY(m_asked.isEmpty());
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, m_before, 1);
    QCOMPARE(jobs.size(), 1);
    const auto pdf = ReadPdf(jobs[0].pdfPath);
    QVERIFY(pdf && pdf->images.size() == 1);
    QVERIFY2(Near(pdf->images[0].rect, QRectF(0, 0, 468, 298)), qPrintable(Describe(pdf->images[0].rect)));
  }

  void overflowQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QRectF>("placed"); // empty: nothing printed
    // The borders, upright L9 T24 R12 B18 points, turned for landscape: L18 T9 R24 B12.
    // Yes: the margin grows to the widest strip of each axis (24 across, 12 down), centred on
    // the printable area. No: a margin of 0 about the printable area's centre.
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QRectF(24, 12, 414, 271.02);
    // The printable area runs from 18 to 444 across, with its centre at 231. The widest rectangle
    // about that centre which stays on the page is 2 x 231 = 462 points; with Yes, 24 is taken off
    // each side, leaving 414. Down the page, the centre at about 147.5 gives 295.02, and 271.02
    // once 12 is taken off twice.
    QTest::newRow("No") << int(QMessageBox::No) << QRectF(0, 0, 462, 295.02);
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QRectF();
  }
  void overflowQuestion() {
    QFETCH(int, answer);
    QFETCH(QRectF, placed);
    QVERIFY(m_jobs->SelectPrinter(m_cups.bordersQueue));
    m_state->Margin = 0;
    m_state->Landscape = true;
    m_state->Crop = 1;
    // The answer has to be waiting before the print starts, because the question is asked during
    // the call.
    m_answers << QMessageBox::StandardButton(answer);
    m_jobs->aiImprimerExecute();
    QCOMPARE(m_asked, QStringList{OverflowQuestion()});
    QCOMPARE(m_buttons.value(0), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Even after Yes the grown margin is for this job only: the user's own setting keeps its 0.
    QCOMPARE(m_state->Margin, 0);

    // The Cancel row expects no job, so it gets a much shorter wait.
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, m_before, 1, placed.isEmpty() ? 1500 : 15000);
    if (placed.isEmpty()) {
      QVERIFY(jobs.isEmpty());
      return;
    }
    QCOMPARE(jobs.size(), 1);
    QVERIFY(jobs[0].printerUri.endsWith(QLatin1Char('/') + m_cups.bordersQueue));
    const auto pdf = ReadPdf(jobs[0].pdfPath);
    QVERIFY(pdf && pdf->images.size() == 1);
    QVERIFY2(Near(pdf->images[0].rect, placed), qPrintable(Describe(pdf->images[0].rect)));
  }

  void printAllMakesOneJobPerImage() {
    QVERIFY(m_jobs->SelectPrinter(m_cups.bordersQueue));
    m_state->Margin = 0;
    m_state->Landscape = true;
    m_page->items = {QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("c.bmp")};
    // Each image with its own aspect, crop and rotation, as the page would show it.
    m_page->show = [this](int i) {
      const QSize sizes[] = {QSize(300, 200), QSize(300, 200), QSize(400, 100)};
      m_state->Source = Ramp(sizes[i].width(), sizes[i].height());
      m_state->Ratio = i == 2 ? 1 : 0;
      m_state->Rotation = i == 1 ? 1 : 0;
      m_state->Crop = 0;
      // Comes after the source, ratio and rotation have been set, so that what is rebuilt takes in
      // all three.
      m_state->Rebuild();
    };
    // Two answers for three images: one for the count, one for the overflow. If the overflow were
    // asked again for each image, the list would run out and the next answer would be Cancel.
    m_answers << QMessageBox::Yes << QMessageBox::Yes;
    m_jobs->aiImprimerTousExecute();
    // All questions come before the first image is shown. The page's confirmation is called even
    // though nothing is pasted here, so it is up to the page whether there is something to ask.
    QCOMPARE(m_page->log, (QStringList{PrintAllQuestion(3), QStringLiteral("confirm"), OverflowQuestion(),
                                       QStringLiteral("show 0"), QStringLiteral("show 1"), QStringLiteral("show 2")}));
    QCOMPARE(m_buttons.value(0), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(m_jobs->JobName(), QStringLiteral("c.bmp"));

    const QList<SpooledJob> jobs = WaitForJobs(m_cups, m_before, 3);
    QCOMPARE(jobs.size(), 3);
    // The second image is turned a quarter, and the third is cut from 400 x 100 to 4:3, where a
    // height of 100 leaves 133 columns.
    const QSize sent[] = {QSize(300, 200), QSize(200, 300), QSize(133, 100)}; // turned; forced to 4:3
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(jobs[i].name, JobTitle(m_page->items[i]));
      const auto pdf = ReadPdf(jobs[i].pdfPath);
      QVERIFY(pdf && pdf->images.size() == 1);
      QCOMPARE(pdf->title, JobTitle(m_page->items[i]));
      QCOMPARE(pdf->images[0].pixels.size(), sent[i]);
      // Grown margin, the same rectangle for every job: each image lies inside it.
      QVERIFY(QRectF(24, 12, 414, 271.02).adjusted(-0.02, -0.02, 0.02, 0.02).contains(pdf->images[0].rect));
    }
  }

  void printAllStops_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("keepPasted");
    QTest::addColumn<int>("answer"); // to the count question
    QTest::addColumn<QStringList>("log");
    // With nothing to print, not even the count is asked, so the answer in this row is never used.
    QTest::newRow("empty list") << QStringList() << false << int(QMessageBox::No) << QStringList();
    QTest::newRow("No to the question") << QStringList{"a.jpg", "b.jpg"} << false << int(QMessageBox::No)
                                        << QStringList{PrintAllQuestion(2)};
    // The pasted image is asked about only once the user goes ahead with printing.
    QTest::newRow("No, a pasted image shown")
        << QStringList{"a.jpg"} << true << int(QMessageBox::No) << QStringList{PrintAllQuestion(1)};
    QTest::newRow("Yes, pasted image kept")
        << QStringList{"a.jpg"} << true << int(QMessageBox::Yes) << QStringList{PrintAllQuestion(1), "confirm"};
  }
  void printAllStops() {
    QFETCH(QStringList, items);
    QFETCH(bool, keepPasted);
    QFETCH(int, answer);
    QFETCH(QStringList, log);
    m_page->items = items;
    m_page->pasted = keepPasted;
    m_page->keepPasted = keepPasted;
    m_answers << QMessageBox::StandardButton(answer);
    m_jobs->aiImprimerTousExecute();
    QCOMPARE(m_page->log, log);
    // No job may appear within the wait, whichever step stopped the printing.
    QVERIFY(WaitForJobs(m_cups, m_before, 1, 1000).isEmpty());
  }

  void pastedImageTitle() {
    // The list still has photo.jpg as its current item; the pasted image takes precedence over it
    // in the title.
    m_page->pasted = true;
    m_jobs->aiImprimerExecute();
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, m_before, 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].name, QStringLiteral("Tolvane imprime Image collée"));
    QCOMPARE(ReadPdf(jobs[0].pdfPath)->title, QStringLiteral("Tolvane imprime Image collée"));
  }

  void copiesReachTheSpooler() {
    m_page->copies = 3;
    m_jobs->aiImprimerExecute();
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, m_before, 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].copies, 3);
    QVERIFY(!jobs[0].collate);
    QCOMPARE(ReadPdf(jobs[0].pdfPath)->pages, 1); // copies are the spooler's, not pages of ours
  }

  void printerDialog_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
  }
  void printerDialog() {
    QFETCH(bool, accept);
    m_page->properties = true;
    m_page->copies = 2;
    int shown = 0;
    // The starting values of copies and collate are ones the job would not give, so the checks
    // below can pass only if the callback filled them in.
    int copies = 0;
    bool collate = true;
    QString title;
    QSizeF paper;
    // Captures the locals by reference, which works because the dialog is called within
    // aiImprimerExecute, while they still exist.
    m_jobs->printDialog = [&](QPrinter &printer) {
      ++shown;
      copies = printer.copyCount();
      collate = printer.collateCopies();
      title = printer.docName();
      paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
      return accept;
    };
    m_jobs->aiImprimerExecute();
    QCOMPARE(shown, 1);
    // The dialog opens on the job's settings: copies, no collation, the title, the paper.
    QCOMPARE(copies, 2);
    QVERIFY(!collate);
    QCOMPARE(title, QStringLiteral("Tolvane imprime photo.jpg"));
    QCOMPARE(paper, QSizeF(105, 165));
    // Cancelling the dialog sends nothing, and the check after this one shows that it isn't
    // reported to the user as an error.
    QCOMPARE(WaitForJobs(m_cups, m_before, 1, accept ? 15000 : 1000).size(), accept ? 1 : 0);
    QVERIFY(m_told.isEmpty());
  }

  // A printer changed in the dialog is used for this very job, and the page is told its name and
  // index so that its box agrees.
  void printerChosenInTheDialogIsShown() {
    m_page->properties = true;
    m_jobs->printDialog = [this](QPrinter &printer) {
      printer.setPrinterName(m_cups.bordersQueue);
      return true;
    };
    // 100 is 10 mm, about 28 points, against 24 for the widest strip.
    m_state->Margin = 100; // wider than the borders queue's unprintable strips: no question
    m_jobs->aiImprimerExecute();
    QCOMPARE(m_page->shownName, m_cups.bordersQueue);
    QCOMPARE(m_page->shownIndex, int(m_page->printers.indexOf(m_cups.bordersQueue)));
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, m_before, 1);
    QCOMPARE(jobs.size(), 1);
    QVERIFY(jobs[0].printerUri.endsWith(QLatin1Char('/') + m_cups.bordersQueue));
  }

  // The rows can use m_cups because initTestCase has run before any data function.
  void selectPrinter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("exact") << m_cups.queue << true;
    QTest::newRow("other case") << m_cups.queue.toLower() << true;
    QTest::newRow("gone") << QStringLiteral("Imprimante disparue") << false;
  }
  void selectPrinter() {
    QFETCH(QString, name);
    QFETCH(bool, known);
    // The test's main makes the borders queue the system's default printer.
    const QString expected = known ? m_cups.queue : m_cups.bordersQueue;
    // An unknown name still succeeds, since the default printer is chosen in its place; the page
    // is then shown that printer, not the name asked for.
    QVERIFY(m_jobs->SelectPrinter(name));
    QCOMPARE(m_jobs->Printer().printerName(), expected);
    QCOMPARE(m_page->shownName, expected);
    QCOMPARE(m_page->shownIndex, int(m_page->printers.indexOf(expected)));
    // The setting's default stays the system's printer, whichever one was just selected.
    QCOMPARE(m_jobs->saImprimanteDefault(), m_cups.bordersQueue);
  }

  // Selecting a printer resets the copies and the paper, even when it is the printer already in
  // use, as here after init.
  void selectingStartsFromDefaults() {
    m_jobs->Printer().setCopyCount(7);
    m_jobs->SetPaperSize(1000, 1500);
    QVERIFY(m_jobs->SelectPrinter(m_cups.queue));
    QCOMPARE(m_jobs->Printer().copyCount(), 1);
    QVERIFY(m_jobs->Printer().pageLayout().pageSize().size(QPageSize::Millimeter) != QSizeF(100, 150));
  }

  void paperSize_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("taken");
    QTest::newRow("short, long") << 1050 << 1650 << true;
    QTest::newRow("long, short") << 1650 << 1050 << true;
    QTest::newRow("no paper") << 0 << 0 << false;
  }
  void paperSize() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, taken);
    // Set before the paper size, to check that SetPaperSize leaves the orientation alone and that
    // the paper still reads 105 x 165, not turned.
    m_jobs->Printer().setPageOrientation(QPageLayout::Landscape);
    const QPageSize before = m_jobs->Printer().pageLayout().pageSize();
    // The sides may come in either order. Zero sides are refused with false, and the earlier paper
    // stays.
    QCOMPARE(m_jobs->SetPaperSize(a, b), taken);
    const QPageSize after = m_jobs->Printer().pageLayout().pageSize();
    QCOMPARE(after.size(QPageSize::Millimeter), taken ? QSizeF(105, 165) : before.size(QPageSize::Millimeter));
    QCOMPARE(m_jobs->Printer().pageLayout().orientation(), QPageLayout::Landscape); // described upright
  }

private:
  CupsSetup m_cups;
  std::unique_ptr<TPrintState> m_state;
  std::unique_ptr<PageDouble> m_page;
  // Declared after the state and the page it works with: members are destroyed in reverse order,
  // so the jobs go first.
  std::unique_ptr<TPrintJobs> m_jobs;
  // The last job number before the test; only later jobs are looked at.
  int m_before = 0;
  QStringList m_asked;
  QList<QMessageBox::StandardButtons> m_buttons;
  QList<QMessageBox::StandardButton> m_answers;
  QStringList m_told;
};

int main(int argc, char **argv) {
  // The borders queue stands for the system's default printer.
  if (qEnvironmentVariableIsSet("TOLVANE_CUPS_BORDERS_QUEUE"))
    qputenv("LPDEST", qgetenv("TOLVANE_CUPS_BORDERS_QUEUE"));
  // Created after LPDEST is set, so that the default printer is settled before anything asks CUPS
  // for it. This is why the test has its own main instead of QTEST_MAIN.
  QApplication app(argc, argv);
  TestPrintJobs test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_printjobs.moc"
