// Conversion to sRGB through lcms2. Making a transform costs far more than running it on a
// screen copy, and a camera writes the same profile into every photo, so transforms are kept
// for the last few profiles seen. They are made with cmsFLAGS_NOCACHE, which makes one
// transform safe to run on several threads at once (the screen copy and the background decode).
#include "imaging/colorprofile.h"

#include <QList>
#include <QMutex>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <lcms2.h>

namespace {

struct ProfileCloser {
  void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
  void operator()(void *transform) const { cmsDeleteTransform(transform); }
};
using TransformPtr = std::unique_ptr<void, TransformDeleter>;

// How a picture's pixels lie in memory, for lcms2.
enum class Pixels { Rgb, Rgbx, Xrgb32, Gray };

cmsUInt32Number InputFormat(Pixels pixels) {
  switch (pixels) {
    case Pixels::Rgb: return TYPE_RGB_8;
    case Pixels::Rgbx: return TYPE_RGBA_8;
    // QImage's 32-bit formats hold one native 0xAARRGGBB number a pixel.
    case Pixels::Xrgb32: return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;
    case Pixels::Gray: return TYPE_GRAY_8;
  }
  return 0;
}

// Grey becomes RGB; the other layouts are converted in place, their fourth byte left alone.
cmsUInt32Number OutputFormat(Pixels pixels) { return pixels == Pixels::Gray ? TYPE_RGB_8 : InputFormat(pixels); }

// A transform from a profile to sRGB, or none: the profile cannot be read or does not fit the
// pixels (then the picture is taken as sRGB), or it is sRGB already.
struct Transform {
  QByteArray icc;
  Pixels pixels;
  TransformPtr transform;
};

// True when `transform` leaves every colour of a coarse cube as it was.
bool IsIdentity(cmsHTRANSFORM transform, Pixels pixels) {
  if (pixels == Pixels::Gray)
    return false;
  std::vector<unsigned char> in;
  for (int r = 0; r <= 255; r += 15)
    for (int g = 0; g <= 255; g += 15)
      for (int b = 0; b <= 255; b += 15)
        in.insert(in.end(),
                  {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b)});
  const cmsUInt32Number count = cmsUInt32Number(in.size() / 3);
  if (pixels != Pixels::Rgb) {
    // The same colours laid out as the picture's pixels.
    std::vector<unsigned char> wide;
    for (std::size_t i = 0; i < in.size(); i += 3) {
      if (pixels == Pixels::Rgbx)
        wide.insert(wide.end(), {in[i], in[i + 1], in[i + 2], 255});
      else if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        wide.insert(wide.end(), {in[i + 2], in[i + 1], in[i], 255});
      else
        wide.insert(wide.end(), {255, in[i], in[i + 1], in[i + 2]});
    }
    in.swap(wide);
  }
  std::vector<unsigned char> out(in);
  cmsDoTransform(transform, in.data(), out.data(), count);
  return out == in;
}

TransformPtr MakeTransform(const QByteArray &icc, Pixels pixels) {
  // A profile cut short may still hold the tags a transform needs, but it is damaged all the
  // same: its header gives its whole size.
  if (icc.size() < 128)
    return nullptr;
  const auto *header = reinterpret_cast<const unsigned char *>(icc.constData());
  const std::uint32_t declared =
      std::uint32_t(header[0]) << 24 | std::uint32_t(header[1]) << 16 | std::uint32_t(header[2]) << 8 | header[3];
  if (declared > std::uint32_t(icc.size()))
    return nullptr;
  const ProfilePtr source(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
  if (!source)
    return nullptr;
  const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
  if (space != (pixels == Pixels::Gray ? cmsSigGrayData : cmsSigRgbData))
    return nullptr;
  const ProfilePtr srgb(cmsCreate_sRGBProfile());
  if (!srgb)
    return nullptr;
  TransformPtr transform(cmsCreateTransform(source.get(), InputFormat(pixels), srgb.get(), OutputFormat(pixels),
                                            INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
  if (transform && IsIdentity(transform.get(), pixels))
    return nullptr;
  return transform;
}

// The transforms of the last profiles seen, newest first.
class TransformCache {
public:
  // The transform for `icc` and `pixels`, made when not kept yet; its `transform` is null for
  // none.
  std::shared_ptr<const Transform> Find(const QByteArray &icc, Pixels pixels) {
    const QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
      if (m_kept[i]->pixels == pixels && m_kept[i]->icc == icc) {
        m_kept.move(i, 0);
        return m_kept.front();
      }
    }
    auto made = std::make_shared<Transform>(Transform{icc, pixels, MakeTransform(icc, pixels)});
    m_kept.prepend(made);
    if (m_kept.size() > kKept)
      m_kept.removeLast();
    return made;
  }

private:
  static constexpr qsizetype kKept = 8;
  QMutex m_mutex;
  // Shared: a transform still running on another thread outlives its place in the list.
  QList<std::shared_ptr<Transform>> m_kept;
};

TransformCache &Cache() {
  static TransformCache cache;
  return cache;
}

} // namespace

bool ConvertToSrgb(QImage &image, const QByteArray &icc) {
  if (icc.isEmpty() || image.isNull())
    return false;
  Pixels pixels;
  switch (image.format()) {
    case QImage::Format_RGB888: pixels = Pixels::Rgb; break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888: pixels = Pixels::Rgbx; break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_Indexed8: pixels = Pixels::Xrgb32; break;
    case QImage::Format_Grayscale8: pixels = Pixels::Gray; break;
    default: pixels = image.hasAlphaChannel() ? Pixels::Xrgb32 : Pixels::Rgb; break;
  }
  const std::shared_ptr<const Transform> kept = Cache().Find(icc, pixels);
  cmsHTRANSFORM transform = kept->transform.get();
  if (!transform)
    return false;
  if (image.format() == QImage::Format_Indexed8) {
    QList<QRgb> colors = image.colorTable();
    cmsDoTransform(transform, colors.data(), colors.data(), cmsUInt32Number(colors.size()));
    image.setColorTable(colors);
    return true;
  }
  if (pixels == Pixels::Gray) {
    QImage rgb(image.size(), QImage::Format_RGB888);
    if (rgb.isNull())
      return false;
    cmsDoTransformLineStride(transform, image.constBits(), rgb.bits(), cmsUInt32Number(image.width()),
                             cmsUInt32Number(image.height()), cmsUInt32Number(image.bytesPerLine()),
                             cmsUInt32Number(rgb.bytesPerLine()), 0, 0);
    image = std::move(rgb);
    return true;
  }
  if (image.format() != QImage::Format_RGB888 && image.format() != QImage::Format_RGBA8888 &&
      image.format() != QImage::Format_RGBX8888 && image.format() != QImage::Format_RGB32 &&
      image.format() != QImage::Format_ARGB32) {
    QImage converted = image.convertToFormat(pixels == Pixels::Rgb ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    if (converted.isNull())
      return false;
    image = std::move(converted);
  }
  cmsDoTransformLineStride(transform, image.constBits(), image.bits(), cmsUInt32Number(image.width()),
                           cmsUInt32Number(image.height()), cmsUInt32Number(image.bytesPerLine()),
                           cmsUInt32Number(image.bytesPerLine()), 0, 0);
  return true;
}

QByteArray IccFromPngChunks(const PngColorChunks &chunks) {
  // sRGB's own values.
  constexpr std::array<double, 8> kSrgb{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
  constexpr double kSrgbGamma = 1 / 2.2;
  bool likeSrgb = true;
  if (chunks.gamma) {
    const double gamma = *chunks.gamma;
    if (!(gamma > 0.05 && gamma < 20))
      return {};
    likeSrgb = std::abs(gamma - kSrgbGamma) < 0.005;
  }
  std::array<double, 8> p = kSrgb;
  if (chunks.primaries) {
    p = *chunks.primaries;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (!(p[i] >= 0 && p[i] <= 1) || (i % 2 == 1 && p[i] <= 0))
        return {};
      if (std::abs(p[i] - kSrgb[i]) > 0.01)
        likeSrgb = false;
    }
  }
  if (likeSrgb)
    return {};
  const cmsCIExyY white{p[0], p[1], 1.0};
  const cmsCIExyYTRIPLE primaries{{p[2], p[3], 1.0}, {p[4], p[5], 1.0}, {p[6], p[7], 1.0}};
  // The file's exponent, else sRGB's own curve.
  const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve *curve =
      chunks.gamma ? cmsBuildGamma(nullptr, 1 / *chunks.gamma) : cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
  if (!curve)
    return {};
  cmsToneCurve *curves[3] = {curve, curve, curve};
  const ProfilePtr profile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0)
    return {};
  QByteArray icc(qsizetype(size), '\0');
  if (!cmsSaveProfileToMem(profile.get(), icc.data(), &size))
    return {};
  return icc;
}
