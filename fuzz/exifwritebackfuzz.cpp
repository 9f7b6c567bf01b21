// libFuzzer entry point: arbitrary bytes as the EXIF block of a photo saved upright. The block
// written back must say upright wherever a viewer looks: this program's reader gives 1, and
// every orientation entry of IFD0 and of the Exif directory is one SHORT of 1. Any other
// orientation, crash, leak or sanitizer report is a fault; a block refused is not.
#include "imaging/exifdata.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

struct Block {
  const QByteArray &bytes;
  bool big;

  bool Has(std::int64_t at, std::int64_t size) const { return at >= 0 && size >= 0 && at + size <= bytes.size(); }
  std::uint32_t Number(std::int64_t at, int size) const {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
      value = value << 8 | std::uint8_t(bytes.at(qsizetype(at + (big ? i : size - 1 - i))));
    return value;
  }
};

// Checks every orientation entry of the directory at `at`; the Exif directory's offset, when
// IFD0 points at one, into `exifAt`.
void CheckDirectory(const Block &block, std::int64_t at, std::int64_t *exifAt) {
  if (at < 8 || !block.Has(at, 2))
    return;
  const std::uint32_t count = block.Number(at, 2);
  for (std::uint32_t i = 0; i < count && block.Has(at + 2 + 12 * std::int64_t(i), 12); ++i) {
    const std::int64_t entry = at + 2 + 12 * std::int64_t(i);
    const std::uint32_t tag = block.Number(entry, 2);
    if (tag == 0x8769 && exifAt && block.Number(entry + 2, 2) == 4)
      *exifAt = block.Number(entry + 8, 4);
    if (tag != 0x0112)
      continue;
    Check(block.Number(entry + 2, 2) == 3); // SHORT
    Check(block.Number(entry + 4, 4) == 1); // one value
    Check(block.Number(entry + 8, 2) == 1); // upright
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray exif = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  const QByteArray written = ExifForUpright(exif, QSize(40, 30));
  if (written.isEmpty())
    return 0;
  Check(ExifOrientation(written) == 1);
  Check(written.startsWith("II*") || written.startsWith("MM"));
  const Block block{written, written.startsWith("MM")};
  Check(block.Has(4, 4));
  std::int64_t exifAt = 0;
  CheckDirectory(block, block.Number(4, 4), &exifAt);
  CheckDirectory(block, exifAt, nullptr);
  return 0;
}
