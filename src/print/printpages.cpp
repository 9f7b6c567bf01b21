// Painting a page and handing it to CUPS: the printable rectangle and the printer's dots per
// pixel, the page set up on the printer, the painting on the CUPS worker and the job it makes,
// what the user is told of it; the current photo's page and its sheets.
#include "print/printjobs.h"

#include "core/product.h"
#include "print/apercumath.h"
#include "print/cupsworker.h"
#include "print/geometry.h"
#include "print/pagepaint.h"
#include "print/printerqueue.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "print/sheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryFile>

namespace {

// Qt's CUPS print engine hands the options stored under this key (its PPK_CupsOptions, a list
// of names and values) to the spooler with the job; the print dialog keeps its choices there.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Replaces the printer's media type and print quality among those options by `ours`; the
// dialog's other choices stay.
void SetCupsOptions(QPrinter &printer, const QStringList &ours) {
  QPrintEngine *engine = printer.printEngine();
  if (!engine)
    return;
  const QStringList owned = {QStringLiteral("MediaType"), QStringLiteral("print-quality")};
  const QStringList before = engine->property(kCupsOptions).toStringList();
  QStringList options;
  for (qsizetype i = 0; i + 1 < before.size(); i += 2)
    if (!owned.contains(before[i]))
      options << before[i] << before[i + 1];
  engine->setProperty(kCupsOptions, options + ours);
}

// The options Qt's CUPS print engine would hand CUPS with the job, which it spools for us into
// a file: the medium by Qt's name for it, copies, sides, orientation and the dialog's choices.
QList<std::pair<QByteArray, QByteArray>> JobOptions(QPrinter &printer) {
  QList<std::pair<QByteArray, QByteArray>> options;
  const QPageLayout layout = printer.pageLayout();
  options.emplaceBack("media", layout.pageSize().key().toLocal8Bit());
  const int copies = printer.copyCount();
  if (copies > 1)
    options.emplaceBack("copies", QByteArray::number(copies));
  if (copies > 1 && printer.collateCopies())
    options.emplaceBack("Collate", "True");
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone: options.emplaceBack("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
      options.emplaceBack("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide: options.emplaceBack("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplaceBack("sides", "two-sided-short-edge"); break;
  }
  if (!portrait)
    options.emplaceBack("landscape", QByteArray(""));
  if (QPrintEngine *engine = printer.printEngine()) {
    const QStringList chosen = engine->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
      options.emplaceBack(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());
  }
  return options;
}

} // namespace

bool TPrintJobs::PrintRect(TRect &rect) {
  // Qt's own default margins do not come from the printer: drawing on the whole paper and
  // moving the origin to the printable area gives the printer's real one.
  Printer().setFullPage(true);
  // Cells of a fixed size keep out of the unprintable borders themselves.
  if (m_state.Sheet.disposition == TDisposition::FixedSize)
    return true;
  const auto metrics = PageMetrics();
  if (PrintableRect(metrics, m_state.Margin, false, rect))
    return true;
  if (!metrics)
    return true; // no metrics to test against: PrintDocument tells the user
  switch (question(OverflowQuestion(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: PrintableRect(metrics, m_state.Margin, true, rect); return true;
    case QMessageBox::No: return true;
    default: return false;
  }
}

double TPrintJobs::DotsPerPixel() {
  const int pixels = Printer().resolution();
  if (!IsQueue() || pixels <= 0)
    return 1.0;
  QStringList options = m_cupsOptions;
  if (QPrintEngine *engine = Printer().printEngine())
    options = engine->property(kCupsOptions).toStringList() + options;
  const int quality = m_cupsOptions.indexOf(QStringLiteral("print-quality"));
  const bool highest = quality >= 0 && m_cupsOptions.value(quality + 1).toInt() >= 5; // IPP's "high"
  const int dots = PrintResolution(m_description, options, highest);
  return dots > 0 ? double(dots) / pixels : 1.0;
}

void TPrintJobs::TellUser(const QString &text) {
  if (m_progress)
    m_progress->hide();
  tell(text);
}

void TPrintJobs::TellRefused(const QString &reason, int pagesSent) {
  const QString printerName = Printer().printerName();
  TellUser(pagesSent < 0 ? PrintRefusedMessage(printerName, reason)
                         : PrintAllRefusedMessage(printerName, reason, pagesSent));
}

TPrintJobs::PageSetup TPrintJobs::SetUpPage(int pages) {
  SetCupsOptions(Printer(), m_cupsOptions);
  PageSetup setup;
  setup.pages = std::max(1, pages);
  setup.pixelsPerTenth = Printer().resolution() / 254.0;
  setup.queue = IsQueue();
  setup.hasPrinter = HasPrinter();
  setup.printerName = Printer().printerName();
  setup.title = Printer().docName();
  if (setup.queue) {
    setup.options = JobOptions(Printer());
    // Cells of an exact size reach the paper at that size: CUPS is asked not to fit the page.
    if (m_state.Sheet.disposition != TDisposition::OnePerSheet)
      setup.options.emplaceBack("print-scaling", "none");
  }
  if (m_turned)
    setup.turnedHeight = Printer().pageLayout().fullRectPixels(Printer().resolution()).height();
  if (const auto metrics = PageMetrics())
    setup.offset = QPoint(metrics->physicalOffsetX, metrics->physicalOffsetY);
  return setup;
}

TPrintJobs::Submission TPrintJobs::PaintAndSubmit(const PageDraw &draw, const PageSetup &setup) {
  QPrinter &printer = Printer();
  // Qt's CUPS print engine spools the document into the file it is given, and hands CUPS
  // nothing: the job is made here, and CUPS answers its number.
  QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/tolvane-XXXXXX.job"));
  if (setup.queue) {
    if (!spool.open())
      return {Submission::Failed, 0, {}};
    spool.close();
    printer.setOutputFileName(spool.fileName());
  }
  struct Unspool {
    QPrinter &printer;
    bool queue;
    ~Unspool() {
      if (queue)
        printer.setOutputFileName(QString());
    }
  } unspool{printer, setup.queue};
  QPainter painter;
  if (!painter.begin(&printer))
    return {Submission::NotBegun, 0, {}};
  for (int page = 0; page < setup.pages; ++page) {
    if (page > 0 && !printer.newPage())
      return {Submission::Failed, 0, {}};
    painter.save();
    if (setup.turnedHeight > 0) {
      // The upright medium, the landscape page turned a quarter turn counter-clockwise on it.
      painter.translate(0, setup.turnedHeight);
      painter.rotate(-90);
    }
    painter.translate(setup.offset);
    draw(painter, page, setup);
    painter.restore();
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    return {Submission::Failed, 0, {}};
  if (!setup.queue)
    return {Submission::Sent, 0, {}};
  QString reason;
  const int id = SubmitJob(setup.printerName, spool.fileName(), setup.title, setup.options, reason);
  if (id <= 0)
    return {Submission::NotReceived, 0,
            reason.isEmpty() ? QCoreApplication::translate("TPrintJobs", "le travail n'a pas été reçu") : reason};
  return {Submission::Sent, id, {}};
}

std::optional<int> TPrintJobs::ReportSubmission(const Submission &handed, const PageSetup &setup, int pagesSent) {
  switch (handed.outcome) {
    case Submission::Sent: return handed.id;
    case Submission::NotBegun:
      TellUser(setup.hasPrinter ? PrintFailedMessage(setup.printerName) : NoPrinterMessage());
      return std::nullopt;
    case Submission::Failed: TellUser(PrintFailedMessage(setup.printerName)); return std::nullopt;
    case Submission::NotReceived: TellRefused(handed.reason, pagesSent); return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> TPrintJobs::HandPage(const PageDraw &draw, int pagesSent, int pages) {
  const PageSetup setup = SetUpPage(pages);
  return ReportSubmission(TCupsWorker::Instance().Await<Submission>([&] { return PaintAndSubmit(draw, setup); }), setup,
                          pagesSent);
}

bool TPrintJobs::PrintDocument(const TRect &rect) {
  // An enlarged screen copy, or the photo without its turn, is never printed in the photo's place.
  if (const QString problem = m_state.FullResolutionProblem(m_jobName, TFullPictureUse::Print); !problem.isEmpty()) {
    TellUser(problem);
    return false;
  }
  if (m_state.Sheet.disposition != TDisposition::OnePerSheet)
    return PrintSheets();
  // Painted from the page's data alone, on the CUPS worker.
  const TPagePhoto photo{m_state.PrintOutput(), m_state.PrintOutput().size(), m_state.Crop == 1};
  const std::optional<int> id =
      HandPage([&](QPainter &painter, int, const PageSetup &) { PaintPhoto(painter, rect, photo); }, -1);
  if (!id)
    return false;
  if (*id != 0)
    Follow({Printer().printerName(), *id, m_jobName, 0, 0});
  return true;
}

bool TPrintJobs::PrintSheets() {
  const TSheetLayout layout = SheetLayoutOf(m_state);
  if (layout.cells.isEmpty()) {
    TellUser(CellsPerSheetText(layout));
    return false;
  }
  const QList<QList<int>> plan = PlanSheets(1, int(layout.cells.size()), m_state.Sheet.copies, m_state.Sheet.fillSheet);
  TPagePhoto photo{m_state.PrintOutput(), m_state.PrintOutput().size(), PlaceCropped(m_state)};
  // Turned for its cells here, where a turn short of memory is told rather than left blank.
  if (TurnsPhotos(layout)) {
    photo.turned = TurnedQuarters(photo.pixels, 1);
    if (photo.turned.isNull()) {
      TellUser(FullOutputMissingMessage(m_jobName, TFullPictureUse::Print));
      return false;
    }
  }
  const QString caption = m_state.Caption;
  const std::optional<int> id = HandPage(
      [&](QPainter &painter, int page, const PageSetup &setup) {
        TSheetPage sheet{layout, {}, {}};
        for (qsizetype i = 0; i < plan.value(page).size(); ++i) {
          sheet.photos << photo;
          sheet.captions << caption;
        }
        PaintSheet(painter, sheet, setup.pixelsPerTenth, setup.sheetOrigin(), false);
      },
      -1, int(plan.size()));
  if (!id)
    return false;
  if (*id != 0)
    Follow({Printer().printerName(), *id, m_jobName, 0, 0});
  return true;
}
