#pragma once
// What the print jobs write into the printer and show the user, as plain values: the job
// title, the custom paper, the printer's metrics read from its page layout, the texts of the
// questions and the two looks of the print button.

#include "print/geometry.h"

#include <QColor>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// "%s imprime %s" filled with the program's name and the image's name.
QString JobTitle(const QString &jobName);

// The job name of a pasted image.
QString PastedJobName();

// "L'image déborde sur des zones non imprimables. ..." asked when the margin does not cover
// the printer's unprintable borders.
QString OverflowQuestion();

// "Voulez-vous vraiment imprimer ces %d images ?"
QString PrintAllQuestion(int count);

// Said at the end of "Imprimer tout" for the photos of its list that were not printed because
// they left the list, or their file the disk, while it ran.
QString PrintAllSkippedMessage(const QStringList &names);

// Said when printing finds no printer at all, or the printer refuses the document.
QString NoPrinterMessage();
QString PrintFailedMessage(const QString &printerName);

// A custom paper of sides `a` and `b` in tenths of a millimetre, in either order, described
// upright: width the shorter side, height the longer. Invalid when a side is not positive.
QPageSize CustomPaperSize(int a, int b);

// The metrics of a printer page, in device pixels at `resolution`, from its layout: the paper
// in the layout's orientation, and the unprintable borders from the layout's minimum margins.
// Printers describe those borders for the upright paper, whatever the orientation; a landscape
// page is the upright paper turned a quarter turn counter-clockwise, so its top border is the
// paper's left one, its left border the paper's bottom one, and so on.
PrinterMetrics MetricsFromLayout(const QPageLayout &layout, int resolution);

// The print button's background and hint for each state of the printer-properties option.
struct ProprietesLook {
  QColor background;
  QString hint;
};
ProprietesLook ProprietesLookFor(bool showProperties);
