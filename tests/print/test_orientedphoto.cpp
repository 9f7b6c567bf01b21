// A phone's portrait photo, stored on its side with an EXIF orientation, through the print
// page: upright in the size text, the preview, the print, the clipboard and a saved copy;
// the quarter-turn keys turn the upright picture, and the file itself never changes.
#include "imaging/imagefile.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "printpage.h"

#include <QAction>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

// The colours at the middle of each quarter, top left, top right, bottom left, bottom right.
QList<QRgb> Quarters(const QImage &image) {
  QList<QRgb> colours;
  for (const auto &[fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
    const QRgb c = image.pixel(int(fx * image.width()), int(fy * image.height()));
    // JPEG leaves flat colours a few levels off.
    colours.append(qRgb(qRed(c) > 128 ? 255 : 0, qGreen(c) > 128 ? 255 : 0, qBlue(c) > 128 ? 255 : 0));
  }
  return colours;
}

QByteArray Hash(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

bool Run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return false;
  if (output)
    *output = process.readAllStandardOutput();
  return true;
}

} // namespace

class TestOrientedPhoto : public QObject {
  Q_OBJECT

private slots:
  void portraitPhotoIsUprightEverywhere();
};

void TestOrientedPhoto::portraitPhotoIsUprightEverywhere() {
  if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
    QSKIP("exiftool (libimage-exiftool-perl) is not installed");
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Stored as the sensor saw it: 600 x 400, red top left, green top right, blue bottom left.
  QImage stored(600, 400, QImage::Format_RGB32);
  QPainter painter(&stored);
  painter.fillRect(0, 0, 300, 200, kRed);
  painter.fillRect(300, 0, 300, 200, kGreen);
  painter.fillRect(0, 200, 300, 200, kBlue);
  painter.fillRect(300, 200, 300, 200, kWhite);
  painter.end();
  const QString path = dir.filePath(QStringLiteral("portrait.jpg"));
  QVERIFY(stored.save(path, "JPEG", 95));
  QVERIFY(Run(QStringLiteral("exiftool"), {"-q", "-overwrite_original", "-n", "-Orientation=6",
                                           "-DateTimeOriginal=2025:05:01 18:04:00", "-Model=Pixel 8", path}));
  const QByteArray before = Hash(path);

  PrintPage p;
  Setting<TIntegerAction>(p.page, "iaPapierActif")->SetValue(0);
  p.window.show();
  QVERIFY(QTest::qWaitForWindowActive(&p.window));
  p.page.List().AddFile(path);
  QTRY_COMPARE(Control<QLabel>(p.page, "taillelabel")->text(), QStringLiteral("24 bits 400x600"));
  p.WaitForPhoto();

  // Turned a quarter clockwise: blue comes to the top left, red to the top right.
  const QList<QRgb> upright{kBlue, kRed, kWhite, kGreen};
  QCOMPARE(Quarters(p.state.ScreenSource()), upright);
  QCOMPARE(p.state.Output.size(), QSize(400, 600));
  QCOMPARE(Quarters(p.state.PrintOutput()), upright);
  p.page.Command(QStringLiteral("aiCopierImage"))->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  QCOMPARE(copied.size(), QSize(400, 600));
  QCOMPARE(Quarters(copied), upright);

  // Ctrl+R turns the upright picture a quarter to the right.
  QTest::keyClick(&p.window, Qt::Key_R, Qt::ControlModifier);
  QCOMPARE(p.state.Rotation, 3);
  QCOMPARE(p.state.Output.size(), QSize(600, 400));
  const QList<QRgb> turned{kWhite, kBlue, kGreen, kRed};
  QCOMPARE(Quarters(p.state.PrintOutput()), turned);

  // Saved as shown: upright pixels, told upright, the date and the phone kept.
  const QString saved = dir.filePath(QStringLiteral("saved.jpg"));
  p.page.AskSaveName = [&](QWidget *, const QString &) { return saved; };
  p.page.Command(QStringLiteral("aiEnregistrerFichier"))->trigger();
  const std::optional<DecodedImage> back = DecodeFile(saved, ImageKind::Jpeg);
  QVERIFY(back);
  QCOMPARE(back->image.size(), QSize(600, 400));
  QCOMPARE(Quarters(back->image), turned);
  QByteArray json;
  QVERIFY(Run(QStringLiteral("exiftool"), {"-j", "-n", "-Orientation", "-DateTimeOriginal", "-Model", saved}, &json));
  const QJsonObject tags = QJsonDocument::fromJson(json).array().at(0).toObject();
  QCOMPARE(tags.value("Orientation").toInt(), 1);
  QCOMPARE(tags.value("DateTimeOriginal").toString(), QStringLiteral("2025:05:01 18:04:00"));
  QCOMPARE(tags.value("Model").toString(), QStringLiteral("Pixel 8"));

  QCOMPARE(Hash(path), before);
}

QTEST_MAIN(TestOrientedPhoto)
#include "test_orientedphoto.moc"
