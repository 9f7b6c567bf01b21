// HEIF and AVIF decoding through libheif.
//
// libheif decodes the primary picture with the file's own transforms applied (turns, mirrors,
// crops), so the picture it gives is upright and nothing is left to turn. Its colour comes with
// an ICC profile or with nclx code points (primaries and transfer); the latter become an ICC
// profile here, unless they name sRGB.
#include "core/loadedlibrary.h"
#include "imaging/imagefile.h"

#include <QColorSpace>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <libheif/heif.h>
#include <libheif/heif_version.h>

namespace {

// libheif is loaded when the first HEIF or AVIF picture is read, not with the program: it brings
// its video codecs (x265, aom, dav1d, libde265). Without it, such pictures are unreadable like a
// damaged file.
static_assert(LIBHEIF_NUMERIC_VERSION >> 24 == 1, "the library's file name below follows its major version");
constexpr char kHeifLibrary[] = "libheif.so.1";

#define TOLVANE_HEIF_FUNCTIONS(X)                     \
  X(heif_context_alloc)                               \
  X(heif_context_free)                                \
  X(heif_context_get_primary_image_handle)            \
  X(heif_context_read_from_memory_without_copy)       \
  X(heif_context_set_maximum_image_size_limit)        \
  X(heif_decode_image)                                \
  X(heif_decoding_options_alloc)                      \
  X(heif_decoding_options_free)                       \
  X(heif_image_get_height)                            \
  X(heif_image_get_plane)                             \
  X(heif_image_get_width)                             \
  X(heif_image_handle_get_color_profile_type)         \
  X(heif_image_handle_get_height)                     \
  X(heif_image_handle_get_ispe_height)                \
  X(heif_image_handle_get_ispe_width)                 \
  X(heif_image_handle_get_list_of_metadata_block_IDs) \
  X(heif_image_handle_get_luma_bits_per_pixel)        \
  X(heif_image_handle_get_metadata)                   \
  X(heif_image_handle_get_metadata_size)              \
  X(heif_image_handle_get_nclx_color_profile)         \
  X(heif_image_handle_get_raw_color_profile)          \
  X(heif_image_handle_get_raw_color_profile_size)     \
  X(heif_image_handle_get_width)                      \
  X(heif_image_handle_has_alpha_channel)              \
  X(heif_image_handle_is_premultiplied_alpha)         \
  X(heif_image_handle_release)                        \
  X(heif_image_release)                               \
  X(heif_nclx_color_profile_free)

TOLVANE_LOADED_LIBRARY(THeifLibrary, Lib, kHeifLibrary, TOLVANE_HEIF_FUNCTIONS)

// libheif's own bound on the side of any picture it allocates (its default).
constexpr std::int64_t kMaxSide = 32768;
// What coding may add to the declared size: a coded picture is padded to whole coding blocks
// (64 pixels at most in HEVC and AV1), and cropped afterwards.
constexpr std::int64_t kCodingPadding = 128;

using ContextPtr = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using HandlePtr = std::unique_ptr<const heif_image_handle, decltype(&heif_image_handle_release)>;
using ImagePtr = std::unique_ptr<heif_image, decltype(&heif_image_release)>;
using OptionsPtr = std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)>;
using NclxPtr = std::unique_ptr<heif_color_profile_nclx, decltype(&heif_nclx_color_profile_free)>;

bool Failed(const heif_error &error) { return error.code != heif_error_Ok; }

// The transfer curve of nclx code points that QColorSpace can stand for; false for the
// others (PQ, HLG, ...), whose pictures are then taken as sRGB.
bool TransferOf(heif_transfer_characteristics transfer, QColorSpace::TransferFunction &function, float &gamma) {
  gamma = 0.0f;
  switch (transfer) {
    case heif_transfer_characteristic_IEC_61966_2_1:
    case heif_transfer_characteristic_unspecified:
    // The video curves of BT.709, BT.601 and BT.2020 are shown as sRGB, as phones and
    // browsers show them.
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit:
      function = QColorSpace::TransferFunction::SRgb;
      return true;
    case heif_transfer_characteristic_linear: function = QColorSpace::TransferFunction::Linear; return true;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
      function = QColorSpace::TransferFunction::Gamma;
      gamma = 2.2f;
      return true;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
      function = QColorSpace::TransferFunction::Gamma;
      gamma = 2.8f;
      return true;
    default: return false;
  }
}

// Whether chromaticities make a colour space: each point inside the diagram's triangle, the
// three primaries not on one line. Qt would refuse the others with a warning.
bool ValidPrimaries(const heif_color_profile_nclx &nclx) {
  const QPointF points[] = {{nclx.color_primary_red_x, nclx.color_primary_red_y},
                            {nclx.color_primary_green_x, nclx.color_primary_green_y},
                            {nclx.color_primary_blue_x, nclx.color_primary_blue_y},
                            {nclx.color_primary_white_x, nclx.color_primary_white_y}};
  for (const QPointF &p : points) {
    if (!(p.x() >= 0 && p.x() <= 1 && p.y() > 0 && p.y() <= 1 && p.x() + p.y() <= 1))
      return false;
  }
  const QPointF r = points[0], g = points[1], b = points[2];
  const double area = (g.x() - r.x()) * (b.y() - r.y()) - (b.x() - r.x()) * (g.y() - r.y());
  return std::abs(area) > 1e-6;
}

// An ICC profile for nclx code points, or nothing when they mean sRGB (or cannot be told).
QByteArray ProfileOfNclx(const heif_color_profile_nclx &nclx) {
  QColorSpace::TransferFunction function;
  float gamma;
  if (!TransferOf(nclx.transfer_characteristics, function, gamma))
    return {};
  const bool srgbPrimaries = nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                             nclx.color_primaries == heif_color_primaries_unspecified;
  if (srgbPrimaries && function == QColorSpace::TransferFunction::SRgb)
    return {};
  QColorSpace space;
  if (srgbPrimaries) {
    space = QColorSpace(QColorSpace::Primaries::SRgb, function, gamma);
  } else {
    if (!ValidPrimaries(nclx))
      return {};
    space = QColorSpace(QPointF(nclx.color_primary_white_x, nclx.color_primary_white_y),
                        QPointF(nclx.color_primary_red_x, nclx.color_primary_red_y),
                        QPointF(nclx.color_primary_green_x, nclx.color_primary_green_y),
                        QPointF(nclx.color_primary_blue_x, nclx.color_primary_blue_y), function, gamma);
  }
  return space.isValid() ? space.iccProfile() : QByteArray();
}

QByteArray ProfileOf(const heif_image_handle *handle) {
  switch (Lib().heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_rICC:
    case heif_color_profile_type_prof: {
      const std::size_t size = Lib().heif_image_handle_get_raw_color_profile_size(handle);
      if (size == 0 || size > std::size_t(1) << 24)
        return {};
      QByteArray profile(qsizetype(size), Qt::Uninitialized);
      if (Failed(Lib().heif_image_handle_get_raw_color_profile(handle, profile.data())))
        return {};
      return profile;
    }
    case heif_color_profile_type_nclx: {
      heif_color_profile_nclx *nclx = nullptr;
      const heif_error error = Lib().heif_image_handle_get_nclx_color_profile(handle, &nclx);
      // Owned even when libheif reports an error: it may have made the profile all the same.
      const NclxPtr owned(nclx, Lib().heif_nclx_color_profile_free);
      if (Failed(error) || !owned)
        return {};
      return ProfileOfNclx(*owned);
    }
    default: return {};
  }
}

// The first EXIF block, from its TIFF header on. HEIF stores it after a four-byte offset to
// that header.
QByteArray ExifOf(const heif_image_handle *handle) {
  heif_item_id id = 0;
  if (Lib().heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1)
    return {};
  const std::size_t size = Lib().heif_image_handle_get_metadata_size(handle, id);
  if (size <= 4 || size > std::size_t(1) << 24)
    return {};
  QByteArray block(qsizetype(size), Qt::Uninitialized);
  if (Failed(Lib().heif_image_handle_get_metadata(handle, id, block.data())))
    return {};
  const auto *bytes = reinterpret_cast<const unsigned char *>(block.constData());
  const std::uint32_t offset = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                               std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
  if (offset > size - 4)
    return {};
  return block.mid(4 + qsizetype(offset));
}

void ReleaseImage(void *image) { Lib().heif_image_release(static_cast<heif_image *>(image)); }

} // namespace

std::optional<DecodedImage> DecodeHeif(const QByteArray &data) {
  if (data.size() < 12 || !Lib().loaded)
    return std::nullopt;
  ContextPtr context(Lib().heif_context_alloc(), Lib().heif_context_free);
  if (!context)
    return std::nullopt;
  if (Failed(Lib().heif_context_read_from_memory_without_copy(context.get(), data.constData(), std::size_t(data.size()),
                                                              nullptr)))
    return std::nullopt;
  heif_image_handle *primary = nullptr;
  if (Failed(Lib().heif_context_get_primary_image_handle(context.get(), &primary)) || !primary)
    return std::nullopt;
  const HandlePtr handle(primary, Lib().heif_image_handle_release);

  const std::int64_t width = Lib().heif_image_handle_get_width(primary);
  const std::int64_t height = Lib().heif_image_handle_get_height(primary);
  const std::int64_t storedWidth = Lib().heif_image_handle_get_ispe_width(primary);
  const std::int64_t storedHeight = Lib().heif_image_handle_get_ispe_height(primary);
  if (width <= 0 || height <= 0 || width * height > kMaxImagePixels || storedWidth * storedHeight > kMaxImagePixels)
    return std::nullopt;
  // A coded stream may claim a far larger picture than the file declares (a decompression
  // bomb): libheif allocates nothing wider or taller than the declared long side and padding.
  Lib().heif_context_set_maximum_image_size_limit(
      context.get(), int(std::min(kMaxSide, std::max({width, height, storedWidth, storedHeight}) + kCodingPadding)));
  const bool alpha = Lib().heif_image_handle_has_alpha_channel(primary) != 0;
  const int lumaBits = Lib().heif_image_handle_get_luma_bits_per_pixel(primary);

  const OptionsPtr options(Lib().heif_decoding_options_alloc(), Lib().heif_decoding_options_free);
  if (!options)
    return std::nullopt;
  options->convert_hdr_to_8bit = 1;
  heif_image *decoded = nullptr;
  if (Failed(Lib().heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                                     alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                     options.get())) ||
      !decoded)
    return std::nullopt;
  ImagePtr image(decoded, Lib().heif_image_release);
  const int decodedWidth = Lib().heif_image_get_width(decoded, heif_channel_interleaved);
  const int decodedHeight = Lib().heif_image_get_height(decoded, heif_channel_interleaved);
  int stride = 0;
  std::uint8_t *plane = Lib().heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
  const int bytesPerPixel = alpha ? 4 : 3;
  if (!plane || decodedWidth != width || decodedHeight != height || stride < width * bytesPerPixel)
    return std::nullopt;

  const QImage::Format format = !alpha ? QImage::Format_RGB888
                                : Lib().heif_image_handle_is_premultiplied_alpha(primary)
                                    ? QImage::Format_RGBA8888_Premultiplied
                                    : QImage::Format_RGBA8888;
  QImage picture;
  if (stride % 4 == 0 && reinterpret_cast<std::uintptr_t>(plane) % 4 == 0) {
    // The picture keeps libheif's pixels, without a copy, and releases them with itself.
    picture = QImage(plane, int(width), int(height), stride, format, &ReleaseImage, image.get());
    if (picture.isNull())
      return std::nullopt;
    image.release();
  } else {
    picture = QImage(int(width), int(height), format);
    if (picture.isNull())
      return std::nullopt;
    for (int y = 0; y < height; ++y)
      std::memcpy(picture.scanLine(y), plane + std::ptrdiff_t(y) * stride, std::size_t(width) * bytesPerPixel);
  }

  DecodedImage result;
  result.image = std::move(picture);
  result.depth = (lumaBits > 0 ? lumaBits : 8) * (alpha ? 4 : 3);
  result.fullSize = result.image.size();
  result.iccProfile = ProfileOf(primary);
  result.exif = ExifOf(primary);
  result.orientation = 1;
  return result;
}
