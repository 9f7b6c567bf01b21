#pragma once
// The portable store: the whole preference tree in one ini file beside the executable.
// The file is held as an ordered list of lines; keys are sections whose header is "[" + path +
// "]" (the root is "[]"), and the nesting lives only in the section names. A section's values
// are the lines after its header up to the first empty line or the next header. Nothing goes
// to disk before Flush or the store's end; the file is then replaced atomically, so a failed
// write leaves the previous file whole. A file that cannot be read whole (unreadable, too large,
// not a regular file) is kept as it is: the store then starts empty and never writes.

#include "prefs/preferencesman.h"

class TIniPreferencesMan final : public TPreferencesMan {
public:
  // Loads `fileName` when it names a file, else starts with the single line "[]"; then stands
  // on the root. `decimalSeparator` is the user's, used for floating-point values.
  TIniPreferencesMan(const QString &fileName, bool canCreate, const QString &decimalSeparator);
  // Writes the file unless Flush wrote it and nothing changed since; a failure here is lost,
  // so owners that can tell the user call Flush first.
  ~TIniPreferencesMan() override;
  // A store over lines already read, tied to no file: it never writes.
  TIniPreferencesMan(QStringList lines, const QString &decimalSeparator);

  bool GetValueNames(QStringList &list) override;
  bool GetKeyNames(QStringList &list) override;
  bool OpenKey(const QString &name, bool canCreate) override;
  bool CloseKey() override;
  bool WriteString(const QString &name, const QString &value) override;
  bool ReadString(const QString &name, QString &value) override;
  bool DeleteValue(const QString &name) override;
  bool DeleteKey(const QString &name) override; // keydeletion.cpp
  bool WriteBool(const QString &name, bool value) override;
  bool ReadBool(const QString &name, bool &value) override;
  bool WriteInteger(const QString &name, qint32 value) override;
  bool ReadInteger(const QString &name, qint32 &value) override;
  bool WriteFloat(const QString &name, double value) override;
  bool ReadFloat(const QString &name, double &value) override;
  bool Flush(QString *error = nullptr) override;
  QString LoadProblem() const override { return m_loadProblem; }
  void Discard() override { m_written = true; }

  QString FileName() const { return m_fileName; }
  QString CurrentPath() const { return m_path; }
  const QStringList &Lines() const { return m_lines; }

private:
  // Index of the line where the current section's walk stops (its end), and the line of the
  // value `name` in it, -1 when there is none.
  qsizetype SectionEnd() const;
  qsizetype FindValue(const QString &name) const;

  QString m_fileName;
  QString m_decimalSeparator;
  QStringList m_lines;
  QString m_path;
  qsizetype m_section = -1;
  bool m_written = false;
  QString m_loadProblem; // the file is kept as it is when this is not empty
};

// The name of a value line: the text before its first "=", empty when it has none.
QString IniLineName(const QString &line);
// A header line starts with "[" and ends with "]".
bool IsIniHeader(const QString &line);
