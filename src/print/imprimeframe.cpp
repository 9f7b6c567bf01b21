/*
 * Builds the print page and carries a photo from the file list to the screen and to the shared
 * print state. A change of line in the list goes through m_shown to ShowEntry, which takes a
 * screen copy from the loader's cache or requests one; the result passes through ShowLoaded and
 * ShowPicture, which write the source, caption and options to m_state and rebuild it. m_loading
 * holds the ticket of the one request still on its way, and a new line cancels it. The number of
 * files in the list decides whether the list is open, and with it the width of the page and of the
 * main window. InitPage looks commands up by name and uses them at once, so it has to run after
 * the constructor has created them.
 */
#include "print/imprimeframe.h"
#include "print/sourcepicture.h"

#include "actions/commandlist.h"
#include "actions/keypadshortcuts.h"
#include "actions/scriptaction.h"
#include "core/imageext.h"
#include "core/localfile.h"
#include "core/product.h"
#include "filelist/fichier.h"
#include "filelist/fichierlistbox.h"
#include "imaging/imagefile.h"
#include "imaging/pictureloader.h"
#include "print/geometry.h"
#include "print/picturebox.h"
#include "print/pictures.h"
#include "print/printerlist.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "print/videframe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

QMessageBox::StandardButton showWithMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                               QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons, parent);
  // File, paper and printer names and the printer's own messages are shown as they are written.
  box.setTextFormat(Qt::PlainText);
  // The box holds standard buttons only, so the int that exec() returns is the value of one of
  // them and the cast loses nothing.
  return QMessageBox::StandardButton(box.exec());
}

QLabel *label(const QString &text, QWidget *parent, int x, int y) {
  auto *l = new QLabel(text, parent);
  l->move(x, y);
  // No layout manages the page, so the label has to take the size of its text here; a longer
  // translation widens it to the right from x.
  l->adjustSize();
  return l;
}

} // namespace

TImprimeFrame::TImprimeFrame(TPrintState &state, QWidget *mainWindow, QWidget *parent)
    : QWidget(parent),
      ShowMessage(showWithMessageBox),
      error(ErrorPicture()),
      m_state(state),
      m_mainWindow(mainWindow) {
  // The steps below depend on their order. The controls come first, and nameControls comes last
  // because it dereferences every pointer in its table, among them the toolbar and the menu, which
  // have no value until they are created.
  setObjectName(QStringLiteral("ImprimeFrame"));
  setGeometry(0, 0, 689, 617);
  createControls();
  createSettings();
  createCommands();
  createToolBarAndMenu();
  createPrintJobs();
  connectImageCommands();
  nameControls();
}

// Defined here and not in the header because m_jobs is a unique_ptr to TPrintJobs, which the
// header only declares; destroying it needs the complete type from printjobs.h.
TImprimeFrame::~TImprimeFrame() = default;

void TImprimeFrame::createControls() {
  Panel1 = new QFrame(this);
  Panel1->setGeometry(16, 49, 368, 208);
  Panel1->setFrameShape(QFrame::StyledPanel);
  Image1 = new TPictureBox(Panel1);
  // The box has no area until showPicture fits it into Panel1 for the first picture.
  Image1->setGeometry(0, 0, 0, 0);
  connect(Image1, &TPictureBox::Clicked, this, &TImprimeFrame::Image1Click);

  Bevel1 = new QFrame(this);
  Bevel1->setGeometry(16, 276, 368, 50);
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);

  // Both labels keep their right edge where the form puts it and grow to the left.
  nomlabel = new QLabel(this);
  nomlabel->setGeometry(24, 283, 342, 19);
  nomlabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  nomlabel->setTextFormat(Qt::PlainText); // a file name, whatever it holds
  QFont bold(QStringLiteral("Arial"));
  bold.setStyleHint(QFont::SansSerif);
  bold.setPixelSize(15);
  bold.setBold(true);
  nomlabel->setFont(bold);
  QPalette navy = nomlabel->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  nomlabel->setPalette(navy);
  taillelabel = new QLabel(this);
  taillelabel->setGeometry(24, 305, 342, 16);
  taillelabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  Label1 = label(tr("Papier en mm"), this, 16, 345);
  Label2 = label(tr("Marge en mm"), this, 16, 374);

  cbPapiers = new QComboBox(this);
  cbPapiers->setGeometry(128, 334, 137, 24);
  connect(cbPapiers, &QComboBox::activated, this, &TImprimeFrame::cbPapiersChange);

  seMarge = new QSpinBox(this);
  seMarge->setGeometry(128, 366, 112, 24);
  seMarge->setRange(0, 50);
  connect(seMarge, &QSpinBox::valueChanged, this, &TImprimeFrame::seMargeChange);

  rgOrientation = new TRadioGroup(QString(), {tr("Portrait"), tr("Paysage")}, this);
  rgOrientation->setGeometry(276, 326, 108, 66);
  rgOrientation->SetItemIndex(1);
  connect(rgOrientation, &TRadioGroup::Click, this, &TImprimeFrame::rgOrientationClick);

  rgCadre = new TRadioGroup(QString(), {tr("Image normale"), tr("Image rognée")}, this);
  rgCadre->setGeometry(16, 394, 139, 90);
  connect(rgCadre, &TRadioGroup::Click, this, &TImprimeFrame::rgCadreClick);

  rgFormat = new TRadioGroup(QString(), {tr("Normal"), tr("forcer 4x3"), tr("forcer 16x9")}, this);
  rgFormat->setGeometry(172, 394, 120, 90);
  connect(rgFormat, &TRadioGroup::Click, this, &TImprimeFrame::rgFormatClick);

  sbRotateLeft = new QToolButton(this);
  sbRotateLeft->setGeometry(300, 400, 40, 40);
  sbRotateLeft->setAutoRaise(true);
  sbRotateRight = new QToolButton(this);
  sbRotateRight->setGeometry(344, 400, 40, 40);
  sbRotateRight->setAutoRaise(true);

  Label3 = label(tr("copies:"), this, 304, 440);
  seCopies = new QSpinBox(this);
  seCopies->setGeometry(304, 456, 81, 24);
  seCopies->setRange(0, 999);
  connect(seCopies, &QSpinBox::valueChanged, this, &TImprimeFrame::seCopiesChange);

  cbImprimantes = new QComboBox(this);
  cbImprimantes->setGeometry(16, 499, 217, 24);
  cbImprimantes->setEditable(true);
  // The items are the system's printers only: a typed name selects one, it adds none.
  cbImprimantes->setInsertPolicy(QComboBox::NoInsert);
  // No label stands beside the box: a screen reader would otherwise read the printer's name
  // (none while CUPS has not answered yet) as the box's own.
  cbImprimantes->setAccessibleName(tr("Imprimante"));

  ImprimerBtn = new QPushButton(tr("Imprimer"), this);
  ImprimerBtn->setGeometry(296, 490, 100, 57);
  ImprimerBtn->setIcon(CommandIcon(QStringLiteral("aiImprimer")));
  ImprimerBtn->setIconSize(QSize(24, 24));

  cbProprietes = new QCheckBox(tr("Voir les Propriétés avant l'impression"), this);
  cbProprietes->setGeometry(16, 528, 265, 20);
  cbProprietes->setChecked(true);

  createDispositionControls();

  listbox1 = new TFichierListbox(this);
  listbox1->setGeometry(416, 40, 209, 500);
  listbox1->hide();
  listbox1->OnOpenTestExtension = &TImprimeFrame::listbox1OpenTestExtension;
  connect(listbox1, &TFichierListbox::ActiveChange, this, &TImprimeFrame::listbox1ActiveChange);
  connect(listbox1, &TFichierListbox::CountsChange, this, &TImprimeFrame::listbox1CountsChange);

  VideFrame = new TVideFrame(this);
}

// Each control carries its form name as its object name: tests find a control by it, as they
// find any widget of the window.
void TImprimeFrame::nameControls() {
  const std::pair<QObject *, const char *> controls[] = {
      {ToolBar1, "ToolBar1"},
      {Image1, "Image1"},
      {Bevel1, "Bevel1"},
      {nomlabel, "nomlabel"},
      {taillelabel, "taillelabel"},
      {Label1, "Label1"},
      {Label2, "Label2"},
      {cbPapiers, "cbPapiers"},
      {seMarge, "seMarge"},
      {rgOrientation, "rgOrientation"},
      {rgCadre, "rgCadre"},
      {rgFormat, "rgFormat"},
      {sbRotateLeft, "sbRotateLeft"},
      {sbRotateRight, "sbRotateRight"},
      {seCopies, "seCopies"},
      {cbImprimantes, "cbImprimantes"},
      {ImprimerBtn, "ImprimerBtn"},
      {cbProprietes, "cbProprietes"},
      {gbDisposition, "gbDisposition"},
      {cbDisposition, "cbDisposition"},
      {cbLegende, "cbLegende"},
      {cbFormat, "cbFormat"},
      {lbColonnes, "lbColonnes"},
      {seColonnes, "seColonnes"},
      {lbLignes, "lbLignes"},
      {seLignes, "seLignes"},
      {lbFormatLargeur, "lbFormatLargeur"},
      {seFormatLargeur, "seFormatLargeur"},
      {lbFormatHauteur, "lbFormatHauteur"},
      {seFormatHauteur, "seFormatHauteur"},
      {lbExemplaires, "lbExemplaires"},
      {seExemplaires, "seExemplaires"},
      {lbEspacement, "lbEspacement"},
      {seEspacement, "seEspacement"},
      {cbRemplir, "cbRemplir"},
      {cbTraits, "cbTraits"},
      {lbParFeuille, "lbParFeuille"},
      {listbox1, "listbox1"},
      {VideFrame, "VideFrame"},
      {PopImprime, "PopImprime"},
  };
  for (const auto &[control, name] : controls)
    control->setObjectName(QString::fromLatin1(name));
}

void TImprimeFrame::SuspendCommands(bool suspended) { alImprime->SetSuspended(suspended); }

bool TImprimeFrame::CommandsSuspended() const { return alImprime->Suspended(); }

// Looks among the page's own commands first, then the list's file commands, then the list toggle,
// so a name present in two places gives the page's own. An unknown name gives null, and InitPage
// and UpdateCommands use the result without a test: a renamed command must be renamed in their
// lists too.
QAction *TImprimeFrame::Command(const QString &name) const {
  if (QAction *a = alImprime->Find(name))
    return a;
  if (QAction *a = lfman->FindAction(name))
    return a;
  return name == caBasculerListe->objectName() ? caBasculerListe : nullptr;
}

void TImprimeFrame::InitPage() {
  listbox1->setFichierClass(TlfCLass::Of<TImageFichier>());
  //: %1 the program's name, %2 its maker's
  Command(QStringLiteral("aiAide"))
      ->setToolTip(tr("Pour avoir des informations sur %1 et %2").arg(productName(), productMaker()));
  //: %1 the program's name
  Command(QStringLiteral("aiQuitter"))->setToolTip(tr("Quitter %1").arg(productName()));
  // When the printers are already known the box is filled now; otherwise it stays empty until they
  // are.
  if (TPrinterList::Instance().Known())
    ShowPrinters();
  alImprime->SetShortcuts(Command(QStringLiteral("aiZoomIn")), {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)});
  alImprime->SetShortcuts(Command(QStringLiteral("aiZoomOut")), {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)});
  auto *keypad = new TKeypadShortcuts(this);
  keypad->Add(Command(QStringLiteral("aiZoomIn")));
  keypad->Add(Command(QStringLiteral("aiZoomOut")));
  VideFrame->ShowVide();
  UpdateCommands();
  // The list starts empty: the page takes the narrow width an empty list gives it.
  SetListVisible(false);
}

void TImprimeFrame::ShowPage() {
  move(0, y());
  raise();
  show();
}

void TImprimeFrame::HoldFullDecodesUntilShown() {
  // The window's first showing comes first: the full picture of the photo shown then is decoded
  // once its screen copy has been painted (or when something reads it before), so that it does
  // not take the processor from the window being drawn.
  m_state.HoldFullDecodes(true);
  // Queued, so the hold is lifted from the event loop after the paint has returned and not in the
  // middle of it; single shot, so later paints do nothing here.
  connect(
      Image1, &TPictureBox::Painted, this, [this] { m_state.HoldFullDecodes(false); },
      Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void TImprimeFrame::ShowEntry(const std::shared_ptr<TImageFichier> &entry, std::optional<TSourcePicture> picture) {
  if (!entry)
    return;
  if (m_apercu) {
    m_apercu->show();
    //: %1 the photo's file name
    m_apercu->setWindowTitle(tr("Aperçu de %1").arg(entry->Name()));
  }
  nomlabel->setText(entry->Name());

  TPictureLoader &loader = m_state.Loader();
  // m_loading is cleared together with the cancel, so that a slower answer for the photo before
  // cannot replace the one asked for now.
  loader.Cancel(std::exchange(m_loading, 0));
  // A picture handed in by the caller needs no loader, and this path asks for no neighbours
  // either.
  if (picture) {
    ShowPicture(entry, std::move(picture));
    return;
  }
  const ImageKind kind = ImageKindFromPath(entry->Path);
  if (kind == ImageKind::Unknown) {
    ShowPicture(entry, std::nullopt);
    return;
  }
  // A photo is shown from a reduced copy, decoded on the loader's workers (or decoded ahead
  // already); its full picture is decoded meanwhile. Until the copy is there the page keeps the
  // picture before, and every command that needs no pixels stays at hand.
  const int shortSide = m_state.ScreenShortSide();
  if (const TLoaded kept = loader.Cached(entry->Path, shortSide)) {
    ShowLoaded(entry, *kept);
  } else {
    // The name above is already the new photo's, so the size of the old one must not stay beside
    // it.
    taillelabel->clear();
    // The callback holds its own reference to the entry, which therefore lives on even if the list
    // drops it meanwhile. It sets m_loading to 0, so it has to run after Load has returned: run
    // earlier, the assignment would store the ticket of a finished request.
    m_loading =
        loader.Load(entry->Path, shortSide, TPictureLoader::Priority::Shown, [this, entry](const TLoaded &loaded) {
          m_loading = 0;
          ShowLoaded(entry, *loaded);
        });
  }
  LookAhead(entry, shortSide, true);
}

// A failed decode takes the same way as a good one: the error picture becomes the source, with its
// own size and a depth of 24, and the entry's name and options still apply. The copy keeps the
// page's error image apart from what the state does with its source.
void TImprimeFrame::ShowLoaded(const std::shared_ptr<TImageFichier> &entry, const TLoadedPicture &loaded) {
  if (loaded.decoded)
    ShowPicture(entry, SourcePictureOf(m_state.Loader(), loaded));
  else
    ShowPicture(entry, TSourcePicture{error.copy(), error.size(), 24, {}});
}

void TImprimeFrame::ShowPicture(const std::shared_ptr<TImageFichier> &entry, std::optional<TSourcePicture> picture) {
  // Comes before showPicture(), the one with a small s, which reads its size and pixels back from
  // m_state.
  if (picture)
    m_state.SetSource(std::move(*picture));
  m_state.Caption = entry->Name();
  showPicture();

  // An ImageRatio of 3 means the entry has no choice of its own, and the group keeps its line.
  // With 1 the group moves to "forcer 4x3" and the state gets 1; with 3 while the group stands at
  // 2, the state gets 2. ImageCrop works the same way below, with 2 as its "no choice" value.
  if (entry->ImageRatio != 3)
    rgFormat->SetItemIndex(entry->ImageRatio);
  // The lower bound matters because the value becomes a quint8: an index of -1 would turn into
  // 255.
  m_state.Ratio = quint8(std::max(0, rgFormat->ItemIndex()));
  if (entry->ImageCrop != 2)
    rgCadre->SetItemIndex(entry->ImageCrop);
  m_state.Crop = quint8(std::max(0, rgCadre->ItemIndex()));
  m_state.Rotation = entry->ImageRotation;
  // Comes last, so that the rebuilt stages use the caption, ratio, crop and rotation of one and
  // the same entry.
  m_state.Rebuild();
}

void TImprimeFrame::LookAhead(const std::shared_ptr<TImageFichier> &entry, int shortSide, bool shown) {
  // "Imprimer tout" decodes its own pages ahead; the screen copies would only slow it.
  if (m_jobs && m_jobs->Busy())
    return;
  int index = listbox1->ItemIndex();
  // The current line is tried first because it is usually the right one. When it holds another
  // entry the path is searched for, and an entry no longer in the list has no neighbours to load.
  if (index < 0 || listbox1->entryAt(index) != entry)
    index = listbox1->IndexOfPath(entry->Path);
  if (index < 0)
    return;
  const auto paths = m_shown.Ahead(
      index, listbox1->count(),
      [this](int line) {
        const std::shared_ptr<TAbstractListFichier> near = listbox1->entryAt(line);
        return near ? near->Path : QString();
      },
      shortSide, shown);
  // No answer from Ahead leaves the loader's present list of files as it is, whereas a list, even
  // an empty one, replaces it.
  if (paths)
    m_state.Loader().SetAhead(*paths, shortSide);
}

void TImprimeFrame::WaitForShown() {
  // m_loading is nonzero only between a request and its callback or cancel, so this returns at
  // once when the picture is already there.
  if (m_loading)
    m_state.Loader().Await(m_loading);
}

void TImprimeFrame::showPicture() {
  const TRect panel = TRect::fromQRect(Panel1->rect());
  const TRect image{0, 0, m_state.Source.width(), m_state.Source.height()};
  // The proportions, like the size written in taillelabel, come from Source, while the pixels
  // drawn are those of the screen copy. A copy reduced to another size therefore changes neither
  // the box nor the text.
  Image1->setGeometry(FitRect(panel, image, true).toQRect());
  Image1->SetPicture(m_state.ScreenSource());
  // A depth the text does not name (a PNG of 16 bits a sample) shows the depth of the picture
  // as decoded for printing (its screen copy keeps that form).
  QString depth = DepthText(m_state.SourceDepth);
  if (depth.isEmpty())
    depth = DepthText(m_state.ScreenSource().depth());
  taillelabel->setText(depth + QString::number(m_state.Source.width()) + QLatin1Char('x') +
                       QString::number(m_state.Source.height()));
}

void TImprimeFrame::ShowItem(int index, std::optional<TSourcePicture> picture) {
  if (index < 0 || index >= listbox1->count())
    return;
  listbox1->setItemIndex(index);
  // An entry that is not a TImageFichier becomes null in the cast, and ShowEntry returns at once
  // for a null entry.
  m_shown.ShowEntry(std::dynamic_pointer_cast<TImageFichier>(listbox1->entryAt(index)));
  ShowEntry(m_shown.Current(), std::move(picture));
}

void TImprimeFrame::listbox1ActiveChange(const std::shared_ptr<TAbstractListFichier> &actif) {
  // A picture on its way for a line no longer current is not shown.
  m_state.Loader().Cancel(std::exchange(m_loading, 0));
  if (m_shown.ConfirmPasted()) {
    m_shown.ShowEntry(std::dynamic_pointer_cast<TImageFichier>(actif));
    if (m_shown.Current())
      ShowEntry(m_shown.Current());
  } else {
    // Without the confirmation the page keeps what it shows, so the list gives up its current line
    // and selection and does not point at a photo that is not displayed.
    listbox1->setItemIndex(-1);
    listbox1->SelectAll(false);
  }
}

void TImprimeFrame::listbox1CountsChange(int iselcount, int icount) {
  Q_UNUSED(iselcount);
  if (icount == 0) {
    VideFrame->ShowVide();
    SetBasculerListe(false);
    if (m_apercu)
      m_apercu->hide();
  } else {
    VideFrame->hide();
    // One file alone needs no list: with a count of 1 the empty-page frame goes away but the list
    // stays closed, and it opens from 2 on.
    SetBasculerListe(icount >= 2);
    // Lines added around the photo shown (a folder still being opened) are its new neighbours.
    if (m_shown.Current() && !m_shown.Pasted())
      LookAhead(m_shown.Current(), m_state.ScreenShortSide(), false);
  }
  UpdateCommands();
}

bool TImprimeFrame::listbox1OpenTestExtension(const QString &wfilename) { return isImageExtension(wfilename); }

// The list box spans x 416 to 625, so it fits in the open width of 640 and lies wholly outside the
// closed width of 400. The page itself is resized in either case; the main window follows only
// when no other page covers this one, and otherwise SetCovered sets its width later.
void TImprimeFrame::SetListVisible(bool visible) {
  if (visible) {
    listbox1->show();
    resize(640, height());
    if (m_covers == 0)
      m_mainWindow->setFixedWidth(640);
  } else {
    listbox1->hide();
    if (m_covers == 0)
      m_mainWindow->setFixedWidth(400);
    resize(400, height());
    VideFrame->resize(400, VideFrame->height());
  }
}

void TImprimeFrame::SetCovered(bool covered) {
  // Covers are counted because two pages may lie on this one: after 0, 1, 2 the first uncovering
  // gives 1 and the window keeps its width, and the second gives 0 and restores it. An uncovering
  // too many stays at 0.
  m_covers = std::max(0, m_covers + (covered ? 1 : -1));
  // isHidden() tells whether the list itself was hidden; isVisible() would also be false while a
  // parent is not shown, and would give 400 for an open list.
  if (m_covers == 0)
    m_mainWindow->setFixedWidth(listbox1->isHidden() ? 400 : 640);
}

namespace {

// Keeps the preview against the main window's right side when the window changes width.
void followWidth(QWidget *mainWindow, QWidget *apercu, const std::function<void()> &change) {
  // Both values are taken before the change, since they tell where the right edge was. With the
  // window at 100 and 640 wide, a preview at 740 counts as attached and moves to 500 when the
  // width becomes 400; a preview the user has put elsewhere stays there.
  const int w = mainWindow->frameGeometry().width();
  const int x = mainWindow->frameGeometry().left();
  change();
  if (apercu && apercu->frameGeometry().left() == x + w)
    apercu->move(x + mainWindow->frameGeometry().width(), apercu->frameGeometry().top());
}

} // namespace

void TImprimeFrame::caBasculerListeTrueApply() {
  followWidth(m_mainWindow, m_apercu, [this] { SetListVisible(true); });
}

void TImprimeFrame::caBasculerListeFalseApply() {
  followWidth(m_mainWindow, m_apercu, [this] { SetListVisible(false); });
}

// The check mark is read from the list box itself, so it is right however the list was opened or
// closed.
void TImprimeFrame::PopImprimePopup() { m_basculerMenuItem->setChecked(listbox1->isVisible()); }

void TImprimeFrame::Image1Click() {
  if (m_apercu) {
    m_apercu->show();
    m_apercu->raise();
  }
}

void TImprimeFrame::UpdateCommands() {
  const bool ruleA = m_shown.Shown();
  // ruleB asks for a current list entry, because its commands deal with files, while ruleA only
  // asks that something is shown. Both must be worked out again after m_shown or the list changes,
  // as nothing here follows them by itself.
  const bool ruleB = m_shown.Current() != nullptr;
  for (const char *name : {"aiEnregistrerFichier", "aiPleinePage", "aiBasculerVisible", "aiOptimiserAffichage",
                           "aiCentrer", "aiZoomOut", "aiZoomIn", "aiRotationGauche", "aiRotationDroite", "aiImprimer",
                           "aiImprimerTous", "aiCopierImage", "naClearAll"})
    Command(QString::fromLatin1(name))->setEnabled(ruleA);
  for (const char *name :
       {"aiEditer", "aiSupprimerFichier", "naClearSelected", "waSavePlayList", "saSaveFileNames", "naParentFolder"})
    Command(QString::fromLatin1(name))->setEnabled(ruleB);
}

void TImprimeFrame::FilesDropped(const QList<QUrl> &urls) {
  const QStringList paths = localFilesFromUrls(urls);
  // AcceptFiles is asked only when the drop holds at least one local file, so a drop of web links
  // alone ends here without any effect on the list.
  if (!paths.isEmpty() && listbox1->AcceptFiles())
    listbox1->DropFiles(paths);
}
