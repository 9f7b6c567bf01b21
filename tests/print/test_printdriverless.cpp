// Printing on a driverless printer (ippeveprinter behind an everywhere queue, set up by
// scripts/services.sh) and the outcome of jobs: the medium, media type, quality and placement
// that reach the printer, read from the PWG raster it keeps and from its log; a paper it does not
// take; jobs it refuses or that wait on a stopped queue; job titles CUPS would refuse.
#include "print/apercumath.h"
#include "print/cupsworker.h"
#include "print/printerqueue.h"
#include "print/printjobs.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "print/sheet.h"
#include "printcups.h"
#include "printcupsipp.h"

#include <QApplication>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

bool White(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }
// The ramp's green stays at 40: a printed pixel of the photo.
bool Photo(QRgb c) { return qGreen(c) < 90 && qBlue(c) > 150; }

// Millimetres to pixels of the raster.
int Px(qreal mm, int dpi) { return qRound(mm * dpi / 25.4); }

// Runs a CUPS administration command with its arguments.
bool Run(const QString &program, const QStringList &args) { return QProcess::execute(program, args) == 0; }

struct Page {
  QString paper = QStringLiteral("Photo 10x15");
  QStringList items;
  std::function<void(int)> show;
  TPrintPageLink link() {
    TPrintPageLink l;
    l.printerItems = [] { return QPrinterInfo::availablePrinterNames(); };
    l.currentItemText = [] { return QStringLiteral("photo.jpg"); };
    l.paperName = [this] { return paper; };
    l.itemCount = [this] { return int(items.size()); };
    l.itemText = [this](int i) { return items.value(i); };
    l.showItem = [this](int i) {
      if (show)
        show(i);
    };
    return l;
  }
};

// A queue whose printer cannot be reached: CUPS keeps trying its jobs for ever.
bool MakeAwayQueue(const QString &name) {
  return Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                         QStringLiteral("socket://127.0.0.1:9"), QStringLiteral("-m"),
                                         QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")});
}

} // namespace

class TestPrintDriverless : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    const auto ipp = IppSetup::fromEnvironment();
    const auto cups = CupsSetup::fromEnvironment();
    if (!ipp || !cups)
      QSKIP("no driverless test printer (TOLVANE_IPP_* or TOLVANE_CUPS_* unset)");
    m_ipp = *ipp;
    m_cups = *cups;
  }

  void init() {
    m_state = std::make_unique<TPrintState>(96.0);
    m_state->Margin = 50;
    m_state->Source = Ramp(600, 400);
    m_page = std::make_unique<Page>();
    m_jobs = std::make_unique<TPrintJobs>(*m_state, nullptr, m_page->link());
    m_told.clear();
    m_jobs->question = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Yes; };
    m_jobs->tell = [this](const QString &text) { m_told << text; };
    QVERIFY(m_jobs->SelectPrinter(m_ipp.queue));
    m_kept = int(m_ipp.keptFiles().size());
    m_log = m_ipp.logSize();
  }

  void cleanup() {
    // A test that stopped the queue or made it refuse jobs leaves it as it found it.
    Run(QStringLiteral("cupsenable"), {m_ipp.queue});
    Run(QStringLiteral("cupsaccept"), {m_ipp.queue});
    Run(QStringLiteral("cupsaccept"), {m_cups.queue});
  }

  void photoOnTheMediumItMatches_data() {
    QTest::addColumn<int>("shortSide");
    QTest::addColumn<int>("longSide");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("crop");
    QTest::addColumn<QRectF>("photo");    // millimetres on the upright 4x6 as the printer gets it
    QTest::addColumn<bool>("redGrowsUp"); // the picture turned: its left-to-right runs upwards
    QTest::addColumn<bool>("borderless");
    // 4x6 is 101.6 x 152.4 mm. Portrait, 5 mm margin, whole 3:2 picture: 91.6 x 61.07 mm centred.
    QTest::newRow("Photo 10x15, portrait")
        << 1000 << 1500 << 50 << false << 0 << QRectF(5, 45.67, 91.6, 61.07) << false << false;
    // Landscape: 137.4 x 91.6 mm centred on the 142.4 x 91.6 mm of the turned page, which reaches
    // the printer upright, the picture turned a quarter turn.
    QTest::newRow("Canon 101.6x152.4, landscape")
        << 1016 << 1524 << 50 << true << 0 << QRectF(5, 7.5, 91.6, 137.4) << true << false;
    // No margin, cropped: the picture covers the borderless medium.
    QTest::newRow("Canon 101.6x152.4, margin 0")
        << 1016 << 1524 << 0 << false << 1 << QRectF(0, 0, 101.6, 152.4) << false << true;
  }
  void photoOnTheMediumItMatches() {
    QFETCH(int, shortSide);
    QFETCH(int, longSide);
    QFETCH(int, margin);
    QFETCH(bool, landscape);
    QFETCH(int, crop);
    QFETCH(QRectF, photo);
    QFETCH(bool, redGrowsUp);
    QFETCH(bool, borderless);
    m_state->ShortSide = shortSide;
    m_state->LongSide = longSide;
    m_state->Margin = margin;
    m_state->Landscape = landscape;
    m_state->Crop = quint8(crop);
    m_state->Rebuild();
    m_jobs->aiImprimerExecute();
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    // The preview lays the page out on the medium that prints.
    QCOMPARE(PreviewPageTenths(*m_state), landscape ? QSize(1524, 1016) : QSize(1016, 1524));

    const QString kept = WaitForKeptFile(m_ipp, m_kept);
    QVERIFY(!kept.isEmpty());
    const QList<RasterPage> pages = ReadPwgRaster(kept);
    QCOMPARE(pages.size(), 1);
    const RasterPage &page = pages[0];
    QCOMPARE(page.pageSize, QSizeF(288, 432));
    QCOMPARE(page.mediaType, QStringLiteral("PhotographicGlossy"));
    QCOMPARE(page.resolution, QSize(300, 300)); // the printer's highest

    // What the job asked the printer for, from the printer's own log.
    const QString log = m_ipp.logSince(m_log);
    const QRegularExpression mediaCol(QStringLiteral("\\n\\s+media-col \\(collection\\) (\\{[^\\n]*)"));
    const auto match = mediaCol.match(log);
    QVERIFY2(match.hasMatch(), qPrintable(log.right(2000)));
    const QString col = match.captured(1);
    QVERIFY2(col.contains(QLatin1String("x-dimension=10160 y-dimension=15240")), qPrintable(col));
    QVERIFY2(col.contains(QLatin1String("media-type=photographic-glossy")), qPrintable(col));
    QVERIFY2(col.contains(borderless ? QLatin1String("media-left-margin=0") : QLatin1String("media-left-margin=318")),
             qPrintable(col));
    QVERIFY(log.contains(QRegularExpression(QStringLiteral("\\n\\s+print-quality \\(enum\\) high"))));

    // The photo where the preview puts it: printed inside its rectangle, white paper around it.
    const QImage &img = page.image;
    const int dpi = page.resolution.width();
    const QRect r(QPoint(Px(photo.left(), dpi), Px(photo.top(), dpi)),
                  QPoint(Px(photo.right(), dpi) - 1, Px(photo.bottom(), dpi) - 1));
    const QRect inside = r.adjusted(3, 3, -3, -3);
    for (const QPoint p :
         {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight(), inside.center()})
      QVERIFY2(Photo(img.pixel(p)), qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    const QRect outside = r.adjusted(-3, -3, 3, 3);
    for (const QPoint p : {outside.topLeft(), outside.topRight(), outside.bottomLeft(), outside.bottomRight()})
      if (img.rect().contains(p))
        QVERIFY2(White(img.pixel(p)), qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    const QPoint c = inside.center();
    const int low = redGrowsUp ? qRed(img.pixel(c.x(), inside.bottom())) : qRed(img.pixel(inside.left(), c.y()));
    const int high = redGrowsUp ? qRed(img.pixel(c.x(), inside.top())) : qRed(img.pixel(inside.right(), c.y()));
    QVERIFY2(high - low > 80, qPrintable(QStringLiteral("%1 .. %2").arg(low).arg(high)));
  }

  // ID photos of an exact size: a sheet full of them on the photo paper, each cell measured on
  // the raster the printer received.
  void idPhotosOfTheirExactSize() {
    m_state->ShortSide = 1016; // "Canon 101.6x152.4"
    m_state->LongSide = 1524;
    m_state->Margin = 0;
    m_state->Sheet.disposition = TDisposition::FixedSize;
    m_state->Sheet.cellWidth = 350; // "Identité 35x45"
    m_state->Sheet.cellHeight = 450;
    m_state->Sheet.fillSheet = true;
    m_state->Sheet.gutter = 20;
    m_state->Rebuild();
    m_jobs->aiImprimerExecute();
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    const TSheetLayout layout = SheetLayoutOf(*m_state);
    QVERIFY(layout.cells.size() >= 6);

    const QString kept = WaitForKeptFile(m_ipp, m_kept);
    QVERIFY(!kept.isEmpty());
    const QList<RasterPage> pages = ReadPwgRaster(kept);
    QCOMPARE(pages.size(), 1);
    const QImage &img = pages[0].image;
    const int dpi = pages[0].resolution.width();
    QCOMPARE(dpi, 300);
    const double mmPerPixel = 25.4 / dpi;
    for (const TSheetCell &cell : layout.cells) {
      const QPoint centre(Px((cell.place.Left + cell.place.Right) / 20.0, dpi),
                          Px((cell.place.Top + cell.place.Bottom) / 20.0, dpi));
      QVERIFY(Photo(img.pixel(centre)));
      // The photo's extent through its centre, each way.
      int left = centre.x(), right = centre.x(), top = centre.y(), bottom = centre.y();
      while (left > 0 && Photo(img.pixel(left - 1, centre.y())))
        --left;
      while (right + 1 < img.width() && Photo(img.pixel(right + 1, centre.y())))
        ++right;
      while (top > 0 && Photo(img.pixel(centre.x(), top - 1)))
        --top;
      while (bottom + 1 < img.height() && Photo(img.pixel(centre.x(), bottom + 1)))
        ++bottom;
      const double width = (right - left + 1) * mmPerPixel;
      const double height = (bottom - top + 1) * mmPerPixel;
      const double wantWidth = cell.place.Width() / 10.0;
      const double wantHeight = cell.place.Height() / 10.0;
      QCOMPARE(std::min(wantWidth, wantHeight), 35.0);
      QCOMPARE(std::max(wantWidth, wantHeight), 45.0);
      QVERIFY2(std::abs(width - wantWidth) <= 0.2 && std::abs(height - wantHeight) <= 0.2,
               qPrintable(QStringLiteral("%1 x %2 mm instead of %3 x %4 mm")
                              .arg(width)
                              .arg(height)
                              .arg(wantWidth)
                              .arg(wantHeight)));
      // In its place on the paper, to the raster's pixel.
      QVERIFY(std::abs(left * mmPerPixel - cell.place.Left / 10.0) <= 0.2);
      QVERIFY(std::abs(top * mmPerPixel - cell.place.Top / 10.0) <= 0.2);
    }
  }

  // Before anything prints, the page shows the medium the printer will be asked for, once its
  // media are known: choosing the printer does not wait for them.
  void previewFollowsThePrintersMedia_data() {
    QTest::addColumn<bool>("driverless");
    QTest::addColumn<int>("shortSide");
    QTest::addColumn<int>("longSide");
    QTest::addColumn<QSize>("page");
    QTest::newRow("Photo 10x15 on 4x6") << true << 1000 << 1500 << QSize(1016, 1524);
    QTest::newRow("A6 on A6") << true << 1050 << 1485 << QSize(1050, 1480);
    QTest::newRow("Photo 165x105, not taken") << true << 1050 << 1650 << QSize(1050, 1650);
    QTest::newRow("A4 on cups-pdf's A4") << false << 2100 << 2970 << QSize(2100, 2970);
    QTest::newRow("Photo 10x15 on cups-pdf: its own size") << false << 1000 << 1500 << QSize(1000, 1500);
  }
  void previewFollowsThePrintersMedia() {
    QFETCH(bool, driverless);
    QFETCH(int, shortSide);
    QFETCH(int, longSide);
    QFETCH(QSize, page);
    m_state->ShortSide = shortSide;
    m_state->LongSide = longSide;
    int rebuilt = 0;
    m_state->OnRebuilt = [&rebuilt] { ++rebuilt; };
    QVERIFY(m_jobs->SelectPrinter(driverless ? m_ipp.queue : m_cups.queue));
    QTRY_COMPARE_WITH_TIMEOUT(PreviewPageTenths(*m_state), page, 10000);
    if (page != QSize(shortSide, longSide))
      QVERIFY(rebuilt > 0); // the preview was told
    // Turned with the page.
    m_state->Landscape = true;
    QCOMPARE(PreviewPageTenths(*m_state), page.transposed());
    m_state->OnRebuilt = nullptr;
  }

  // A printer's description is read once and kept, until CUPS says the printer changed: then
  // the next look reads it again (its borders, here).
  void descriptionFollowsAChangedPrinter() {
    const QString away = QStringLiteral("TolvaneTestChanged");
    QVERIFY(MakeAwayQueue(away));
    const auto removeQueue = qScopeGuard([&] { Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), away}); });
    const auto describe = [&] {
      return TCupsWorker::Instance().Await<PrinterDescription>([&] { return DescribePrinter(away); });
    };
    const auto a4 = [](const PrinterDescription &printer) {
      for (const PrinterMedium &medium : printer.media)
        if (medium.size.key() == QLatin1String("A4"))
          return medium.borders;
      return QMarginsF(-1, -1, -1, -1);
    };
    const PrinterDescription first = describe();
    QCOMPARE(a4(first), QMarginsF());
    QCOMPARE(a4(describe()), QMarginsF());
    // CUPS counts the printer's changes in seconds.
    QTest::qWait(1100);
    const QString bordersPpd = qEnvironmentVariable("TOLVANE_CUPS_BORDERS_PPD");
    if (bordersPpd.isEmpty())
      QSKIP("TOLVANE_CUPS_BORDERS_PPD, the PPD of the queue with borders, is unset");
    QVERIFY(Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), away, QStringLiteral("-P"), bordersPpd}));
    // The borders the other PPD declares, in points, to CUPS' hundredths of a millimetre.
    const QMarginsF now = a4(describe());
    const QMarginsF declared(9, 24, 12, 18);
    for (const qreal off : {now.left() - declared.left(), now.top() - declared.top(), now.right() - declared.right(),
                            now.bottom() - declared.bottom()})
      QVERIFY2(
          qAbs(off) < 0.05,
          qPrintable(QStringLiteral("%1 %2 %3 %4").arg(now.left()).arg(now.top()).arg(now.right()).arg(now.bottom())));
  }

  void paperThePrinterDoesNotTake() {
    m_state->ShortSide = 1050; // "Photo 165x105"
    m_state->LongSide = 1650;
    m_state->Rebuild();
    m_page->paper = QStringLiteral("Photo 165x105");
    const int before = LastJobId(m_cups);
    m_jobs->aiImprimerExecute();
    QCOMPARE(m_told.size(), 1);
    QVERIFY(m_told[0].contains(QStringLiteral("« Photo 165x105 »")));
    QVERIFY(m_told[0].contains(QStringLiteral("« %1 »").arg(m_ipp.queue)));
    QVERIFY2(m_told[0].contains(QStringLiteral("4x6 (102 × 152 mm)")), qPrintable(m_told[0]));
    QVERIFY(m_told[0].contains(QStringLiteral("A4 (210 × 297 mm)")));
    // Nothing reached the spooler or the printer.
    QTest::qWait(500);
    QCOMPARE(LastJobId(m_cups), before);
    QCOMPARE(int(m_ipp.keptFiles().size()), m_kept);

    // "Imprimer tout" says it once, not once per picture.
    m_told.clear();
    m_page->items = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    m_jobs->aiImprimerTousExecute();
    QCOMPARE(m_told.size(), 1);
    QCOMPARE(LastJobId(m_cups), before);
  }

  void samePaperOnCupsPdfPrintsAsBefore() {
    m_state->ShortSide = 1050;
    m_state->LongSide = 1650;
    m_state->Rebuild();
    QVERIFY(m_jobs->SelectPrinter(m_cups.queue));
    const int before = LastJobId(m_cups);
    m_jobs->aiImprimerExecute();
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, before, 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].media, QStringLiteral("Custom.105x165mm"));
  }

  void jobThePrinterRefuses() {
    // The test printer lists Letter but refuses it: CUPS cancels the job.
    m_state->ShortSide = 2159;
    m_state->LongSide = 2794;
    m_state->Rebuild();
    m_jobs->aiImprimerExecute();
    // Told once the printer has refused it, the program going on meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(m_told.size(), 1, 30000);
    QCOMPARE(m_jobs->FollowedJobs(), 0);
    const QString prefix = QStringLiteral("L'imprimante « %1 » a refusé l'impression : ").arg(m_ipp.queue);
    QVERIFY2(m_told[0].startsWith(prefix), qPrintable(m_told[0]));
    QVERIFY(m_told[0].size() > prefix.size());
    QVERIFY(m_ipp.logSince(m_log).contains(QLatin1String("Unsupported media-col")));

    // The program goes on: the next print on a paper the printer takes goes through.
    m_told.clear();
    m_state->ShortSide = 1000;
    m_state->LongSide = 1500;
    m_state->Rebuild();
    m_jobs->aiImprimerExecute();
    QVERIFY(!WaitForKeptFile(m_ipp, m_kept).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_jobs->FollowedJobs(), 0, 30000);
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
  }

  // A job is followed while the program goes on: the print commands stay at hand while a photo
  // prints (here on a printer that cannot be reached, whose job CUPS keeps trying for ever), and
  // a job someone cancels from elsewhere is not told as a refusal.
  void printingGoesOnWhileAJobIsFollowed() {
    const QString away = QStringLiteral("TolvaneTestAway");
    QVERIFY(MakeAwayQueue(away));
    const auto removeQueue = qScopeGuard([&] { Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), away}); });
    QVERIFY(m_jobs->SelectPrinter(away));
    QCOMPARE(m_jobs->Printer().printerName(), away);
    m_jobs->aiImprimerExecute();
    QCOMPARE(m_jobs->FollowedJobs(), 1);
    m_jobs->aiImprimerExecute();
    QCOMPARE(m_jobs->FollowedJobs(), 2);
    // A while later CUPS still tries to reach the printer: nothing to tell yet.
    QTest::qWait(2000);
    QCOMPARE(m_jobs->FollowedJobs(), 2);
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    QVERIFY(Run(QStringLiteral("cancel"), {QStringLiteral("-a"), away}));
    QTRY_COMPARE_WITH_TIMEOUT(m_jobs->FollowedJobs(), 0, 15000);
    // Said as cancelled, each, never as refused.
    const QString told = m_told.join(QLatin1Char('\n'));
    QCOMPARE(told.count(PrintCancelledMessage(away, QStringLiteral("photo.jpg"))), 2);
    QVERIFY2(!told.contains(QLatin1String("a refusé")), qPrintable(told));
  }

  // Each way a followed job ends unprinted without the printer refusing it is said, in the
  // user's words: cancelled by someone, purged from CUPS (then not followed for ever), its queue
  // deleted while it waits (which CUPS reports as cancelled by the user).
  void jobEndsAreTold_data() {
    QTest::addColumn<QStringList>("command"); // %1: the queue, %2: the job
    QTest::addColumn<int>("message");         // 0 cancelled, 1 gone, 2 queue deleted
    QTest::newRow("cancelled with cancel") << QStringList{"cancel", "%2"} << 0;
    QTest::newRow("purged with cancel -x") << QStringList{"cancel", "-x", "%2"} << 1;
    QTest::newRow("queue deleted") << QStringList{"lpadmin", "-x", "%1"} << 2;
  }
  void jobEndsAreTold() {
    QFETCH(QStringList, command);
    QFETCH(int, message);
    const QString away = QStringLiteral("TolvaneTestAway");
    QVERIFY(MakeAwayQueue(away));
    const auto removeQueue = qScopeGuard([&] { Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), away}); });
    QVERIFY(m_jobs->SelectPrinter(away));
    m_jobs->aiImprimerExecute();
    QCOMPARE(m_jobs->FollowedJobs(), 1);
    const int job = m_jobs->LastJob();
    QVERIFY(job > 0);
    const QString program = command.takeFirst();
    for (QString &argument : command)
      argument = argument.replace(QLatin1String("%1"), away).replace(QLatin1String("%2"), QString::number(job));
    QVERIFY(Run(program, command));
    QTRY_COMPARE_WITH_TIMEOUT(m_jobs->FollowedJobs(), 0, 15000);
    const QString photo = QStringLiteral("photo.jpg");
    QCOMPARE(m_told.size(), 1);
    if (message == 1) {
      // Purged: cancelled, then its files removed; where CUPS keeps no history (not the test
      // scheduler's case) it no longer knows the job at all (see jobUnknownToCupsIsGone).
      QVERIFY2(m_told[0] == JobGoneMessage(away, photo) || m_told[0] == PrintCancelledMessage(away, photo),
               qPrintable(m_told[0]));
    } else {
      QCOMPARE(m_told[0], message == 0 ? PrintCancelledMessage(away, photo) : QueueDeletedMessage(away, photo));
    }
  }

  // A job CUPS has no record of (its history lost, or purged before anyone looked) is gone, not
  // waiting for ever; it is not cancelled for it.
  void jobUnknownToCupsIsGone() {
    const int unknown = LastJobId(m_cups) + 100000;
    QCOMPARE(int(LookAtJob(m_cups.queue, unknown).state), int(JobOutcome::Gone));
    QCOMPARE(int(LookAtJobCancellingRefused(m_cups.queue, unknown).state), int(JobOutcome::Gone));
  }

  void printAllStopsAtTheFirstRefusal() {
    m_state->ShortSide = 1000;
    m_state->LongSide = 1500;
    m_state->Rebuild();
    m_page->items = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    // Someone stops the printer once it has printed the first picture (the next pages go while
    // the printer takes one).
    QStringList shown;
    m_page->show = [&](int i) {
      shown << QString::number(i);
      if (i == 1) {
        const int first = m_jobs->LastJob(); // a.jpg's, handed over before b.jpg is shown
        QVERIFY(first > 0);
        QTRY_COMPARE_WITH_TIMEOUT(int(LookAtJob(m_ipp.queue, first).state), int(JobOutcome::Taken), 30000);
        QVERIFY(
            Run(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("bac photo vide"), m_ipp.queue}));
      }
    };
    m_jobs->aiImprimerTousExecute();
    QCOMPARE(shown, QStringList({QStringLiteral("0"), QStringLiteral("1")}));
    QCOMPARE(m_told.size(), 1);
    QVERIFY2(m_told[0].startsWith(
                 QStringLiteral("L'imprimante « %1 » a refusé l'impression : bac photo vide").arg(m_ipp.queue)),
             qPrintable(m_told[0]));
    QVERIFY(m_told[0].contains(QStringLiteral("1 page a été imprimée avant ce refus.")));
    QCOMPARE(int(m_ipp.keptFiles().size()), m_kept + 1);
  }

  void queueRejectingJobs() {
    QVERIFY(m_jobs->SelectPrinter(m_cups.queue));
    m_state->ShortSide = 1050;
    m_state->LongSide = 1650;
    m_state->Rebuild();
    QVERIFY(Run(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("maintenance"), m_cups.queue}));
    m_jobs->aiImprimerExecute();
    QCOMPARE(m_told.size(), 1);
    QVERIFY2(m_told[0].startsWith(QStringLiteral("L'imprimante « %1 » a refusé l'impression : ").arg(m_cups.queue)),
             qPrintable(m_told[0]));
  }

  void jobTitlesCupsAccepts_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("control character") << QStringLiteral("vacances\x01\x1f été.jpg");
    QTest::newRow("long name") << QString(200, QChar(0x00e9)) + QStringLiteral(".jpg");
  }
  void jobTitlesCupsAccepts() {
    QFETCH(QString, name);
    QVERIFY(m_jobs->SelectPrinter(m_cups.queue));
    m_state->ShortSide = 1050;
    m_state->LongSide = 1650;
    m_state->Rebuild();
    m_page->items = {name};
    const int before = LastJobId(m_cups);
    m_jobs->aiImprimerTousExecute();
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, before, 1);
    QCOMPARE(jobs.size(), 1);
    QVERIFY(jobs[0].name.startsWith(QStringLiteral("Tolvane imprime ")));
    QVERIFY(jobs[0].name.toUtf8().size() < 239);
    for (const QChar c : jobs[0].name)
      QVERIFY(c.category() != QChar::Other_Control);
  }

private:
  IppSetup m_ipp;
  CupsSetup m_cups;
  std::unique_ptr<TPrintState> m_state;
  std::unique_ptr<Page> m_page;
  std::unique_ptr<TPrintJobs> m_jobs;
  QStringList m_told;
  int m_kept = 0;
  qint64 m_log = 0;
};

QTEST_MAIN(TestPrintDriverless)
#include "test_printdriverless.moc"
