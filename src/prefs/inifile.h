#pragma once
// The text forms of the portable preference file: its encodings, its lines and its numbers.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The largest preference file we read. The program's own file holds a few kilobytes; a larger
// one is not ours, and reading it whole would cost memory without bound.
inline constexpr qint64 kMaxIniFileBytes = qint64{4} << 20;

// What reading a preference file gave.
enum class TIniRead { Missing, Read, Refused };
// Reads the file `fileName` into lines (DecodeIniLines). Missing when no file (or a folder) has
// that name. Refused, with the reason in French, when the file is not a regular file, is larger
// than kMaxIniFileBytes, cannot be opened, or was read only in part: its owner keeps it as it is.
TIniRead ReadIniFile(const QString &fileName, QStringList &lines, QString &reason);

// Reads the bytes of a preference file into lines: UTF-16LE after FF FE, UTF-16BE after FE FF,
// UTF-8 after EF BB BF; without a byte-order mark, UTF-8 when the bytes are valid UTF-8, else
// Windows-1252. Lines end at CR LF, CR or LF; a final line break adds no empty line.
QStringList DecodeIniLines(const QByteArray &bytes);
// Writes lines as UTF-16LE with the bytes FF FE first, every line (the last too) ending in CR LF.
QByteArray EncodeIniLines(const QStringList &lines);

// Values that hold a line break cannot stand on one line. Such a value, and a value that begins
// with kIniEscapeMark itself, is written as the mark followed by the value with "\" written
// "\\", CR "\r" and LF "\n"; every other value is written unchanged, so files without such
// values look as they always did. UnescapeIniValue reverses it (an unknown "\x" stays as is).
inline constexpr char16_t kIniEscapeMark[] = u"@Esc:";
QString EscapeIniValue(const QString &value);
QString UnescapeIniValue(const QString &text);

// A number in the general decimal form with 15 significant digits and `decimalSeparator`:
// fixed notation unless the magnitude is below 0.00001 or needs more than 15 integer digits,
// then d.dddE-n. 0.8f widened to a double gives 0,800000011920929 under a comma.
QString FormatIniFloat(double value, const QString &decimalSeparator);
// Parses what FormatIniFloat writes (blanks around it allowed). False when it does not parse.
bool ParseIniFloat(const QString &text, const QString &decimalSeparator, double &value);
// Parses a decimal 32-bit integer, blanks and control characters around it allowed.
bool ParseIniInteger(const QString &text, qint32 &value);
