/*
 * Paints the label's text twice, the shadow first so that the text itself lies on top.
 */
#include "widgets/shadowlabel.h"

#include <QPainter>

TShadowLabel::TShadowLabel(QWidget *parent) : QLabel(parent), m_shadowColor(palette().color(QPalette::ButtonText)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

void TShadowLabel::SetShadowColor(const QColor &color) {
  m_shadowColor = color;
  update();
}

// Makes room for the one pixel by which the shadow sticks out each way.
QSize TShadowLabel::sizeHint() const { return QLabel::sizeHint() + QSize(1, 1); }

void TShadowLabel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // Leaves a free pixel at the left and bottom, so the shadow's text rectangle, moved by (-1, 1),
  // stays within the contents.
  const QRect text = contentsRect().adjusted(1, 0, 0, -1);
  p.setPen(m_shadowColor);
  p.drawText(text.translated(-1, 1), int(alignment()), this->text());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(text, int(alignment()), this->text());
}
