#include "filelist/playlistreader.h"

#include "imaging/localfile.h"

#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 in 0x80-0x9F only; its five unassigned codes map to the
// C1 control of the same value, as the platform does.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar *out = text.data();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *out++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  return decoder.decode(bytes);
}

} // namespace

QString DecodePlayListText(const QByteArray &data) {
  QString text;
  const QByteArrayView bytes(data);
  if (bytes.startsWith("\xFF\xFE")) {
    text = Decode(QStringConverter::Utf16LE, bytes.sliced(2));
  } else if (bytes.startsWith("\xFE\xFF")) {
    text = Decode(QStringConverter::Utf16BE, bytes.sliced(2));
  } else if (bytes.startsWith("\xEF\xBB\xBF")) {
    text = Decode(QStringConverter::Utf8, bytes.sliced(3));
  } else {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError())
      text = DecodeCp1252(bytes);
  }
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0)
    text.truncate(nul);
  return text;
}

QStringList SplitPlayListLines(const QString &text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028)) {
      lines.append(text.mid(start, i - start));
      if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
      start = i + 1;
    }
  }
  if (start < n)
    lines.append(text.mid(start));
  return lines;
}

QString TrimPlayListLine(const QString &line) {
  qsizetype begin = 0, end = line.size();
  while (begin < end && line.at(begin).unicode() < 33)
    ++begin;
  while (end > begin && line.at(end - 1).unicode() < 33)
    --end;
  return line.mid(begin, end - begin);
}

QStringList PlayListPatterns(const QByteArray &data) {
  QStringList patterns;
  for (const QString &line : SplitPlayListLines(DecodePlayListText(data))) {
    const QString trimmed = TrimPlayListLine(line);
    if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
      patterns.append(trimmed);
  }
  return patterns;
}

TPlayListRead ReadPlayListFile(const QString &fileName, QStringList &patterns) {
  QFile file;
  switch (OpenRegularFile(fileName, file, kMaxPlayListBytes)) {
    case TOpenRefusal::None: break;
    case TOpenRefusal::TooLarge: return TPlayListRead::TooLarge;
    default: return TPlayListRead::Unreadable;
  }
  const QByteArray data = file.read(kMaxPlayListBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return TPlayListRead::Unreadable;
  if (data.size() > kMaxPlayListBytes)
    return TPlayListRead::TooLarge;
  patterns = PlayListPatterns(data);
  return TPlayListRead::Read;
}
