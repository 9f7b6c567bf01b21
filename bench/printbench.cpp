// Printing a 24-megapixel photo on 10 x 15 cm photo paper: the time from the print command to
// the job handed to CUPS and the size of that job, beside `lp` of the same JPEG file to the
// same queue in the same run, and how close the printed picture is to the one drawn (PSNR).
// The photo is shown first as the print page shows it (a reduced copy, the full picture
// decoded in the background) and printed once that decode is done, as when the user presses
// the print key after looking at the photo. Also the preview's first paint and its repaints.
//
//   printbench QUEUE [photo.jpg] [runs]
//
// Needs a running CUPS scheduler and the queue (cups-pdf in the tests). When the photo is not
// given, or does not exist yet, it makes a 6000 x 4000 JPEG (quality 90) of its own there.

#include "imaging/screendecode.h"
#include "print/apercu.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "screenpicture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A photo-like picture: broad soft shapes, a fine texture and sensor-like noise, so that its
// JPEG weighs what a real photo of that size does (about 5 MB at quality 90).
QImage MakePhoto(int w, int h) {
  QImage img(w, h, QImage::Format_RGB888);
  quint32 seed = 12345;
  for (int y = 0; y < h; ++y) {
    uchar *line = img.scanLine(y);
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int((seed >> 24) & 15) - 8;
      const double u = double(x) / w;
      const double v = double(y) / h;
      const double shape = std::sin(u * 9.0 + std::cos(v * 7.0) * 2.0) * std::cos(v * 5.0 - u * 3.0);
      const double texture = std::sin(x * 0.21 + std::sin(y * 0.05) * 4.0) * std::sin(y * 0.17);
      const int r = int(128 + 80 * shape + 20 * texture) + noise;
      const int g = int(110 + 60 * std::sin(u * 4.0 + v * 6.0) + 15 * texture) + noise;
      const int b = int(90 + 70 * std::cos(v * 8.0) - 10 * texture) + noise;
      line[3 * x] = uchar(std::clamp(r, 0, 255));
      line[3 * x + 1] = uchar(std::clamp(g, 0, 255));
      line[3 * x + 2] = uchar(std::clamp(b, 0, 255));
    }
  }
  return img;
}

// The queue's job numbers and sizes as lpstat lists them ("QUEUE-12 user 6144 date").
QList<QPair<int, qint64>> QueueJobs(const QString &queue) {
  QProcess p;
  p.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
  p.waitForFinished(30000);
  QList<QPair<int, qint64>> jobs;
  const QRegularExpression re(QStringLiteral("^%1-(\\d+)\\s+\\S+\\s+(\\d+)").arg(QRegularExpression::escape(queue)),
                              QRegularExpression::MultilineOption);
  for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
    const auto m = it.next();
    jobs << qMakePair(m.captured(1).toInt(), m.captured(2).toLongLong());
  }
  return jobs;
}

int LastJob(const QString &queue) {
  int last = 0;
  for (const auto &j : QueueJobs(queue))
    last = std::max(last, j.first);
  return last;
}

// The kept file of a job: in the spool folder the services name (the benchmarks' own
// scheduler), or the system's.
QString KeptJobFile(int id) {
  QString spool = qEnvironmentVariable("TOLVANE_CUPS_SPOOL");
  if (spool.isEmpty())
    spool = QStringLiteral("/var/spool/cups");
  return spool + QStringLiteral("/d%1-001").arg(id, 5, 10, QLatin1Char('0'));
}

// The size of a job: the kept job file when the spool folder is readable, else lpstat's
// figure (whole kilobytes).
qint64 JobSize(const QString &queue, int id) {
  const QFileInfo kept(KeptJobFile(id));
  if (kept.exists() && kept.isReadable())
    return kept.size();
  for (const auto &j : QueueJobs(queue))
    if (j.first == id)
      return j.second;
  return -1;
}

// Waits until the queue has finished its jobs, so that the filters of one job do not take the
// processors while the next one is timed.
void WaitIdle(const QString &queue) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 120000) {
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    p.waitForFinished(30000);
    if (p.readAllStandardOutput().trimmed().isEmpty())
      return;
    QThread::msleep(200);
  }
}

// The first JPEG picture of a PDF file (the printed photo), decoded.
QImage PdfPicture(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  const QByteArray pdf = f.readAll();
  const qsizetype filter = pdf.indexOf("/DCTDecode");
  if (filter < 0)
    return {};
  qsizetype start = pdf.indexOf("stream", filter);
  if (start < 0)
    return {};
  start += 6;
  while (start < pdf.size() && (pdf[start] == '\r' || pdf[start] == '\n'))
    ++start;
  const qsizetype end = pdf.indexOf("\xff\xd9", start);
  if (end < 0)
    return {};
  return QImage::fromData(pdf.mid(start, end + 2 - start), "JPEG").convertToFormat(QImage::Format_RGB32);
}

// Peak signal-to-noise ratio of `a` against `b` over the three colours, in decibels.
double Psnr(const QImage &a, const QImage &b) {
  if (a.size() != b.size() || a.isNull())
    return -1;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
    const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int dr = qRed(p[x]) - qRed(q[x]), dg = qGreen(p[x]) - qGreen(q[x]), db = qBlue(p[x]) - qBlue(q[x]);
      sum += dr * dr + dg * dg + db * db;
    }
  }
  const double mse = sum / (3.0 * a.width() * a.height());
  return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

double Median(QList<double> v) {
  std::sort(v.begin(), v.end());
  return v.isEmpty() ? 0.0 : v[v.size() / 2];
}

QString Megabytes(qint64 bytes) {
  return bytes < 0 ? QStringLiteral("?") : QString::number(bytes / 1e6, 'f', 2) + QStringLiteral(" MB");
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QTextStream out(stdout);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: printbench QUEUE [photo.jpg] [runs]\n");
    return 2;
  }
  const QString queue = args[1];
  if (!QPrinterInfo::availablePrinterNames().contains(queue)) {
    std::fprintf(stderr, "no queue named %s (is cupsd running?)\n", qPrintable(queue));
    return 1;
  }
  const int runs = args.size() > 3 ? std::max(1, args[3].toInt()) : 3;

  QTemporaryDir dir;
  QString photo = args.size() > 2 ? args[2] : QString();
  if (photo.isEmpty())
    photo = dir.filePath(QStringLiteral("photo.jpg"));
  if (!QFileInfo::exists(photo)) {
    QImageWriter writer(photo, "jpeg");
    writer.setQuality(90);
    writer.write(MakePhoto(6000, 4000));
  }

  TPrintState state(96.0);
  state.ShortSide = 1000; // 10 x 15 cm
  state.LongSide = 1500;
  state.Margin = 0;
  state.Crop = 1;
  state.Correction = 0.8f;
  QElapsedTimer clock;
  clock.start();
  std::optional<ScreenDecode> decoded = DecodeFileForScreen(photo, ImageKind::Jpeg, state.ScreenShortSide());
  if (!decoded) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(photo));
    return 1;
  }
  state.SetSource(SourcePictureOf(std::move(*decoded)));
  state.Landscape = state.Source.width() >= state.Source.height();
  state.Rebuild();
  const double showMs = clock.nsecsElapsed() / 1e6;
  clock.restart();
  state.WaitForSource();
  const double decodeMs = clock.nsecsElapsed() / 1e6;
  if (state.PrintOutput().isNull()) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(photo));
    return 1;
  }

  TPrintPageLink page;
  page.printerItems = [] { return QPrinterInfo::availablePrinterNames(); };
  page.currentItemText = [&] { return QFileInfo(photo).fileName(); };
  TPrintJobs jobs(state, nullptr, page);
  jobs.question = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::No; };
  jobs.tell = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
  jobs.SelectPrinter(queue);

  QList<double> ours;
  QList<double> lp;
  qint64 ourSize = -1;
  qint64 lpSize = -1;
  int ourJob = 0;
  for (int i = 0; i < runs; ++i) {
    WaitIdle(queue);
    int before = LastJob(queue);
    clock.restart();
    jobs.aiImprimerExecute();
    ours << clock.nsecsElapsed() / 1e6;
    ourJob = before + 1;
    ourSize = JobSize(queue, ourJob);

    WaitIdle(queue);
    before = LastJob(queue);
    clock.restart();
    QProcess::execute(QStringLiteral("lp"), {QStringLiteral("-s"), QStringLiteral("-d"), queue, photo});
    lp << clock.nsecsElapsed() / 1e6;
    lpSize = JobSize(queue, before + 1);
  }

  WaitIdle(queue);
  // The preview of the same photo: the first paint scales it down, repaints reuse that copy.
  TApercuForm preview(state, nullptr);
  preview.PreviewLayout();
  QImage canvas(preview.size(), QImage::Format_RGB32);
  QList<double> paints;
  for (int i = 0; i < 6; ++i) {
    clock.restart();
    preview.render(&canvas);
    paints << clock.nsecsElapsed() / 1e6;
  }
  const double firstPaint = paints.takeFirst();

  const double oursMs = Median(ours);
  const double lpMs = Median(lp);
  out << "photo            " << QFileInfo(photo).fileName() << "  " << state.Source.width() << " x "
      << state.Source.height() << "  " << Megabytes(QFileInfo(photo).size()) << "\n";
  out << "show             " << QString::number(showMs, 'f', 0) << " ms (reduced copy, rebuild)\n";
  out << "full decode      " << QString::number(decodeMs, 'f', 0) << " ms more, in the background\n";
  out << "print to CUPS    " << QString::number(oursMs, 'f', 0) << " ms  (median of " << runs << "), job "
      << Megabytes(ourSize) << "\n";
  out << "lp of the JPEG   " << QString::number(lpMs, 'f', 0) << " ms  (median of " << runs << "), job "
      << Megabytes(lpSize) << "\n";
  out << "time ratio       " << QString::number(oursMs / lpMs, 'f', 1) << " x (target at most 4)\n";
  if (ourSize > 0 && lpSize > 0)
    out << "size ratio       " << QString::number(double(ourSize) / lpSize, 'f', 2) << " x (target at most 1.5)\n";
  // The printed picture against the part of the photo that was drawn (the margin rectangle as
  // the print jobs computed it, cropped to fill).
  const QImage printed = PdfPicture(KeptJobFile(ourJob));
  if (!printed.isNull()) {
    const QImage &drawn = state.PrintOutput();
    const QRect part((drawn.width() - printed.width()) / 2, (drawn.height() - printed.height()) / 2, printed.width(),
                     printed.height());
    out << "printed picture  " << printed.width() << " x " << printed.height() << ", PSNR "
        << QString::number(Psnr(printed, drawn.copy(part)), 'f', 1)
        << " dB against the drawn part (target at least 38)\n";
  } else {
    out << "printed picture  not readable (the scheduler keeps no job files, or TOLVANE_CUPS_SPOOL is not its spool)\n";
  }
  out << "preview paint    first " << QString::number(firstPaint, 'f', 1) << " ms, repaint "
      << QString::number(Median(paints), 'f', 1) << " ms (" << preview.width() << " x " << preview.height() << ")\n";
  return 0;
}
