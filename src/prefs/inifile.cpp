/*
 * Converts between the bytes of a preference file, its lines, and the text of single values.
 * Reading goes from ReadIniFile through DecodeIniLines to a list of lines; EncodeIniLines makes
 * the way back. The value functions work on one value's text and know nothing of sections or
 * names. They keep no state between calls, and the parsers report failure by their result and
 * leave the output variable as it was.
 */
#include "prefs/inifile.h"

#include "core/text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

#include <cmath>

QStringList DecodeIniLines(const QByteArray &bytes) { return splitLines(textFromBytes(bytes)); }

QByteArray EncodeIniLines(const QStringList &lines) {
  QString text;
  for (const QString &line : lines) {
    text += line;
    text += QLatin1String("\r\n");
  }
  // This encoder is not asked for a byte-order mark, so the two bytes are put in front by hand;
  // DecodeIniLines recognises the encoding by them.
  QStringEncoder encoder(QStringConverter::Utf16LE);
  QByteArray bytes("\xFF\xFE", 2);
  bytes += encoder.encode(text);
  return bytes;
}

// `lines` changes only on Read and `reason` only on Refused, so an empty reason after a failure
// means that there was no file.
TIniRead ReadIniFile(const QString &fileName, QStringList &lines, QString &reason) {
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir()) {
    return TIniRead::Missing;
  }
  if (!info.isFile()) {
    reason = QCoreApplication::translate("IniFile", "ce n'est pas un fichier ordinaire");
    return TIniRead::Refused;
  }
  if (info.size() > kMaxIniFileBytes) {
    reason = QCoreApplication::translate("IniFile", "%1 octets, au-delà des %2 permis")
                 .arg(info.size())
                 .arg(kMaxIniFileBytes);
    return TIniRead::Refused;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = file.errorString();
    return TIniRead::Refused;
  }
  // One byte more than allowed tells a file that grew since it was measured.
  const QByteArray bytes = file.read(kMaxIniFileBytes + 1);
  // Three cases end here: a read error, more bytes than allowed, and bytes still left after the
  // read. Only the first has an error text of its own.
  if (file.error() != QFileDevice::NoError || bytes.size() > kMaxIniFileBytes || !file.atEnd()) {
    reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                  : QCoreApplication::translate("IniFile", "lecture incomplète");
    return TIniRead::Refused;
  }
  lines = DecodeIniLines(bytes);
  return TIniRead::Read;
}

QString EscapeIniValue(const QString &value) {
  const QStringView mark(kIniEscapeMark);
  // A backslash alone needs no mark: C:\new is written as it is, and without the mark
  // UnescapeIniValue leaves its \n alone.
  if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) && !value.startsWith(mark)) {
    return value;
  }
  QString text = mark.toString();
  text.reserve(mark.size() + value.size() + 8);
  for (const QChar c : value) {
    if (c == QLatin1Char('\\')) {
      text += QLatin1String("\\\\");
    } else if (c == QLatin1Char('\r')) {
      text += QLatin1String("\\r");
    } else if (c == QLatin1Char('\n')) {
      text += QLatin1String("\\n");
    } else {
      text += c;
    }
  }
  return text;
}

QString UnescapeIniValue(const QString &text) {
  const QStringView mark(kIniEscapeMark);
  if (!text.startsWith(mark)) {
    return text;
  }
  QString value;
  value.reserve(text.size());
  for (qsizetype i = mark.size(); i < text.size(); ++i) {
    const QChar c = text.at(i);
    // After the last character `next` is a null QChar, which matches no escape, so a lone
    // backslash at the end is copied.
    const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
    if (c == QLatin1Char('\\') && (next == QLatin1Char('\\') || next == QLatin1Char('r') || next == QLatin1Char('n'))) {
      value += next == QLatin1Char('r') ? QChar(u'\r') : next == QLatin1Char('n') ? QChar(u'\n') : next;
      // Both characters of the pair are used up. Otherwise the second backslash of \\n would pair
      // with the n and give a line break.
      ++i;
    } else {
      value += c;
    }
  }
  return value;
}

QString FormatIniFloat(double value, const QString &decimalSeparator) {
  if (std::isnan(value)) {
    return QStringLiteral("NAN");
  }
  if (std::isinf(value)) {
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  }
  if (value == 0.0) {
    return QStringLiteral("0");
  }
  // d.dddddddddddddde±x: the 15 significant digits, rounded, and the decimal exponent.
  const QString scientific = QString::number(std::fabs(value), 'e', 14);
  const qsizetype e = scientific.indexOf(QLatin1Char('e'));
  // Drops the point after the first digit: 1234.5 is 1.23450000000000e+03, which gives the digits
  // 12345 once the zeros are cut, and exponent 3.
  QString digits = scientific.left(1) + scientific.mid(2, e - 2);
  const int exponent = scientific.mid(e + 1).toInt();
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) {
    digits.chop(1);
  }
  QString text = value < 0 ? QStringLiteral("-") : QString();
  // 0.00001 has exponent -5 and stays fixed; 0.000001 becomes 1E-6 and 1e15 becomes 1E15.
  if (exponent < -5 || exponent >= 15) {
    text += digits.left(1);
    if (digits.size() > 1) {
      text += decimalSeparator + digits.mid(1);
    }
    return text + QLatin1Char('E') + QString::number(exponent);
  }
  if (exponent < 0) {
    // 0.05 has the digit 5 and exponent -2, so one zero stands between the separator and the
    // digit.
    return text + QLatin1Char('0') + decimalSeparator + QString(-exponent - 1, QLatin1Char('0')) + digits;
  }
  const qsizetype integerDigits = exponent + 1;
  // The zeros cut above are put back where they hold places: 1200 has the digits 12 and four
  // integer digits, so two zeros follow.
  if (digits.size() <= integerDigits) {
    return text + digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
  }
  return text + digits.left(integerDigits) + decimalSeparator + digits.mid(integerDigits);
}

bool ParseIniFloat(const QString &text, const QString &decimalSeparator, double &value) {
  QString trimmed = trimmedBlanks(text);
  if (!decimalSeparator.isEmpty() && decimalSeparator != QLatin1String(".")) {
    // Checked before the replacement, since afterwards a point from the text could not be told
    // from a converted separator. Under a comma, 1.5 is refused.
    if (trimmed.contains(QLatin1Char('.'))) {
      return false;
    }
    trimmed.replace(decimalSeparator, QLatin1String("."));
  }
  // Letters other than e and E are refused here, so words such as INF and NAN do not parse.
  for (const QChar c : trimmed) {
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !QStringLiteral("+-.eE").contains(c)) {
      return false;
    }
  }
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double parsed = c.toDouble(trimmed, &ok);
  if (ok) {
    value = parsed;
  }
  return ok;
}

bool ParseIniInteger(const QString &text, qint32 &value) {
  const QString trimmed = trimmedBlanks(text);
  for (const QChar c : trimmed) {
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('-') && c != QLatin1Char('+')) {
      return false;
    }
  }
  bool ok = false;
  // Fails on empty text and outside 32 bits: 2147483647 parses, 2147483648 does not.
  const int parsed = trimmed.toInt(&ok, 10);
  if (ok) {
    value = parsed;
  }
  return ok;
}
