#pragma once
// For the tests that meet the program as a user does, on the X server named by
// TOLVANE_TEST_DISPLAY: real keys and mouse through xdotool, events flowing meanwhile so that
// the program answers them. Without that server the tests skip themselves.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>

class QWidget;

// Points the program at the test X server, before the application is made; without one, at
// the offscreen platform (the test then skips itself). `qtOwnDialogs`: Qt's own file dialogs,
// the same on every desktop, rather than the desktop's.
void UseTestDisplay(bool qtOwnDialogs = false);

// Why the tests cannot drive the test X server here (no server named, no xdotool); empty when
// they can.
QString MissingTestDisplay();

// Skips the calling test function when the test X server cannot be driven.
#define TOLVANE_SKIP_WITHOUT_TEST_DISPLAY()       \
  do {                                            \
    const QString missing = MissingTestDisplay(); \
    if (!missing.isEmpty())                       \
      QSKIP(qPrintable(missing));                 \
  } while (false)

// Runs xdotool with `arguments` to its end while events keep flowing; it is ended after
// `timeoutMs`. Answers whether it ran to its end and succeeded.
bool Xdotool(const QStringList &arguments, int timeoutMs = 20000);
// The same for a short shell script chaining xdotool commands.
bool RunXdotoolScript(const QString &script, int timeoutMs = 30000);

bool PressKey(const QString &key);
// A click of the left button at `global`, in screen coordinates.
bool ClickAt(const QPoint &global);
// A click of the left button on `widget`, at `at` in its own coordinates (its centre by default).
bool Click(const QWidget *widget, QPoint at = QPoint(-1, -1));
// Presses the left button at `from`, moves to `to` in ten steps and releases there, as a hand
// would.
bool DragWithMouse(QPoint from, QPoint to);
// Gives `window` the keyboard, as the window manager does; warns when it does not get it.
bool FocusWindow(QWidget *window);

// A test's main for the test X server, with an application of the class `App`.
#define TOLVANE_TEST_DISPLAY_MAIN(App, TestObject) \
  int main(int argc, char **argv) {                \
    UseTestDisplay();                              \
    App app(argc, argv);                           \
    TestObject test;                               \
    return QTest::qExec(&test, argc, argv);        \
  }
