// Reordering a list by dragging its lines: mouse drags on a shown list, the four notifications
// handled one by one, the drop mark, and attaching, hiding and losing the list.
#include "widgets/dragcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

namespace {

using Move = std::tuple<QListWidget *, int, int>;

// A shown window with one list of the given lines, each carrying its position as data.
struct Fixture {
  // Members are destroyed in reverse order: the controller goes first, then the window with the
  // list it owns.
  QWidget window;
  QListWidget *list;
  TrDragController controller;
  std::vector<Move> moves;

  explicit Fixture(int lines = 5) {
    window.setGeometry(100, 100, 240, 300);
    list = new QListWidget(&window);
    list->setGeometry(10, 10, 200, 257);
    for (int i = 0; i < lines; ++i) {
      auto *item = new QListWidgetItem(QStringLiteral("Ligne %1").arg(i), list);
      item->setData(Qt::UserRole, i);
    }
    controller.SetListBox(list);
    // Records what the controller reports, including a drop of a line on itself, which comes as
    // equal positions.
    controller.OnItemMove = [this](QListWidget *box, int from, int to) { moves.emplace_back(box, from, to); };
    // The list has to be on screen before a drag, since the controller does not serve a hidden
    // one.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }

  QStringList Texts() const {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
      texts.append(list->item(i)->text());
    return texts;
  }
};

// A point of line `row` of `list`, in screen coordinates.
QPoint LinePoint(QListWidget *list, int row, int dx = 0) {
  // The point lies 20 pixels in from the line's left edge, at mid-height. dx shifts it sideways on
  // the same line: 40 gives 60 pixels in.
  const QRect r = list->visualItemRect(list->item(row));
  return list->viewport()->mapToGlobal(QPoint(r.left() + 20 + dx, r.center().y()));
}

// Delivers the event to the viewport at once, without the real pointer, so its effect can be
// checked on the next line. A move has no button of its own; the held ones are in `buttons`.
void SendMouse(QListWidget *list, QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons) {
  QWidget *viewport = list->viewport();
  QMouseEvent event(type, viewport->mapFromGlobal(global), global,
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

// Presses at `from` and moves in steps to `to`, leaving the button down.
void PressAndPull(QListWidget *list, const QPoint &from, const QPoint &to) {
  SendMouse(list, QEvent::MouseButtonPress, from, Qt::LeftButton);
  // The last step, i = 8, lands exactly on `to`, so the drop target can be checked before the
  // release.
  for (int i = 1; i <= 8; ++i)
    SendMouse(list, QEvent::MouseMove, from + (to - from) * i / 8, Qt::LeftButton);
}

// No button is held any more once the left one is released, hence NoButton as the state.
void Release(QListWidget *list, const QPoint &at) { SendMouse(list, QEvent::MouseButtonRelease, at, Qt::NoButton); }

} // namespace

// Each test builds its own Fixture, so none depends on another's order or leftovers. Some drive
// the controller with mouse events on the viewport, others call DragListNotify or MoveItem
// directly.
class TestDragController : public QObject {
  Q_OBJECT

private slots:
  void thirdLineDraggedOntoTheFirst() {
    Fixture f;
    const QPoint to = LinePoint(f.list, 0);
    // The button stays down after this, because the drop clears the target and the mark that are
    // checked next.
    PressAndPull(f.list, LinePoint(f.list, 2), to);
    // While dragging: the target line is marked and the dragged line stays selected.
    QCOMPARE(f.controller.DropTarget(), 0);
    QVERIFY(f.controller.DropMark()->isVisible());
    QCOMPARE(f.controller.DropMark()->geometry(), f.list->visualItemRect(f.list->item(0)));
    QCOMPARE(f.list->currentRow(), 2);
    QCOMPARE(f.list->viewport()->cursor().shape(), Qt::DragMoveCursor);
    Release(f.list, to);
    // Taking row 2 out of 0 1 2 3 4 and putting it at 0 gives 2 0 1 3 4: the lines passed over go
    // down by one.
    QCOMPARE(f.Texts(), (QStringList{"Ligne 2", "Ligne 0", "Ligne 1", "Ligne 3", "Ligne 4"}));
    QCOMPARE(f.list->item(0)->data(Qt::UserRole).toInt(), 2); // the data moved with the text
    QCOMPARE(f.list->currentRow(), 0);
    QVERIFY(f.list->item(0)->isSelected());
    QCOMPARE(f.moves, (std::vector<Move>{{f.list, 2, 0}}));
    QVERIFY(!f.controller.DropMark()->isVisible());
    QCOMPARE(f.controller.DropTarget(), -1);
    QCOMPARE(f.list->viewport()->cursor().shape(), Qt::ArrowCursor);
  }

  void lineDroppedOnItselfMovesNothing() {
    Fixture f;
    const QPoint to = LinePoint(f.list, 1, 40);
    PressAndPull(f.list, LinePoint(f.list, 1), to);
    QCOMPARE(f.controller.DropTarget(), 1);
    QVERIFY(!f.controller.DropMark()->isVisible()); // the dragged line is never marked
    Release(f.list, to);
    QCOMPARE(f.Texts(), (QStringList{"Ligne 0", "Ligne 1", "Ligne 2", "Ligne 3", "Ligne 4"}));
    // The drop is still reported, so a handler of OnItemMove has to expect from and to being
    // equal.
    QCOMPARE(f.moves, (std::vector<Move>{{f.list, 1, 1}}));
    QCOMPARE(f.list->currentRow(), 1);
  }

  void escapeCancelsTheDrag() {
    Fixture f;
    const QPoint to = LinePoint(f.list, 0);
    PressAndPull(f.list, LinePoint(f.list, 3), to);
    QVERIFY(f.controller.DropMark()->isVisible());
    // The key goes to the list itself, whereas the mouse events go to its viewport. The button is
    // still down at this point.
    QTest::keyClick(f.list, Qt::Key_Escape);
    QVERIFY(!f.controller.DropMark()->isVisible());
    QCOMPARE(f.controller.DropTarget(), -1);
    Release(f.list, to);
    QCOMPARE(f.Texts(), (QStringList{"Ligne 0", "Ligne 1", "Ligne 2", "Ligne 3", "Ligne 4"}));
    QVERIFY(f.moves.empty());
    QCOMPARE(f.list->currentRow(), 3);
  }

  void dropOverNoLineMovesNothing() {
    Fixture f;
    // Below the last line, inside the list.
    const QPoint to = f.list->viewport()->mapToGlobal(QPoint(30, f.list->viewport()->height() - 5));
    // The point is inside the viewport but on no line, which relies on five lines not filling the
    // list's height.
    PressAndPull(f.list, LinePoint(f.list, 1), to);
    QCOMPARE(f.controller.DropTarget(), -1);
    QVERIFY(!f.controller.DropMark()->isVisible());
    Release(f.list, to);
    QVERIFY(f.moves.empty());
    QCOMPARE(f.list->currentRow(), 1);
  }

  void aShortPullIsAClickNotADrag() {
    Fixture f;
    const QPoint from = LinePoint(f.list, 2);
    // Two pixels stay below the distance that starts a drag. Unlike the drop on the same line,
    // this gives no notification at all, not even {2, 2}.
    PressAndPull(f.list, from, from + QPoint(2, 0));
    Release(f.list, from + QPoint(2, 0));
    QVERIFY(f.moves.empty());
    QCOMPARE(f.list->currentRow(), 2);
  }

  // The notifications as a drag list sends them, without the mouse.
  void notificationsOneByOne() {
    Fixture f;
    using N = TrDragController::TDragListNotification;
    // No mouse press selects the line here, so the test makes it current before BeginDrag.
    f.list->setCurrentRow(4);
    // 1 accepts the drag. The other notifications answer 0, and so does BeginDrag when the list is
    // hidden.
    QCOMPARE(f.controller.DragListNotify(N::BeginDrag, LinePoint(f.list, 4)), 1);
    QCOMPARE(f.controller.DropTarget(), -1);
    QCOMPARE(f.controller.DragListNotify(N::Dragging, LinePoint(f.list, 1)), 0);
    QCOMPARE(f.controller.DropTarget(), 1);
    QVERIFY(f.controller.DropMark()->isVisible());
    // Out of the list to the left: no target, the mark is erased.
    QCOMPARE(f.controller.DragListNotify(N::Dragging, f.list->mapToGlobal(QPoint(-30, 20))), 0);
    QCOMPARE(f.controller.DropTarget(), -1);
    QVERIFY(!f.controller.DropMark()->isVisible());
    QCOMPARE(f.controller.DragListNotify(N::Dragging, LinePoint(f.list, 2)), 0);
    QCOMPARE(f.controller.DropTarget(), 2);
    // Dropped: the line goes where the pointer is at the drop.
    QCOMPARE(f.controller.DragListNotify(N::Dropped, LinePoint(f.list, 2)), 0);
    // Row 4 taken out leaves 0 1 2 3; put back at index 2 it gives 0 1 4 2 3.
    QCOMPARE(f.Texts(), (QStringList{"Ligne 0", "Ligne 1", "Ligne 4", "Ligne 2", "Ligne 3"}));
    QCOMPARE(f.moves, (std::vector<Move>{{f.list, 4, 2}}));
    QCOMPARE(f.list->currentRow(), 2);
    QVERIFY(!f.controller.DropMark()->isVisible());
    // Cancelled after a target was marked: nothing moves.
    f.controller.DragListNotify(N::BeginDrag, LinePoint(f.list, 2));
    f.controller.DragListNotify(N::Dragging, LinePoint(f.list, 0));
    QVERIFY(f.controller.DropMark()->isVisible());
    QCOMPARE(f.controller.DragListNotify(N::CancelDrag, LinePoint(f.list, 0)), 0);
    QVERIFY(!f.controller.DropMark()->isVisible());
    QCOMPARE(f.controller.DropTarget(), -1);
    // The one move is still {4, 2} from the drop above; the record is not cleared between the
    // steps.
    QCOMPARE(f.moves.size(), size_t(1));
    // A drop whose pointer has left every line although a target was marked: no move, and
    // the list is left without a selected line.
    f.controller.DragListNotify(N::BeginDrag, LinePoint(f.list, 2));
    f.controller.DragListNotify(N::Dragging, LinePoint(f.list, 0));
    f.controller.DragListNotify(N::Dropped, f.list->mapToGlobal(QPoint(-30, 20)));
    QCOMPARE(f.moves.size(), size_t(1));
    QVERIFY(f.list->selectedItems().isEmpty());
  }

  void restingBelowTheListScrollsIt() {
    // Forty lines overflow the 257-pixel list, which gives the scroll bar a range to move in.
    Fixture f(40);
    QScrollBar *bar = f.list->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    using N = TrDragController::TDragListNotification;
    f.list->setCurrentRow(0);
    f.controller.DragListNotify(N::BeginDrag, LinePoint(f.list, 0));
    // Four pixels under the viewport's bottom edge: on no line, so the target is -1, yet near
    // enough to make the list scroll.
    const QPoint below = f.list->viewport()->mapToGlobal(QPoint(30, f.list->viewport()->height() + 4));
    f.controller.DragListNotify(N::Dragging, below);
    QVERIFY(bar->value() > 0);
    QCOMPARE(f.controller.DropTarget(), -1);
    // Resting there goes on scrolling, a line at a time.
    const int first = bar->value();
    // The condition is evaluated again and again with events running in between, so ItemFromPt is
    // asked repeatedly about the same resting point. The bar is compared only in a try where it
    // answered -1.
    QTRY_VERIFY(f.controller.ItemFromPt(below, true) == -1 && bar->value() > first);
    f.controller.DragListNotify(N::CancelDrag, below);
  }

  void moveItemOutsideTheListDoesNothing_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Five lines have rows 0 to 4, so -1 and 5 are the nearest wrong values. Each case pairs one
    // of them with a valid row, which shows that either end alone is enough to refuse the move.
    QTest::newRow("from before") << -1 << 2;
    QTest::newRow("to after") << 1 << 5;
    QTest::newRow("from after") << 5 << 0;
  }

  void moveItemOutsideTheListDoesNothing() {
    QFETCH(int, from);
    QFETCH(int, to);
    Fixture f;
    f.controller.MoveItem(f.list, from, to);
    QVERIFY(f.moves.empty());
    QCOMPARE(f.Texts().first(), QStringLiteral("Ligne 0"));
  }

  void multipleSelectionIsRefused() {
    Fixture f;
    auto *multi = new QListWidget(&f.window);
    multi->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QString text;
    QString caption;
    // SetListBox does not return while its message box is open, so the answer is arranged
    // beforehand: the timer fires in the box's own event loop. The click on OK ends that loop, and
    // the texts captured by reference are compared afterwards.
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      QVERIFY(box);
      text = box->text();
      caption = box->windowTitle();
      box->button(QMessageBox::Ok)->click();
    });
    f.controller.SetListBox(multi);
    QCOMPARE(text, QStringLiteral("Sorry, can't operate with ListBox where MultiSelect=True"));
    QCOMPARE(caption, QStringLiteral("TrDragController Error"));
    // A refused list does not replace the attached one.
    QCOMPARE(f.controller.ListBox(), f.list);
    // The first list is still served.
    const QPoint to = LinePoint(f.list, 0);
    PressAndPull(f.list, LinePoint(f.list, 1), to);
    Release(f.list, to);
    QCOMPARE(f.moves.size(), size_t(1));
  }

  void twoListsOfOneParentAreBothServed() {
    Fixture f;
    auto *other = new QListWidget(&f.window);
    other->setGeometry(10, 10, 100, 120);
    // Moved aside so that the two lists do not overlap in the window.
    f.list->setGeometry(120, 10, 100, 257);
    for (const char *text : {"un", "deux", "trois"})
      other->addItem(QString::fromUtf8(text));
    TrDragController second;
    second.SetListBox(other);
    std::vector<Move> otherMoves;
    second.OnItemMove = [&](QListWidget *box, int from, int to) { otherMoves.emplace_back(box, from, to); };
    // A child added to a window already shown stays hidden until it is shown itself, and a hidden
    // list is not served.
    other->show();
    QPoint to = LinePoint(other, 0);
    PressAndPull(other, LinePoint(other, 2), to);
    Release(other, to);
    to = LinePoint(f.list, 4);
    PressAndPull(f.list, LinePoint(f.list, 0), to);
    Release(f.list, to);
    // Each record holds its own list's move alone, so neither controller reacted to the other's
    // drag.
    QCOMPARE(otherMoves, (std::vector<Move>{{other, 2, 0}}));
    QCOMPARE(f.moves, (std::vector<Move>{{f.list, 0, 4}}));
    QCOMPARE(other->item(0)->text(), QStringLiteral("trois"));
  }

  void hiddenListIsNotServedUntilShownAgain() {
    Fixture f;
    QVERIFY(f.controller.Active());
    using N = TrDragController::TDragListNotification;
    f.window.hide();
    QVERIFY(!f.controller.Active());
    // The same notification answers 1 on a visible list.
    QCOMPARE(f.controller.DragListNotify(N::BeginDrag, QPoint()), 0);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QVERIFY(f.controller.Active());
    const QPoint to = LinePoint(f.list, 0);
    PressAndPull(f.list, LinePoint(f.list, 3), to);
    f.window.hide(); // hidden in the middle of a drag: cancelled
    QVERIFY(!f.controller.DropMark()->isVisible());
    Release(f.list, to);
    QVERIFY(f.moves.empty());
  }

  void destroyedListIsLetGo() {
    Fixture f;
    // f.list dangles from here on, so the rest works on a new list. Deleting a child also takes it
    // out of its parent, so the window does not delete it again.
    delete f.list;
    QCOMPARE(f.controller.ListBox(), nullptr);
    // Another list attached is the one reordered; once let go, a drag on it moves nothing.
    QListWidget again(&f.window);
    // Although the window is its parent, this list lives on the stack. Declared after the fixture,
    // it is destroyed first and leaves the window before the window goes.
    again.setGeometry(10, 10, 200, 257);
    again.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    again.show();
    // OnItemMove belongs to the controller, not to the list, so moves on the new list reach the
    // same record.
    f.controller.SetListBox(&again);
    PressAndPull(&again, LinePoint(&again, 2), LinePoint(&again, 0));
    Release(&again, LinePoint(&again, 0));
    QCOMPARE(f.moves, (std::vector<Move>{{&again, 2, 0}}));
    QCOMPARE(again.item(0)->text(), QStringLiteral("c"));
    f.controller.SetListBox(nullptr);
    PressAndPull(&again, LinePoint(&again, 2), LinePoint(&again, 0));
    Release(&again, LinePoint(&again, 0));
    // The second drag is identical to the first. Had it been served, b would have left row 2 for
    // the top; the order stays c a b.
    QCOMPARE(f.moves.size(), size_t(1));
    QCOMPARE(again.item(0)->text(), QStringLiteral("c"));
    QCOMPARE(again.item(2)->text(), QStringLiteral("b"));
  }
};

// The test class is declared in a source file, so the code moc generates for its slots has to be
// included here as well.
QTEST_MAIN(TestDragController)
#include "test_dragcontroller.moc"
