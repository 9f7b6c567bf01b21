#include "print/printjobs.h"
#include "core/product.h"

#include "print/geometry.h"
#include "print/printdialog.h"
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
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!name.isEmpty())
    printer->setPrinterName(name);
  printer->setFullPage(true);
  return printer;
}

// The system's default printer, or the first one when the system names none.
QString DefaultPrinterName() {
  const QString name = QPrinterInfo::defaultPrinterName();
  if (!name.isEmpty())
    return name;
  return QPrinterInfo::availablePrinterNames().value(0);
}

int IndexIgnoringCase(const QStringList &items, const QString &name) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

} // namespace

TPrintJobs::TPrintJobs(TPrintState &state, QWidget *parent, TPrintPageLink page)
    : m_state(state), m_parent(parent), m_page(std::move(page)), m_printer(NewPrinter(DefaultPrinterName())) {
  ask = [this](const QString &text, QMessageBox::StandardButtons buttons) {
    return QMessageBox::warning(m_parent, productName(), ForDisplay(text), buttons);
  };
  tell = [this](const QString &text) { QMessageBox::critical(m_parent, productName(), ForDisplay(text)); };
  printDialog = [this](QPrinter &printer) { return ExecPrintDialog(printer, m_parent); };
}

TPrintJobs::~TPrintJobs() = default;

bool TPrintJobs::HasPrinter() const {
  return !m_printer->printerName().isEmpty() || !m_printer->outputFileName().isEmpty();
}

bool TPrintJobs::SelectPrinter(const QString &name) {
  const QStringList items = m_page.printerItems ? m_page.printerItems() : QStringList();
  const int i = IndexIgnoringCase(items, name);
  const QString chosen = i >= 0 ? items[i] : DefaultPrinterName();
  // A new printer object starts from the printer's own default settings.
  m_printer = NewPrinter(chosen);
  const QString current = m_printer->printerName();
  if (m_page.showPrinter)
    m_page.showPrinter(IndexIgnoringCase(items, current), current);
  return HasPrinter();
}

QString TPrintJobs::saImprimanteDefault() {
  const QString name = DefaultPrinterName();
  m_printer = NewPrinter(name);
  return m_printer->printerName();
}

bool TPrintJobs::SetPaperSize(int a, int b) {
  const QPageSize size = CustomPaperSize(a, b);
  if (!size.isValid())
    return false;
  const QPageLayout before = m_printer->pageLayout();
  if (m_printer->setPageSize(size))
    return true;
  m_printer->setPageLayout(before);
  return false;
}

// The print dialog's reset: no collation and no file output, so that a choice made in an
// earlier dialog does not carry over; the copies of the page.
void TPrintJobs::PrepareCopies() {
  m_printer->setCollateCopies(false);
  if (!m_printer->outputFileName().isEmpty() && !m_printer->printerName().isEmpty())
    m_printer->setOutputFileName(QString());
  const int copies = m_page.copies ? m_page.copies() : 1;
  m_printer->setCopyCount(std::max(1, copies));
}

void TPrintJobs::PrepareOrientation() {
  m_printer->setPageOrientation(m_state.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPrintJobs::SetDocumentTitle(const QString &jobName) {
  m_jobName = jobName;
  if (m_page.jobNameChanged)
    m_page.jobNameChanged(jobName);
  m_printer->setDocName(JobTitle(jobName));
}

bool TPrintJobs::ShowPrinterDialog() {
  if (!m_page.showProperties || !m_page.showProperties())
    return true;
  const QString before = m_printer->printerName();
  if (!printDialog(*m_printer))
    return false;
  // Another printer chosen in the dialog prints this job: the printer box shows it.
  const QString chosen = m_printer->printerName();
  if (chosen != before && m_page.showPrinter)
    m_page.showPrinter(IndexIgnoringCase(m_page.printerItems ? m_page.printerItems() : QStringList(), chosen), chosen);
  return true;
}

bool TPrintJobs::PrintRect(TRect &rect) {
  const QPrinterMetrics source(*m_printer);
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
  // An enlarged screen copy is never printed in the photo's place.
  if (m_state.FullPictureMissing()) {
    tell(FullPictureMissingMessage(m_jobName, TFullPictureUse::Print));
    return false;
  }
  QPainter painter;
  if (!painter.begin(m_printer.get())) {
    tell(HasPrinter() ? PrintFailedMessage(m_printer->printerName()) : NoPrinterMessage());
    return false;
  }
  QPrinterMetrics(*m_printer).TranslateToPrintable(painter);
  m_state.DrawImage(painter, rect, m_state.PrintOutput(), m_state.Crop == 1);
  if (!painter.end() || m_printer->printerState() == QPrinter::Error) {
    tell(PrintFailedMessage(m_printer->printerName()));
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
