/*
 * Keeps a preference file as a list of lines and edits them in place, so lines it does not touch
 * are written back with their text unchanged. OpenKey sets m_section to the index of the open
 * section's header, and the value methods search from there to SectionEnd. Typed values pass as
 * text through ReadString and WriteString. Changes stay in memory, with m_written false, until
 * Flush or the destructor writes the whole list. A file that was refused on loading is never
 * overwritten.
 */
#include "prefs/inipreferencesman.h"

#include "prefs/inifile.h"

#include "core/localfile.h"

#include <QCoreApplication>

namespace {

// Names matched without case; names of other lengths differ, which is quick to see.
bool SameName(const QString &a, const QString &b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Cuts at the first equals sign, so a=b=c has the name a. A line without one has an empty name.
QString IniLineName(const QString &line) {
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  return equals < 0 ? QString() : line.left(equals);
}

bool IsIniHeader(const QString &line) { return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')); }

TIniPreferencesMan::TIniPreferencesMan(const QString &fileName, bool canCreate, const QString &decimalSeparator)
    : m_fileName(fileName), m_decimalSeparator(decimalSeparator) {
  QString reason;
  // A missing file and a refused one both start from an empty root section, but only the refused
  // one gives a reason, and that reason later blocks Flush.
  if (ReadIniFile(fileName, m_lines, reason) != TIniRead::Read) {
    m_lines = {QStringLiteral("[]")};
  }
  if (!reason.isEmpty()) {
    m_loadProblem = fileName + QStringLiteral(" : ") + reason;
  }
  OpenKey(QString(), canCreate);
}

TIniPreferencesMan::TIniPreferencesMan(QStringList lines, const QString &decimalSeparator)
    : m_decimalSeparator(decimalSeparator), m_lines(std::move(lines)) {
  if (m_lines.isEmpty()) {
    m_lines = {QStringLiteral("[]")};
  }
  OpenKey(QString(), true);
  // Set after OpenKey, which clears the flag when it has to append the root header. There is no
  // file name here, so nothing waits to be written.
  m_written = true;
}

TIniPreferencesMan::~TIniPreferencesMan() {
  // An error is lost here; a caller that needs to know of it calls Flush first.
  if (!m_written && m_loadProblem.isEmpty()) {
    Flush();
  }
}

bool TIniPreferencesMan::Flush(QString *error) {
  if (!m_loadProblem.isEmpty()) {
    if (error) {
      *error = m_loadProblem + QCoreApplication::translate("TIniPreferencesMan",
                                                           " ; le fichier, illisible au démarrage, est gardé tel quel");
    }
    return false;
  }
  if (m_fileName.isEmpty()) {
    return true;
  }
  QString reason;
  const bool done = WriteFileAtomically(m_fileName, EncodeIniLines(m_lines), &reason);
  if (!done && error) {
    *error = m_fileName + QStringLiteral(" : ") + reason;
  }
  // A failed write leaves the lines marked as unsaved, so the destructor tries once more.
  m_written = done;
  return done;
}

bool TIniPreferencesMan::OpenKey(const QString &name, bool) {
  // Opening always succeeds: a missing section is appended, whatever the caller asked.
  m_path = JoinKeyPath(m_path, name);
  const QString header = QLatin1Char('[') + m_path + QLatin1Char(']');
  m_section = -1;
  for (qsizetype i = 0; i < m_lines.size(); ++i) {
    if (SameName(m_lines.at(i), header)) {
      m_section = i;
      // When a header occurs twice, the first one is used and the values under the second are not
      // seen.
      break;
    }
  }
  if (m_section < 0) {
    // The blank line ends the section before it, as SectionEnd stops there. Only this one header
    // is added, none for the sections above it.
    m_lines.append(QString());
    m_lines.append(header);
    m_section = m_lines.size() - 1;
    m_written = false;
  }
  return true;
}

bool TIniPreferencesMan::CloseKey() {
  const QString parent = ParentKeyPath(m_path);
  // OpenKey joins its argument to m_path, so the old path must go first or the parent would be
  // looked for beneath it.
  m_path.clear();
  return OpenKey(parent, false);
}

// Index just past the section's last line: the first blank line, the next header or the end of the
// list. With [A], x=1, a blank line and [B], section A ends at 2, so a new value goes in before
// the blank line.
qsizetype TIniPreferencesMan::SectionEnd() const {
  qsizetype i = m_section + 1;
  while (i < m_lines.size() && !m_lines.at(i).isEmpty() && !IsIniHeader(m_lines.at(i))) {
    ++i;
  }
  return i;
}

// Index of the first line with this name in the open section, or -1. Later lines with the same
// name are hidden by it.
qsizetype TIniPreferencesMan::FindValue(const QString &name) const {
  if (m_section < 0) {
    return -1;
  }
  const qsizetype end = SectionEnd();
  for (qsizetype i = m_section + 1; i < end; ++i) {
    if (SameName(IniLineName(m_lines.at(i)), name)) {
      return i;
    }
  }
  return -1;
}

bool TIniPreferencesMan::GetValueNames(QStringList &list) {
  if (m_section >= 0) {
    const qsizetype end = SectionEnd();
    for (qsizetype i = m_section + 1; i < end; ++i) {
      // Names are added to what `list` already holds, and a line without an equals sign adds an
      // empty one.
      list.append(IniLineName(m_lines.at(i)));
    }
  }
  return true;
}

bool TIniPreferencesMan::GetKeyNames(QStringList &list) {
  // At the root the prefix is "[\": no section matches, as in the files this store reads.
  const QString prefix = (QLatin1Char('[') + m_path + QLatin1Char('\\')).toLower();
  for (const QString &line : std::as_const(m_lines)) {
    if (line.toLower().startsWith(prefix) && line.endsWith(QLatin1Char(']'))) {
      // Deeper sections are listed too: under A, the header [A\B\C] gives B\C. The text is cut
      // from the original line, so it keeps its case.
      list.append(line.mid(prefix.size(), line.size() - prefix.size() - 1));
    }
  }
  return true;
}

bool TIniPreferencesMan::WriteString(const QString &name, const QString &value) {
  if (m_section < 0) {
    return false;
  }
  const QString line = name + QLatin1Char('=') + EscapeIniValue(value);
  const qsizetype found = FindValue(name);
  if (found >= 0) {
    // The whole line is replaced, so the name takes the caller's spelling even where the file had
    // other capitals.
    m_lines[found] = line;
  } else {
    m_lines.insert(SectionEnd(), line);
  }
  m_written = false;
  return true;
}

bool TIniPreferencesMan::ReadString(const QString &name, QString &value) {
  const qsizetype found = FindValue(name);
  if (found < 0) {
    return false;
  }
  const QString &line = m_lines.at(found);
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  value = equals < 0 ? QString() : UnescapeIniValue(line.mid(equals + 1));
  return true;
}

bool TIniPreferencesMan::DeleteValue(const QString &name) {
  const qsizetype found = FindValue(name);
  if (found < 0) {
    return false;
  }
  // The line lies below the header, so m_section stays valid. If the name occurs again further
  // down, that line now becomes the visible one.
  m_lines.removeAt(found);
  m_written = false;
  return true;
}

bool TIniPreferencesMan::WriteBool(const QString &name, bool value) {
  return WriteString(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool TIniPreferencesMan::ReadBool(const QString &name, bool &value) {
  QString text;
  if (!ReadString(name, text)) {
    return false;
  }
  // Only these two spellings count; "true" or "1" leave the caller's default.
  if (text == QLatin1String("True")) {
    value = true;
    return true;
  }
  if (text == QLatin1String("False")) {
    value = false;
    return true;
  }
  return false;
}

bool TIniPreferencesMan::WriteInteger(const QString &name, qint32 value) {
  return WriteString(name, QString::number(value));
}

bool TIniPreferencesMan::ReadInteger(const QString &name, qint32 &value) {
  QString text;
  if (!ReadString(name, text)) {
    return false;
  }
  // Text that is there but is no integer, such as 12abc, reads as 0 with success; only a missing
  // line leaves the caller's default.
  if (!ParseIniInteger(text, value)) {
    value = 0;
  }
  return true;
}

bool TIniPreferencesMan::WriteFloat(const QString &name, double value) {
  // Reading needs the same separator: 0,5 written under a comma is refused under a point, and
  // ReadFloat then gives 0.
  return WriteString(name, FormatIniFloat(value, m_decimalSeparator));
}

bool TIniPreferencesMan::ReadFloat(const QString &name, double &value) {
  QString text;
  const bool found = ReadString(name, text);
  // A missing value parses as the empty text: the variable receives 0 all the same.
  if (!ParseIniFloat(text, m_decimalSeparator, value)) {
    value = 0;
  }
  // Tells only whether the line exists, not whether its text was a number.
  return found;
}
