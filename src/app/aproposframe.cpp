/*
 * Builds the about and preferences page once, in the constructor, from fixed pixel positions, and
 * leaves it hidden. ShowAbout and CloseAbout then work as a pair on the main window: the first
 * records the window's size and fixes it at the page's, the second gives the recorded size back,
 * and both report real changes through onShownChange. Leaving the correction box passes through
 * eventFilter to the handler set by the owner, while edCorrectionExit is the step that writes the
 * box's value into the shared print state. Escape is claimed in event, then becomes a click on the
 * close button in keyPressEvent.
 */
#include "app/aproposframe.h"

#include "core/product.h"
#include "print/pictures.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "widgets/shadowlabel.h"
#include "widgets/urllabel.h"
#include "widgets/widedialogedit.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The maker's portrait beside the links: a cheerful face, slightly puzzled.
QPixmap MakerPortrait(QSize size) {
  // The image has twice the asked size in each direction, and the painter's scale lets the drawing
  // below keep plain coordinates. For 98 x 73 it holds 196 x 146 pixels, and the pixel ratio of 2
  // set at the end makes it count as 98 x 73 again, sharp on a dense screen.
  QImage img(size * 2, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(235, 225, 200));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  const qreal w = size.width();
  const qreal h = size.height();
  p.setPen(QPen(QColor(90, 60, 40), 1.5));
  p.setBrush(QColor(245, 205, 160));
  p.drawEllipse(QRectF(w * 0.3, h * 0.12, w * 0.4, h * 0.8));
  p.setBrush(QColor(90, 60, 40));
  // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so this
  // fills the upper half of the ellipse as hair.
  p.drawChord(QRectF(w * 0.3, h * 0.08, w * 0.4, h * 0.4), 0, 180 * 16);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(w * 0.39, h * 0.4, w * 0.08, h * 0.1));
  p.drawEllipse(QRectF(w * 0.53, h * 0.4, w * 0.08, h * 0.1));
  p.setBrush(Qt::black);
  // The pupils sit slightly inward of the eyes' centres: the left eye's centre is at 0.39 + 0.04 =
  // 0.43 of the width and its pupil at 0.44, the right one's at 0.57 and 0.56.
  p.drawEllipse(QPointF(w * 0.44, h * 0.46), 1.5, 1.5);
  p.drawEllipse(QPointF(w * 0.56, h * 0.46), 1.5, 1.5);
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(w * 0.5, h * 0.5), QPointF(w * 0.48, h * 0.62));
  // The arc runs from 200 to 320 degrees, through the bottom of its ellipse, which makes a smile.
  p.drawArc(QRectF(w * 0.42, h * 0.6, w * 0.16, h * 0.14), 200 * 16, 120 * 16);
  p.end();
  QPixmap pixmap = QPixmap::fromImage(img);
  pixmap.setDevicePixelRatio(2);
  return pixmap;
}

} // namespace

// The two tab pages must exist before the create functions run, since these use them as parents.
// The controls are then owned through Qt's parent chain, so the page has nothing to delete.
TAproposFrame::TAproposFrame(TPrintState &state, QWidget *mainWindow, QWidget *parent)
    : QWidget(parent), m_state(state), m_mainWindow(mainWindow) {
  setObjectName(QStringLiteral("AproposFrame"));
  // At 759 pixels wide, the page ends at x = -41, left of the parent's visible area, until
  // ShowAbout moves it to the corner.
  setGeometry(-800, -2, kWidth, kHeight);
  setAutoFillBackground(true);

  PageControl1 = new QTabWidget(this);
  PageControl1->setGeometry(0, 10, 366, 523);
  TabPreferences = new QWidget;
  TabRaccourcis = new QWidget;
  PageControl1->addTab(TabPreferences, tr("Préférences"));
  PageControl1->addTab(TabRaccourcis, tr("Raccourcis Clavier"));
  PageControl1->setCurrentIndex(0);
  createPreferencesTab();
  createShortcutsTab();
  createAboutPanel();
  // An explicitly hidden child stays hidden when its window is shown. It also makes isHidden()
  // true, which ShowAbout relies on to recognise the first opening.
  hide();
}

void TAproposFrame::createPreferencesTab() {
  rgPrefs = new TRadioGroup(
      tr("Sauver les préférences en quittant"),
      {tr("Mode normal (registre)"), tr("Mode portable (clé USB)"), tr("Ne pas enregistrer en quittant")},
      TabPreferences);
  rgPrefs->setGeometry(24, 48, 289, 105);
  rgPrefs->SetItemIndex(0);
  rgPrefs->setToolTip(
      tr("Indiquer où les préférences seront conservées pour que vous les retrouviez au "
         "prochain démarrage."));

  GroupBox2 = new QGroupBox(TabPreferences);
  GroupBox2->setGeometry(22, 204, 296, 197);
  Label4 = new QLabel(tr("Dossier pour ouvrir des images"), GroupBox2);
  Label4->move(20, 37);
  weDossierOuvrir = new TWideDirectoryEdit(GroupBox2);
  weDossierOuvrir->setGeometry(16, 56, 209, 21);
  Label5 = new QLabel(tr("Dossier Préféré"), GroupBox2);
  Label5->move(20, 88);
  weDossierPreferre = new TWideDirectoryEdit(GroupBox2);
  weDossierPreferre->setGeometry(16, 104, 209, 21);
  for (TWideDirectoryEdit *box : {weDossierOuvrir, weDossierPreferre}) {
    box->SetCanCreateNew(false);
    box->SetButtonWidth(21);
    box->SetHideSelection(true);
  }
  // The dialog titles reuse the labels' text, so both keep the same translation.
  weDossierOuvrir->SetDialogTitle(Label4->text());
  weDossierPreferre->SetDialogTitle(Label5->text());
  Label1 = new QLabel(tr("Editeur d'images"), GroupBox2);
  Label1->move(16, 136);
  feEDiteur = new TWideFileEdit(GroupBox2);
  feEDiteur->setGeometry(16, 160, 209, 21);
  feEDiteur->SetDialogOptions(TWideFileEdit::ofHideReadOnly | TWideFileEdit::ofEnableSizing);
  feEDiteur->SetFilterIndex(1);
  feEDiteur->SetDialogTitle(Label1->text());

  edCorrection = new QLineEdit(TabPreferences);
  edCorrection->setGeometry(24, 440, 289, 21);
  edCorrectionLabel = new QLabel(tr("Coefficient de correction"), TabPreferences);
  // These labels are in no layout, so they must be sized to their text by hand. It has to happen
  // before the next move, which uses the final height: a label 16 pixels high goes to 440 - 3 - 16
  // = 421, three pixels above its box.
  for (QLabel *label : {Label4, Label5, Label1, edCorrectionLabel})
    label->adjustSize();
  edCorrectionLabel->move(24, 440 - 3 - edCorrectionLabel->height());
  edCorrectionLabel->setBuddy(edCorrection);
  // Lets eventFilter see the box lose the focus without a subclass of QLineEdit.
  edCorrection->installEventFilter(this);
}

void TAproposFrame::createShortcutsTab() {
  const QStringList rows = ShortcutRows();
  ValueListEditor1 = new QTableWidget(int(rows.size()), 2, TabRaccourcis);
  ValueListEditor1->setGeometry(10, 0, 336, 464);
  ValueListEditor1->setHorizontalHeaderLabels({tr("Fonction"), tr("Touches")});
  ValueListEditor1->setColumnWidth(0, 196);
  // Only a starting width: once the last section stretches, it gets what the first column leaves,
  // about 336 - 196 = 140 pixels less the frame and any scroll bar.
  ValueListEditor1->setColumnWidth(1, 100);
  ValueListEditor1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The keys take the rest of the width, so the longest ("ALT+F4 ou CTRL+Q") show whole in
  // this platform's font.
  ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
  ValueListEditor1->horizontalHeader()->setHighlightSections(false);
  ValueListEditor1->verticalHeader()->hide();
  ValueListEditor1->verticalHeader()->setDefaultSectionSize(18);
  ValueListEditor1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ValueListEditor1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ValueListEditor1->setSelectionMode(QAbstractItemView::SingleSelection);
  ValueListEditor1->setToolTip(tr("Liste des raccourcis clavier."));
  // The first column is fixed: drawn as a heading, never selected.
  const QBrush fixed = ValueListEditor1->palette().button();
  for (int r = 0; r < rows.size(); ++r) {
    // The first "=" splits the row: "Coller=CTRL+V" gives "Coller" and "CTRL+V", and "-=" gives
    // "-" with no keys. A translated row must keep its "=", because without one the whole text
    // would land in both columns.
    const qsizetype eq = rows[r].indexOf(QLatin1Char('='));
    auto *function = new QTableWidgetItem(rows[r].left(eq));
    function->setFlags(Qt::ItemIsEnabled);
    function->setBackground(fixed);
    ValueListEditor1->setItem(r, 0, function);
    auto *keys = new QTableWidgetItem(rows[r].mid(eq + 1));
    keys->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    ValueListEditor1->setItem(r, 1, keys);
  }
}

// Fills the right half, from x = 374, beside the notebook that ends at 366. The title and the
// about text stay empty here; ShowAbout sets them at each opening.
void TAproposFrame::createAboutPanel() {
  Image2 = new QLabel(this);
  Image2->setGeometry(394, 20, 50, 50);
  Image2->setPixmap(QPixmap::fromImage(EmptyListIllustration(QSize(50, 50))));

  RxLabel1 = new TShadowLabel(this);
  RxLabel1->move(453, 20);
  QFont title = font();
  title.setBold(true);
  title.setPixelSize(24);
  RxLabel1->setFont(title);
  QPalette maroon = RxLabel1->palette();
  maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
  RxLabel1->setPalette(maroon);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(374, 79, 356, 316);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setFocusPolicy(Qt::NoFocus);
  QPalette memo = Memo1->palette();
  // With the window's colour as its background and no frame, the text box looks like part of the
  // page.
  memo.setColor(QPalette::Base, memo.color(QPalette::Window));
  Memo1->setPalette(memo);
  QFont italic(QStringLiteral("Arial"));
  italic.setStyleHint(QFont::SansSerif);
  italic.setItalic(true);
  italic.setPixelSize(15);
  Memo1->setFont(italic);

  Image1 = new QLabel(this);
  Image1->setGeometry(394, 414, 98, 73);
  Image1->setScaledContents(true);
  Image1->setPixmap(MakerPortrait(QSize(98, 73)));
  Image1->setToolTip(tr("Qu'est-ce qu'elle a ma gueule?"));

  QFont link(QStringLiteral("Arial"));
  link.setStyleHint(QFont::SansSerif);
  link.setPixelSize(13);
  UrlLabel1 = new TUrlLabel(this);
  UrlLabel1->setText(tr("Homepage de %1").arg(productMaker()));
  UrlLabel1->SetURLType(TUrlType::utCustom);
  UrlLabel1->SetURL(MakerSite());
  UrlLabel1->move(532, 404);
  UrlLabel2 = new TUrlLabel(this);
  UrlLabel2->setText(tr("e-mail de %1").arg(productMaker()));
  UrlLabel2->SetURLType(TUrlType::utMail);
  UrlLabel2->SetURL(MakerMail());
  UrlLabel2->move(542, 433);
  for (TUrlLabel *label : {UrlLabel1, UrlLabel2}) {
    label->setFont(link);
    QPalette blue = label->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(blue);
    // The size hint depends on the text and the font, so this comes after both are set.
    label->resize(label->sizeHint());
  }

  FermerBtn = new QPushButton(tr("Fermer"), this);
  FermerBtn->setGeometry(589, 487, 92, 31);
  FermerBtn->setToolTip(tr("Quitter le panneau \"A propos\" pour revenir au programme"));
  connect(FermerBtn, &QPushButton::clicked, this, &TAproposFrame::CloseAbout);
}

void TAproposFrame::ShowAbout() {
  raise();
  move(0, 0);
  // The subject tells the maker which system and which running Qt version the message comes from.
  // Both values are replaced in one pass, so a "%" sign in the title cannot be taken for a marker.
  UrlLabel2->SetMailSubject(QStringLiteral("A propos de %1  avec %2")
                                .arg(productTitle(), QSysInfo::prettyProductName() + QStringLiteral(", Qt ") +
                                                         QString::fromLatin1(qVersion())));
  // Shown again while already shown, the page keeps the size it will give back.
  const bool opening = isHidden();
  // A window of 410 x 640 is recorded as such before it becomes 759 x 534. Without this test, a
  // second call would record 759 x 534 and closing would leave the window at that size.
  if (!isVisible())
    m_windowSize = m_mainWindow->size();
  RxLabel1->setText(productTitle());
  RxLabel1->resize(RxLabel1->sizeHint());
  Memo1->setPlainText(AboutText());
  m_mainWindow->setFixedSize(kWidth, kHeight);
  // The print page's menu does not open over this page.
  setContextMenuPolicy(Qt::PreventContextMenu);
  show();
  raise();
  // The focus must be inside the page for Escape to reach it: keys that the focused control
  // ignores go up to its parents.
  FermerBtn->setFocus();
  // Called last, so the handler finds the page shown and the window already resized.
  if (opening && onShownChange)
    onShownChange(true);
}

void TAproposFrame::CloseAbout() {
  // Read before hide(), which would make it false every time; a call on a closed page then raises
  // no change.
  const bool closing = !isHidden();
  hide();
  // The size is invalid until the first ShowAbout, so closing earlier leaves the window alone.
  if (m_windowSize.isValid())
    m_mainWindow->setFixedSize(m_windowSize);
  if (closing && onShownChange)
    onShownChange(false);
}

// The box keeps its text as typed while the state gets the rounded value: in a French locale
// "1,25" is read as 1.25, becomes 12.5 tenths, rounds to the even 12 and gives 1.2 before
// SaneCorrection. Text that is no number gives 1.
void TAproposFrame::edCorrectionExit() { m_state.Correction = CorrectionFromText(edCorrection->text()); }

// A cancel button: Esc presses it while the page is shown. The page claims the key before any
// window shortcut sees it, since the print page's "Interrompre" answers Escape too.
bool TAproposFrame::event(QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    // Accepting the override makes Qt deliver the key as an ordinary press, which then arrives in
    // keyPressEvent.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void TAproposFrame::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    // Going through the button keeps a single way out, its clicked signal connected to CloseAbout.
    FermerBtn->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TAproposFrame::eventFilter(QObject *watched, QEvent *event) {
  // Leaving the box: focus given to another control, not a switch to another window or a menu.
  if (watched == edCorrection && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Tab or a click on another control raises the handler; Alt+Tab or the box's context menu does
    // not, as the user is still editing.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && m_onCorrectionExit)
      m_onCorrectionExit();
  }
  // The event is only observed, never consumed, so the line edit still does its own work on losing
  // the focus, after the handler has run.
  return QWidget::eventFilter(watched, event);
}
