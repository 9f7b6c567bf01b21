#include "imaging/screendecode.h"

#include "imaging/imagefinish.h"

#include <algorithm>

namespace {

// The full picture of a JPEG (32-bit rows, as the printer path wants them) or a WebP file's
// bytes, upright and in sRGB; none once `cancel` is set.
std::optional<DecodedImage> DecodeFullFromBytes(ImageKind kind, const QByteArray &bytes,
                                                const std::atomic<bool> &cancel) {
  std::optional<DecodedImage> decoded;
  if (kind == ImageKind::Jpeg) {
    JpegDecodeOptions options;
    options.rgb32 = true;
    options.cancel = &cancel;
    decoded = DecodeJpeg(bytes, options);
  } else {
    WebpDecodeOptions options;
    options.cancel = &cancel;
    decoded = DecodeWebp(bytes, options);
  }
  if (decoded)
    FinishDecoded(*decoded);
  return decoded;
}

// A WebP file is scaled by libwebp while it decodes; the full picture comes from the same bytes.
std::optional<ScreenDecode> DecodeWebpForScreen(QByteArray data, int minShortSide) {
  WebpDecodeOptions options;
  options.minShortSide = std::max(1, minShortSide);
  std::optional<DecodedImage> screen = DecodeWebp(data, options);
  if (!screen)
    return std::nullopt;
  FinishDecoded(*screen);
  ScreenDecode result{std::move(*screen), {}};
  if (result.screen.image.size() != result.screen.fullSize) {
    result.full = [bytes = std::move(data)](const std::atomic<bool> &cancel) {
      return DecodeFullFromBytes(ImageKind::Webp, bytes, cancel);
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
    result.full = [bytes = std::move(*data)](const std::atomic<bool> &cancel) {
      return DecodeFullFromBytes(ImageKind::Jpeg, bytes, cancel);
    };
  }
  return result;
}

std::optional<DecodedImage> DecodeFullPicture(const QString &path, const std::atomic<bool> &cancel) {
  const ImageKind kind = ImageKindFromPath(path);
  std::optional<DecodedImage> decoded;
  if (kind == ImageKind::Jpeg || kind == ImageKind::Webp) {
    if (const std::optional<QByteArray> data = ReadImageFile(path))
      decoded = DecodeFullFromBytes(kind, *data, cancel);
  } else {
    decoded = DecodeFile(path, kind);
  }
  if (!decoded || cancel)
    return std::nullopt;
  decoded->fullSize = decoded->image.size();
  return decoded;
}

QImage SmoothDownScaled(const QImage &picture, QSize size) {
  if (picture.size() == size)
    return picture;
  // A photograph many times larger than the screen copy is first sampled down to four times
  // its size; the smooth pass then averages sixteen samples per pixel instead of hundreds.
  QImage src = picture;
  if (src.width() > 4 * size.width() && src.height() > 4 * size.height())
    src = src.scaled(size * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return src.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool HoldsShortSide(const DecodedImage &screen, int shortSide) {
  const QSize size = screen.image.size();
  return size == screen.fullSize || std::min(size.width(), size.height()) >= shortSide;
}
