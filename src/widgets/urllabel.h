#pragma once
// A label that opens an address when clicked and lights up under the mouse: underlined in
// ActiveColor while the mouse is over it, plain in InactiveColor after. Its hint shows the full
// address when ShowUrlHint is set.

#include "widgets/urladdress.h"

#include <QLabel>

#include <functional>

class TUrlLabel : public QLabel {
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject *Sender)>;

  explicit TUrlLabel(QWidget *parent = nullptr);

  QColor ActiveColor() const { return m_activeColor; }
  void SetActiveColor(const QColor &color) { m_activeColor = color; }
  QString CustomURLType() const { return m_address.CustomURLType; }
  void SetCustomURLType(const QString &prefix) { m_address.CustomURLType = prefix; }
  bool DetectMouse() const { return m_detectMouse; }
  // True takes the underline away; false underlines the text for good.
  void SetDetectMouse(bool detect);
  QColor InactiveColor() const { return m_inactiveColor; }
  void SetInactiveColor(const QColor &color) { m_inactiveColor = color; }
  QString MailBody() const { return m_address.MailBody; }
  void SetMailBody(const QString &body);
  QString MailSubject() const { return m_address.MailSubject; }
  void SetMailSubject(const QString &subject);
  bool ShowUrlHint() const { return m_showUrlHint; }
  void SetShowUrlHint(bool show);
  TUrlType URLType() const { return m_address.URLType; }
  void SetURLType(TUrlType type) { m_address.URLType = type; }
  QString URL() const { return m_address.URL; }
  void SetURL(const QString &url);
  void SetOnMouseEnter(TNotifyEvent handler) { m_onMouseEnter = std::move(handler); }
  void SetOnMouseLeave(TNotifyEvent handler) { m_onMouseLeave = std::move(handler); }

  QString FullUrl() const { return m_address.FullUrl(); }
  // Opens the address with the desktop's program for it, as a click does.
  void Open() const;

protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void SetTextLook(const QColor &color, bool underline);
  void ShowHint();

  TUrlAddress m_address;
  QColor m_activeColor{0, 0, 255};
  QColor m_inactiveColor{0, 0, 128};
  bool m_detectMouse = true;
  bool m_showUrlHint = true;
  TNotifyEvent m_onMouseEnter;
  TNotifyEvent m_onMouseLeave;
};
