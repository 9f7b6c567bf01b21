#pragma once
// Reading playlist files: text files that name one path pattern per line.
//
// The first bytes tell the encoding: FF FE UTF-16 little-endian, FE FF UTF-16 big-endian,
// EF BB BF UTF-8; without a mark the text is UTF-8 when it is valid UTF-8, else Windows-1252.
// Lines end at CR, LF, CR LF or U+2028; a NUL character ends the text.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The largest playlist read: a list of a million long paths stays below it. A larger file is not
// read at all (decoding it would take several times its size in memory).
inline constexpr qint64 kMaxPlayListBytes = qint64{64} << 20;

enum class TPlayListRead { Read, Unreadable, TooLarge };
// Reads the patterns of the playlist file `fileName` (a local name, see core/localfile.h).
// Only a regular file is opened, without ever blocking on a pipe or a device: anything else, or
// a file that cannot be read, is Unreadable; a file above kMaxPlayListBytes is TooLarge.
TPlayListRead ReadPlayListFile(const QString &fileName, QStringList &patterns);

// The text of a playlist file's bytes, decoded as above and cut at the first NUL.
QString DecodePlayListText(const QByteArray &data);
// The text split into lines (CR, LF, CR LF, U+2028); an empty text gives no line.
QStringList SplitPlayListLines(const QString &text);
// A line without the characters below 33 at either end.
QString TrimPlayListLine(const QString &line);
// The path patterns a playlist's bytes name: trimmed lines that are neither empty nor begin
// with "#", in file order.
QStringList PlayListPatterns(const QByteArray &data);
