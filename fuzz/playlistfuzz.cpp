// libFuzzer entry point: arbitrary bytes as a playlist file. Every pattern it names must be a
// trimmed, non-empty line that is no comment. Any crash, leak or sanitizer report is a fault.
#include "filelist/playlistreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  for (const QString &pattern : PlayListPatterns(bytes)) {
    if (pattern.isEmpty() || pattern.startsWith(QLatin1Char('#')) || pattern.front().unicode() < 33 ||
        pattern.back().unicode() < 33 || pattern.contains(QLatin1Char('\n')) || pattern.contains(QLatin1Char('\r')))
      __builtin_trap();
  }
  return 0;
}
