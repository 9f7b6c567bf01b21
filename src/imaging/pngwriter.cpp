// PNG encoding through libpng.
//
// libpng's errors leave by longjmp to the buffer of png_jmpbuf, set by the one plain function
// that calls into libpng (WritePngRows); it holds only plain data, and the byte array that
// receives the file lives in its caller.
#include "imaging/imagewriter.h"

#include <csetjmp>
#include <cstddef>
#include <memory>

#include <png.h>

namespace {

struct PngWriteContext {
  png_structp png;
  png_infop info;
};

void Destroy(PngWriteContext *context) {
  png_destroy_write_struct(&context->png, context->info ? &context->info : nullptr);
  delete context;
}

using PngWriteContextPtr = std::unique_ptr<PngWriteContext, decltype(&Destroy)>;

[[noreturn]] void ExitOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp, png_const_charp) {}

void AppendOutput(png_structp png, png_bytep data, std::size_t length) {
  static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void FlushNothing(png_structp) {}

bool WritePngRows(PngWriteContext *context, QByteArray *out, const unsigned char *bits, std::ptrdiff_t stride,
                  png_uint_32 width, png_uint_32 height, const QByteArray *exif) {
  png_structp png = context->png;
  png_infop info = context->info;
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_write_fn(png, out, &AppendOutput, &FlushNothing);
  // Photographs gain little from the strongest setting and take much longer with it.
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!exif->isEmpty())
    png_set_eXIf_1(png, info, png_uint_32(exif->size()),
                   const_cast<png_bytep>(reinterpret_cast<const png_byte *>(exif->constData())));
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(bits + std::ptrdiff_t(y) * stride));
  }
  png_write_end(png, nullptr);
  return true;
}

} // namespace

std::optional<QByteArray> EncodePng(const QImage &image, const QByteArray &exif) {
  const QImage rgb = To24BitRgb(image);
  if (rgb.isNull() || rgb.width() <= 0 || rgb.height() <= 0)
    return std::nullopt;
  PngWriteContextPtr context(new PngWriteContext{}, &Destroy);
  context->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &ExitOnError, &IgnoreWarning);
  if (!context->png)
    return std::nullopt;
  context->info = png_create_info_struct(context->png);
  if (!context->info)
    return std::nullopt;
  QByteArray out;
  if (!WritePngRows(context.get(), &out, rgb.constBits(), rgb.bytesPerLine(), png_uint_32(rgb.width()),
                    png_uint_32(rgb.height()), &exif)) {
    return std::nullopt;
  }
  return out;
}
