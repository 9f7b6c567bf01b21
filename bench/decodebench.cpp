// Showing a 24-megapixel JPEG and changing its options, as the print page does: from the
// activated line to the preview painted (the screen's decode, the print state's rebuild and the
// preview's paint, offscreen) against libjpeg-turbo's own djpeg writing a BMP to /dev/null,
// best of five runs each, taking turns in the same run on the same file. Then each option
// change (rebuild and repaint) on its own, and, for scale, what the full-resolution pictures
// cost: the full decode that runs in the background and the forced aspect at full size.
//
//   build/bench/decodebench [runs]
#include "benchmain.h"
#include "benchphoto.h"
#include "imaging/imagefile.h"
#include "imaging/screendecode.h"
#include "print/apercu.h"
#include "print/printstate.h"
#include "screenpicture.h"

#include <QEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char **argv) {
  const BenchStart bench(argc, argv);
  const int runs = bench.runs;
  const QTemporaryDir &dir = bench.dir;
  const QString path = WriteBenchPhoto(dir, runs);
  if (path.isEmpty())
    return 1;

  // The print page's state on 10 x 15 cm paper, landscape, and its visible preview.
  TPrintState state(96.0);
  PhotoPaper(state);
  TApercuForm preview(state, nullptr);
  preview.PreviewLayout();
  // Counts the preview's paint events: each timed step must have painted it.
  struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::Paint)
        ++count;
      return false;
    }
  } painted;
  preview.installEventFilter(&painted);
  // Offscreen, a window is not exposed and repaint() paints nothing: the paint the screen would
  // make is then made into an image of the window's size.
  QImage canvas(preview.size(), QImage::Format_RGB32);
  auto rebuildAndPaint = [&] {
    const int before = painted.count;
    state.Rebuild();
    if (painted.count == before) {
      if (canvas.size() != preview.size())
        canvas = QImage(preview.size(), QImage::Format_RGB32);
      preview.render(&canvas);
    }
    return painted.count > before;
  };

  auto show = [&] {
    std::optional<ScreenDecode> decoded = DecodeFileForScreen(path, ImageKind::Jpeg, state.ScreenShortSide());
    if (!decoded)
      return false;
    state.SetSource(SourcePictureOf(std::move(*decoded)));
    state.Ratio = 0;
    state.Rotation = 0;
    state.Crop = 0;
    state.Margin = 0;
    return rebuildAndPaint() && !state.ScreenSource().isNull();
  };
  auto runDjpeg = [&] { return RunDjpeg(path); };
  // The full picture decoded in the background is not timed; it ends before the next task.
  const std::vector<double> times = BestOf(runs, {show, runDjpeg}, [&] { state.WaitForSource(); });
  if (times.empty()) {
    std::fprintf(stderr, "decoding failed (DecodeFileForScreen, or djpeg from libjpeg-turbo-progs)\n");
    return 1;
  }
  const double ours = times[0];
  const double djpeg = times[1];
  std::printf("show (decode, rebuild, paint): %7.3f s (screen copy %d x %d)\n", ours, state.ScreenSource().width(),
              state.ScreenSource().height());
  std::printf("djpeg -bmp /dev/null:          %7.3f s\n", djpeg);
  std::printf("ratio:                         %7.2f (target at most 0.35)\n", ours / djpeg);

  // Each option as the print page changes it: the state, then Rebuild, which repaints.
  struct Change {
    const char *name;
    std::function<void(bool)> apply; // true: the changed value, false: back
  };
  const std::vector<Change> changes = {
      {"forced 4:3", [&](bool on) { state.Ratio = on ? 1 : 0; }},
      {"forced 16:9", [&](bool on) { state.Ratio = on ? 2 : 0; }},
      {"cropped", [&](bool on) { state.Crop = on ? 1 : 0; }},
      {"quarter turn", [&](bool on) { state.Rotation = on ? 1 : 0; }},
      {"portrait", [&](bool on) { state.Landscape = !on; }},
      {"margin 10 mm", [&](bool on) { state.Margin = on ? 100 : 0; }},
      {"paper 13 x 18",
       [&](bool on) {
         state.ShortSide = on ? 1300 : 1000;
         state.LongSide = on ? 1800 : 1500;
       }},
  };
  double slowest = 0;
  for (const Change &change : changes) {
    // Timed: the change made; untimed between runs: the change undone.
    const double seconds = BestOf(runs, {[&] {
                                    change.apply(true);
                                    return rebuildAndPaint();
                                  }},
                                  [&] {
                                    change.apply(false);
                                    state.Rebuild();
                                  })
                               .at(0);
    slowest = std::max(slowest, seconds);
    std::printf("option %-14s %7.1f ms\n", change.name, seconds * 1e3);
  }
  std::printf("slowest option:                %7.1f ms (target at most 50 ms)\n", slowest * 1e3);

  // For scale: the full-resolution work that printing, saving or copying wait for.
  const double fullDecode = BestOf(runs, {[&] { return bool(DecodeFile(path, ImageKind::Jpeg)); }}).at(0);
  state.Ratio = 1;
  state.Rebuild();
  const double fullForced = BestOf(1, {[&] { return !state.PrintOutput().isNull(); }}).at(0);
  std::printf("full decode (background):      %7.3f s (for scale)\n", fullDecode);
  std::printf("full-size forced 4:3 (print):  %7.3f s (for scale)\n", fullForced);
  return 0;
}
