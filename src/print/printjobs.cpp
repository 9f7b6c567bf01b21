#include "print/printjobs.h"
#include "core/product.h"

#include "print/apercumath.h"
#include "print/cupsworker.h"
#include "print/geometry.h"
#include "print/pagepaint.h"
#include "print/printdialog.h"
#include "print/printerchoice.h"
#include "print/printerlist.h"
#include "print/printermedia.h"
#include "print/printerqueue.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "print/sheet.h"
#include "widgets/plainmessagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTemporaryFile>

namespace {

// Message texts keep the program's "\r\n" line breaks; a label wants plain "\n".
QString ForDisplay(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// A printer object made on the CUPS worker: Qt reads the printer's description from CUPS.
std::unique_ptr<QPrinter> NewPrinter(const QString &name) {
  TPrinterList::Instance().Wait();
  return TCupsWorker::Instance().Await<std::unique_ptr<QPrinter>>([name] {
    // Made from the printer's description, the printer is ready at once; made without one, Qt
    // would first ask CUPS for the default printer (a network search where printers are shared).
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    auto printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setFullPage(true);
    return printer;
  });
}

// The system's default printer, or the first one when the system names none.
QString DefaultPrinterName() { return TPrinterList::Instance().DefaultName(); }

// Sets `busy` for the lifetime of the object.
class BusyFlag {
public:
  explicit BusyFlag(bool &busy) : m_busy(busy) { m_busy = true; }
  ~BusyFlag() { m_busy = false; }
  BusyFlag(const BusyFlag &) = delete;
  BusyFlag &operator=(const BusyFlag &) = delete;

private:
  bool &m_busy;
};

} // namespace

TPrintJobs::TPrintJobs(TPrintState &state, QWidget *parent, TPrintPageLink page)
    : m_state(state), m_parent(parent), m_page(std::move(page)) {
  question = [this](const QString &text, QMessageBox::StandardButtons buttons) {
    return PlainMessageBox(m_parent, QMessageBox::Warning, productName(), ForDisplay(text), buttons);
  };
  tell = [this](const QString &text) {
    PlainMessageBox(m_parent, QMessageBox::Critical, productName(), ForDisplay(text));
  };
  printDialog = [this](QPrinter &printer) { return ExecPrintDialog(printer, m_parent); };
  m_follower = std::make_unique<TJobFollower>();
  QObject::connect(m_follower.get(), &TJobFollower::Looked, m_follower.get(),
                   [this](const std::vector<TJobNews> &news) { TellNews(news); });
}

// The follower looks at its jobs one last time: a job refused while nobody looked is cancelled
// before the program goes, so that it does not print later behind the user's back; the others
// stay with the spooler.
TPrintJobs::~TPrintJobs() = default;

void TPrintJobs::Follow(TFollowedJob job) {
  m_lastJob = job.id;
  m_follower->patience = cupsAwayPatience;
  m_follower->Follow(job);
}

QString TPrintJobs::EndMessage(const TJobNews &news) {
  const QString &printerName = news.job.printerName;
  const QString &jobName = news.job.jobName;
  switch (news.outcome.state) {
    case JobOutcome::Refused: return PrintRefusedMessage(printerName, news.outcome.reason);
    case JobOutcome::Cancelled: return PrintCancelledMessage(printerName, jobName);
    case JobOutcome::QueueDeleted: return QueueDeletedMessage(printerName, jobName);
    case JobOutcome::Gone: return JobGoneMessage(printerName, jobName);
    case JobOutcome::Unreachable: return CupsAwayMessage(printerName, jobName, news.outcome.reason);
    case JobOutcome::Waiting:
    case JobOutcome::Taken: break;
  }
  return QString();
}

void TPrintJobs::TellNews(const std::vector<TJobNews> &news) {
  QStringList said;
  bool forRun = false;
  for (const TJobNews &one : news) {
    // The run going on says its own jobs' news in its own words.
    if (m_run != 0 && one.job.run == m_run) {
      m_runNews.push_back(one);
      forRun = true;
      continue;
    }
    const QString message = EndMessage(one);
    if (!message.isEmpty())
      said << message;
  }
  // Many jobs ending at once (a run's, cancelled from the desktop's print queue) make one
  // message the screen can hold.
  constexpr int kSaidAtMost = 5;
  if (said.size() > kSaidAtMost) {
    const qsizetype more = said.size() - (kSaidAtMost - 1);
    said.resize(kSaidAtMost - 1);
    //: %1 how many more prints failed (2 or more)
    said << QCoreApplication::translate("TPrintJobs", "… et %1 autres impressions qui n'ont pas abouti.").arg(more);
  }
  if (!said.isEmpty())
    tell(said.join(QStringLiteral("\r\n\r\n")));
  if (m_runWoken && (forRun || m_run != 0))
    m_runWoken();
}

QPrinter &TPrintJobs::Printer() const {
  if (!m_printer)
    m_printer = NewPrinter(DefaultPrinterName());
  return *m_printer;
}

bool TPrintJobs::HasPrinter() const {
  return !Printer().printerName().isEmpty() || !Printer().outputFileName().isEmpty();
}

bool TPrintJobs::IsQueue() const { return !Printer().printerName().isEmpty() && Printer().outputFileName().isEmpty(); }

bool TPrintJobs::SelectPrinter(const QString &name) {
  const QStringList items = m_page.printerItems ? m_page.printerItems() : QStringList();
  // A new printer object starts from the printer's own default settings.
  m_printer = NewPrinter(ChosenPrinter(items, name, DefaultPrinterName()));
  const QString current = Printer().printerName();
  if (m_page.showPrinter)
    m_page.showPrinter(PrinterIndex(items, current), current);
  WatchMedia();
  return HasPrinter();
}

QString TPrintJobs::saImprimanteDefault() {
  const QString name = DefaultPrinterName();
  m_printer = NewPrinter(name);
  WatchMedia();
  return Printer().printerName();
}

void TPrintJobs::WatchMedia() {
  if (!IsQueue()) {
    ShowMedia(PrinterDescription());
    return;
  }
  const QString name = Printer().printerName();
  TCupsWorker::Instance().Ask<PrinterDescription>(
      m_follower.get(), [name] { return DescribePrinter(name); },
      [this, name](const PrinterDescription &printer) {
        // Another printer chosen meanwhile waits for its own.
        if (IsQueue() && Printer().printerName() == name)
          ShowMedia(printer);
      });
}

void TPrintJobs::ShowMedia(const PrinterDescription &printer) {
  const QSize before = PreviewPageTenths(m_state);
  const TRect printableBefore = PrintableOnPage(m_state);
  m_state.Media = printer;
  // A sheet of several photos also follows the printer's borders.
  if (PreviewPageTenths(m_state) != before ||
      (m_state.Sheet.disposition != TDisposition::OnePerSheet && PrintableOnPage(m_state) != printableBefore))
    m_state.Rebuild();
  if (m_page.printerKnown)
    m_page.printerKnown();
}

bool TPrintJobs::SetPaperSize(int a, int b) {
  const QPageSize size = CustomPaperSize(a, b);
  if (!size.isValid())
    return false;
  const QPageLayout before = Printer().pageLayout();
  if (Printer().setPageSize(size))
    return true;
  Printer().setPageLayout(before);
  return false;
}

// The print dialog's reset: no collation and no file output, so that a choice made in an
// earlier dialog does not carry over; the copies of the page.
void TPrintJobs::PrepareCopies() {
  Printer().setCollateCopies(false);
  if (!Printer().outputFileName().isEmpty() && !Printer().printerName().isEmpty())
    Printer().setOutputFileName(QString());
  const int copies = m_page.copies ? m_page.copies() : 1;
  Printer().setCopyCount(std::max(1, copies));
}

void TPrintJobs::PrepareOrientation() {
  Printer().setPageOrientation(m_state.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPrintJobs::SetDocumentTitle(const QString &jobName) {
  m_jobName = jobName;
  if (m_page.jobNameChanged)
    m_page.jobNameChanged(jobName);
  // The spooler refuses titles with control characters or past its length.
  Printer().setDocName(SafeJobTitle(JobTitle(jobName)));
}

bool TPrintJobs::PreparePaper() {
  m_onMedium = false;
  m_turned = false;
  m_cupsOptions.clear();
  const int a = m_state.ShortSide;
  const int b = m_state.LongSide;
  // The description the preview is laid out on (read again only if CUPS says the printer
  // changed), the window answering meanwhile.
  const QString name = Printer().printerName();
  const PrinterDescription list =
      IsQueue() ? TCupsWorker::Instance().Await<PrinterDescription>([name] { return DescribePrinter(name); })
                : PrinterDescription();
  m_description = list;
  // What the preview shows is what prints, even before the first description has come.
  ShowMedia(list);
  // A queue the scheduler says nothing of, or a file: the paper's own size, as the dialog left it.
  if (list.media.isEmpty() && !list.customSizes) {
    SetPaperSize(a, b);
    return true;
  }
  if (const auto medium = MatchMedium(list, a, b, m_state.Margin == 0)) {
    Printer().setPageOrientation(QPageLayout::Portrait);
    Printer().setPageSize(medium->size);
    m_onMedium = true;
    m_turned = m_state.Landscape;
  } else if (list.customSizes) {
    SetPaperSize(a, b);
  } else {
    tell(PaperNotTakenMessage(m_page.paperName ? m_page.paperName() : QString(), a, b, Printer().printerName(),
                              MediaNames(list)));
    return false;
  }
  if (IsPhotoSize(Printer().pageLayout().pageSize())) {
    const QString type = PhotoMediaType(list.mediaTypes);
    if (!type.isEmpty())
      m_cupsOptions << QStringLiteral("MediaType") << PpdChoiceName(type);
  }
  if (const int quality = HighestQuality(list.qualities))
    m_cupsOptions << QStringLiteral("print-quality") << QString::number(quality);
  return true;
}

void TPrintJobs::KeepMediumUpright() {
  if (m_onMedium)
    Printer().setPageOrientation(QPageLayout::Portrait);
}

std::optional<PrinterMetrics> TPrintJobs::PageMetrics() const {
  const int resolution = Printer().resolution();
  if (!HasPrinter() || resolution <= 0)
    return std::nullopt;
  QPageLayout layout = Printer().pageLayout();
  if (m_turned)
    layout.setOrientation(QPageLayout::Landscape);
  return MetricsFromLayout(layout, resolution);
}

bool TPrintJobs::ShowPrinterDialog() {
  if (!m_page.showProperties || !m_page.showProperties())
    return true;
  const QString before = Printer().printerName();
  if (!printDialog(Printer()))
    return false;
  // Another printer chosen in the dialog prints this job: the printer box shows it.
  const QString chosen = Printer().printerName();
  if (chosen != before && m_page.showPrinter)
    m_page.showPrinter(PrinterIndex(m_page.printerItems ? m_page.printerItems() : QStringList(), chosen), chosen);
  if (chosen != before)
    WatchMedia();
  return true;
}

void TPrintJobs::aiImprimerExecute() {
  if (m_busy)
    return;
  const BusyFlag busy(m_busy);
  if (!HasPrinter()) {
    tell(NoPrinterMessage());
    return;
  }
  PrepareCopies();
  const bool pasted = m_page.pasted && m_page.pasted();
  const QString jobName = pasted ? PastedJobName() : (m_page.currentItemText ? m_page.currentItemText() : QString());
  PrepareOrientation();
  SetDocumentTitle(jobName);
  if (!PreparePaper())
    return;
  if (!ShowPrinterDialog())
    return;
  KeepMediumUpright();
  // The screen repaints where the dialog was before the printer takes its time.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  TRect rect;
  if (!PrintRect(rect))
    return;
  PrintDocument(rect);
}

void TPrintJobs::aiImprimerTousExecute() {
  if (m_busy)
    return;
  // The lines as they are now: lines that a folder still being opened adds meanwhile do not
  // join the run, nor shift it.
  std::vector<TPrintAllLine> lines;
  const int count = m_page.itemCount ? m_page.itemCount() : 0;
  for (int i = 0; i < count; ++i)
    lines.push_back(
        {m_page.itemPath ? m_page.itemPath(i) : QString(), m_page.itemText ? m_page.itemText(i) : QString()});
  if (count <= 0)
    return;
  const BusyFlag busy(m_busy);
  if (!HasPrinter()) {
    tell(NoPrinterMessage());
    return;
  }
  if (question(PrintAllQuestion(count), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // The list images are about to replace a pasted one: once the user goes ahead, offer to
  // save it first.
  if (m_page.confirmPasted && !m_page.confirmPasted())
    return;
  PrepareCopies();
  PrepareOrientation();
  if (!PreparePaper())
    return;
  if (!ShowPrinterDialog())
    return;
  KeepMediumUpright();
  TRect rect;
  if (!PrintRect(rect))
    return;
  PrintAllPages(rect, lines);
}
