#pragma once
// The three save modes and the places each one keeps the preferences in.

#include "prefs/regpreferencesman.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>

// The save mode; the values are also the item indexes of the mode choice.
enum class TSavePreferences { spRegistre = 0, spPortable = 1, spNone = 2 };

// Where the preferences of one program live: the folder treated as the executable's (for the
// portable file), the executable's path (stored as "ExeName" and compared at start) and the
// per-user settings. The program uses Real(); tests give temporary folders.
struct TPrefsPlaces {
  QString exeFolder; // with a trailing "/"
  QString exePath;
  TUserSettingsLocation settings;

  // The running executable's folder and path, and the user's own settings.
  static TPrefsPlaces Real();
  // `folder` stands for the executable's folder; the executable keeps its file name there.
  static TPrefsPlaces WithExeFolder(const QString &folder, const TUserSettingsLocation &settings);

  // The portable file: the executable's folder, the title, then ".ini".
  QString IniFileName(const QString &title) const;
};

// An ini file beside the executable wins; else the user's settings count when their "ExeName"
// is this executable's path, ignoring case; else no mode.
TSavePreferences DetectMode(const TPrefsPlaces &places, const QString &title);

// The store of `mode`, standing on its root. `decimalSeparator` is the user's.
std::unique_ptr<TPreferencesMan> CreateStore(TSavePreferences mode, const TPrefsPlaces &places, const QString &title,
                                             const QString &decimalSeparator);

// Deletes the portable file, read-only or not. True whether or not there was a file.
bool DeleteIniPrefs(const TPrefsPlaces &places, const QString &title);

// The save stamp "dd/mm/yyyy hh:mm:ss" with the date and time separators of `locale`.
QString FormatSaveStamp(const QDateTime &when, const QLocale &locale);
