/*
 * Ties the owner window's show and close to one preference store at a time. A show finds the mode,
 * builds its store and runs the load handler; a close asks the owner first, then saves, letting
 * the user choose a place when there is no mode. m_mode is the wanted mode and m_storeMode the one
 * m_store was built for, so a failed change can go back. The read and write calls do nothing in
 * the store unless Keeps() holds.
 */
#include "prefs/morvekpreferences.h"

#include "prefs/saveprefsform.h"
#include "widgets/plainmessagebox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

TMorvekPreferences::TMorvekPreferences(QWidget *owner, TPrefsPlaces places)
    : QObject(owner),
      m_owner(owner),
      m_places(std::move(places)),
      m_store(std::make_unique<TNonePreferencesMan>()),
      m_dialog(std::make_unique<TSavePrefsForm>(owner)) {
  // The title is read when the message is shown, so one set after construction is used.
  m_reportError = [this](const QString &message) { PlainMessageBox(m_owner, QMessageBox::Warning, m_titre, message); };
  if (owner && owner->isWindow()) {
    owner->installEventFilter(this);
    m_hooked = true;
  }
}

TMorvekPreferences::~TMorvekPreferences() {
  m_dialog.reset();
  m_store.reset();
}

// The title also names the ini file and the settings, so it must be set before the first show; a
// later change leaves the store in use where it is.
void TMorvekPreferences::SetTitre(const QString &title) {
  m_titre = title;
  m_dialog->SetTitle(title);
}

bool TMorvekPreferences::eventFilter(QObject *watched, QEvent *event) {
  if (watched != m_owner || m_busy) {
    return QObject::eventFilter(watched, event);
  }
  // A spontaneous show comes from the window system, such as a restore after minimising, and must
  // not load again.
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    if (m_hooked) {
      HandleShow();
    } else if (m_ownerShow) {
      m_ownerShow();
    }
  } else if (event->type() == QEvent::Close) {
    bool canClose = true;
    if (m_hooked) {
      canClose = HandleCloseQuery();
    } else if (m_ownerCloseQuery) {
      m_ownerCloseQuery(canClose);
    }
    // Returning true also keeps the event from the window's own close handling.
    if (!canClose) {
      event->ignore();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TMorvekPreferences::HandleShow() {
  // The pending events may include the owner's own show or close; m_busy makes the filter pass
  // them by, so this work cannot start inside itself.
  m_busy = true;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  m_busy = false;
  m_mode = DetectMode();
  ReplaceStore();
  if (m_onLoadPrefs) {
    m_onLoadPrefs(*this);
  }
  if (m_ownerShow) {
    m_ownerShow();
  }
}

bool TMorvekPreferences::HandleCloseQuery() {
  bool canClose = true;
  if (m_ownerCloseQuery) {
    m_ownerCloseQuery(canClose);
    // A window that keeps itself open keeps the preferences unsaved until its next close.
    if (!canClose) {
      return false;
    }
  }
  if (m_mode == TSavePreferences::spNone) {
    if (!m_dialog->Execute()) {
      return false;
    }
    // The chosen place is written before the others are removed; if it cannot be, nothing is
    // lost and the window stays open so that another choice can be made.
    m_mode = m_dialog->ChosenMode();
    if (!ApplyMode()) {
      return false;
    }
  } else if (Keeps()) {
    // A failed save is reported but does not hold the window open.
    QString error;
    if (!SaveNow(error) && m_reportError) {
      m_reportError(tr("Les préférences n'ont pas pu être enregistrées.\n%1").arg(error));
    }
  }
  // From here on, show and close events reach only the owner's handlers.
  m_hooked = false;
  return true;
}

// The "::" is needed: the member hides the free function of the same name.
TSavePreferences TMorvekPreferences::DetectMode() const { return ::DetectMode(m_places, m_titre); }

void TMorvekPreferences::FlushStore() {
  QString error;
  if (!m_store->Flush(&error) && m_reportError) {
    m_reportError(tr("Les préférences n'ont pas pu être enregistrées.\n%1").arg(error));
  }
}

void TMorvekPreferences::ReplaceStore(bool keepOld) {
  if (keepOld) {
    FlushStore();
  } else {
    m_store->Discard();
  }
  // The old store ends before the new one is made, so its last write cannot land after the new one
  // has read the same place.
  m_store.reset();
  m_store = CreateStore(m_mode, m_places, m_titre, m_locale.decimalPoint());
  m_storeMode = m_mode;
  ReportLoadProblem();
  if (m_onChangeMode) {
    m_onChangeMode(m_mode);
  }
}

void TMorvekPreferences::ReportLoadProblem() {
  const QString problem = m_store->LoadProblem();
  if (!problem.isEmpty() && m_reportError) {
    m_reportError(tr("Le fichier des préférences n'a pas pu être lu :\n%1\n"
                     "Il est gardé tel quel et ne sera pas remplacé ; les réglages par défaut "
                     "servent pendant cette séance.")
                      .arg(problem));
  }
}

// The stamp goes to the store's current key, so handlers must close the keys they open. The answer
// is that of Flush alone.
bool TMorvekPreferences::SaveNow(QString &error) {
  WriteStamp(m_version);
  if (m_onSavePrefs) {
    m_onSavePrefs(*this);
  }
  return m_store->Flush(&error);
}

// With spNone both places go. An ini file left behind would win the detection at the next start.
void TMorvekPreferences::DeleteOtherPlaces() {
  if (m_mode != TSavePreferences::spPortable) {
    DeleteIniPrefs(m_places, m_titre);
  }
  if (m_mode != TSavePreferences::spRegistre) {
    DeleteRegistryPrefs(m_places.settings, m_titre);
  }
}

bool TMorvekPreferences::ApplyMode() {
  // Must be read before ReplaceStore overwrites it. From spRegistre to spPortable, m_mode is
  // already spPortable here while m_storeMode is still spRegistre.
  const TSavePreferences previous = m_storeMode;
  // The old place is removed below once the new one holds the preferences: writing it first
  // would only be undone.
  ReplaceStore(false);
  QString error;
  if (Keeps() && !SaveNow(error)) {
    const QString what = m_mode == TSavePreferences::spPortable
                             ? tr("Le mode portable est impossible : le dossier du programme (%1) "
                                  "n'accepte pas l'écriture.")
                                   .arg(QDir::toNativeSeparators(m_places.exeFolder))
                             : tr("Le mode normal est impossible : les préférences n'ont pas pu être "
                                  "écrites.");
    // The old place was not touched, so its store is simply opened again from what it holds.
    m_mode = previous;
    ReplaceStore(false);
    if (m_reportError) {
      //: %1 what could not be done, %2 why.
      m_reportError(tr("%1\n%2\nLe mode actuel est conservé.").arg(what, error));
    }
    return false;
  }
  DeleteOtherPlaces();
  return true;
}

bool TMorvekPreferences::SetMode(TSavePreferences mode) {
  if (mode == m_mode) {
    return true;
  }
  m_mode = mode;
  return ApplyMode();
}

bool TMorvekPreferences::WriteStamp(const QString &version) {
  return WriteString(QStringLiteral("Version"), version) &&
         WriteString(QStringLiteral("Dernière Sauvegarde"), FormatSaveStamp(QDateTime::currentDateTime(), m_locale)) &&
         WriteString(QStringLiteral("ExeName"), m_places.exePath);
}

// Missing keys are created, even when a load handler opens them.
bool TMorvekPreferences::OpenKey(const QString &name) { return Keeps() && m_store->OpenKey(name, true); }

bool TMorvekPreferences::CloseKey() { return Keeps() && m_store->CloseKey(); }

bool TMorvekPreferences::GetKeyNames(QStringList &list) { return Keeps() && m_store->GetKeyNames(list); }

bool TMorvekPreferences::DeleteKey(const QString &name) { return Keeps() && m_store->DeleteKey(name); }

bool TMorvekPreferences::ReadBool(const QString &name, bool defaultValue) {
  // Starts as the default because a store may answer true without setting it: a stored 7 is no
  // Boolean, and the default is returned.
  bool value = defaultValue;
  return Keeps() && m_store->ReadBool(name, value) ? value : defaultValue;
}

qint32 TMorvekPreferences::ReadInteger(const QString &name, qint32 defaultValue) {
  qint32 value = defaultValue;
  return Keeps() && m_store->ReadInteger(name, value) ? value : defaultValue;
}

QString TMorvekPreferences::ReadString(const QString &name, const QString &defaultValue) {
  QString value = defaultValue;
  return Keeps() && m_store->ReadString(name, value) ? value : defaultValue;
}

float TMorvekPreferences::ReadSingle(const QString &name, float defaultValue) {
  float value = defaultValue;
  return Keeps() && ::ReadSingle(*m_store, name, value) ? value : defaultValue;
}

void TMorvekPreferences::ReadStrings(const QString &name, const QStringList &defaultValue, QStringList &list) {
  // ReadStringList appends, hence the clearing; `list` must not be the same object as
  // `defaultValue`.
  list.clear();
  if (!Keeps() || !::ReadStringList(*m_store, name, list)) {
    list.append(defaultValue);
  }
}

// With spNone the writes answer false, although the empty store itself would answer true.
bool TMorvekPreferences::WriteBool(const QString &name, bool value) {
  return Keeps() && m_store->WriteBool(name, value);
}

bool TMorvekPreferences::WriteInteger(const QString &name, qint32 value) {
  return Keeps() && m_store->WriteInteger(name, value);
}

bool TMorvekPreferences::WriteString(const QString &name, const QString &value) {
  return Keeps() && m_store->WriteString(name, value);
}

bool TMorvekPreferences::WriteSingle(const QString &name, float value) {
  return Keeps() && ::WriteSingle(*m_store, name, value);
}

// Replaces the stored list: saving two items over three leaves String0 and String1, and String2
// goes.
bool TMorvekPreferences::WriteStrings(const QString &name, const QStringList &list) {
  return Keeps() && ::WriteStringList(*m_store, name, list);
}
