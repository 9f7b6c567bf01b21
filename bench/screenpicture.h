#pragma once
// For the benchmarks that show photos as the print page does: its paper, and what it does with
// a decoded screen copy (ShowEntry), the picture to show at once and the way to make the full one.

#include "imaging/screendecode.h"
#include "print/printstate.h"

inline TSourcePicture PictureOf(ScreenDecode decoded) {
  TSourcePicture picture{std::move(decoded.screen.image), decoded.screen.fullSize, decoded.screen.depth, {}};
  if (decoded.full) {
    picture.full = [full = std::move(decoded.full)](const std::atomic<bool> &cancel) -> std::optional<QImage> {
      if (std::optional<DecodedImage> image = full(cancel))
        return std::move(image->image);
      return std::nullopt;
    };
  }
  return picture;
}

// The print page's state on 10 x 15 cm paper, landscape.
inline void PhotoPaper(TPrintState &state) {
  state.ShortSide = 1000;
  state.LongSide = 1500;
  state.Landscape = true;
  state.Correction = 0.8f;
}
