#pragma once
// Writing bitmaps into image files. The encoders take any picture (it is brought to 24-bit RGB
// first; transparent parts are laid on white) and answer the file's bytes, or nothing when the
// picture is empty or the encoder fails. WriteImageFile picks the encoder by the file's
// extension and replaces the file atomically: a failed write leaves the earlier file whole.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// `image` as 24-bit RGB; transparent parts laid on white.
QImage To24BitRgb(const QImage &image);

// A 24-bit Windows bitmap, rows bottom-up.
std::optional<QByteArray> EncodeBmp(const QImage &image);
// A baseline JPEG file at `quality` (1 to 100).
std::optional<QByteArray> EncodeJpeg(const QImage &image, int quality = 90);
// An 8-bit RGB PNG file.
std::optional<QByteArray> EncodePng(const QImage &image);

// Encodes `image` for the extension of `path` (".bmp", ".jpg"/".jpeg" at quality 90, ".png",
// compared in lower case) and writes it. Answers an empty text on success, else the reason in
// French for the user.
QString WriteImageFile(const QString &path, const QImage &image);
