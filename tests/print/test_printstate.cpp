// The image pipeline (forced aspect, quarter turns), the preview scale and the drawing paths.
#include "picturememoryseam.h"
#include "print/printstate.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <semaphore>

namespace {

// A 24-bit picture whose every pixel tells its own place: red = x, green = y.
QImage coordinates(int w, int h) {
  QImage img(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb(x, y, 7));
  return img;
}

QPoint placeOf(QRgb pixel) { return QPoint(qRed(pixel), qGreen(pixel)); }

// The bounding box of the pixels of `canvas` that are not white.
QRect paintedBox(const QImage &canvas) {
  QRect box;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (canvas.pixel(x, y) != qRgb(255, 255, 255))
        box |= QRect(x, y, 1, 1);
  return box;
}

// A photo shown from a reduced copy: `screen` at once, `full` from the worker thread.
TSourcePicture reducedPicture(const QImage &screen, const QImage &full, std::atomic<int> *decodes = nullptr) {
  return TSourcePicture{screen, full.size(), 24, [full, decodes](const std::atomic<bool> &) -> std::optional<QImage> {
                          if (decodes)
                            ++*decodes;
                          return full;
                        }};
}

} // namespace

class TestPrintState : public QObject {
  Q_OBJECT
private slots:
  void rebuildSizes_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("shaped");
    QTest::addColumn<QSize>("output");
    QTest::newRow("16:9 forced to 4:3") << QSize(1920, 1080) << 1 << 0 << QSize(1440, 1080) << QSize(1440, 1080);
    QTest::newRow("4:3 stays") << QSize(1600, 1200) << 1 << 0 << QSize(1600, 1200) << QSize(1600, 1200);
    QTest::newRow("4:3 forced to 16:9") << QSize(1600, 1200) << 2 << 0 << QSize(1600, 900) << QSize(1600, 900);
    QTest::newRow("portrait squeezed into 4:3")
        << QSize(3000, 4000) << 1 << 0 << QSize(3000, 2250) << QSize(3000, 2250);
    QTest::newRow("wide forced to 16:9") << QSize(2000, 900) << 2 << 0 << QSize(1600, 900) << QSize(1600, 900);
    QTest::newRow("4:3 then a quarter turn") << QSize(1920, 1080) << 1 << 1 << QSize(1440, 1080) << QSize(1080, 1440);
    QTest::newRow("half turn keeps the size") << QSize(300, 200) << 0 << 2 << QSize(300, 200) << QSize(300, 200);
    QTest::newRow("three quarter turns") << QSize(300, 200) << 0 << 3 << QSize(300, 200) << QSize(200, 300);
  }
  void rebuildSizes() {
    QFETCH(QSize, source);
    QFETCH(int, ratio);
    QFETCH(int, rotation);
    QFETCH(QSize, shaped);
    QFETCH(QSize, output);
    TPrintState st;
    st.Source = QImage(source, QImage::Format_RGB32);
    st.Source.fill(Qt::gray);
    st.Ratio = quint8(ratio);
    st.Rotation = rotation;
    st.Rebuild();
    QCOMPARE(st.Shaped.size(), shaped);
    QCOMPARE(st.Output.size(), output);
    QCOMPARE(st.Output.format(), QImage::Format_RGB888);
  }

  void rebuildRunsItsHookAndEmptiesForAnEmptySource() {
    TPrintState st;
    int runs = 0;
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

  void rebuildLaysTransparencyOnWhite() {
    TPrintState st;
    st.Source = QImage(2, 2, QImage::Format_ARGB32);
    st.Source.fill(Qt::transparent);
    st.Rebuild();
    QCOMPARE(st.Output.pixel(1, 1), qRgb(255, 255, 255));
  }

  void toScreen_data() {
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("pixels");
    QTest::newRow("150 mm") << 1500 << 454;
    QTest::newRow("100 mm") << 1000 << 302;
    QTest::newRow("5 mm") << 50 << 15;
  }
  void toScreen() {
    QFETCH(int, tenths);
    QFETCH(int, pixels);
    TPrintState st(96.0);
    QCOMPARE(st.ScreenScale, 0.37795275f);
    st.Zoom = 1.0f;
    st.Correction = 0.8f;
    QCOMPARE(st.ToScreen(tenths), pixels);
  }

  void rotate90MovesEveryPixel_data() {
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("size");
    // Where the pixel from column x, row y of a 5 x 3 picture lands, for (x, y) = (4, 0) and (0, 0).
    QTest::addColumn<QPoint>("topRightGoesTo");
    QTest::addColumn<QPoint>("topLeftGoesTo");
    QTest::newRow("0") << 0 << QSize(5, 3) << QPoint(4, 0) << QPoint(0, 0);
    QTest::newRow("90 counter-clockwise") << 90 << QSize(3, 5) << QPoint(0, 0) << QPoint(0, 4);
    QTest::newRow("180") << 180 << QSize(5, 3) << QPoint(0, 2) << QPoint(4, 2);
    QTest::newRow("270 clockwise") << 270 << QSize(3, 5) << QPoint(2, 4) << QPoint(2, 0);
    QTest::newRow("450 is 90") << 450 << QSize(3, 5) << QPoint(0, 0) << QPoint(0, 4);
  }
  void rotate90MovesEveryPixel() {
    QFETCH(int, angle);
    QFETCH(QSize, size);
    QFETCH(QPoint, topRightGoesTo);
    QFETCH(QPoint, topLeftGoesTo);
    const QImage src = coordinates(5, 3);
    const QImage out = Rotate90(angle, src);
    QCOMPARE(out.size(), size);
    QCOMPARE(out.format(), QImage::Format_RGB888);
    QCOMPARE(placeOf(out.pixel(topRightGoesTo)), QPoint(4, 0));
    QCOMPARE(placeOf(out.pixel(topLeftGoesTo)), QPoint(0, 0));
    // Every pixel lands exactly once: four turns of 90 give the picture back.
    QImage back = src;
    for (int i = 0; i < 4; ++i)
      back = Rotate90(90, back);
    QCOMPARE(back, src);
  }

  void rotate90Refuses() {
    const QImage eightBits(4, 4, QImage::Format_Indexed8);
    try {
      Rotate90(90, eightBits);
      QFAIL("an 8-bit bitmap was turned");
    } catch (const EBitmapError &e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("On ne peut faire tourner que des bitmaps en 24 bits"));
    }
    for (int angle : {45, -90}) {
      try {
        Rotate90(angle, coordinates(2, 2));
        QFAIL("a wrong angle was accepted");
      } catch (const EBitmapError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Rotate90:  Angle not positive multiple of 90 degrees"));
      }
    }
  }

  // The screen works on the reduced copy; every size the program shows or computes with is the
  // full picture's, and the full stages read back the full picture's pixels, turned as Rotate90
  // turns them.
  void reducedCopyKeepsTheFullGeometry_data() {
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("rotation");
    QTest::newRow("own aspect") << 0 << 0;
    QTest::newRow("4:3, quarter turn") << 1 << 1;
    QTest::newRow("16:9, half turn") << 2 << 2;
    QTest::newRow("own aspect, three quarters") << 0 << 3;
  }
  void reducedCopyKeepsTheFullGeometry() {
    QFETCH(int, ratio);
    QFETCH(int, rotation);
    const QImage full = coordinates(240, 160);
    TPrintState st;
    std::atomic<int> decodes{0};
    st.SetSource(reducedPicture(full.scaled(60, 40), full, &decodes));
    st.Ratio = quint8(ratio);
    st.Rotation = rotation;
    st.Rebuild();
    QCOMPARE(st.SourceDepth, 24);
    QCOMPARE(st.ScreenSource().size(), QSize(60, 40));
    const QSize shaped = ShapedSize(240, 160, ratio);
    QCOMPARE(st.Source.size(), QSize(240, 160));
    QCOMPARE(st.Shaped.size(), shaped);
    QCOMPARE(st.Output.size(), rotation % 2 ? shaped.transposed() : shaped);

    // The full stages: the worker's picture, shaped and turned.
    QCOMPARE(st.Source.get().size(), QSize(240, 160));
    QCOMPARE(placeOf(st.Source.pixel(200, 100)), QPoint(200, 100));
    QCOMPARE(decodes.load(), 1);
    const QImage output = st.Output;
    QCOMPARE(output.format(), QImage::Format_RGB888);
    QCOMPARE(output, Rotate90(rotation * 90, st.Shaped));
    QCOMPARE(st.PrintOutput().format(), QImage::Format_RGB32);
    QCOMPARE(st.PrintOutput().convertToFormat(QImage::Format_RGB888), output);
  }

  // Short of memory for the photo's shape or turn at full resolution, the state says so for
  // printing and saving, and hands over an empty picture rather than the photo unshaped or
  // unturned; the picture as read is still copied. Once memory is there again, the next reading
  // makes it.
  void shapeOrTurnShortOfMemory_data() {
    QTest::addColumn<bool>("whole"); // the picture given whole rather than from a reduced copy
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("rotation");
    QTest::newRow("quarter turn") << false << 0 << 1;
    QTest::newRow("4:3") << false << 1 << 0;
    QTest::newRow("three quarters, picture given whole") << true << 0 << 3;
  }
  void shapeOrTurnShortOfMemory() {
    QFETCH(bool, whole);
    QFETCH(int, ratio);
    QFETCH(int, rotation);
    const QImage full = coordinates(240, 160);
    TPrintState st;
    // The reduced copy's 2400 pixels are made; the full picture's 34080 or 38400 are not.
    PictureMemoryTestSeam::Short shortOfMemory(30000);
    if (whole)
      st.SetSource(TSourcePicture{full, full.size(), 24, {}});
    else
      st.SetSource(reducedPicture(full.scaled(60, 40), full));
    st.Ratio = quint8(ratio);
    st.Rotation = rotation;
    st.Rebuild();
    QVERIFY(!st.FullPictureMissing());
    const QString name = QStringLiteral("photo.tif");
    QCOMPARE(st.FullResolutionProblem(name, TFullPictureUse::Print),
             FullOutputMissingMessage(name, TFullPictureUse::Print));
    QCOMPARE(st.FullResolutionProblem(name, TFullPictureUse::Save),
             FullOutputMissingMessage(name, TFullPictureUse::Save));
    QVERIFY(st.PrintOutput().isNull());
    QVERIFY(st.Output.get().isNull());
    QCOMPARE(st.FullResolutionProblem(name, TFullPictureUse::Copy), QString());
    QCOMPARE(st.Source.get(), full);

    PictureMemoryTestSeam::SetRefusedFrom(0);
    QCOMPARE(st.FullResolutionProblem(name, TFullPictureUse::Print), QString());
    QCOMPARE(st.FullResolutionProblem(name, TFullPictureUse::Save), QString());
    const QSize shaped = ShapedSize(240, 160, ratio);
    QCOMPARE(st.PrintOutput().size(), rotation % 2 ? shaped.transposed() : shaped);
    QCOMPARE(st.Output.get(), Rotate90(rotation * 90, st.Shaped));
  }

  // A new image abandons the decode still running for the one before; its late result never
  // replaces the new image, and the state can be destroyed while a decode runs.
  void newImageAbandonsTheRunningDecode() {
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    {
      TPrintState st;
      st.SetSource(TSourcePicture{coordinates(30, 20), QSize(300, 200), 24,
                                  [&](const std::atomic<bool> &cancel) -> std::optional<QImage> {
                                    started = true;
                                    while (!cancel)
                                      QThread::msleep(1);
                                    sawCancel = true;
                                    return coordinates(300, 200);
                                  }});
      QTRY_VERIFY(started.load());
      const QImage second = coordinates(80, 60).scaled(160, 120);
      st.SetSource(reducedPicture(coordinates(80, 60), second));
      st.Rebuild();
      QCOMPARE(st.Source.get(), second);
      QTRY_VERIFY(sawCancel.load());

      // A third image whose decode fails: the reduced copy, enlarged, stands in at full size.
      st.SetSource(TSourcePicture{coordinates(30, 20), QSize(90, 60), 24,
                                  [](const std::atomic<bool> &) -> std::optional<QImage> { return std::nullopt; }});
      st.Rebuild();
      QCOMPARE(st.Source.get().size(), QSize(90, 60));
      QCOMPARE(st.Output.size(), QSize(90, 60));

      // One more, left running at the end.
      started = false;
      sawCancel = false;
      st.SetSource(TSourcePicture{coordinates(30, 20), QSize(300, 200), 24,
                                  [&](const std::atomic<bool> &cancel) -> std::optional<QImage> {
                                    started = true;
                                    while (!cancel)
                                      QThread::msleep(1);
                                    sawCancel = true;
                                    return std::nullopt;
                                  }});
      QTRY_VERIFY(started.load());
    }
    QVERIFY(sawCancel.load());
  }

  // The picture's state: ScreenReady while its full picture is decoded, then FullReady or
  // Failed, announced once on this thread, also when printing or saving took the picture first.
  void pictureStateFollowsTheDecode_data() {
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<bool>("takenFirst");
    QTest::addColumn<TPictureState>("ended");
    QTest::newRow("decoded") << true << false << TPictureState::FullReady;
    QTest::newRow("decode failed") << false << false << TPictureState::Failed;
    QTest::newRow("decoded, waited for") << true << true << TPictureState::FullReady;
    QTest::newRow("decode failed, waited for") << false << true << TPictureState::Failed;
  }
  void pictureStateFollowsTheDecode() {
    QFETCH(bool, decodes);
    QFETCH(bool, takenFirst);
    QFETCH(TPictureState, ended);
    const QImage full = coordinates(240, 160);
    TPrintState st;
    QSignalSpy spy(&st, &TPrintState::PictureStateChange);
    auto gate = std::make_shared<std::binary_semaphore>(0);
    st.SetSource(TSourcePicture{full.scaled(60, 40), full.size(), 24,
                                [gate, decodes, full](const std::atomic<bool> &) -> std::optional<QImage> {
                                  gate->acquire();
                                  if (!decodes)
                                    return std::nullopt;
                                  return full;
                                }});
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<TPictureState>(), TPictureState::ScreenReady);
    QCOMPARE(st.PictureState(), TPictureState::ScreenReady);
    st.Rebuild();
    QCOMPARE(st.PictureState(), TPictureState::ScreenReady);
    gate->release();
    if (takenFirst) {
      QCOMPARE(st.FullPictureMissing(), !decodes);
      QCOMPARE(st.PictureState(), ended);
      QVERIFY(spy.isEmpty()); // announced from the event loop, not from inside the wait
    }
    QVERIFY(spy.wait());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<TPictureState>(), ended);
    QCOMPARE(st.PictureState(), ended);
    QCOMPARE(st.FullPictureMissing(), !decodes);
    QCOMPARE(st.Source.get().size(), full.size());
    if (decodes)
      QCOMPARE(st.Source.get(), full);
  }

  // A picture given whole is ready at once; a decode abandoned for it reports nothing.
  void anAbandonedDecodeReportsNothing() {
    TPrintState st;
    QSignalSpy spy(&st, &TPrintState::PictureStateChange);
    auto gate = std::make_shared<std::binary_semaphore>(0);
    st.SetSource(TSourcePicture{coordinates(30, 20), QSize(300, 200), 24,
                                [gate](const std::atomic<bool> &) -> std::optional<QImage> {
                                  gate->acquire();
                                  return coordinates(300, 200);
                                }});
    st.Source = coordinates(50, 40);
    QCOMPARE(st.PictureState(), TPictureState::FullReady);
    gate->release();
    // One worker decodes one picture after another, and their ends come in that order: once
    // the next photo's end is announced, the abandoned one's has come and gone.
    const QImage next = coordinates(120, 80);
    st.SetSource(reducedPicture(next.scaled(30, 20), next));
    QVERIFY(spy.wait());
    QList<TPictureState> seen;
    for (const QList<QVariant> &signal : spy)
      seen << signal.at(0).value<TPictureState>();
    QCOMPARE(seen, (QList<TPictureState>{TPictureState::ScreenReady, TPictureState::FullReady,
                                         TPictureState::ScreenReady, TPictureState::FullReady}));
    QCOMPARE(st.Source.get(), next);
  }

  // While full decodes are held, none runs ahead: a picture read is made then, one replaced is
  // never made, and the last one starts once the hold ends.
  void heldFullDecodesRunOnlyWhenNeeded() {
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    std::atomic<int> third{0};
    TPrintState st;
    st.HoldFullDecodes(true);
    st.SetSource(reducedPicture(coordinates(60, 40), coordinates(240, 160), &first));
    const QImage secondFull = coordinates(80, 60).scaled(160, 120);
    st.SetSource(reducedPicture(coordinates(80, 60), secondFull, &second));
    st.Rebuild();
    QCOMPARE(st.Source.get(), secondFull);
    QCOMPARE(second.load(), 1);
    st.SetSource(reducedPicture(coordinates(30, 20), coordinates(90, 60), &third));
    st.HoldFullDecodes(false);
    QTRY_COMPARE(third.load(), 1);
    st.WaitForSource();
    QCOMPARE(first.load(), 0);
    QCOMPARE(st.Source.get().size(), QSize(90, 60));
  }

  // A reduced copy drawn where the full picture would be: the rectangles come from the full size.
  void reducedDrawnWhereTheFullOneIs_data() {
    QTest::addColumn<bool>("crop");
    QTest::newRow("whole") << false;
    QTest::newRow("cropped") << true;
  }
  void reducedDrawnWhereTheFullOneIs() {
    QFETCH(bool, crop);
    // 601 x 300 fitted into 100 x 50 is 100 x 49; its 60 x 30 copy alone would give 100 x 50.
    const QImage full = coordinates(601, 300);
    TPrintState st;
    const TRect area{10, 10, 110, 60};
    QImage fromFull(130, 80, QImage::Format_RGB32);
    fromFull.fill(Qt::white);
    QImage fromReduced = fromFull;
    {
      QPainter p(&fromFull);
      st.DrawImage(p, area, full, crop);
    }
    {
      QPainter p(&fromReduced);
      st.DrawReduced(p, area, full.scaled(60, 30), full.size(), crop);
    }
    QCOMPARE(paintedBox(fromReduced), paintedBox(fromFull));
    QCOMPARE(paintedBox(fromReduced), crop ? QRect(10, 10, 100, 50) : QRect(10, 10, 100, 49));
  }

  // The preview draws the reduced copy into the rectangles that the full picture gives.
  void screenOutputTakesTheFullRectangles_data() {
    QTest::addColumn<bool>("crop");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QRect>("expected");
    // 601 x 300 fitted into 100 x 50 is 100 x 49 (the copy alone would give 100 x 50); turned,
    // 24 x 50 centred (the copy alone: 25 x 50 at 47).
    QTest::newRow("whole") << false << 0 << QRect(10, 10, 100, 49);
    QTest::newRow("whole, turned") << false << 1 << QRect(48, 10, 24, 50);
    QTest::newRow("cropped") << true << 0 << QRect(10, 10, 100, 50);
  }
  void screenOutputTakesTheFullRectangles() {
    QFETCH(bool, crop);
    QFETCH(int, rotation);
    QFETCH(QRect, expected);
    // 601 x 300 is not quite 2:1; its 1/10 copy is: the rectangles must come from the full size.
    QImage full(601, 300, QImage::Format_RGB32);
    full.fill(Qt::red);
    TPrintState st;
    st.SetSource(reducedPicture(full.scaled(60, 30), full));
    st.Rotation = rotation;
    st.Rebuild();
    const TRect area{10, 10, 110, 60};
    QImage canvas(130, 80, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
      QPainter p(&canvas);
      st.DrawScreenOutput(p, area, crop);
    }
    QCOMPARE(paintedBox(canvas), expected);
  }

  void drawImageFitsOrCropsOnScreen() {
    TPrintState st;
    // A 4 x 2 picture, left half red, right half blue, drawn into a 40 x 40 square.
    QImage pic(4, 2, QImage::Format_RGB888);
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 2; ++y)
        pic.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    QImage canvas(60, 60, QImage::Format_RGB32);

    canvas.fill(Qt::white);
    {
      QPainter p(&canvas);
      st.DrawImage(p, TRect{10, 10, 50, 50}, pic, false);
    }
    // Whole: a 40 x 20 band centred vertically, white above and below.
    QCOMPARE(canvas.pixel(30, 15), qRgb(255, 255, 255));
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
    QCOMPARE(canvas.pixel(48, 48), qRgb(0, 0, 255));
    QCOMPARE(canvas.pixel(5, 30), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(55, 30), qRgb(255, 255, 255));

    // Painting the same part at the same size again reuses the scaled copy.
    const qint64 copy = st.ScreenCopyImage().cacheKey();
    {
      QPainter p(&canvas);
      st.DrawImage(p, TRect{10, 10, 50, 50}, pic, true);
    }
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
#include "test_printstate.moc"
