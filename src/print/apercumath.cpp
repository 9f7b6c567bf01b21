#include "print/apercumath.h"

#include "print/printstate.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

QSize PreviewPageTenths(const TPrintState &state) {
  int shortSide = state.ShortSide;
  int longSide = state.LongSide;
  // On a printer medium that stands for the paper, the page is that medium: what prints.
  if (const auto medium = MatchMedium(state.Media, shortSide, longSide, state.Margin == 0)) {
    const QSizeF mm = medium->size.size(QPageSize::Millimeter);
    shortSide = qRound(std::min(mm.width(), mm.height()) * 10);
    longSide = qRound(std::max(mm.width(), mm.height()) * 10);
  }
  return state.Landscape ? QSize(longSide, shortSide) : QSize(shortSide, longSide);
}

TRect PrintableOnPage(const TPrintState &state) {
  const auto medium = MatchMedium(state.Media, state.ShortSide, state.LongSide, state.Margin == 0);
  if (!medium)
    return TRect();
  const QSize page = PreviewPageTenths(state);
  const auto tenths = [](qreal points) { return int(std::ceil(points * 254.0 / 72.0 - 1e-6)); };
  // The borders of the upright medium; a landscape page is turned a quarter turn counter-clockwise
  // on it, its left edge on the medium's bottom.
  const QMarginsF b = medium->borders;
  int left = tenths(b.left()), top = tenths(b.top()), right = tenths(b.right()), bottom = tenths(b.bottom());
  if (state.Landscape) {
    const int l = bottom, t = left, r = top, btm = right;
    left = l, top = t, right = r, bottom = btm;
  }
  return TRect{left, top, page.width() - right, page.height() - bottom};
}

TSheetLayout SheetLayoutOf(const TPrintState &state) {
  const QSize page = PreviewPageTenths(state);
  return LayoutSheet(page.width(), page.height(), state.Margin, PrintableOnPage(state), state.Sheet);
}

bool PlaceCropped(const TPrintState &state) {
  return state.Crop == 1 || state.Sheet.disposition == TDisposition::FixedSize;
}

int SheetsOfShownPhoto(const TPrintState &state) {
  const qsizetype cells = SheetLayoutOf(state).cells.size();
  if (cells <= 0)
    return 0;
  return int(PlanSheets(1, int(cells), state.Sheet.copies, state.Sheet.fillSheet).size());
}

double PrintedResolution(const TPrintState &state) {
  const QSize page = PreviewPageTenths(state);
  double innerWidth = double(page.width()) - 2.0 * state.Margin;
  double innerHeight = double(page.height()) - 2.0 * state.Margin;
  if (state.Sheet.disposition != TDisposition::OnePerSheet) {
    // The smallest cell: the weakest print of the sheet.
    const TSheetLayout layout = SheetLayoutOf(state);
    if (layout.cells.isEmpty())
      return 0;
    innerWidth = innerHeight = 0;
    for (const TSheetCell &cell : layout.cells) {
      const double w = cell.turned ? cell.place.Height() : cell.place.Width();
      const double h = cell.turned ? cell.place.Width() : cell.place.Height();
      if (innerWidth == 0 || w * h < innerWidth * innerHeight)
        innerWidth = w, innerHeight = h;
    }
  }
  const QSize picture = state.Output.size();
  if (innerWidth <= 0 || innerHeight <= 0 || picture.isEmpty())
    return 0;
  // Tenths of a millimetre a pixel takes on the paper: the picture fits inside the area whole,
  // or covers it and loses what overflows.
  const double across = innerWidth / picture.width();
  const double down = innerHeight / picture.height();
  const double tenthsPerPixel = PlaceCropped(state) ? std::max(across, down) : std::min(across, down);
  return 254.0 / tenthsPerPixel;
}

ResolutionLevel LevelOfResolution(double ppp) {
  if (ppp < 100)
    return ResolutionLevel::VeryLow;
  if (ppp < 150)
    return ResolutionLevel::Low;
  return ResolutionLevel::Fine;
}

QString ResolutionText(double ppp) {
  if (!(ppp > 0))
    return QString();
  return QCoreApplication::translate("TApercuForm", "%1 ppp").arg(std::llround(ppp));
}

QSize PreviewPagePixels(const TPrintState &state, const QSize &pageTenths) {
  return QSize(state.ToScreen(pageTenths.width()), state.ToScreen(pageTenths.height()));
}

QSize PreviewClientSize(const QSize &pagePixels) {
  return QSize(pagePixels.width() + 2 * kPreviewBorder, pagePixels.height() + 2 * kPreviewBorder);
}

// The step is added in extended precision and the sum stored in single precision before it is
// compared with the limit, so that the values reached are those of repeated addition.
float ZoomedOut(float zoom) {
  const float z = static_cast<float>(static_cast<long double>(zoom) + 0.2L);
  return z > kZoomMax ? kZoomMax : z;
}

float ZoomedIn(float zoom) {
  const float z = static_cast<float>(static_cast<long double>(zoom) - 0.2L);
  return static_cast<long double>(z) < 0.2L ? kZoomMin : z;
}

QString ZoomText(float zoom, const QLocale &locale) {
  //: %1 the zoom factor, as 1,00
  return QCoreApplication::translate("TApercuForm", "zoom %1").arg(locale.toString(static_cast<double>(zoom), 'f', 2));
}

float FittedZoom(int availWidth, int availHeight, int pageWidth, int pageHeight, float screenScale) {
  const long double scale = screenScale;
  const long double zW = availWidth / (pageWidth * scale + 50.0L);
  const long double zH = availHeight / (pageHeight * scale + 50.0L);
  return static_cast<float>(zH < zW ? zH : zW);
}

QPoint CentredPosition(const QSize &screen, const QSize &size) {
  return QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
}

QPoint DockedPosition(const QPoint &preview, int mainRight, int mainTop) {
  return preview.x() >= mainRight ? QPoint(mainRight, mainTop) : preview;
}

int RecentredTop(int screenHeight, int top, int height) {
  if (screenHeight >= top + height)
    return top;
  const int centred = (screenHeight - height) / 2;
  return centred < 0 ? 0 : centred;
}

int WheelNotches::add(int angleDelta) {
  if ((m_rest > 0 && angleDelta < 0) || (m_rest < 0 && angleDelta > 0))
    m_rest = 0; // the wheel changed direction: what was left of the other way is dropped
  m_rest += angleDelta;
  const int notches = m_rest / kWheelNotch;
  m_rest -= notches * kWheelNotch;
  return notches;
}
