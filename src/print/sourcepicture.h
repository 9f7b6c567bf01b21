#pragma once
// A photo decoded from its file for the screen, as the print state takes it: its reduced copy
// at once, its full picture made on the loader's workers when needed.

#include "imaging/pictureloader.h"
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

// The picture `loaded` gave (it must hold one); when it is a reduced copy, its full picture is
// asked of `loader`, which keeps it or decodes it again from the file.
inline TSourcePicture SourcePictureOf(TPictureLoader &loader, const TLoadedPicture &loaded) {
  const DecodedImage &screen = *loaded.decoded;
  TSourcePicture picture{screen.image, screen.fullSize, screen.depth, {}, screen.exif};
  if (screen.image.size() != screen.fullSize) {
    picture.full = [loader = &loader, path = loaded.path](const std::atomic<bool> &cancel) -> std::optional<QImage> {
      if (std::optional<DecodedImage> image = loader->FullPicture(path, cancel))
        return std::move(image->image);
      return std::nullopt;
    };
  }
  return picture;
}
