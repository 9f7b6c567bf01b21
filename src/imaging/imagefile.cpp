// LOCAL BUILD STUB, NOT COMMITTED: stands in for the imaging branch until it reaches main.
#include "imaging/imagefile.h"
#include <QImageReader>
ImageKind ImageKindFromPath(const QString &path) {
  const QString p = path.toLower();
  if (p.endsWith(".bmp")) return ImageKind::Bmp;
  if (p.endsWith(".jpg") || p.endsWith(".jpeg")) return ImageKind::Jpeg;
  if (p.endsWith(".png")) return ImageKind::Png;
  return ImageKind::Unknown;
}
std::optional<DecodedImage> DecodeFile(const QString &path, ImageKind kind) {
  if (kind == ImageKind::Unknown) return std::nullopt;
  QImageReader r(path);
  QImage img = r.read();
  if (img.isNull()) return std::nullopt;
  return DecodedImage{img, img.depth()};
}
std::optional<DecodedImage> DecodeJpeg(const QByteArray &) { return std::nullopt; }
std::optional<DecodedImage> DecodePng(const QByteArray &) { return std::nullopt; }
std::optional<DecodedImage> DecodeBmp(const QByteArray &) { return std::nullopt; }
