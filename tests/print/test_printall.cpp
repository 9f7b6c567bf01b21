// "Imprimer tout" on the cups-pdf queue from photo files: each page lands where a single print
// of the same photo puts it, with the same picture (fewer pixels, never fewer than the printer's
// dots), its options, EXIF turn and shape applied; the progress window counts the photos and its
// "Annuler" stops after the photo shown, without a word of error.
#include "core/product.h"
#include "imaging/pictureloader.h"
#include "imaging/screendecode.h"
#include "print/apercumath.h"
#include "print/papier.h"
#include "print/printjobs.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "print/sourcepicture.h"
#include "printallpage.h"
#include "printcups.h"

#include "filelist/fichierlistbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The mean difference per colour between two pictures of one size, in levels.
double MeanDifference(const QImage &a, const QImage &b) {
  const QImage p = a.convertToFormat(QImage::Format_RGB32);
  const QImage q = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const QRgb c = p.pixel(x, y);
      const QRgb d = q.pixel(x, y);
      sum += std::abs(qRed(c) - qRed(d)) + std::abs(qGreen(c) - qGreen(d)) + std::abs(qBlue(c) - qBlue(d));
    }
  return sum / (3.0 * p.width() * p.height());
}

// The list of a print page as the print jobs see it, its lines shown as the page shows them:
// a reduced copy at once, the full picture decoded meanwhile, the line's options applied.
struct FileList {
  TPrintState &state;
  QStringList paths;
  int ratio = 0;
  int crop = 0;
  int rotation = 0;
  TPrintPageLink link() {
    TPrintPageLink l;
    l.printerItems = [] { return QPrinterInfo::availablePrinterNames(); };
    l.paperName = [] { return QStringLiteral("Photo 10x15"); };
    l.currentItemText = [] { return QStringLiteral("photo.jpg"); };
    l.itemCount = [this] { return int(paths.size()); };
    l.itemText = [this](int i) { return paths.value(i).section(QLatin1Char('/'), -1); };
    l.itemPath = [this](int i) { return paths.value(i); };
    l.showItem = [this](int i) { Show(i); };
    return l;
  }
  void Show(int i) {
    std::optional<ScreenDecode> decoded =
        DecodeFileForScreen(paths[i], ImageKindFromPath(paths[i]), state.ScreenShortSide());
    QVERIFY(decoded);
    state.SetSource(SourcePictureOf(std::move(*decoded)));
    state.Ratio = quint8(ratio);
    state.Crop = quint8(crop);
    state.Rotation = rotation;
    state.Rebuild();
  }
};

// A4 paper with a 10 mm margin, divided into a grid of `columns` x `rows`.
void GridOnA4(TPrintState &state, int columns, int rows) {
  state.ShortSide = 2100;
  state.LongSide = 2970;
  state.Margin = 100;
  state.Sheet.disposition = TDisposition::Grid;
  state.Sheet.columns = columns;
  state.Sheet.rows = rows;
}

} // namespace

class TestPrintAll : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    const auto cups = CupsSetup::fromEnvironment();
    if (!cups)
      QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
    m_cups = *cups;
  }

  void pagesLandAsSinglePrintsPlaceThem_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("crop");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("exifOrientation"); // 0: none written
    QTest::newRow("whole, portrait") << false << 0 << 0 << 0 << 0;
    QTest::newRow("cropped to fill, 16:9, landscape") << true << 1 << 2 << 0 << 0;
    QTest::newRow("whole, 4:3, a quarter turn") << false << 0 << 1 << 1 << 0;
    QTest::newRow("cropped, phone photo on its side") << false << 1 << 0 << 0 << 6;
  }
  void pagesLandAsSinglePrintsPlaceThem() {
    QFETCH(bool, landscape);
    QFETCH(int, crop);
    QFETCH(int, ratio);
    QFETCH(int, rotation);
    QFETCH(int, exifOrientation);
    if (exifOrientation && QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
      QSKIP("exiftool (libimage-exiftool-perl) is not installed");
    QTemporaryDir dir;
    TPrintState state(96.0);
    state.ShortSide = 1000;
    state.LongSide = 1500;
    state.Margin = 50;
    state.Landscape = landscape;
    // Two sizes: the second photo is not the size the first one's decode ahead guessed for it.
    FileList list{state, {dir.filePath(QStringLiteral("a.jpg")), dir.filePath(QStringLiteral("b.jpg"))}};
    QVERIFY(Gradient(4000, 2667).save(list.paths[0], "JPEG", 92));
    QVERIFY(Gradient(2400, 3600).save(list.paths[1], "JPEG", 92));
    if (exifOrientation)
      for (const QString &path : std::as_const(list.paths))
        QCOMPARE(QProcess::execute(QStringLiteral("exiftool"),
                                   {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-n"),
                                    QStringLiteral("-Orientation=%1").arg(exifOrientation), path}),
                 0);
    list.ratio = ratio;
    list.crop = crop;
    list.rotation = rotation;
    TPrintJobs jobs(state, nullptr, list.link());
    QStringList told;
    jobs.question = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Yes; };
    jobs.tell = [&](const QString &text) { told << text; };
    QVERIFY(jobs.SelectPrinter(m_cups.queue));

    int before = LastJobId(m_cups);
    jobs.aiImprimerTousExecute();
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
    // Each page's photo was decoded by the print state's picture loader, at the short side the printer needs.
    QVERIFY(state.Loader().ScreenDecodes() >= 2);
    for (const QString &path : std::as_const(list.paths))
      QVERIFY(state.Loader().Cached(path, 1));
    const QList<SpooledJob> all = WaitForJobs(m_cups, before, 2);
    QCOMPARE(all.size(), 2);
    QList<SpooledJob> single;
    for (int i = 0; i < 2; ++i) {
      before = LastJobId(m_cups);
      list.Show(i);
      jobs.aiImprimerExecute();
      QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
      single += WaitForJobs(m_cups, before, 1);
      QCOMPARE(single.size(), i + 1);
    }

    for (int i = 0; i < 2; ++i) {
      const auto fromAll = ReadPdf(all[i].pdfPath);
      const auto alone = ReadPdf(single[i].pdfPath);
      QVERIFY(fromAll && alone);
      QCOMPARE(fromAll->images.size(), 1);
      QCOMPARE(alone->images.size(), 1);
      QCOMPARE(fromAll->pageSize, alone->pageSize);
      const PdfImage &page = fromAll->images[0];
      const PdfImage &reference = alone->images[0];
      // The same place on the paper, to a hundredth of a point.
      QVERIFY2(std::abs(page.rect.left() - reference.rect.left()) < 0.01 &&
                   std::abs(page.rect.top() - reference.rect.top()) < 0.01 &&
                   std::abs(page.rect.width() - reference.rect.width()) < 0.01 &&
                   std::abs(page.rect.height() - reference.rect.height()) < 0.01,
               qPrintable(QStringLiteral("photo %1: (%2, %3, %4 x %5) instead of (%6, %7, %8 x %9)")
                              .arg(i)
                              .arg(page.rect.left())
                              .arg(page.rect.top())
                              .arg(page.rect.width())
                              .arg(page.rect.height())
                              .arg(reference.rect.left())
                              .arg(reference.rect.top())
                              .arg(reference.rect.width())
                              .arg(reference.rect.height())));
      // Fewer pixels than the photo, never fewer than the queue's 300 dots per inch take.
      const QSize pixels = page.pixels.size();
      QVERIFY2(pixels.width() < reference.pixels.width() && pixels.height() < reference.pixels.height(),
               qPrintable(QStringLiteral("%1 x %2").arg(pixels.width()).arg(pixels.height())));
      QVERIFY(pixels.width() >= page.rect.width() * 300 / 72 - 1);
      QVERIFY(pixels.height() >= page.rect.height() * 300 / 72 - 1);
      // The same picture: same part, same turn, same colours.
      const QImage scaled = reference.pixels.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const double difference = MeanDifference(page.pixels, scaled);
      QVERIFY2(difference < 6, qPrintable(QString::number(difference)));
    }
  }

  // Several photos a sheet: "Imprimer tout" fills each sheet's cells in list order, each photo
  // its copies in a row, the last sheet with the cells it has; one job a sheet.
  void sheetsFilledInListOrder_data() {
    QTest::addColumn<int>("copies");
    QTest::addColumn<QList<QList<int>>>("sheets"); // the photos of each sheet's cells
    QTest::newRow("one of each") << 1 << QList<QList<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}};
    QTest::newRow("two of each") << 2
                                 << QList<QList<int>>{
                                        {0, 0, 1, 1}, {2, 2, 3, 3}, {4, 4, 5, 5}, {6, 6, 7, 7}, {8, 8, 9, 9}};
  }
  void sheetsFilledInListOrder() {
    QFETCH(int, copies);
    QFETCH(QList<QList<int>>, sheets);
    QTemporaryDir dir;
    TPrintState state(96.0);
    GridOnA4(state, 2, 2);
    state.Sheet.copies = copies;
    // Ten photos, each of its own colour.
    FileList list{state, {}};
    const auto colour = [](int i) { return QColor::fromHsv(i * 36, 255, 230); };
    for (int i = 0; i < 10; ++i) {
      list.paths << dir.filePath(QStringLiteral("p%1.png").arg(i));
      QImage photo(300, 200, QImage::Format_RGB32);
      photo.fill(colour(i));
      QVERIFY(photo.save(list.paths.last(), "PNG"));
    }
    QList<SpooledJob> printed;
    PrintAllOnTheQueue(state, list, int(sheets.size()), printed);
    if (QTest::currentTestFailed())
      return;
    const TSheetLayout layout = SheetLayoutOf(state);
    QCOMPARE(layout.cells.size(), 4);
    for (qsizetype s = 0; s < sheets.size(); ++s) {
      const auto pdf = ReadPdf(printed[s].pdfPath);
      QVERIFY(pdf);
      QCOMPARE(pdf->images.size(), sheets[s].size());
      for (qsizetype c = 0; c < sheets[s].size(); ++c) {
        const PdfImage &image = pdf->images[c];
        // In its cell (whole and fitted: centred in it, touching two of its sides).
        const TRect cell = layout.cells[c].place;
        const QRectF place(cell.Left * 72 / 254.0, cell.Top * 72 / 254.0, cell.Width() * 72 / 254.0,
                           cell.Height() * 72 / 254.0);
        QVERIFY2(place.adjusted(-0.5, -0.5, 0.5, 0.5).contains(image.rect),
                 qPrintable(QStringLiteral("sheet %1 cell %2").arg(s).arg(c)));
        QVERIFY(std::abs(image.rect.center().x() - place.center().x()) < 0.5);
        QVERIFY(std::abs(image.rect.center().y() - place.center().y()) < 0.5);
        const QRgb got = image.pixels.pixel(image.pixels.rect().center());
        const QColor want = colour(sheets[s][c]);
        QVERIFY2(std::abs(qRed(got) - want.red()) + std::abs(qGreen(got) - want.green()) +
                         std::abs(qBlue(got) - want.blue()) <
                     30,
                 qPrintable(QStringLiteral("sheet %1 cell %2: %3 instead of %4")
                                .arg(s)
                                .arg(c)
                                .arg(QColor(got).name(), want.name())));
      }
    }
  }

  // A grid with captions: each photo's file name under it, on the paper.
  void captionsUnderThePhotos() {
    QTemporaryDir dir;
    TPrintState state(96.0);
    GridOnA4(state, 2, 1);
    state.Sheet.caption = true;
    FileList list{state, {dir.filePath(QStringLiteral("plage.png")), dir.filePath(QStringLiteral("forêt.png"))}};
    for (const QString &path : std::as_const(list.paths))
      QVERIFY(Gradient(600, 400).save(path, "PNG"));
    QList<SpooledJob> printed;
    PrintAllOnTheQueue(state, list, 1, printed);
    if (QTest::currentTestFailed())
      return;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {printed[0].pdfPath, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(words.contains(QStringLiteral("plage.png")) && words.contains(QStringLiteral("forêt.png")),
             qPrintable(words));
  }

  // "Imprimer" prints the sheets the shown photo fills with its copies: one document, a page a
  // sheet.
  void imprimerPrintsTheSheetsOfTheShownPhoto() {
    QTemporaryDir dir;
    TPrintState state(96.0);
    GridOnA4(state, 2, 2);
    state.Sheet.copies = 5;
    FileList list{state, {dir.filePath(QStringLiteral("a.png"))}};
    QVERIFY(Gradient(600, 400).save(list.paths[0], "PNG"));
    list.Show(0);
    state.WaitForSource();
    TPrintJobs jobs(state, nullptr, list.link());
    QStringList told;
    jobs.tell = [&](const QString &text) { told << text; };
    QVERIFY(jobs.SelectPrinter(m_cups.queue));
    const int before = LastJobId(m_cups);
    jobs.aiImprimerExecute();
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
    const QList<SpooledJob> printed = WaitForJobs(m_cups, before, 1);
    QCOMPARE(printed.size(), 1);
    const auto pdf = ReadPdf(printed[0].pdfPath);
    QVERIFY(pdf);
    QCOMPARE(pdf->pages, 2);
    QCOMPARE(pdf->images.size(), 4); // the first sheet full
  }

  void annulerStopsAfterTheShownPhoto() {
    PrintAllPage page(m_cups.queue, 4);
    const int before = LastJobId(m_cups);
    page.PrintAll([](QPushButton *annuler) { QTest::mouseClick(annuler, Qt::LeftButton); });
    CheckStoppedAfterTheSecond(page, before);
  }

  // The run prints the lines listed when it started, each once and in order, whatever arrives
  // meanwhile (a folder still being opened puts its lines at their sorted places, before the
  // ones printed); a line that leaves the list meanwhile is passed over and said at the end.
  void printsTheLinesListedWhenItStarted() {
    PrintAllPage page(m_cups.queue, 3);
    page.p.WaitForPhoto();
    TFichierListbox &list = page.p.page.List();
    const QString arriving = page.dir.filePath(QStringLiteral("photo 0.jpg"));
    QVERIFY(Gradient(900, 600).save(arriving, "JPEG", 90));
    bool changed = false;
    const auto preview = page.p.state.OnRebuilt;
    page.p.state.OnRebuilt = [&] {
      if (preview)
        preview();
      if (changed || list.ItemIndex() < 0 || !list.entryAt(list.ItemIndex())->Path.endsWith(QLatin1String("1.jpg")))
        return;
      changed = true;
      list.AddFile(arriving);
      list.RemoveFichier(list.entryAt(list.IndexOfPath(page.dir.filePath(QStringLiteral("photo 3.jpg")))).get());
    };
    const int before = LastJobId(m_cups);
    page.p.page.Command(QStringLiteral("aiImprimerTous"))->trigger();
    QVERIFY(changed);
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, before, 3, 5000);
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].name, JobTitle(QStringLiteral("photo 1.jpg")));
    QCOMPARE(jobs[1].name, JobTitle(QStringLiteral("photo 2.jpg")));
    QCOMPARE(page.p.questions,
             (std::vector<QString>{PrintAllQuestion(3), PrintAllSkippedMessage({QStringLiteral("photo 3.jpg")})}));
    QCOMPARE(list.count(), 3);
  }

private:
  // "Imprimer tout" of `list` on the cups-pdf queue, its question answered "Oui": nothing is told,
  // and `jobs` jobs reach the spooler (in `printed`).
  void PrintAllOnTheQueue(TPrintState &state, FileList &list, int jobs, QList<SpooledJob> &printed) {
    TPrintJobs printing(state, nullptr, list.link());
    QStringList told;
    printing.question = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Yes; };
    printing.tell = [&](const QString &text) { told << text; };
    QVERIFY(printing.SelectPrinter(m_cups.queue));
    const int before = LastJobId(m_cups);
    printing.aiImprimerTousExecute();
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
    printed = WaitForJobs(m_cups, before, jobs);
    QCOMPARE(printed.size(), jobs);
  }

  // The window counted the photos; the photo shown when "Annuler" was pressed went whole, none
  // after it; asked once, told nothing; the window is gone.
  void CheckStoppedAfterTheSecond(const PrintAllPage &page, int before) {
    QCOMPARE(page.windows, 1);
    QCOMPARE(page.label, QStringLiteral("Impression de la photo 2 sur 4…"));
    QCOMPARE(page.button, QStringLiteral("Annuler"));
    QCOMPARE(page.title, productName());
    QCOMPARE(page.p.questions, std::vector<QString>{PrintAllQuestion(4)});
    const QList<SpooledJob> jobs = WaitForJobs(m_cups, before, 3, 3000);
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].name, JobTitle(QStringLiteral("photo 1.jpg")));
    QCOMPARE(jobs[1].name, JobTitle(QStringLiteral("photo 2.jpg")));
    for (const SpooledJob &job : jobs) {
      const auto pdf = ReadPdf(job.pdfPath);
      QVERIFY(pdf && pdf->pages == 1 && pdf->images.size() == 1);
    }
    QVERIFY(page.p.window.findChildren<QProgressDialog *>().isEmpty());
  }

  CupsSetup m_cups;
};

QTEST_MAIN(TestPrintAll)
#include "test_printall.moc"
