#pragma once
// Reading playlist files: text files that name one path pattern per line.
//
// The first bytes tell the encoding: FF FE UTF-16 little-endian, FE FF UTF-16 big-endian,
// EF BB BF UTF-8; without a mark the text is UTF-8 when it is valid UTF-8, else Windows-1252.
// Lines end at CR, LF, CR LF or U+2028; a NUL character ends the text.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a playlist file's bytes, decoded as above and cut at the first NUL.
QString DecodePlayListText(const QByteArray &data);
// The text split into lines (CR, LF, CR LF, U+2028); an empty text gives no line.
QStringList SplitPlayListLines(const QString &text);
// A line without the characters below 33 at either end.
QString TrimPlayListLine(const QString &line);
// The path patterns a playlist's bytes name: trimmed lines that are neither empty nor begin
// with "#", in file order.
QStringList PlayListPatterns(const QByteArray &data);
