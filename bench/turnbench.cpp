// Turning a 24-megapixel photo a quarter turn and showing it in the preview, as Ctrl+L does on
// the print page (the turn, the rebuild of the image to print, and the preview's paint), against
// libjpeg-turbo's own djpeg decoding the same JPEG to a BMP on /dev/null; best of the runs each,
// the two taking turns in the same run on the same file.
//
//   build/bench/turnbench [runs]       (QT_QPA_PLATFORM=offscreen when there is no display)
#include "benchmain.h"
#include "benchphoto.h"
#include "filelist/fichier.h"
#include "filelist/fichierlistbox.h"
#include "imaging/imagefile.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include <sys/resource.h>

namespace {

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

} // namespace

int main(int argc, char **argv) {
  const BenchStart bench(argc, argv, BenchPlatform::AsNamed);
  const int runs = bench.runs;
  const QTemporaryDir &dir = bench.dir;
  const QString path = WriteBenchPhoto(dir, runs);
  if (path.isEmpty())
    return 1;

  // The print page and its preview as the main window puts them together, the photo shown.
  TPrintState state;
  QWidget window;
  TImprimeFrame page(state, &window, &window);
  TApercuForm preview(state, &window);
  page.SetApercu(&preview);
  page.InitPage();
  page.SetPapiers(BuiltInPapiers());
  page.ChoosePapier(0);
  page.ApplyChosenPapier();
  state.Correction = 0.8f;
  window.show();
  const auto photo = std::dynamic_pointer_cast<TImageFichier>(page.List().AddFile(path));
  // The picture comes from the loader's workers, through the event loop.
  QElapsedTimer waited;
  waited.start();
  while (state.Source.isNull() && waited.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  if (!photo || state.Source.isNull()) {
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
        photo->ImageRotation = 0;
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
  auto runDjpeg = [&] { return RunDjpeg(path); };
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
