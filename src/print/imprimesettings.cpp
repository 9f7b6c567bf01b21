// The print page's settings: the typed actions of alImp that carry every print option from one
// run to the next. The list's order is the order of loading and applying: the paper comes
// first (the paper list is filled before), the list toggle is loaded without being applied.
#include "print/imprimeframe.h"

#include "actions/actionlist.h"
#include "actions/scriptaction.h"
#include "filelist/fichierlistbox.h"
#include "print/printstate.h"

#include <QCheckBox>
#include <QComboBox>

#include <cmath>

namespace {

template <class A>
A *setting(TImprimeFrame *page, TMVActionList *list, const char *name, bool applyWhenLoad = true) {
  auto *action = new A(page);
  action->SetName(QString::fromLatin1(name));
  action->ApplyWhenLoad = applyWhenLoad;
  action->SetActionList(list);
  return action;
}

} // namespace

void TImprimeFrame::createSettings() {
  alImp = new TMVActionList(this);
  alImp->setObjectName(QStringLiteral("alImp"));

  iaPapierActif = setting<TIntegerAction>(this, alImp, "iaPapierActif");
  iaPapierActif->OnDefault = [this](qint32 &v) {
    iaPapierActifDefault(v);
    return true;
  };
  iaPapierActif->OnApply = [this](const qint32 &v) { iaPapierActifApply(v); };

  iaMarge = setting<TIntegerAction>(this, alImp, "iaMarge");
  iaMarge->OnApply = [this](const qint32 &v) { iaMargeApply(v); };

  iaOrientation = setting<TIntegerAction>(this, alImp, "iaOrientation");
  iaOrientation->OnApply = [this](const qint32 &v) { iaOrientationApply(v); };

  iaCadre = setting<TIntegerAction>(this, alImp, "iaCadre");
  iaCadre->OnApply = [this](const qint32 &v) { iaCadreApply(v); };

  iaRatio = setting<TIntegerAction>(this, alImp, "iaRatio");
  iaRatio->OnApply = [this](const qint32 &v) { iaRatioApply(v); };

  const QString proprietes = cbProprietes->text();
  caProprietes = setting<TCheckAction>(this, alImp, "caProprietes");
  caProprietes->TrueCaption = caProprietes->FalseCaption = proprietes;
  caProprietes->SetDefaultValue(true);
  caProprietes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  caProprietes->OnTrueApply = [this] { caProprietesTrueApply(); };
  caProprietes->OnFalseApply = [this] { caProprietesFalseApply(); };

  waDossierOuvrir = setting<TWidestringAction>(this, alImp, "waDossierOuvrir");
  waDossierOuvrir->OnDefault = [this](QString &v) {
    waDossierOuvrirDefault(v);
    return true;
  };
  waDossierOuvrir->OnApply = [this](const QString &v) { waDossierOuvrirApply(v); };

  // Stored under "DossierPrefere", with one r fewer than its name: the name users' files hold.
  waDossierPreferre = setting<TWidestringAction>(this, alImp, "waDossierPreferre");
  waDossierPreferre->ScriptName = QStringLiteral("DossierPrefere");
  waDossierPreferre->OnDefault = [this](QString &v) {
    waDossierPreferreDefault(v);
    return true;
  };
  waDossierPreferre->OnApply = [this](const QString &v) { waDossierPreferreApply(v); };

  saCorrection = setting<TSingleAction>(this, alImp, "saCorrection");
  saCorrection->DefaultValue = kDefaultCorrection;
  // What was read out of range is kept as it was applied.
  saCorrection->InternalBeforeSave = [](float &v) {
    v = SaneCorrection(v);
    return true;
  };
  saCorrection->OnApply = [this](const float &x) { saCorrectionApply(x); };

  saImprimante = setting<TStringAction>(this, alImp, "saImprimante");
  saImprimante->OnDefault = [this](QString &v) {
    v = m_printerChoice.Default();
    return true;
  };
  saImprimante->OnApply = [this](const QString &v) { m_printerChoice.Apply(v); };

  iaCopies = setting<TIntegerAction>(this, alImp, "iaCopies");
  iaCopies->DefaultValue = 1;
  iaCopies->OnApply = [this](const qint32 &v) { iaCopiesApply(v); };

  caBasculerListe = setting<TCheckAction>(this, alImp, "caBasculerListe", false);
  caBasculerListe->TrueCaption = caBasculerListe->FalseCaption = tr("Afficher la Liste (bascule)");
  caBasculerListe->SetDefaultValue(false);
  caBasculerListe->setShortcut(QKeySequence(Qt::Key_F6));
  caBasculerListe->OnTrueApply = [this] { caBasculerListeTrueApply(); };
  caBasculerListe->OnFalseApply = [this] { caBasculerListeFalseApply(); };

  waEditeur = setting<TWidestringAction>(this, alImp, "waEditeur");
  waEditeur->OnApply = [this](const QString &v) { waEditeurApply(v); };

  // The disposition of the sheet and its options, last: files kept before them load unchanged.
  createDispositionSettings();

  addAction(caProprietes);
}

void TImprimeFrame::iaPapierActifDefault(qint32 &v) { v = cbPapiers->count() == 0 ? -1 : 0; }

void TImprimeFrame::waDossierOuvrirDefault(QString &v) { v = DefaultPicturesFolder(); }

void TImprimeFrame::waDossierPreferreDefault(QString &v) { v = DefaultPicturesFolder(); }

void TImprimeFrame::waDossierOuvrirApply(const QString &v) {
  InitialDir = v;
  if (lfman)
    lfman->SetInitialDir(v);
}

void TImprimeFrame::waDossierPreferreApply(const QString &v) { listbox1->PreferredFolder = v; }

void TImprimeFrame::waEditeurApply(const QString &v) { m_commands.EditorPath = v; }

void TImprimeFrame::saCorrectionApply(float x) {
  // One decimal, halves to even: 0.75 gives 0.8 and 0.25 gives 0.2.
  m_state.Correction = float(std::nearbyint(double(SaneCorrection(x)) * 10.0) / 10.0);
  m_state.Rebuild();
}

void TImprimeFrame::SetBasculerListe(bool checked) { caBasculerListe->SetChecked(checked); }
