#pragma once
// The EXIF block of a photo (from its TIFF header on, as DecodedImage holds it), read and
// rewritten through libexif.

#include <QByteArray>
#include <QSize>

// The orientation tag of `exif`, 1 to 8; 1 (upright) when there is none or it cannot be read.
int ExifOrientation(const QByteArray &exif);

// `exif` for a picture now stored upright at `size`: the orientation is 1, the pixel sizes are
// `size`, and the thumbnail, which showed the picture before it was turned or cropped, is
// gone; everything else (date taken, camera, GPS) is kept. Empty when `exif` is empty or
// cannot be read.
QByteArray ExifForUpright(const QByteArray &exif, QSize size);
