#include "print/sheet.h"

#include <algorithm>
#include <set>

#include <QCoreApplication>

namespace {

// The caption strip under a photo: 5 mm, or a quarter of a tiny cell.
constexpr int CaptionHeight = 50;
// Cut marks start 1 mm outside the cells and are at most 5 mm long.
constexpr int CutMarkGap = 10;
constexpr int CutMarkLength = 50;

// How many cells of `cell` fit in `room` with `gutter` between neighbours.
int CellsThatFit(int room, int cell, int gutter) {
  if (cell <= 0 || room < cell)
    return 0;
  return (room - cell) / (cell + gutter) + 1;
}

bool Inside(const TRect &cell, const TRect &area) {
  return cell.Left >= area.Left && cell.Top >= area.Top && cell.Right <= area.Right && cell.Bottom <= area.Bottom;
}

// `columns` x `rows` cells of `width` x `height`, `gutter` apart, the whole grid centred in `area`.
QList<TSheetCell> CentredCells(const TRect &area, int columns, int rows, int width, int height, int gutter,
                               bool turned) {
  QList<TSheetCell> cells;
  if (columns <= 0 || rows <= 0)
    return cells;
  const int gridWidth = columns * width + (columns - 1) * gutter;
  const int gridHeight = rows * height + (rows - 1) * gutter;
  const int left = area.Left + (area.Width() - gridWidth) / 2;
  const int top = area.Top + (area.Height() - gridHeight) / 2;
  cells.reserve(columns * rows);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const int x = left + column * (width + gutter);
      const int y = top + row * (height + gutter);
      cells.append({{x, y, x + width, y + height}, {}, turned});
    }
  return cells;
}

struct TFixedGrid {
  QList<TSheetCell> kept; // the cells the printer can print whole
  int lost = 0;           // the cells its borders leave out
};

TFixedGrid FixedGrid(const TRect &usable, const TRect &printable, int width, int height, int gutter, bool turned) {
  const int columns = CellsThatFit(usable.Width(), width, gutter);
  const int rows = CellsThatFit(usable.Height(), height, gutter);
  TFixedGrid grid;
  for (const TSheetCell &cell : CentredCells(usable, columns, rows, width, height, gutter, turned))
    if (Inside(cell.place, printable))
      grid.kept.append(cell);
    else
      ++grid.lost;
  return grid;
}

// Columns x rows cells filling `usable`, `gutter` between them: the width left after the gutters
// shared out so that the cells differ by a tenth at most and the outer ones touch the margin.
QList<TSheetCell> GridCells(const TRect &usable, int columns, int rows, int gutter, bool caption) {
  QList<TSheetCell> cells;
  if (columns <= 0 || rows <= 0)
    return cells;
  const qint64 width = qint64(usable.Width()) - qint64(columns - 1) * gutter;
  const qint64 height = qint64(usable.Height()) - qint64(rows - 1) * gutter;
  if (width < columns || height < rows)
    return cells;
  const auto edge = [](qint64 length, int count, int index) { return int(length * index / count); };
  cells.reserve(columns * rows);
  for (int row = 0; row < rows; ++row) {
    const int top = usable.Top + edge(height, rows, row) + row * gutter;
    const int bottom = usable.Top + edge(height, rows, row + 1) + row * gutter;
    for (int column = 0; column < columns; ++column) {
      const int left = usable.Left + edge(width, columns, column) + column * gutter;
      const int right = usable.Left + edge(width, columns, column + 1) + column * gutter;
      TSheetCell cell{{left, top, right, bottom}, {}, false};
      if (caption) {
        const int strip = std::min(CaptionHeight, cell.place.Height() / 4);
        cell.captionPlace = {left, bottom - strip, right, bottom};
        cell.place.Bottom = bottom - strip;
      }
      cells.append(cell);
    }
  }
  return cells;
}

// Short lines in the margins in line with every edge of the cells (a caption is cut with its
// photo), outside the cells' bounding box and on the paper.
QList<QLineF> CutMarks(const QList<TSheetCell> &cells, int paperWidth, int paperHeight) {
  QList<QLineF> marks;
  if (cells.isEmpty())
    return marks;
  std::set<int> xs;
  std::set<int> ys;
  TRect box = cells.first().place;
  for (const TSheetCell &cell : cells) {
    const TRect &place = cell.place;
    const int bottom = cell.captionPlace.Height() > 0 ? cell.captionPlace.Bottom : place.Bottom;
    xs.insert({place.Left, place.Right});
    ys.insert({place.Top, bottom});
    box = {std::min(box.Left, place.Left), std::min(box.Top, place.Top), std::max(box.Right, place.Right),
           std::max(box.Bottom, bottom)};
  }
  const int topStart = box.Top - CutMarkGap;
  const int topEnd = std::max(topStart - CutMarkLength, 0);
  const int bottomStart = box.Bottom + CutMarkGap;
  const int bottomEnd = std::min(bottomStart + CutMarkLength, paperHeight);
  const int leftStart = box.Left - CutMarkGap;
  const int leftEnd = std::max(leftStart - CutMarkLength, 0);
  const int rightStart = box.Right + CutMarkGap;
  const int rightEnd = std::min(rightStart + CutMarkLength, paperWidth);
  for (const int x : xs) {
    if (topStart > topEnd)
      marks.append(QLineF(x, topStart, x, topEnd));
    if (bottomStart < bottomEnd)
      marks.append(QLineF(x, bottomStart, x, bottomEnd));
  }
  for (const int y : ys) {
    if (leftStart > leftEnd)
      marks.append(QLineF(leftStart, y, leftEnd, y));
    if (rightStart < rightEnd)
      marks.append(QLineF(rightStart, y, rightEnd, y));
  }
  return marks;
}

} // namespace

const QList<TPrintSizePreset> &PrintSizePresets() {
  static const QList<TPrintSizePreset> presets = {
      {QStringLiteral("9x13"), 889, 1270},
      {QStringLiteral("10x15"), 1016, 1524},
      {QStringLiteral("13x18"), 1270, 1778},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("TSheet", "Identité 35x45")), 350, 450},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("TSheet", "Passeport US 2x2")), 508, 508},
  };
  return presets;
}

QString PrintSizePresetName(const TPrintSizePreset &preset) {
  return QCoreApplication::translate("TSheet", preset.name.toUtf8().constData());
}

TSheetLayout LayoutSheet(int paperWidth, int paperHeight, int margin, const TRect &printable,
                         const TSheetOptions &options) {
  TSheetLayout layout;
  const TRect usable{margin, margin, paperWidth - margin, paperHeight - margin};
  if (options.disposition == TDisposition::OnePerSheet) {
    // The one-photo page: the area inside the margin, whatever its size, and nothing else.
    layout.cells.append({usable, {}, false});
    return layout;
  }
  const int gutter = std::max(options.gutter, 0);
  if (options.disposition == TDisposition::Grid) {
    layout.cells = GridCells(usable, options.columns, options.rows, gutter, options.caption);
  } else {
    const TRect paper{0, 0, paperWidth, paperHeight};
    const TRect &canPrint = printable.Width() > 0 && printable.Height() > 0 ? printable : paper;
    const int width = options.cellWidth;
    const int height = options.cellHeight;
    if (width > 0 && height > 0) {
      // The way round that prints the most whole cells; as given when both print as many.
      TFixedGrid grid = FixedGrid(usable, canPrint, width, height, gutter, false);
      TFixedGrid turned = FixedGrid(usable, canPrint, height, width, gutter, true);
      if (turned.kept.size() > grid.kept.size())
        grid = std::move(turned);
      layout.cells = std::move(grid.kept);
      layout.lostToBorders = grid.lost;
    }
  }
  if (options.cutMarks)
    layout.cutMarks = CutMarks(layout.cells, paperWidth, paperHeight);
  return layout;
}

QList<QList<int>> PlanSheets(int photos, int perSheet, int copies, bool fillSheet) {
  QList<QList<int>> sheets;
  if (photos <= 0 || perSheet <= 0)
    return sheets;
  if (fillSheet) {
    sheets.append(QList<int>(perSheet, 0));
    return sheets;
  }
  copies = std::max(copies, 1);
  QList<int> sheet;
  sheet.reserve(perSheet);
  for (int photo = 0; photo < photos; ++photo)
    for (int copy = 0; copy < copies; ++copy) {
      sheet.append(photo);
      if (sheet.size() == perSheet) {
        sheets.append(sheet);
        sheet.clear();
      }
    }
  if (!sheet.isEmpty())
    sheets.append(sheet);
  return sheets;
}

QString CellsPerSheetText(const TSheetLayout &layout) {
  if (layout.cells.isEmpty())
    return QCoreApplication::translate("TSheet", "Aucune photo ne tient sur la feuille");
  const QString text = QCoreApplication::translate("TSheet", "%1 par feuille").arg(layout.cells.size());
  if (layout.lostToBorders <= 0)
    return text;
  return QCoreApplication::translate("TSheet", "%1 (%2 de moins : bords de l'imprimante)")
      .arg(text)
      .arg(layout.lostToBorders);
}
