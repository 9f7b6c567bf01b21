// PNG decoding through libpng.
//
// libpng reports errors by longjmp to the buffer of png_jmpbuf. Each plain function that calls
// into libpng (ReadPngHeader, ReadPngPixels) sets that buffer first and holds only plain data;
// everything with a destructor lives in its caller, so a jump skips nothing but C frames.
#include "imaging/imagefile.h"

#include <QList>

#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <memory>

#include <png.h>

namespace {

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
  png_read_info(png, info);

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
  png_read_end(png, nullptr);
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
  return DecodedImage{image, context->depth, image.size(), {}, {}};
}
