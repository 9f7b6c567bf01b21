#pragma once
// The built or packaged program started with one photo on its command line, on the offscreen
// platform, until it has painted it (TOLVANE_BENCH_SHOWN: the photo, or the error picture when
// it could not be read), with the dynamic loader telling each shared object it sets up
// (LD_DEBUG=files): what start-up and that one photo brought into the process.

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct ShownRun {
  bool shown = false; // the program painted the photo and ended by itself, without an error
  QStringList loaded; // the real path of each shared object the program set up
  QString errors;     // what it wrote to its standard error, the loader's report left out

  // Whether one of `loaded` has a file name that starts with `prefix` ("libheif.so.": the real
  // file is libheif.so.1.15.1).
  bool loadedLibrary(const QString &prefix) const {
    for (const QString &path : loaded)
      if (QFileInfo(path).fileName().startsWith(prefix))
        return true;
    return false;
  }
  // Whether one of `loaded` is the file `path`.
  bool loadedFile(const QString &path) const { return loaded.contains(QFileInfo(path).canonicalFilePath()); }
};

// `folder` stands for the executable's folder and the user's home, away from the build tree.
inline ShownRun ShowPhoto(const QString &program, const QString &photo, const QString &folder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TOLVANE_BENCH_SHOWN"), QStringLiteral("1"));
  env.insert(QStringLiteral("TOLVANE_EXE_DIR"), folder + QStringLiteral("/exe"));
  env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, {photo});
  ShownRun run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    run.errors = QStringLiteral("(the program did not end)");
    return run;
  }
  run.shown = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
              process.readAllStandardOutput().trimmed() == "shown";
  // "  1234:\tcalling init: /lib/x86_64-linux-gnu/libheif.so.1", once for each object set up.
  static const QRegularExpression report(QStringLiteral("^\\s*\\d+:\\s"));
  static const QRegularExpression init(QStringLiteral("calling init: (\\S+)$"));
  for (const QString &line : QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'))) {
    if (!report.match(line).hasMatch()) {
      run.errors += line + QLatin1Char('\n');
      continue;
    }
    const QRegularExpressionMatch match = init.match(line);
    if (match.hasMatch())
      run.loaded.append(QFileInfo(match.captured(1)).canonicalFilePath());
  }
  return run;
}
