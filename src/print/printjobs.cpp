#include "print/printjobs.h"
#include "core/product.h"

#include "print/geometry.h"
#include "print/printdialog.h"
#include "print/printerlist.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "print/qprintermetrics.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Message texts keep the program's "\r\n" line breaks; a label wants plain "\n".
QString ForDisplay(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

std::unique_ptr<QPrinter> NewPrinter(const QString &name) {
  TPrinterList::Instance().Wait(); // Qt's printer support serves one thread at a time
  // Made from the printer's description, the printer is ready at once; made without one, Qt
  // would first ask CUPS for the default printer (a network search where printers are shared).
  const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
  auto printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                               : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  printer->setFullPage(true);
  return printer;
}

// The system's default printer, or the first one when the system names none.
QString DefaultPrinterName() { return TPrinterList::Instance().DefaultName(); }

int IndexIgnoringCase(const QStringList &items, const QString &name) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

} // namespace

TPrintJobs::TPrintJobs(TPrintState &state, QWidget *parent, TPrintPageLink page)
    : m_state(state), m_parent(parent), m_page(std::move(page)) {
  ask = [this](const QString &text, QMessageBox::StandardButtons buttons) {
    return QMessageBox::warning(m_parent, productName(), ForDisplay(text), buttons);
  };
  tell = [this](const QString &text) { QMessageBox::critical(m_parent, productName(), ForDisplay(text)); };
  printDialog = [this](QPrinter &printer) { return ExecPrintDialog(printer, m_parent); };
}

TPrintJobs::~TPrintJobs() = default;

QPrinter &TPrintJobs::Printer() const {
  if (!m_printer)
    m_printer = NewPrinter(DefaultPrinterName());
  return *m_printer;
}

bool TPrintJobs::HasPrinter() const {
  return !Printer().printerName().isEmpty() || !Printer().outputFileName().isEmpty();
}

bool TPrintJobs::SelectPrinter(const QString &name) {
  const QStringList items = m_page.printerItems ? m_page.printerItems() : QStringList();
  const int i = IndexIgnoringCase(items, name);
  const QString chosen = i >= 0 ? items[i] : DefaultPrinterName();
  // A new printer object starts from the printer's own default settings.
  m_printer = NewPrinter(chosen);
  const QString current = Printer().printerName();
  if (m_page.showPrinter)
    m_page.showPrinter(IndexIgnoringCase(items, current), current);
  return HasPrinter();
}

QString TPrintJobs::saImprimanteDefault() {
  const QString name = DefaultPrinterName();
  m_printer = NewPrinter(name);
  return Printer().printerName();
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
  Printer().setDocName(JobTitle(jobName));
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
    m_page.showPrinter(IndexIgnoringCase(m_page.printerItems ? m_page.printerItems() : QStringList(), chosen), chosen);
  return true;
}

bool TPrintJobs::PrintRect(TRect &rect) {
  const QPrinterMetrics source(Printer());
  const auto metrics = source.metrics();
  if (PrintableRect(metrics, m_state.Margin, false, rect))
    return true;
  if (!metrics)
    return true; // no metrics to test against: PrintDocument tells the user
  switch (ask(OverflowQuestion(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: PrintableRect(metrics, m_state.Margin, true, rect); return true;
    case QMessageBox::No: return true;
    default: return false;
  }
}

bool TPrintJobs::PrintDocument(const TRect &rect) {
  QPainter painter;
  if (!painter.begin(&Printer())) {
    tell(HasPrinter() ? PrintFailedMessage(Printer().printerName()) : NoPrinterMessage());
    return false;
  }
  QPrinterMetrics(Printer()).TranslateToPrintable(painter);
  m_state.DrawImage(painter, rect, m_state.PrintOutput(), m_state.Crop == 1);
  if (!painter.end() || Printer().printerState() == QPrinter::Error) {
    tell(PrintFailedMessage(Printer().printerName()));
    return false;
  }
  return true;
}

void TPrintJobs::aiImprimerExecute() {
  if (!HasPrinter()) {
    tell(NoPrinterMessage());
    return;
  }
  PrepareCopies();
  const bool pasted = m_page.pasted && m_page.pasted();
  const QString jobName = pasted ? PastedJobName() : (m_page.currentItemText ? m_page.currentItemText() : QString());
  PrepareOrientation();
  SetDocumentTitle(jobName);
  SetPaperSize(m_state.ShortSide, m_state.LongSide);
  if (!ShowPrinterDialog())
    return;
  // The screen repaints where the dialog was before the printer takes its time.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  TRect rect;
  if (!PrintRect(rect))
    return;
  PrintDocument(rect);
}

void TPrintJobs::aiImprimerTousExecute() {
  const int count = m_page.itemCount ? m_page.itemCount() : 0;
  if (count <= 0)
    return;
  if (!HasPrinter()) {
    tell(NoPrinterMessage());
    return;
  }
  if (ask(PrintAllQuestion(count), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // The list images are about to replace a pasted one: once the user goes ahead, offer to
  // save it first.
  if (m_page.confirmPasted && !m_page.confirmPasted())
    return;
  PrepareCopies();
  PrepareOrientation();
  SetPaperSize(m_state.ShortSide, m_state.LongSide);
  if (!ShowPrinterDialog())
    return;
  TRect rect;
  if (!PrintRect(rect))
    return;
  for (int i = 0; i < count; ++i) {
    if (m_page.showItem)
      m_page.showItem(i);
    SetDocumentTitle(m_page.itemText ? m_page.itemText(i) : QString());
    if (!PrintDocument(rect))
      return;
  }
}
