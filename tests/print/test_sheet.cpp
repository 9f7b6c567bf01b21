// Several photos on one sheet: the cells of each disposition worked out by hand, the cut marks
// around them and which photo goes in which cell of which sheet.
#include "print/sheet.h"

#include <QTest>

#include <algorithm>
#include <set>

// Checks the arithmetic of LayoutSheet, which turns a paper size, a margin, a printable area and
// options into cells and cut marks, and of CellsPerSheetText and PlanSheets. Lengths are whole
// tenths of a millimetre, so 2100 x 2970 is A4. The helpers build the options and reduce a layout
// to edges and a bounding box; the slots compare those with numbers worked out by hand. Most slots
// take their rows from the matching _data function, and TRect and TDisposition are declared as
// metatypes because those tables carry them as columns.
Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(TDisposition)

namespace {

constexpr int A4Width = 2100;
constexpr int A4Height = 2970;
// The exact size is 4 x 6 inches, 101.6 x 152.4 mm, not the round 10 x 15 cm. The positions
// expected below depend on it: two 450 wide cells leave 116 of the 1016, where a width of 1000
// would leave 100.
constexpr int PhotoWidth = 1016; // 10 x 15 photo paper
constexpr int PhotoHeight = 1524;

// Captions and cut marks stay at their defaults, which the tests rely on being off: a test that
// wants either sets it on the returned options.
TSheetOptions fixedCells(int width, int height, int gutter) {
  TSheetOptions options;
  options.disposition = TDisposition::FixedSize;
  options.cellWidth = width;
  options.cellHeight = height;
  options.gutter = gutter;
  return options;
}

TSheetOptions gridOf(int columns, int rows, int gutter) {
  TSheetOptions options;
  options.disposition = TDisposition::Grid;
  options.columns = columns;
  options.rows = rows;
  options.gutter = gutter;
  return options;
}

// The comparisons are strict because a cell ends where its neighbour may begin. With no gutter,
// one cell ending at 762 and the next starting at 762 share an edge and do not overlap.
bool overlap(const TRect &a, const TRect &b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A set keeps each position once and in ascending order, so its size is the number of columns and
// its neighbours can be compared for spacing. Eight cells in two columns give two values.
std::set<int> lefts(const TSheetLayout &layout) {
  std::set<int> xs;
  for (const TSheetCell &cell : layout.cells)
    xs.insert(cell.place.Left);
  return xs;
}

std::set<int> tops(const TSheetLayout &layout) {
  std::set<int> ys;
  for (const TSheetCell &cell : layout.cells)
    ys.insert(cell.place.Top);
  return ys;
}

// The box starts from the first cell, so the layout must have at least one. The caption strip lies
// below the picture, so when there is one its bottom is the real bottom of the cell.
TRect bounds(const TSheetLayout &layout) {
  TRect box = layout.cells.first().place;
  for (const TSheetCell &cell : layout.cells) {
    const int bottom = cell.captionPlace.Height() > 0 ? cell.captionPlace.Bottom : cell.place.Bottom;
    box = {std::min(box.Left, cell.place.Left), std::min(box.Top, cell.place.Top),
           std::max(box.Right, cell.place.Right), std::max(box.Bottom, bottom)};
  }
  return box;
}

// Consecutive positions `step` apart.
bool evenlySpaced(const std::set<int> &positions, int step) {
  // The search looks for the first neighbouring pair with the wrong distance, and finding none
  // means even spacing. A single position has no pair and passes, as a grid of one column or one
  // row must.
  return std::adjacent_find(positions.begin(), positions.end(), [&](int a, int b) { return b - a != step; }) ==
         positions.end();
}

} // namespace

// Qt Test runs a slot once for each row of its _data function. A failed QCOMPARE or QVERIFY
// returns from the slot at once, so a check on a size also protects the indexing that follows it.
class TestSheet : public QObject {
  Q_OBJECT
private slots:
  void presets() {
    const QList<TPrintSizePreset> &presets = PrintSizePresets();
    // This must come before the loop, which runs over the presets but also indexes the expected
    // list: a sixth preset would read past its end.
    QCOMPARE(presets.size(), 5);
    // The photo sizes are named in rounded centimetres but held as exact inches: 9x13 is 3.5 x 5
    // inches, so 3.5 x 254 = 889 and 5 x 254 = 1270. The 35x45 identity size is truly metric.
    const QList<std::tuple<QString, int, int>> expected = {
        {QStringLiteral("9x13"), 889, 1270},
        {QStringLiteral("10x15"), 1016, 1524},
        {QStringLiteral("13x18"), 1270, 1778},
        {QStringLiteral("Identité 35x45"), 350, 450},
        {QStringLiteral("Passeport US 2x2"), 508, 508},
    };
    for (int i = 0; i < presets.size(); ++i) {
      QCOMPARE(presets[i].name, std::get<0>(expected[i]));
      QCOMPARE(presets[i].width, std::get<1>(expected[i]));
      QCOMPARE(presets[i].height, std::get<2>(expected[i]));
    }
  }

  // One photo per sheet is the page as it always was, whatever else the options say.
  void onePerSheet_data() {
    QTest::addColumn<int>("paperWidth");
    QTest::addColumn<int>("paperHeight");
    QTest::addColumn<int>("margin");
    QTest::addColumn<TRect>("printable");
    QTest::newRow("A4, 10 mm") << A4Width << A4Height << 100 << TRect{};
    QTest::newRow("borderless photo paper") << PhotoWidth << PhotoHeight << 0 << TRect{};
    // The borders take 50 on each side and the margin only 20, yet the cell is expected to start
    // at 20: this disposition does not shrink to the printable area.
    QTest::newRow("borders wider than the margin") << PhotoWidth << PhotoHeight << 20 << TRect{50, 50, 966, 1474};
    // The expected rectangle is inverted, from 200 to 300 - 200 = 100. It still counts as one
    // cell, unlike a grid without room, which has none.
    QTest::newRow("margin larger than the paper") << 300 << 300 << 200 << TRect{};
  }
  void onePerSheet() {
    QFETCH(int, paperWidth);
    QFETCH(int, paperHeight);
    QFETCH(int, margin);
    QFETCH(TRect, printable);
    // Every option that could alter the layout is set on purpose, then only the disposition is
    // changed, so the checks prove that cell size, gutter, cut marks and caption are all ignored.
    TSheetOptions options = fixedCells(350, 450, 20);
    options.disposition = TDisposition::OnePerSheet;
    options.cutMarks = true;
    options.caption = true;
    const TSheetLayout layout = LayoutSheet(paperWidth, paperHeight, margin, printable, options);
    QCOMPARE(layout.cells.size(), 1);
    QCOMPARE(layout.cells[0].place, (TRect{margin, margin, paperWidth - margin, paperHeight - margin}));
    QCOMPARE(layout.cells[0].captionPlace, TRect{});
    QVERIFY(!layout.cells[0].turned);
    QVERIFY(layout.cutMarks.isEmpty());
    QCOMPARE(layout.lostToBorders, 0);
    QCOMPARE(CellsPerSheetText(layout), QStringLiteral("1 par feuille"));
  }

  void gridA4() {
    const TSheetLayout layout = LayoutSheet(A4Width, A4Height, 100, TRect{}, gridOf(2, 2, 20));
    // Across, 2100 - 2 x 100 leaves 1900; less the gutter of 20, each column gets 940, so the
    // first ends at 1040 and the second starts at 1060. Down, (2770 - 20) / 2 = 1375. Cells come
    // row by row, left to right.
    const QList<TRect> expected = {
        {100, 100, 1040, 1475}, {1060, 100, 2000, 1475}, {100, 1495, 1040, 2870}, {1060, 1495, 2000, 2870}};
    QCOMPARE(layout.cells.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
      QCOMPARE(layout.cells[i].place, expected[i]);
      QCOMPARE(layout.cells[i].captionPlace, TRect{});
    }
    QCOMPARE(layout.lostToBorders, 0);
    QCOMPARE(CellsPerSheetText(layout), QStringLiteral("4 par feuille"));
  }

  // The cells fill the area inside the margin, the gutters exact, widths and heights apart by a
  // tenth at most when the area does not share out evenly; the printer's borders change nothing.
  void gridFills_data() {
    QTest::addColumn<int>("paperWidth");
    QTest::addColumn<int>("paperHeight");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("gutter");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("A4 3 x 4") << A4Width << A4Height << 100 << 20 << 3 << 4;
    // Neither side divides evenly: 1001 / 3 gives columns of 333 or 334, and 1003 / 7 gives rows
    // of 143 or 144. With no gutter or margin, a lost remainder would show at the right or bottom
    // edge.
    QTest::newRow("uneven 3 x 7, no gutter") << 1001 << 1003 << 0 << 0 << 3 << 7;
    QTest::newRow("10 x 10 on photo paper") << PhotoWidth << PhotoHeight << 50 << 15 << 10 << 10;
    QTest::newRow("one cell") << PhotoWidth << PhotoHeight << 30 << 20 << 1 << 1;
  }
  void gridFills() {
    QFETCH(int, paperWidth);
    QFETCH(int, paperHeight);
    QFETCH(int, margin);
    QFETCH(int, gutter);
    QFETCH(int, columns);
    QFETCH(int, rows);
    // These borders reach past the margin in every row but the A4 one, where both are 100. The
    // layout must still report nothing lost, because a grid ignores them.
    const TRect borders{100, 100, paperWidth - 100, paperHeight - 100};
    const TSheetLayout layout = LayoutSheet(paperWidth, paperHeight, margin, borders, gridOf(columns, rows, gutter));
    QCOMPARE(layout.cells.size(), columns * rows);
    QCOMPARE(layout.lostToBorders, 0);
    QVERIFY(layout.cutMarks.isEmpty());
    int narrowest = paperWidth, widest = 0, lowest = paperHeight, tallest = 0;
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column) {
        // Cells are stored row by row, so the left neighbour is one index back and the one above
        // is a whole row of columns back.
        const TRect &place = layout.cells[row * columns + column].place;
        narrowest = std::min(narrowest, place.Width());
        widest = std::max(widest, place.Width());
        lowest = std::min(lowest, place.Height());
        tallest = std::max(tallest, place.Height());
        if (column == 0)
          QCOMPARE(place.Left, margin);
        else
          QCOMPARE(place.Left - layout.cells[row * columns + column - 1].place.Right, gutter);
        if (column == columns - 1)
          QCOMPARE(place.Right, paperWidth - margin);
        if (row == 0)
          QCOMPARE(place.Top, margin);
        else
          QCOMPARE(place.Top - layout.cells[(row - 1) * columns + column].place.Bottom, gutter);
        if (row == rows - 1)
          QCOMPARE(place.Bottom, paperHeight - margin);
      }
    // The starting values are the paper's own sides and zero, so the first cell replaces them.
    // Checking the smallest for more than zero also rules out empty cells.
    QVERIFY(narrowest > 0 && widest - narrowest <= 1);
    QVERIFY(lowest > 0 && tallest - lowest <= 1);
  }

  void gridWithoutRoom_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("margin");
    // The margins leave 1016 - 900 = 116 across, while nine gutters of 20 need 180.
    QTest::newRow("gutters wider than the sheet") << 10 << 2 << 450;
    // The margins leave 1016 - 996 = 20 across, all of it taken by the one gutter. Cells of zero
    // width count as no room, so the limit itself must be refused.
    QTest::newRow("exactly the gutters") << 2 << 2 << 498;
    QTest::newRow("no column") << 0 << 2 << 100;
    QTest::newRow("margin past the middle") << 1 << 1 << 600;
  }
  void gridWithoutRoom() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, margin);
    // Cut marks are asked for so that the empty layout also proves none are drawn when there are
    // no cells to go around.
    TSheetOptions options = gridOf(columns, rows, 20);
    options.cutMarks = true;
    const TSheetLayout layout = LayoutSheet(PhotoWidth, PhotoHeight, margin, TRect{}, options);
    QVERIFY(layout.cells.isEmpty());
    QVERIFY(layout.cutMarks.isEmpty());
    QCOMPARE(CellsPerSheetText(layout), QStringLiteral("Aucune photo ne tient sur la feuille"));
  }

  // The file name's strip is taken from the bottom of each cell: 5 mm, a quarter of a tiny cell.
  void captions_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("cellsAcross");
    QTest::addColumn<int>("strip");
    QTest::newRow("large cells") << 2000 << 2 << 50;
    // Ten cells across 400 are 40 high, and a quarter of that is 10. The two rows below sit on
    // either side of the change: 200 / 4 is exactly 50, while 199 / 4 is cut down to 49.
    QTest::newRow("tiny cells") << 400 << 10 << 10;
    QTest::newRow("a cell 200 high") << 200 << 1 << 50;
    QTest::newRow("a cell 199 high") << 199 << 1 << 49;
  }
  void captions() {
    QFETCH(int, paper);
    QFETCH(int, cellsAcross);
    QFETCH(int, strip);
    TSheetOptions options = gridOf(cellsAcross, cellsAcross, 0);
    options.caption = true;
    // The same grid without captions is the reference: picture and strip together must cover
    // exactly the plain cell, with no gap between them and the width unchanged.
    const TSheetLayout plain = LayoutSheet(paper, paper, 0, TRect{}, gridOf(cellsAcross, cellsAcross, 0));
    const TSheetLayout layout = LayoutSheet(paper, paper, 0, TRect{}, options);
    QCOMPARE(layout.cells.size(), plain.cells.size());
    for (int i = 0; i < layout.cells.size(); ++i) {
      const TRect &cell = plain.cells[i].place;
      const TSheetCell &captioned = layout.cells[i];
      QCOMPARE(captioned.place, (TRect{cell.Left, cell.Top, cell.Right, cell.Bottom - strip}));
      QCOMPARE(captioned.captionPlace, (TRect{cell.Left, cell.Bottom - strip, cell.Right, cell.Bottom}));
    }
  }

  // Cells of the exact print size, as many as fit either way round, the grid centred inside the
  // margin; a cell in the printer's unprintable borders is left out.
  void fixedSize_data() {
    QTest::addColumn<int>("paperWidth");
    QTest::addColumn<int>("paperHeight");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("gutter");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<TRect>("printable");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<int>("lost");
    // Upright 2 x 3 = 6 of 35 x 45 on 10 x 15 paper; turned, 2 x 4 = 8.
    QTest::newRow("ID photos, borderless")
        << PhotoWidth << PhotoHeight << 0 << 0 << 350 << 450 << TRect{} << 2 << 4 << true << 0;
    // 956 x 1464 inside the margin: upright 2 x 3, turned 2 x 4 (4 x 350 + 3 x 20 = 1460).
    QTest::newRow("ID photos, 3 mm margin")
        << PhotoWidth << PhotoHeight << 30 << 20 << 350 << 450 << TRect{} << 2 << 4 << true << 0;
    // Inside the margin there is 2000 x 2870. Upright, two columns take 1798 and two rows 2560, so
    // four fit; turned, one column of 1270 and three rows of 889 give only three.
    QTest::newRow("9x13 on A4 stays upright")
        << A4Width << A4Height << 50 << 20 << 889 << 1270 << TRect{} << 2 << 2 << false << 0;
    QTest::newRow("13x18 on A4 turns") << A4Width << A4Height << 0 << 0 << 1270 << 1778 << TRect{} << 1 << 2 << true
                                       << 0;
    // Both ways round give the same count, and on a tie the cell is not turned. Only one column
    // fits, since two cells of 508 fill the 1016 and leave nothing for the gutter.
    QTest::newRow("square: as given") << PhotoWidth << PhotoHeight << 0 << 20 << 508 << 508 << TRect{} << 1 << 2
                                      << false << 0;
    // One cell needs no gutter, so a gutter of 20 must not stop a print that fills the paper
    // exactly.
    QTest::newRow("the print size of the paper")
        << PhotoWidth << PhotoHeight << 0 << 20 << 1016 << 1524 << TRect{} << 1 << 1 << false << 0;
    // Turned, the top row starts at 62 and the bottom one ends at 1462: both in the borders;
    // upright, 87 to 1437, all six print.
    QTest::newRow("borders turn the grid back")
        << PhotoWidth << PhotoHeight << 0 << 0 << 350 << 450 << TRect{0, 70, 1016, 1454} << 2 << 3 << false << 0;
    // Upright keeps only its middle row (2), turned its two middle rows (4).
    QTest::newRow("borders take two rows")
        << PhotoWidth << PhotoHeight << 0 << 0 << 350 << 450 << TRect{0, 100, 1016, 1424} << 2 << 2 << true << 4;
    // The margin of 30 already keeps the cells clear of borders of 25, so the result is the same
    // as without borders.
    QTest::newRow("borders inside the margin take nothing")
        << PhotoWidth << PhotoHeight << 30 << 20 << 350 << 450 << TRect{25, 25, 991, 1499} << 2 << 4 << true << 0;
    QTest::newRow("too large either way")
        << PhotoWidth << PhotoHeight << 0 << 0 << 1270 << 1778 << TRect{} << 0 << 0 << false << 0;
  }
  void fixedSize() {
    QFETCH(int, paperWidth);
    QFETCH(int, paperHeight);
    QFETCH(int, margin);
    QFETCH(int, gutter);
    QFETCH(int, cellWidth);
    QFETCH(int, cellHeight);
    QFETCH(TRect, printable);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, turned);
    QFETCH(int, lost);
    const TSheetLayout layout =
        LayoutSheet(paperWidth, paperHeight, margin, printable, fixedCells(cellWidth, cellHeight, gutter));
    QCOMPARE(layout.cells.size(), columns * rows);
    QCOMPARE(layout.lostToBorders, lost);
    QVERIFY(layout.cutMarks.isEmpty());
    // With no cells there is nothing to measure, and bounds() needs a first cell.
    if (layout.cells.isEmpty())
      return;
    QCOMPARE(int(lefts(layout).size()), columns);
    QCOMPARE(int(tops(layout).size()), rows);
    const int width = turned ? cellHeight : cellWidth;
    const int height = turned ? cellWidth : cellHeight;
    const TRect usable{margin, margin, paperWidth - margin, paperHeight - margin};
    // An empty printable area means that the printer's borders are not known or not wanted, so the
    // whole sheet counts as printable.
    const TRect canPrint = printable.Width() > 0 ? printable : TRect{0, 0, paperWidth, paperHeight};
    for (int i = 0; i < layout.cells.size(); ++i) {
      const TSheetCell &cell = layout.cells[i];
      QCOMPARE(cell.turned, turned);
      QCOMPARE(cell.place.Width(), width);
      QCOMPARE(cell.place.Height(), height);
      QCOMPARE(cell.captionPlace, TRect{});
      QVERIFY(cell.place.Left >= canPrint.Left && cell.place.Right <= canPrint.Right);
      QVERIFY(cell.place.Top >= canPrint.Top && cell.place.Bottom <= canPrint.Bottom);
      QVERIFY(cell.place.Left >= usable.Left && cell.place.Right <= usable.Right);
      QVERIFY(cell.place.Top >= usable.Top && cell.place.Bottom <= usable.Bottom);
      for (int j = 0; j < i; ++j)
        QVERIFY(!overlap(cell.place, layout.cells[j].place));
      if (i > 0) // reading order
        QVERIFY(cell.place.Top > layout.cells[i - 1].place.Top ||
                (cell.place.Top == layout.cells[i - 1].place.Top && cell.place.Left > layout.cells[i - 1].place.Left));
    }
    // Lost cells must leave no hole: what remains is still a block with the step of the full grid,
    // here the cell plus the gutter.
    QVERIFY(evenlySpaced(lefts(layout), width + gutter));
    QVERIFY(evenlySpaced(tops(layout), height + gutter));
    const TRect box = bounds(layout);
    // When borders take cells, the rest need not be centred and the free space can exceed a whole
    // row, so these checks hold only for a complete grid. One unit of difference is allowed
    // because an odd remainder cannot be halved.
    if (lost == 0) {
      // Centred, and no room for one more column or row.
      QVERIFY(qAbs((box.Left - usable.Left) - (usable.Right - box.Right)) <= 1);
      QVERIFY(qAbs((box.Top - usable.Top) - (usable.Bottom - box.Bottom)) <= 1);
      QVERIFY(usable.Width() - box.Width() < gutter + width);
      QVERIFY(usable.Height() - box.Height() < gutter + height);
    }
  }

  void cellsPerSheetText() {
    // Only the cells are set, so the short text also depends on a new layout starting with nothing
    // lost to the borders.
    TSheetLayout layout;
    layout.cells.resize(8);
    QCOMPARE(CellsPerSheetText(layout), QStringLiteral("8 par feuille"));
    // The turned grid has eight cells in four rows, 62 to 1462 down the sheet. The borders at 100
    // and 1424 take the first and last rows, which leaves four and four lost.
    const TSheetLayout taken =
        LayoutSheet(PhotoWidth, PhotoHeight, 0, TRect{0, 100, 1016, 1424}, fixedCells(350, 450, 0));
    QCOMPARE(CellsPerSheetText(taken), QStringLiteral("4 par feuille (4 de moins : bords de l'imprimante)"));
  }

  // One mark above and one below the cells for each distinct vertical edge, one left and one
  // right for each horizontal edge: a shared edge is one line to cut.
  void cutMarks_data() {
    QTest::addColumn<TDisposition>("disposition");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("gutter");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QList<int>>("ys");
    // A mark is 50 long when there is room, and otherwise takes what is left between the paper's
    // edge and its start, 10 away from the cells. A margin of 30 gives 20, and a margin of 10
    // gives 0, so no mark. For the fixed size the room counts from the cells, at 151 and 205, not
    // from the margin of 50.
    QTest::addColumn<int>("length"); // of the marks in the margin
    QTest::newRow("grid, shared edges") << TDisposition::Grid << 100 << 0 << QList<int>{100, 1050, 2000}
                                        << QList<int>{100, 1485, 2870} << 50;
    QTest::newRow("grid, gutters") << TDisposition::Grid << 100 << 20 << QList<int>{100, 1040, 1060, 2000}
                                   << QList<int>{100, 1475, 1495, 2870} << 50;
    QTest::newRow("grid, 3 mm margin") << TDisposition::Grid << 30 << 0 << QList<int>{30, 1050, 2070}
                                       << QList<int>{30, 1485, 2940} << 20;
    QTest::newRow("grid, margin of 1 mm") << TDisposition::Grid << 10 << 0 << QList<int>{} << QList<int>{} << 0;
    QTest::newRow("grid, borderless") << TDisposition::Grid << 0 << 20 << QList<int>{} << QList<int>{} << 0;
    // Two 9x13 across A4 and two down, 2 x 889 + 20 = 1798 wide and 2560 high, centred.
    QTest::newRow("fixed size") << TDisposition::FixedSize << 50 << 20 << QList<int>{151, 1040, 1060, 1949}
                                << QList<int>{205, 1475, 1495, 2765} << 50;
  }
  void cutMarks() {
    QFETCH(TDisposition, disposition);
    QFETCH(int, margin);
    QFETCH(int, gutter);
    QFETCH(QList<int>, xs);
    QFETCH(QList<int>, ys);
    QFETCH(int, length);
    TSheetOptions options = disposition == TDisposition::Grid ? gridOf(2, 2, gutter) : fixedCells(889, 1270, gutter);
    const TSheetLayout unmarked = LayoutSheet(A4Width, A4Height, margin, TRect{}, options);
    QVERIFY(unmarked.cutMarks.isEmpty());
    options.cutMarks = true;
    const TSheetLayout layout = LayoutSheet(A4Width, A4Height, margin, TRect{}, options);
    QCOMPARE(layout.cells.size(), 4);
    // Marks are placed against the outside of the whole block, not against each cell, so no mark
    // crosses a photo or a gutter.
    const TRect box = bounds(layout);
    QList<int> verticals, horizontals;
    for (const QLineF &mark : layout.cutMarks) {
      QVERIFY(mark.x1() == mark.x2() || mark.y1() == mark.y2());
      QCOMPARE(int(mark.length()), length);
      for (const QPointF &end : {mark.p1(), mark.p2()})
        QVERIFY(end.x() >= 0 && end.x() <= A4Width && end.y() >= 0 && end.y() <= A4Height);
      if (mark.x1() == mark.x2()) {
        verticals.append(int(mark.x1()));
        // The first point of a mark is the end nearest the cells, and the second must lie further
        // out. Which side of the box the first point is on tells a mark above from one below.
        const bool above = mark.y1() < box.Top;
        QCOMPARE(above ? box.Top - mark.y1() : mark.y1() - box.Bottom, 10.0);
        QVERIFY(above ? mark.y2() < mark.y1() : mark.y2() > mark.y1());
      } else {
        horizontals.append(int(mark.y1()));
        const bool left = mark.x1() < box.Left;
        QCOMPARE(left ? box.Left - mark.x1() : mark.x1() - box.Right, 10.0);
        QVERIFY(left ? mark.x2() < mark.x1() : mark.x2() > mark.x1());
      }
    }
    // Each edge twice: above and below, left and right.
    QList<int> twice;
    for (const int x : xs)
      twice << x << x;
    // The order in which marks are stored is not part of the contract, so both lists are sorted
    // before comparing. Duplicates are kept, so a shared edge marked once per cell would fail.
    std::sort(verticals.begin(), verticals.end());
    QCOMPARE(verticals, twice);
    twice.clear();
    for (const int y : ys)
      twice << y << y;
    std::sort(horizontals.begin(), horizontals.end());
    QCOMPARE(horizontals, twice);
  }

  // The cut marks go around what is printed: not around the cells the borders left out.
  void cutMarksSkipLostCells() {
    TSheetOptions options = fixedCells(350, 450, 0);
    options.cutMarks = true;
    const TSheetLayout layout = LayoutSheet(PhotoWidth, PhotoHeight, 0, TRect{0, 100, 1016, 1424}, options);
    QCOMPARE(layout.lostToBorders, 4);
    QList<qreal> ys;
    for (const QLineF &mark : layout.cutMarks)
      if (mark.y1() == mark.y2())
        ys.append(mark.y1());
    std::sort(ys.begin(), ys.end());
    // The kept rows run from 412 to 762 and from 762 to 1112. Each edge appears twice, for the
    // left and right marks, and the shared 762 counts as one edge; 62 and 1462, the edges of the
    // lost rows, must not appear.
    QCOMPARE(ys, (QList<qreal>{412, 412, 762, 762, 1112, 1112}));
  }

  void planSheets_data() {
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QList<QList<int>>>("sheets");
    QTest::newRow("10 photos, 4 a sheet")
        << 10 << 4 << 1 << false << QList<QList<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}};
    // Copies of a photo stay together, and sheets are cut from that one long sequence: 10 x 2 = 20
    // places make five sheets of four.
    QTest::newRow("two copies each") << 10 << 4 << 2 << false
                                     << QList<QList<int>>{
                                            {0, 0, 1, 1}, {2, 2, 3, 3}, {4, 4, 5, 5}, {6, 6, 7, 7}, {8, 8, 9, 9}};
    QTest::newRow("copies across sheets") << 2 << 4 << 3 << false << QList<QList<int>>{{0, 0, 0, 1}, {1, 1}};
    QTest::newRow("no copies counts as one") << 3 << 2 << 0 << false << QList<QList<int>>{{0, 1}, {2}};
    QTest::newRow("one per sheet") << 3 << 1 << 1 << false << QList<QList<int>>{{0}, {1}, {2}};
    // Filling repeats the first photo in every cell of a single sheet; the other four photos and
    // the three copies are ignored.
    QTest::newRow("fill the sheet") << 5 << 6 << 3 << true << QList<QList<int>>{{0, 0, 0, 0, 0, 0}};
    QTest::newRow("no photo") << 0 << 4 << 1 << false << QList<QList<int>>{};
    QTest::newRow("no photo to fill with") << 0 << 4 << 1 << true << QList<QList<int>>{};
    // A layout can have no cells at all, so zero per sheet must give an empty plan, whether
    // filling or not.
    QTest::newRow("no cell") << 3 << 0 << 1 << false << QList<QList<int>>{};
    QTest::newRow("no cell to fill") << 3 << 0 << 1 << true << QList<QList<int>>{};
  }
  void planSheets() {
    QFETCH(int, photos);
    QFETCH(int, perSheet);
    QFETCH(int, copies);
    QFETCH(bool, fill);
    QFETCH(QList<QList<int>>, sheets);
    QCOMPARE(PlanSheets(photos, perSheet, copies, fill), sheets);
  }
};

// The guiless main creates only a core application, so these tests run without a display; nothing
// here may use a widget.
QTEST_GUILESS_MAIN(TestSheet)
#include "test_sheet.moc"
