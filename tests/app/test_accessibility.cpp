// The main window as assistive technology and a keyboard-only user meet it: through Qt's
// accessibility, as a screen reader walks it, every button and box has a name and the file
// list's lines are read by their names; Tab alone reaches every control.
#include "app/startup.h"
#include "filelist/fichierlistbox.h"
#include "pagecontrols.h"
#include "print/videframe.h"
#include "programwindow.h"
#include "testfiles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// Every interface below `face` that a screen reader would reach, in the tree's order.
void Walk(QAccessibleInterface *face, QList<QAccessibleInterface *> &out) {
  out.append(face);
  for (int i = 0; i < face->childCount(); ++i)
    if (QAccessibleInterface *child = face->child(i))
      Walk(child, out);
}

bool IsControlRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::List: return true;
    default: return false;
  }
}

QString Describe(const QAccessibleInterface *face) {
  const QObject *object = face->object();
  const QObject *parent = object ? object->parent() : nullptr;
  return QStringLiteral("%1 (%2, role %3, in %4 %5)")
      .arg(object ? object->objectName() : QString(), object ? object->metaObject()->className() : "",
           QString::number(int(face->role())), parent ? parent->objectName() : QString(),
           parent ? parent->metaObject()->className() : "");
}

} // namespace

class TestAccessibility : public QObject {
  Q_OBJECT
  QTranslator m_french;
  QTemporaryDir m_dir;

private slots:
  void initTestCase();
  void everyControlHasAName();
  void fileListLinesReadByName();
  void tabReachesEveryControl();

private:
  // The window as the user sees it once photos are dropped on it: the print page with its
  // options, the first photo shown.
  void DropPhotos(ProgramWindow &program);
};

void TestAccessibility::initTestCase() {
  SetUpApplication(m_french);
  QVERIFY(m_dir.isValid());
  QImage picture(48, 32, QImage::Format_RGB32);
  picture.fill(QColor(30, 120, 200));
  for (const char *name : {"plage.jpg", "montagne.jpg", "forêt.jpg"}) {
    QFile file(m_dir.filePath(QString::fromUtf8(name)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MakeJpeg(picture));
  }
}

void TestAccessibility::DropPhotos(ProgramWindow &program) {
  TFichierListbox *list = &program.page->List();
  QSignalSpy ended(list, &TFichierListbox::OpenEnd);
  program.page->FilesDropped(CommandLineDrop({m_dir.path()}, QDir::currentPath()));
  QVERIFY(ended.wait(10000));
  QCOMPARE(list->count(), 3);
  QVERIFY(QTest::qWaitFor([&] { return !Control<TVideFrame>(*program.page, "VideFrame")->isVisible(); }, 5000));
}

void TestAccessibility::everyControlHasAName() {
  ProgramWindow program;
  DropPhotos(program);
  QList<QAccessibleInterface *> all;
  Walk(QAccessible::queryAccessibleInterface(&program.form), all);
  QStringList unnamed;
  int controls = 0;
  for (QAccessibleInterface *face : std::as_const(all)) {
    if (!IsControlRole(face->role()) || face->state().invisible)
      continue;
    ++controls;
    if (face->text(QAccessible::Name).trimmed().isEmpty())
      unnamed.append(Describe(face));
  }
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
  // The window has its buttons, boxes and list in the tree, not an empty shell.
  QVERIFY(controls > 10);
}

void TestAccessibility::fileListLinesReadByName() {
  ProgramWindow program;
  DropPhotos(program);
  // Found from the window down, as a screen reader finds it.
  QList<QAccessibleInterface *> all;
  Walk(QAccessible::queryAccessibleInterface(&program.form), all);
  QAccessibleInterface *list = nullptr;
  for (QAccessibleInterface *face : std::as_const(all))
    if (face->object() == &program.page->List())
      list = face;
  QVERIFY(list);
  QCOMPARE(list->role(), QAccessible::List);
  QStringList names;
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface *line = list->child(i);
    QCOMPARE(line->role(), QAccessible::ListItem);
    QString name = line->text(QAccessible::Name);
    if (line->state().active)
      name += QStringLiteral(" (current)");
    names.append(name);
  }
  names.sort();
  // The photo shown is the list's current line.
  QCOMPARE(names.size(), 3);
  QCOMPARE(names.filter(QStringLiteral("(current)")).size(), 1);
  for (const QString &name : {QStringLiteral("forêt.jpg"), QStringLiteral("montagne.jpg"), QStringLiteral("plage.jpg")})
    QVERIFY2(names.contains(name) || names.contains(name + QStringLiteral(" (current)")), qPrintable(names.join(',')));
}

void TestAccessibility::tabReachesEveryControl() {
  ProgramWindow program;
  DropPhotos(program);
  program.page->List().setFocus();

  // The controls a user sees and can use.
  QSet<QWidget *> controls;
  for (QWidget *widget : program.form.findChildren<QWidget *>()) {
    if (!widget->isVisible() || !widget->isEnabled())
      continue;
    const bool isControl = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
                           qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<TFichierListbox *>(widget) ||
                           (qobject_cast<QLineEdit *>(widget) && !qobject_cast<QComboBox *>(widget->parentWidget()) &&
                            !qobject_cast<QAbstractSpinBox *>(widget->parentWidget()));
    if (isControl)
      controls.insert(widget);
  }
  QVERIFY(controls.size() > 10);

  // Tab, key after key, as a user without a mouse goes round the window.
  QSet<QWidget *> reached;
  for (int i = 0; i < 4 * controls.size() && reached.size() < controls.size(); ++i) {
    // The window's own focus: the preview beside it may be the active window.
    QWidget *focus = program.form.focusWidget();
    QVERIFY(focus);
    reached.insert(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  QStringList missed;
  for (QWidget *widget : std::as_const(controls))
    if (!reached.contains(widget))
      missed.append(widget->objectName() + QLatin1Char(' ') + QString::fromLatin1(widget->metaObject()->className()) +
                    QLatin1Char(' ') + widget->toolTip().left(40));
  missed.sort();
  QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral("\n"))));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
