// The product's name and version as the build declares them.
#include "core/product.h"

#include <QtTest>

class TestCoreProduct : public QObject {
  Q_OBJECT

private slots:
  void comesFromTheProject() {
    QCOMPARE(productName(), QStringLiteral(EXPECTED_NAME));
    QCOMPARE(productVersion(), QStringLiteral(EXPECTED_VERSION));
    QCOMPARE(productTitle(), QStringLiteral(EXPECTED_NAME " " EXPECTED_VERSION " fr"));
    QCOMPARE(productMaker(), QStringLiteral("Orvanel"));
  }
};

QTEST_GUILESS_MAIN(TestCoreProduct)
#include "test_coreproduct.moc"
