/*
 * Gives the program and the xdotool helpers one environment, so that they meet on the same
 * display. start leaves the process running in the caller's QProcess, while run blocks until its
 * helper ends. The id that findWindow answers is what clickAt and close take; keys names no
 * window.
 */
#include "programrun.h"

#include "x11windows.h"

#include <QProcess>

QProcessEnvironment ProgramRun::environment() const {
  // Starts from the tests' own environment, so PATH and the rest stay; the inserts below replace
  // what was set.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("TOLVANE_EXE_DIR"), folder + QStringLiteral("/exe"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
  env.insert(QStringLiteral("HOME"), folder);
  return env;
}

bool ProgramRun::start(QProcess &process, const QString &program, const QStringList &arguments) const {
  process.setProcessEnvironment(environment());
  process.start(program, arguments);
  return process.waitForStarted();
}

QString ProgramRun::run(const QString &program, const QStringList &arguments, int timeoutMs) const {
  QProcess process;
  process.setProcessEnvironment(environment());
  process.start(program, arguments);
  // Also false when the helper could not be started, so that too gives an empty answer.
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return QString();
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString ProgramRun::findWindow(const QString &title) const {
  // --sync makes xdotool wait for a match, within run's ten seconds. The title is used as a
  // regular expression, anchored at both ends. Ids come one to a line.
  const QString found = run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')});
  return found.split(QLatin1Char('\n')).value(0);
}

void ProgramRun::clickAt(const QString &window, int x, int y) const {
  run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                                  QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

void ProgramRun::keys(const QStringList &keys) const {
  run(QStringLiteral("xdotool"),
      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

bool ProgramRun::close(const QString &window) const {
  bool ok = false;
  // Base 0 takes decimal and 0x forms; an empty id fails and nothing is sent.
  const unsigned long id = window.toULong(&ok, 0);
  return ok && AskToClose(id, display.toLocal8Bit());
}
