#pragma once
// What the print tests read back from the driverless test printer (ippeveprinter behind an
// everywhere queue): the PWG raster pages it kept, with their page header, and its log, which
// holds every request it answered with the attributes the job asked for.

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// Set by scripts/services.sh: TOLVANE_IPP_QUEUE (the everywhere queue), TOLVANE_IPP_OUT (the
// folder where the printer keeps what it receives), TOLVANE_IPP_LOG (its log).
struct IppSetup {
  QString queue;
  QString out;
  QString log;
  // No value when a variable is missing or the folder cannot be read.
  static std::optional<IppSetup> fromEnvironment();
  // The files the printer kept, oldest first.
  QStringList keptFiles() const;
  // The size of the log now, to read what comes after it.
  qint64 logSize() const;
  // The log from `offset` on.
  QString logSince(qint64 offset) const;
};

// A page of PWG raster as the printer received it.
struct RasterPage {
  QSizeF pageSize;   // points, from the page header
  QString mediaType; // MediaType of the header
  QSize resolution;  // dots per inch
  QImage image;      // the pixels, RGB or grey
};

// Waits (up to `timeoutMs`) until the printer keeps more than `before` files and answers the
// newest one's path, empty when none came.
QString WaitForKeptFile(const IppSetup &ipp, int before, int timeoutMs = 20000);

// The pages of a PWG raster file; empty when it cannot be read.
QList<RasterPage> ReadPwgRaster(const QString &path);
