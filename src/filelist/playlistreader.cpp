/*
 * Turns playlist bytes into entries: decode and cut the text, split it into lines, trim each one,
 * then classify it as pattern, literal name or nothing. ReadPlayListFile puts a size-limited read
 * before that chain. The functions share no state, but a line must be trimmed before it is
 * classified.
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

bool PlayListEntryOf(const QString &trimmedLine, TPlayListEntry &entry) {
  if (trimmedLine.startsWith(QLatin1String(kPlayListNamePrefix))) {
    // The bytes of the name go through the local encoding both ways, so that a hand-edited
    // line with unencoded characters (or the bytes of a name that is not UTF-8) keeps them.
    const QString name = DecodeLocalName(QByteArray::fromPercentEncoding(
        EncodeLocalName(trimmedLine.sliced(qsizetype(sizeof kPlayListNamePrefix) - 1))));
    if (name.isEmpty())
      return false;
    entry = {name, true};
    return true;
  }
  if (trimmedLine.isEmpty() || trimmedLine.startsWith(QLatin1Char('#')))
    return false;
  entry = {trimmedLine, false};
  return true;
}

QList<TPlayListEntry> PlayListEntries(const QByteArray &data) {
  QList<TPlayListEntry> entries;
  // Reused for each line: a successful parse overwrites both fields, so no Literal flag carries
  // over.
  TPlayListEntry entry;
  for (const QString &line : SplitPlayListLines(DecodePlayListText(data)))
    if (PlayListEntryOf(TrimPlayListLine(line), entry))
      entries.append(entry);
  return entries;
}

QStringList PlayListPatterns(const QByteArray &data) {
  QStringList patterns;
  for (const TPlayListEntry &entry : PlayListEntries(data))
    patterns.append(entry.Path);
  return patterns;
}

TPlayListRead ReadPlayListFile(const QString &fileName, QList<TPlayListEntry> &entries) {
  QFile file;
  switch (OpenRegularFile(fileName, file, kMaxPlayListBytes)) {
    case TOpenRefusal::None: break;
    case TOpenRefusal::TooLarge: return TPlayListRead::TooLarge;
    default: return TPlayListRead::Unreadable;
  }
  // Asking for one byte above the limit exposes a file that grew after it was opened.
  const QByteArray data = file.read(kMaxPlayListBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return TPlayListRead::Unreadable;
  if (data.size() > kMaxPlayListBytes)
    return TPlayListRead::TooLarge;
  // Reached on success only; a refused or failed read leaves the caller's list unchanged.
  entries = PlayListEntries(data);
  return TPlayListRead::Read;
}
