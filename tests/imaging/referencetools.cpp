/*
 * Starts external encoders and decoders as child processes and holds their pictures against the
 * program's own decoding of the same file. MakeThroughPng produces the file to test, and
 * DecodeBesideTool then decodes it twice and reports the first mismatch as text, an empty text
 * meaning that the two pictures can be compared. Each tool run goes through RunTool, whose result
 * rests on the exit state alone. The rest supplies material for such tests: a synthetic picture,
 * damaged copies of a file, a per-channel pixel comparison and a HEIC encoder that works without a
 * child process.
 */
#include "referencetools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>

#include <libheif/heif.h>
#include <cstdlib>

bool RunTool(const QString &program, const QStringList &arguments, QString *errors) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, arguments);
  // The short circuit matters: a program that cannot be started fails here without the one-minute
  // wait for its end.
  const bool finished = process.waitForStarted() && process.waitForFinished(60000);
  // Filled on success too, and before the kill below, so after a timeout it holds what the tool
  // had written until then.
  if (errors)
    *errors = QString::fromLocal8Bit(process.readAllStandardError());
  if (!finished) {
    // The second wait lets the killed process end before the QProcess is destroyed.
    process.kill();
    process.waitForFinished();
    return false;
  }
  // A crashed process has no meaningful exit code, so the exit status is tested first.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

// `arguments` with "%in" and "%out" put for `in` and `out`.
QStringList Filled(const QStringList &arguments, const QString &in, const QString &out) {
  // Only a whole argument is replaced: "%out" becomes the path, while "--to=%out" would reach the
  // tool unchanged.
  QStringList filled;
  for (const QString &argument : arguments)
    filled << (argument == QLatin1String("%in") ? in : argument == QLatin1String("%out") ? out : argument);
  return filled;
}

} // namespace

QString MakeThroughPng(const QString &folder, const QImage &source, const QString &name, const QString &program,
                       const QStringList &arguments) {
  const QString out = QDir(folder).filePath(name);
  // Appended to the full name, so "a.heic" comes from "a.heic.png" and the two never share a path.
  const QString png = out + QStringLiteral(".png");
  if (!source.save(png, "PNG"))
    return {};
  QString errors;
  if (!RunTool(program, Filled(arguments, png, out), &errors)) {
    qWarning("%s: %s", qPrintable(program), qPrintable(errors));
    return {};
  }
  return out;
}

// `out` is not handed to the tool here: `arguments` must already name it, as DecodeBesideTool
// ensures through Filled. If the tool exits with 0 but leaves no readable picture there, the
// result is null without a message.
QImage DecodedByTool(const QString &program, const QStringList &arguments, const QString &out) {
  QString errors;
  if (!RunTool(program, arguments, &errors)) {
    qWarning("%s: %s", qPrintable(program), qPrintable(errors));
    return {};
  }
  return QImage(out);
}

QString ShapeMismatch(const DecodedImage &decoded, const QImage &source, int depth) {
  auto size = [](QSize s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); };
  if (decoded.image.size() != source.size())
    return QStringLiteral("picture of %1, not %2").arg(size(decoded.image.size()), size(source.size()));
  // The decoder reports the declared size apart from the picture it returns, so each is held
  // against the source.
  if (decoded.fullSize != source.size())
    return QStringLiteral("declared %1, not %2").arg(size(decoded.fullSize), size(source.size()));
  if (decoded.depth != depth)
    return QStringLiteral("depth %1, not %2").arg(decoded.depth).arg(depth);
  if (decoded.image.hasAlphaChannel() != source.hasAlphaChannel())
    return QStringLiteral("alpha %1, not %2").arg(decoded.image.hasAlphaChannel()).arg(source.hasAlphaChannel());
  return {};
}

ReferenceDecode DecodeBesideTool(const QString &path, const QImage &source, int depth, const QString &program,
                                 const QStringList &arguments) {
  ReferenceDecode result;
  // For "a.heic" this is "a.heic.out.png", distinct from the "a.heic.png" that MakeThroughPng
  // leaves beside it.
  const QString out = path + QStringLiteral(".out.png");
  result.expected = DecodedByTool(program, Filled(arguments, path, out), out);
  if (result.expected.isNull()) {
    result.problem = program + QStringLiteral(" did not decode the file");
    return result;
  }
  result.decoded = DecodeFile(path, ImageKindFromPath(path));
  if (!result.decoded) {
    result.problem = QStringLiteral("not decoded");
    return result;
  }
  result.problem = ShapeMismatch(*result.decoded, source, depth);
  // Looked at only when the shape agrees, so an earlier problem is not overwritten.
  if (result.problem.isEmpty() && result.decoded->orientation != 1)
    result.problem = QStringLiteral("orientation %1, not 1").arg(result.decoded->orientation);
  return result;
}

// `tailBytes` must not exceed the size of `data`, as chopped() requires; a `headerBytes` beyond it
// merely keeps everything.
QByteArray Damaged(const QByteArray &data, const QString &damage, qsizetype headerBytes, qsizetype tailBytes) {
  if (damage == QLatin1String("empty"))
    return {};
  if (damage == QLatin1String("header"))
    return data.left(headerBytes);
  if (damage == QLatin1String("half"))
    return data.left(data.size() / 2);
  if (damage == QLatin1String("tail"))
    return data.chopped(tailBytes);
  if (damage == QLatin1String("other"))
    return QByteArray(400, 'x');
  return data;
}

// The fetched strings, not the row titles, are what Damaged compares, so both lists must change
// together.
void AddDamageRows() {
  QTest::newRow("empty") << QStringLiteral("empty");
  QTest::newRow("header only") << QStringLiteral("header");
  QTest::newRow("cut in half") << QStringLiteral("half");
  QTest::newRow("last bytes missing") << QStringLiteral("tail");
  QTest::newRow("bytes of no format") << QStringLiteral("other");
}

QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

bool WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int MaxChannelDifference(const QImage &a, const QImage &b) {
  // Must come first: the loops take their bounds from one picture and index both.
  if (a.size() != b.size())
    return -1;
  // One 32-bit layout for both makes the QRgb access below valid, and brings deeper pictures down
  // to 8 bits a channel. Two null pictures pass as equal with 0, so callers rule those out
  // beforehand.
  const QImage first = a.convertToFormat(QImage::Format_ARGB32);
  const QImage second = b.convertToFormat(QImage::Format_ARGB32);
  int most = 0;
  for (int y = 0; y < first.height(); ++y) {
    const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
    const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
    for (int x = 0; x < first.width(); ++x) {
      most = std::max({most, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                       std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
    }
  }
  return most;
}

QImage TestPhoto(int width, int height, bool alpha) {
  QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With a width of 64, x from 0 to 63 gives 0 to 255; the max() keeps a width of 1 from
      // dividing by zero.
      const int red = x * 255 / std::max(1, width - 1);
      const int green = y * 255 / std::max(1, height - 1);
      // A dark square in the top-left quarter: its edges show a shift or a turn.
      const bool square = x < width / 4 && y < height / 4;
      // Outside the square, a sawtooth along the diagonals: it climbs from 0 to 248 in steps of 8,
      // then drops back to 0, which makes the sharp edges.
      const int blue = square ? 20 : (x + y) % 32 * 8;
      // Falls from 255 to 55 and never reaches 0, so each pixel keeps some colour when
      // premultiplied.
      const int opacity = alpha ? 255 - x * 200 / std::max(1, width - 1) : 255;
      image.setPixel(x, y, qRgba(square ? 10 : red, square ? 10 : green, blue, opacity));
    }
  }
  return image;
}

bool EncodeHeicInProcess(const QImage &source, const QString &path, std::optional<HeicNclx> nclxColour) {
  // The owners are released in reverse order of declaration on every return, the context last.
  const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), &heif_context_free);
  heif_encoder *encoder = nullptr;
  if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code != heif_error_Ok)
    return false;
  const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> ownedEncoder(encoder, &heif_encoder_release);
  heif_image *raw = nullptr;
  if (heif_image_create(source.width(), source.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw).code !=
      heif_error_Ok)
    return false;
  const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(raw, &heif_image_release);
  if (heif_image_add_plane(raw, heif_channel_interleaved, source.width(), source.height(), 8).code != heif_error_Ok)
    return false;
  int stride = 0;
  std::uint8_t *plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
  // Alpha is dropped here, so the file made is opaque whatever the source.
  const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
  // Copied row by row because the strides may differ: at a width of 61, a row has 183 bytes of
  // pixels but QImage pads it to 184.
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(plane + std::ptrdiff_t(y) * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
  const std::unique_ptr<heif_color_profile_nclx, decltype(&heif_nclx_color_profile_free)> nclx(
      heif_nclx_color_profile_alloc(), &heif_nclx_color_profile_free);
  const std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> options(
      heif_encoding_options_alloc(), &heif_encoding_options_free);
  // Without a colour given, the image gets no nclx profile and the options keep libheif's
  // defaults.
  if (nclxColour) {
    heif_nclx_color_profile_set_color_primaries(nclx.get(), std::uint16_t(nclxColour->primaries));
    heif_nclx_color_profile_set_transfer_characteristics(nclx.get(), std::uint16_t(nclxColour->transfer));
    heif_nclx_color_profile_set_matrix_coefficients(nclx.get(), 6);
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(raw, nclx.get());
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    // The options hold only a pointer, so `nclx` has to outlive the encoding below.
    options->output_nclx_profile = nclx.get();
  }
  if (heif_context_encode_image(context.get(), raw, encoder, options.get(), nullptr).code != heif_error_Ok)
    return false;
  return heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()).code == heif_error_Ok;
}
