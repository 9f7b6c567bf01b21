#pragma once
// A read-only rich-text view that shows text written in the small tag language of linkmarkup.h:
// styles, named colours, sizes, faces, line breaks with alignment, and URL, mail and custom
// links drawn in their own colour and underlined. It tells which link the mouse is over (hint
// events, hand cursor) and which was clicked (click events), with the link's target.

#include "widgets/linkmarkup.h"

#include <QTextEdit>

#include <functional>

class TLinkEdit : public QTextEdit {
  Q_OBJECT

public:
  using TLinkHintEvent = std::function<void(const QString &link, QString &linkhint)>;
  using TLinkClickEvent = std::function<void(const QString &link)>;

  explicit TLinkEdit(QWidget *parent = nullptr);

  QString RichText() const { return m_richText; }
  // Stores the marked-up text and renders it; the control ends visible.
  void SetRichText(const QString &markup);

  QColor UrlColor() const { return m_urlColor; }
  void SetUrlColor(const QColor &color) { m_urlColor = color; }
  QColor MailColor() const { return m_mailColor; }
  void SetMailColor(const QColor &color) { m_mailColor = color; }
  QColor LinkColor() const { return m_linkColor; }
  void SetLinkColor(const QColor &color) { m_linkColor = color; }
  bool UseInternalCursor() const { return m_useInternalCursor; }
  void SetUseInternalCursor(bool use) { m_useInternalCursor = use; }
  // The alignment of paragraphs whose "BR" names none.
  TLinkAlignment Alignment() const { return m_alignment; }
  void SetAlignment(TLinkAlignment alignment) { m_alignment = alignment; }

  void SetOnUrlHint(TLinkHintEvent handler) { m_onUrlHint = std::move(handler); }
  void SetOnMailHint(TLinkHintEvent handler) { m_onMailHint = std::move(handler); }
  void SetOnCustomLinkHint(TLinkHintEvent handler) { m_onCustomLinkHint = std::move(handler); }
  void SetOnUrlClick(TLinkClickEvent handler) { m_onUrlClick = std::move(handler); }
  void SetOnMailClick(TLinkClickEvent handler) { m_onMailClick = std::move(handler); }
  void SetOnCustomLinkClick(TLinkClickEvent handler) { m_onCustomLinkClick = std::move(handler); }

  // The link covering a character position of the shown text.
  TLinkHit LinkAt(qsizetype position) const { return ::LinkAt(m_richText, position); }
  // The character position under a point of the viewport, -1 when no character is there.
  qsizetype PositionAt(const QPoint &viewportPoint) const;
  // The point of the viewport at the middle of the shown character at `position`.
  QPoint PointOf(qsizetype position) const;
  // The format the next rendering starts from.
  const TLinkCharFormat &CurrentFormat() const { return m_format; }
  // Whether hints are on, and the hint shown when they are.
  bool HintsShown() const { return m_showHint; }
  QString Hint() const { return m_hint; }

protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  TLinkControlStyle ControlStyle() const;
  void ResetFormatFromFont();
  void SetHintShown(bool shown);

  QString m_richText;
  QColor m_urlColor{0, 0, 128};
  QColor m_mailColor{0, 0, 128};
  QColor m_linkColor{0, 0, 128};
  bool m_useInternalCursor = false;
  TLinkAlignment m_alignment = TLinkAlignment::Left;
  TLinkCharFormat m_format;
  bool m_showHint = false;
  QString m_hint;
  TLinkHintEvent m_onUrlHint;
  TLinkHintEvent m_onMailHint;
  TLinkHintEvent m_onCustomLinkHint;
  TLinkClickEvent m_onUrlClick;
  TLinkClickEvent m_onMailClick;
  TLinkClickEvent m_onCustomLinkClick;
};
