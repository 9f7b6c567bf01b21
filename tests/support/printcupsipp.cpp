/*
 * Finds the driverless printer's folder and log through the environment, waits for a new file
 * there and decodes its raster pages. The file count and log size taken before a job is sent are
 * what WaitForKeptFile and logSince need to leave earlier jobs out. The path that WaitForKeptFile
 * answers can go straight to ReadPwgRaster. Nothing is cached: each call looks at the disk again.
 */
#include "printcupsipp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cups/raster.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

std::optional<IppSetup> IppSetup::fromEnvironment() {
  IppSetup ipp{qEnvironmentVariable("TOLVANE_IPP_QUEUE"), qEnvironmentVariable("TOLVANE_IPP_OUT"),
               qEnvironmentVariable("TOLVANE_IPP_LOG")};
  if (ipp.queue.isEmpty() || ipp.out.isEmpty() || ipp.log.isEmpty() || !QFileInfo(ipp.out).isReadable())
    return std::nullopt;
  return ipp;
}

QStringList IppSetup::keptFiles() const {
  // The printer names them "<job number>-<title>.pwg".
  QStringList files = QDir(out).entryList({QStringLiteral("*.pwg")}, QDir::Files);
  // Sorted by number, since by name "10-a.pwg" would come before "9-a.pwg". This is done on bare
  // names, before the folder is put in front, because a hyphen in the folder's path would spoil
  // the split.
  std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
    return a.section(QLatin1Char('-'), 0, 0).toInt() < b.section(QLatin1Char('-'), 0, 0).toInt();
  });
  for (QString &f : files)
    f = QDir(out).filePath(f);
  return files;
}

qint64 IppSetup::logSize() const { return QFileInfo(log).size(); }

QString IppSetup::logSince(qint64 offset) const {
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
    return QString();
  return QString::fromUtf8(file.readAll());
}

QString WaitForKeptFile(const IppSetup &ipp, int before, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  do {
    const QStringList files = ipp.keptFiles();
    if (files.size() > before) {
      // The printer writes the file while it receives it; it is whole once its size holds still.
      qint64 size = -1;
      // Two equal readings 200 ms apart, above zero, count as whole. When the time runs out first,
      // the path is answered all the same.
      while (clock.elapsed() < timeoutMs) {
        const qint64 now = QFileInfo(files.last()).size();
        if (now == size && now > 0)
          return files.last();
        size = now;
        QThread::msleep(200);
      }
      return files.last();
    }
    QThread::msleep(100);
  } while (clock.elapsed() < timeoutMs);
  return QString();
}

QList<RasterPage> ReadPwgRaster(const QString &path) {
  QList<RasterPage> pages;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0)
    return pages;
  struct Close {
    void operator()(cups_raster_t *r) const { cupsRasterClose(r); }
  };
  std::unique_ptr<cups_raster_t, Close> raster(cupsRasterOpen(fd, CUPS_RASTER_READ));
  cups_page_header2_t header;
  while (raster && cupsRasterReadHeader2(raster.get(), &header)) {
    RasterPage page;
    page.pageSize = QSizeF(header.PageSize[0], header.PageSize[1]);
    page.mediaType = QString::fromUtf8(header.MediaType);
    page.resolution = QSize(int(header.HWResolution[0]), int(header.HWResolution[1]));
    const bool grey = header.cupsBitsPerPixel == 8;
    if (header.cupsBitsPerColor != 8 || (header.cupsBitsPerPixel != 24 && !grey))
      break;
    QImage image(int(header.cupsWidth), int(header.cupsHeight),
                 grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // Rows come from the stream in order, top to bottom. They are read one at a time because
    // QImage pads its lines to four bytes: 5 RGB pixels take 15 bytes in a 16-byte line.
    for (unsigned y = 0; y < header.cupsHeight; ++y)
      if (cupsRasterReadPixels(raster.get(), image.scanLine(int(y)), header.cupsBytesPerLine) !=
          header.cupsBytesPerLine)
        break;
    page.image = image;
    pages << page;
  }
  // cupsRasterClose leaves the descriptor open, so it is closed separately, after the stream that
  // reads from it.
  raster.reset();
  ::close(fd);
  return pages;
}
