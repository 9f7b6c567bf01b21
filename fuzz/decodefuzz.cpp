// libFuzzer entry point: arbitrary bytes into one decoder, chosen when the target is built
// (TOLVANE_FUZZ_DECODER), then through the orientation and colour step. Any crash, leak, hang
// or sanitizer report is a fault; a refusal is not.
#include "imaging/imagefile.h"
#include "imaging/imagefinish.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  if (auto decoded = TOLVANE_FUZZ_DECODER(bytes)) {
    // The common step after every decoder reads the file's EXIF block and colour profile. Its
    // per-pixel loops are the same at any size: on larger pictures (a damaged 1 KB JPEG may
    // declare 58 megapixels, which libjpeg fills in) they would only spend the fuzzer's time and
    // be reported as a hang. Past about a megapixel the colour conversion also runs in bands on
    // helper threads, which the fuzzer's shared coverage counters slow a hundredfold (a 12 MP
    // picture with a profile took 41 s): the bound keeps it to one band.
    constexpr qint64 kFinishedPixels = 1'500'000;
    if (qint64(decoded->image.width()) * decoded->image.height() <= kFinishedPixels)
      FinishDecoded(*decoded);
    // Touch the last row so that a picture shorter than it claims shows up.
    const QImage &image = decoded->image;
    volatile uchar last = image.constScanLine(image.height() - 1)[image.bytesPerLine() - 1];
    (void)last;
  }
  return 0;
}
