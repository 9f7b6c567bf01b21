// Start-up: the time from starting the program with a 24-megapixel photo on its command line
// to its window painted with the photo shown, beside the time a minimal Qt Widgets program
// (minimalwindow, built beside this benchmark) takes to open and paint one window, on the same
// display. The two take turns; the best of each and their ratio are printed, medians beside. Each program says "shown" on its
// standard output once painted (the program does so when TOLVANE_BENCH_SHOWN is set).
//
// Usage: startbench [RUNS]   (DISPLAY names the X server; default 7 runs)
// The program runs with its own empty home, so settings from earlier runs weigh nothing.

#include "benchphoto.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {
// Seconds from starting `program` to its "shown" line; negative on failure.
double SecondsToShown(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  double seconds = -1;
  QByteArray out;
  while (process.waitForReadyRead(30000)) {
    out += process.readAllStandardOutput();
    if (out.contains("shown\n")) {
      seconds = clock.nsecsElapsed() / 1e9;
      break;
    }
  }
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
  }
  return seconds;
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C"); // figures with a decimal point in every locale
  const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 7;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "startbench needs an X server: set DISPLAY\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString photo = WriteBenchPhoto(dir, runs);
  if (photo.isEmpty() || !QDir().mkpath(dir.filePath(QStringLiteral("home"))))
    return 1;

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  QProcessEnvironment program = environment;
  program.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
  program.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
  program.insert(QStringLiteral("TOLVANE_BENCH_SHOWN"), QStringLiteral("1"));

  const QString bin = QCoreApplication::applicationDirPath();
  const QString tolvane = QStringLiteral(TOLVANE_PROGRAM);
  std::printf("display               %s, LANG=%s\n", qgetenv("DISPLAY").constData(), qgetenv("LANG").constData());
  // The two take turns, so that a busy moment of the machine weighs on both alike.
  std::vector<double> minimal, started;
  for (int i = 0; i < runs; ++i) {
    minimal.push_back(SecondsToShown(bin + QStringLiteral("/minimalwindow"), {}, environment));
    started.push_back(SecondsToShown(tolvane, {photo}, program));
    if (minimal.back() < 0 || started.back() < 0) {
      std::fprintf(stderr, "a program did not show its window\n");
      return 2;
    }
  }
  // The least the photo's own decoding takes (its smallest scale, as the window shows it): part of
  // the program's time that no start-up work can take away.
  std::vector<double> djpeg;
  for (int i = 0; i < runs; ++i)
    djpeg.push_back(Seconds([&photo] {
      QProcess process;
      process.start(QStringLiteral("djpeg"), {QStringLiteral("-scale"), QStringLiteral("1/8"), QStringLiteral("-bmp"),
                                              QStringLiteral("-outfile"), QStringLiteral("/dev/null"), photo});
      return process.waitForFinished(-1) && process.exitCode() == 0;
    }));
  std::sort(djpeg.begin(), djpeg.end());
  std::sort(minimal.begin(), minimal.end());
  std::sort(started.begin(), started.end());
  std::printf("minimal Qt window     %.3f s (median %.3f s)\n", minimal.front(), minimal[minimal.size() / 2]);
  std::printf("program with a photo  %.3f s (median %.3f s)\n", started.front(), started[started.size() / 2]);
  std::printf("djpeg -scale 1/8      %.3f s (the photo's decoding alone)\n", djpeg.front());
  std::printf("ratio                 %.2f (target at most 1.5; medians %.2f)\n", started.front() / minimal.front(),
              started[started.size() / 2] / minimal[minimal.size() / 2]);
  return 0;
}
