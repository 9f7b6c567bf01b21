#pragma once
// A transparent label whose text is drawn over a shadow of itself, one pixel to the lower left.

#include <QLabel>

class TShadowLabel : public QLabel {
  Q_OBJECT

public:
  explicit TShadowLabel(QWidget *parent = nullptr);

  QColor ShadowColor() const { return m_shadowColor; }
  void SetShadowColor(const QColor &color);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QColor m_shadowColor;
};
