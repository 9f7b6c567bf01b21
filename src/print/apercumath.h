#pragma once
// The preview window's numbers, kept apart from the window so that they can be checked
// without one: the page and client sizes, the zoom steps and their limits, the zoom text,
// the zoom that fits the free screen space, and where the window goes when it docks or
// centres itself.

#include <QLocale>
#include <QPoint>
#include <QSize>
#include <QString>

#include "print/sheet.h"

class TPrintState;

// Fixed layout of the preview: a silver border of this many pixels around the page.
inline constexpr int kPreviewBorder = 16;
// Zoom limits of the wheel and the keypad keys, and the step between them.
inline constexpr float kZoomMin = 0.2f;
inline constexpr float kZoomMax = 3.0f;
// What one notch of a mouse wheel reports (QWheelEvent::angleDelta, in eighths of a degree).
inline constexpr int kWheelNotch = 120;

// The page as the preview shows it, tenths of a millimetre: the long side across in landscape.
// Where the printer lists a medium that matches the paper, the page is that medium, as printed.
QSize PreviewPageTenths(const TPrintState &state);

// The part of the page the printer can print on, tenths of a millimetre on the page as it is
// printed (turned with it in landscape): inside the unprintable borders of the medium that stands
// for the paper. Empty when the printer does not say.
TRect PrintableOnPage(const TPrintState &state);

// The page's sheet layout: the cells the state's sheet options make on the page, as printed.
TSheetLayout SheetLayoutOf(const TPrintState &state);

// Whether a photo is cropped to fill its place: as the state says, and always in cells of a fixed
// print size (the size is the promise).
bool PlaceCropped(const TPrintState &state);

// The sheets "Imprimer" prints of the photo shown: its copies, or one sheet full of it.
int SheetsOfShownPhoto(const TPrintState &state);

// The page in preview pixels (ToScreen of each side) and the client area around it.
QSize PreviewPagePixels(const TPrintState &state, const QSize &pageTenths);
QSize PreviewClientSize(const QSize &pagePixels);

// One zoom step: the new value is kept in single precision, then held within the limits.
// ZoomedOut enlarges the page (wheel towards the user, keypad +), ZoomedIn shrinks it.
float ZoomedOut(float zoom);
float ZoomedIn(float zoom);

// "zoom " and the zoom with two decimals in the locale's notation.
QString ZoomText(float zoom, const QLocale &locale = QLocale());

// The zoom at which the page, plus 50 pixels each way, fits the free width and height;
// the smaller of the two. Not held within the wheel's limits.
float FittedZoom(int availWidth, int availHeight, int pageWidth, int pageHeight, float screenScale);

// The photo's resolution on the paper as it is printed, in pixels per inch: the pixels of the
// picture (Output, at full resolution) over the inches they cover inside the margin (in the
// smallest cell of a sheet of several), whole and fitted or cropped to fill as the state says.
// 0 when there is no picture or no room for it.
double PrintedResolution(const TPrintState &state);

// How sharp a print of that resolution looks: below 150 pixels per inch the eye sees the
// pixels at reading distance, below 100 they show plainly.
enum class ResolutionLevel { Fine, Low, VeryLow };
ResolutionLevel LevelOfResolution(double ppp);

// "240 ppp": the resolution rounded to whole pixels per inch; empty for 0.
QString ResolutionText(double ppp);

// Where a window of `size` is centred on a screen of `screen`: (screen - size) div 2 each way.
QPoint CentredPosition(const QSize &screen, const QSize &size);

// The preview's position when it is shown: against the main window's right side
// (`mainRight`, its left edge plus its outer width), at the main window's top, unless the
// user has moved it further left than that side.
QPoint DockedPosition(const QPoint &preview, int mainRight, int mainTop);

// The last step of fitting the preview to the screen: a window that runs past the bottom of
// the screen is centred vertically, never above the screen's top.
int RecentredTop(int screenHeight, int top, int height);

// Turns wheel reports into whole notches: fine-grained wheels and touch pads report parts of
// a notch, and one notch is one zoom step. Positive notches are turned away from the user.
class WheelNotches {
public:
  int add(int angleDelta);
  void reset() { m_rest = 0; }

private:
  int m_rest = 0;
};
