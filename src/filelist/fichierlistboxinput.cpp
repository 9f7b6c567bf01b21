// TFichierListbox: painting, mouse, keyboard, drops in and drags out.
#include "filelist/fichierlistbox.h"

#include "core/localfile.h"
#include "widgets/dropsource.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

// Turns the viewport's paint, mouse, key and drag events into changes of m_current, m_anchor and
// the selection kept in m_lines. The scroll bar counts lines, not pixels: its value is the first
// line shown, on which both RowAt and paintEvent rely. MoveCurrent changes the state but reports
// nothing; UpdateCounts and CheckActive follow when the button or key is released, so a held arrow
// key does not report each line it passes. Accepted drops end in DropFiles.
int TFichierListbox::RowAt(const QPoint &pos) const {
  const int row = verticalScrollBar()->value() + pos.y() / kItemHeight;
  return (pos.y() >= 0 && row < count()) ? row : -1;
}

void TFichierListbox::UpdateScrollBar() {
  // At least one line counts as visible, however low the viewport. With 10 lines and a height of
  // 100 pixels, 6 whole lines fit and the range is 0 to 4.
  const int visible = std::max(1, viewport()->height() / kItemHeight);
  verticalScrollBar()->setRange(0, std::max(0, count() - visible));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
}

void TFichierListbox::EnsureVisible(int row) {
  if (row < 0)
    return;
  UpdateScrollBar();
  const int visible = std::max(1, viewport()->height() / kItemHeight);
  QScrollBar *bar = verticalScrollBar();
  if (row < bar->value())
    bar->setValue(row);
  else if (row >= bar->value() + visible)
    bar->setValue(row - visible + 1);
}

void TFichierListbox::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
}

void TFichierListbox::scrollContentsBy(int, int) { viewport()->update(); }

void TFichierListbox::paintEvent(QPaintEvent *) {
  QPainter painter(viewport());
  const int first = verticalScrollBar()->value();
  // The extra line covers one that is partly visible at the bottom. An empty list gives -1, so the
  // loop does not run.
  const int last = std::min(count() - 1, first + viewport()->height() / kItemHeight + 1);
  const int width = viewport()->width();
  const QPalette &pal = palette();
  for (int row = first; row <= last; ++row) {
    const QRect rect(0, (row - first) * kItemHeight, width, kItemHeight);
    const TFichierLine &line = m_lines.at(row);
    if (line.Selected) {
      painter.fillRect(rect, pal.brush(QPalette::Highlight));
      painter.setPen(pal.color(QPalette::HighlightedText));
    } else {
      painter.setPen(pal.color(QPalette::Text));
    }
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     line.Entry->Name());
    if (row == m_current && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = rect;
      focus.backgroundColor = pal.color(line.Selected ? QPalette::Highlight : QPalette::Base);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
}

void TFichierListbox::focusInEvent(QFocusEvent *event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TFichierListbox::focusOutEvent(QFocusEvent *event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void TFichierListbox::SelectRange(int from, int to) {
  // Without an anchor the range is the single line `to`. Rows are only added to the selection;
  // clearing the old one is up to the caller.
  if (from < 0)
    from = to;
  for (int row = std::min(from, to); row <= std::max(from, to); ++row)
    m_lines.setSelected(row, true);
}

// Extended selection, as the platform's list boxes do it: a plain move selects the one line,
// Shift extends from the anchor, Ctrl moves the focus only.
void TFichierListbox::MoveCurrent(int row, Qt::KeyboardModifiers modifiers) {
  if (row < 0 || row >= count())
    return;
  if (modifiers & Qt::ShiftModifier) {
    if (!(modifiers & Qt::ControlModifier))
      m_lines.setAllSelected(false);
    SelectRange(m_anchor, row);
  } else if (!(modifiers & Qt::ControlModifier)) {
    m_lines.setAllSelected(false);
    m_lines.setSelected(row, true);
    m_anchor = row;
  }
  m_current = row;
  EnsureVisible(row);
  viewport()->update();
}

void TFichierListbox::mousePressEvent(QMouseEvent *event) {
  // Noted for every button, since a drag can start with the right one too.
  m_downPoint = event->position().toPoint();
  m_dragStarted = false;
  if (event->button() != Qt::LeftButton)
    return;
  const int row = RowAt(m_downPoint);
  if (row < 0)
    return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  if ((mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier)) {
    m_lines.setSelected(row, !m_lines.isSelected(row));
    m_anchor = row;
    m_current = row;
    viewport()->update();
  } else if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier)) && m_lines.isSelected(row)) {
    // A press on a selected line keeps the selection, so that several lines can be dragged out;
    // the release without a drag makes it the only one.
    m_current = row;
    viewport()->update();
  } else {
    MoveCurrent(row, mods);
  }
}

void TFichierListbox::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && !m_dragStarted &&
      !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
    const int row = RowAt(m_downPoint);
    // The row is that of the press, not of the release. With one line selected there is nothing to
    // narrow down.
    if (row >= 0 && row == m_current && selectedCount() > 1)
      MoveCurrent(row, Qt::NoModifier);
  }
  UpdateCounts();
  CheckActive();
}

void TFichierListbox::mouseMoveEvent(QMouseEvent *event) {
  if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton)) || m_dragStarted)
    return;
  const QPoint delta = event->position().toPoint() - m_downPoint;
  // The axes are tested apart: a move of 10 by 0 starts the drag, one of 9 by 9 does not.
  if (std::abs(delta.x()) >= kDragThreshold || std::abs(delta.y()) >= kDragThreshold) {
    // Set before the call, which returns only when the drag is over, so that no second drag starts
    // meanwhile and the release keeps the selection.
    m_dragStarted = true;
    StartDragOut();
  }
}

void TFichierListbox::StartDragOut() {
  // The OnDrop handler appends, so paths left from an earlier drag would go out again.
  m_dragSource->Files.clear();
  m_dragSource->RunDrag(this);
}

void TFichierListbox::keyPressEvent(QKeyEvent *event) {
  const int visible = std::max(1, viewport()->height() / kItemHeight);
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  int row = -2;
  switch (event->key()) {
    case Qt::Key_Up: row = std::max(0, m_current - 1); break;
    case Qt::Key_Down: row = std::min(count() - 1, m_current + 1); break;
    case Qt::Key_PageUp: row = std::max(0, m_current - visible + 1); break;
    case Qt::Key_PageDown: row = std::min(count() - 1, std::max(0, m_current) + visible - 1); break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = count() - 1; break;
    case Qt::Key_Space:
      if (m_current >= 0) {
        if (mods & Qt::ControlModifier)
          m_lines.setSelected(m_current, !m_lines.isSelected(m_current));
        else
          MoveCurrent(m_current, mods);
        viewport()->update();
        // Reported at once because keyReleaseEvent has no case for Space.
        UpdateCounts();
        CheckActive();
      }
      return;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  // On an empty list `row` is -1 or 0, and MoveCurrent refuses the 0.
  if (row >= 0)
    MoveCurrent(row, mods);
}

void TFichierListbox::keyReleaseEvent(QKeyEvent *event) {
  // Releases made by auto-repeat are passed on, so a held key reports only once it is let go.
  if (event->isAutoRepeat() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QAbstractScrollArea::keyReleaseEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Delete:
      // With Shift held nothing is removed, yet the reports below still run.
      if (!(event->modifiers() & Qt::ShiftModifier) && KeyDelete)
        RemoveSelected();
      [[fallthrough]];
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
      UpdateCounts();
      CheckActive();
      break;
    default: QAbstractScrollArea::keyReleaseEvent(event);
  }
}

bool TFichierListbox::CanAcceptDrop(const QMimeData *data) const {
  return m_acceptFiles && !localFilesFromMimeData(data).isEmpty();
}

void TFichierListbox::AcceptDrop(const QMimeData *data) {
  if (!m_acceptFiles)
    return;
  const QStringList paths = localFilesFromMimeData(data);
  if (!paths.isEmpty())
    DropFiles(paths);
}

void TFichierListbox::dragEnterEvent(QDragEnterEvent *event) {
  // Files dragged out of this very list are not taken back.
  if (event->source() != this && CanAcceptDrop(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFichierListbox::dragMoveEvent(QDragMoveEvent *event) {
  // Each move event is answered anew, so the test made on entering is repeated.
  if (event->source() != this && CanAcceptDrop(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFichierListbox::dropEvent(QDropEvent *event) {
  if (event->source() == this || !CanAcceptDrop(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  AcceptDrop(event->mimeData());
}
