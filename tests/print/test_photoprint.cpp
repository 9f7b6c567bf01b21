// A phone's photo printed through a real CUPS queue: stored on its side with an EXIF
// orientation and in Adobe RGB, it reaches the paper upright and in the colours lcms2's
// transicc gives for it. Decoded as the print page decodes it (a screen copy, then the full
// picture in the background).
#include "imaging/screendecode.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "printcups.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kAdobeRgb = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");

// Runs a tool to its end, giving it `input` on standard input. False if it fails to start, takes
// over 60 seconds, crashes or exits with a code other than 0; `output` is filled on success alone.
bool Run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
         QByteArray *output = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted())
    return false;
  process.write(input);
  // transicc takes colours from its input until it ends, so the input is closed to let it finish
  // instead of waiting out the timeout.
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return false;
  if (output)
    *output = process.readAllStandardOutput();
  return true;
}

// lcms2's conversion of a colour stored in Adobe RGB to sRGB (perceptual, clipped).
std::optional<QRgb> Transicc(QRgb color) {
  QByteArray out;
  if (!Run(QStringLiteral("transicc"), {"-i" + kAdobeRgb, "-o*sRGB", "-t0", "-s"},
           QStringLiteral("%1 %2 %3\n").arg(qRed(color)).arg(qGreen(color)).arg(qBlue(color)).toUtf8(), &out))
    return std::nullopt;
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("R=(-?[0-9.]+) G=(-?[0-9.]+) B=(-?[0-9.]+)")).match(QString::fromUtf8(out));
  if (!match.hasMatch())
    return std::nullopt;
  // The answer has decimals and may be negative, so it is rounded first, then held to a byte:
  // 254.6 gives 255, -3.2 gives 0.
  auto channel = [&](int i) { return std::clamp(int(std::lround(match.captured(i).toDouble())), 0, 255); };
  return qRgb(channel(1), channel(2), channel(3));
}

QString Describe(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

} // namespace

class TestPhotoPrint : public QObject {
  Q_OBJECT
private slots:
  void uprightAndInSrgbOnThePaper();
};

// The expected colours come from djpeg and transicc, not from the program's own decoder, so an
// error in its colour conversion cannot hide in both sides of the comparison.
void TestPhotoPrint::uprightAndInSrgbOnThePaper() {
  const auto cups = CupsSetup::fromEnvironment();
  if (!cups)
    QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
  for (const char *tool : {"exiftool", "transicc", "djpeg"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
  if (!QFile::exists(kAdobeRgb))
    QSKIP("colord-data is not installed");

  // Stored as the sensor saw it, 600 x 400: an olive left half, a red right half.
  const QRgb olive = qRgb(120, 160, 90);
  const QRgb red = qRgb(200, 30, 40);
  QImage stored(600, 400, QImage::Format_RGB32);
  QPainter painter(&stored);
  painter.fillRect(0, 0, 300, 400, olive);
  painter.fillRect(300, 0, 300, 400, red);
  painter.end();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("phone.jpg"));
  QVERIFY(stored.save(path, "JPEG", 100));
  // The colours the file holds, as libjpeg's own decoder reads them.
  QByteArray ppm;
  // JPEG is lossy even at quality 100, so the colours are read back from the file instead of
  // taking `olive` and `red` as exact.
  QVERIFY(Run(QStringLiteral("djpeg"), {path}, {}, &ppm));
  const QImage raw = QImage::fromData(ppm, "PPM");
  // Orientation 6 asks for a quarter turn clockwise to stand upright. The profile is attached
  // without converting the pixels: the numbers djpeg read stay, but now mean Adobe RGB.
  QVERIFY(Run(QStringLiteral("exiftool"),
              {"-q", "-overwrite_original", "-n", "-Orientation=6", "-ICC_Profile<=" + kAdobeRgb, path}));
  // The middle of each stored half, far from the edge where JPEG mixes the two colours. The turn
  // takes the left half to the top.
  const std::optional<QRgb> top = Transicc(raw.pixel(150, 200));
  const std::optional<QRgb> bottom = Transicc(raw.pixel(450, 200));
  QVERIFY(top && bottom);

  TPrintState state(96.0);
  // Tenths of a millimetre: 1050 is 105 mm.
  state.ShortSide = 1050; // "Photo 165x105", portrait
  state.LongSide = 1650;
  state.Margin = 0;
  // A short side of 50 is far below the photo's 400, so the 400x600 print checked at the end has
  // to come from the full picture, not from this copy.
  std::optional<ScreenDecode> decoded = DecodeFileForScreen(path, ImageKind::Jpeg, 50);
  QVERIFY(decoded);
  TSourcePicture picture{std::move(decoded->screen.image), decoded->screen.fullSize, decoded->screen.depth, {}};
  if (decoded->full) {
    // Hands the cancel flag on and keeps just the pixels of the result; a decode that gives
    // nothing stays nothing. The decoder is moved into the lambda, which can then outlive
    // `decoded`.
    picture.full = [full = std::move(decoded->full)](const std::atomic<bool> &cancel) -> std::optional<QImage> {
      if (std::optional<DecodedImage> image = full(cancel))
        return std::move(image->image);
      return std::nullopt;
    };
  }
  state.SetSource(std::move(picture));
  state.Rebuild();

  TPrintPageLink link;
  link.printerItems = [] { return QPrinterInfo::availablePrinterNames(); };
  link.showPrinter = [](int, const QString &) {};
  link.copies = [] { return 1; };
  link.showProperties = [] { return false; };
  link.pasted = [] { return false; };
  link.currentItemText = [] { return QStringLiteral("phone.jpg"); };
  link.itemCount = [] { return 1; };
  link.itemText = [](int) { return QStringLiteral("phone.jpg"); };
  link.showItem = [](int) {};
  link.confirmPasted = [] { return true; };
  TPrintJobs jobs(state, nullptr, link);
  QStringList asked;
  // Questions and messages both land in `asked`, which must still be empty after printing: an
  // unexpected one fails the test with its text instead of opening a dialog.
  jobs.question = [&](const QString &text, QMessageBox::StandardButtons) {
    asked << text;
    return QMessageBox::Cancel;
  };
  jobs.tell = [&](const QString &text) { asked << text; };
  jobs.printDialog = [](QPrinter &) { return false; };
  QVERIFY(jobs.SelectPrinter(cups->queue));
  // Taken before printing, so that the wait below can tell this job from those already in the
  // queue.
  const int before = LastJobId(*cups);
  jobs.aiImprimerExecute();
  QCOMPARE(asked, QStringList());

  const QList<SpooledJob> spooled = WaitForJobs(*cups, before, 1);
  QCOMPARE(spooled.size(), 1);
  const auto pdf = ReadPdf(spooled[0].pdfPath);
  QVERIFY(pdf);
  QCOMPARE(pdf->images.size(), 1);
  const QImage &printed = pdf->images[0].pixels;
  // Upright: the picture stands, the stored left half on top.
  QCOMPARE(printed.size(), QSize(400, 600));
  // The pixels' size alone would not show a picture laid sideways on the page; its place on the
  // paper must be taller than wide too.
  QVERIFY(pdf->images[0].rect.height() > pdf->images[0].rect.width());
  // The middle of each printed half: stored (150, 200) turns to about (200, 150), and (450, 200)
  // to about (200, 450).
  const QRgb actualTop = printed.pixel(200, 150);
  const QRgb actualBottom = printed.pixel(200, 450);
  for (const auto &[actual, expected] : {std::pair{actualTop, *top}, {actualBottom, *bottom}}) {
    // Two levels of difference are allowed for each channel: an expected 100 accepts 98 to 102.
    QVERIFY2(std::abs(qRed(actual) - qRed(expected)) <= 2 && std::abs(qGreen(actual) - qGreen(expected)) <= 2 &&
                 std::abs(qBlue(actual) - qBlue(expected)) <= 2,
             qPrintable(Describe(actual) + QStringLiteral(" for ") + Describe(expected)));
  }
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  TestPhotoPrint test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_photoprint.moc"
