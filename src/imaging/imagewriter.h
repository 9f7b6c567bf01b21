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
// A baseline JPEG file at `quality` (1 to 100), with `exif` (from its TIFF header on) in an
// APP1 segment when not empty.
std::optional<QByteArray> EncodeJpeg(const QImage &image, int quality = 90, const QByteArray &exif = {});
// An 8-bit RGB PNG file, with `exif` in an eXIf chunk when not empty.
std::optional<QByteArray> EncodePng(const QImage &image, const QByteArray &exif = {});

// Encodes `image` for the extension of `path` (".bmp", ".jpg"/".jpeg" at quality 90, ".png",
// compared in lower case) and writes it. `exif` is the EXIF block of the file the picture was
// read from: JPEG and PNG files keep it (date taken, camera, GPS...), told that the picture is
// upright and of its new size; BMP files have no place for it. Answers an empty text on
// success, else the reason in French for the user.
QString WriteImageFile(const QString &path, const QImage &image, const QByteArray &exif = {});
