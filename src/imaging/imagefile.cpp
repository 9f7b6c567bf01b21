// Choosing a decoder by extension and reading a whole file for it.
#include "imaging/imagefile.h"

#include "imaging/imagefinish.h"

#include "core/imageext.h"
#include "core/localfile.h"

#include <QFile>

namespace {

// Photos of the largest size we accept stay far below this; anything bigger is not read.
constexpr qint64 kMaxFileBytes = qint64{1} << 30;

} // namespace

ImageKind ImageKindFromPath(const QString &path) {
  // The names compared below carry their dot, so lowerExtension has to return it too: "photo.JPG"
  // must give ".jpg" to reach Jpeg.
  const QString extension = lowerExtension(path);
  if (extension == QLatin1String(".bmp"))
    return ImageKind::Bmp;
  if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg")) {
    return ImageKind::Jpeg;
  }
  if (extension == QLatin1String(".png"))
    return ImageKind::Png;
  if (extension == QLatin1String(".heic") || extension == QLatin1String(".heif"))
    return ImageKind::Heif;
  if (extension == QLatin1String(".webp"))
    return ImageKind::Webp;
  if (extension == QLatin1String(".tif") || extension == QLatin1String(".tiff"))
    return ImageKind::Tiff;
  if (extension == QLatin1String(".avif"))
    return ImageKind::Avif;
  return ImageKind::Unknown;
}

std::optional<QByteArray> ReadImageFile(const QString &path) {
  QFile file;
  if (OpenRegularFile(path, file, kMaxFileBytes) != TOpenRefusal::None)
    return std::nullopt;
  // The size is asked of the open file, so it describes the same file that is read below. Stopping
  // at zero keeps an empty array from passing as a success.
  const qint64 size = file.size();
  if (size <= 0)
    return std::nullopt;
  QByteArray data = file.read(size);
  // A read that fails or stops early gives fewer bytes than asked; such a partial file is dropped
  // rather than handed to a decoder.
  if (data.size() != size)
    return std::nullopt;
  return data;
}

std::optional<DecodedImage> DecodeFile(const QString &path, ImageKind kind) {
  // Refused before the file is opened, so an unsupported name costs no reading.
  if (kind == ImageKind::Unknown)
    return std::nullopt;
  const std::optional<QByteArray> bytes = ReadImageFile(path);
  if (!bytes)
    return std::nullopt;
  const QByteArray &data = *bytes;
  std::optional<DecodedImage> decoded;
  switch (kind) {
    case ImageKind::Bmp: decoded = DecodeBmp(data); break;
    case ImageKind::Jpeg: decoded = DecodeJpeg(data); break;
    case ImageKind::Png: decoded = DecodePng(data); break;
    case ImageKind::Heif:
    case ImageKind::Avif: decoded = DecodeHeif(data); break;
    case ImageKind::Webp: decoded = DecodeWebp(data); break;
    case ImageKind::Tiff: decoded = DecodeTiff(data); break;
    case ImageKind::Unknown: break;
  }
  // Decoders may leave orientation and colour to this step: a 4000 x 3000 JPEG with EXIF
  // orientation 6 comes out 3000 x 4000.
  if (decoded)
    FinishDecoded(*decoded);
  return decoded;
}
