// HEIF and AVIF decoding: the tolvane_heif module (heifmodule.h) calls libheif; here it is
// loaded, and what it decodes becomes a DecodedImage.
//
// The module is loaded when the first HEIF or AVIF picture is read, not with the program: with
// libheif come its video codecs (x265, aom, dav1d, libde265), which would lengthen every
// start-up. Without the module or libheif, such pictures are unreadable like a damaged file.
#include "core/ownfiles.h"
#include "imaging/heifmodule.h"
#include "imaging/imagefile.h"

#include <QColorSpace>
#include <QPointF>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <dlfcn.h>

namespace {

// Where the module is (see ownfiles.h).
std::string ModulePath() { return OwnFilePath(TOLVANE_HEIF_BUILT_MODULE, TOLVANE_HEIF_INSTALLED_MODULE); }

// The module's entry point, loaded the first time it is asked for, from any thread; null when
// the module or libheif cannot be loaded. The module is never unloaded.
TolvaneHeifDecode Decoder() {
  static const TolvaneHeifDecode decoder = []() -> TolvaneHeifDecode {
    const std::string path = ModulePath();
    void *module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
      return nullptr;
    return reinterpret_cast<TolvaneHeifDecode>(dlsym(module, TOLVANE_HEIF_ENTRY));
  }();
  return decoder;
}

// Releases what the module owns for a decoded picture.
struct ModuleRelease {
  void (*release)(void *owner);
  void operator()(void *owner) const { release(owner); }
};
using ModuleOwned = std::unique_ptr<void, ModuleRelease>;

// An ICC profile for the nclx colour the module described; empty when Qt cannot make one.
QByteArray ProfileOfNclx(const TolvaneHeifPicture &picture) {
  const QColorSpace::TransferFunction function =
      picture.curve == TOLVANE_HEIF_CURVE_LINEAR  ? QColorSpace::TransferFunction::Linear
      : picture.curve == TOLVANE_HEIF_CURVE_GAMMA ? QColorSpace::TransferFunction::Gamma
                                                  : QColorSpace::TransferFunction::SRgb;
  QColorSpace space;
  if (picture.srgbPrimaries) {
    space = QColorSpace(QColorSpace::Primaries::SRgb, function, picture.gamma);
  } else {
    space = QColorSpace(QPointF(picture.whiteX, picture.whiteY), QPointF(picture.redX, picture.redY),
                        QPointF(picture.greenX, picture.greenY), QPointF(picture.blueX, picture.blueY), function,
                        picture.gamma);
  }
  return space.isValid() ? space.iccProfile() : QByteArray();
}

} // namespace

std::optional<DecodedImage> DecodeHeif(const QByteArray &data) {
  if (data.size() < 12)
    return std::nullopt;
  const TolvaneHeifDecode decode = Decoder();
  if (!decode)
    return std::nullopt;
  TolvaneHeifPicture picture{};
  if (!decode(TOLVANE_HEIF_VERSION, data.constData(), std::size_t(data.size()), kMaxImagePixels, &picture))
    return std::nullopt;
  ModuleOwned pixels(picture.pixelsOwner, ModuleRelease{picture.release});
  const ModuleOwned metadata(picture.metadataOwner, ModuleRelease{picture.release});

  const int width = picture.width;
  const int height = picture.height;
  const QImage::Format format = !picture.alpha          ? QImage::Format_RGB888
                                : picture.premultiplied ? QImage::Format_RGBA8888_Premultiplied
                                                        : QImage::Format_RGBA8888;
  QImage image;
  if (picture.stride % 4 == 0 && reinterpret_cast<std::uintptr_t>(picture.pixels) % 4 == 0) {
    // The picture keeps the module's pixels, without a copy, and releases them with itself.
    image = QImage(picture.pixels, width, height, picture.stride, format, picture.release, pixels.get());
    if (image.isNull())
      return std::nullopt;
    pixels.release();
  } else {
    image = QImage(width, height, format);
    if (image.isNull())
      return std::nullopt;
    const std::size_t rowBytes = std::size_t(width) * (picture.alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
      std::memcpy(image.scanLine(y), picture.pixels + std::ptrdiff_t(y) * picture.stride, rowBytes);
  }

  DecodedImage result;
  result.image = std::move(image);
  result.depth = (picture.lumaBits > 0 ? picture.lumaBits : 8) * (picture.alpha ? 4 : 3);
  result.fullSize = result.image.size();
  if (picture.colour == TOLVANE_HEIF_COLOUR_ICC)
    result.iccProfile = QByteArray(picture.icc, qsizetype(picture.iccSize));
  else if (picture.colour == TOLVANE_HEIF_COLOUR_NCLX)
    result.iccProfile = ProfileOfNclx(picture);
  if (picture.exifSize > 0)
    result.exif = QByteArray(picture.exif, qsizetype(picture.exifSize));
  result.orientation = 1;
  return result;
}
