// What turning a photo upright and converting its colours to sRGB add to showing it: the
// 24-megapixel JPEG of the other benchmarks, once as the camera of a phone held upright writes
// it (EXIF orientation 6, Adobe RGB colour profile) and once without either, each shown as the
// print page shows it (the screen's decode, the print state's rebuild and the preview's paint,
// offscreen), best of five runs each, taking turns. The screen's decode alone is given too, the
// finishing step alone on its copy, and, for scale, the full-resolution decode that runs in the
// background.
//
//   build/bench/finishbench [runs]
#include "benchmain.h"
#include "benchphoto.h"
#include "imaging/colorprofile.h"
#include "imaging/imagefile.h"
#include "imaging/imagefinish.h"
#include "imaging/screendecode.h"
#include "print/apercu.h"
#include "print/printstate.h"
#include "screenpicture.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// A little-endian EXIF block holding only the orientation.
QByteArray OrientationExif(int orientation) {
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  tiff += QByteArray("\x01\0", 2);                   // one entry
  tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // 0x0112 Orientation, SHORT, one value
  tiff += char(orientation);
  tiff += QByteArray(3, '\0');
  tiff += QByteArray(4, '\0'); // no next directory
  return tiff;
}

QByteArray Segment(int marker, const QByteArray &content) {
  QByteArray segment;
  segment += char(0xff);
  segment += char(marker);
  segment += char((content.size() + 2) >> 8);
  segment += char((content.size() + 2) & 0xff);
  return segment + content;
}

// The photo of `path` as a phone writes it: on its side, in Adobe RGB.
QString WriteTaggedCopy(const QTemporaryDir &dir, const QString &path) {
  QFile plain(path);
  if (!plain.open(QIODevice::ReadOnly))
    return {};
  QByteArray jpeg = plain.readAll();
  PngColorChunks adobe;
  adobe.gamma = 256.0 / 563.0;
  adobe.primaries = {0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
  const QByteArray icc = IccFromPngChunks(adobe);
  if (icc.isEmpty() || icc.size() > 65000)
    return {};
  jpeg.insert(2, Segment(0xe1, QByteArray("Exif\0\0", 6) + OrientationExif(6)) +
                     Segment(0xe2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + icc));
  const QString tagged = dir.filePath(QStringLiteral("tagged.jpg"));
  QFile out(tagged);
  if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size())
    return {};
  return tagged;
}

} // namespace

int main(int argc, char **argv) {
  const BenchStart bench(argc, argv);
  const int runs = bench.runs;
  const QTemporaryDir &dir = bench.dir;
  const QString plain = WriteBenchPhoto(dir, runs);
  if (plain.isEmpty())
    return 1;
  const QString tagged = WriteTaggedCopy(dir, plain);
  if (tagged.isEmpty()) {
    std::fprintf(stderr, "could not write the tagged copy\n");
    return 1;
  }

  TPrintState state(96.0);
  PhotoPaper(state);
  TApercuForm preview(state, nullptr);
  preview.PreviewLayout();
  QImage canvas;
  auto show = [&](const QString &path) {
    std::optional<ScreenDecode> decoded = DecodeFileForScreen(path, ImageKind::Jpeg, state.ScreenShortSide());
    if (!decoded)
      return false;
    state.SetSource(SourcePictureOf(std::move(*decoded)));
    state.Rebuild();
    // Offscreen, repaint() paints nothing: the paint is made into an image of the window's size.
    if (canvas.size() != preview.size())
      canvas = QImage(preview.size(), QImage::Format_RGB32);
    preview.render(&canvas);
    return !state.ScreenSource().isNull();
  };
  auto decode = [&](const QString &path) {
    return bool(DecodeFileForScreen(path, ImageKind::Jpeg, state.ScreenShortSide()));
  };

  const std::vector<double> shown =
      BestOf(runs, {[&] { return show(plain); }, [&] { return show(tagged); }}, [&] { state.WaitForSource(); });
  const std::vector<double> decoded = BestOf(runs, {[&] { return decode(plain); }, [&] { return decode(tagged); }});
  if (shown.empty() || decoded.empty() || state.Source.width() != kPhotoHeight) {
    std::fprintf(stderr, "decoding failed, or the tagged photo was not turned upright\n");
    return 1;
  }
  std::printf("screen decode, plain:           %7.3f s\n", decoded[0]);
  std::printf("screen decode, turned + Adobe:  %7.3f s (ratio %.3f)\n", decoded[1], decoded[1] / decoded[0]);
  // The step alone on the screen copy, as the screen's decode runs it after libjpeg.
  QFile taggedFile(tagged);
  const QByteArray taggedBytes = taggedFile.open(QIODevice::ReadOnly) ? taggedFile.readAll() : QByteArray();
  JpegDecodeOptions screenOptions;
  screenOptions.minShortSide = state.ScreenShortSide();
  screenOptions.rgb32 = true;
  const std::optional<DecodedImage> screenCopy = DecodeJpeg(taggedBytes, screenOptions);
  const std::vector<double> step = BestOf(runs, {[&] {
                                            if (!screenCopy)
                                              return false;
                                            DecodedImage finished = *screenCopy;
                                            FinishDecoded(finished);
                                            return finished.image.width() < finished.image.height();
                                          }});
  if (!step.empty())
    std::printf("the step alone on the screen copy: %5.1f ms (%.1f %% of the plain screen decode)\n", step[0] * 1e3,
                100 * step[0] / decoded[0]);
  std::printf("show, plain:                    %7.3f s (screen copy %d x %d)\n", shown[0], state.ScreenSource().width(),
              state.ScreenSource().height());
  std::printf("show, turned + Adobe:           %7.3f s\n", shown[1]);
  std::printf("ratio:                          %7.3f (target at most 1.10)\n", shown[1] / shown[0]);

  const std::vector<double> full =
      BestOf(std::min(runs, 3), {[&] { return bool(DecodeFile(plain, ImageKind::Jpeg)); },
                                 [&] { return bool(DecodeFile(tagged, ImageKind::Jpeg)); }});
  if (!full.empty())
    std::printf("full decode (background):       %7.3f s plain, %7.3f s turned + Adobe (for scale)\n", full[0],
                full[1]);
  return 0;
}
