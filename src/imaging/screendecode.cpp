/*
 * Decodes a picture file in two steps: a copy scaled down while decoding, and a closure that keeps
 * the file's bytes and decodes them again at full size on demand. WebP and JPEG take this path;
 * other kinds are decoded whole at once. HoldsDetail then tells whether the first copy is enough.
 */
#include "imaging/screendecode.h"

#include "imaging/imagefinish.h"

#include <algorithm>

namespace {

// A WebP file is scaled by libwebp while it decodes; the full picture comes from the same bytes.
std::optional<ScreenDecode> DecodeWebpForScreen(QByteArray data, int minShortSide) {
  WebpDecodeOptions options;
  // DecodeWebp takes zero or less as a request for the whole picture, so the floor of 1 keeps such
  // a call reduced. A 4000 by 3000 still asked for 1000 decodes at 1334 by 1000.
  options.minShortSide = std::max(1, minShortSide);
  std::optional<DecodedImage> screen = DecodeWebp(data, options);
  if (!screen)
    return std::nullopt;
  FinishDecoded(*screen);
  ScreenDecode result{std::move(*screen), {}};
  if (result.screen.image.size() != result.screen.fullSize) {
    result.full = [bytes = std::move(data)](const std::atomic<bool> &cancel) {
      WebpDecodeOptions full;
      full.cancel = &cancel;
      std::optional<DecodedImage> decoded = DecodeWebp(bytes, full);
      if (decoded)
        FinishDecoded(*decoded);
      return decoded;
    };
  }
  return result;
}

} // namespace

std::optional<ScreenDecode> DecodeFileForScreen(const QString &path, ImageKind kind, int minShortSide) {
  if (kind == ImageKind::Webp) {
    std::optional<QByteArray> data = ReadImageFile(path);
    if (!data)
      return std::nullopt;
    return DecodeWebpForScreen(std::move(*data), minShortSide);
  }
  if (kind != ImageKind::Jpeg) {
    std::optional<DecodedImage> whole = DecodeFile(path, kind);
    if (!whole)
      return std::nullopt;
    // Equal sizes mark the copy as whole, so HoldsDetail accepts it for any `detail`.
    whole->fullSize = whole->image.size();
    return ScreenDecode{std::move(*whole), {}};
  }
  std::optional<QByteArray> data = ReadImageFile(path);
  if (!data)
    return std::nullopt;
  JpegDecodeOptions options;
  options.minShortSide = std::max(1, minShortSide);
  options.rgb32 = true;
  std::optional<DecodedImage> screen = DecodeJpeg(*data, options);
  if (!screen)
    return std::nullopt;
  FinishDecoded(*screen);
  ScreenDecode result{std::move(*screen), {}};
  if (result.screen.image.size() != result.screen.fullSize) {
    // The bytes move only now, after the first decode has read them; the closure owns them from
    // here.
    result.full = [bytes = std::move(*data)](const std::atomic<bool> &cancel) {
      JpegDecodeOptions full;
      full.rgb32 = true;
      full.cancel = &cancel;
      std::optional<DecodedImage> decoded = DecodeJpeg(bytes, full);
      if (decoded)
        FinishDecoded(*decoded);
      return decoded;
    };
  }
  return result;
}

bool HoldsDetail(const DecodedImage &screen, int detail) {
  const QSize size = screen.image.size();
  // A 1334 by 1000 copy of a larger picture serves 1000 but not 1200.
  return size == screen.fullSize || std::min(size.width(), size.height()) >= detail;
}
