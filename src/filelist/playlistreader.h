#pragma once
// Reading playlist files: text files that name one path pattern per line.
//
// A line is trimmed of the characters below 33 at either end; an empty line and a line that
// begins with "#" name nothing, and any other line is a path pattern ("*" and "?" wildcards,
// relative to the current folder when it does not begin with "/"). A line that begins with
// kPlayListNamePrefix is the one exception to the comments: the rest of it is a file name's
// bytes, percent-encoded (for a full path, the path's file URL), read as that name alone,
// without wildcards. It is how the writer keeps the names a plain line cannot carry (line
// breaks, blanks at the end, "*" or "?", bytes that are not UTF-8); being a comment, such a line
// named nothing before, so no playlist that read before reads otherwise now.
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

// The mark of a line that names one file by its bytes (see above).
inline constexpr char kPlayListNamePrefix[] = "#file://";

// What one line of a playlist names: a path pattern, or with `Literal` a file name as it is.
struct TPlayListEntry {
  QString Path;
  bool Literal = false;
  friend bool operator==(const TPlayListEntry &, const TPlayListEntry &) = default;
};

enum class TPlayListRead { Read, Unreadable, TooLarge };
// Reads the entries of the playlist file `fileName` (a local name, see core/localfile.h).
// Only a regular file is opened, without ever blocking on a pipe or a device: anything else, or
// a file that cannot be read, is Unreadable; a file above kMaxPlayListBytes is TooLarge.
TPlayListRead ReadPlayListFile(const QString &fileName, QList<TPlayListEntry> &entries);

// The text of a playlist file's bytes, decoded as above and cut at the first NUL.
QString DecodePlayListText(const QByteArray &data);
// The text split into lines (CR, LF, CR LF, U+2028); an empty text gives no line.
QStringList SplitPlayListLines(const QString &text);
// A line without the characters below 33 at either end.
QString TrimPlayListLine(const QString &line);
// The entry a trimmed line names; false for an empty line or a comment.
bool PlayListEntryOf(const QString &trimmedLine, TPlayListEntry &entry);
// The entries a playlist's bytes name, in file order.
QList<TPlayListEntry> PlayListEntries(const QByteArray &data);
// Their paths alone.
QStringList PlayListPatterns(const QByteArray &data);
