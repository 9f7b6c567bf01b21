// WebP decoding through libwebp: still pictures straight into the QImage's rows, scaled while
// decoding when asked; of an animation, the first frame as its canvas shows it. The ICC profile
// and the EXIF block come from their chunks, read by libwebp's demuxer.
#include "imaging/imagefile.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>

namespace {

using DemuxerPtr = std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)>;
using AnimDecoderPtr = std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)>;

// Rows of B, G, R, A bytes are what QImage::Format_ARGB32 and Format_RGB32 hold in memory on a
// little-endian machine; a big-endian one holds A, R, G, B.
constexpr WEBP_CSP_MODE kArgbMode = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_BGRA : MODE_ARGB;

bool Cancelled(const WebpDecodeOptions &options) {
  return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

QByteArray Chunk(const WebPDemuxer *demuxer, const char *fourcc) {
  WebPChunkIterator chunk;
  if (!WebPDemuxGetChunk(demuxer, fourcc, 1, &chunk))
    return {};
  QByteArray bytes(reinterpret_cast<const char *>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
  WebPDemuxReleaseChunkIterator(&chunk);
  return bytes;
}

// The EXIF chunk should start at its TIFF header; some writers put the JPEG marker's
// "Exif\0\0" before it.
QByteArray FromTiffHeader(QByteArray exif) {
  if (exif.startsWith(QByteArrayLiteral("Exif\0\0")))
    exif.remove(0, 6);
  if (!exif.startsWith(QByteArrayLiteral("II*\0")) && !exif.startsWith(QByteArrayLiteral("MM\0*")))
    return {};
  return exif;
}

// The size to decode at: the whole picture, or scaled down so that its short side holds
// `minShortSide` pixels (the long side rounded up).
QSize ScaledSize(int width, int height, int minShortSide) {
  const std::int64_t shortSide = std::min(width, height);
  if (minShortSide <= 0 || shortSide <= minShortSide)
    return QSize(width, height);
  auto scaled = [&](std::int64_t side) { return int((side * minShortSide + shortSide - 1) / shortSide); };
  return QSize(scaled(width), scaled(height));
}

std::optional<QImage> DecodeStill(const QByteArray &data, const WebPBitstreamFeatures &features,
                                  const WebpDecodeOptions &options) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config))
    return std::nullopt;
  const QSize size = ScaledSize(features.width, features.height, options.minShortSide);
  if (size != QSize(features.width, features.height)) {
    config.options.use_scaling = 1;
    config.options.scaled_width = size.width();
    config.options.scaled_height = size.height();
  }
  config.options.use_threads = 1;
  QImage image(size, features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull())
    return std::nullopt;
  config.output.colorspace = kArgbMode;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.bits();
  config.output.u.RGBA.stride = int(image.bytesPerLine());
  config.output.u.RGBA.size = std::size_t(image.sizeInBytes());
  const VP8StatusCode status =
      WebPDecode(reinterpret_cast<const uint8_t *>(data.constData()), std::size_t(data.size()), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK)
    return std::nullopt;
  return image;
}

std::optional<QImage> DecodeFirstFrame(const WebPData &webp, int width, int height) {
  WebPAnimDecoderOptions decoderOptions;
  if (!WebPAnimDecoderOptionsInit(&decoderOptions))
    return std::nullopt;
  decoderOptions.color_mode = MODE_BGRA;
  const AnimDecoderPtr decoder(WebPAnimDecoderNew(&webp, &decoderOptions), &WebPAnimDecoderDelete);
  if (!decoder)
    return std::nullopt;
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || int(info.canvas_width) != width ||
      int(info.canvas_height) != height)
    return std::nullopt;
  std::uint8_t *canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
    return std::nullopt;
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull())
    return std::nullopt;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t *row = canvas + std::ptrdiff_t(y) * width * 4;
    auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < width; ++x, row += 4)
      out[x] = qRgba(row[2], row[1], row[0], row[3]);
  }
  return image;
}

} // namespace

std::optional<DecodedImage> DecodeWebp(const QByteArray &data, const WebpDecodeOptions &options) {
  if (data.isEmpty() || Cancelled(options))
    return std::nullopt;
  const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes, std::size_t(data.size()), &features) != VP8_STATUS_OK)
    return std::nullopt;
  if (features.width <= 0 || features.height <= 0 || std::int64_t{features.width} * features.height > kMaxImagePixels)
    return std::nullopt;

  const WebPData webp{bytes, std::size_t(data.size())};
  const DemuxerPtr demuxer(WebPDemux(&webp), &WebPDemuxDelete);
  if (!demuxer)
    return std::nullopt;
  std::optional<QImage> image = features.has_animation ? DecodeFirstFrame(webp, features.width, features.height)
                                                       : DecodeStill(data, features, options);
  if (!image || Cancelled(options))
    return std::nullopt;

  DecodedImage result;
  result.image = std::move(*image);
  result.depth = features.has_alpha ? 32 : 24;
  result.fullSize = QSize(features.width, features.height);
  result.iccProfile = Chunk(demuxer.get(), "ICCP");
  result.exif = FromTiffHeader(Chunk(demuxer.get(), "EXIF"));
  return result;
}
