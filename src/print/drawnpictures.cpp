/*
 * Paints two small pictures in memory with QPainter, from shapes and colours given in the code, so
 * that no image file is needed. The shapes are laid down from back to front, and the order of the
 * calls decides what covers what.
 */
#include "print/drawnpictures.h"

#include <QPainter>
#include <QPainterPath>

QImage ErrorPicture() {
  QImage img(105, 105, QImage::Format_RGB888);
  img.fill(QColor(250, 250, 250));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 150, 150), 2));
  p.drawRect(QRectF(4, 4, 97, 97));
  p.setPen(QPen(QColor(200, 30, 30), 9, Qt::SolidLine, Qt::RoundCap));
  // The strokes cross at 52.5, the middle of the 105 pixels.
  p.drawLine(QPointF(28, 28), QPointF(77, 77));
  p.drawLine(QPointF(77, 28), QPointF(28, 77));
  return img;
}

QImage EmptyListIllustration(QSize size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage starts with undefined pixels, and the shapes leave much of it uncovered.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Places are fractions of the size, but pen widths, corner radii, the lamp and the photo's
  // border stay in pixels.
  const qreal w = size.width();
  const qreal h = size.height();
  // The printer's body.
  const QRectF body(w * 0.06, h * 0.38, w * 0.88, h * 0.34);
  p.setPen(QPen(QColor(70, 70, 80), 2));
  p.setBrush(QColor(200, 203, 210));
  p.drawRoundedRect(body, 8, 8);
  p.setBrush(QColor(90, 90, 100));
  p.drawRect(QRectF(w * 0.2, h * 0.62, w * 0.6, h * 0.04));
  p.setBrush(QColor(60, 170, 90));
  p.drawEllipse(QPointF(w * 0.84, h * 0.47), 4, 4);
  // Blank paper waiting at the back.
  p.setBrush(Qt::white);
  // The sheet ends at 0.38 of the height (0.06 + 0.32), just where the body begins.
  p.drawRect(QRectF(w * 0.26, h * 0.06, w * 0.48, h * 0.32));
  // The photograph coming out at the front: sky, sun and hills.
  const QRectF photo(w * 0.22, h * 0.64, w * 0.56, h * 0.33);
  p.setBrush(Qt::white);
  // Drawn after the slot, which spans 0.62 to 0.66 of the height, so the photo hides its lower
  // half.
  p.drawRect(photo);
  const QRectF inner = photo.adjusted(5, 5, -5, -5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 180, 235));
  p.drawRect(inner);
  p.setBrush(QColor(250, 210, 60));
  p.drawEllipse(QPointF(inner.right() - inner.width() * 0.22, inner.top() + inner.height() * 0.3),
                inner.height() * 0.16, inner.height() * 0.16);
  QPainterPath hills;
  hills.moveTo(inner.bottomLeft());
  hills.lineTo(inner.left(), inner.top() + inner.height() * 0.7);
  hills.quadTo(inner.left() + inner.width() * 0.3, inner.top() + inner.height() * 0.25,
               inner.left() + inner.width() * 0.55, inner.top() + inner.height() * 0.65);
  hills.quadTo(inner.left() + inner.width() * 0.8, inner.top() + inner.height() * 0.45, inner.right(),
               inner.top() + inner.height() * 0.6);
  hills.lineTo(inner.bottomRight());
  // The outline runs up the left side, over two curves and down the right, then closes along the
  // bottom.
  hills.closeSubpath();
  p.setBrush(QColor(70, 150, 70));
  p.drawPath(hills);
  return img;
}
