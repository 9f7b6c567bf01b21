// tolvane_heif: HEIF and AVIF decoding through libheif, in the module the program loads when it
// first reads such a picture (heifmodule.h), linked against libheif as any library.
//
// libheif decodes the primary picture with the file's own transforms applied (turns, mirrors,
// crops), so the picture it gives is upright and nothing is left to turn. Its colour comes with
// an ICC profile or with nclx code points (primaries and transfer); the latter are described for
// the program to make an ICC profile of, unless they name sRGB.
#include "imaging/heifmodule.h"
#include "imaging/heifframes.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// libheif's own bound on the side of any picture it allocates (its default).
constexpr std::int64_t kMaxSide = 32768;
// What coding may add to the declared size: a coded picture is padded to whole coding blocks
// (64 pixels at most in HEVC and AV1), and cropped afterwards.
constexpr std::int64_t kCodingPadding = 128;
// The largest colour profile or EXIF block taken.
constexpr std::size_t kMaxBlock = std::size_t(1) << 24;

using ContextPtr = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using HandlePtr = std::unique_ptr<const heif_image_handle, decltype(&heif_image_handle_release)>;
using ImagePtr = std::unique_ptr<heif_image, decltype(&heif_image_release)>;
using OptionsPtr = std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)>;
using NclxPtr = std::unique_ptr<heif_color_profile_nclx, decltype(&heif_nclx_color_profile_free)>;

// What a picture's owners hold until the program releases them.
struct Owned {
  virtual ~Owned() = default;
};
struct OwnedImage : Owned {
  explicit OwnedImage(ImagePtr decoded) : image(std::move(decoded)) {}
  ImagePtr image;
};
struct OwnedMetadata : Owned {
  std::vector<char> icc;
  std::vector<char> exif;
};

void Release(void *owner) { delete static_cast<Owned *>(owner); }

bool Failed(const heif_error &error) { return error.code != heif_error_Ok; }

// The transfer curve of nclx code points that a colour space can stand for; false for the
// others (PQ, HLG, ...), whose pictures are then taken as sRGB.
bool CurveOf(heif_transfer_characteristics transfer, int &curve, float &gamma) {
  gamma = 0.0f;
  switch (transfer) {
    case heif_transfer_characteristic_IEC_61966_2_1:
    case heif_transfer_characteristic_unspecified:
    // The video curves of BT.709, BT.601 and BT.2020 are shown as sRGB, as phones and
    // browsers show them.
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit: curve = TOLVANE_HEIF_CURVE_SRGB; return true;
    case heif_transfer_characteristic_linear: curve = TOLVANE_HEIF_CURVE_LINEAR; return true;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
      curve = TOLVANE_HEIF_CURVE_GAMMA;
      gamma = 2.2f;
      return true;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
      curve = TOLVANE_HEIF_CURVE_GAMMA;
      gamma = 2.8f;
      return true;
    default: return false;
  }
}

// Whether chromaticities make a colour space: each point inside the diagram's triangle, the
// three primaries not on one line. Qt would refuse the others with a warning.
bool ValidPrimaries(const heif_color_profile_nclx &nclx) {
  struct Point {
    double x, y;
  };
  const Point points[] = {{nclx.color_primary_red_x, nclx.color_primary_red_y},
                          {nclx.color_primary_green_x, nclx.color_primary_green_y},
                          {nclx.color_primary_blue_x, nclx.color_primary_blue_y},
                          {nclx.color_primary_white_x, nclx.color_primary_white_y}};
  for (const Point &p : points) {
    if (!(p.x >= 0 && p.x <= 1 && p.y > 0 && p.y <= 1 && p.x + p.y <= 1))
      return false;
  }
  const Point r = points[0], g = points[1], b = points[2];
  const double area = (g.x - r.x) * (b.y - r.y) - (b.x - r.x) * (g.y - r.y);
  return std::abs(area) > 1e-6;
}

// The colour space of nclx code points, or nothing when they mean sRGB (or cannot be told).
void DescribeNclx(const heif_color_profile_nclx &nclx, TolvaneHeifPicture &picture) {
  int curve = TOLVANE_HEIF_CURVE_SRGB;
  float gamma = 0.0f;
  if (!CurveOf(nclx.transfer_characteristics, curve, gamma))
    return;
  const bool srgbPrimaries = nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                             nclx.color_primaries == heif_color_primaries_unspecified;
  if (srgbPrimaries && curve == TOLVANE_HEIF_CURVE_SRGB)
    return;
  if (!srgbPrimaries && !ValidPrimaries(nclx))
    return;
  picture.colour = TOLVANE_HEIF_COLOUR_NCLX;
  picture.curve = curve;
  picture.gamma = gamma;
  picture.srgbPrimaries = srgbPrimaries;
  picture.whiteX = nclx.color_primary_white_x;
  picture.whiteY = nclx.color_primary_white_y;
  picture.redX = nclx.color_primary_red_x;
  picture.redY = nclx.color_primary_red_y;
  picture.greenX = nclx.color_primary_green_x;
  picture.greenY = nclx.color_primary_green_y;
  picture.blueX = nclx.color_primary_blue_x;
  picture.blueY = nclx.color_primary_blue_y;
}

void ReadColour(const heif_image_handle *handle, OwnedMetadata &metadata, TolvaneHeifPicture &picture) {
  switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_rICC:
    case heif_color_profile_type_prof: {
      const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
      if (size == 0 || size > kMaxBlock)
        return;
      metadata.icc.resize(size);
      if (Failed(heif_image_handle_get_raw_color_profile(handle, metadata.icc.data())))
        return;
      picture.colour = TOLVANE_HEIF_COLOUR_ICC;
      picture.icc = metadata.icc.data();
      picture.iccSize = size;
      return;
    }
    case heif_color_profile_type_nclx: {
      heif_color_profile_nclx *nclx = nullptr;
      const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &nclx);
      // Owned even when libheif reports an error: it may have made the profile all the same.
      const NclxPtr owned(nclx, &heif_nclx_color_profile_free);
      if (!Failed(error) && owned)
        DescribeNclx(*owned, picture);
      return;
    }
    default: return;
  }
}

// The first EXIF block, from its TIFF header on. HEIF stores it after a four-byte offset to
// that header.
void ReadExif(const heif_image_handle *handle, OwnedMetadata &metadata, TolvaneHeifPicture &picture) {
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1)
    return;
  const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size <= 4 || size > kMaxBlock)
    return;
  metadata.exif.resize(size);
  if (Failed(heif_image_handle_get_metadata(handle, id, metadata.exif.data())))
    return;
  const auto *bytes = reinterpret_cast<const unsigned char *>(metadata.exif.data());
  const std::uint32_t offset = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                               std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
  if (offset > size - 4)
    return;
  picture.exif = metadata.exif.data() + 4 + offset;
  picture.exifSize = size - 4 - offset;
}

bool Decode(const void *data, std::size_t size, std::int64_t maxPixels, TolvaneHeifPicture &picture) {
  ContextPtr context(heif_context_alloc(), &heif_context_free);
  if (!context)
    return false;
  if (Failed(heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr)))
    return false;
  heif_image_handle *primary = nullptr;
  if (Failed(heif_context_get_primary_image_handle(context.get(), &primary)) || !primary)
    return false;
  const HandlePtr handle(primary, &heif_image_handle_release);

  const std::int64_t width = heif_image_handle_get_width(primary);
  const std::int64_t height = heif_image_handle_get_height(primary);
  const std::int64_t storedWidth = heif_image_handle_get_ispe_width(primary);
  const std::int64_t storedHeight = heif_image_handle_get_ispe_height(primary);
  if (width <= 0 || height <= 0 || width * height > maxPixels || storedWidth * storedHeight > maxPixels)
    return false;
  // A coded stream may claim a far larger picture than the file declares (a decompression
  // bomb): libheif allocates nothing wider or taller than the declared long side and padding,
  // and the decoders, which allocate as the stream says (an HEVC parameter set, an AV1 sequence
  // header), are not handed a larger frame.
  const std::int64_t longSide =
      std::min(kMaxSide, std::max({width, height, storedWidth, storedHeight}) + kCodingPadding);
  heif_context_set_maximum_image_size_limit(context.get(), int(longSide));
  const std::int64_t frameWidth = std::min(longSide, std::max(width, storedWidth) + kCodingPadding);
  const std::int64_t frameHeight = std::min(longSide, std::max(height, storedHeight) + kCodingPadding);
  if (!CodedFramesFit(static_cast<const std::uint8_t *>(data), size, std::uint64_t(frameWidth),
                      std::uint64_t(frameHeight)))
    return false;
  const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
  const int lumaBits = heif_image_handle_get_luma_bits_per_pixel(primary);

  const OptionsPtr options(heif_decoding_options_alloc(), &heif_decoding_options_free);
  if (!options)
    return false;
  options->convert_hdr_to_8bit = 1;
  heif_image *decoded = nullptr;
  if (Failed(heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())) ||
      !decoded)
    return false;
  auto image = std::make_unique<OwnedImage>(ImagePtr(decoded, &heif_image_release));
  const int decodedWidth = heif_image_get_width(decoded, heif_channel_interleaved);
  const int decodedHeight = heif_image_get_height(decoded, heif_channel_interleaved);
  int stride = 0;
  std::uint8_t *plane = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
  const int bytesPerPixel = alpha ? 4 : 3;
  if (!plane || decodedWidth != width || decodedHeight != height || stride < width * bytesPerPixel)
    return false;

  auto metadata = std::make_unique<OwnedMetadata>();
  picture = TolvaneHeifPicture{};
  picture.width = int(width);
  picture.height = int(height);
  picture.stride = stride;
  picture.pixels = plane;
  picture.alpha = alpha;
  picture.premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(primary);
  picture.lumaBits = std::max(lumaBits, 0);
  ReadColour(primary, *metadata, picture);
  ReadExif(primary, *metadata, picture);
  picture.release = &Release;
  picture.pixelsOwner = image.release();
  picture.metadataOwner = metadata.release();
  return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int tolvane_heif_decode(int version, const void *data, size_t size,
                                                                          int64_t maxPixels,
                                                                          TolvaneHeifPicture *picture) {
  if (version != TOLVANE_HEIF_VERSION || !data || !picture)
    return 0;
  // Nothing may leave the module as an exception: running out of memory is a failed decode.
  try {
    return Decode(data, size, maxPixels, *picture) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
static_assert(std::is_same_v<decltype(&tolvane_heif_decode), TolvaneHeifDecode>);
