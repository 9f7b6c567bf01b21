#include "widgets/accessiblecontrols.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

// What the user works with: buttons, boxes, lists and edits; not the frames that hold them.
bool IsControl(const QWidget *widget) {
  if (qobject_cast<const QScrollBar *>(widget))
    return false;
  if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget) ||
      qobject_cast<const QAbstractSpinBox *>(widget))
    return true;
  // A line edit inside a box (an editable combo box's, a spin box's) is named by its box.
  if (qobject_cast<const QLineEdit *>(widget))
    return !qobject_cast<const QComboBox *>(widget->parentWidget()) &&
           !qobject_cast<const QAbstractSpinBox *>(widget->parentWidget());
  // Lists and text views take the focus when clicked.
  if (qobject_cast<const QAbstractScrollArea *>(widget))
    return widget->focusPolicy() & Qt::ClickFocus;
  return false;
}

// The hint's first line: hints often go on with a second line that explains more.
QString FirstLine(const QString &text) {
  const QString line = text.section(QRegularExpression(QStringLiteral("[\\r\\n]+")), 0, 0).trimmed();
  return line.isEmpty() ? text.simplified() : line;
}

// The label that names `control`: its buddy label, else the label written just before it on its
// line or just above it, as the eye pairs them.
QString LabelNaming(const QWidget *control, const QWidget *window) {
  for (const QLabel *label : window->findChildren<QLabel *>())
    if (label->buddy() == control)
      return label->text().remove(QLatin1Char('&')).simplified();
  const QWidget *parent = control->parentWidget();
  if (!parent)
    return {};
  const QRect place = control->geometry();
  const QLabel *nearest = nullptr;
  int nearestGap = 0;
  for (const QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
    const QRect text = label->geometry();
    if (label->text().trimmed().isEmpty())
      continue;
    int gap = -1;
    if (text.right() <= place.left() + 4 && text.bottom() >= place.top() && text.top() <= place.bottom())
      gap = place.left() - text.right(); // before it, on its line
    else if (text.bottom() <= place.top() + 2 && text.left() < place.right() && text.right() > place.left())
      gap = place.top() - text.bottom(); // above it
    if (gap >= 0 && gap < 40 && (!nearest || gap < nearestGap)) {
      nearest = label;
      nearestGap = gap;
    }
  }
  if (!nearest)
    return {};
  QString name = nearest->text().remove(QLatin1Char('&')).simplified();
  while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' ')))
    name.chop(1);
  return name;
}

QString ReadName(QWidget *control) {
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
  return face ? face->text(QAccessible::Name).trimmed() : QString();
}

class WindowPreparer : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto *widget = static_cast<QWidget *>(watched);
      if (widget->isWindow())
        PrepareControlsForKeyboardAndReaders(widget);
    }
    return false;
  }
};

} // namespace

void PrepareControlsForKeyboardAndReaders(QWidget *window) {
  QList<QWidget *> widgets = window->findChildren<QWidget *>();
  widgets.prepend(window);
  for (QWidget *widget : std::as_const(widgets)) {
    if (!IsControl(widget))
      continue;
    // Buttons of a tool bar are left out of the Tab chain by Qt.
    if (!(widget->focusPolicy() & Qt::TabFocus))
      widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() | Qt::TabFocus));
    if (!ReadName(widget).isEmpty())
      continue;
    QString name = FirstLine(widget->toolTip());
    if (name.isEmpty())
      name = LabelNaming(widget, window);
    if (!name.isEmpty())
      widget->setAccessibleName(name);
  }
  // The edit inside a box is read with the box's name.
  for (QWidget *widget : std::as_const(widgets)) {
    QWidget *box = widget->parentWidget();
    if (qobject_cast<QLineEdit *>(widget) &&
        (qobject_cast<QComboBox *>(box) || qobject_cast<QAbstractSpinBox *>(box)) && ReadName(widget).isEmpty())
      widget->setAccessibleName(ReadName(box));
  }
}

void PrepareWindowsForKeyboardAndReaders(QObject *application) {
  application->installEventFilter(new WindowPreparer(application));
}
