#pragma once
// Pictures the tests make: gradients, so that a turn, a squeeze or a coder's loss shows in the
// pixels.

#include <QImage>

// Red grows to the right, green downwards, blue stays at 128.
inline QImage GradientPhoto(int w, int h) {
  QImage img(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
  return img;
}
