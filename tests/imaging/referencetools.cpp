/*
 * Turns a source picture into a photo file by way of a lossless PNG and an outside encoder, then
 * decodes that file both with an outside decoder and with our own code, so that a test can compare
 * the two pictures. The outside programs run through one blocking call that reports failure as a
 * plain false, which its callers turn into an empty path or a null picture. The rest makes the
 * inputs: a computed picture, damaged copies of good bytes and the table rows naming those
 * damages. No state is kept between calls except the files left on disk.
 */
#include "referencetools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdlib>

bool RunTool(const QString &program, const QStringList &arguments, QString *errors) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, arguments);
  // A program that cannot be started fails here at once, without the minute's wait for its end.
  const bool finished = process.waitForStarted() && process.waitForFinished(60000);
  // Read before the branch on `finished`, so that what a tool wrote before hanging is passed on
  // too; a successful run also replaces the old content of `errors`.
  if (errors)
    *errors = QString::fromLocal8Bit(process.readAllStandardError());
  if (!finished) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

// `arguments` with "%in" and "%out" put for `in` and `out`.
QStringList Filled(const QStringList &arguments, const QString &in, const QString &out) {
  // A placeholder is replaced only when it is the whole argument: "%in" becomes the path, while
  // "x=%in" would reach the tool unchanged.
  QStringList filled;
  for (const QString &argument : arguments)
    filled << (argument == QLatin1String("%in") ? in : argument == QLatin1String("%out") ? out : argument);
  return filled;
}

} // namespace

QString MakeThroughPng(const QString &folder, const QImage &source, const QString &name, const QString &program,
                       const QStringList &arguments) {
  const QString out = QDir(folder).filePath(name);
  // The suffix is appended rather than swapped, so "a.heic" is made from "a.heic.png" and the tool
  // never writes over its own input.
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

QImage DecodedByTool(const QString &program, const QStringList &arguments, const QString &out) {
  QString errors;
  if (!RunTool(program, arguments, &errors)) {
    qWarning("%s: %s", qPrintable(program), qPrintable(errors));
    return {};
  }
  // A tool that exits with 0 but leaves no readable picture still gives a null image here.
  return QImage(out);
}

QString ShapeMismatch(const DecodedImage &decoded, const QImage &source, int depth) {
  auto size = [](QSize s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); };
  // The checks stop at the first difference, so a wrong size hides a wrong depth or alpha.
  if (decoded.image.size() != source.size())
    return QStringLiteral("picture of %1, not %2").arg(size(decoded.image.size()), size(source.size()));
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
  const QString out = path + QStringLiteral(".out.png");
  // The reference goes first: when it fails, `decoded` stays empty and our decoder is not run.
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
  // Tested only when the shape matches, so that an earlier problem is not overwritten.
  if (result.problem.isEmpty() && result.decoded->orientation != 1)
    result.problem = QStringLiteral("orientation %1, not 1").arg(result.decoded->orientation);
  return result;
}

QByteArray Damaged(const QByteArray &data, const QString &damage, qsizetype headerBytes, qsizetype tailBytes) {
  if (damage == QLatin1String("empty"))
    return {};
  if (damage == QLatin1String("header"))
    return data.left(headerBytes);
  if (damage == QLatin1String("half"))
    return data.left(data.size() / 2);
  // `tailBytes` must not exceed the size of the data, as chopped() requires; left() above accepts
  // a larger count and keeps everything.
  if (damage == QLatin1String("tail"))
    return data.chopped(tailBytes);
  if (damage == QLatin1String("other"))
    return QByteArray(400, 'x');
  return data;
}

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
  if (a.size() != b.size())
    return -1;
  // One common 32-bit layout lets the rows be read as QRgb; a picture without alpha counts as 255
  // everywhere.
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
      // The divisor is at least 1, so a picture one pixel wide does not divide by zero. At width 3
      // the reds are 0, 127 and 255.
      const int red = x * 255 / std::max(1, width - 1);
      const int green = y * 255 / std::max(1, height - 1);
      // A dark square in the top-left quarter: its edges show a shift or a turn.
      const bool square = x < width / 4 && y < height / 4;
      // Blue climbs by 8 along the diagonal from 0 to 248 and drops back to 0 every 32 pixels,
      // which makes the sharp edges.
      const int blue = square ? 20 : (x + y) % 32 * 8;
      // Opacity runs from 255 at the left edge to 55 at the right, never reaching 0, where a coder
      // might drop the colour.
      const int opacity = alpha ? 255 - x * 200 / std::max(1, width - 1) : 255;
      image.setPixel(x, y, qRgba(square ? 10 : red, square ? 10 : green, blue, opacity));
    }
  }
  return image;
}
