// The disposition of the sheet on the print page: one photo per sheet, a grid, or cells of a
// fixed print size, and the options of several photos on one sheet. Each control hands the
// user's choice to its setting; each setting writes its part of the state's sheet options, shows
// the controls again and rebuilds the image to print. The rows of a disposition show below its
// choice only while it is chosen: with one photo per sheet the group holds the choice alone.
#include "print/imprimeframe.h"

#include "print/apercumath.h"

#include "actions/actionlist.h"
#include "actions/scriptaction.h"
#include "print/printstate.h"
#include "print/sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The page and its window without the disposition's rows, and where the group starts: below the
// printer's controls and the empty list's instructions.
constexpr int kPageHeight = 617;
constexpr int kWindowHeight = 640;
constexpr int kGroupTop = 566;
constexpr int kGroupWidth = 368;
constexpr int kFirstRow = 20; // below the group's title
constexpr int kRowStep = 28;
constexpr int kRowHeight = 24;
constexpr int kGroupBottom = 6;
// The two columns of a row: a label and its box, each.
constexpr int kLeft = 8;
constexpr int kLeftBox = 100;
constexpr int kRight = 184;
constexpr int kRightBox = 296;
constexpr int kBoxWidth = 64;

QLabel *boxLabel(const QString &text, QWidget *box, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setBuddy(box);
  box->setAccessibleName(text);
  return l;
}

QSpinBox *spinBox(int low, int high, QWidget *parent) {
  auto *box = new QSpinBox(parent);
  box->setRange(low, high);
  return box;
}

// A length in tenths of a millimetre, shown in millimetres with one decimal.
QDoubleSpinBox *millimetreBox(int low, int high, QWidget *parent) {
  auto *box = new QDoubleSpinBox(parent);
  box->setDecimals(1);
  box->setSingleStep(1.0);
  box->setRange(low / 10.0, high / 10.0);
  return box;
}

int tenths(double millimetres) { return int(std::lround(millimetres * 10.0)); }

// A box that shows the value already is left alone: it may be the one the user is typing in.
template <class Box, class V>
void showValue(Box *box, V value) {
  if (box->value() == value)
    return;
  const QSignalBlocker block(box);
  box->setValue(value);
}

void showChecked(QCheckBox *box, bool checked) {
  const QSignalBlocker block(box);
  box->setChecked(checked);
}

// The preset of the print size, or -1 for a size of the user's own.
int presetOf(int width, int height) {
  const QList<TPrintSizePreset> &presets = PrintSizePresets();
  for (qsizetype i = 0; i < presets.size(); ++i)
    if (presets[i].width == width && presets[i].height == height)
      return int(i);
  return -1;
}

// The ranges the sheet options are held to, as their controls offer them.
constexpr int kMinCells = 1;
constexpr int kMaxCells = 10;
constexpr int kMinCopies = 1;
constexpr int kMaxCopies = 99;
constexpr int kMinGutter = 0;
constexpr int kMaxGutter = 200;
constexpr int kMinSize = 100;
constexpr int kMaxSize = 5000;

// An integer setting whose values `hold` brings to those it can take: a stored value out of
// range is applied as held, and saved again as it was applied.
TIntegerAction *heldSetting(TImprimeFrame *page, TMVActionList *list, const char *name, qint32 defaultValue,
                            std::function<int(int)> hold, std::function<void(int)> apply) {
  auto *action = new TIntegerAction(page);
  action->SetName(QString::fromLatin1(name));
  action->ApplyWhenLoad = true;
  action->SetActionList(list);
  action->DefaultValue = defaultValue;
  action->InternalBeforeSave = [hold](qint32 &v) {
    v = hold(v);
    return true;
  };
  action->OnApply = [hold, apply = std::move(apply)](const qint32 &v) { apply(hold(v)); };
  return action;
}

TIntegerAction *heldSetting(TImprimeFrame *page, TMVActionList *list, const char *name, qint32 defaultValue, int low,
                            int high, std::function<void(int)> apply) {
  return heldSetting(
      page, list, name, defaultValue, [low, high](int v) { return std::clamp(v, low, high); }, std::move(apply));
}

// A disposition this page does not know is one photo per sheet: the page as it has always been.
int knownDisposition(int v) {
  return v >= int(TDisposition::OnePerSheet) && v <= int(TDisposition::FixedSize) ? v : int(TDisposition::OnePerSheet);
}

TCheckAction *checkSetting(TImprimeFrame *page, TMVActionList *list, const char *name, const QString &caption,
                           std::function<void(bool)> apply) {
  auto *action = new TCheckAction(page);
  action->SetName(QString::fromLatin1(name));
  action->ApplyWhenLoad = true;
  action->SetActionList(list);
  action->TrueCaption = action->FalseCaption = caption;
  action->SetDefaultValue(false);
  action->OnTrueApply = [apply] { apply(true); };
  action->OnFalseApply = [apply] { apply(false); };
  return action;
}

} // namespace

void TImprimeFrame::createDispositionControls() {
  gbDisposition = new QGroupBox(tr("Disposition"), this);
  gbDisposition->setGeometry(16, kGroupTop, kGroupWidth, 50);
  QWidget *g = gbDisposition;

  cbDisposition = new QComboBox(g);
  cbDisposition->addItems({tr("Une photo par feuille"), tr("Grille"), tr("Format fixe")});
  cbDisposition->setAccessibleName(tr("Disposition"));
  connect(cbDisposition, &QComboBox::activated, this, [this](int index) { iaDisposition->SetValue(index); });

  cbLegende = new QCheckBox(tr("Légende : nom du fichier"), g);
  connect(cbLegende, &QCheckBox::clicked, this, [this](bool checked) { caLegende->SetChecked(checked); });

  cbFormat = new QComboBox(g);
  for (const TPrintSizePreset &preset : PrintSizePresets())
    cbFormat->addItem(PrintSizePresetName(preset));
  cbFormat->addItem(tr("Personnalisé"));
  cbFormat->setAccessibleName(tr("Format"));
  connect(cbFormat, &QComboBox::activated, this, &TImprimeFrame::cbFormatChange);

  seColonnes = spinBox(kMinCells, kMaxCells, g);
  lbColonnes = boxLabel(tr("Colonnes"), seColonnes, g);
  connect(seColonnes, &QSpinBox::valueChanged, this, [this](int v) { iaGrilleColonnes->SetValue(v); });
  seLignes = spinBox(kMinCells, kMaxCells, g);
  lbLignes = boxLabel(tr("Lignes"), seLignes, g);
  connect(seLignes, &QSpinBox::valueChanged, this, [this](int v) { iaGrilleLignes->SetValue(v); });

  seFormatLargeur = millimetreBox(kMinSize, kMaxSize, g);
  lbFormatLargeur = boxLabel(tr("Largeur (mm)"), seFormatLargeur, g);
  connect(seFormatLargeur, &QDoubleSpinBox::valueChanged, this,
          [this](double mm) { iaFormatLargeur->SetValue(tenths(mm)); });
  seFormatHauteur = millimetreBox(kMinSize, kMaxSize, g);
  lbFormatHauteur = boxLabel(tr("Hauteur (mm)"), seFormatHauteur, g);
  connect(seFormatHauteur, &QDoubleSpinBox::valueChanged, this,
          [this](double mm) { iaFormatHauteur->SetValue(tenths(mm)); });

  seExemplaires = spinBox(kMinCopies, kMaxCopies, g);
  lbExemplaires = boxLabel(tr("Exemplaires"), seExemplaires, g);
  connect(seExemplaires, &QSpinBox::valueChanged, this, [this](int v) { iaExemplaires->SetValue(v); });
  seEspacement = millimetreBox(kMinGutter, kMaxGutter, g);
  lbEspacement = boxLabel(tr("Espacement (mm)"), seEspacement, g);
  connect(seEspacement, &QDoubleSpinBox::valueChanged, this, [this](double mm) { iaEspacement->SetValue(tenths(mm)); });

  cbRemplir = new QCheckBox(tr("Remplir la feuille"), g);
  connect(cbRemplir, &QCheckBox::clicked, this, [this](bool checked) { caRemplirFeuille->SetChecked(checked); });
  cbTraits = new QCheckBox(tr("Traits de coupe"), g);
  connect(cbTraits, &QCheckBox::clicked, this, [this](bool checked) { caTraitsDeCoupe->SetChecked(checked); });

  lbParFeuille = new QLabel(g);
}

void TImprimeFrame::createDispositionSettings() {
  iaDisposition = heldSetting(this, alImp, "iaDisposition", 0, knownDisposition, [this](int v) {
    m_state.Sheet.disposition = TDisposition(v);
    sheetOptionsApplied();
  });
  iaGrilleColonnes = heldSetting(this, alImp, "iaGrilleColonnes", 2, kMinCells, kMaxCells, [this](int v) {
    m_state.Sheet.columns = v;
    sheetOptionsApplied();
  });
  iaGrilleLignes = heldSetting(this, alImp, "iaGrilleLignes", 2, kMinCells, kMaxCells, [this](int v) {
    m_state.Sheet.rows = v;
    sheetOptionsApplied();
  });
  iaFormatLargeur = heldSetting(this, alImp, "iaFormatLargeur", 350, kMinSize, kMaxSize, [this](int v) {
    m_state.Sheet.cellWidth = v;
    sheetOptionsApplied();
  });
  iaFormatHauteur = heldSetting(this, alImp, "iaFormatHauteur", 450, kMinSize, kMaxSize, [this](int v) {
    m_state.Sheet.cellHeight = v;
    sheetOptionsApplied();
  });
  iaExemplaires = heldSetting(this, alImp, "iaExemplaires", 1, kMinCopies, kMaxCopies, [this](int v) {
    m_state.Sheet.copies = v;
    sheetOptionsApplied();
  });
  caRemplirFeuille = checkSetting(this, alImp, "caRemplirFeuille", cbRemplir->text(), [this](bool checked) {
    m_state.Sheet.fillSheet = checked;
    sheetOptionsApplied();
  });
  iaEspacement = heldSetting(this, alImp, "iaEspacement", 20, kMinGutter, kMaxGutter, [this](int v) {
    m_state.Sheet.gutter = v;
    sheetOptionsApplied();
  });
  caTraitsDeCoupe = checkSetting(this, alImp, "caTraitsDeCoupe", cbTraits->text(), [this](bool checked) {
    m_state.Sheet.cutMarks = checked;
    sheetOptionsApplied();
  });
  caLegende = checkSetting(this, alImp, "caLegende", cbLegende->text(), [this](bool checked) {
    m_state.Sheet.caption = checked;
    sheetOptionsApplied();
  });
  showSheetOptions();
}

void TImprimeFrame::sheetOptionsApplied() {
  showSheetOptions();
  m_state.Rebuild();
}

void TImprimeFrame::cbFormatChange(int index) {
  // A preset gives both sizes; "Personnalisé" keeps them, for the user to type.
  const QList<TPrintSizePreset> &presets = PrintSizePresets();
  if (index < 0 || index >= presets.size())
    return;
  const TPrintSizePreset preset = presets[index];
  iaFormatLargeur->SetValue(preset.width);
  iaFormatHauteur->SetValue(preset.height);
}

void TImprimeFrame::showCellsPerSheet() {
  // One sheet of the paper as it is printed, on the printer's medium and inside its borders
  // once they are known.
  if (lbParFeuille)
    lbParFeuille->setText(CellsPerSheetText(SheetLayoutOf(m_state)));
}

void TImprimeFrame::showSheetOptions() {
  const TSheetOptions &sheet = m_state.Sheet;
  {
    const QSignalBlocker block(cbDisposition);
    cbDisposition->setCurrentIndex(int(sheet.disposition));
  }
  showValue(seColonnes, sheet.columns);
  showValue(seLignes, sheet.rows);
  showValue(seFormatLargeur, sheet.cellWidth / 10.0);
  showValue(seFormatHauteur, sheet.cellHeight / 10.0);
  showValue(seExemplaires, sheet.copies);
  showValue(seEspacement, sheet.gutter / 10.0);
  showChecked(cbRemplir, sheet.fillSheet);
  showChecked(cbTraits, sheet.cutMarks);
  showChecked(cbLegende, sheet.caption);
  {
    const int preset = presetOf(sheet.cellWidth, sheet.cellHeight);
    const QSignalBlocker block(cbFormat);
    cbFormat->setCurrentIndex(preset >= 0 ? preset : cbFormat->count() - 1);
  }

  showCellsPerSheet();

  const bool grid = sheet.disposition == TDisposition::Grid;
  const bool fixed = sheet.disposition == TDisposition::FixedSize;
  const bool several = grid || fixed;
  int y = kFirstRow; // the top of the next row shown
  const auto place = [&y](QWidget *w, int x, int wide, bool shown) {
    w->setGeometry(x, y, wide, kRowHeight);
    w->setVisible(shown);
  };
  const auto next = [&y](bool shown) {
    if (shown)
      y += kRowStep;
  };
  const auto pair = [&](QLabel *leftLabel, QWidget *leftBox, QLabel *rightLabel, QWidget *rightBox, bool shown) {
    place(leftLabel, kLeft, kLeftBox - kLeft - 4, shown);
    place(leftBox, kLeftBox, kBoxWidth, shown);
    place(rightLabel, kRight, kRightBox - kRight - 4, shown);
    place(rightBox, kRightBox, kBoxWidth, shown);
    next(shown);
  };
  // The choice, and beside it the grid's caption or the print size.
  place(cbDisposition, kLeft, kRight - kLeft - 12, true);
  place(cbLegende, kRight, kGroupWidth - kLeft - kRight, grid);
  place(cbFormat, kRight, kGroupWidth - kLeft - kRight, fixed);
  next(true);
  pair(lbColonnes, seColonnes, lbLignes, seLignes, grid);
  pair(lbFormatLargeur, seFormatLargeur, lbFormatHauteur, seFormatHauteur, fixed);
  pair(lbExemplaires, seExemplaires, lbEspacement, seEspacement, several);
  place(cbRemplir, kLeft, kRight - kLeft - 4, several);
  place(cbTraits, kRight, kGroupWidth - kLeft - kRight, several);
  next(several);
  place(lbParFeuille, kLeft, kGroupWidth - 2 * kLeft, several);
  next(several);

  // The group ends below its last row; the page and the window grow by what it takes beyond
  // the page's own height.
  const int groupHeight = y - (kRowStep - kRowHeight) + kGroupBottom;
  gbDisposition->resize(kGroupWidth, groupHeight);
  const int grown = std::max(0, kGroupTop + groupHeight - (kPageHeight - 1));
  resize(width(), kPageHeight + grown);
  if (m_covers == 0)
    m_mainWindow->setFixedHeight(kWindowHeight + grown);
}
