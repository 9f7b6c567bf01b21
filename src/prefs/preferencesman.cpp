/*
 * These helpers join and cut key paths, and keep string lists and single-precision numbers using
 * only the operations of TPreferencesMan. The list helpers open a sub-key, work on its values and
 * close it again. Their `name` should be one key name, since TRegPreferencesMan::CloseKey climbs a
 * single level.
 */
#include "prefs/preferencesman.h"

#include <cmath>
#include <limits>

bool TPreferencesMan::Flush(QString *) { return true; }

QString JoinKeyPath(const QString &current, const QString &name) {
  return current.isEmpty() ? name : current + QLatin1Char('\\') + name;
}

QString ParentKeyPath(const QString &path) {
  const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
  return cut < 0 ? QString() : path.left(cut);
}

void ClearValues(TPreferencesMan &store, const QString &name) {
  if (!store.OpenKey(name, false)) {
    return;
  }
  QStringList names;
  store.GetValueNames(names);
  // The names are gathered before the first deletion, so the listing does not change while it is
  // walked.
  for (const QString &valueName : names) {
    store.DeleteValue(valueName);
  }
  store.CloseKey();
}

bool WriteStringList(TPreferencesMan &store, const QString &name, const QStringList &list) {
  // Old items go first: three texts written over five would otherwise leave "String3" and
  // "String4" to be read back.
  ClearValues(store, name);
  bool done = store.OpenKey(name, true);
  for (qsizetype i = 0; done && i < list.size(); ++i) {
    done = store.WriteString(QStringLiteral("String") + QString::number(i), list.at(i));
  }
  store.CloseKey();
  return done;
}

bool ReadStringList(TPreferencesMan &store, const QString &name, QStringList &list) {
  if (!store.OpenKey(name, false)) {
    return false;
  }
  QStringList names;
  store.GetValueNames(names);
  for (const QString &valueName : names) {
    QString text;
    if (!store.ReadString(valueName, text)) {
      store.CloseKey();
      return false;
    }
    list.append(text);
  }
  store.CloseKey();
  return true;
}

bool WriteSingle(TPreferencesMan &store, const QString &name, float value) {
  return store.WriteFloat(name, static_cast<double>(value));
}

bool ReadSingle(TPreferencesMan &store, const QString &name, float &value) {
  // Starting from the caller's number keeps the default when nothing is read: float to double and
  // back is exact.
  double wide = static_cast<double>(value);
  const bool found = store.ReadFloat(name, wide);
  // A number beyond single precision cannot be narrowed: it counts as unreadable.
  if (std::isfinite(wide) && std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
    // 1e39 ends here with `value` untouched; infinities and NaN go on, as a float can hold them.
    return false;
  }
  value = static_cast<float>(wide);
  return found;
}
