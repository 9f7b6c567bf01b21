#pragma once
// What a typed action and its list need of the preferences: the named values at the current
// key, each read with the default it keeps when nothing is stored, and written. The preferences
// component (TMorvekPreferences) is one; the actions know nothing else of where values are kept.

#include <QString>
#include <QStringList>

class TPrefsValues {
public:
  virtual bool ReadBool(const QString &name, bool defaultValue) = 0;
  virtual qint32 ReadInteger(const QString &name, qint32 defaultValue) = 0;
  virtual QString ReadString(const QString &name, const QString &defaultValue) = 0;
  virtual float ReadSingle(const QString &name, float defaultValue) = 0;
  virtual void ReadStrings(const QString &name, const QStringList &defaultValue, QStringList &list) = 0;
  virtual bool WriteBool(const QString &name, bool value) = 0;
  virtual bool WriteInteger(const QString &name, qint32 value) = 0;
  virtual bool WriteString(const QString &name, const QString &value) = 0;
  virtual bool WriteSingle(const QString &name, float value) = 0;
  virtual bool WriteStrings(const QString &name, const QStringList &list) = 0;

protected:
  ~TPrefsValues() = default;
};
