#pragma once
// The preference tree: keys that hold named values, reached through one store at a time.
// A store always stands on one current key, named by a relative path of key names joined by
// "\" (the empty path is the root). Key and value names are matched without regard to case.
// Every operation answers true when done; a read answers false when the value is missing, and
// the caller then keeps its default. Nothing here reports to the user.

#include <QString>
#include <QStringList>

class TPreferencesMan {
public:
  TPreferencesMan() = default;
  TPreferencesMan(const TPreferencesMan &) = delete;
  TPreferencesMan &operator=(const TPreferencesMan &) = delete;
  virtual ~TPreferencesMan() = default;

  virtual bool GetValueNames(QStringList &list) = 0;
  virtual bool GetKeyNames(QStringList &list) = 0;
  virtual bool OpenKey(const QString &name, bool canCreate) = 0;
  virtual bool CloseKey() = 0;
  virtual bool WriteString(const QString &name, const QString &value) = 0;
  virtual bool ReadString(const QString &name, QString &value) = 0;
  virtual bool DeleteValue(const QString &name) = 0;
  // Removes the sub-key `name` of the current key with every key and value below it; true when
  // there was such a key. The current key stays where it is.
  virtual bool DeleteKey(const QString &name) = 0;
  virtual bool WriteBool(const QString &name, bool value) = 0;
  virtual bool ReadBool(const QString &name, bool &value) = 0;
  virtual bool WriteInteger(const QString &name, qint32 value) = 0;
  virtual bool ReadInteger(const QString &name, qint32 &value) = 0;
  virtual bool WriteFloat(const QString &name, double value) = 0;
  virtual bool ReadFloat(const QString &name, double &value) = 0;

  // Puts what the store holds in memory into its lasting place now. Stores that write as they
  // go answer true; `error` receives the place and the reason when the writing fails.
  virtual bool Flush(QString *error = nullptr);
  // Why the store's place could not be read when the store was made (in French); empty when it
  // was read, or found missing. A store that could not read its place never overwrites it.
  virtual QString LoadProblem() const { return {}; }
  // Forgets what the store holds without putting it anywhere (the store's end writes nothing).
  virtual void Discard() {}
};

// Keeps nothing: writes and key moves succeed, reads and listings find nothing.
class TNonePreferencesMan final : public TPreferencesMan {
public:
  bool GetValueNames(QStringList &) override { return false; }
  bool GetKeyNames(QStringList &) override { return false; }
  bool OpenKey(const QString &, bool) override { return true; }
  bool CloseKey() override { return true; }
  bool WriteString(const QString &, const QString &) override { return true; }
  bool ReadString(const QString &, QString &) override { return false; }
  bool DeleteValue(const QString &) override { return false; }
  bool DeleteKey(const QString &) override { return true; }
  bool WriteBool(const QString &, bool) override { return true; }
  bool ReadBool(const QString &, bool &) override { return false; }
  bool WriteInteger(const QString &, qint32) override { return true; }
  bool ReadInteger(const QString &, qint32 &) override { return false; }
  bool WriteFloat(const QString &, double) override { return true; }
  bool ReadFloat(const QString &, double &) override { return false; }
};

// The new relative path when `name` is opened below `current`: `name` alone at the root, else
// both joined by "\".
QString JoinKeyPath(const QString &current, const QString &name);
// The parent of a relative path: cut at its last "\"; a path without "\" gives the root.
QString ParentKeyPath(const QString &path);

// Deletes every value of the sub-key `name`, when it can be opened without creating it.
void ClearValues(TPreferencesMan &store, const QString &name);
// Stores `list` as the sub-key `name`, one text value per item named "String0", "String1"...
// after removing the values stored there before. True when every item was written.
bool WriteStringList(TPreferencesMan &store, const QString &name, const QStringList &list);
// Appends the texts of all values of the sub-key `name`, in the store's order of value names.
// False if the sub-key cannot be opened or a value cannot be read (what was read stays).
bool ReadStringList(TPreferencesMan &store, const QString &name, QStringList &list);
// A single-precision number goes through the store widened to a double.
bool WriteSingle(TPreferencesMan &store, const QString &name, float value);
bool ReadSingle(TPreferencesMan &store, const QString &name, float &value);
