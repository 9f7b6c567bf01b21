// The main window's handlers that tie the about page to the preferences component and to the
// print page's settings: a choice made in the page goes to its setting, and a setting applied
// shows in the page.
#include "app/aproposframe.h"
#include "app/mainwindow.h"

#include "actions/scriptaction.h"
#include "prefs/morvekpreferences.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "widgets/widedialogedit.h"

#include <QAction>
#include <QLineEdit>

void TForm1::connectAproposFrame() {
  connect(AproposFrame->rgPrefs, &TRadioGroup::Click, this, &TForm1::AproposFramergPrefsClick);
  AproposFrame->weDossierOuvrir->SetOnAfterDialog(
      [this](QObject *sender, const QString &name) { AproposFrameweDossierOuvrirAfterDialog(sender, name); });
  AproposFrame->weDossierPreferre->SetOnAfterDialog(
      [this](QObject *sender, const QString &name) { AproposFrameweDossierPreferrreAfterDialog(sender, name); });
  AproposFrame->feEDiteur->SetOnAfterDialog(
      [this](QObject *sender, const QString &name) { AproposFramefeEDiteurAfterDialog(sender, name); });
  AproposFrame->SetOnCorrectionExit([this] { AproposFrameedCorrectionExit(); });
  // While the page is shown, files arriving in the list leave the window's width alone.
  AproposFrame->onShownChange = [this](bool shown) { ImprimeFrame->SetCovered(shown); };
  connect(ImprimeFrame->Command(QStringLiteral("aiAide")), &QAction::triggered, this, &TForm1::ToggleAbout);

  // The window takes over the apply handlers of the four settings the page shows.
  ImprimeFrame->OpenFolderSetting().OnApply = [this](const QString &v) { ImprimeFramewaDossierOuvrirApply(v); };
  ImprimeFrame->PreferredFolderSetting().OnApply = [this](const QString &v) { ImprimeFramewaDossierPreferrreApply(v); };
  ImprimeFrame->EditorSetting().OnApply = [this](const QString &v) { ImprimeFramewaEditeurApply(v); };
  ImprimeFrame->CorrectionSetting().OnApply = [this](const float &x) { ImprimeFramesaCorrectionApply(x); };
}

void TForm1::ToggleAbout() {
  if (AproposFrame->isVisible())
    AproposFrame->CloseAbout();
  else
    AproposFrame->ShowAbout();
}

void TForm1::gpChangeMode(TSavePreferences aMode) { AproposFrame->rgPrefs->SetItemIndex(int(aMode)); }

void TForm1::AproposFramergPrefsClick() {
  const int index = AproposFrame->rgPrefs->ItemIndex();
  if (index >= 0 && index <= 2)
    gp->SetMode(TSavePreferences(index));
}

void TForm1::AproposFrameweDossierOuvrirAfterDialog(QObject *, const QString &FileName) {
  ImprimeFrame->OpenFolderSetting().SetValue(FileName);
}

void TForm1::AproposFrameweDossierPreferrreAfterDialog(QObject *, const QString &FileName) {
  ImprimeFrame->PreferredFolderSetting().SetValue(FileName);
}

void TForm1::AproposFramefeEDiteurAfterDialog(QObject *, const QString &FileName) {
  ImprimeFrame->EditorSetting().SetValue(FileName);
}

void TForm1::AproposFrameedCorrectionExit() {
  AproposFrame->edCorrectionExit();
  ImprimeFrame->CorrectionSetting().SetValue(m_state.Correction);
}

void TForm1::ImprimeFramewaDossierOuvrirApply(const QString &v) {
  ImprimeFrame->waDossierOuvrirApply(v);
  AproposFrame->weDossierOuvrir->SetFolder(v);
}

void TForm1::ImprimeFramewaDossierPreferrreApply(const QString &v) {
  ImprimeFrame->waDossierPreferreApply(v);
  AproposFrame->weDossierPreferre->SetFolder(v);
}

void TForm1::ImprimeFramewaEditeurApply(const QString &v) {
  ImprimeFrame->waEditeurApply(v);
  AproposFrame->feEDiteur->SetFileName(v);
}

void TForm1::ImprimeFramesaCorrectionApply(float x) {
  ImprimeFrame->saCorrectionApply(x);
  AproposFrame->edCorrection->setText(CorrectionText(SaneCorrection(x)));
}
