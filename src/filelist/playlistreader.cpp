/*
 * Reads a playlist under a size limit, then decodes the bytes, splits the text into lines and
 * keeps the trimmed path patterns, handing them to the caller only when the whole read succeeded.
 */
#include "filelist/playlistreader.h"

#include "core/localfile.h"
#include "core/text.h"

QString DecodePlayListText(const QByteArray &data) {
  QString text = textFromBytes(data);
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0)
    text.truncate(nul);
  return text;
}

QStringList SplitPlayListLines(const QString &text) { return splitLines(text, LineBreaks::CrLfAndSeparator); }

QString TrimPlayListLine(const QString &line) { return trimmedBlanks(line); }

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
  // The file may grow after the size check made on opening: the one extra byte lets the test below
  // tell a file of exactly kMaxPlayListBytes, which is accepted, from a longer one.
  const QByteArray data = file.read(kMaxPlayListBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return TPlayListRead::Unreadable;
  if (data.size() > kMaxPlayListBytes)
    return TPlayListRead::TooLarge;
  patterns = PlayListPatterns(data);
  return TPlayListRead::Read;
}
