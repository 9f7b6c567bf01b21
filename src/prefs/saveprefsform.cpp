/*
 * Builds a fixed-size modal dialog that explains three ways of keeping the preferences and records
 * which one is clicked. Each button goes through Choose, which stores the mode and ends the modal
 * loop; Execute then tells its caller whether a button was used. Nothing is saved or erased here:
 * the caller reads ChosenMode and acts on it.
 */
#include "prefs/saveprefsform.h"

#include "widgets/linkedit.h"

#include <QPushButton>
#include <QStyle>

namespace {

// The question as written (the link edit's tags), translated when the form shows it.
const char *const kExplanationSource = QT_TRANSLATE_NOOP(
    "TSavePrefsForm",
    "<br><size 10><i>Voulez-vous enregistrer vos préférences pour pouvoir les retrouver au prochain lancement?"
    "<br><br>Cliquez sur votre choix:</i><br><br>* soit pour les enregistrer dans le registre (mode normal).<br>"
    "* soit pour les enregistrer dans un fichier ini (mode portable).<br>* soit pour ne pas les enregistrer. Dans ce "
    "cas, elles seront perdues et les valeurs par défaut seront chargées lors du prochain lancement.<br></size>");

// The button belongs to `parent`, which deletes it. Auto-default is turned off because QDialog
// would otherwise let Enter pick a save mode by itself.
QPushButton *MakeButton(QWidget *parent, const QString &caption, const QString &hint, QStyle::StandardPixmap icon,
                        const QRect &geometry) {
  auto *button = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
  button->setGeometry(geometry);
  button->setIconSize(QSize(24, 24));
  button->setToolTip(hint);
  button->setAutoDefault(false);
  return button;
}

} // namespace

// Initialised before main, when no translator is installed, so it holds the French source text;
// the form shows the translated one.
const QString TSavePrefsForm::kExplanation = QString::fromUtf8(kExplanationSource);

TSavePrefsForm::TSavePrefsForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setFixedSize(551, 364);
  // Set before the children are made so that they inherit it. Sizes are in pixels, like the fixed
  // geometries the text has to fit.
  QFont dialogFont = font();
  dialogFont.setPixelSize(14);
  setFont(dialogFont);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  m_linkEdit1 = new TLinkEdit(this);
  m_linkEdit1->setGeometry(39, 20, 464, 247);
  m_linkEdit1->setFrameShape(QFrame::NoFrame);
  QPalette linkPalette = m_linkEdit1->palette();
  // The edit's background takes the Button colour that fills the dialog, so the text seems to lie
  // directly on the form.
  linkPalette.setColor(QPalette::Base, linkPalette.color(QPalette::Button));
  m_linkEdit1->setPalette(linkPalette);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(20);
  m_linkEdit1->setFont(arial);
  m_linkEdit1->SetUrlColor(QColor(0, 0, 128));
  m_linkEdit1->SetMailColor(QColor(0, 0, 128));
  m_linkEdit1->SetLinkColor(QColor(0, 0, 128));
  m_linkEdit1->SetUseInternalCursor(false);

  // Tool tips break lines at "\n".
  m_normalBtn = MakeButton(this, tr("Normal"),
                           tr("Enregistre les préférences dans le registre.\n"
                              "Si un fichier ini existait, il est supprimé."),
                           QStyle::SP_DriveHDIcon, QRect(39, 286, 120, 60));
  m_portableBtn = MakeButton(this, tr("Portable"),
                             tr("Enregistre les préférences dans un fichier ini.\n"
                                "Efface les valeurs contenues dans le registre."),
                             QStyle::SP_DriveFDIcon, QRect(207, 286, 119, 60));
  m_aucunBtn = MakeButton(this, tr("Aucun"),
                          tr("Quitte sans enregistrer les préférences.\n"
                             "Si elles existaient dans un fichier ini ou dans le registre,\n"
                             "elles sont effacées."),
                          QStyle::SP_DialogDiscardButton, QRect(374, 286, 120, 60));
  connect(m_normalBtn, &QPushButton::clicked, this, [this] { Choose(TSavePreferences::spRegistre); });
  connect(m_portableBtn, &QPushButton::clicked, this, [this] { Choose(TSavePreferences::spPortable); });
  connect(m_aucunBtn, &QPushButton::clicked, this, [this] { Choose(TSavePreferences::spNone); });

  m_linkEdit1->SetRichText(tr(kExplanationSource));
  SetTitle(QString());
}

void TSavePrefsForm::SetTitle(const QString &title) {
  setWindowTitle(tr("Enregistrement des préférences de %1").arg(title));
}

// Both fields are set before accept(), which ends the exec() that Execute is waiting in.
void TSavePrefsForm::Choose(TSavePreferences mode) {
  m_chosen = mode;
  m_accepted = true;
  accept();
}

bool TSavePrefsForm::Execute() {
  // Cleared on each run, so closing by the title bar or Escape returns false even after an earlier
  // choice. m_chosen is not reset: it counts only when this returns true.
  m_accepted = false;
  exec();
  return m_accepted;
}
