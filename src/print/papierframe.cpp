/*
 * Edits a working copy of the print page's paper list. ShowFor fills the list box from the page
 * and narrows the main window; adding, deleting and dragging then change the list box alone, whose
 * items carry shared pointers to the formats. AppliquerBtnClick reads the rows back in order and
 * hands them to the page, while AnnulerBtnClick drops them, and both end in closeEditor. A
 * non-null m_page marks the editor as open. Code that changes the rows blocks the list's signals,
 * so that ListBox1Click does not overwrite the text fields.
 */
#include "print/papierframe.h"

#include "print/imprimeframe.h"
#include "widgets/dragcontroller.h"
#include "widgets/plainmessagebox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kItemHeight = 16;

QIcon ButtonIcon(const char *theme, QStyle::StandardPixmap fallback, const QWidget *widget) {
  return QIcon::fromTheme(QString::fromLatin1(theme), widget->style()->standardIcon(fallback));
}

} // namespace

QString TPapierFrame::Label2Text() {
  return tr(
      "Tapez Suppr pour supprimer le format de papier sélectionné.\r\n"
      "Changez l'ordre des papiers par glisser/déposer.");
}

TPapierFrame::TPapierFrame(QWidget *mainWindow, QWidget *parent) : QWidget(parent), m_mainWindow(mainWindow) {
  setObjectName(QStringLiteral("PapierFrame"));
  // Parked left of the visible area; ShowFor moves it to x = 0 and closeEditor brings it back
  // here.
  setGeometry(-800, 0, 400, 561);
  // Shown over the print page: nothing of it shows through.
  setAutoFillBackground(true);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  Bevel1->setGeometry(16, 20, 368, 158);

  auto edit = [this](const QString &text, int x, int y, int width) {
    auto *e = new QLineEdit(text, this);
    e->setGeometry(x, y, width, 24);
    return e;
  };
  titreEdit = edit(tr("Titre"), 49, 39, 208);
  Label1 = new QLabel(tr("Indiquez les dimensions en mm:"), this);
  Label1->move(49, 79);
  Label1->adjustSize();
  LargeurEdit = edit(tr("largeur"), 49, 98, 149);
  HauteurEdit = edit(tr("hauteur"), 49, 138, 149);

  AjouterBtn = new QPushButton(tr("Ajouter"), this);
  AjouterBtn->setIcon(ButtonIcon("list-add", QStyle::SP_FileDialogNewFolder, this));
  AjouterBtn->setGeometry(246, 108, 92, 31);
  connect(AjouterBtn, &QPushButton::clicked, this, &TPapierFrame::AjouterBtnClick);

  ListBox1 = new QListWidget(this);
  ListBox1->setGeometry(16, 217, 240, 257);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  // Lets eventFilter take Delete before the list handles the key itself.
  ListBox1->installEventFilter(this);
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TPapierFrame::ListBox1Click);
  // Clicking the line already selected changes no selection, so this second signal is what refills
  // the fields after the user has edited them.
  connect(ListBox1, &QListWidget::itemClicked, this, &TPapierFrame::ListBox1Click);

  // The main window binds Apply and Cancel to its own handlers, which call ours.
  AnnulerBtn = new QPushButton(tr("Annuler"), this);
  AnnulerBtn->setGeometry(282, 384, 92, 31);
  AppliquerBtn = new QPushButton(tr("Appliquer"), this);
  AppliquerBtn->setIcon(ButtonIcon("dialog-ok-apply", QStyle::SP_DialogApplyButton, this));
  AppliquerBtn->setGeometry(282, 443, 92, 31);

  Label2 = new QLabel(Label2Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  Label2->move(16, 490);
  Label2->adjustSize();

  rDragController1 = new TrDragController(this);
  rDragController1->SetListBox(ListBox1);
  hide();
}

void TPapierFrame::addEntry(const TPapierRef &papier) {
  // Giving the list as parent appends the item and makes the list its owner.
  auto *item = new QListWidgetItem(papier->Libelle, ListBox1);
  item->setData(Qt::UserRole, QVariant::fromValue(papier));
  item->setSizeHint(QSize(0, kItemHeight));
}

std::vector<TPapierRef> TPapierFrame::Papiers() const {
  std::vector<TPapierRef> papiers;
  for (int i = 0; i < ListBox1->count(); ++i)
    papiers.push_back(ListBox1->item(i)->data(Qt::UserRole).value<TPapierRef>());
  return papiers;
}

// Expects a non-null page and a closed editor: a second call while open would save the narrowed
// 400 as the width to restore.
void TPapierFrame::ShowFor(TImprimeFrame *page) {
  m_page = page;
  {
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (const TPapierRef &p : page->Papiers())
      addEntry(p);
    ListBox1->setCurrentRow(-1);
  }
  // Read before the width is fixed at 400, since closeEditor gives this value back.
  m_mainWidth = m_mainWindow->width();
  m_mainWindow->setFixedWidth(400);
  page->SetCovered(true);
  move(0, y());
  raise();
  show();
  titreEdit->setFocus();
}

// An empty selection leaves the fields as they are. The sides are written with the same Locale
// that AjouterBtnClick reads, so 1016 shows as "101,6" in French and reads back as 1016.
void TPapierFrame::ListBox1Click() {
  const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
  if (selected.isEmpty())
    return;
  const TPapierRef papier = selected.first()->data(Qt::UserRole).value<TPapierRef>();
  titreEdit->setText(papier->Libelle);
  LargeurEdit->setText(FormatMillimetres(papier->Largeur, Locale));
  HauteurEdit->setText(FormatMillimetres(papier->Hauteur, Locale));
}

void TPapierFrame::refuse(const QString &text) {
  PlainMessageBox(this, QMessageBox::Critical, tr("Erreur"), text, QMessageBox::Ok);
}

void TPapierFrame::AjouterBtnClick() {
  const std::optional<qint64> a = ReadTenths(LargeurEdit->text(), Locale);
  const std::optional<qint64> b = ReadTenths(HauteurEdit->text(), Locale);
  if (!a || !b) {
    refuse(DonneesIncorrectesText());
    return;
  }
  // RefusePapier compares titles without trimming, so outer spaces go first; otherwise "A6 " would
  // pass beside "A6".
  const QString titre = titreEdit->text().trimmed();
  QStringList titles;
  for (int i = 0; i < ListBox1->count(); ++i)
    titles.append(ListBox1->item(i)->text());
  // The longer side becomes the width whichever field it was typed in: 105 and 148,5 give 1485 by
  // 1050.
  const QString refusal = RefusePapier(titre, std::max(*a, *b), std::min(*a, *b), titles);
  if (!refusal.isEmpty()) {
    refuse(refusal);
    return;
  }
  // The fields keep what the user typed.
  const QSignalBlocker block(ListBox1);
  // The casts cannot overflow, because RefusePapier has just held both sides below kMaxPapierSide.
  // With signals on, selecting the new line would rewrite the fields with the sides swapped into
  // width and height order.
  addEntry(std::make_shared<const TPapier>(int(std::max(*a, *b)), int(std::min(*a, *b)), titre));
  ListBox1->setCurrentRow(ListBox1->count() - 1);
}

void TPapierFrame::ListBox1KeyDown(int key) {
  if (key != Qt::Key_Delete)
    return;
  const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
  if (selected.isEmpty())
    return;
  // The list is left with no selected line; the fields keep the deleted format's values.
  const QSignalBlocker block(ListBox1);
  // takeItem gives up the list's ownership, hence the delete. The format itself lives on while the
  // print page's list still shares it.
  delete ListBox1->takeItem(ListBox1->row(selected.first()));
  // Removing a line can make a neighbour current, and AppliquerBtnClick would then take that
  // neighbour for the user's choice.
  ListBox1->setCurrentRow(-1);
  ListBox1->clearSelection();
}

// Escape cancels the editor. The print page's commands stay in the window while the editor is
// open, and one of them ("Interrompre") also answers Escape: the editor claims the key before
// any window shortcut sees it, as a dialog's Cancel button would.
bool TPapierFrame::event(QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    // Accepting the override makes Qt send the key on as an ordinary press, which reaches
    // keyPressEvent unless a child widget uses it first.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void TPapierFrame::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    // Clicking the button, rather than closing directly, runs the main window's handler bound to
    // it as well.
    AnnulerBtn->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Delete is taken from the list alone, so it still erases text in the fields. It is consumed even
// when no line is selected.
bool TPapierFrame::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ListBox1 && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    ListBox1KeyDown(Qt::Key_Delete);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TPapierFrame::AppliquerBtnClick() {
  if (!m_page)
    return;
  const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
  int row = selected.isEmpty() ? -1 : ListBox1->row(selected.first());
  const std::vector<TPapierRef> papiers = Papiers();
  // With no line selected (as after a delete) the active format stays active, wherever it now
  // stands; once deleted, the first format takes its place.
  const int active = m_page->ChosenPapier();
  if (row < 0 && active >= 0 && active < int(m_page->Papiers().size())) {
    // Matches the shared pointer, not the title: a format deleted and added again under the same
    // name is a new object and counts as deleted. If active format 2 was dragged to the top, row
    // becomes 0; if the edited list is empty, row stays -1.
    const auto kept = std::find(papiers.begin(), papiers.end(), m_page->Papiers()[size_t(active)]);
    row = kept != papiers.end() ? int(kept - papiers.begin()) : (papiers.empty() ? -1 : 0);
  }
  m_page->SetPapiers(papiers);
  // Must follow SetPapiers, since row counts in the new list.
  m_page->ChoosePapier(row);
  closeEditor();
}

void TPapierFrame::AnnulerBtnClick() { closeEditor(); }

void TPapierFrame::closeEditor() {
  // Without an open page there is no saved width to give back, so the main window is left alone.
  if (m_page) {
    m_mainWindow->setFixedWidth(m_mainWidth);
    // The list's width, if it changed while the editor was open.
    m_page->SetCovered(false);
  }
  m_page = nullptr;
  hide();
  move(-800, y());
}
