#pragma once
// The start the image benchmarks share: the application (on the offscreen platform unless one
// is named, when asked), the number of runs (the first argument, five by default) and a folder
// of their own for the photos they write.

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

enum class BenchPlatform { OffscreenUnlessNamed, AsNamed };

struct BenchStart {
  BenchStart(int &argc, char **argv, BenchPlatform platform = BenchPlatform::OffscreenUnlessNamed)
      : app(ChoosePlatform(argc, platform), argv), runs(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5) {}

  QApplication app;
  const int runs;
  QTemporaryDir dir;

private:
  // Runs before the application is made, which reads the platform's name once.
  static int &ChoosePlatform(int &argc, BenchPlatform platform) {
    if (platform == BenchPlatform::OffscreenUnlessNamed && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
  }
};
