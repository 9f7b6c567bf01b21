// PNG decoding through libpng.
//
// libpng reports errors by longjmp to the buffer of png_jmpbuf. Each plain function that calls
// into libpng (ReadPngHeader, ReadPngPixels) sets that buffer first and holds only plain data;
// everything with a destructor lives in its caller, so a jump skips nothing but C frames.
#include "imaging/colorprofile.h"
#include "imaging/imagefile.h"

#include <QList>

#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <memory>

#include <png.h>

namespace {

// No chunk we keep is larger than this once decompressed: colour profiles are a few hundred
// kilobytes at most, EXIF blocks tens of kilobytes.
constexpr png_alloc_size_t kMaxChunkBytes = 4 * 1024 * 1024;
// Ancillary chunks kept in memory (text is skipped altogether, see ReadPngHeader).
constexpr png_uint_32 kMaxCachedChunks = 64;
// A side larger than this cannot make a picture of at most kMaxImagePixels worth decoding.
constexpr png_uint_32 kMaxSide = 1'000'000;

enum class PngOutput { Indexed, Gray, Rgb, Rgba };

struct PngInput {
  const unsigned char *data;
  std::size_t size;
  std::size_t position;
};

struct PngContext {
  png_structp png;
  png_infop info;
  PngInput input;
  png_uint_32 width;
  png_uint_32 height;
  int depth; // as the file declares it: bit depth times channels
  int passes;
  PngOutput output;
  int paletteSize;
  png_color palette[256];
  png_byte paletteAlpha[256];
  // The colour chunks: each pointer stays valid in libpng's info structure until it is freed.
  png_bytep icc;
  png_uint_32 iccLength;
  bool srgb;
  bool hasGamma;
  png_fixed_point gamma;
  bool hasPrimaries;
  png_fixed_point primaries[8]; // white x, y, red x, y, green x, y, blue x, y
  png_bytep exif;
  png_uint_32 exifLength;
};

void Destroy(PngContext *context) {
  png_destroy_read_struct(&context->png, context->info ? &context->info : nullptr, nullptr);
  delete context;
}

using PngContextPtr = std::unique_ptr<PngContext, decltype(&Destroy)>;

[[noreturn]] void ExitOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp, png_const_charp) {}

void ReadInput(png_structp png, png_bytep out, std::size_t length) {
  auto *input = static_cast<PngInput *>(png_get_io_ptr(png));
  if (length > input->size - input->position)
    png_error(png, "truncated");
  std::memcpy(out, input->data + input->position, length);
  input->position += length;
}

int BytesPerPixel(PngOutput output) {
  switch (output) {
    case PngOutput::Indexed:
    case PngOutput::Gray: return 1;
    case PngOutput::Rgb: return 3;
    case PngOutput::Rgba: return 4;
  }
  return 0;
}

// Notes the colour chunks libpng accepted; a damaged one it dropped is as if absent.
void ReadColorChunks(PngContext *context) {
  png_structp png = context->png;
  png_infop info = context->info;
  png_charp name = nullptr;
  int compression = 0;
  if (!png_get_iCCP(png, info, &name, &compression, &context->icc, &context->iccLength))
    context->icc = nullptr;
  int intent = 0;
  context->srgb = png_get_sRGB(png, info, &intent) != 0;
  context->hasGamma = png_get_gAMA_fixed(png, info, &context->gamma) != 0;
  png_fixed_point *p = context->primaries;
  context->hasPrimaries = png_get_cHRM_fixed(png, info, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]) != 0;
}

void ReadExifChunk(PngContext *context) {
  if (!png_get_eXIf_1(context->png, context->info, &context->exifLength, &context->exif))
    context->exif = nullptr;
}

// Reads the chunks up to the image data and sets the transformations that bring every pixel
// to whole bytes: palette indexes, grey, RGB or RGBA, eight bits a sample.
bool ReadPngHeader(PngContext *context) {
  png_structp png = context->png;
  png_infop info = context->info;
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_read_fn(png, &context->input, &ReadInput);
  // A damaged chunk of any kind makes a damaged file.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  // Memory stays bounded whatever the chunks say: text, which we never show, is not even
  // decompressed, and the chunks kept are few and small.
  static constexpr png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0sPLT";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 4);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  ReadColorChunks(context);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  context->width = width;
  context->height = height;
  context->depth = colorType == PNG_COLOR_TYPE_PALETTE ? bitDepth : bitDepth * png_get_channels(png, info);
  if (width == 0 || height == 0 || std::int64_t{width} * height > kMaxImagePixels)
    return false;

  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int count = 0;
    if (!png_get_PLTE(png, info, &palette, &count) || count <= 0 || count > 256)
      return false;
    context->paletteSize = count;
    std::memcpy(context->palette, palette, sizeof(png_color) * std::size_t(count));
    std::memset(context->paletteAlpha, 0xff, sizeof context->paletteAlpha);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) && alpha) {
      if (alphaCount > count)
        alphaCount = count;
      std::memcpy(context->paletteAlpha, alpha, std::size_t(alphaCount));
    }
    if (bitDepth < 8)
      png_set_packing(png);
    context->output = PngOutput::Indexed;
  } else {
    const bool gray = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (bitDepth == 16)
      png_set_scale_16(png);
    if (gray && bitDepth < 8)
      png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
      png_set_tRNS_to_alpha(png);
      alpha = true;
    }
    if (gray && alpha)
      png_set_gray_to_rgb(png);
    context->output = alpha ? PngOutput::Rgba : gray ? PngOutput::Gray : PngOutput::Rgb;
  }
  context->passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == std::size_t(width) * BytesPerPixel(context->output);
}

// Decodes every row into `bits`, rows `stride` bytes apart, then reads the file to its end so
// that a cut or damaged tail is noticed too.
bool ReadPngPixels(PngContext *context, unsigned char *bits, std::ptrdiff_t stride) {
  png_structp png = context->png;
  if (setjmp(png_jmpbuf(png)))
    return false;
  for (int pass = 0; pass < context->passes; ++pass) {
    for (png_uint_32 y = 0; y < context->height; ++y) {
      png_read_row(png, bits + std::ptrdiff_t(y) * stride, nullptr);
    }
  }
  // The EXIF chunk may come after the pixels.
  png_read_end(png, context->info);
  ReadExifChunk(context);
  return true;
}

QImage::Format FormatOf(PngOutput output) {
  switch (output) {
    case PngOutput::Indexed: return QImage::Format_Indexed8;
    case PngOutput::Gray: return QImage::Format_Grayscale8;
    case PngOutput::Rgb: return QImage::Format_RGB888;
    case PngOutput::Rgba: return QImage::Format_RGBA8888;
  }
  return QImage::Format_Invalid;
}

} // namespace

std::optional<DecodedImage> DecodePng(const QByteArray &data) {
  if (data.isEmpty())
    return std::nullopt;
  PngContextPtr context(new PngContext{}, &Destroy);
  context->input = {reinterpret_cast<const unsigned char *>(data.constData()), std::size_t(data.size()), 0};
  context->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &ExitOnError, &IgnoreWarning);
  if (!context->png)
    return std::nullopt;
  context->info = png_create_info_struct(context->png);
  if (!context->info)
    return std::nullopt;
  if (!ReadPngHeader(context.get()))
    return std::nullopt;

  QImage image(int(context->width), int(context->height), FormatOf(context->output));
  if (image.isNull())
    return std::nullopt;
  if (context->output == PngOutput::Indexed) {
    // Indexes past the file's palette show black rather than reading outside the table.
    QList<QRgb> colors(256, qRgb(0, 0, 0));
    for (int i = 0; i < context->paletteSize; ++i) {
      const png_color &c = context->palette[i];
      colors[i] = qRgba(c.red, c.green, c.blue, context->paletteAlpha[i]);
    }
    image.setColorTable(colors);
  }
  if (!ReadPngPixels(context.get(), image.bits(), image.bytesPerLine()))
    return std::nullopt;
  DecodedImage decoded{image, context->depth, image.size(), {}, {}};
  if (context->icc && context->iccLength > 0) {
    decoded.iccProfile = QByteArray(reinterpret_cast<const char *>(context->icc), qsizetype(context->iccLength));
  } else if (!context->srgb && (context->hasGamma || context->hasPrimaries)) {
    PngColorChunks chunks;
    if (context->hasGamma)
      chunks.gamma = context->gamma / 100000.0;
    if (context->hasPrimaries) {
      chunks.primaries.emplace();
      for (int i = 0; i < 8; ++i)
        (*chunks.primaries)[std::size_t(i)] = context->primaries[i] / 100000.0;
    }
    decoded.iccProfile = IccFromPngChunks(chunks);
  }
  if (context->exif && context->exifLength > 0)
    decoded.exif = QByteArray(reinterpret_cast<const char *>(context->exif), qsizetype(context->exifLength));
  return decoded;
}
