// Placement arithmetic checked against the worked examples of the print page's geometry.
#include "print/geometry.h"

#include <QTest>

// Runs the free functions of the geometry header on tables of inputs and compares the results with
// numbers worked out by hand. Most tests are a pair: the method ending in _data lists the rows,
// and Qt Test then calls the method of the same name once per row, which fetches its columns by
// name and type. A column name or type must therefore agree in both halves. TRect is declared as a
// metatype here because several tables carry it as a column.
Q_DECLARE_METATYPE(TRect)

namespace {

// With the origin at 0, right and bottom are equal to the width and the height.
TRect sized(int w, int h) { return {0, 0, w, h}; }

// A landscape 150 x 100 mm page at 600 dpi with 100-pixel offsets on every side.
PrinterMetrics photoPaper600() {
  // The figures hang together: 150 mm at 600 dpi is 150 / 25.4 * 600 = 3543, and 100 mm is 2362.
  // Taking 100 pixels off both sides leaves 3343 x 2162 printable.
  PrinterMetrics m;
  m.physicalWidth = 3543;
  m.physicalHeight = 2362;
  m.physicalOffsetX = 100;
  m.physicalOffsetY = 100;
  m.horzRes = 3343;
  m.vertRes = 2162;
  m.logPixelsX = 600;
  m.logPixelsY = 600;
  return m;
}

} // namespace

class TestGeometry : public QObject {
  Q_OBJECT
private slots:
  void roundEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    // A half goes to the even neighbour, so 2.5 and 3.5 go opposite ways. Rounding halves away
    // from zero would give 3 and -3 for 2.5 and -2.5.
    QTest::newRow("2.5 goes down") << 2.5 << 2;
    QTest::newRow("3.5 goes up") << 3.5 << 4;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("453.54") << 453.54 << 454;
  }
  void roundEven() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(RoundEven(value), expected);
  }

  void tenthsToPixels_data() {
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    // There are 254 tenths of a millimetre in an inch, so pixels = tenths * dpi / 254: 50 * 600 /
    // 254 = 118.1, which gives 118. The 127 row lands on exactly 0.5, and in the last row 5000000
    // * 1200 no longer fits in 32 bits.
    QTest::newRow("5 mm at 600") << 50 << 600 << 118;
    QTest::newRow("3 mm at 600") << 30 << 600 << 71;
    QTest::newRow("150 mm at 600") << 1500 << 600 << 3543;
    QTest::newRow("half pixel to even: 127 at 1") << 127 << 1 << 0;
    QTest::newRow("large product") << 5000000 << 1200 << 23622047;
  }
  void tenthsToPixels() {
    QFETCH(int, tenths);
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QCOMPARE(TenthsToPixels(tenths, dpi), pixels);
  }

  void fitRect_data() {
    QTest::addColumn<TRect>("area");
    QTest::addColumn<TRect>("image");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<TRect>("expected");
    // The height limits the photo: 2362 * 4 / 3 = 3149 wide, and the 394 pixels left over are
    // shared, 197 on the left, so the right edge is 197 + 3149 = 3346.
    QTest::newRow("4:3 photo on landscape paper")
        << sized(3543, 2362) << sized(4000, 3000) << true << TRect{197, 0, 3346, 2362};
    QTest::newRow("16:9 in the picture panel") << sized(368, 208) << sized(1920, 1080) << true << TRect{0, 0, 368, 207};
    QTest::newRow("same aspect fills the area") << sized(300, 200) << sized(600, 400) << true << sized(300, 200);
    QTest::newRow("square, relative") << sized(300, 200) << sized(10, 10) << true << TRect{50, 0, 250, 200};
    // Not relative means that the area's own origin is added: the square starts 50 in from the
    // left, at 10 + 50 = 60, and keeps the top of 20.
    QTest::newRow("square, in the area's coordinates")
        << TRect{10, 20, 310, 220} << sized(10, 10) << false << TRect{60, 20, 260, 220};
    QTest::newRow("products beyond 32 bits")
        << sized(100000, 50000) << sized(60000, 60000) << true << TRect{25000, 0, 75000, 50000};
    QTest::newRow("empty image: equal products give the area")
        << sized(300, 200) << sized(0, 0) << true << sized(300, 200);
  }
  void fitRect() {
    QFETCH(TRect, area);
    QFETCH(TRect, image);
    QFETCH(bool, relative);
    QFETCH(TRect, expected);
    QCOMPARE(FitRect(area, image, relative), expected);
  }

  void cropRect_data() {
    QTest::addColumn<TRect>("area");
    QTest::addColumn<TRect>("image");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<TRect>("expected");
    // The result is the part of the image to keep, in image pixels. The paper's shape needs 4000 *
    // 2362 / 3543 = 2666.7 rows of the 3000, so 166.7 are cut at the top and at the bottom, giving
    // 167 and 2833.
    QTest::newRow("landscape photo, landscape paper")
        << sized(3543, 2362) << sized(4000, 3000) << true << TRect{0, 167, 4000, 2833};
    QTest::newRow("portrait photo, landscape paper")
        << sized(3543, 2362) << sized(3000, 4000) << true << TRect{0, 1000, 3000, 3000};
    QTest::newRow("square photo") << sized(300, 200) << sized(400, 400) << true << TRect{0, 67, 400, 333};
    QTest::newRow("same aspect keeps the whole image") << sized(300, 200) << sized(600, 400) << true << sized(600, 400);
    // Here the offset added is the image's own, not the area's: a 200-wide part of a 400-wide
    // image starts 100 in, at 5 + 100 = 105.
    QTest::newRow("wide image cut at the sides")
        << sized(100, 100) << TRect{5, 5, 405, 205} << false << TRect{105, 5, 305, 205};
    QTest::newRow("products beyond 32 bits")
        << sized(50000, 100000) << sized(60000, 60000) << true << TRect{15000, 0, 45000, 60000};
  }
  void cropRect() {
    QFETCH(TRect, area);
    QFETCH(TRect, image);
    QFETCH(bool, relative);
    QFETCH(TRect, expected);
    QCOMPARE(CropRect(area, image, relative), expected);
  }

  void printableRect_data() {
    QTest::addColumn<int>("topOffset");
    QTest::addColumn<int>("bottomGap");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("grow");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<TRect>("expected");
    // Positions count from the printable corner, not the paper's edge: the margin is 118 pixels,
    // less the offset of 100, so 18. The right edge is 3343 - 18 = 3325. A 3 mm margin is 71
    // pixels, so its corner falls outside at -29.
    QTest::newRow("5 mm fits") << 100 << 100 << 50 << false << true << TRect{18, 18, 3325, 2144};
    QTest::newRow("3 mm runs into the borders") << 100 << 100 << 30 << false << false << TRect{-29, -29, 3372, 2191};
    QTest::newRow("3 mm grown to the printable area") << 100 << 100 << 30 << true << true << TRect{0, 0, 3343, 2162};
    QTest::newRow("margin 0 grown") << 100 << 100 << 0 << true << true << TRect{0, 0, 3343, 2162};
    QTest::newRow("margin 0") << 100 << 100 << 0 << false << false << TRect{-100, -100, 3443, 2262};
    // Top offset 80 and a bottom strip of 120: 118 pixels no longer cover the bottom.
    QTest::newRow("bottom strip wider than the margin")
        << 80 << 120 << 50 << false << false << TRect{18, 38, 3325, 2124};
    // Grown, the vertical margin becomes the 120 of the bottom strip: the top is 120 - 80 = 40 and
    // the bottom 2162 - 40 = 2122. The sides, already wide enough, stay at 18.
    QTest::newRow("bottom strip, grown") << 80 << 120 << 50 << true << true << TRect{18, 40, 3325, 2122};
  }
  void printableRect() {
    QFETCH(int, topOffset);
    QFETCH(int, bottomGap);
    QFETCH(int, margin);
    QFETCH(bool, grow);
    QFETCH(bool, fits);
    QFETCH(TRect, expected);
    PrinterMetrics m = photoPaper600();
    m.physicalOffsetY = topOffset;
    // Derived so that the top offset, the printable height and the bottom gap add up to the
    // paper's height; for 80 and 120 it is 2162.
    m.vertRes = m.physicalHeight - topOffset - bottomGap;
    // Starts with unlikely values, so the comparison also proves that the rectangle is filled in
    // when the margin does not fit.
    TRect rect{1, 2, 3, 4};
    QCOMPARE(PrintableRect(m, margin, grow, rect), fits);
    QCOMPARE(rect, expected);
  }

  // The expected number is the short side the source photo must be decoded at. In the 16:9 row,
  // 2250 shaped rows shrink to 2000, so the 3000 source rows shrink alike to 2666.7; rounded up,
  // with one added, that is 2668.
  void printShortSide_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("crop");
    QTest::addColumn<double>("dotsPerPixel");
    QTest::addColumn<int>("shortSide");
    // Half the pixels fill the rectangle: half the short side, and one for the rounding.
    QTest::newRow("whole, half") << QSize(6000, 4000) << QSize(6000, 4000) << QRect(0, 0, 3000, 2000) << false << 1.0
                                 << 2001;
    QTest::newRow("whole, 300 dpi on 1200")
        << QSize(6000, 4000) << QSize(6000, 4000) << QRect(0, 0, 3000, 2000) << false << 0.25 << 501;
    // The rectangle's short side decides for a photo whole in a taller rectangle.
    QTest::newRow("whole, in a tall rectangle")
        << QSize(6000, 4000) << QSize(6000, 4000) << QRect(10, 10, 3000, 9000) << false << 1.0 << 2001;
    // Cropped, the part shown fills the rectangle: a square part of 4000 into 2000.
    QTest::newRow("cropped to a square") << QSize(6000, 4000) << QSize(6000, 4000) << QRect(0, 0, 2000, 2000) << true
                                         << 1.0 << 2001;
    QTest::newRow("turned a quarter") << QSize(6000, 4000) << QSize(4000, 6000) << QRect(0, 0, 2000, 3000) << false
                                      << 1.0 << 2001;
    // Brought to 16:9 (4000 x 2250) and cropped to a square: 2250 shaped rows into 2000.
    QTest::newRow("16:9, cropped") << QSize(4000, 3000) << QSize(4000, 2250) << QRect(0, 0, 2000, 2000) << true << 1.0
                                   << 2668;
    // Never more than the photo has.
    QTest::newRow("small photo") << QSize(600, 400) << QSize(600, 400) << QRect(0, 0, 3000, 2000) << false << 1.0
                                 << 400;
    QTest::newRow("no rectangle") << QSize(6000, 4000) << QSize(6000, 4000) << QRect() << false << 1.0 << 4000;
  }
  void printShortSide() {
    QFETCH(QSize, source);
    QFETCH(QSize, output);
    QFETCH(QRect, rect);
    QFETCH(bool, crop);
    QFETCH(double, dotsPerPixel);
    QFETCH(int, shortSide);
    QCOMPARE(PrintShortSide(source, output, TRect::fromQRect(rect), crop, dotsPerPixel), shortSide);
  }

  void printableRectWithoutPrinterLeavesTheRectangle() {
    TRect rect{1, 2, 3, 4};
    QVERIFY(!PrintableRect(std::nullopt, 50, true, rect));
    // The parentheses are needed: without them the macro would take the commas inside the braces
    // as separating its own arguments.
    QCOMPARE(rect, (TRect{1, 2, 3, 4}));
  }
};

QTEST_APPLESS_MAIN(TestGeometry)
#include "test_geometry.moc"
