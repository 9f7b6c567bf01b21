// The print options of the page: paper, margin, orientation, crop, aspect and copies. Each
// control hands the user's choice to its apply handler, which brings the print state, the
// control and the current image's own choices up to date and rebuilds the image to print.
#include "print/imprimeframe.h"

#include "actions/scriptaction.h"
#include "filelist/fichier.h"
#include "print/printstate.h"
#include "print/radiogroup.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

void TImprimeFrame::SetPapiers(const std::vector<TPapierRef> &papiers) {
  m_papiers = papiers;
  const QSignalBlocker block(cbPapiers);
  cbPapiers->clear();
  for (const TPapierRef &p : m_papiers)
    cbPapiers->addItem(p->Libelle);
}

int TImprimeFrame::ChosenPapier() const { return cbPapiers->currentIndex(); }

void TImprimeFrame::ChoosePapier(int index) {
  const QSignalBlocker block(cbPapiers);
  cbPapiers->setCurrentIndex(index);
}

void TImprimeFrame::ApplyChosenPapier() {
  if (cbPapiers->currentIndex() >= 0)
    cbPapiersChange();
}

// Each control hands the user's choice to its setting, which applies it and keeps it for saving.
void TImprimeFrame::cbPapiersChange() { iaPapierActif->SetValue(cbPapiers->currentIndex()); }
void TImprimeFrame::seMargeChange() { iaMarge->SetValue(seMarge->value() * 10); }
void TImprimeFrame::rgOrientationClick() { iaOrientation->SetValue(rgOrientation->ItemIndex()); }
void TImprimeFrame::rgCadreClick() { iaCadre->SetValue(rgCadre->ItemIndex()); }
void TImprimeFrame::seCopiesChange() { iaCopies->SetValue(seCopies->value()); }

// The aspect is the one choice not kept for the next run: its setting keeps the value it was
// loaded with, so the stored "Ratio" does not follow this control.
void TImprimeFrame::rgFormatClick() {
  m_state.Ratio = quint8(std::max(0, rgFormat->ItemIndex()));
  m_state.Rebuild();
  if (TImageFichier *entry = m_shown.ChoiceKeeper())
    entry->ImageRatio = m_state.Ratio;
}

void TImprimeFrame::iaPapierActifApply(int v) {
  {
    const QSignalBlocker block(cbPapiers);
    cbPapiers->setCurrentIndex(v);
  }
  if (v < 0 || v >= int(m_papiers.size())) {
    if (m_apercu)
      m_apercu->hide();
    return;
  }
  const TPapier &p = *m_papiers[size_t(v)];
  m_state.ShortSide = std::min(p.Largeur, p.Hauteur);
  m_state.LongSide = std::max(p.Largeur, p.Hauteur);
  showCellsPerSheet();
  m_state.Rebuild();
}

void TImprimeFrame::iaMargeApply(int v) {
  v = std::clamp(v, 0, seMarge->maximum() * 10);
  {
    const QSignalBlocker block(seMarge);
    seMarge->setValue(v / 10);
  }
  m_state.Margin = v;
  showCellsPerSheet();
  m_state.Rebuild();
}

void TImprimeFrame::iaOrientationApply(int v) {
  if (v != 0 && v != 1)
    return;
  rgOrientation->SetItemIndex(v);
  m_state.Landscape = v != 0;
  showCellsPerSheet();
  m_state.Rebuild();
}

void TImprimeFrame::iaCadreApply(int v) {
  if (v != 0 && v != 1)
    return;
  rgCadre->SetItemIndex(v);
  m_state.Crop = v != 0 ? 1 : 0;
  if (TImageFichier *entry = m_shown.ChoiceKeeper())
    entry->ImageCrop = m_state.Crop;
  m_state.Rebuild();
}

void TImprimeFrame::iaRatioApply(int v) {
  if (v < 0 || v > 2)
    return;
  rgFormat->SetItemIndex(v);
  m_state.Ratio = quint8(v);
  if (TImageFichier *entry = m_shown.ChoiceKeeper())
    entry->ImageRatio = m_state.Ratio;
  m_state.Rebuild();
}

void TImprimeFrame::iaCopiesApply(int v) {
  const QSignalBlocker block(seCopies);
  seCopies->setValue(v);
}

namespace {

void selectNext(TRadioGroup *group) {
  const int i = group->ItemIndex();
  group->SetItemIndex(i < 0 || i + 1 >= group->Count() ? 0 : i + 1);
}

} // namespace

void TImprimeFrame::aiChangerFormatExecute() { selectNext(rgFormat); }
void TImprimeFrame::aiChangerCadreExecute() { selectNext(rgCadre); }
void TImprimeFrame::aiChangerorientationExecute() { selectNext(rgOrientation); }
