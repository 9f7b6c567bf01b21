// The main window's handlers that tie the about page to the preferences component and to the
// print page's settings: a choice made in the page goes to its setting, and a setting applied
// shows in the page.
#include "app/aproposframe.h"
#include "app/mainwindow.h"

#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "prefs/morvekpreferences.h"
#include "widgets/widedialogedit.h"

#include <QAction>
#include <QLineEdit>

#include <cmath>

void TForm1::connectAproposFrame()
{
  connect(AproposFrame->rgPrefs, &TRadioGroup::Click, this, &TForm1::AproposFramergPrefsClick);
  AproposFrame->weDossierOuvrir->SetOnAfterDialog(
      [this](QObject *sender, const QString &name) { AproposFrameweDossierOuvrirAfterDialog(sender, name); });
  AproposFrame->weDossierPreferre->SetOnAfterDialog(
      [this](QObject *sender, const QString &name) { AproposFrameweDossierPreferrreAfterDialog(sender, name); });
  AproposFrame->feEDiteur->SetOnAfterDialog(
      [this](QObject *sender, const QString &name) { AproposFramefeEDiteurAfterDialog(sender, name); });
  AproposFrame->SetOnCorrectionExit([this] { AproposFrameedCorrectionExit(); });
  connect(ImprimeFrame->Command(QStringLiteral("aiAide")), &QAction::triggered, this, &TForm1::ToggleAbout);
}

void TForm1::ToggleAbout()
{
  if (AproposFrame->isVisible())
    AproposFrame->CloseAbout();
  else
    AproposFrame->ShowAbout();
}

void TForm1::gpChangeMode(TSavePreferences aMode) { AproposFrame->rgPrefs->SetItemIndex(int(aMode)); }

void TForm1::AproposFramergPrefsClick()
{
  const int index = AproposFrame->rgPrefs->ItemIndex();
  if (index >= 0 && index <= 2)
    gp->SetMode(TSavePreferences(index));
}

void TForm1::AproposFrameweDossierOuvrirAfterDialog(QObject *, const QString &FileName)
{
  AproposFrame->weDossierOuvrir->SetFolder(FileName);
}

void TForm1::AproposFrameweDossierPreferrreAfterDialog(QObject *, const QString &FileName)
{
  AproposFrame->weDossierPreferre->SetFolder(FileName);
}

void TForm1::AproposFramefeEDiteurAfterDialog(QObject *, const QString &FileName)
{
  m_state.EditorPath = FileName;
  AproposFrame->feEDiteur->SetFileName(FileName);
}

void TForm1::AproposFrameedCorrectionExit()
{
  AproposFrame->edCorrectionExit();
  ImprimeFramesaCorrectionApply(m_state.Correction);
}

void TForm1::ImprimeFramesaCorrectionApply(float x)
{
  m_state.Correction = float(std::nearbyint(double(x) * 10.0) / 10.0);
  m_state.Rebuild();
  AproposFrame->edCorrection->setText(CorrectionText(m_state.Correction));
}
