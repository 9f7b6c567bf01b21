// Showing a 24-megapixel JPEG: our decoder followed by the print state's rebuild (own aspect,
// no turn, as a photo is first shown) against libjpeg-turbo's own djpeg writing a BMP to
// /dev/null, best of five runs each, in the same run on the same file. The rebuilds with a
// forced aspect and with a quarter turn are timed on their own, for scale.
//
//   build/bench/decodebench [runs]
#include "imaging/imagefile.h"
#include "print/printstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(float(i) / 23.0f);
  std::vector<unsigned char> row(kWidth * 3);
  std::uint32_t noise = 2024;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    const float sky = std::sin(float(y) / 900.0f);
    for (int x = 0; x < kWidth; ++x) {
      const float broad = std::sin(float(x) / 700.0f) * 60.0f + sky * 50.0f;
      const float texture =
          wave[std::size_t(x + y)] * wave[std::size_t(x / 2 + kHeight - 1 - y / 2)] * 30.0f;
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const float grain = float(noise >> 28) - 8.0f;
        const float v = 120.0f + broad * (1.0f - 0.3f * float(c)) + texture + grain;
        row[std::size_t(x) * 3 + std::size_t(c)] =
            static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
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
  if (!work()) return -1;
  return double(timer.nsecsElapsed()) / 1e9;
}

// The best of `runs` timings of each task, the tasks taking turns so that a busy moment of the
// machine weighs on both alike.
std::vector<double> BestOf(int runs, const std::vector<std::function<bool()>> &tasks) {
  std::vector<double> best(tasks.size(), std::numeric_limits<double>::infinity());
  for (int i = 0; i < runs; ++i) {
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      const double seconds = Seconds(tasks[t]);
      if (seconds < 0) return {};
      best[t] = std::min(best[t], seconds);
    }
  }
  return best;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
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

  QImage decoded;
  TPrintState state;
  auto decode = [&] {
    auto image = DecodeFile(path, ImageKind::Jpeg);
    if (!image)
      return false;
    decoded = image->image;
    state.Source = std::move(image->image);
    state.Ratio = 0;
    state.Rotation = 0;
    state.Rebuild();
    return !state.Output.isNull();
  };
  auto runDjpeg = [&] {
    QProcess process;
    process.start(QStringLiteral("djpeg"), {QStringLiteral("-bmp"), QStringLiteral("-outfile"),
                                            QStringLiteral("/dev/null"), path});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  };
  const std::vector<double> times = BestOf(runs, {decode, runDjpeg});
  if (times.empty()) {
    std::fprintf(stderr, "decoding failed (DecodeFile, or djpeg from libjpeg-turbo-progs)\n");
    return 1;
  }
  const double ours = times[0];
  const double djpeg = times[1];
  const double copy = BestOf(runs, {[&] { return !decoded.copy().isNull(); }}).at(0);
  auto rebuildWith = [&](int ratio, int rotation) {
    return BestOf(runs, {[&] {
             state.Ratio = quint8(ratio);
             state.Rotation = rotation;
             state.Rebuild();
             return !state.Output.isNull();
           }})
        .at(0);
  };
  const double forced = rebuildWith(1, 0);
  const double turned = rebuildWith(0, 1);

  std::printf("DecodeFile + Rebuild:  %7.3f s\n", ours);
  std::printf("djpeg -bmp /dev/null:  %7.3f s\n", djpeg);
  std::printf("ratio:                 %7.2f (target at most 1.30)\n", ours / djpeg);
  std::printf("full-size copy:        %7.3f s (for scale, not in the ratio)\n", copy);
  std::printf("Rebuild forced 4:3:    %7.3f s (for scale)\n", forced);
  std::printf("Rebuild quarter turn:  %7.3f s (for scale)\n", turned);
  return 0;
}
