// Turning a 24-megapixel photo a quarter turn and showing it in the preview, as Ctrl+L does on
// the print page (the turn, the rebuild of the image to print, and the preview's paint), against
// libjpeg-turbo's own djpeg decoding the same JPEG to a BMP on /dev/null; best of the runs each,
// the two taking turns in the same run on the same file.
//
//   build/bench/turnbench [runs]       (QT_QPA_PLATFORM=offscreen when there is no display)
#include "imaging/imagefile.h"
#include "imaging/imagewriter.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A picture that compresses like a photo: broad gradients, some texture and sensor noise.
QImage MakePhoto() {
  QImage image(kWidth, kHeight, QImage::Format_RGB888);
  std::vector<float> wave(kWidth + kHeight);
  for (std::size_t i = 0; i < wave.size(); ++i)
    wave[i] = std::sin(float(i) / 23.0f);
  std::uint32_t noise = 2024;
  for (int y = 0; y < kHeight; ++y) {
    uchar *row = image.scanLine(y);
    const float sky = std::sin(float(y) / 900.0f);
    for (int x = 0; x < kWidth; ++x) {
      const float broad = std::sin(float(x) / 700.0f) * 60.0f + sky * 50.0f;
      const float texture = wave[std::size_t(x + y)] * wave[std::size_t(x / 2 + kHeight - 1 - y / 2)] * 30.0f;
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const float grain = float(noise >> 28) - 8.0f;
        const float v = 120.0f + broad * (1.0f - 0.3f * float(c)) + texture + grain;
        row[3 * x + c] = static_cast<uchar>(std::clamp(v, 0.0f, 255.0f));
      }
    }
  }
  return image;
}

double Seconds(const std::function<bool()> &work) {
  QElapsedTimer timer;
  timer.start();
  if (!work())
    return -1;
  return double(timer.nsecsElapsed()) / 1e9;
}

// Processor time used by this program (all its threads) and by its finished children: on a
// machine shared with other work, these move less than the clock.
double OwnCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
double ChildrenCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The best of `runs` timings of each task.
std::vector<double> BestOf(int runs, const std::vector<std::function<bool()>> &tasks) {
  std::vector<double> best(tasks.size(), std::numeric_limits<double>::infinity());
  for (int i = 0; i < runs; ++i) {
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      const double seconds = Seconds(tasks[t]);
      if (seconds < 0)
        return {};
      best[t] = std::min(best[t], seconds);
    }
  }
  return best;
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  if (!WriteImageFile(path, MakePhoto()).isEmpty()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  std::printf("photo: %d x %d, quality 90, %.1f MB, best of %d runs\n", kWidth, kHeight,
              double(QFile(path).size()) / 1e6, runs);

  // The print page and its preview as the main window puts them together, the photo shown.
  TPrintState state;
  QWidget window;
  TImprimeFrame page(state, &window, &window);
  TApercuForm preview(state, &window);
  page.SetApercu(&preview);
  page.InitPage();
  page.SetPapiers(BuiltInPapiers());
  page.iaPapierActifApply(0);
  state.Correction = 0.8f;
  window.show();
  page.listbox1->AddFile(path);
  if (!page.CurrentImage) {
    std::fprintf(stderr, "the photo was not shown\n");
    return 1;
  }
  // Each timing starts from the unturned photo: a quarter turn either way, the costly kind
  // (a half turn reads and writes rows in order, and the fourth turn is a plain copy).
  QImage canvas;
  auto quarterTurn = [&](const char *command, int expected) {
    return [&, command, expected] {
      if (state.Rotation != 0) {
        state.Rotation = 0;
        page.CurrentImage->ImageRotation = 0;
        state.Rebuild();
      }
      return Seconds([&] {
        page.Command(QString::fromLatin1(command))->trigger();
        canvas = QImage(preview.size(), QImage::Format_RGB32);
        preview.render(&canvas);
        return state.Rotation == expected && !state.Output.isNull() && preview.isVisible();
      });
    };
  };
  const auto left = quarterTurn("aiRotationGauche", 1);
  const auto right = quarterTurn("aiRotationDroite", 3);
  double bestLeft = std::numeric_limits<double>::infinity();
  double bestRight = bestLeft;
  auto runDjpeg = [&] {
    QProcess process;
    process.start(QStringLiteral("djpeg"),
                  {QStringLiteral("-bmp"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  };
  double bestDjpeg = std::numeric_limits<double>::infinity();
  double cpuTurn = std::numeric_limits<double>::infinity();
  double cpuDjpeg = cpuTurn;
  for (int i = 0; i < runs; ++i) {
    const double before = OwnCpu();
    const double l = left();
    const double middle = OwnCpu();
    const double r = right();
    const double after = OwnCpu();
    const double children = ChildrenCpu();
    const double d = Seconds(runDjpeg);
    cpuTurn = std::min(cpuTurn, std::max(middle - before, after - middle));
    cpuDjpeg = std::min(cpuDjpeg, ChildrenCpu() - children);
    if (l < 0 || r < 0 || d < 0) {
      std::fprintf(stderr, "turning or decoding failed (djpeg from libjpeg-turbo-progs)\n");
      return 1;
    }
    bestLeft = std::min(bestLeft, l);
    bestRight = std::min(bestRight, r);
    bestDjpeg = std::min(bestDjpeg, d);
  }
  const double turn = std::max(bestLeft, bestRight);
  const double rotateOnly = BestOf(runs, {[&] { return !Rotate90(90, state.Shaped).isNull(); }}).at(0);
  std::printf("Ctrl+L + preview:      %7.3f s\n", bestLeft);
  std::printf("Ctrl+R + preview:      %7.3f s\n", bestRight);
  std::printf("djpeg -bmp /dev/null:  %7.3f s\n", bestDjpeg);
  std::printf("ratio:                 %7.2f (the slower turn; target under 2)\n", turn / bestDjpeg);
  std::printf("processor time:        %7.3f s turn (the reset included), %.3f s djpeg\n", cpuTurn, cpuDjpeg);
  std::printf("Rotate90 alone:        %7.3f s (for scale)\n", rotateOnly);
  return 0;
}
