// Photos as phones and cameras make them (HEIC, WebP, 16-bit TIFF) dropped on the main window's
// list with JPEGs: listed in name order, each shown at its own size, a damaged one as the error
// picture, and all of them printed through the CUPS queue, one job each.
#include "imaging/imagefile.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "print/printjobs.h"
#include "print/printsetup.h"
#include "printcups.h"
#include "programwindow.h"

#include "filelist/fichierlistbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

namespace {

bool Run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QImage Photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
  return image;
}

// A file named `name` in `dir` holding a `size` photo: JPEG written by Qt, the others made by
// their own encoders from a PNG.
bool MakePhoto(const QTemporaryDir &dir, const QString &name, QSize size) {
  const QString path = dir.filePath(name);
  const QImage photo = Photo(size.width(), size.height());
  if (name.endsWith(QLatin1String(".jpg")))
    return photo.save(path, "JPEG", 90);
  const QString png = path + QStringLiteral(".png");
  if (!photo.save(png, "PNG"))
    return false;
  if (name.endsWith(QLatin1String(".heic")))
    return Run(QStringLiteral("heif-enc"), {png, QStringLiteral("-o"), path});
  if (name.endsWith(QLatin1String(".webp")))
    return Run(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), png, QStringLiteral("-o"), path});
  return Run(QStringLiteral("convert"), {png, QStringLiteral("-depth"), QStringLiteral("16"), path});
}

// Drops `paths` on `target` as the desktop would: a drop event carrying their file URLs.
void Drop(QWidget *target, const QStringList &paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString &path : paths)
    urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

} // namespace

class TestPhotoFormatPrint : public QObject {
  Q_OBJECT
private slots:
  void droppedWithJpegsListedShownAndPrinted();
};

void TestPhotoFormatPrint::droppedWithJpegsListedShownAndPrinted() {
  const auto cups = CupsSetup::fromEnvironment();
  if (!cups)
    QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
  QTemporaryDir dir;
  // Each picture has its own size, so that a picture shown or printed tells which file it is.
  const QList<std::pair<QString, QSize>> photos = {
      {QStringLiteral("1 plage.jpg"), QSize(40, 30)}, {QStringLiteral("2 phone.heic"), QSize(48, 32)},
      {QStringLiteral("3 web.webp"), QSize(50, 30)},  {QStringLiteral("4 scan.tif"), QSize(36, 24)},
      {QStringLiteral("5 soir.jpg"), QSize(44, 30)},
  };
  QStringList paths;
  for (const auto &[name, size] : photos) {
    QVERIFY2(MakePhoto(dir, name, size), qPrintable(name));
    paths << dir.filePath(name);
  }
  QCOMPARE(DecodeFile(paths[3], ImageKind::Tiff)->depth, 48);
  // A damaged HEIC among them: listed, shown as the error picture.
  const QString damaged = dir.filePath(QStringLiteral("6 cut.heic"));
  {
    QFile whole(paths[1]);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(damaged);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 2));
  }

  ProgramWindow p;
  TFichierListbox *list = &p.page->List();
  QSignalSpy ends(list, &TFichierListbox::OpenEnd);
  Drop(list, {paths[4], damaged, paths[2], paths[0], paths[3], paths[1]});
  QVERIFY(ends.wait(10000));
  QCOMPARE(list->GetFileNames(), paths + QStringList{damaged});

  QImage error;
  for (int i = 0; i <= int(photos.size()); ++i) {
    ImprimeFrameTestSeam::ShowItem(*p.page, i);
    p.state.WaitForSource();
    if (i == int(photos.size())) {
      error = p.state.Source.get();
      break;
    }
    const QSize size = photos[i].second;
    QCOMPARE(p.state.Source.size(), size);
    // Every one is 24 bits a pixel as printed; the 16-bit TIFF as a 16-bit PNG is shown.
    QCOMPARE(Control<QLabel>(*p.page, "taillelabel")->text(),
             QStringLiteral("24 bits %1x%2").arg(size.width()).arg(size.height()));
    // The gradient's corners: dark at the top left, red at the top right.
    const QImage shown = p.state.Source.get().convertToFormat(QImage::Format_RGB32);
    QVERIFY(qRed(shown.pixel(0, 0)) < 30 && qGreen(shown.pixel(0, 0)) < 30);
    QVERIFY(qRed(shown.pixel(size.width() - 1, 0)) > 200);
  }
  QVERIFY(!error.isNull());
  QVERIFY(error.size() != photos[1].second);

  // Print all, at once on the cups-pdf queue: one job per line, in the list's order.
  const int index = Control<QComboBox>(*p.page, "cbImprimantes")->findText(cups->queue);
  QVERIFY(index >= 0);
  Control<QComboBox>(*p.page, "cbImprimantes")->setCurrentIndex(index);
  emit Control<QComboBox>(*p.page, "cbImprimantes")->activated(index);
  if (Control<QCheckBox>(*p.page, "cbProprietes")->isChecked())
    Control<QCheckBox>(*p.page, "cbProprietes")->click();
  QStringList asked;
  p.page->ShowMessage = [&](QWidget *, QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
    asked << text;
    return QMessageBox::Yes;
  };
  const int before = LastJobId(*cups);
  p.command("aiImprimerTous")->trigger();
  QCOMPARE(asked.value(0), PrintAllQuestion(int(photos.size()) + 1));
  const QList<SpooledJob> jobs = WaitForJobs(*cups, before, int(photos.size()) + 1, 30000);
  QCOMPARE(jobs.size(), photos.size() + 1);
  for (int i = 0; i < jobs.size(); ++i) {
    const QString name = i < photos.size() ? photos[i].first : QStringLiteral("6 cut.heic");
    QCOMPARE(jobs[i].name, JobTitle(name));
    const auto pdf = ReadPdf(jobs[i].pdfPath);
    QVERIFY(pdf && pdf->images.size() == 1);
    const QSize sent = pdf->images[0].pixels.size();
    const QSize expected = i < photos.size() ? photos[i].second : error.size();
    QVERIFY2(sent == expected || sent == expected.transposed(), qPrintable(name));
  }
}

QTEST_MAIN(TestPhotoFormatPrint)
#include "test_photoformatprint.moc"
