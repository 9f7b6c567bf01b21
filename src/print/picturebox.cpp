#include "print/picturebox.h"

#include <QMouseEvent>
#include <QPainter>

void TPictureBox::SetPicture(const QImage &picture)
{
  m_picture = picture;
  m_scaled = QImage();
  update();
}

void TPictureBox::paintEvent(QPaintEvent *)
{
  if (m_picture.isNull() || width() <= 0 || height() <= 0)
    return;
  if (m_scaled.size() != size()) {
    // A fast halving pass first keeps the smooth pass cheap on photographs of many megapixels.
    QImage src = m_picture;
    if (src.width() > 4 * width() && src.height() > 4 * height())
      src = src.scaled(size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_scaled = src.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  QPainter p(this);
  p.drawImage(0, 0, m_scaled);
}

void TPictureBox::mouseReleaseEvent(QMouseEvent *event)
{
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
  QWidget::mouseReleaseEvent(event);
}
