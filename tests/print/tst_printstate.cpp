// The image pipeline (forced aspect, quarter turns), the preview scale and the drawing paths.
#include "print/printstate.h"

#include <QPainter>
#include <QTest>

namespace {

// A 24-bit picture whose every pixel tells its own place: red = x, green = y.
QImage coordinates(int w, int h)
{
  // Width and height must stay at or below 256: qRgb keeps eight bits per channel, so x = 256
  // would read back as 0 and two columns would claim the same place.
  QImage img(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb(x, y, 7));
  return img;
}

QPoint placeOf(QRgb pixel) { return QPoint(qRed(pixel), qGreen(pixel)); }

} // namespace

// Qt Test runs a slot named after another with "_data" first and then calls the other once per
// row, where QFETCH picks up the columns by name and type.
class TestPrintState : public QObject {
  Q_OBJECT
private slots:
  void rebuildSizes_data()
  {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("shaped");
    QTest::addColumn<QSize>("output");
    // Ratio 1 asks for 4:3, 2 for 16:9, and 0 leaves the shape alone. The side that is too long
    // shrinks and the other stays: 1080 * 4 / 3 = 1440 here, and for the 3000 x 4000 portrait 3000
    // * 3 / 4 = 2250. Shaped is the size before the turn, Output the size after it, so an odd
    // number of quarter turns swaps the sides in Output alone.
    QTest::newRow("16:9 forced to 4:3") << QSize(1920, 1080) << 1 << 0 << QSize(1440, 1080) << QSize(1440, 1080);
    QTest::newRow("4:3 stays") << QSize(1600, 1200) << 1 << 0 << QSize(1600, 1200) << QSize(1600, 1200);
    QTest::newRow("4:3 forced to 16:9") << QSize(1600, 1200) << 2 << 0 << QSize(1600, 900) << QSize(1600, 900);
    QTest::newRow("portrait squeezed into 4:3") << QSize(3000, 4000) << 1 << 0 << QSize(3000, 2250) << QSize(3000, 2250);
    QTest::newRow("wide forced to 16:9") << QSize(2000, 900) << 2 << 0 << QSize(1600, 900) << QSize(1600, 900);
    QTest::newRow("4:3 then a quarter turn") << QSize(1920, 1080) << 1 << 1 << QSize(1440, 1080) << QSize(1080, 1440);
    QTest::newRow("half turn keeps the size") << QSize(300, 200) << 0 << 2 << QSize(300, 200) << QSize(300, 200);
    QTest::newRow("three quarter turns") << QSize(300, 200) << 0 << 3 << QSize(300, 200) << QSize(200, 300);
  }
  void rebuildSizes()
  {
    QFETCH(QSize, source);
    QFETCH(int, ratio);
    QFETCH(int, rotation);
    QFETCH(QSize, shaped);
    QFETCH(QSize, output);
    TPrintState st;
    // The source has 32 bits per pixel on purpose, so the format check at the end shows that
    // Rebuild also converts to 24 bits, the depth Rotate90 insists on.
    st.Source = QImage(source, QImage::Format_RGB32);
    st.Source.fill(Qt::gray);
    st.Ratio = quint8(ratio);
    st.Rotation = rotation;
    st.Rebuild();
    QCOMPARE(st.Shaped.size(), shaped);
    QCOMPARE(st.Output.size(), output);
    QCOMPARE(st.Output.format(), QImage::Format_RGB888);
  }

  void rebuildRunsItsHookAndEmptiesForAnEmptySource()
  {
    TPrintState st;
    int runs = 0;
    // The hook has to run for the emptying too, hence two runs: a listener that was not told would
    // go on showing the old picture.
    st.OnRebuilt = [&] { ++runs; };
    st.Source = coordinates(4, 3);
    st.Rebuild();
    QVERIFY(!st.Output.isNull());
    st.Source = QImage();
    st.Rebuild();
    QVERIFY(st.Shaped.isNull());
    QVERIFY(st.Output.isNull());
    QCOMPARE(runs, 2);
  }

  void rebuildLaysTransparencyOnWhite()
  {
    TPrintState st;
    // The 24-bit output has no alpha, and Qt::transparent has zero in its colour channels as well,
    // so merely dropping the alpha would give black instead of white.
    st.Source = QImage(2, 2, QImage::Format_ARGB32);
    st.Source.fill(Qt::transparent);
    st.Rebuild();
    QCOMPARE(st.Output.pixel(1, 1), qRgb(255, 255, 255));
  }

  void toScreen_data()
  {
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("pixels");
    // Lengths are tenths of a millimetre. 1500 * 0.37795275 * 0.8 = 453.54 gives 454, which tells
    // rounding to nearest from truncation; 1000 gives 302.36, hence 302.
    QTest::newRow("150 mm") << 1500 << 454;
    QTest::newRow("100 mm") << 1000 << 302;
    QTest::newRow("5 mm") << 50 << 15;
  }
  void toScreen()
  {
    QFETCH(int, tenths);
    QFETCH(int, pixels);
    TPrintState st(96.0);
    // 96 dots per inch over 254 tenths of a millimetre per inch.
    QCOMPARE(st.ScreenScale, 0.37795275f);
    st.Zoom = 1.0f;
    st.Correction = 0.8f;
    QCOMPARE(st.ToScreen(tenths), pixels);
  }

  void rotate90MovesEveryPixel_data()
  {
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("size");
    // Where the pixel from column x, row y of a 5 x 3 picture lands, for (x, y) = (4, 0) and (0, 0).
    QTest::addColumn<QPoint>("topRightGoesTo");
    QTest::addColumn<QPoint>("topLeftGoesTo");
    QTest::newRow("0") << 0 << QSize(5, 3) << QPoint(4, 0) << QPoint(0, 0);
    // A turn of 90 sends (x, y) to (y, 4 - x), so (4, 0) lands on (0, 0) and (0, 0) on (0, 4). A
    // turn of 270 sends it to (2 - y, x), and 180 to (4 - x, 2 - y).
    QTest::newRow("90 counter-clockwise") << 90 << QSize(3, 5) << QPoint(0, 0) << QPoint(0, 4);
    QTest::newRow("180") << 180 << QSize(5, 3) << QPoint(0, 2) << QPoint(4, 2);
    QTest::newRow("270 clockwise") << 270 << QSize(3, 5) << QPoint(2, 4) << QPoint(2, 0);
    QTest::newRow("450 is 90") << 450 << QSize(3, 5) << QPoint(0, 0) << QPoint(0, 4);
  }
  void rotate90MovesEveryPixel()
  {
    QFETCH(int, angle);
    QFETCH(QSize, size);
    QFETCH(QPoint, topRightGoesTo);
    QFETCH(QPoint, topLeftGoesTo);
    const QImage src = coordinates(5, 3);
    const QImage out = Rotate90(angle, src);
    QCOMPARE(out.size(), size);
    QCOMPARE(out.format(), QImage::Format_RGB888);
    // The size alone cannot tell 90 from 270. Two neighbouring corners together with the size fix
    // the placement, so a mirrored picture fails as well.
    QCOMPARE(placeOf(out.pixel(topRightGoesTo)), QPoint(4, 0));
    QCOMPARE(placeOf(out.pixel(topLeftGoesTo)), QPoint(0, 0));
    // Every pixel lands exactly once: four turns of 90 give the picture back.
    QImage back = src;
    for (int i = 0; i < 4; ++i)
      back = Rotate90(90, back);
    QCOMPARE(back, src);
  }

  void rotate90Refuses()
  {
    const QImage eightBits(4, 4, QImage::Format_Indexed8);
    // QFAIL leaves the slot at once, so the test goes on only when the exception was thrown.
    try {
      Rotate90(90, eightBits);
      QFAIL("an 8-bit bitmap was turned");
    } catch (const EBitmapError &e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("On ne peut faire tourner que des bitmaps en 24 bits"));
    }
    // 45 is positive but no multiple of 90, and -90 is a multiple but not positive, so each breaks
    // one half of the rule. The picture is in 24 bits, which leaves the angle as the one reason to
    // refuse.
    for (int angle : {45, -90}) {
      try {
        Rotate90(angle, coordinates(2, 2));
        QFAIL("a wrong angle was accepted");
      } catch (const EBitmapError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Rotate90:  Angle not positive multiple of 90 degrees"));
      }
    }
  }

  void drawImageFitsOrCropsOnScreen()
  {
    TPrintState st;
    // A 4 x 2 picture, left half red, right half blue, drawn into a 40 x 40 square.
    QImage pic(4, 2, QImage::Format_RGB888);
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 2; ++y)
        pic.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    QImage canvas(60, 60, QImage::Format_RGB32);

    canvas.fill(Qt::white);
    {
      // The inner scope ends the painter before the canvas is read or filled again; a QImage
      // should not be changed directly while a painter is active on it.
      QPainter p(&canvas);
      st.DrawImage(p, TRect{10, 10, 50, 50}, pic, false);
    }
    // Whole: a 40 x 20 band centred vertically, white above and below.
    QCOMPARE(canvas.pixel(30, 15), qRgb(255, 255, 255));
    // The rectangle holds left, top, right and bottom, so it is 40 wide. The scale is 40 / 4 = 10
    // and the band covers y from 20 to 40: row 30 is inside, rows 15 and 45 are outside.
    QCOMPARE(canvas.pixel(15, 30), qRgb(255, 0, 0));
    QCOMPARE(canvas.pixel(45, 30), qRgb(0, 0, 255));
    QCOMPARE(canvas.pixel(30, 45), qRgb(255, 255, 255));

    canvas.fill(Qt::white);
    {
      QPainter p(&canvas);
      st.DrawImage(p, TRect{10, 10, 50, 50}, pic, true);
    }
    // Cropped: the middle square fills the rectangle, nothing outside it.
    QCOMPARE(canvas.pixel(12, 12), qRgb(255, 0, 0));
    // The crop keeps columns 1 and 2 of the picture, one red and one blue, enlarged 20 times.
    // Points near two opposite corners show that the square is filled to its edges.
    QCOMPARE(canvas.pixel(48, 48), qRgb(0, 0, 255));
    QCOMPARE(canvas.pixel(5, 30), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(55, 30), qRgb(255, 255, 255));

    // Painting the same part at the same size again reuses the scaled copy.
    const qint64 copy = st.ScreenCopyImage().cacheKey();
    {
      QPainter p(&canvas);
      st.DrawImage(p, TRect{10, 10, 50, 50}, pic, true);
    }
    // QImage gives a new cache key when its contents are replaced or modified, so an equal key
    // means that the second drawing did not scale again.
    QCOMPARE(st.ScreenCopyImage().cacheKey(), copy);

    canvas.fill(Qt::white);
    {
      QPainter p(&canvas);
      st.DrawImage(p, TRect{40, 40, 20, 20}, pic, false); // no positive size: nothing drawn
    }
    QCOMPARE(canvas.pixel(30, 30), qRgb(255, 255, 255));
  }
};

QTEST_MAIN(TestPrintState)
#include "tst_printstate.moc"
