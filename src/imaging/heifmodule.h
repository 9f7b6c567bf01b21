#pragma once
// The one entry point of tolvane_heif, the small module that holds the program's calls to
// libheif. The program loads the module (and with it libheif and its video codecs) when it
// first reads a HEIF or AVIF picture, not at start-up (heifcodec.cpp); the module itself is
// linked against libheif as any library, so that the linker checks its calls and the package
// takes its dependency from it. Plain C types only: the program and the module share nothing
// but this header.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever what follows changes: a module of another version decodes nothing.
#define TOLVANE_HEIF_VERSION 1
#define TOLVANE_HEIF_ENTRY "tolvane_heif_decode"

// The colour of the picture: none said (sRGB), an ICC profile, or nclx code points other than
// sRGB's that a colour space can stand for.
enum { TOLVANE_HEIF_COLOUR_NONE = 0, TOLVANE_HEIF_COLOUR_ICC = 1, TOLVANE_HEIF_COLOUR_NCLX = 2 };
// The transfer curve of nclx code points.
enum { TOLVANE_HEIF_CURVE_SRGB = 0, TOLVANE_HEIF_CURVE_LINEAR = 1, TOLVANE_HEIF_CURVE_GAMMA = 2 };

struct TolvaneHeifPicture {
  // The primary picture, upright (the file's turns, mirrors and crops applied): `height` rows
  // of `stride` bytes, each of `width` pixels of 8-bit RGB, or RGBA with `alpha`.
  int width;
  int height;
  int stride;
  uint8_t *pixels;
  int alpha;
  int premultiplied; // the RGBA samples are premultiplied by their alpha
  int lumaBits;      // the bits of luma the file declares; 0 when it does not say

  int colour;      // TOLVANE_HEIF_COLOUR_*
  const char *icc; // with TOLVANE_HEIF_COLOUR_ICC: the profile as stored in the file
  size_t iccSize;
  int curve;         // with TOLVANE_HEIF_COLOUR_NCLX: TOLVANE_HEIF_CURVE_*
  float gamma;       // with TOLVANE_HEIF_CURVE_GAMMA
  int srgbPrimaries; // the primaries are sRGB's; otherwise these chromaticities, all checked
  float whiteX, whiteY, redX, redY, greenX, greenY, blueX, blueY;

  // The first EXIF block, from its TIFF header on; none when `exifSize` is 0.
  const char *exif;
  size_t exifSize;

  // `pixels` stay until `release(pixelsOwner)`, `icc` and `exif` until `release(metadataOwner)`;
  // each must be released once, from any thread.
  void *pixelsOwner;
  void *metadataOwner;
  void (*release)(void *owner);
};

// Decodes the primary picture of the HEIF or AVIF file in `data` into `picture`; 1 when it did,
// 0 (and nothing to release) when the file is damaged, of another format, or larger than
// `maxPixels` pixels as it declares itself, or when `version` is not TOLVANE_HEIF_VERSION.
typedef int (*TolvaneHeifDecode)(int version, const void *data, size_t size, int64_t maxPixels,
                                 struct TolvaneHeifPicture *picture);

#ifdef __cplusplus
}
#endif
