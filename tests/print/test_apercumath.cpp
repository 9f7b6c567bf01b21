// The preview's numbers: page and client sizes, zoom steps and limits, the zoom text, the
// fitted zoom, and where the window docks or centres.
#include "print/apercumath.h"
#include "print/printstate.h"

#include <QTest>

class TestApercuMath : public QObject {
  Q_OBJECT
private slots:
  void pageAndClientSizes_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QSize>("tenths");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("client");
    QTest::newRow("landscape 150 x 100") << true << 1.0f << QSize(1500, 1000) << QSize(454, 302) << QSize(486, 334);
    QTest::newRow("portrait 100 x 150") << false << 1.0f << QSize(1000, 1500) << QSize(302, 454) << QSize(334, 486);
    QTest::newRow("landscape at 0.2") << true << 0.2f << QSize(1500, 1000) << QSize(91, 60) << QSize(123, 92);
  }
  void pageAndClientSizes() {
    QFETCH(bool, landscape);
    QFETCH(float, zoom);
    QFETCH(QSize, tenths);
    QFETCH(QSize, page);
    QFETCH(QSize, client);
    TPrintState st(96.0);
    st.ShortSide = 1000;
    st.LongSide = 1500;
    st.Landscape = landscape;
    st.Zoom = zoom;
    st.Correction = 0.8f;
    QCOMPARE(PreviewPageTenths(st), tenths);
    QCOMPARE(PreviewPagePixels(st, tenths), page);
    QCOMPARE(PreviewClientSize(page), client);
  }

  void noPaperHasNoPage() {
    TPrintState st(96.0);
    st.Correction = 0.8f;
    QCOMPARE(PreviewClientSize(PreviewPagePixels(st, PreviewPageTenths(st))), QSize(32, 32));
  }

  void zoomStepsStopAtTheLimits() {
    // Five steps away from the user from 1.0 reach 0.2 and stay there.
    const float down[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.2f, 0.2f};
    float z = 1.0f;
    for (float expected : down) {
      z = ZoomedIn(z);
      QVERIFY2(qAbs(z - expected) < 1e-6f, qPrintable(QString::number(z, 'g', 9)));
    }
    QCOMPARE(z, kZoomMin);

    // Ten steps towards the user from 1.0 reach 3.0; one more keeps it.
    z = 1.0f;
    for (int i = 0; i < 10; ++i) {
      const float before = z;
      z = ZoomedOut(z);
      QVERIFY(z > before);
      QVERIFY(z <= kZoomMax);
    }
    QCOMPARE(z, kZoomMax);
    QCOMPARE(ZoomedOut(z), kZoomMax);

    // Above the limit (set by the fitting command) one step comes back to it at once.
    QCOMPARE(ZoomedOut(4.1f), kZoomMax);
    QCOMPARE(ZoomedIn(0.1f), kZoomMin);
  }

  void zoomStepsAreSinglePrecisionSums() {
    // 1.0 + 0.2 stored in single precision, then + 0.2 again: not the double 1.4.
    const float once = ZoomedOut(1.0f);
    QCOMPARE(once, 1.2f);
    QCOMPARE(ZoomedOut(once), static_cast<float>(static_cast<long double>(1.2f) + 0.2L));
  }

  void zoomText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QString>("text");
    QTest::newRow("french 1") << "fr_FR" << 1.0f << "zoom 1,00";
    QTest::newRow("french 0.2") << "fr_FR" << ZoomedIn(ZoomedIn(ZoomedIn(ZoomedIn(1.0f)))) << "zoom 0,20";
    QTest::newRow("french fitted") << "fr_FR" << 1.02768f << "zoom 1,03";
    QTest::newRow("english") << "en_US" << 2.6f << "zoom 2.60";
  }
  void zoomText() {
    QFETCH(QString, locale);
    QFETCH(float, zoom);
    QFETCH(QString, text);
    QCOMPARE(ZoomText(zoom, QLocale(locale)), text);
  }

  void printedResolution_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("crop");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level");
    // 6000 x 4000 on 150 x 100 mm (5.906 x 3.937 in): 1016 pixels per inch.
    QTest::newRow("24 MP photo") << QSize(6000, 4000) << true << 0 << 0 << 0 << 0 << "1016 ppp" << 0;
    // 600 x 400 over the same paper: 101.6; a 5 mm margin leaves 140 x 90 mm.
    QTest::newRow("small photo") << QSize(600, 400) << true << 0 << 0 << 0 << 0 << "102 ppp" << 1;
    QTest::newRow("margin") << QSize(600, 400) << true << 50 << 0 << 0 << 0 << "113 ppp" << 1;
    // Portrait paper, landscape photo: 100 mm across holds 600 pixels; cropped to fill, 150 mm
    // down holds 400.
    QTest::newRow("portrait paper") << QSize(600, 400) << false << 0 << 0 << 0 << 0 << "152 ppp" << 0;
    QTest::newRow("portrait paper, cropped") << QSize(600, 400) << false << 0 << 1 << 0 << 0 << "68 ppp" << 2;
    // Turned a quarter, the photo stands like the paper.
    QTest::newRow("portrait paper, turned") << QSize(600, 400) << false << 0 << 0 << 0 << 1 << "102 ppp" << 1;
    // Forced to 16:9, 600 x 337 (a band cut off): whole on 150 x 100 mm the width decides.
    QTest::newRow("16:9") << QSize(600, 400) << true << 0 << 0 << 2 << 0 << "102 ppp" << 1;
    QTest::newRow("16:9 cropped to fill") << QSize(600, 400) << true << 0 << 1 << 2 << 0 << "86 ppp" << 2;
    QTest::newRow("no room inside the margin") << QSize(600, 400) << true << 500 << 0 << 0 << 0 << "" << -1;
  }
  void printedResolution() {
    QFETCH(QSize, picture);
    QFETCH(bool, landscape);
    QFETCH(int, margin);
    QFETCH(int, crop);
    QFETCH(int, ratio);
    QFETCH(int, rotation);
    QFETCH(QString, text);
    QFETCH(int, level);
    TPrintState st(96.0);
    st.ShortSide = 1000;
    st.LongSide = 1500;
    st.Landscape = landscape;
    st.Margin = margin;
    st.Crop = quint8(crop);
    st.Ratio = quint8(ratio);
    st.Rotation = rotation;
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::gray);
    st.Source = image;
    st.Rebuild();
    const double ppp = PrintedResolution(st);
    QCOMPARE(ResolutionText(ppp), text);
    if (level >= 0)
      QCOMPARE(int(LevelOfResolution(ppp)), level);
  }

  void resolutionLevels() {
    QCOMPARE(LevelOfResolution(150), ResolutionLevel::Fine);
    QCOMPARE(LevelOfResolution(149.9), ResolutionLevel::Low);
    QCOMPARE(LevelOfResolution(100), ResolutionLevel::Low);
    QCOMPARE(LevelOfResolution(99.9), ResolutionLevel::VeryLow);
    QCOMPARE(ResolutionText(0), QString());
  }

  void fittedZoom() {
    // A 1280 x 1024 screen, a main window 646 wide, a landscape 150 x 100 mm page at 96 dpi.
    TPrintState st(96.0);
    const float z = FittedZoom(1280 - 646, 1024, 1500, 1000, st.ScreenScale);
    QVERIFY(qAbs(z - 634.0f / 616.929f) < 1e-4f);
    // The height would allow more (2.39); the width decides. The result is not clamped.
    QVERIFY(qAbs(FittedZoom(5000, 1024, 1500, 1000, st.ScreenScale) - 1024.0f / 427.953f) < 1e-4f);
    QVERIFY(FittedZoom(20000, 20000, 1500, 1000, st.ScreenScale) > kZoomMax);
    st.ShortSide = 1000;
    st.LongSide = 1500;
    st.Landscape = true;
    st.Zoom = z;
    st.Correction = 0.8f;
    QCOMPARE(PreviewPagePixels(st, PreviewPageTenths(st)), QSize(466, 311));
  }

  void positions() {
    QCOMPARE(CentredPosition(QSize(1280, 1024), QSize(486, 334)), QPoint(397, 345));
    QCOMPARE(CentredPosition(QSize(800, 600), QSize(801, 1001)), QPoint(0, -200));
  }

  void docking_data() {
    QTest::addColumn<QPoint>("preview");
    QTest::addColumn<QPoint>("expected");
    // The main window's right side is at 646 and its top at 100.
    QTest::newRow("out of sight to the right") << QPoint(1280, 0) << QPoint(646, 100);
    QTest::newRow("exactly against it") << QPoint(646, 300) << QPoint(646, 100);
    QTest::newRow("moved left by the user") << QPoint(645, 300) << QPoint(645, 300);
    QTest::newRow("over the main window") << QPoint(10, 10) << QPoint(10, 10);
  }
  void docking() {
    QFETCH(QPoint, preview);
    QFETCH(QPoint, expected);
    QCOMPARE(DockedPosition(preview, 646, 100), expected);
  }

  void recentring_data() {
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expected");
    QTest::newRow("fits") << 1024 << 200 << 600 << 200;
    QTest::newRow("just fits") << 1024 << 424 << 600 << 424;
    QTest::newRow("runs past the bottom") << 1024 << 500 << 600 << 212;
    QTest::newRow("taller than the screen") << 600 << 0 << 900 << 0;
  }
  void recentring() {
    QFETCH(int, screenHeight);
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, expected);
    QCOMPARE(RecentredTop(screenHeight, top, height), expected);
  }

  void wheelNotches_data() {
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<QList<int>>("notches");
    QTest::newRow("one notch each") << QList<int>{120, 120, -120} << QList<int>{1, 1, -1};
    QTest::newRow("two at once") << QList<int>{-240} << QList<int>{-2};
    QTest::newRow("touch pad parts") << QList<int>{40, 40, 40, 40} << QList<int>{0, 0, 1, 0};
    QTest::newRow("turning back drops the rest") << QList<int>{100, -30, -90} << QList<int>{0, 0, -1};
    QTest::newRow("horizontal only") << QList<int>{0, 0} << QList<int>{0, 0};
  }
  void wheelNotches() {
    QFETCH(QList<int>, reports);
    QFETCH(QList<int>, notches);
    WheelNotches wheel;
    QList<int> got;
    for (int r : reports)
      got << wheel.add(r);
    QCOMPARE(got, notches);
  }
};

QTEST_APPLESS_MAIN(TestApercuMath)
#include "test_apercumath.moc"
