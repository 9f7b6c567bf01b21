// The print page's printer: the printer box, the printer-properties option and its look on the
// print button, and the two print commands, which hand the work to the print jobs.
#include "print/imprimeframe.h"

#include "actions/commandlist.h"
#include "actions/scriptaction.h"
#include "filelist/fichier.h"
#include "filelist/fichierlistbox.h"
#include "print/printerlist.h"
#include "print/printjobs.h"
#include "print/printsetup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

void TImprimeFrame::createPrintJobs() {
  TPrintPageLink link;
  link.printerItems = [this] {
    QStringList items;
    for (int i = 0; i < cbImprimantes->count(); ++i)
      items << cbImprimantes->itemText(i);
    return items;
  };
  link.showPrinter = [this](int index, const QString &name) {
    cbImprimantes->setCurrentIndex(index);
    cbImprimantes->setEditText(name);
  };
  link.copies = [this] { return seCopies->value(); };
  link.showProperties = [this] { return cbProprietes->isChecked(); };
  link.pasted = [this] { return m_shown.Pasted(); };
  link.currentItemText = [this] {
    const auto entry = listbox1->entryAt(listbox1->ItemIndex());
    return entry ? entry->Name() : QString();
  };
  link.itemCount = [this] { return listbox1->count(); };
  link.itemText = [this](int index) {
    const auto entry = listbox1->entryAt(index);
    return entry ? entry->Name() : QString();
  };
  // "Imprimer tout" reads the page's picture and options right after: shown once it is there.
  link.showItem = [this](int index) {
    ShowItem(index);
    WaitForShown();
  };
  link.showItemPicture = [this](int index, TSourcePicture picture) { ShowItem(index, std::move(picture)); };
  link.itemPath = [this](int index) {
    const auto entry = std::dynamic_pointer_cast<TImageFichier>(listbox1->entryAt(index));
    return entry ? entry->Path : QString();
  };
  link.itemIndexOf = [this](const QString &path) { return listbox1->IndexOfPath(path); };
  link.confirmPasted = [this] { return m_shown.ConfirmPasted(); };
  link.jobNameChanged = [this](const QString &name) { m_shown.SetJobName(name); };
  link.paperName = [this] { return cbPapiers->currentText(); };
  link.printerKnown = [this] { showCellsPerSheet(); };
  m_jobs = std::make_unique<TPrintJobs>(m_state, this, std::move(link));
  // The page's own question seam answers the print questions too.
  m_jobs->question = [this](const QString &text, QMessageBox::StandardButtons buttons) {
    return ShowMessage(this, QMessageBox::Warning, text, buttons);
  };
  m_jobs->tell = [this](const QString &text) { ShowMessage(this, QMessageBox::Critical, text, QMessageBox::Ok); };
  // The printer setting reaches the print jobs once CUPS has listed the printers.
  m_printerChoice.Listed = [this] { cbImprimantes->addItems(TPrinterList::Instance().Names()); };
  m_printerChoice.ChooseDefault = [this] { return m_jobs->saImprimanteDefault(); };
  m_printerChoice.Choose = [this](const QString &name) { m_jobs->SelectPrinter(name); };
  m_printerChoice.DefaultKnown = [this](const QString &name, bool apply) {
    saImprimante->DefaultValue = name;
    if (apply)
      saImprimante->SetValue(name);
  };

  connect(cbImprimantes, &QComboBox::activated, this, &TImprimeFrame::cbImprimantesChange);
  // A name typed in the box counts once confirmed with Enter, or when the box is left after
  // typing; showing the selected printer clears the typed state.
  connect(cbImprimantes->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (cbImprimantes->lineEdit()->isModified())
      cbImprimantesChange();
  });
  connect(cbProprietes, &QCheckBox::clicked, this, &TImprimeFrame::cbProprietesClick);
  TPrinterList &printers = TPrinterList::Instance();
  connect(&printers, &TPrinterList::Answered, this, &TImprimeFrame::ShowPrinters);
  printers.Start();
  connect(Command(QStringLiteral("aiImprimer")), &QAction::triggered, this, &TImprimeFrame::aiImprimerExecute);
  connect(Command(QStringLiteral("aiImprimerTous")), &QAction::triggered, this, &TImprimeFrame::aiImprimerTousExecute);
  caProprietesTrueApply();
}

// A print command may come before the Answered signal; showing the printers first fills the box
// and settles a parked printer name before any job starts.
TPrintJobs &TImprimeFrame::PrintJobs() {
  ShowPrinters();
  return *m_jobs;
}

void TImprimeFrame::ShowPrinters() { m_printerChoice.SetKnown(); }

void TImprimeFrame::aiImprimerExecute() {
  if (!m_shown.Shown())
    return;
  WaitForShown();
  PrintJobs().aiImprimerExecute();
}

void TImprimeFrame::aiImprimerTousExecute() {
  WaitForShown();
  PrintJobs().aiImprimerTousExecute();
}

// Passes the text, not the index, so a typed name absent from the list reaches the setting too.
void TImprimeFrame::cbImprimantesChange() { saImprimante->SetValue(cbImprimantes->currentText()); }

void TImprimeFrame::cbProprietesClick() { caProprietes->SetChecked(cbProprietes->isChecked()); }

namespace {

void ShowProprietesLook(QPushButton *button, bool showProperties) {
  const ProprietesLook look = ProprietesLookFor(showProperties);
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, look.background);
  button->setPalette(palette);
  button->setToolTip(QString(look.hint).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

} // namespace

// setChecked does not emit clicked, so updating the box here does not call cbProprietesClick
// again.
void TImprimeFrame::caProprietesTrueApply() {
  cbProprietes->setChecked(true);
  ShowProprietesLook(ImprimerBtn, true);
}

void TImprimeFrame::caProprietesFalseApply() {
  cbProprietes->setChecked(false);
  ShowProprietesLook(ImprimerBtn, false);
}
