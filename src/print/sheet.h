#pragma once
// Several photos on one sheet: how the sheet is divided into cells (one photo per sheet, a grid of
// columns and rows, or cells of a fixed print size, as many as fit), where the cut marks go, and
// which photo each cell of each sheet holds. Plain numbers in, plain numbers out: lengths on
// paper in tenths of a millimetre, on the sheet as it is printed (turned when the page is in
// landscape), the origin at the paper's top-left corner.

#include "print/geometry.h"

#include <QLineF>
#include <QList>
#include <QString>

// How the sheet is laid out, as the print page's settings store it.
enum class TDisposition : int {
  OnePerSheet = 0, // one photo per sheet, inside the margin: the page as it has always been
  Grid = 1,        // columns x rows cells inside the margin
  FixedSize = 2,   // cells of an exact print size, as many as fit inside the margin
};

struct TSheetOptions {
  TDisposition disposition = TDisposition::OnePerSheet;
  int columns = 2; // Grid: 1 to 10 each
  int rows = 2;
  int cellWidth = 1016; // FixedSize: the print size (tenths of a millimetre), width x height
  int cellHeight = 1524;
  int copies = 1;         // of each photo on the sheets (1 to 99)
  bool fillSheet = false; // the shown photo in every cell of one sheet
  int gutter = 20;        // between cells (tenths of a millimetre, 0 to 200)
  bool cutMarks = false;  // short lines in the margin where the cells' edges are
  bool caption = false;   // Grid: the photo's file name under it
  friend bool operator==(const TSheetOptions &, const TSheetOptions &) = default;
};

// A preset print size for FixedSize.
struct TPrintSizePreset {
  QString name; // "9x13", "10x15", "13x18", "Identité 35x45", "Passeport US 2x2"
  int width = 0;
  int height = 0;
};
// The presets, in the order the page lists them.
const QList<TPrintSizePreset> &PrintSizePresets();
// The preset's name as the page shows it, in the user's language: the name itself stays French,
// and sizes, not names, are what the settings keep.
QString PrintSizePresetName(const TPrintSizePreset &preset);

// One cell of a sheet.
struct TSheetCell {
  TRect place;         // where the photo goes (tenths of a millimetre on the sheet)
  TRect captionPlace;  // Grid with captions: where its file name goes (empty otherwise)
  bool turned = false; // FixedSize: the cell is the print size turned a quarter turn on the
                       // sheet (the photo is painted turned with it, so that it keeps its size)
};

struct TSheetLayout {
  QList<TSheetCell> cells; // in reading order: left to right, then top to bottom
  QList<QLineF> cutMarks;  // in tenths of a millimetre on the sheet, empty without cut marks
  int lostToBorders = 0;   // FixedSize: cells the printer's unprintable borders leave out
};

// The layout of one sheet of `paperWidth` x `paperHeight` (tenths of a millimetre, as printed),
// `margin` inside each edge, `printable` the part of the paper the printer can print on (its
// unprintable borders outside it; the whole paper when it does not say). OnePerSheet gives one
// cell: the area inside the margin. FixedSize tries the grid both ways (cells as given and cells
// turned) and keeps the one that holds more, the grid centred inside the margin; a cell that
// would reach into the unprintable borders is left out (counted in lostToBorders). No cell when
// nothing fits.
TSheetLayout LayoutSheet(int paperWidth, int paperHeight, int margin, const TRect &printable,
                         const TSheetOptions &options);

// Which photo each cell of each sheet holds: `photos` photos in list order, each `copies` times
// in a row, `perSheet` cells a sheet, the last sheet with the cells it has (indices into the
// photos). With `fillSheet`, one sheet of photo 0 in every cell.
QList<QList<int>> PlanSheets(int photos, int perSheet, int copies, bool fillSheet);

// "8 par feuille", and what the printer's borders took: "8 par feuille (2 de moins : bords de
// l'imprimante)"; "Aucune photo ne tient sur la feuille" when no cell fits.
QString CellsPerSheetText(const TSheetLayout &layout);
