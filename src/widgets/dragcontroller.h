#pragma once
// TrDragController lets the user reorder the lines of an ordinary single-selection list by
// dragging a line with the mouse and dropping it on another line. It needs nothing from the
// list's owner: it watches the list, turns its mouse and keys into the four notifications of a
// drag list (begin, dragging, dropped, cancelled, each with the pointer in screen
// coordinates), marks the line under the pointer while the user drags, moves the line on drop
// and reports the move through OnItemMove. The text of a line and the data it carries move
// together.
//
// The controller serves the list only while the list is shown; a multiple-selection list is
// refused with a message box.

#include <QElapsedTimer>
#include <QListWidget>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

class TrDragController : public QObject {
  Q_OBJECT
public:
  // Sender is the list whose line moved.
  using TrMovedEvent = std::function<void(QListWidget *Sender, int FromIndex, int ToIndex)>;

  // The notifications of a drag list, numbered as the platform's.
  enum class TDragListNotification { BeginDrag = 1157, Dragging = 1158, Dropped = 1159, CancelDrag = 1160 };

  explicit TrDragController(QObject *owner = nullptr);
  ~TrDragController() override;

  QListWidget *ListBox() const { return m_box; }
  // Attaches `box` (none detaches). A list that allows more than one selected line is refused
  // and the controller stays as it was.
  void SetListBox(QListWidget *box);

  TrMovedEvent OnItemMove;

  // Moves the line at FromIndex to ToIndex (the lines between shift by one), then raises
  // OnItemMove; does nothing when an index is not a line of the list.
  virtual void MoveItem(QListWidget *Box, int FromIndex, int ToIndex);

  // Handles one notification of a drag on the attached list and answers as a drag list expects:
  // 1 to the begin notification (the drag may start), 0 otherwise.
  int DragListNotify(TDragListNotification kind, const QPoint &screenPos);

  // The line under `screenPos`, -1 over no line. With `autoScroll`, a pointer just above or
  // below the list scrolls it by one line (at most once every tenth of a second).
  int ItemFromPt(const QPoint &screenPos, bool autoScroll);

  // The line marked as drop target, -1 when none.
  int DropTarget() const { return m_dropTarget; }
  // The list is shown and drags on it are served.
  bool Active() const { return m_active; }
  // The mark drawn over the target line; hidden when no line is marked.
  QWidget *DropMark() const { return m_mark; }

  static QString RefusalText() { return QStringLiteral("Sorry, can't operate with ListBox where MultiSelect=True"); }
  static QString RefusalCaption() { return QStringLiteral("TrDragController Error"); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void detach();
  void setActive(bool active);
  // The line under a point of the list: the line count inside the list below its last line,
  // -1 outside the list.
  int itemAtPos(const QPoint &screenPos) const;
  int selectedLine() const;
  void updateTarget(const QPoint &screenPos);
  void drawMark(bool shown);
  void endMark();
  void makeDrop(const QPoint &screenPos);
  void cancelDrag();
  bool mouseEvent(QEvent *event);

  QPointer<QListWidget> m_box;
  const QObject *m_watchedBox = nullptr;
  const QObject *m_watchedViewport = nullptr;
  QPointer<QWidget> m_mark;
  int m_dropTarget = -1;
  bool m_active = false;
  // The mouse: a press on a line, then a drag once the pointer has moved far enough.
  bool m_pressed = false;
  bool m_dragging = false;
  QPoint m_pressPos;
  QPoint m_lastPos;
  // While dragging, the target is brought up to date even when the pointer rests, so that
  // resting just above or below the list keeps scrolling it.
  QTimer m_restTimer;
  QElapsedTimer m_lastScroll;
};
