/*
 * Makes a synthetic photo, codes it as a JPEG in memory with libjpeg and writes it to the caller's
 * folder, then offers the timing used to measure work on it. BestOf runs its tasks through
 * Seconds, whose negative result for a failed task ends the whole measurement. The functions share
 * no state.
 */
#include "benchphoto.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <jpeglib.h>

namespace {

// The photo, coded row by row as it is made.
QByteArray MakePhotoJpeg() {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and may replace it as the output grows. It stays the caller's to
  // free: jpeg_destroy_compress leaves it alone, so it is copied into the result first and freed
  // last.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = kPhotoWidth;
  cinfo.image_height = kPhotoHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);

  // Both lookups below stay inside these 10000 entries: x + y reaches at most 9998, and the second
  // index runs from 2000 to 6998.
  std::vector<float> wave(kPhotoWidth + kPhotoHeight);
  for (std::size_t i = 0; i < wave.size(); ++i)
    wave[i] = std::sin(float(i) / 23.0f);
  std::vector<unsigned char> row(kPhotoWidth * 3);
  // The fixed seed gives the same photo on each run, so timings of separate runs compare.
  std::uint32_t noise = 2024;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    const float sky = std::sin(float(y) / 900.0f);
    for (int x = 0; x < kPhotoWidth; ++x) {
      const float broad = std::sin(float(x) / 700.0f) * 60.0f + sky * 50.0f;
      const float texture = wave[std::size_t(x + y)] * wave[std::size_t(x / 2 + kPhotoHeight - 1 - y / 2)] * 30.0f;
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, so the grain runs from -8 to 7.
        const float grain = float(noise >> 28) - 8.0f;
        // The gradient weighs 1.0, 0.7 and 0.4 on red, green and blue. The sum can pass 255 (120 +
        // 110 + 30 + 7 = 267) or fall below 0, hence the clamp before the cast.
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

} // namespace

QString WriteBenchPhoto(const QTemporaryDir &dir, int runs) {
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  QFile file(path);
  const QByteArray photo = MakePhotoJpeg();
  if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return QString();
  }
  std::printf("photo: %d x %d, quality 90, %.1f MB, best of %d runs\n", kPhotoWidth, kPhotoHeight,
              double(photo.size()) / 1e6, runs);
  return path;
}

double Seconds(const std::function<bool()> &work) {
  QElapsedTimer timer;
  timer.start();
  if (!work())
    return -1;
  return double(timer.nsecsElapsed()) / 1e9;
}

std::vector<double> BestOf(int runs, const std::vector<std::function<bool()>> &tasks,
                           const std::function<void()> &between) {
  // Infinity lets the first timing always win; with runs at 0 it would be what the caller gets.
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

bool RunDjpeg(const QString &path) {
  QProcess process;
  process.start(QStringLiteral("djpeg"),
                {QStringLiteral("-bmp"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
  // Waits without a time limit. A djpeg that cannot be started also answers false here.
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
