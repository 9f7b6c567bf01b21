// Showing a 24-megapixel JPEG and changing its options, as the print page does: from the
// activated line to the preview painted (the screen's decode, the print state's rebuild and the
// preview's paint, offscreen) against libjpeg-turbo's own djpeg writing a BMP to /dev/null,
// best of five runs each, taking turns in the same run on the same file. Then each option
// change (rebuild and repaint) on its own, and, for scale, what the full-resolution pictures
// cost: the full decode that runs in the background and the forced aspect at full size.
//
//   build/bench/decodebench [runs]
#include "imaging/imagefile.h"
#include "imaging/screendecode.h"
#include "print/apercu.h"
#include "print/printstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A picture that compresses like a photo: broad gradients, some texture and sensor noise.
QByteArray MakePhoto() {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);

  std::vector<float> wave(kWidth + kHeight);
  for (std::size_t i = 0; i < wave.size(); ++i)
    wave[i] = std::sin(float(i) / 23.0f);
  std::vector<unsigned char> row(kWidth * 3);
  std::uint32_t noise = 2024;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    const float sky = std::sin(float(y) / 900.0f);
    for (int x = 0; x < kWidth; ++x) {
      const float broad = std::sin(float(x) / 700.0f) * 60.0f + sky * 50.0f;
      const float texture = wave[std::size_t(x + y)] * wave[std::size_t(x / 2 + kHeight - 1 - y / 2)] * 30.0f;
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const float grain = float(noise >> 28) - 8.0f;
        const float v = 120.0f + broad * (1.0f - 0.3f * float(c)) + texture + grain;
        row[std::size_t(x) * 3 + std::size_t(c)] = static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  QByteArray result(reinterpret_cast<const char *>(buffer), qsizetype(size));
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return result;
}

// Seconds taken by `work`, or a negative number when it answers false.
double Seconds(const std::function<bool()> &work) {
  QElapsedTimer timer;
  timer.start();
  if (!work())
    return -1;
  return double(timer.nsecsElapsed()) / 1e9;
}

// The best of `runs` timings of each task, the tasks taking turns so that a busy moment of the
// machine weighs on both alike. `between` runs after each task, untimed.
std::vector<double> BestOf(int runs, const std::vector<std::function<bool()>> &tasks,
                           const std::function<void()> &between = {}) {
  std::vector<double> best(tasks.size(), std::numeric_limits<double>::infinity());
  for (int i = 0; i < runs; ++i) {
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      const double seconds = Seconds(tasks[t]);
      if (seconds < 0)
        return {};
      best[t] = std::min(best[t], seconds);
      if (between)
        between();
    }
  }
  return best;
}

// What the print page does with a decoded screen copy (ShowEntry).
TSourcePicture PictureOf(ScreenDecode decoded) {
  TSourcePicture picture{std::move(decoded.screen.image), decoded.screen.fullSize, decoded.screen.depth, {}};
  if (decoded.full) {
    picture.full = [full = std::move(decoded.full)](const std::atomic<bool> &cancel) -> std::optional<QImage> {
      if (std::optional<DecodedImage> image = full(cancel))
        return std::move(image->image);
      return std::nullopt;
    };
  }
  return picture;
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  {
    QFile file(path);
    const QByteArray photo = MakePhoto();
    if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  std::printf("photo: %d x %d, quality 90, %.1f MB, best of %d runs\n", kWidth, kHeight,
              double(QFile(path).size()) / 1e6, runs);

  // The print page's state on 10 x 15 cm paper, landscape, and its visible preview.
  TPrintState state(96.0);
  state.ShortSide = 1000;
  state.LongSide = 1500;
  state.Landscape = true;
  state.Correction = 0.8f;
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
    std::optional<ScreenDecode> decoded = DecodeFileForScreen(path, ImageKind::Jpeg, state.ScreenDetail());
    if (!decoded)
      return false;
    state.SetSource(PictureOf(std::move(*decoded)));
    state.Ratio = 0;
    state.Rotation = 0;
    state.Crop = 0;
    state.Margin = 0;
    return rebuildAndPaint() && !state.ScreenSource().isNull();
  };
  auto runDjpeg = [&] {
    QProcess process;
    process.start(QStringLiteral("djpeg"),
                  {QStringLiteral("-bmp"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  };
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
