#pragma once
// The preferences component of the main window. It chooses where the preferences live (the
// user's settings, an ini file beside the executable, or nowhere), detects that mode when its
// owner window is first shown, raises OnLoadPrefs then, and at the window's close asks for a
// mode if none was chosen, stamps the store and raises OnSavePrefs. The handlers of those
// events walk the preference tree through the operations below, which act on the current
// store's current key; with no mode they touch nothing (reads give their default).
//
// The owner window hands its own show and close-query work to the component, which runs it in
// the stated order: loading before the window's show handler, the window's close-query handler
// before the component's closing work.

#include "actions/prefsvalues.h"
#include "prefs/prefsplaces.h"

#include <QLocale>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class TSavePrefsForm;
class QWidget;

class TMorvekPreferences : public QObject, public TPrefsValues {
  Q_OBJECT

public:
  using TChangeModeEvent = std::function<void(TSavePreferences aMode)>;
  using TLoadPrefsEvent = std::function<void(TMorvekPreferences &gp)>;
  using TSavePrefsEvent = std::function<void(TMorvekPreferences &gp)>;
  using TShowHandler = std::function<void()>;
  using TCloseQueryHandler = std::function<void(bool &canClose)>;
  using TErrorReporter = std::function<void(const QString &message)>;

  // Watches `owner`'s show and close events when it is a window. `places` says where the
  // preference files are; the program passes TPrefsPlaces::Real().
  TMorvekPreferences(QWidget *owner, TPrefsPlaces places);
  ~TMorvekPreferences() override;

  QString titre() const { return m_titre; }
  void SetTitre(const QString &title);
  QString version() const { return m_version; }
  void SetVersion(const QString &version) { m_version = version; }

  void SetOnChangeMode(TChangeModeEvent handler) { m_onChangeMode = std::move(handler); }
  void SetOnLoadPrefs(TLoadPrefsEvent handler) { m_onLoadPrefs = std::move(handler); }
  void SetOnSavePrefs(TSavePrefsEvent handler) { m_onSavePrefs = std::move(handler); }
  void SetOwnerShowHandler(TShowHandler handler) { m_ownerShow = std::move(handler); }
  void SetOwnerCloseQueryHandler(TCloseQueryHandler handler) { m_ownerCloseQuery = std::move(handler); }
  // Tells the user that preferences could not be written; a message box unless replaced.
  void SetErrorReporter(TErrorReporter reporter) { m_reportError = std::move(reporter); }
  // The user's locale: decimal separator of the ini file, separators of the save stamp.
  void SetLocale(const QLocale &locale) { m_locale = locale; }

  TSavePreferences Mode() const { return m_mode; }
  // Applies `mode` when it differs from the current one: new store, event, the preferences
  // written into the new place, and only once that succeeded the other places removed. When the
  // new place cannot be written the user is told and the previous mode is kept (OnChangeMode is
  // raised again with it); the answer is then false.
  bool SetMode(TSavePreferences mode);
  TSavePreferences DetectMode() const;
  bool ApplyMode();
  // Writes "Version", "Dernière Sauvegarde" and "ExeName" at the current key.
  bool WriteStamp(const QString &version);

  bool OpenKey(const QString &name);
  bool CloseKey();
  bool GetKeyNames(QStringList &list);
  // Removes the sub-key `name` of the current key and all it holds.
  bool DeleteKey(const QString &name);
  bool ReadBool(const QString &name, bool defaultValue) override;
  qint32 ReadInteger(const QString &name, qint32 defaultValue) override;
  QString ReadString(const QString &name, const QString &defaultValue) override;
  float ReadSingle(const QString &name, float defaultValue) override;
  void ReadStrings(const QString &name, const QStringList &defaultValue, QStringList &list) override;
  bool WriteBool(const QString &name, bool value) override;
  bool WriteInteger(const QString &name, qint32 value) override;
  bool WriteString(const QString &name, const QString &value) override;
  bool WriteSingle(const QString &name, float value) override;
  bool WriteStrings(const QString &name, const QStringList &list) override;

  // The work done on the owner's show event and close request; the close answers whether the
  // window may close. Called by the event watch, and directly where there is no owner window.
  void HandleShow();
  bool HandleCloseQuery();

  TSavePrefsForm &Dialog() const { return *m_dialog; }
  const TPrefsPlaces &Places() const { return m_places; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Frees the store (writing it, and telling the user if that fails), creates the store of the
  // mode and raises OnChangeMode.
  // `keepOld` false drops the old store without writing it (its place is about to go, or it
  // just failed to be written).
  void ReplaceStore(bool keepOld = true);
  void FlushStore();
  // Writes the stamp and the preferences into the current store and puts them in its place;
  // the reason of a failure goes to `error`.
  bool SaveNow(QString &error);
  // Removes the places of the modes other than the current one.
  void DeleteOtherPlaces();
  // Tells the user that the store just made could not read its place, if so.
  void ReportLoadProblem();
  bool Keeps() const { return m_mode != TSavePreferences::spNone; }

  QPointer<QWidget> m_owner;
  TPrefsPlaces m_places;
  QLocale m_locale;
  QString m_titre;
  QString m_version;
  TSavePreferences m_mode = TSavePreferences::spNone;
  TSavePreferences m_storeMode = TSavePreferences::spNone; // the mode of m_store
  std::unique_ptr<TPreferencesMan> m_store;
  std::unique_ptr<TSavePrefsForm> m_dialog;
  bool m_hooked = false;
  bool m_busy = false;
  TChangeModeEvent m_onChangeMode;
  TLoadPrefsEvent m_onLoadPrefs;
  TSavePrefsEvent m_onSavePrefs;
  TShowHandler m_ownerShow;
  TCloseQueryHandler m_ownerCloseQuery;
  TErrorReporter m_reportError;
};
