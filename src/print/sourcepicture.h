#pragma once
// A photo decoded from its file for the screen, as the print state takes it: its reduced copy
// at once, its full picture made on the print state's worker when needed.

#include "imaging/screendecode.h"
#include "print/printstate.h"

inline TSourcePicture SourcePictureOf(ScreenDecode decoded) {
  TSourcePicture picture{std::move(decoded.screen.image),
                         decoded.screen.fullSize,
                         decoded.screen.depth,
                         {},
                         std::move(decoded.screen.exif)};
  if (decoded.full) {
    picture.full = [full = std::move(decoded.full)](const std::atomic<bool> &cancel) -> std::optional<QImage> {
      if (std::optional<DecodedImage> image = full(cancel))
        return std::move(image->image);
      return std::nullopt;
    };
  }
  return picture;
}
