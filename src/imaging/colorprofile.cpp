// Conversion to sRGB through lcms2. Making a transform costs far more than running it on a
// screen copy, and a camera writes the same profile into every photo, so transforms are kept
// for the last few profiles seen. Each is safe to run on several threads at once (the screen
// copy and the background decode): lcms2's are made with cmsFLAGS_NOCACHE, our own matrix and
// curves are only read.
#include "imaging/colorprofile.h"

#include <QList>
#include <QMutex>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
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

// Where the red, green and blue bytes of a pixel lie, and how many bytes a pixel takes.
struct ByteOrder {
  int red, green, blue, step;
};

ByteOrder ByteOrderOf(Pixels pixels) {
  switch (pixels) {
    case Pixels::Rgb: return {0, 1, 2, 3};
    case Pixels::Rgbx: return {0, 1, 2, 4};
    case Pixels::Xrgb32: return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ByteOrder{2, 1, 0, 4} : ByteOrder{1, 2, 3, 4};
    case Pixels::Gray: break;
  }
  return {0, 0, 0, 1};
}

// Most embedded RGB profiles (Adobe RGB, Display P3, ProPhoto, sRGB itself) are three curves
// and a matrix. For them the conversion is done here, as lcms2 would do it but several times
// faster: bytes to linear light through the profile's curves, the matrix into sRGB's linear
// light, then sRGB's curve from a fine table.
struct MatrixShaper {
  static constexpr int kSteps = 16384; // of linear light for the last table; under a level apart
  std::array<std::array<float, 256>, 3> linear;
  float matrix[3][3];
  std::array<unsigned char, kSteps> encode;

  void Run(unsigned char *row, int width, const ByteOrder &order) const {
    const int ri = order.red, gi = order.green, bi = order.blue, step = order.step;
    for (int x = 0; x < width; ++x, row += step) {
      const float r = linear[0][row[ri]];
      const float g = linear[1][row[gi]];
      const float b = linear[2][row[bi]];
      row[ri] = Encoded(matrix[0][0] * r + matrix[0][1] * g + matrix[0][2] * b);
      row[gi] = Encoded(matrix[1][0] * r + matrix[1][1] * g + matrix[1][2] * b);
      row[bi] = Encoded(matrix[2][0] * r + matrix[2][1] * g + matrix[2][2] * b);
    }
  }

private:
  unsigned char Encoded(float v) const {
    // Colours outside sRGB are held at its edge, as lcms2 holds them.
    const float step = v * float(kSteps - 1) + 0.5f;
    return encode[step <= 0 ? 0 : step >= float(kSteps - 1) ? kSteps - 1 : std::size_t(step)];
  }
};

// The three colorant columns of a matrix-shaper profile (in the PCS, D50), or none.
std::optional<std::array<std::array<double, 3>, 3>> Colorants(cmsHPROFILE profile) {
  std::array<std::array<double, 3>, 3> m{};
  const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  for (int c = 0; c < 3; ++c) {
    const auto *xyz = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, tags[c]));
    if (!xyz)
      return std::nullopt;
    m[0][c] = xyz->X;
    m[1][c] = xyz->Y;
    m[2][c] = xyz->Z;
  }
  return m;
}

std::optional<std::array<std::array<double, 3>, 3>> Inverse(const std::array<std::array<double, 3>, 3> &m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (!(std::abs(det) > 1e-9))
    return std::nullopt;
  std::array<std::array<double, 3>, 3> inv{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // The cofactor of (c, r), divided by the determinant.
      const int r0 = (c + 1) % 3, r1 = (c + 2) % 3, c0 = (r + 1) % 3, c1 = (r + 2) % 3;
      inv[r][c] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
    }
  return inv;
}

std::unique_ptr<MatrixShaper> MakeMatrixShaper(cmsHPROFILE source, cmsHPROFILE srgb) {
  if (!cmsIsMatrixShaper(source))
    return nullptr;
  const auto from = Colorants(source);
  const auto to = Colorants(srgb);
  const auto toInverse = to ? Inverse(*to) : std::nullopt;
  if (!from || !toInverse)
    return nullptr;
  auto shaper = std::make_unique<MatrixShaper>();
  const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    const auto *curve = static_cast<const cmsToneCurve *>(cmsReadTag(source, curves[c]));
    if (!curve)
      return nullptr;
    for (int i = 0; i < 256; ++i) {
      const float v = cmsEvalToneCurveFloat(curve, cmsFloat32Number(i / 255.0));
      shaper->linear[std::size_t(c)][std::size_t(i)] = v > 0 ? std::min(v, 1.0f) : 0.0f; // NaN too
    }
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int k = 0; k < 3; ++k)
        sum += (*toInverse)[std::size_t(r)][std::size_t(k)] * (*from)[std::size_t(k)][std::size_t(c)];
      if (!std::isfinite(sum))
        return nullptr;
      shaper->matrix[r][c] = float(sum);
    }
  for (int i = 0; i < MatrixShaper::kSteps; ++i) {
    const double v = double(i) / (MatrixShaper::kSteps - 1);
    const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    shaper->encode[std::size_t(i)] = static_cast<unsigned char>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
  }
  return shaper;
}

// A conversion from a profile to sRGB for one layout of pixels: through the matrix and curves
// when the profile is made of them, else through an lcms2 transform; neither when the profile
// cannot be read or does not fit the pixels (the picture is then taken as sRGB), or when it is
// sRGB already.
struct Transform {
  QByteArray icc;
  Pixels pixels;
  std::unique_ptr<MatrixShaper> shaper;
  TransformPtr transform;

  bool Usable() const { return shaper || transform; }

  // Converts `height` rows of `width` pixels, `stride` bytes apart; `to` may be `from` except
  // for grey, which becomes RGB.
  void Run(const unsigned char *from, unsigned char *to, int width, int height, qsizetype fromStride,
           qsizetype toStride) const {
    if (shaper) {
      const ByteOrder order = ByteOrderOf(pixels);
      for (int y = 0; y < height; ++y) {
        unsigned char *row = to + y * toStride;
        if (from != to)
          std::memcpy(row, from + y * fromStride, std::size_t(width) * std::size_t(order.step));
        shaper->Run(row, width, order);
      }
    } else if (transform) {
      cmsDoTransformLineStride(transform.get(), from, to, cmsUInt32Number(width), cmsUInt32Number(height),
                               cmsUInt32Number(fromStride), cmsUInt32Number(toStride), 0, 0);
    }
  }
};

// Runs `transform` over a whole picture, in bands on every core for a photo: the full-size
// picture, which printing waits for, holds tens of millions of pixels.
void RunOnPicture(const Transform &transform, const unsigned char *from, unsigned char *to, int width, int height,
                  qsizetype fromStride, qsizetype toStride) {
  constexpr std::int64_t kPixelsPerBand = 1'000'000;
  const int cores = int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  const int bands = int(std::clamp<std::int64_t>(std::int64_t(width) * height / kPixelsPerBand, 1, cores));
  const int rows = (height + bands - 1) / bands;
  std::vector<std::thread> helpers;
  int first = 0;
  try {
    for (; first + rows < height; first += rows) {
      helpers.emplace_back([=, &transform] {
        transform.Run(from + first * fromStride, to + first * toStride, width, rows, fromStride, toStride);
      });
    }
  } catch (const std::system_error &) {
    // No thread to be had: this one does the rest.
  }
  transform.Run(from + first * fromStride, to + first * toStride, width, height - first, fromStride, toStride);
  for (std::thread &helper : helpers)
    helper.join();
}

// True when `transform` leaves every colour of a coarse cube as it was.
bool IsIdentity(const Transform &transform) {
  if (transform.pixels == Pixels::Gray)
    return false;
  const ByteOrder order = ByteOrderOf(transform.pixels);
  std::vector<unsigned char> in;
  for (int r = 0; r <= 255; r += 15)
    for (int g = 0; g <= 255; g += 15)
      for (int b = 0; b <= 255; b += 15) {
        unsigned char pixel[4] = {255, 255, 255, 255};
        pixel[order.red] = static_cast<unsigned char>(r);
        pixel[order.green] = static_cast<unsigned char>(g);
        pixel[order.blue] = static_cast<unsigned char>(b);
        in.insert(in.end(), pixel, pixel + order.step);
      }
  std::vector<unsigned char> out(in);
  transform.Run(out.data(), out.data(), int(out.size()) / order.step, 1, qsizetype(out.size()), qsizetype(out.size()));
  return out == in;
}

std::shared_ptr<Transform> MakeTransform(const QByteArray &icc, Pixels pixels) {
  auto made = std::make_shared<Transform>();
  made->icc = icc;
  made->pixels = pixels;
  // A profile cut short may still hold the tags a transform needs, but it is damaged all the
  // same: its header gives its whole size.
  if (icc.size() < 128)
    return made;
  const auto *header = reinterpret_cast<const unsigned char *>(icc.constData());
  const auto bigEndian = [header](int at) {
    return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 | std::uint32_t(header[at + 2]) << 8 |
           header[at + 3];
  };
  if (bigEndian(0) > std::uint32_t(icc.size()))
    return made;
  // The colour space as the header gives it: lcms2 answers it as an enumeration, which may hold
  // values it does not name.
  if (bigEndian(16) != std::uint32_t(pixels == Pixels::Gray ? cmsSigGrayData : cmsSigRgbData))
    return made;
  const ProfilePtr source(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
  if (!source)
    return made;
  const ProfilePtr srgb(cmsCreate_sRGBProfile());
  if (!srgb)
    return made;
  if (pixels != Pixels::Gray)
    made->shaper = MakeMatrixShaper(source.get(), srgb.get());
  if (!made->shaper) {
    made->transform.reset(cmsCreateTransform(source.get(), InputFormat(pixels), srgb.get(), OutputFormat(pixels),
                                             INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
  }
  if (made->Usable() && IsIdentity(*made)) {
    made->shaper.reset();
    made->transform.reset();
  }
  return made;
}

// The transforms of the last profiles seen, newest first.
class TransformCache {
public:
  // The transform for `icc` and `pixels`, made when not kept yet (perhaps not Usable).
  std::shared_ptr<const Transform> Find(const QByteArray &icc, Pixels pixels) {
    const QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
      if (m_kept[i]->pixels == pixels && m_kept[i]->icc == icc) {
        m_kept.move(i, 0);
        return m_kept.front();
      }
    }
    std::shared_ptr<Transform> made = MakeTransform(icc, pixels);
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
  const std::shared_ptr<const Transform> transform = Cache().Find(icc, pixels);
  if (!transform->Usable())
    return false;
  if (image.format() == QImage::Format_Indexed8) {
    QList<QRgb> colors = image.colorTable();
    const qsizetype bytes = colors.size() * qsizetype(sizeof(QRgb));
    auto *table = reinterpret_cast<unsigned char *>(colors.data());
    transform->Run(table, table, int(colors.size()), 1, bytes, bytes);
    image.setColorTable(colors);
    return true;
  }
  if (pixels == Pixels::Gray) {
    QImage rgb(image.size(), QImage::Format_RGB888);
    if (rgb.isNull())
      return false;
    RunOnPicture(*transform, image.constBits(), rgb.bits(), image.width(), image.height(), image.bytesPerLine(),
                 rgb.bytesPerLine());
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
  unsigned char *bits = image.bits();
  RunOnPicture(*transform, bits, bits, image.width(), image.height(), image.bytesPerLine(), image.bytesPerLine());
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
