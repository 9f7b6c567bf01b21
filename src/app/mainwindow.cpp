#include "app/mainwindow.h"

#include "actions/actionlist.h"
#include "actions/commandlist.h"
#include "app/aproposframe.h"
#include "core/localfile.h"
#include "core/product.h"
#include "prefs/morvekpreferences.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/papier.h"
#include "print/papierframe.h"
#include "print/papierprefs.h"
#include "print/printstate.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QWheelEvent>

TForm1::TForm1(TPrintState &state, TPrefsPlaces places, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state) {
  setObjectName(QStringLiteral("Form1"));
  setFixedSize(410, 640);
  move(307, 135);

  AproposFrame = new TAproposFrame(state, this, this);
  ImprimeFrame = new TImprimeFrame(state, this, this);
  PapierFrame = new TPapierFrame(this, this);
  connect(ImprimeFrame->Command(QStringLiteral("aiFormatsPapier")), &QAction::triggered, this,
          &TForm1::aiFormatsPapierExecute);
  connect(PapierFrame->AppliquerBtn, &QPushButton::clicked, this, &TForm1::PapierFrame1AppliquerBtnClick);
  connect(PapierFrame->AnnulerBtn, &QPushButton::clicked, this, &TForm1::PapierFrame1AnnulerBtnClick);

  // The preview, created out of sight; the page shows and hides it, its commands act on it, and
  // the page's shortcuts work while it has the keyboard.
  Apercu = new TApercuForm(state, this);
  ImprimeFrame->SetApercu(Apercu);
  const struct {
    const char *command;
    void (TApercuForm::*execute)();
  } previewCommands[] = {
      {"aiPleinePage", &TApercuForm::aiPleinePageExecute},
      {"aiBasculerVisible", &TApercuForm::aiBasculerVisibleExecute},
      {"aiCentrer", &TApercuForm::aiCentrerExecute},
      {"aiOptimiserAffichage", &TApercuForm::aiOptimiserAffichageExecute},
      {"aiZoomIn", &TApercuForm::aiZoomInExecute},
      {"aiZoomOut", &TApercuForm::aiZoomOutExecute},
  };
  for (const auto &c : previewCommands)
    connect(ImprimeFrame->Command(QString::fromLatin1(c.command)), &QAction::triggered, Apercu, c.execute);
  Apercu->addActions(ImprimeFrame->actions());
  qApp->installEventFilter(this);

  StatusBar1 = new QLabel(this);
  StatusBar1->setGeometry(0, height() - 19, 2000, 19);
  StatusBar1->setFrameShape(QFrame::Panel);
  StatusBar1->setFrameShadow(QFrame::Sunken);
  StatusBar1->setAutoFillBackground(true);

  // The preferences component runs the loading, then FormShow, when the window is first shown,
  // and asks how to keep the preferences and saves them when it is closed.
  gp = new TMorvekPreferences(this, std::move(places));
  gp->SetOnChangeMode([this](TSavePreferences aMode) { gpChangeMode(aMode); });
  gp->SetOnLoadPrefs([this](TMorvekPreferences &) { gpLoadPrefs(); });
  gp->SetOnSavePrefs([this](TMorvekPreferences &) { gpSavePrefs(); });
  gp->SetOwnerShowHandler([this] { FormShow(); });
  connectAproposFrame();

  setAcceptDrops(true);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive)
      AppEventsActivate();
  });
  // Coming back to the program is not the only time the clipboard changes: a copy here, or
  // another program taking the clipboard while this one keeps the keyboard (clipboard tools and
  // managers, a copy made by a key binding), must reach the paste command too, or Ctrl+V stays
  // as it was when the program last became active. It starts from what the clipboard holds now.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TForm1::updatePasteCommand);
  updatePasteCommand();
}

void TForm1::FormCreate() {
  StatusBar1->setText(tr("Réservé à un usage personnel"));
  StatusBar1->setAlignment(Qt::AlignCenter);
  gp->SetTitre(productName());
  gp->SetVersion(QStringLiteral("%1 de %2").arg(productTitle(), productMaker()));
  //: The window's title: the program's name, then its maker.
  setWindowTitle(tr("%1 de %2").arg(productName(), productMaker()));
  ImprimeFrame->InitPage();
}

void TForm1::gpLoadPrefs() {
  gp->OpenKey(QStringLiteral("ImprimeFrame"));
  // The paper list first: the active paper setting is an index into it.
  ImprimeFrame->SetPapiers(LoadPapiers(*gp));
  ImprimeFrame->Settings().LoadFromPrefs(*gp);
  gp->CloseKey();
}

void TForm1::gpSavePrefs() {
  gp->OpenKey(QStringLiteral("ImprimeFrame"));
  ImprimeFrame->Settings().SaveToPrefs(*gp);
  // The paper list is written after the settings.
  SavePapiers(*gp, ImprimeFrame->Papiers());
  gp->CloseKey();
}

void TForm1::aiFormatsPapierExecute() {
  ImprimeFrame->SuspendCommands(true);
  PapierFrame->ShowFor(ImprimeFrame);
}

void TForm1::PapierFrame1AppliquerBtnClick() {
  PapierFrame->AppliquerBtnClick();
  // The format selected in the editor becomes the active paper, so that the preview and the
  // print use the paper that the list shows.
  ImprimeFrame->ApplyChosenPapier();
  ImprimeFrame->SuspendCommands(false);
  m_state.Rebuild();
}

void TForm1::PapierFrame1AnnulerBtnClick() {
  PapierFrame->AnnulerBtnClick();
  ImprimeFrame->SuspendCommands(false);
}

void TForm1::FormShow() {
  Apercu->SetPopupMenu(ImprimeFrame->PopupMenu());
  ImprimeFrame->ShowPage();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget->window() == this && Apercu->WheelTurned(static_cast<QWheelEvent *>(event)->angleDelta().y()))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

bool carriesLocalFiles(const QMimeData *data) { return !localFilesFromMimeData(data).isEmpty(); }

} // namespace

void TForm1::AppEventsActivate() { updatePasteCommand(); }

void TForm1::updatePasteCommand() {
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ImprimeFrame->Command(QStringLiteral("naPasteFiles"))
      ->setEnabled(carriesLocalFiles(data) || (data && data->hasImage()));
}

void TForm1::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The bar spans the window at its bottom, whatever width the list gives it, so its centred
  // text stays in sight.
  StatusBar1->setGeometry(0, height() - 19, width(), 19);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
  if (carriesLocalFiles(event->mimeData()) && !event->source())
    event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent *event) {
  if (carriesLocalFiles(event->mimeData()) && !event->source())
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
  // Entries dragged out of our own list and let go over the window are already listed:
  // taking them again would replace them and lose their own aspect, crop and rotation.
  if (!carriesLocalFiles(event->mimeData()) || event->source())
    return;
  event->acceptProposedAction();
  ImprimeFrame->FilesDropped(event->mimeData()->urls());
}
