/*
 * Shows text that opens an address on a click and changes colour and underline as the mouse comes
 * and goes. The setters for the address, subject and body end in ShowHint, which rebuilds the tool
 * tip from the joined address, while Open uses the encoded form. The enter and leave callbacks run
 * after the look has changed.
 */
#include "widgets/urllabel.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QMouseEvent>

TUrlLabel::TUrlLabel(QWidget *parent) : QLabel(parent) {
  QFont f = font();
  f.setFamily(QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana")
                                                                  : QStringLiteral("Arial"));
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, m_inactiveColor);
  setPalette(p);
  setCursor(Qt::PointingHandCursor);
}

void TUrlLabel::SetDetectMouse(bool detect) {
  m_detectMouse = detect;
  QFont f = font();
  f.setUnderline(!detect);
  setFont(f);
}

void TUrlLabel::SetMailBody(const QString &body) {
  m_address.MailBody = body;
  ShowHint();
}

void TUrlLabel::SetMailSubject(const QString &subject) {
  m_address.MailSubject = subject;
  ShowHint();
}

void TUrlLabel::SetURL(const QString &url) {
  m_address.URL = url;
  ShowHint();
}

void TUrlLabel::SetShowUrlHint(bool show) {
  m_showUrlHint = show;
  // When hints go off, the tool tip is cleared only if it still equals the address, so a text set
  // by other code stays.
  if (show)
    setToolTip(FullUrl());
  else if (toolTip() == FullUrl())
    setToolTip(QString());
}

void TUrlLabel::ShowHint() {
  if (m_showUrlHint)
    setToolTip(FullUrl());
}

void TUrlLabel::Open() const { QDesktopServices::openUrl(m_address.EncodedUrl()); }

// The style is the underline alone while lit, and none after: bold or italic go too.
void TUrlLabel::SetTextLook(const QColor &color, bool underline) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  setPalette(p);
  QFont f = font();
  f.setBold(false);
  f.setItalic(false);
  f.setStrikeOut(false);
  f.setUnderline(underline);
  setFont(f);
}

void TUrlLabel::enterEvent(QEnterEvent *event) {
  // Without mouse detection the look stays as it is, but the callback below still runs.
  if (m_detectMouse)
    SetTextLook(m_activeColor, true);
  QLabel::enterEvent(event);
  if (m_onMouseEnter)
    m_onMouseEnter(this);
}

void TUrlLabel::leaveEvent(QEvent *event) {
  if (m_detectMouse)
    SetTextLook(m_inactiveColor, false);
  QLabel::leaveEvent(event);
  if (m_onMouseLeave)
    m_onMouseLeave(this);
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent *event) {
  // The label keeps receiving the mouse while a button is held, so a release can arrive from
  // outside it; dragging off the label before letting go cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    Open();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}
