/*
 * Draws a picture through a scaled copy that is built only while painting, after SetPicture has
 * dropped the old one.
 */
#include "print/picturebox.h"

#include "print/printstate.h"

#include <QMouseEvent>
#include <QPainter>

void TPictureBox::SetPicture(const QImage &picture) {
  m_picture = picture;
  m_scaled = QImage();
  update();
}

void TPictureBox::paintEvent(QPaintEvent *) {
  if (m_picture.isNull() || width() <= 0 || height() <= 0)
    return;
  // A null image has size 0 by 0, so this one test catches both a new picture and a resized
  // widget.
  if (m_scaled.size() != size())
    m_scaled = SmoothDownScaled(m_picture, size());
  QPainter p(this);
  p.drawImage(0, 0, m_scaled);
  emit Painted();
}

void TPictureBox::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
  QWidget::mouseReleaseEvent(event);
}
