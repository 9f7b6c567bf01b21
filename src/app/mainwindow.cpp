#include "app/mainwindow.h"

#include "print/imprimeframe.h"
#include "print/papier.h"
#include "print/printstate.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>

TForm1::TForm1(TPrintState &state, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state)
{
  setObjectName(QStringLiteral("Form1"));
  setFixedSize(410, 640);
  move(307, 135);

  ImprimeFrame = new TImprimeFrame(state, this, this);

  StatusBar1 = new QLabel(this);
  StatusBar1->setGeometry(0, height() - 19, 2000, 19);
  StatusBar1->setFrameShape(QFrame::Panel);
  StatusBar1->setFrameShadow(QFrame::Sunken);
  StatusBar1->setAutoFillBackground(true);

  setAcceptDrops(true);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive)
      AppEventsActivate();
  });
}

void TForm1::FormCreate()
{
  StatusBar1->setText(QStringLiteral("Réservé à un usage personnel"));
  StatusBar1->setAlignment(Qt::AlignCenter);
  // The panel is wider than the window; keep its text centred on the visible part.
  StatusBar1->setGeometry(0, height() - 19, width(), 19);
  setWindowTitle(QStringLiteral("Tolvane de Orvanel"));
  ImprimeFrame->InitPage();
}

void TForm1::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  if (m_shown)
    return;
  m_shown = true;
  gpLoadPrefs();
  FormShow();
}

void TForm1::gpLoadPrefs()
{
  // Until preferences are kept, every option starts from its default value.
  ImprimeFrame->SetPapiers(BuiltInPapiers());
  ImprimeFrame->iaPapierActifApply(0);
  ImprimeFrame->iaMargeApply(0);
  ImprimeFrame->iaOrientationApply(0);
  ImprimeFrame->iaCadreApply(0);
  ImprimeFrame->iaRatioApply(0);
  m_state.Correction = 0.8f;
  ImprimeFrame->iaCopiesApply(1);
}

void TForm1::gpSavePrefs() {}

void TForm1::FormShow()
{
  ImprimeFrame->ShowPage();
}

void TForm1::AppEventsActivate()
{
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  bool files = false;
  if (data && data->hasUrls())
    for (const QUrl &url : data->urls())
      files = files || url.isLocalFile();
  ImprimeFrame->Command(QStringLiteral("naPasteFiles"))->setEnabled(files || (data && data->hasImage()));
}

namespace {

bool carriesLocalFiles(const QMimeData *data)
{
  if (!data || !data->hasUrls())
    return false;
  for (const QUrl &url : data->urls())
    if (url.isLocalFile())
      return true;
  return false;
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
  if (carriesLocalFiles(event->mimeData()))
    event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
  if (carriesLocalFiles(event->mimeData()))
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
  if (!carriesLocalFiles(event->mimeData()))
    return;
  event->acceptProposedAction();
  ImprimeFrame->FilesDropped(event->mimeData()->urls());
}
