#pragma once
// A preferences component on a store of its own in `folder` (the executable's folder; the
// user's settings in its `config`), in the given mode, standing on the print page's key.

#include "prefs/morvekpreferences.h"

#include <QString>

struct PrefsStore {
  PrefsStore(const QString &folder, TSavePreferences mode)
      : gp(nullptr, TPrefsPlaces::WithExeFolder(folder, TUserSettingsLocation(folder + QStringLiteral("/config")))) {
    gp.SetTitre(QStringLiteral("Tolvane"));
    gp.SetMode(mode);
    gp.OpenKey(QStringLiteral("ImprimeFrame"));
  }
  TMorvekPreferences gp;
};
