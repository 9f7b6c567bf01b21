// JPEG encoding through libjpeg-turbo's libjpeg API.
//
// As in the decoder, libjpeg's fatal errors leave by longjmp back to the setjmp of the one plain
// function that calls into libjpeg (WriteJpegRows); it holds only plain data, and everything
// with a destructor lives in its caller.
#include "imaging/imagewriter.h"

#include <csetjmp>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace {

struct JpegWriteContext {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  std::jmp_buf jump;
  unsigned char *buffer; // libjpeg's output, grown with malloc
  unsigned long size;
};

void ExitOnError(j_common_ptr cinfo) { std::longjmp(static_cast<JpegWriteContext *>(cinfo->client_data)->jump, 1); }

void PrintNothing(j_common_ptr) {}

void Destroy(JpegWriteContext *context) {
  jpeg_destroy_compress(&context->cinfo);
  std::free(context->buffer);
  delete context;
}

using JpegWriteContextPtr = std::unique_ptr<JpegWriteContext, decltype(&Destroy)>;

// Codes `height` rows of `width` RGB pixels, `stride` bytes apart, into the context's buffer.
bool WriteJpegRows(JpegWriteContext *context, const unsigned char *bits, std::ptrdiff_t stride, JDIMENSION width,
                   JDIMENSION height, int quality, const unsigned char *app1, unsigned int app1Length) {
  j_compress_ptr cinfo = &context->cinfo;
  if (setjmp(context->jump))
    return false;
  jpeg_create_compress(cinfo);
  cinfo->client_data = context;
  jpeg_mem_dest(cinfo, &context->buffer, &context->size);
  cinfo->image_width = width;
  cinfo->image_height = height;
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  if (app1)
    jpeg_write_marker(cinfo, JPEG_APP0 + 1, app1, app1Length);
  while (cinfo->next_scanline < height) {
    JSAMPROW row = const_cast<unsigned char *>(bits + std::ptrdiff_t(cinfo->next_scanline) * stride);
    if (jpeg_write_scanlines(cinfo, &row, 1) != 1)
      return false;
  }
  jpeg_finish_compress(cinfo);
  return true;
}

} // namespace

std::optional<QByteArray> EncodeJpeg(const QImage &image, int quality, const QByteArray &exif) {
  const QImage rgb = To24BitRgb(image);
  if (rgb.isNull() || rgb.width() <= 0 || rgb.height() <= 0)
    return std::nullopt;
  // JPEG's sides are 16-bit numbers.
  if (rgb.width() > 65500 || rgb.height() > 65500)
    return std::nullopt;
  // The EXIF segment follows libjpeg's JFIF segment, as cameras' files have it once edited. A
  // block too large for one segment is left out.
  const QByteArray app1 = exif.isEmpty() ? QByteArray() : QByteArray("Exif\0\0", 6) + exif;
  const bool withExif = !app1.isEmpty() && app1.size() <= 65533;
  JpegWriteContextPtr context(new JpegWriteContext{}, &Destroy);
  context->cinfo.err = jpeg_std_error(&context->error);
  context->error.error_exit = &ExitOnError;
  context->error.output_message = &PrintNothing;
  context->cinfo.client_data = context.get();
  if (!WriteJpegRows(context.get(), rgb.constBits(), rgb.bytesPerLine(), JDIMENSION(rgb.width()),
                     JDIMENSION(rgb.height()), quality < 1 ? 1 : (quality > 100 ? 100 : quality),
                     withExif ? reinterpret_cast<const unsigned char *>(app1.constData()) : nullptr,
                     withExif ? unsigned(app1.size()) : 0u)) {
    return std::nullopt;
  }
  return QByteArray(reinterpret_cast<const char *>(context->buffer), qsizetype(context->size));
}
