#include "actions/keypadshortcuts.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// True when `command` is added to a widget of the window that `widget` belongs to, which is
// where a window shortcut of the command would apply.
bool HeldByWindowOf(const QAction *command, const QWidget *widget) {
  for (const QObject *o : command->associatedObjects())
    if (const auto *holder = qobject_cast<const QWidget *>(o); holder && holder->window() == widget->window())
      return true;
  return false;
}

// True when `widget` is a field the user types in: there "+" and "-" are text, whichever
// keyboard they come from.
bool TakesTyping(const QWidget *widget) {
  if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
    return !edit->isReadOnly();
  if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
    return !spin->isReadOnly();
  if (const auto *combo = qobject_cast<const QComboBox *>(widget))
    return combo->isEditable();
  if (const auto *text = qobject_cast<const QTextEdit *>(widget))
    return !text->isReadOnly();
  if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
    return !plain->isReadOnly();
  return false;
}

} // namespace

TKeypadShortcuts::TKeypadShortcuts(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

TKeypadShortcuts::~TKeypadShortcuts() { qApp->removeEventFilter(this); }

void TKeypadShortcuts::Add(QAction *command) { m_commands.append(command); }

bool TKeypadShortcuts::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
    return false;
  const auto *key = static_cast<const QKeyEvent *>(event);
  if (!key->modifiers().testFlag(Qt::KeypadModifier) || TakesTyping(QApplication::focusWidget()))
    return false;
  const QKeySequence pressed(key->keyCombination());
  for (const QPointer<QAction> &command : m_commands) {
    if (command && command->isEnabled() && command->shortcuts().contains(pressed) &&
        HeldByWindowOf(command, static_cast<const QWidget *>(watched))) {
      command->trigger();
      return true;
    }
  }
  return false;
}
