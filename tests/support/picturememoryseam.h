#pragma once
// The one way tests run the print stages short of memory: while a PictureMemoryTestSeam::Short
// lives, every picture of at least its number of pixels that they make (a shaped, turned or
// converted copy of the photo) comes out null, as QImage makes a picture whose memory cannot be
// had.

#include "print/printstate.h"

struct PictureMemoryTestSeam {
  class Short {
  public:
    explicit Short(qint64 pixels) { SetRefusedFrom(pixels); }
    ~Short() { SetRefusedFrom(0); }
    Short(const Short &) = delete;
    Short &operator=(const Short &) = delete;
  };

  static void SetRefusedFrom(qint64 pixels) { TPictureMemory::s_refusedFrom = pixels; }
};
