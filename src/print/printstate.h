#pragma once
// The one print state of the program: the active paper, margin and options, the current image
// in its three stages (as read, brought to its forced aspect, turned), and the preview's scale.
// The print page writes it, the preview and the print jobs draw with it. Created by main before
// the first window and handed to those who use it.

#include "print/geometry.h"

#include <QImage>
#include <QString>

#include <functional>
#include <stdexcept>

class QPainter;

// Raised by Rotate90 for a bitmap or an angle it cannot turn.
class EBitmapError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A new bitmap holding `bitmap` (24 bits per pixel) turned counter-clockwise by `angle` degrees,
// a non-negative multiple of 90.
QImage Rotate90(int angle, const QImage &bitmap);

class TPrintState {
public:
  // `screenDpi` is the screen's logical resolution in pixels per inch.
  explicit TPrintState(double screenDpi = 96.0);

  // Paper and options; lengths in tenths of a millimetre.
  int ShortSide = 0;
  int LongSide = 0;
  int Margin = 0;
  bool Landscape = false;
  quint8 Crop = 0;   // 0 whole image, 1 cropped to fill
  quint8 Ratio = 0;  // 0 own aspect, 1 forced 4:3, 2 forced 16:9
  int Rotation = 0;  // quarter turns to the left, 0 to 3

  QImage Source;       // the image as read or pasted
  int SourceDepth = 0; // the colour depth its file declares, for the depth text
  QImage Shaped;       // Source brought to the forced aspect (24 bits)
  QImage Output;       // Shaped turned by Rotation; what the preview shows and the printer prints

  float Zoom = 1.0f;
  float Correction = 0.0f;
  QString EditorPath;
  int PageWidth = 0;
  int PageHeight = 0;
  float ScreenScale = 0.0f;

  // Run at the end of Rebuild; the preview window sets it to refresh itself when visible.
  std::function<void()> OnRebuilt;

  // Recomputes Shaped and Output from Source, Ratio and Rotation, then runs OnRebuilt.
  void Rebuild();

  // Preview pixels for a length in tenths of a millimetre.
  int ToScreen(int t) const;

  // Draws `bitmap` into `rect`: whole and fitted, or cropped to fill it. Nothing is drawn into
  // a rectangle without positive width and height.
  void DrawImage(QPainter &canvas, const TRect &rect, const QImage &bitmap, bool crop);

  // Copies the `source` part of `bitmap` onto `dest`: exactly as given on a printer, smoothly
  // down-scaled on the screen. The screen copy is kept, so repainting the same part at the same
  // size does not rescale the full-size bitmap again.
  void StretchImage(QPainter &canvas, const TRect &dest, const QImage &bitmap, const TRect &source);

  // The scaled copy the screen path keeps (empty before the first screen drawing).
  const QImage &ScreenCopyImage() const { return m_screenCopy.scaled; }

private:
  struct ScreenCopy {
    qint64 key = 0;
    TRect source;
    QSize size;
    QImage scaled;
  } m_screenCopy;
};

// `picture` smoothly scaled to `size` for the screen, quickly even from many megapixels.
QImage SmoothDownScaled(const QImage &picture, QSize size);

// The size Rebuild gives Shaped for a `w` by `h` image and a Ratio.
QSize ShapedSize(int w, int h, int ratio);

// The colour-depth text of the print page: "1 bit", "8 bits " and so on, or empty.
QString DepthText(int depth);
