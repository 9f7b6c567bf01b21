/*
 * Lets the user reorder a list's rows by dragging one with the left button. Event filters on the
 * list and its viewport drive it: mouseEvent turns presses, moves and releases into notifications,
 * and DragListNotify acts on them, from BeginDrag through Dragging to Dropped or CancelDrag. A
 * timer repeats Dragging while the pointer rests, so scrolling goes on without mouse movement. The
 * steps share the target row, -1 for none, and the pressed, dragging and active flags. One list is
 * attached at a time, and notifications are ignored while it is inactive.
 */
#include "widgets/dragcontroller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The mark over the drop target: a dotted focus frame on a yellow tint, letting the line's
// text show through and the mouse pass.
class TDropMark : public QWidget {
public:
  explicit TDropMark(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("DropMark"));
    hide();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 0, 90));
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    p.setPen(pen);
    // A one-pixel outline drawn on rect() itself would put its right and bottom lines just outside
    // the widget: at 100 wide the last column is 99, hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

constexpr int kRestInterval = 100;   // ms between updates while the pointer rests
constexpr int kScrollInterval = 100; // ms between two automatic scrolls

} // namespace

TrDragController::TrDragController(QObject *owner) : QObject(owner) {
  m_restTimer.setInterval(kRestInterval);
  connect(&m_restTimer, &QTimer::timeout, this, [this] { DragListNotify(TDragListNotification::Dragging, m_lastPos); });
}

TrDragController::~TrDragController() { detach(); }

void TrDragController::SetListBox(QListWidget *box) {
  if (box == m_box) {
    return;
  }
  // Checked before detach, so after a refusal the list attached earlier stays in use. A drop moves
  // one line, the selected one, which multiple selection would leave ambiguous.
  if (box && box->selectionMode() != QAbstractItemView::SingleSelection &&
      box->selectionMode() != QAbstractItemView::NoSelection) {
    QMessageBox refusal(QMessageBox::NoIcon, RefusalCaption(), RefusalText(), QMessageBox::Ok, box->window());
    refusal.setTextFormat(Qt::PlainText);
    refusal.exec();
    return;
  }
  detach();
  if (!box) {
    return;
  }
  m_box = box;
  m_watchedBox = box;
  m_watchedViewport = box->viewport();
  // The list's own dragging would compete with ours.
  box->setDragEnabled(false);
  box->installEventFilter(this);
  box->viewport()->installEventFilter(this);
  connect(box, &QObject::destroyed, this, [this] {
    // The list is going: nothing of it may be touched any more, and its mark goes with it.
    m_box.clear();
    detach();
  });
  m_mark = new TDropMark(box->viewport());
  setActive(box->isVisible());
}

// Serves the destructor, a change of list and the list's own destruction. In the last case m_box
// is already cleared, so the first block is skipped and only the controller's state is reset.
void TrDragController::detach() {
  if (!m_box.isNull()) {
    cancelDrag();
    m_box->removeEventFilter(this);
    m_box->viewport()->removeEventFilter(this);
    // Drops the destroyed connection too; otherwise the old list's end would later detach
    // whichever list had replaced it.
    disconnect(m_box, nullptr, this, nullptr);
    delete m_mark;
  }
  m_restTimer.stop();
  m_box = nullptr;
  m_watchedBox = nullptr;
  m_watchedViewport = nullptr;
  m_active = false;
  m_pressed = false;
  m_dragging = false;
  m_dropTarget = -1;
}

void TrDragController::setActive(bool active) {
  // The cancel comes before m_active changes: DragListNotify ignores everything while inactive,
  // and the mark and drag cursor would stay.
  if (!active) {
    cancelDrag();
  }
  m_active = active;
}

// ToIndex is the row the item has afterwards, counted once it has been taken out. In A B C D,
// moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C. An index out of range changes
// nothing and calls nothing; equal indices move nothing but still call OnItemMove.
void TrDragController::MoveItem(QListWidget *Box, int FromIndex, int ToIndex) {
  if (!Box || FromIndex < 0 || FromIndex >= Box->count() || ToIndex < 0 || ToIndex >= Box->count()) {
    return;
  }
  if (FromIndex != ToIndex) {
    QListWidgetItem *item = Box->takeItem(FromIndex);
    Box->insertItem(ToIndex, item);
  }
  if (OnItemMove) {
    OnItemMove(Box, FromIndex, ToIndex);
  }
}

int TrDragController::selectedLine() const {
  if (!m_box) {
    return -1;
  }
  const QList<QListWidgetItem *> selected = m_box->selectedItems();
  return selected.isEmpty() ? -1 : m_box->row(selected.first());
}

// Unlike ItemFromPt, tells blank space below the rows (the row count) from a point outside the
// viewport (-1). Needs an attached list.
int TrDragController::itemAtPos(const QPoint &screenPos) const {
  QWidget *viewport = m_box->viewport();
  const QPoint p = viewport->mapFromGlobal(screenPos);
  if (!viewport->rect().contains(p)) {
    return -1;
  }
  const QModelIndex index = m_box->indexAt(p);
  return index.isValid() ? index.row() : m_box->count();
}

// Gives the row under the pointer, or -1 over blank space or outside. With autoScroll, a pointer
// straight above or below the viewport also scrolls one step.
int TrDragController::ItemFromPt(const QPoint &screenPos, bool autoScroll) {
  if (!m_box) {
    return -1;
  }
  QWidget *viewport = m_box->viewport();
  const QPoint p = viewport->mapFromGlobal(screenPos);
  if (viewport->rect().contains(p)) {
    const QModelIndex index = m_box->indexAt(p);
    return index.isValid() ? index.row() : -1;
  }
  const bool besides = p.x() >= 0 && p.x() < viewport->width();
  // Mouse moves can come much faster than the timer, so the time since the last scroll sets the
  // pace; the first scroll need not wait.
  if (autoScroll && besides && (!m_lastScroll.isValid() || m_lastScroll.elapsed() >= kScrollInterval)) {
    QScrollBar *bar = m_box->verticalScrollBar();
    if (p.y() < 0) {
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      m_lastScroll.start();
    } else if (p.y() >= viewport->height()) {
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      m_lastScroll.start();
    }
  }
  return -1;
}

// The result matters for BeginDrag alone: 1 accepts the drag, 0 refuses it.
int TrDragController::DragListNotify(TDragListNotification kind, const QPoint &screenPos) {
  if (!m_box || !m_active) {
    return 0;
  }
  switch (kind) {
    case TDragListNotification::BeginDrag:
      m_dropTarget = -1;
      m_box->viewport()->setCursor(Qt::DragMoveCursor);
      return 1;
    case TDragListNotification::Dragging: updateTarget(screenPos); return 0;
    case TDragListNotification::Dropped:
      // With no target the drop only restores the cursor. Otherwise endMark runs first, while the
      // target and the selected row still have their numbers from before the move.
      if (m_dropTarget == -1) {
        m_box->viewport()->unsetCursor();
      } else {
        endMark();
        makeDrop(screenPos);
      }
      return 0;
    case TDragListNotification::CancelDrag: endMark(); return 0;
  }
  return 0;
}

void TrDragController::updateTarget(const QPoint &screenPos) {
  int i = itemAtPos(screenPos);
  // An unchanged target needs no repainting, but outside the viewport, where both are -1,
  // ItemFromPt must still be called to keep the list scrolling.
  if (i == m_dropTarget) {
    i = ItemFromPt(screenPos, true);
    if (i == m_dropTarget) {
      return;
    }
  }
  const int selected = selectedLine();
  // The selected row is never marked as a target, since dropping a line on itself moves nothing.
  if (m_dropTarget >= 0 && m_dropTarget != selected) {
    drawMark(false);
  }
  m_dropTarget = ItemFromPt(screenPos, true);
  if (m_dropTarget >= 0 && m_dropTarget != selected) {
    drawMark(true);
  }
}

void TrDragController::drawMark(bool shown) {
  if (!m_mark) {
    return;
  }
  if (shown) {
    // visualItemRect answers in viewport coordinates, and the mark is the viewport's child, so the
    // rectangle fits as it is.
    m_mark->setGeometry(m_box->visualItemRect(m_box->item(m_dropTarget)));
    m_mark->raise();
    m_mark->show();
  } else {
    m_mark->hide();
  }
}

void TrDragController::endMark() {
  if (m_dropTarget >= 0 && m_dropTarget < m_box->count() && m_dropTarget != selectedLine()) {
    drawMark(false);
  }
  m_box->viewport()->unsetCursor();
  m_dropTarget = -1;
}

// Looks the row up again at the release point, because endMark has already reset the target. The
// source is the selected line: moves are kept from the list during the drag, so it is still the
// line pressed.
void TrDragController::makeDrop(const QPoint &screenPos) {
  int t = ItemFromPt(screenPos, false);
  if (t == m_box->count()) {
    t = m_box->count() - 1;
  }
  MoveItem(m_box, selectedLine(), t);
  // Released off the rows: MoveItem has refused the -1, and the selection is cleared.
  if (t < 0) {
    m_box->setCurrentRow(-1);
    m_box->clearSelection();
  } else {
    m_box->setCurrentRow(t);
  }
}

// Harmless when nothing is dragged: it then only forgets the press and stops the timer.
void TrDragController::cancelDrag() {
  m_pressed = false;
  m_restTimer.stop();
  if (m_dragging) {
    m_dragging = false;
    DragListNotify(TDragListNotification::CancelDrag, m_lastPos);
  }
}

bool TrDragController::mouseEvent(QEvent *event) {
  auto *mouse = static_cast<QMouseEvent *>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // The list selects the line pressed; a drag may follow. A press soon after a click on the
      // same line comes as a double click, and may start a drag all the same.
      if (mouse->button() == Qt::LeftButton && m_box->indexAt(mouse->position().toPoint()).isValid()) {
        m_pressed = true;
        m_pressPos = global;
      }
      return false;
    case QEvent::MouseMove:
      // Also ignores moves when the left button is no longer down, as when its release went
      // elsewhere.
      if (!m_pressed || !(mouse->buttons() & Qt::LeftButton)) {
        return false;
      }
      m_lastPos = global;
      if (!m_dragging) {
        // With a start distance of 10, a move of 6 across and 3 down (9) is still a click; 6 and 4
        // (10) begins the drag.
        if ((global - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
          return true;
        }
        if (DragListNotify(TDragListNotification::BeginDrag, m_pressPos) == 0) {
          m_pressed = false;
          return true;
        }
        m_dragging = true;
        m_restTimer.start();
      }
      DragListNotify(TDragListNotification::Dragging, global);
      // Eaten, so that the list's selection does not follow the pointer.
      return true;
    case QEvent::MouseButtonRelease:
      if (mouse->button() != Qt::LeftButton || !m_pressed) {
        return false;
      }
      m_pressed = false;
      // No drag began, so the list gets the release and the gesture remains an ordinary click.
      if (!m_dragging) {
        return false;
      }
      m_dragging = false;
      m_restTimer.stop();
      DragListNotify(TDragListNotification::Dropped, global);
      return true;
    default: return false;
  }
}

bool TrDragController::eventFilter(QObject *watched, QEvent *event) {
  // Compared as plain objects: a list being destroyed still sends events (its focus going)
  // while it is no longer a list.
  if (m_box.isNull()) {
    return QObject::eventFilter(watched, event);
  }
  // A scroll area receives mouse events on its viewport, but keys, focus, show and hide on itself,
  // hence the two branches.
  if (watched == m_watchedViewport) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
        if (m_active && mouseEvent(event)) {
          return true;
        }
        break;
      default: break;
    }
  } else if (watched == m_watchedBox) {
    switch (event->type()) {
      case QEvent::Show: setActive(true); break;
      case QEvent::Hide: setActive(false); break;
      case QEvent::FocusOut: cancelDrag(); break;
      // Accepting the override makes Qt deliver Escape as an ordinary key press, and the KeyPress
      // case then cancels the drag.
      case QEvent::ShortcutOverride:
        // Escape ends the drag before any Escape shortcut of the window sees it.
        if (m_dragging && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
          event->accept();
          return true;
        }
        break;
      case QEvent::KeyPress:
        if (m_dragging && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
          cancelDrag();
          return true;
        }
        break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}
