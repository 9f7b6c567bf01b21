#include "print/apercu.h"

#include "print/printstate.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

namespace {

const QColor kSilver(192, 192, 192);
const QColor kPaper(255, 255, 255);
// The print resolution's text: a photo that will print soft, one that will print blurred.
const QColor kLowResolution(176, 96, 0);
const QColor kVeryLowResolution(200, 0, 0);

} // namespace

TApercuForm::TApercuForm(TPrintState &state, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_state(state),
      m_mainWindow(mainWindow) {
  setWindowTitle(tr("Aperçu avant impression"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setBackgroundRole(QPalette::Dark);
  setToolTip(tr("Zoom avec la roulette de la souris"));
  QFont f(QStringLiteral("Sans Serif"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(462, 299);
  // Out of sight to the right until first shown.
  move(ScreenGeometry().right() + 1, ScreenGeometry().top());
  m_state.OnRebuilt = [this] { Rebuilt(); };
  // A photo is painted from its screen copy until its full picture is ready; then once more,
  // sharp where the zoom shows more than the copy holds.
  connect(&m_state, &TPrintState::PictureStateChange, this, [this](TPictureState picture) {
    if (picture == TPictureState::FullReady && isVisible())
      update();
  });
}

TApercuForm::~TApercuForm() { m_state.OnRebuilt = nullptr; }

QRect TApercuForm::ScreenGeometry() const {
  const QScreen *s = m_mainWindow ? m_mainWindow->screen() : screen();
  if (!s)
    s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void TApercuForm::SizeToPage() {
  const QSize tenths = PreviewPageTenths(m_state);
  m_state.PageWidth = tenths.width();
  m_state.PageHeight = tenths.height();
  setFixedSize(PreviewClientSize(PreviewPagePixels(m_state, tenths)));
}

void TApercuForm::PreviewLayout() {
  SizeToPage();
  show();
  // Painted at once rather than when the event loop comes round: the caller may be a long
  // job (print all) that shows one image after another.
  repaint();
}

void TApercuForm::Rebuilt() {
  if (!isVisible())
    return;
  PreviewLayout();
  if (m_fullPage)
    raise();
}

void TApercuForm::FormShow() {
  if (!m_mainWindow)
    return;
  const QRect main = m_mainWindow->frameGeometry();
  move(DockedPosition(pos(), main.x() + main.width(), main.y()));
}

void TApercuForm::showEvent(QShowEvent *event) {
  if (!event->spontaneous()) {
    // However it is shown, it shows the page as it is now, changes made while hidden included.
    SizeToPage();
    FormShow();
  }
  QWidget::showEvent(event);
}

void TApercuForm::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  PaintPreview(painter);
}

void TApercuForm::PaintPreview(QPainter &painter) {
  const int cw = width();
  const int ch = height();
  const TRect page{kPreviewBorder, kPreviewBorder, cw - kPreviewBorder, ch - kPreviewBorder};
  const int m = m_state.ToScreen(m_state.Margin);

  painter.fillRect(rect(), kSilver);
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  painter.setBackground(kSilver);
  painter.setBackgroundMode(Qt::OpaqueMode);
  const QString zoom = ZoomText(m_state.Zoom);
  const int baseline = ch - kPreviewBorder + painter.fontMetrics().ascent();
  painter.drawText(QPoint(kPreviewBorder, baseline), zoom);
  // Beside the zoom, the photo's resolution on the paper, coloured when it is too low.
  const double ppp = PrintedResolution(m_state);
  if (const QString resolution = ResolutionText(ppp); !resolution.isEmpty()) {
    switch (LevelOfResolution(ppp)) {
      case ResolutionLevel::Fine: break;
      case ResolutionLevel::Low: painter.setPen(kLowResolution); break;
      case ResolutionLevel::VeryLow: painter.setPen(kVeryLowResolution); break;
    }
    const int gap = painter.fontMetrics().horizontalAdvance(QStringLiteral("   "));
    painter.drawText(QPoint(kPreviewBorder + painter.fontMetrics().horizontalAdvance(zoom) + gap, baseline),
                     resolution);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  }
  if (page.Width() > 0 && page.Height() > 0)
    painter.fillRect(page.toQRect(), kPaper);
  if (m_state.Sheet.disposition != TDisposition::OnePerSheet) {
    // "Feuille 1 sur 3" at the right of the bottom line when the photo fills several sheets.
    if (const int sheets = SheetsOfShownPhoto(m_state); sheets > 1) {
      const QString text = tr("Feuille 1 sur %1").arg(sheets);
      painter.drawText(QPoint(cw - kPreviewBorder - painter.fontMetrics().horizontalAdvance(text), baseline), text);
    }
    PaintSheetPreview(painter, page);
    return;
  }
  const TRect inner{page.Left + m, page.Top + m, page.Right - m, page.Bottom - m};
  m_state.DrawScreenOutput(painter, inner, m_state.Crop == 1);
}

void TApercuForm::PaintSheetPreview(QPainter &painter, const TRect &page) {
  const QSize tenths = PreviewPageTenths(m_state);
  if (tenths.isEmpty() || page.Width() <= 0)
    return;
  const double scale = double(page.Width()) / tenths.width();
  const QPointF origin(page.Left, page.Top);
  // Where the printer cannot print, outlined.
  if (const TRect printable = PrintableOnPage(m_state); printable.Width() > 0 && printable.Height() > 0) {
    painter.save();
    painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(SheetToCanvas(printable, scale, origin).toQRect().adjusted(0, 0, -1, -1));
    painter.restore();
  }
  TSheetPage sheet;
  sheet.layout = SheetLayoutOf(m_state);
  const qsizetype cells = sheet.layout.cells.size();
  const qsizetype shown = m_state.Sheet.fillSheet ? cells : std::min<qsizetype>(cells, m_state.Sheet.copies);
  const TPagePhoto photo{m_state.ScreenOutput(), m_state.Output.size(), PlaceCropped(m_state)};
  for (qsizetype i = 0; i < shown; ++i) {
    sheet.photos << photo;
    sheet.captions << m_state.Caption;
  }
  PaintSheet(painter, sheet, scale, origin, true, &m_cellCopy);
}

bool TApercuForm::FormMouseWheelDown() {
  if (!isVisible())
    return false;
  m_fullPage = false;
  m_state.Zoom = ZoomedOut(m_state.Zoom);
  PreviewLayout();
  raise();
  return true;
}

bool TApercuForm::FormMouseWheelUp() {
  if (!isVisible())
    return false;
  m_fullPage = false;
  m_state.Zoom = ZoomedIn(m_state.Zoom);
  PreviewLayout();
  raise();
  return true;
}

bool TApercuForm::WheelTurned(int angleDelta) {
  if (!isVisible())
    return false;
  for (int n = m_wheel.add(angleDelta); n != 0; n += n > 0 ? -1 : 1) {
    if (n > 0)
      FormMouseWheelUp();
    else
      FormMouseWheelDown();
  }
  return true;
}

void TApercuForm::wheelEvent(QWheelEvent *event) {
  if (WheelTurned(event->angleDelta().y()))
    event->accept();
  else
    QWidget::wheelEvent(event);
}

void TApercuForm::contextMenuEvent(QContextMenuEvent *event) {
  if (m_popup)
    m_popup->popup(event->globalPos());
}

void TApercuForm::aiBasculerVisibleExecute() {
  if (isVisible())
    hide();
  else
    PreviewLayout();
}

void TApercuForm::aiPleinePageExecute() {
  m_fullPage = !m_fullPage;
  if (!m_fullPage)
    m_state.Zoom = 1.0f;
  PreviewLayout();
}

void TApercuForm::aiCentrerExecute() {
  const QRect screen = ScreenGeometry();
  const auto centre = [&] { return screen.topLeft() + CentredPosition(screen.size(), frameGeometry().size()); };
  if (isVisible()) {
    move(centre());
  } else {
    SizeToPage();
    const QPoint centred = centre();
    move(centred);
    show(); // docks it against the main window when the centre lies at or beyond its right side
    // The frame of a window never shown before is known only once it is shown.
    if (pos() == centred)
      move(centre());
  }
  raise();
}

void TApercuForm::aiOptimiserAffichageExecute() {
  m_fullPage = false;
  const QRect screen = ScreenGeometry();
  if (m_mainWindow) {
    const QSize mainOuter = m_mainWindow->frameGeometry().size();
    m_mainWindow->move(screen.left(), screen.top() + (screen.height() - mainOuter.height()) / 2);
    const QRect main = m_mainWindow->frameGeometry();
    move(main.x() + main.width(), main.y());
  }
  // The print page has no frame of its own inside the main window, so the free width is the
  // screen beside the main window and the free height the whole screen.
  const int mainWidth = m_mainWindow ? m_mainWindow->frameGeometry().width() : 0;
  m_state.Zoom = FittedZoom(screen.width() - mainWidth, screen.height(), m_state.PageWidth, m_state.PageHeight,
                            m_state.ScreenScale);
  PreviewLayout();
  const QRect outer = frameGeometry();
  move(outer.x(), screen.top() + RecentredTop(screen.height(), outer.y() - screen.top(), outer.height()));
}
