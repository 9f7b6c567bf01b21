#pragma once
// Reading a picture for the screen first. A photo holds many times the pixels that the screen
// shows of it: a JPEG is decoded at once at a reduced scale, and the full-size picture, needed
// only to print, save or copy, is decoded from the bytes kept, later and on another thread.

#include "imaging/imagefile.h"

#include <atomic>
#include <functional>
#include <optional>

struct ScreenDecode {
  // The copy to show at once. Its `fullSize` is the size the file declares.
  DecodedImage screen;
  // Decodes the full-size picture (QImage::Format_RGB32); safe to run on any thread; answers no
  // picture when `cancel` is set meanwhile. Unset when `screen` is already full size.
  std::function<std::optional<DecodedImage>(const std::atomic<bool> &cancel)> full;
};

// The picture of `path` for a screen that needs `minShortSide` pixels across its short side;
// no picture when the file cannot be read or decoded (as DecodeFile).
std::optional<ScreenDecode> DecodeFileForScreen(const QString &path, ImageKind kind, int minShortSide);

// The full picture of `path` as printing reads it (32-bit RGB for JPEG), decoded on the calling
// thread; none when the file cannot be decoded or `cancel` is set meanwhile.
std::optional<DecodedImage> DecodeFullPicture(const QString &path, const std::atomic<bool> &cancel);

// `picture` smoothly scaled to `size` for the screen, quickly even from many megapixels.
QImage SmoothDownScaled(const QImage &picture, QSize size);

// Whether the reduced copy `screen` serves a use that needs `shortSide` pixels across its short
// side: it holds that many, or it is the whole picture.
bool HoldsShortSide(const DecodedImage &screen, int shortSide);
