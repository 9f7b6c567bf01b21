// JPEG decoding through libjpeg-turbo's libjpeg API.
//
// libjpeg reports a fatal error by calling error_exit, which must not return. Ours leaves with
// longjmp back to the setjmp of the plain function that called into libjpeg. Those functions
// (ReadJpegHeader, ReadJpegPixels) hold only plain data, and everything with a destructor lives
// in their caller, so the jump skips nothing but C frames.
#include "imaging/imagefile.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// A progressive file may hold any number of scans, each of which walks the whole image; a
// real photo has about ten. Beyond this count the file is an attack, not a picture.
constexpr int kMaxScans = 1000;
// Rows asked of libjpeg per call: fewer calls, and room for its row groups.
constexpr int kRowsPerCall = 16;

enum class JpegOutput { Rgb, Cmyk, InvertedCmyk };

struct JpegContext {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  bool endOfData; // the data ran out before the image did
  JpegOutput output;
  JOCTET *icc; // the colour profile gathered from its APP2 segments (malloc'd), or null
  unsigned int iccLength;
  // A copy (malloc'd) of the APP1 segment after "Exif\0\0", or null: libjpeg frees the saved
  // segments when the decompression ends.
  JOCTET *exif;
  unsigned int exifLength;
};

JpegContext *ContextOf(j_common_ptr cinfo) { return static_cast<JpegContext *>(cinfo->client_data); }

void ExitOnError(j_common_ptr cinfo) { std::longjmp(ContextOf(cinfo)->jump, 1); }

// Warnings are not printed. Running out of data makes libjpeg fill the rest of the picture
// with grey and only warn; for us that file is damaged.
void NoteMessage(j_common_ptr cinfo, int level) {
  if (level >= 0)
    return;
  cinfo->err->num_warnings++;
  if (cinfo->err->msg_code == JWRN_JPEG_EOF)
    ContextOf(cinfo)->endOfData = true;
}

void PrintNothing(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor)
    return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    std::longjmp(ContextOf(cinfo)->jump, 1);
  }
}

// Safe on a context whose creation failed or never ran: libjpeg then holds no memory.
void Destroy(JpegContext *context) {
  std::free(context->icc);
  std::free(context->exif);
  jpeg_destroy_decompress(&context->cinfo);
  delete context;
}

using JpegContextPtr = std::unique_ptr<JpegContext, decltype(&Destroy)>;

JpegContextPtr MakeContext() {
  JpegContextPtr context(new JpegContext{}, &Destroy);
  context->cinfo.err = jpeg_std_error(&context->error);
  context->error.error_exit = &ExitOnError;
  context->error.emit_message = &NoteMessage;
  context->error.output_message = &PrintNothing;
  context->progress.progress_monitor = &LimitScans;
  context->cinfo.client_data = context.get();
  return context;
}

// Reads the markers up to the first scan and settles the output colour space and scale.
bool ReadJpegHeader(JpegContext *context, const unsigned char *data, unsigned long size,
                    const JpegDecodeOptions &options) {
  j_decompress_ptr cinfo = &context->cinfo;
  if (setjmp(context->jump))
    return false;
  jpeg_create_decompress(cinfo);
  cinfo->client_data = context;
  cinfo->progress = &context->progress;
  jpeg_mem_src(cinfo, data, size);
  // Kept for their content: the EXIF block (APP1) and the colour profile (APP2).
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xffff);
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xffff);
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
    return false;
  for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 6 && std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
      context->exifLength = marker->data_length - 6;
      context->exif = static_cast<JOCTET *>(std::malloc(context->exifLength));
      if (context->exif)
        std::memcpy(context->exif, marker->data + 6, context->exifLength);
      break;
    }
  }
  // A damaged profile is as if absent: the picture is then taken as sRGB.
  if (!jpeg_read_icc_profile(cinfo, &context->icc, &context->iccLength)) {
    std::free(context->icc);
    context->icc = nullptr;
    context->iccLength = 0;
  }
  switch (cinfo->jpeg_color_space) {
    case JCS_CMYK:
    case JCS_YCCK:
      // Adobe's programs write CMYK inverted and mark the file; the marker tells us which.
      cinfo->out_color_space = JCS_CMYK;
      context->output = cinfo->saw_Adobe_marker ? JpegOutput::InvertedCmyk : JpegOutput::Cmyk;
      break;
    default:
      cinfo->out_color_space = options.rgb32 ? JCS_EXT_BGRX : JCS_EXT_RGB;
      context->output = JpegOutput::Rgb;
      break;
  }
  if (options.minShortSide > 0) {
    const JDIMENSION shortSide = cinfo->image_width < cinfo->image_height ? cinfo->image_width : cinfo->image_height;
    unsigned num = 1;
    while (num < 8 && (std::uint64_t(shortSide) * num + 7) / 8 < unsigned(options.minShortSide)) {
      ++num;
    }
    cinfo->scale_num = num;
    cinfo->scale_denom = 8;
    if (num < 8)
      cinfo->dct_method = JDCT_IFAST;
  }
  jpeg_calc_output_dimensions(cinfo);
  return !context->endOfData;
}

// CMYK to RGB bytes (`rgb32`: blue, green, red and 255, as QImage::Format_RGB32 lies in memory).
void CmykToRgb(const unsigned char *cmyk, unsigned char *rgb, JDIMENSION width, bool inverted, bool rgb32) {
  const int step = rgb32 ? 4 : 3;
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += step) {
    unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int i = 0; i < 3; ++i) {
      const unsigned c = inverted ? cmyk[i] : 255u - cmyk[i];
      rgb[rgb32 ? 2 - i : i] = static_cast<unsigned char>((c * k + 127) / 255);
    }
    if (rgb32)
      rgb[3] = 255;
  }
}

// Decodes every row into `bits` (24-bit RGB rows `stride` bytes apart). CMYK rows pass through
// `cmykRow`, room for one row of four bytes a pixel.
bool ReadJpegPixels(JpegContext *context, unsigned char *bits, std::ptrdiff_t stride, unsigned char *cmykRow,
                    const JpegDecodeOptions &options) {
  j_decompress_ptr cinfo = &context->cinfo;
  if (setjmp(context->jump))
    return false;
  if (!jpeg_start_decompress(cinfo))
    return false;
  const JDIMENSION height = cinfo->output_height;
  if (context->output == JpegOutput::Rgb) {
    JSAMPROW rows[kRowsPerCall];
    while (cinfo->output_scanline < height) {
      const JDIMENSION first = cinfo->output_scanline;
      JDIMENSION count = height - first;
      if (count > kRowsPerCall)
        count = kRowsPerCall;
      for (JDIMENSION i = 0; i < count; ++i)
        rows[i] = bits + std::ptrdiff_t(first + i) * stride;
      if (jpeg_read_scanlines(cinfo, rows, count) == 0)
        return false;
      if (options.cancel && options.cancel->load(std::memory_order_relaxed))
        return false;
    }
  } else {
    const bool inverted = context->output == JpegOutput::InvertedCmyk;
    JSAMPROW row = cmykRow;
    while (cinfo->output_scanline < height) {
      const JDIMENSION y = cinfo->output_scanline;
      if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
        return false;
      CmykToRgb(cmykRow, bits + std::ptrdiff_t(y) * stride, cinfo->output_width, inverted, options.rgb32);
      if (options.cancel && options.cancel->load(std::memory_order_relaxed))
        return false;
    }
  }
  jpeg_finish_decompress(cinfo);
  return !context->endOfData;
}

} // namespace

std::optional<DecodedImage> DecodeJpeg(const QByteArray &data, const JpegDecodeOptions &options) {
  if (data.isEmpty())
    return std::nullopt;
  JpegContextPtr context = MakeContext();
  const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
  if (!ReadJpegHeader(context.get(), bytes, static_cast<unsigned long>(data.size()), options)) {
    return std::nullopt;
  }
  const std::int64_t fullWidth = context->cinfo.image_width;
  const std::int64_t fullHeight = context->cinfo.image_height;
  const std::int64_t width = context->cinfo.output_width;
  const std::int64_t height = context->cinfo.output_height;
  if (width <= 0 || height <= 0 || fullWidth * fullHeight > kMaxImagePixels)
    return std::nullopt;

  QImage image(int(width), int(height), options.rgb32 ? QImage::Format_RGB32 : QImage::Format_RGB888);
  if (image.isNull())
    return std::nullopt;
  std::unique_ptr<unsigned char[]> cmykRow;
  if (context->output != JpegOutput::Rgb)
    cmykRow.reset(new unsigned char[std::size_t(width) * 4]);
  if (!ReadJpegPixels(context.get(), image.bits(), image.bytesPerLine(), cmykRow.get(), options)) {
    return std::nullopt;
  }
  DecodedImage decoded{std::move(image), 24, QSize(int(fullWidth), int(fullHeight)), {}, {}};
  if (context->icc)
    decoded.iccProfile = QByteArray(reinterpret_cast<const char *>(context->icc), qsizetype(context->iccLength));
  if (context->exif)
    decoded.exif = QByteArray(reinterpret_cast<const char *>(context->exif), qsizetype(context->exifLength));
  return decoded;
}
