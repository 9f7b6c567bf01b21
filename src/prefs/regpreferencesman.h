#pragma once
// The normal-mode store: the per-user settings of organisation "Orvanel" and the program's
// title, through QSettings in its native format (a file under the user's configuration folder on
// Linux, HKEY_CURRENT_USER\Software\Orvanel\<title> on Windows). Keys are QSettings groups.
//
// Like the registry it stands for, this store matches key and value names without regard to
// case, refuses to open a missing key unless asked to create it, and keeps keys that hold
// nothing: since QSettings forgets an empty group, an empty key carries the hidden value
// kKeyMarker until something else is put in it.

#include "prefs/preferencesman.h"

#include <QSettings>

#include <memory>

// Where the per-user settings live. The default is the user's own; tests give a folder.
class TUserSettingsLocation {
public:
  TUserSettingsLocation() = default;
  // Settings kept in `configFolder`/Orvanel/<title>.conf instead of the user's own.
  explicit TUserSettingsLocation(const QString &configFolder) : m_configFolder(configFolder) {}

  // The title's settings. A good copy left beside the file by a save that did not come to its
  // end takes the file's place first.
  std::unique_ptr<QSettings> Open(const QString &title) const;
  QString ConfigFolder() const { return m_configFolder; }

private:
  QString m_configFolder;
};

class TRegPreferencesMan final : public TPreferencesMan {
public:
  static constexpr QLatin1StringView kKeyMarker{".key"};

  // Opens the title's branch and stands on its root.
  TRegPreferencesMan(const TUserSettingsLocation &location, const QString &title, bool canCreate);
  ~TRegPreferencesMan() override;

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

  // The current key as written by the user: its key names joined by "\".
  QString CurrentPath() const { return m_path.join(QLatin1Char('\\')); }

private:
  // Whether `file`, the one the last sync wrote, reads back as the values held here.
  bool WrittenWhole(const QByteArray &file);
  // The stored spelling of the value `name` in the current key, empty when there is none.
  QString FindValue(const QString &name);
  bool WriteValue(const QString &name, const QVariant &value);
  void EnterCurrentKey();
  void LeaveCurrentKey();
  // Puts kKeyMarker in the current key when it holds nothing else, removes it otherwise.
  void TidyMarker();
  void RemoveMarker();
  // The stored names of the keys in `path`. Kept for the last path asked (a list of keys is
  // walked one key at a time) and brought up to date as keys are made or removed.
  const QStringList &ChildGroups(const QStringList &path);

  std::unique_ptr<QSettings> m_settings;
  QStringList m_path;
  QStringList m_groupsPath;
  QStringList m_groups;
  bool m_groupsKnown = false;
};

// One text value of the title's branch root, found without regard to case; empty if anything
// fails. Reads without creating anything.
QString ReadRegistryString(const TUserSettingsLocation &location, const QString &title, const QString &name);
// Removes the title's branch with all that it holds, then the "Orvanel" level when nothing else
// is left in it. True when there was nothing to remove.
bool DeleteRegistryPrefs(const TUserSettingsLocation &location, const QString &title);
