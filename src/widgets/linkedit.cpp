/*
 * Shows tag markup as a formatted document and tells which link the mouse is over or was released
 * on. SetRichText stores the markup, has RenderLinkMarkup split it into text, runs and paragraphs,
 * and applies those through a text cursor. The mouse handlers go the other way: a viewport point
 * becomes a document position, and LinkAt walks the stored markup again for that position, so both
 * directions rely on the same character counting. The running format m_format passes from one
 * rendering to the next until a font or palette change resets it.
 */
#include "widgets/linkedit.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// AlignAbsolute keeps left and right from being swapped in a right-to-left layout. Left leaves the
// switch and shares the final return.
Qt::Alignment ToQt(TLinkAlignment alignment) {
  switch (alignment) {
    case TLinkAlignment::Right: return Qt::AlignRight | Qt::AlignAbsolute;
    case TLinkAlignment::Center: return Qt::AlignHCenter;
    case TLinkAlignment::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignAbsolute;
}

QTextCharFormat ToQt(const TLinkCharFormat &format) {
  QTextCharFormat qt;
  qt.setForeground(format.color);
  // A size of 0 or less (from a "SIZE" whose parameter is no number) shows at one point.
  qt.setFontPointSize(std::max(format.size, 1));
  // Without a face the family stays unset, so the document's default font decides it.
  if (!format.face.isEmpty()) {
    qt.setFontFamilies({format.face});
  }
  qt.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
  qt.setFontItalic(format.italic);
  qt.setFontUnderline(format.underline);
  qt.setFontStrikeOut(format.strikeOut);
  return qt;
}

} // namespace

TLinkEdit::TLinkEdit(QWidget *parent) : QTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::NoTextInteraction);
  // Without tracking, move events would come only while a button is held, and hovering would not
  // find links.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // Gives m_format a real size and colour before the first SetRichText; its default size of 0
  // would show at one point.
  ResetFormatFromFont();
}

TLinkControlStyle TLinkEdit::ControlStyle() const {
  TLinkControlStyle style;
  style.fontColor = palette().color(QPalette::Text);
  const QFont f = font();
  // A font set in pixels has no point size and reports -1, so its pixels are converted: 16 pixels
  // at 96 dpi give 16 * 72 / 96 = 12 points.
  style.fontSize = f.pointSizeF() > 0 ? qRound(f.pointSizeF()) : qRound(f.pixelSize() * 72.0 / logicalDpiY());
  style.fontFace = f.family();
  style.alignment = m_alignment;
  style.urlColor = m_urlColor;
  style.mailColor = m_mailColor;
  style.linkColor = m_linkColor;
  style.buttonFace = palette().color(QPalette::Button);
  style.appWorkspace = palette().color(QPalette::Dark);
  return style;
}

void TLinkEdit::ResetFormatFromFont() {
  // The control's font sets its default character format, as a change of font does.
  const TLinkControlStyle style = ControlStyle();
  // Starting from a fresh format also drops what unclosed tags of earlier renderings left behind.
  m_format = TLinkCharFormat{};
  m_format.color = style.fontColor;
  m_format.size = style.fontSize;
  m_format.face = style.fontFace;
  m_format.bold = font().bold();
  m_format.italic = font().italic();
  m_format.underline = font().underline();
  m_format.strikeOut = font().strikeOut();
}

void TLinkEdit::changeEvent(QEvent *event) {
  QTextEdit::changeEvent(event);
  // Only the starting format for the next rendering changes here; the markup is not rendered
  // again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    ResetFormatFromFont();
  }
}

void TLinkEdit::SetRichText(const QString &markup) {
  setUpdatesEnabled(false);
  m_richText = markup;
  // m_format is passed by reference and comes back changed: a "B" tag left open here makes the
  // next markup start in bold.
  const TLinkRendering rendering = RenderLinkMarkup(markup, ControlStyle(), m_format);
  // The text has to be in place before any formatting, because runs and paragraphs count positions
  // in it. Each "\n" becomes a block boundary that still takes up one position.
  setPlainText(rendering.text);
  QTextCursor cursor(document());
  for (const TLinkRun &run : rendering.runs) {
    cursor.setPosition(int(run.start));
    // The first move drops the old selection and this one extends a new one: start 2 and length 3
    // select characters 2, 3 and 4.
    cursor.setPosition(int(run.start + run.length), QTextCursor::KeepAnchor);
    cursor.setCharFormat(ToQt(run.format));
  }
  for (const TLinkParagraph &paragraph : rendering.paragraphs) {
    // Up to the line break itself, not the start of the paragraph after it.
    cursor.setPosition(int(paragraph.start));
    cursor.setPosition(int(paragraph.start + paragraph.length - 1), QTextCursor::KeepAnchor);
    QTextBlockFormat block;
    block.setAlignment(ToQt(paragraph.alignment));
    // Block formats work on whole blocks, so a range that begins after a tag in mid-line still
    // aligns the full line.
    cursor.mergeBlockFormat(block);
  }
  setUpdatesEnabled(true);
  show();
}

qsizetype TLinkEdit::PositionAt(const QPoint &viewportPoint) const {
  // The layout counts from the top left of the document, so the scrolled distance is added to the
  // viewport point.
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  return document()->documentLayout()->hitTest(viewportPoint + offset, Qt::ExactHit);
}

// The reverse of PositionAt. It gives a null point when the position has no block layout or no
// laid-out line.
QPoint TLinkEdit::PointOf(qsizetype position) const {
  const QTextBlock block = document()->findBlock(int(position));
  const QTextLayout *layout = block.layout();
  if (!layout) {
    return {};
  }
  // Lines and their x values are counted from the start of the block, not of the document.
  const int inBlock = int(position - block.position());
  const QTextLine line = layout->lineForTextPosition(inBlock);
  if (!line.isValid()) {
    return {};
  }
  // The edges before and after the character are averaged: 20 and 28 give an x of 24, which falls
  // on the character and not between two.
  const qreal left = line.cursorToX(inBlock);
  const qreal right = line.cursorToX(inBlock + 1);
  const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block);
  const QPointF point(blockRect.left() + (left + right) / 2, blockRect.top() + line.y() + line.height() / 2);
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  return point.toPoint() - offset;
}

// Hiding clears the tool tip but keeps m_hint, so Hint() still returns the last text while
// HintsShown() is false.
void TLinkEdit::SetHintShown(bool shown) {
  m_showHint = shown;
  setToolTip(shown ? m_hint : QString());
}

void TLinkEdit::mouseMoveEvent(QMouseEvent *event) {
  QTextEdit::mouseMoveEvent(event);
  const qsizetype position = PositionAt(event->position().toPoint());
  // A position of -1 means that no character is under the mouse, and it counts as no link.
  const TLinkHit hit = position < 0 ? TLinkHit{} : LinkAt(position);
  if (hit.kind == TLinkKind::None) {
    viewport()->setCursor(m_useInternalCursor ? Qt::ArrowCursor : Qt::IBeamCursor);
    SetHintShown(false);
    return;
  }
  if (m_useInternalCursor) {
    viewport()->setCursor(Qt::PointingHandCursor);
  }
  // None has already returned, so the last branch can only be a custom link.
  const TLinkHintEvent &handler = hit.kind == TLinkKind::Url    ? m_onUrlHint
                                  : hit.kind == TLinkKind::Mail ? m_onMailHint
                                                                : m_onCustomLinkHint;
  // A hint handler brings the hand cursor even when the internal cursor is off.
  if (handler) {
    viewport()->setCursor(Qt::PointingHandCursor);
    // The handler fills this string in place. It must reach m_hint before SetHintShown, which
    // copies the tool tip from there.
    QString hint;
    handler(hit.target, hint);
    m_hint = hint;
    SetHintShown(true);
  }
}

void TLinkEdit::mouseReleaseEvent(QMouseEvent *event) {
  QTextEdit::mouseReleaseEvent(event);
  const qsizetype position = PositionAt(event->position().toPoint());
  const TLinkHit hit = position < 0 ? TLinkHit{} : LinkAt(position);
  const TLinkClickEvent &handler = hit.kind == TLinkKind::Url    ? m_onUrlClick
                                   : hit.kind == TLinkKind::Mail ? m_onMailClick
                                                                 : m_onCustomLinkClick;
  // The selection above also ends at the custom handler for None, so the kind has to be tested
  // before the call.
  if (hit.kind != TLinkKind::None && handler) {
    handler(hit.target);
  }
}
