/*
 * Works out which save mode is in force and makes the store that goes with it. TPrefsPlaces
 * supplies the paths, either from the running program or from a given folder. DetectMode looks in
 * those places for traces of an earlier choice, and its answer can be handed to CreateStore, whose
 * result the caller owns. The paths come from QCoreApplication, so the application object must
 * exist first.
 */
#include "prefs/prefsplaces.h"

#include "prefs/inipreferencesman.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString WithTrailingSlash(const QString &folder) {
  // A root folder such as "/" already ends with the slash and must not get a second one.
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TPrefsPlaces TPrefsPlaces::Real() {
  return {WithTrailingSlash(QCoreApplication::applicationDirPath()), QCoreApplication::applicationFilePath(), {}};
}

TPrefsPlaces TPrefsPlaces::WithExeFolder(const QString &folder, const TUserSettingsLocation &settings) {
  // The folder is made absolute because DetectMode compares executable paths as plain text.
  const QString exeFolder = WithTrailingSlash(QDir(folder).absolutePath());
  const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return {exeFolder, exeFolder + exeName, settings};
}

QString TPrefsPlaces::IniFileName(const QString &title) const { return exeFolder + title + QStringLiteral(".ini"); }

TSavePreferences DetectMode(const TPrefsPlaces &places, const QString &title) {
  if (QFileInfo(places.IniFileName(title)).isFile()) {
    return TSavePreferences::spPortable;
  }
  // The lookup ignores case, so this spelling also finds a value stored as "ExeName".
  const QString exeName = ReadRegistryString(places.settings, title, QStringLiteral("Exename"));
  // A copy of the program started from another folder does not match the stored path, and so gets
  // spNone.
  if (!exeName.isEmpty() && exeName.toLower() == places.exePath.toLower()) {
    return TSavePreferences::spRegistre;
  }
  return TSavePreferences::spNone;
}

std::unique_ptr<TPreferencesMan> CreateStore(TSavePreferences mode, const TPrefsPlaces &places, const QString &title,
                                             const QString &decimalSeparator) {
  switch (mode) {
    case TSavePreferences::spRegistre: return std::make_unique<TRegPreferencesMan>(places.settings, title, true);
    case TSavePreferences::spPortable:
      return std::make_unique<TIniPreferencesMan>(places.IniFileName(title), true, decimalSeparator);
    case TSavePreferences::spNone: break;
  }
  // spNone leaves the switch by its break and ends here, so the caller gets a working store rather
  // than a null pointer.
  return std::make_unique<TNonePreferencesMan>();
}

bool DeleteIniPrefs(const TPrefsPlaces &places, const QString &title) {
  const QString fileName = places.IniFileName(title);
  if (QFileInfo(fileName).isFile()) {
    // Windows refuses to delete a read-only file, so write permission is given back first.
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(fileName);
  }
  return true;
}

namespace {

// The first character between the fields of a locale's short date or time pattern.
QChar SeparatorOf(const QString &pattern, QChar fallback) {
  // "dd.MM.yyyy" gives "."; "d MMM yyyy" holds only letters and spaces and gives the fallback.
  // Quote marks are skipped as well, since they only enclose literal text in a pattern.
  for (const QChar c : pattern) {
    if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) {
      return c;
    }
  }
  return fallback;
}

} // namespace

QString FormatSaveStamp(const QDateTime &when, const QLocale &locale) {
  const QChar dateSep = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
  const QChar timeSep = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
  const QDate date = when.date();
  const QTime time = when.time();
  auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  // Only the separators follow the locale; the order of the fields is fixed. With "." and ":", 5
  // March 2024 at 9:07:02 gives "05.03.2024 09:07:02".
  return two(date.day()) + dateSep + two(date.month()) + dateSep +
         QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + two(time.hour()) +
         timeSep + two(time.minute()) + timeSep + two(time.second());
}
