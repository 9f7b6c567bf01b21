#pragma once
// Shortcuts on the numeric keypad. On X11 Qt drops the keypad flag from a key before it
// matches shortcuts, so a command whose shortcut is a keypad key ("Num++") never fires there.
// This filter matches such keys itself: a key pressed on the keypad runs the enabled command
// that has it among its shortcuts, when the window that has the keyboard holds that command.
// Where the platform does match them, the shortcut fires and the key never reaches the filter.
// A field the user types in (a line edit, a spin box, an editable combo box) keeps its keys.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;

class TKeypadShortcuts : public QObject {
public:
  // Watches every key pressed in the application while it lives.
  explicit TKeypadShortcuts(QObject *parent);
  ~TKeypadShortcuts() override;
  TKeypadShortcuts(const TKeypadShortcuts &) = delete;
  TKeypadShortcuts &operator=(const TKeypadShortcuts &) = delete;

  void Add(QAction *command);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QList<QPointer<QAction>> m_commands;
};
