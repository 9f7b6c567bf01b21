// TIFF decoding through libtiff, reading the file's bytes in place.
//
// The first page (directory) is read through libtiff's RGBA interface, which brings every
// layout it knows (strips or tiles, grey, palette, RGB, YCbCr, CMYK, 1 to 16 bits a sample) to
// eight-bit RGBA. The rows are asked for in the order the file stores them: the orientation tag
// is handed on, not applied. Any error libtiff reports makes the file damaged.
#include "imaging/imagefile.h"

#include <QtEndian>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace {

// The largest single block libtiff may allocate: a strip of a picture at the pixel limit.
constexpr tmsize_t kMaxAllocation = tmsize_t{1} << 30;

struct TiffInput {
  const char *data;
  toff_t size;
  toff_t position;
  bool failed; // libtiff reported an error
};

tmsize_t ReadInput(thandle_t handle, void *out, tmsize_t length) {
  auto *input = static_cast<TiffInput *>(handle);
  if (length < 0 || input->position >= input->size)
    return 0;
  const toff_t count = std::min<toff_t>(toff_t(length), input->size - input->position);
  std::memcpy(out, input->data + input->position, std::size_t(count));
  input->position += count;
  return tmsize_t(count);
}

tmsize_t WriteNothing(thandle_t, void *, tmsize_t) { return 0; }

toff_t SeekInput(thandle_t handle, toff_t offset, int whence) {
  auto *input = static_cast<TiffInput *>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR)
    base = input->position;
  else if (whence == SEEK_END)
    base = input->size;
  if (offset > ~toff_t{0} - base)
    return toff_t(-1);
  input->position = base + offset;
  return input->position;
}

int CloseInput(thandle_t) { return 0; }

toff_t SizeOfInput(thandle_t handle) { return static_cast<TiffInput *>(handle)->size; }

// The bytes are already in memory: libtiff reads them there rather than copying them.
int MapInput(thandle_t handle, void **base, toff_t *size) {
  auto *input = static_cast<TiffInput *>(handle);
  *base = const_cast<char *>(input->data);
  *size = input->size;
  return 1;
}

void UnmapInput(thandle_t, void *, toff_t) {}

int NoteError(TIFF *, void *userData, const char *, const char *, va_list) {
  static_cast<TiffInput *>(userData)->failed = true;
  return 1;
}

int IgnoreWarning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

using OptionsPtr = std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)>;
using TiffPtr = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

struct RgbaImage {
  TIFFRGBAImage image;
  bool begun = false;
  ~RgbaImage() {
    if (begun)
      TIFFRGBAImageEnd(&image);
  }
};

} // namespace

std::optional<DecodedImage> DecodeTiff(const QByteArray &data) {
  if (data.size() < 8)
    return std::nullopt;
  TiffInput input{data.constData(), toff_t(data.size()), 0, false};
  const OptionsPtr options(TIFFOpenOptionsAlloc(), &TIFFOpenOptionsFree);
  if (!options)
    return std::nullopt;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &NoteError, &input);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &IgnoreWarning, &input);
  const TiffPtr tiff(TIFFClientOpenExt("", "rm", &input, &ReadInput, &WriteNothing, &SeekInput, &CloseInput,
                                       &SizeOfInput, &MapInput, &UnmapInput, options.get()),
                     &TIFFClose);
  if (!tiff || input.failed)
    return std::nullopt;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
    return std::nullopt;
  if (width == 0 || height == 0 || std::int64_t{width} * height > kMaxImagePixels)
    return std::nullopt;
  std::uint16_t bitsPerSample = 1;
  std::uint16_t samplesPerPixel = 1;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);

  char message[1024] = {};
  if (!TIFFRGBAImageOK(tiff.get(), message))
    return std::nullopt;
  RgbaImage rgba;
  if (!TIFFRGBAImageBegin(&rgba.image, tiff.get(), 1, message))
    return std::nullopt;
  rgba.begun = true;
  // Rows in the order the file stores them; turning them is left to the orientation step.
  rgba.image.req_orientation = rgba.image.orientation;
  const bool alpha = rgba.image.alpha != 0;

  // libtiff writes each pixel as one 32-bit word R | G << 8 | B << 16 | A << 24 with its alpha
  // premultiplied: R, G, B, A bytes in memory on a little-endian machine.
  QImage image(int(width), int(height),
               Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                   ? (alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888)
                   : (alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32));
  if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
    return std::nullopt;
  auto *raster = reinterpret_cast<std::uint32_t *>(image.bits());
  if (!TIFFRGBAImageGet(&rgba.image, raster, width, height) || input.failed)
    return std::nullopt;
  if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
    // The word's bytes A, B, G, R become A, R, G, B.
    for (std::int64_t i = 0; i < std::int64_t{width} * height; ++i) {
      const std::uint32_t p = raster[i];
      raster[i] = (p & 0xff00ff00u) | (p & 0xffu) << 16 | (p >> 16 & 0xffu);
    }
  }

  // An opaque picture is kept as 24-bit RGB, as the other decoders give it: the print page
  // names a depth the file's own text does not (48 bits) from the picture's.
  if (!alpha)
    image.convertTo(QImage::Format_RGB888);

  DecodedImage result;
  result.image = std::move(image);
  result.depth = int(bitsPerSample) * int(samplesPerPixel);
  result.fullSize = QSize(int(width), int(height));
  std::uint32_t profileSize = 0;
  void *profile = nullptr;
  if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile && profileSize > 0)
    result.iccProfile = QByteArray(static_cast<const char *>(profile), qsizetype(profileSize));
  result.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
  return result;
}
