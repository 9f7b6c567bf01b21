// What the print jobs hand the printer: titles, the custom paper, the metrics read from a page
// layout (borders turned in landscape), and the two looks of the print button.
#include "print/printsetup.h"

#include <QTest>

namespace {

// A colour as the program's form files give it: one integer, blue in the high byte.
QColor FromColourValue(int value) { return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff); }

QPageLayout PhotoLayout(QPageLayout::Orientation orientation, const QMarginsF &minimum) {
  QPageLayout layout(CustomPaperSize(1050, 1650), orientation, QMarginsF(), QPageLayout::Point, minimum);
  layout.setMinimumMargins(minimum);
  return layout;
}

} // namespace

class TestPrintSetup : public QObject {
  Q_OBJECT
private slots:
  void texts() {
    QCOMPARE(JobTitle(QStringLiteral("plage.jpg")), QStringLiteral("Tolvane imprime plage.jpg"));
    QCOMPARE(JobTitle(PastedJobName()), QStringLiteral("Tolvane imprime Image collée"));
    QCOMPARE(JobTitle(QStringLiteral("%1 et %2.png")), QStringLiteral("Tolvane imprime %1 et %2.png"));
    QCOMPARE(PrintAllQuestion(3), QStringLiteral("Voulez-vous vraiment imprimer ces 3 images ?"));
    QCOMPARE(OverflowQuestion(),
             QStringLiteral("L'image déborde sur des zones non imprimables.\r\nVoulez-vous augmenter la marge "
                            "jusqu'à avoir une image bien centrée sur le papier ?"));
  }

  void customPaper_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QSizeF>("millimetres");
    QTest::newRow("short side first") << 1050 << 1650 << QSizeF(105, 165);
    QTest::newRow("long side first") << 1650 << 1050 << QSizeF(105, 165);
    QTest::newRow("tenths kept") << 899 << 1271 << QSizeF(89.9, 127.1);
  }
  void customPaper() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QSizeF, millimetres);
    const QPageSize size = CustomPaperSize(a, b);
    QVERIFY(size.isValid());
    QCOMPARE(size.size(QPageSize::Millimeter), millimetres);
    QCOMPARE(size.id(), QPageSize::Custom);
  }

  void noPaperIsNoSize() {
    QVERIFY(!CustomPaperSize(0, 0).isValid());
    QVERIFY(!CustomPaperSize(-10, 1500).isValid());
  }

  void metricsFromLayout_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QMarginsF>("minimum"); // left, top, right, bottom of the upright paper, points
    QTest::addColumn<QRect>("printable");   // offsets and printable size, pixels at 1200 dpi
    QTest::addColumn<QSize>("paper");
    // 105 x 165 mm, rounded to 298 x 468 points, is 4967 x 7800 pixels at 1200 dpi.
    QTest::newRow("portrait, no borders")
        << false << QMarginsF(0, 0, 0, 0) << QRect(0, 0, 4967, 7800) << QSize(4967, 7800);
    QTest::newRow("portrait, borders") << false << QMarginsF(9, 24, 12, 18) << QRect(150, 400, 4967 - 350, 7800 - 700)
                                       << QSize(4967, 7800);
    // Turned counter-clockwise: top <- left 9, left <- bottom 18, right <- top 24, bottom <- right 12.
    QTest::newRow("landscape, borders") << true << QMarginsF(9, 24, 12, 18) << QRect(300, 150, 7800 - 700, 4967 - 350)
                                        << QSize(7800, 4967);
  }
  void metricsFromLayout() {
    QFETCH(bool, landscape);
    QFETCH(QMarginsF, minimum);
    QFETCH(QRect, printable);
    QFETCH(QSize, paper);
    const QPageLayout layout = PhotoLayout(landscape ? QPageLayout::Landscape : QPageLayout::Portrait, minimum);
    const PrinterMetrics m = MetricsFromLayout(layout, 1200);
    QCOMPARE(QSize(m.physicalWidth, m.physicalHeight), paper);
    QCOMPARE(QRect(m.physicalOffsetX, m.physicalOffsetY, m.horzRes, m.vertRes), printable);
    QCOMPARE(m.logPixelsX, 1200);
    QCOMPARE(m.logPixelsY, 1200);
  }

  void marginZeroOverflowsTurnedBorders() {
    // With the borders turned, a margin of 0 does not fit; grown, the rectangle is the
    // printable area itself in the drawing coordinates.
    const PrinterMetrics m = MetricsFromLayout(PhotoLayout(QPageLayout::Landscape, QMarginsF(9, 24, 12, 18)), 1200);
    TRect rect;
    QVERIFY(!PrintableRect(m, 0, false, rect));
    QCOMPARE(rect, (TRect{-300, -150, 7800 - 700 + 300, 4967 - 350 + 150}));
    QVERIFY(PrintableRect(m, 0, true, rect));
    // Grown to the widest strip on each axis: 400 across (the right one), 200 down (the bottom one).
    QCOMPARE(rect, (TRect{100, 50, 7800 - 700 - 100, 4967 - 350 - 50}));
  }

  void proprietesLooks() {
    const ProprietesLook on = ProprietesLookFor(true);
    const ProprietesLook off = ProprietesLookFor(false);
    QCOMPARE(on.background, FromColourValue(16056030));
    QCOMPARE(off.background, FromColourValue(11392504));
    QCOMPARE(on.background, QColor(222, 254, 244));
    QCOMPARE(off.background, QColor(248, 213, 173));
    QCOMPARE(on.hint, QStringLiteral("Définir les paramètres de l'impression\r\npuis Imprimer ou Annuler"));
    QCOMPARE(off.hint, QStringLiteral("Imprimer directement, sans modifier les paramètres de l'impression.\r\n"
                                      "Tapez F1 pour modifier ce comportement"));
  }
};

QTEST_APPLESS_MAIN(TestPrintSetup)
#include "test_printsetup.moc"
