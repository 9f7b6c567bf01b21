#pragma once
// The built program run as its own process on the test X server, in a folder of its own: the
// executable's folder (TOLVANE_EXE_DIR) is `exe` there, and the user's settings and home lie
// there too. xdotool finds its windows and plays the user's keys and mouse; the close box is
// the window manager's.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

struct ProgramRun {
  QString display; // the X server
  QString folder;

  QProcessEnvironment environment() const;
  // Starts `program` (the built program) in this run's environment, with `arguments` on its
  // command line.
  bool start(QProcess &process, const QString &program, const QStringList &arguments = {}) const;
  // Runs a helper to its end and answers its output, trimmed (empty after `timeoutMs`).
  QString run(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const;
  // The first visible window whose title is `title` exactly, waited for; empty when none came.
  QString findWindow(const QString &title) const;
  // A click of the left button at (x, y) in `window`.
  void clickAt(const QString &window, int x, int y) const;
  // Keys pressed one after another, 50 ms apart.
  void keys(const QStringList &keys) const;
  // The window's close box.
  bool close(const QString &window) const;
};
