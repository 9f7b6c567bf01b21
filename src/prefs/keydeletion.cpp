// Removing a whole key, in the two stores that keep something. Saving a list of named keys
// (the paper formats) clears the list's key first, so that a name taken out of the list does
// not come back at the next start.
#include "prefs/inipreferencesman.h"
#include "prefs/regpreferencesman.h"

bool TIniPreferencesMan::DeleteKey(const QString &name) {
  if (name.isEmpty()) {
    return false;
  }
  // The key and every key below it: sections named by the path or starting with it and "\".
  const QString path = JoinKeyPath(m_path, name).toLower();
  const QString header = QLatin1Char('[') + path + QLatin1Char(']');
  const QString below = QLatin1Char('[') + path + QLatin1Char('\\');
  bool removed = false;
  qsizetype i = 0;
  while (i < m_lines.size()) {
    const QString line = m_lines.at(i).toLower();
    if (!IsIniHeader(line) || (line != header && !line.startsWith(below))) {
      ++i;
      continue;
    }
    qsizetype end = i + 1;
    while (end < m_lines.size() && !m_lines.at(end).isEmpty() && !IsIniHeader(m_lines.at(end))) {
      ++end;
    }
    // The empty line that parted the section from the one before goes with it.
    const qsizetype start = i > 0 && m_lines.at(i - 1).isEmpty() ? i - 1 : i;
    m_lines.remove(start, end - start);
    i = start;
    removed = true;
  }
  if (removed) {
    m_written = false;
    // Lines moved: find the current section again.
    const QString current = m_path;
    m_path.clear();
    OpenKey(current, false);
  }
  return removed;
}

bool TRegPreferencesMan::DeleteKey(const QString &name) {
  if (name.isEmpty()) {
    return false;
  }
  const QStringList current = m_path;
  if (!OpenKey(name, false)) {
    return false;
  }
  const QString group = m_path.join(QLatin1Char('/'));
  m_path = current;
  m_settings->remove(group);
  m_groupsKnown = false;
  // A key left empty keeps its marker, so that it still exists.
  TidyMarker();
  return m_settings->status() == QSettings::NoError;
}
