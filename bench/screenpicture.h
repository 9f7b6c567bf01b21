#pragma once
// For the benchmarks that show photos as the print page does: its paper, and what it does with
// a decoded screen copy (SourcePictureOf, as ShowEntry), the picture to show at once and the way
// to make the full one.

#include "print/printstate.h"
#include "print/sourcepicture.h"

// The print page's state on 10 x 15 cm paper, landscape.
inline void PhotoPaper(TPrintState &state) {
  state.ShortSide = 1000;
  state.LongSide = 1500;
  state.Landscape = true;
  state.Correction = 0.8f;
}
