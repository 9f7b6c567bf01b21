#pragma once
// Text as the program's own files and the old Windows formats hold it: Windows-1252 both ways,
// the byte-order marks, line breaks of any of the three kinds, and blanks trimmed the way the
// original lists trimmed them (every code below the space, not only Unicode white space).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Windows-1252 differs from Latin-1 in 0x80..0x9F only; its five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control of the same value, as the platform decodes them.
QString decodeCp1252(QByteArrayView bytes);
// Each UTF-16 unit in Windows-1252; a unit it has no byte for becomes "?".
QByteArray encodeCp1252(QStringView text);

// The text of a file: UTF-16LE after FF FE, UTF-16BE after FE FF, UTF-8 after EF BB BF; without
// a byte-order mark, UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString textFromBytes(QByteArrayView bytes);

// Which characters end a line. CR LF counts as one break; a final break adds no empty line.
enum class LineBreaks {
  CrLf,             // CR, LF or CR LF
  CrLfAndSeparator, // those, and the Unicode line separator U+2028
};
QStringList splitLines(QStringView text, LineBreaks breaks = LineBreaks::CrLf);

// `text` without the codes up to the space (U+0000..U+0020) at either end.
QString trimmedBlanks(QStringView text);
