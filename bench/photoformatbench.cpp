// Showing a 12-megapixel photo from a phone, as HEIC and as WebP, as the print page does: from
// the file to the preview painted (the screen's decode, the print state's rebuild and the
// preview's paint, offscreen) against the formats' own command-line decoders on the same file:
// heif-convert writing a JPEG, dwebp writing a BMP to /dev/null. Best of the runs, taking turns.
// The full-size decode that printing waits for is given for scale.
//
//   build/bench/photoformatbench [runs]
#include "benchmain.h"
#include "benchphoto.h"
#include "imaging/imagefile.h"
#include "imaging/screendecode.h"
#include "print/apercu.h"
#include "print/printstate.h"
#include "screenpicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

bool Run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The benchmarks' photo brought to 12 megapixels, as a JPEG for the encoders to read.
QString WriteTwelveMegapixels(const QTemporaryDir &dir, int runs) {
  const QString large = WriteBenchPhoto(dir, runs);
  if (large.isEmpty())
    return {};
  const QImage photo =
      QImageReader(large).read().scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QString path = dir.filePath(QStringLiteral("photo12.jpg"));
  return photo.save(path, "JPEG", 95) ? path : QString();
}

struct Measure {
  const char *name;
  ImageKind kind;
  QString path;
  std::function<bool()> reference;
  const char *referenceName;
};

} // namespace

int main(int argc, char **argv) {
  const BenchStart bench(argc, argv);
  const int runs = bench.runs;
  const QTemporaryDir &dir = bench.dir;
  const QString source = WriteTwelveMegapixels(dir, runs);
  const QString heic = dir.filePath(QStringLiteral("photo.heic"));
  const QString webp = dir.filePath(QStringLiteral("photo.webp"));
  const QString heifOut = dir.filePath(QStringLiteral("heif-convert.jpg"));
  if (source.isEmpty() ||
      !Run(QStringLiteral("heif-enc"),
           {QStringLiteral("-q"), QStringLiteral("80"), source, QStringLiteral("-o"), heic}) ||
      !Run(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("80"), source,
                                     QStringLiteral("-o"), webp})) {
    std::fprintf(stderr, "cannot make the photos (heif-enc from libheif-examples, cwebp from webp)\n");
    return 1;
  }
  std::printf("photo: %d x %d, HEIC %.1f MB, WebP %.1f MB\n", kWidth, kHeight, double(QFileInfo(heic).size()) / 1e6,
              double(QFileInfo(webp).size()) / 1e6);

  // The print page's state on 10 x 15 cm paper, landscape, and its preview.
  TPrintState state(96.0);
  PhotoPaper(state);
  TApercuForm preview(state, nullptr);
  preview.PreviewLayout();
  QImage canvas(preview.size(), QImage::Format_RGB32);

  const Measure measures[] = {
      {"HEIC", ImageKind::Heif, heic,
       [&] {
         return Run(QStringLiteral("heif-convert"), {heic, heifOut});
       },
       "heif-convert to JPEG"},
      {"WebP", ImageKind::Webp, webp,
       [&] {
         return Run(QStringLiteral("dwebp"),
                    {QStringLiteral("-bmp"), webp, QStringLiteral("-o"), QStringLiteral("/dev/null")});
       },
       "dwebp -bmp /dev/null"},
  };
  for (const Measure &measure : measures) {
    auto show = [&] {
      std::optional<ScreenDecode> decoded = DecodeFileForScreen(measure.path, measure.kind, state.ScreenShortSide());
      if (!decoded)
        return false;
      state.SetSource(SourcePictureOf(std::move(*decoded)));
      state.Rebuild();
      preview.render(&canvas);
      return !state.ScreenSource().isNull();
    };
    const std::vector<double> times = BestOf(runs, {show, measure.reference}, [&] { state.WaitForSource(); });
    if (times.empty()) {
      std::fprintf(stderr, "%s: decoding failed\n", measure.name);
      return 1;
    }
    const double full = BestOf(runs, {[&] { return bool(DecodeFile(measure.path, measure.kind)); }}).at(0);
    std::printf("%s show (decode, rebuild, paint): %7.3f s (screen copy %d x %d)\n", measure.name, times[0],
                state.ScreenSource().width(), state.ScreenSource().height());
    std::printf("%s %-28s %7.3f s\n", measure.name, measure.referenceName, times[1]);
    std::printf("%s full decode (for scale):      %7.3f s\n", measure.name, full);
    std::printf("%s ratio:                        %7.2f (target at most 1.0)\n", measure.name, times[0] / times[1]);
  }
  return 0;
}
