/*
 * Plays input on the test X server from inside the tested process, with xdotool as a child process
 * and Qt's events still running. UseTestDisplay sets variables that Qt reads when the application
 * is constructed, so it has to come first. The key, click and drag helpers build argument lists
 * that pass through Xdotool to RunToEnd. Their true means that xdotool exited with 0, not that a
 * widget has reacted.
 */
#include "realx.h"

#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

void UseTestDisplay(bool qtOwnDialogs) {
  const QByteArray display = qgetenv("TOLVANE_TEST_DISPLAY");
  if (display.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return;
  }
  qputenv("DISPLAY", display);
  qputenv("QT_QPA_PLATFORM", "xcb");
  if (qtOwnDialogs)
    qputenv("QT_QPA_PLATFORMTHEME", "");
}

QString MissingTestDisplay() {
  if (qEnvironmentVariableIsEmpty("TOLVANE_TEST_DISPLAY"))
    return QStringLiteral("TOLVANE_TEST_DISPLAY names no X display");
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    return QStringLiteral("xdotool is missing");
  return QString();
}

namespace {

bool RunToEnd(const QString &program, const QStringList &arguments, int timeoutMs) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted())
    return false;
  // QProcess::waitForFinished would block this thread, and the windows under test could not handle
  // the input while xdotool runs.
  if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList MoveTo(const QPoint &p) {
  return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

} // namespace

bool Xdotool(const QStringList &arguments, int timeoutMs) {
  return RunToEnd(QStringLiteral("xdotool"), arguments, timeoutMs);
}

bool RunXdotoolScript(const QString &script, int timeoutMs) {
  return RunToEnd(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, timeoutMs);
}

bool PressKey(const QString &key) { return Xdotool({QStringLiteral("key"), key}); }

bool ClickAt(const QPoint &global) {
  return Xdotool(MoveTo(global) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

bool Click(const QWidget *widget, QPoint at) {
  // A negative x alone selects the centre; y is not looked at.
  return ClickAt(widget->mapToGlobal(at.x() < 0 ? widget->rect().center() : at));
}

bool DragWithMouse(QPoint from, QPoint to) {
  QStringList steps = MoveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
  // From (0, 0) to (100, 50) the first stop is (10, 5) and the tenth is exactly `to`. The pauses
  // keep the moves apart, and the button stays down because all steps belong to one xdotool
  // command.
  for (int i = 1; i <= 10; ++i)
    steps << QStringLiteral("sleep") << QStringLiteral("0.05") << MoveTo(from + (to - from) * i / 10);
  steps << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
  return Xdotool(steps);
}

bool FocusWindow(QWidget *window) {
  const bool focused =
      Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
  if (!QTest::qWaitForWindowActive(window)) {
    qWarning("the window did not get the keyboard");
    return false;
  }
  return focused;
}
