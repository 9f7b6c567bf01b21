#pragma once
// The step every decoded picture goes through before anything shows it: turned upright as its
// EXIF orientation says, and brought to sRGB from its embedded colour profile.

#include "imaging/imagefile.h"

// Turns `decoded.image` upright (and `fullSize` with it) by `orientation`, read from `exif`
// when 0, then converts it to sRGB from `iccProfile`; a profile that cannot be used is ignored
// and the picture taken as sRGB. Afterwards `orientation` is 1 and `iccProfile` empty, so that
// a second call changes nothing; `exif` is kept as the file holds it.
void FinishDecoded(DecodedImage &decoded);

// `image` turned from EXIF orientation `orientation` (1 to 8) to upright; other values leave
// it as it is.
QImage Upright(const QImage &image, int orientation);
