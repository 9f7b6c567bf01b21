/*
 * Turns bytes of unknown encoding into text, and text into lines or trimmed strings. Decoding
 * trusts a byte order mark first, then strict UTF-8, and falls back to Windows-1252, which accepts
 * any byte; encoding goes to Windows-1252 only.
 */
#include "core/text.h"

#include <QStringDecoder>

#include <array>

namespace {

// Indexed by byte minus 0x80, so 0x80 gives U+20AC. The bytes without a character, such as 0x81,
// map to themselves, which lets every byte survive decoding and encoding.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char cp1252Byte(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
    return char(unit);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == unit)
      return char(0x80 + i);
  return '?';
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  return decoder.decode(bytes);
}

} // namespace

QString decodeCp1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar *out = text.data();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *out++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

QByteArray encodeCp1252(QStringView text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text)
    bytes.append(cp1252Byte(c.unicode()));
  return bytes;
}

QString textFromBytes(QByteArrayView bytes) {
  if (bytes.startsWith("\xFF\xFE"))
    return decodeWith(QStringConverter::Utf16LE, bytes.sliced(2));
  if (bytes.startsWith("\xFE\xFF"))
    return decodeWith(QStringConverter::Utf16BE, bytes.sliced(2));
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return decodeWith(QStringConverter::Utf8, bytes.sliced(3));
  // Stateless makes a sequence cut off at the end count as an error: a final lone 0xE9 sends the
  // whole text to Windows-1252, where it reads "é".
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? decodeCp1252(bytes) : text;
}

QStringList splitLines(QStringView text, LineBreaks breaks) {
  const bool separatorBreaks = breaks == LineBreaks::CrLfAndSeparator;
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || (separatorBreaks && c == QChar(0x2028))) {
      lines.append(text.sliced(start, i - start).toString());
      // "\r\n" is one break: without this skip, "a\r\nb" would give an empty line between "a" and
      // "b".
      if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
      start = i + 1;
    }
  }
  // A final break opens no further line: "a\n" gives one line, "a\n\n" gives "a" and an empty one.
  if (start < n)
    lines.append(text.sliced(start).toString());
  return lines;
}

QString trimmedBlanks(QStringView text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  // Control characters go too, while a no-break space (U+00A0) stays.
  while (first < last && text.at(first).unicode() <= 0x20)
    ++first;
  while (last > first && text.at(last - 1).unicode() <= 0x20)
    --last;
  return text.sliced(first, last - first).toString();
}
