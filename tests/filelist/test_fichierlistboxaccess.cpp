// The file list as assistive technology reads it through Qt's accessibility: a list whose
// children are its lines, by name, with their selected and current states, following the
// list as lines come, go and change.
#include "fichierlistboxseam.h"
#include "filelist/fichierlistbox.h"
#include "listentries.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// What a screen reader reads of each line, in order: "name [selected] [current] [focused]".
QStringList Read(QAccessibleInterface *list) {
  QStringList lines;
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface *line = list->child(i);
    if (!line) {
      lines.append(QStringLiteral("(none)"));
      continue;
    }
    QString text = line->text(QAccessible::Name);
    const QAccessible::State state = line->state();
    if (state.selected)
      text += QStringLiteral(" selected");
    if (state.active)
      text += QStringLiteral(" current");
    if (state.focused)
      text += QStringLiteral(" focused");
    lines.append(text);
  }
  return lines;
}

} // namespace

class TestFichierListboxAccess : public QObject {
  Q_OBJECT

private slots:
  void linesReadByName();
  void statesFollowTheList_data();
  void statesFollowTheList();
  void currentLineFollowsTheKeyboard();
  void linesOnScreenAndOff();
};

void TestFichierListboxAccess::linesReadByName() {
  TFichierListbox list;
  list.resize(200, 100);
  for (const char *path : {"/photos/été/b.jpg", "/photos/a.png", "/autres/c.jpeg"})
    list.AddFichier(Entry(QString::fromUtf8(path)), false);
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&list);
  QVERIFY(face);
  QCOMPARE(face->role(), QAccessible::List);
  QVERIFY(face->state().multiSelectable);
  // Unnamed by its program, the list is read by its hint (which counts its lines).
  QVERIFY(!face->text(QAccessible::Name).isEmpty());
  QCOMPARE(face->childCount(), 3);
  const QStringList names{"a.png", "b.jpg", "c.jpeg"};
  const QStringList paths{"/photos/a.png", "/photos/été/b.jpg", "/autres/c.jpeg"};
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface *line = face->child(i);
    QVERIFY(line);
    QCOMPARE(line->role(), QAccessible::ListItem);
    QCOMPARE(line->text(QAccessible::Name), names[i]);
    QCOMPARE(line->text(QAccessible::Description), paths[i]);
    QCOMPARE(line->parent(), face);
    QCOMPARE(face->indexOfChild(line), i);
    QVERIFY(line->state().selectable);
    // Asked twice, a line is the same object, as screen readers expect.
    QCOMPARE(face->child(i), line);
  }
  QCOMPARE(face->child(3), nullptr);
  QCOMPARE(face->child(-1), nullptr);

  // The list's changes reach the reader: a line added takes its sorted place, cleared lines go.
  list.AddFichier(Entry(QStringLiteral("/0.jpg")), false);
  QCOMPARE(face->childCount(), 4);
  QCOMPARE(face->child(0)->text(QAccessible::Name), QStringLiteral("0.jpg"));
  QCOMPARE(face->child(1)->text(QAccessible::Name), QStringLiteral("a.png"));
  list.ClearAll();
  QCOMPARE(face->childCount(), 0);
  QCOMPARE(face->child(0), nullptr);
}

void TestFichierListboxAccess::statesFollowTheList_data() {
  QTest::addColumn<int>("active");
  QTest::addColumn<QList<int>>("alsoSelected");
  QTest::addColumn<bool>("focus");
  QTest::addColumn<QStringList>("read");
  QTest::newRow("current, no focus") << 1 << QList<int>{} << false
                                     << QStringList{"a.jpg", "b.jpg selected current", "c.jpg"};
  QTest::newRow("current with focus") << 2 << QList<int>{} << true
                                      << QStringList{"a.jpg", "b.jpg", "c.jpg selected current focused"};
  QTest::newRow("several selected") << 0 << QList<int>{2} << true
                                    << QStringList{"a.jpg selected current focused", "b.jpg", "c.jpg selected"};
  QTest::newRow("none current") << -1 << QList<int>{1} << true << QStringList{"a.jpg", "b.jpg selected", "c.jpg"};
}

void TestFichierListboxAccess::statesFollowTheList() {
  QFETCH(int, active);
  QFETCH(QList<int>, alsoSelected);
  QFETCH(bool, focus);
  QFETCH(QStringList, read);
  // The list beside another control, in an active window.
  QWidget window;
  auto *other = new QLineEdit(&window);
  auto *list = new TFichierListbox(&window);
  list->setGeometry(0, 30, 200, 100);
  for (const char *name : {"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"})
    list->AddFichier(Entry(QString::fromLatin1(name)), false);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  (focus ? static_cast<QWidget *>(list) : other)->setFocus();
  QCOMPARE(list->hasFocus(), focus);
  FichierListboxTestSeam::SetActive(*list, active);
  list->SelectAll(false); // only the current line stays selected
  for (int row : alsoSelected)
    FichierListboxTestSeam::SetSelected(*list, row, true);
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
  QCOMPARE(Read(face), read);
  // The focused line is the one a reader asks the list for.
  QAccessibleInterface *focused = face->focusChild();
  if (focus && active >= 0)
    QCOMPARE(focused, face->child(active));
  else
    QCOMPARE(focused, nullptr);
}

void TestFichierListboxAccess::currentLineFollowsTheKeyboard() {
  TFichierListbox list;
  list.resize(200, 100);
  for (const char *name : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"})
    list.AddFichier(Entry(QString::fromLatin1(name)), false);
  list.show();
  list.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&list));
  list.setFocus();
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&list);
  QCOMPARE(Read(face), (QStringList{"a.jpg selected current focused", "b.jpg", "c.jpg"}));
  // The user moves down with the keyboard, then adds the last line to the selection.
  QTest::keyClick(&list, Qt::Key_Down);
  QCOMPARE(Read(face), (QStringList{"a.jpg", "b.jpg selected current focused", "c.jpg"}));
  QCOMPARE(face->focusChild(), face->child(1));
  QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
  QCOMPARE(Read(face), (QStringList{"a.jpg", "b.jpg selected", "c.jpg selected current focused"}));
}

void TestFichierListboxAccess::linesOnScreenAndOff() {
  // A list taller than its box: the lines in sight have their place on the screen, the others
  // are off screen.
  TFichierListbox list;
  list.resize(200, 5 * TFichierListbox::kItemHeight + 4);
  for (int i = 0; i < 40; ++i)
    list.AddFichier(Entry(QStringLiteral("/p/%1.jpg").arg(i, 2, 10, QLatin1Char('0'))), false);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&list);
  QAccessibleInterface *first = face->child(0);
  QAccessibleInterface *last = face->child(39);
  QVERIFY(!first->state().offscreen);
  QVERIFY(last->state().offscreen);
  const QRect place = first->rect();
  QVERIFY(!place.isEmpty());
  QVERIFY(face->rect().contains(place));
  // The point under the first line is that line, as a reader's pointer finds it.
  QCOMPARE(face->childAt(place.center().x(), place.center().y()), first);
  QCOMPARE(face->childAt(place.center().x(), place.center().y() + TFichierListbox::kItemHeight), face->child(1));
}

QTEST_MAIN(TestFichierListboxAccess)
#include "test_fichierlistboxaccess.moc"
