#pragma once
// Shows a picture stretched to the widget's bounds. The scaled copy is made once per picture
// and size, so repainting never rescales a full-size photograph.

#include <QImage>
#include <QWidget>

class TPictureBox : public QWidget {
  Q_OBJECT
public:
  explicit TPictureBox(QWidget *parent = nullptr) : QWidget(parent) {}

  void SetPicture(const QImage &picture);
  const QImage &Picture() const { return m_picture; }

signals:
  void Clicked();
  // A picture has been drawn.
  void Painted();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  QImage m_picture;
  QImage m_scaled;
};
