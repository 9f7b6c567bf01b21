#pragma once
// Colour profiles through Little CMS 2 (lcms2). Qt's own QColorSpace reads only profiles made
// of a matrix and three curves: it gives up on the table-based (A2B) profiles that cameras,
// scanners and editors also embed, and, in the Qt of Debian 12, on grey ones. lcms2 reads all
// of them, and its 8-bit matrix path is fast enough for a screen copy.

#include <QByteArray>
#include <QImage>

#include <array>
#include <optional>

// What a PNG's gAMA and cHRM chunks say, as plain numbers (the chunks hold them times 100000).
struct PngColorChunks {
  std::optional<double> gamma;                    // the encoding exponent, 1/2.2 for most files
  std::optional<std::array<double, 8>> primaries; // white x, y, red x, y, green x, y, blue x, y
};

// An ICC profile for what `chunks` describe, missing values taken from sRGB; empty when they
// describe sRGB closely enough (as most files that carry them do) or make no sense.
QByteArray IccFromPngChunks(const PngColorChunks &chunks);

// Converts `image` in place from the colour space of `icc` to sRGB. Answers false, leaving the
// image as it was, when the profile cannot be read or does not fit the picture (an RGB profile
// on a grey picture or the reverse, a CMYK profile): the picture is then taken as sRGB. A
// profile that is sRGB already changes nothing. Grey pictures become RGB.
bool ConvertToSrgb(QImage &image, const QByteArray &icc);
