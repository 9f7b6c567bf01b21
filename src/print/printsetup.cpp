/*
 * Turns plain values into what a print run shows or sets: French messages, a paper size, and a
 * page's metrics in pixels. The functions keep no state between calls and never touch a printer,
 * so they can be called in any order. Questions, messages and hints are looked up in the
 * "PrintSetup" translation context at each call, while the job title and the pasted image's name
 * stay as written here.
 */
#include "print/printsetup.h"

#include "core/product.h"

#include <QCoreApplication>
#include <QMarginsF>
#include <QtMath>

#include <algorithm>

// Both values go in through a single arg call, so a "%1" inside an image name stays as it is.
QString JobTitle(const QString &jobName) { return QStringLiteral("%1 imprime %2").arg(productName(), jobName); }

QString PastedJobName() { return QStringLiteral("Image collée"); }

QString OverflowQuestion() {
  return QCoreApplication::translate(
      "PrintSetup",
      "L'image déborde sur des zones non imprimables.\r\n"
      "Voulez-vous augmenter la marge jusqu'à avoir une image bien centrée sur le papier ?");
}

QString PrintAllQuestion(int count) {
  return QCoreApplication::translate("PrintSetup", "Voulez-vous vraiment imprimer ces %1 images ?").arg(count);
}

QString PrintAllSkippedMessage(const QStringList &names) {
  return QCoreApplication::translate(
             "PrintSetup",
             "Ces photos n'ont pas été imprimées : elles ont été retirées de la liste, ou leur fichier "
             "du disque, pendant l'impression.\r\n%1")
      .arg(names.join(QStringLiteral("\r\n")));
}

QString NoPrinterMessage() {
  return QCoreApplication::translate("PrintSetup",
                                     "Aucune imprimante n'est installée.\r\n"
                                     "Installez une imprimante, puis recommencez l'impression.");
}

QString PrintFailedMessage(const QString &printerName) {
  return QCoreApplication::translate("PrintSetup",
                                     "L'imprimante « %1 » n'a pas accepté le document.\r\n"
                                     "L'impression est interrompue.")
      .arg(printerName);
}

QPageSize CustomPaperSize(int a, int b) {
  const int width = std::min(a, b);
  const int height = std::max(a, b);
  // The shorter side alone is tested, which covers both: 0 and 2970 give an invalid size, 2970 and
  // 2100 give 210 x 297 mm.
  if (width <= 0)
    return QPageSize();
  // ExactMatch keeps Qt from snapping a size close to a standard one onto that standard.
  return QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

PrinterMetrics MetricsFromLayout(const QPageLayout &layout, int resolution) {
  QPageLayout inPoints = layout;
  // The conversion to pixels below divides by 72, so the margins must be in points first.
  inPoints.setUnits(QPageLayout::Point);
  const QMarginsF upright = inPoints.minimumMargins();
  // QMarginsF takes left, top, right, bottom.
  const QMarginsF borders = layout.orientation() == QPageLayout::Landscape
                                ? QMarginsF(upright.bottom(), upright.left(), upright.top(), upright.right())
                                : upright;
  // A border of 12 points at 600 dpi gives 12 * 600 / 72 = 100 pixels.
  const auto pixels = [resolution](qreal points) { return qRound(points * resolution / 72.0); };
  // Already in the layout's orientation, unlike the margins, so it needs no turning.
  const QRect paper = layout.fullRectPixels(resolution);

  PrinterMetrics m;
  m.physicalWidth = paper.width();
  m.physicalHeight = paper.height();
  m.physicalOffsetX = pixels(borders.left());
  m.physicalOffsetY = pixels(borders.top());
  // Subtracting the rounded borders makes offset, printable width and right border add up exactly
  // to the paper's width.
  m.horzRes = m.physicalWidth - m.physicalOffsetX - pixels(borders.right());
  m.vertRes = m.physicalHeight - m.physicalOffsetY - pixels(borders.bottom());
  m.logPixelsX = resolution;
  m.logPixelsY = resolution;
  return m;
}

ProprietesLook ProprietesLookFor(bool showProperties) {
  if (showProperties)
    return {QColor(222, 254, 244),
            QCoreApplication::translate("PrintSetup",
                                        "Définir les paramètres de l'impression\r\npuis Imprimer ou Annuler")};
  return {QColor(248, 213, 173),
          QCoreApplication::translate("PrintSetup",
                                      "Imprimer directement, sans modifier les paramètres de l'impression.\r\n"
                                      "Tapez F1 pour modifier ce comportement")};
}
