// Orientation and colour, applied once for every decoder.
#include "imaging/imagefinish.h"

#include "imaging/colorprofile.h"
#include "imaging/exifdata.h"

#include <QTransform>

QImage Upright(const QImage &image, int orientation) {
  // Orientations 5 to 8 store the picture on its side: rows of the file are columns upright.
  switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    case 5: return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.transformed(QTransform().rotate(-90)).mirrored(true, false);
    case 8: return image.transformed(QTransform().rotate(-90));
    default: return image;
  }
}

void FinishDecoded(DecodedImage &decoded) {
  if (!decoded.iccProfile.isEmpty()) {
    ConvertToSrgb(decoded.image, decoded.iccProfile);
    decoded.iccProfile.clear();
  }
  const int orientation = decoded.orientation == 0 ? ExifOrientation(decoded.exif) : decoded.orientation;
  if (orientation >= 2 && orientation <= 8) {
    QImage upright = Upright(decoded.image, orientation);
    // Turning needs a second picture's memory; without it the picture stays as stored.
    if (!upright.isNull()) {
      decoded.image = std::move(upright);
      if (orientation >= 5)
        decoded.fullSize.transpose();
    }
  }
  decoded.orientation = 1;
}
