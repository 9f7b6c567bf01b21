#pragma once
// What the print tests read back from CUPS: the queues the test script set up, the jobs that
// reached the spooler with their attributes (from the job's control file, or from the scheduler
// while that file is not written yet), and the PDF that Qt handed over (from the kept job
// file): its title and page size as pdfinfo reads them, and where each image lies on the page,
// read from the page's content stream.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Set by scripts/test.sh: TOLVANE_CUPS_QUEUE (cups-pdf), TOLVANE_CUPS_BORDERS_QUEUE (the same
// with unprintable borders), TOLVANE_CUPS_OUT (cups-pdf's output folder), TOLVANE_CUPS_SPOOL
// (the spool folder where job files are kept).
struct CupsSetup {
  QString queue;
  QString bordersQueue;
  QString out;
  QString spool;
  // No value when the variables are missing or the spool folder cannot be read.
  static std::optional<CupsSetup> fromEnvironment();
};

// An image drawn on a PDF page: where (points, origin at the page's top-left) and what.
struct PdfImage {
  QRectF rect;
  QImage pixels; // the embedded image, decoded
};

struct PdfDocument {
  QString title;   // from pdfinfo
  QSizeF pageSize; // points, from pdfinfo
  int pages = 0;
  QList<PdfImage> images; // on the first page, in drawing order
};

struct SpooledJob {
  int id = 0;
  QString printerUri;
  QString name; // job-name
  QString media;
  int copies = 1;
  bool collate = false;
  QString pdfPath; // the document as Qt sent it
};

// The picture the print tests send: 24-bit, its red channel climbing from 0 at the left column
// to 255 at the right one (green 40, blue 200), so that the columns of a printed part tell which
// part of it was printed.
QImage Ramp(int w, int h);

// The highest job number present in the spool folder.
int LastJobId(const CupsSetup &cups);

// Waits (up to `timeoutMs`) until `count` jobs numbered above `after` are in the spool folder
// and known to the scheduler, then answers them in order. Fewer when the time runs out.
QList<SpooledJob> WaitForJobs(const CupsSetup &cups, int after, int count, int timeoutMs = 15000);

// Reads a PDF file as Qt writes it: title and page size through pdfinfo, images and their
// placement from the first page's content stream.
std::optional<PdfDocument> ReadPdf(const QString &path);
