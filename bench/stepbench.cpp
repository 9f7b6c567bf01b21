// Stepping through photos on the print page as a user does, on a real X server:
//  - answering: the longest time the window's thread goes without a turn of its event loop
//    while each kind of photo becomes the one shown (a 24 MP JPEG, PNG and 16-bit TIFF, a 12 MP
//    HEIC), from the Down key until 1.5 s after its picture is painted, then for each dropped
//    alone on a page just made (nothing of it decoded ahead);
//  - next photo: from the Down key, one a second, to the paint of the next photo's picture, in
//    a folder of 24 MP JPEGs and one of 12 MP HEICs (median and worst);
//  - first photo: from a photo dropped into the empty list to its picture painted, beside
//    djpeg and heif-convert decoding the same file, best of the runs each, taking turns;
//  - memory: the resident size while stepping through 200 photos of 24 MP, each key as soon as
//    the picture before has been painted.
// The page is driven as the user drives it: files dropped on it, keys going through the event
// loop to its list. A step ends when the picture box has painted a picture other than the one
// it showed before the key, however and whenever that picture arrives.
//
//   DISPLAY=:N build/bench/stepbench [runs]      (the runs of the first-photo timings, 5 by default)
#include "answerprobe.h"
#include "benchmain.h"
#include "benchphoto.h"
#include "filelist/fichier.h"
#include "filelist/fichierlistbox.h"
#include "imaging/imagewriter.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/papier.h"
#include "print/picturebox.h"
#include "print/printstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <tiffio.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kHeicWidth = 4032;
constexpr int kHeicHeight = 3024;
constexpr int kVariants = 4;       // distinct pictures: the photo as it is and mirrored three ways
constexpr int kStepPhotos = 6;     // in each folder stepped through one key a second
constexpr int kMemoryPhotos = 200; // stepped through for the memory
constexpr int kTailMs = 1500;      // how long after the paint work left for later still counts
constexpr int kKeyIntervalMs = 1000;
constexpr int kWaitMs = 30000; // the longest wait for a picture before the run gives up

// The pictures the picture box draws: the last one drawn, and when it was first drawn.
class PaintWatch {
public:
  explicit PaintWatch(TPictureBox &box) : m_box(box) {
    QObject::connect(&box, &TPictureBox::Painted, &m_context, [this] {
      const qint64 key = m_box.Picture().cacheKey();
      if (key == m_drawnKey)
        return;
      m_drawnKey = key;
      m_drawnAt = Now();
      if (m_firstOtherAt < 0 && key != m_awaitedOther)
        m_firstOtherAt = m_drawnAt;
    });
  }
  qint64 DrawnKey() const { return m_drawnKey; }
  // Runs the event loop until a picture other than `key` has been drawn; answers when the first
  // such picture was drawn (Now()), or -1 when none was within kWaitMs. A quick picture followed
  // by a finer one counts from the quick one.
  qint64 WaitForOtherThan(qint64 key) {
    if (m_drawnKey != key)
      return m_drawnAt;
    m_awaitedOther = key;
    m_firstOtherAt = -1;
    const bool drawn = WaitUntil([&] { return m_firstOtherAt >= 0; }, kWaitMs);
    m_awaitedOther = 0;
    return drawn ? m_firstOtherAt : -1;
  }

private:
  TPictureBox &m_box;
  QObject m_context;
  qint64 m_drawnKey = 0; // a null picture's key: nothing drawn yet
  qint64 m_drawnAt = -1;
  qint64 m_awaitedOther = 0; // the picture a wait wants another than
  qint64 m_firstOtherAt = 0; // when the first other one was drawn; -1 while none
};

// Keys for a widget, posted as the window system's keys come, through the event loop; the
// moment the widget received the last press.
class KeyPoster : public QObject {
public:
  explicit KeyPoster(QWidget &target) : m_target(target) { target.installEventFilter(this); }
  void Click(Qt::Key key) {
    m_pressedAt = -1;
    QCoreApplication::postEvent(&m_target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(&m_target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
  }
  qint64 PressedAt() const { return m_pressedAt; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == &m_target && event->type() == QEvent::KeyPress && m_pressedAt < 0)
      m_pressedAt = Now();
    return false;
  }

private:
  QWidget &m_target;
  qint64 m_pressedAt = -1;
};

// The print page and its preview as the main window puts them together, on 10 x 15 cm paper.
struct StepPage {
  StepPage() {
    window.setFixedSize(410, 640);
    page.SetApercu(&preview);
    page.ShowMessage = [](QWidget *, QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
      return QMessageBox::Yes;
    };
    page.InitPage();
    page.SetPapiers(BuiltInPapiers());
    page.ChoosePapier(0);
    page.ApplyChosenPapier();
    state.Correction = 0.8f;
    window.show();
  }
  TFichierListbox &List() { return page.List(); }

  TPrintState state{96.0};
  QWidget window;
  TImprimeFrame page{state, &window, &window};
  TApercuForm preview{state, &window};
  PaintWatch painted{*page.PictureBox()};
  KeyPoster keys{page.List()};
};

// Drops `paths` on the page as a file manager does; once the opening has ended, when a picture
// other than the one shown before has been painted, answers when it was (-1: not in time).
qint64 DropAndWaitForPicture(StepPage &p, const QStringList &paths) {
  bool ended = false;
  QObject context;
  QObject::connect(&p.List(), &TFichierListbox::OpenEnd, &context, [&] { ended = true; });
  const qint64 before = p.painted.DrawnKey();
  QList<QUrl> urls;
  for (const QString &path : paths)
    urls << QUrl::fromLocalFile(path);
  p.page.FilesDropped(urls);
  const qint64 drawn = p.painted.WaitForOtherThan(before);
  return WaitUntil([&] { return ended; }, kWaitMs) ? drawn : -1;
}

// Empties the list and lets what the photo before left running end.
void ClearList(StepPage &p) {
  p.List().ClearAll();
  RunEventLoop(kTailMs);
}

// Opens `folder` in the emptied list, shows its first line and lets the work of showing it end;
// answers whether the list holds `count` lines and its first line's picture was painted.
bool OpenAtFirstLine(StepPage &p, const QString &folder, int count) {
  ClearList(p);
  if (DropAndWaitForPicture(p, {folder}) < 0 || p.List().count() != count) {
    std::fprintf(stderr, "the list did not open the %d photos of %s\n", count, qPrintable(folder));
    return false;
  }
  // The line shown is the one added first, wherever its name sorts it.
  if (p.List().ItemIndex() != 0) {
    const qint64 before = p.painted.DrawnKey();
    p.keys.Click(Qt::Key_Home);
    if (p.painted.WaitForOtherThan(before) < 0) {
      std::fprintf(stderr, "the first line of %s was not shown\n", qPrintable(folder));
      return false;
    }
  }
  p.List().setFocus();
  RunEventLoop(kTailMs);
  return true;
}

// The file of the list's current line.
QString CurrentName(StepPage &p) {
  const std::shared_ptr<TAbstractListFichier> entry = p.List().entryAt(p.List().ItemIndex());
  return entry ? QFileInfo(entry->Path).fileName() : QString();
}

// A field of /proc/self/status given in kB (VmRSS, VmHWM), in megabytes; -1 when not found.
double StatusMegabytes(const char *field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray name = QByteArray(field) + ':';
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(name))
      return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() * 1024.0 / 1e6;
  return -1;
}

// Starts VmHWM again from the present resident size (Linux 4.0 on).
bool ResetPeakResident() {
  std::FILE *file = std::fopen("/proc/self/clear_refs", "w");
  if (!file)
    return false;
  const bool written = std::fputs("5", file) >= 0;
  return std::fclose(file) == 0 && written;
}

bool Run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool WriteBytes(const QString &path, const std::optional<QByteArray> &bytes) {
  QFile file(path);
  return bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size();
}

// A hard link, so that many names cost neither disk nor time; a copy where links are refused.
bool LinkOrCopy(const QString &from, const QString &to) {
  return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

// `image` as an uncompressed RGB TIFF of 16 bits a sample, as raw converters export it: each
// 8-bit sample in the high byte, a fine pattern in the low one.
bool WriteTiff16(const QImage &image, const QString &path) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
  if (!tiff)
    return false;
  const int w = rgb.width();
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(rgb.height()));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(16));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  std::vector<std::uint16_t> row(std::size_t(w) * 3);
  bool written = true;
  for (int y = 0; y < rgb.height() && written; ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const std::uint16_t low = std::uint16_t((x * 7 + y * 3) & 0xff);
      row[std::size_t(x) * 3] = std::uint16_t(qRed(line[x]) << 8 | low);
      row[std::size_t(x) * 3 + 1] = std::uint16_t(qGreen(line[x]) << 8 | low);
      row[std::size_t(x) * 3 + 2] = std::uint16_t(qBlue(line[x]) << 8 | low);
    }
    written = TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) >= 0;
  }
  TIFFClose(tiff);
  return written;
}

// The photos: distinct pictures written once, and folders of names linked to them.
struct Photos {
  QStringList jpegs;    // 24 MP JPEGs, one for each variant
  QStringList heics;    // 12 MP HEICs, one for each variant
  QString answering;    // a small photo to start from, then one of each kind, in that order by name
  QString jpegFolder;   // kStepPhotos 24 MP JPEGs
  QString heicFolder;   // kStepPhotos 12 MP HEICs
  QString memoryFolder; // kMemoryPhotos 24 MP JPEGs
};

std::optional<Photos> MakePhotos(const QTemporaryDir &dir, int runs) {
  const QString written = WriteBenchPhoto(dir, runs);
  if (written.isEmpty())
    return std::nullopt;
  Photos photos;
  QDir top(dir.path());
  for (const char *folder : {"sources", "answering", "jpeg", "heic", "memory"})
    top.mkdir(QString::fromLatin1(folder));
  const QString sources = top.filePath(QStringLiteral("sources"));
  photos.answering = top.filePath(QStringLiteral("answering"));
  photos.jpegFolder = top.filePath(QStringLiteral("jpeg"));
  photos.heicFolder = top.filePath(QStringLiteral("heic"));
  photos.memoryFolder = top.filePath(QStringLiteral("memory"));

  const QImage photo = QImageReader(written).read();
  const QImage twelve = photo.scaled(kHeicWidth, kHeicHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  std::vector<std::unique_ptr<QProcess>> encoders;
  for (int i = 0; i < kVariants; ++i) {
    const QString jpeg = sources + QStringLiteral("/%1.jpg").arg(i);
    if (!WriteBytes(jpeg, EncodeJpeg(photo.mirrored(i & 1, i & 2), 90)))
      return std::nullopt;
    photos.jpegs << jpeg;
    // The HEICs are encoded from a JPEG of their own size, all at once.
    const QString source = sources + QStringLiteral("/%1-12.jpg").arg(i);
    const QString heic = sources + QStringLiteral("/%1.heic").arg(i);
    if (!WriteBytes(source, EncodeJpeg(twelve.mirrored(i & 1, i & 2), 95)))
      return std::nullopt;
    photos.heics << heic;
    encoders.push_back(std::make_unique<QProcess>());
    encoders.back()->start(QStringLiteral("heif-enc"),
                           {QStringLiteral("-q"), QStringLiteral("80"), source, QStringLiteral("-o"), heic});
  }
  const QString answering = photos.answering + QLatin1Char('/');
  const bool made = WriteBytes(answering + QStringLiteral("0 start.jpg"),
                               EncodeJpeg(photo.scaled(800, 533, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))) &&
                    LinkOrCopy(photos.jpegs[0], answering + QStringLiteral("1 24 MP JPEG.jpg")) &&
                    WriteBytes(answering + QStringLiteral("2 24 MP PNG.png"), EncodePng(photo.mirrored(true, false))) &&
                    WriteTiff16(photo.mirrored(false, true), answering + QStringLiteral("3 24 MP 16-bit TIFF.tif"));
  bool encoded = true;
  for (const std::unique_ptr<QProcess> &encoder : encoders)
    encoded = encoder->waitForFinished(-1) && encoder->exitStatus() == QProcess::NormalExit &&
              encoder->exitCode() == 0 && encoded;
  if (!made || !encoded || !LinkOrCopy(photos.heics[0], answering + QStringLiteral("4 12 MP HEIC.heic"))) {
    std::fprintf(stderr, "cannot make the photos (heif-enc from libheif-examples)\n");
    return std::nullopt;
  }
  for (int i = 0; i < kStepPhotos; ++i) {
    const QString name = QStringLiteral("/photo %1.").arg(i + 1, 2, 10, QLatin1Char('0'));
    if (!LinkOrCopy(photos.jpegs[i % kVariants], photos.jpegFolder + name + QStringLiteral("jpg")) ||
        !LinkOrCopy(photos.heics[i % kVariants], photos.heicFolder + name + QStringLiteral("heic")))
      return std::nullopt;
  }
  for (int i = 0; i < kMemoryPhotos; ++i)
    if (!LinkOrCopy(photos.jpegs[i % kVariants],
                    photos.memoryFolder + QStringLiteral("/photo %1.jpg").arg(i + 1, 3, 10, QLatin1Char('0'))))
      return std::nullopt;
  std::printf(
      "photos: %d x %d JPEG, PNG and 16-bit TIFF (%.0f MB), %d x %d HEIC (%.1f MB); %d distinct JPEGs and HEICs "
      "behind the folders' names\n",
      kPhotoWidth, kPhotoHeight, double(QFileInfo(answering + QStringLiteral("3 24 MP 16-bit TIFF.tif")).size()) / 1e6,
      kHeicWidth, kHeicHeight, double(QFileInfo(photos.heics[0]).size()) / 1e6, kVariants);
  return photos;
}

// How long each kind takes to become the shown photo, and how long the window goes unanswered
// meanwhile and for kTailMs after its paint.
bool MeasureAnswering(const Photos &photos) {
  StepPage p;
  const int count = int(QDir(photos.answering).entryList(QDir::Files).size());
  if (!OpenAtFirstLine(p, photos.answering, count))
    return false;
  AnswerProbe probe;
  for (int i = 1; i < count; ++i) {
    const qint64 before = p.painted.DrawnKey();
    probe.Start();
    p.keys.Click(Qt::Key_Down);
    const qint64 drawn = p.painted.WaitForOtherThan(before);
    if (drawn < 0) {
      std::fprintf(stderr, "line %d was not shown\n", i + 1);
      return false;
    }
    RunEventLoop(kTailMs);
    const double gap = probe.Stop();
    // "3 24 MP 16-bit TIFF.tif" is the 24 MP 16-bit TIFF.
    const QString kind = QFileInfo(CurrentName(p)).completeBaseName().mid(2);
    std::printf("answering %s: longest gap %.1f ms (target at most 50 ms); picture painted %.1f ms after the key\n",
                qPrintable(kind), gap, Ms(drawn - p.keys.PressedAt()));
  }
  return true;
}

// The same for a photo dropped alone into an empty list, on a page just made: nothing of it is
// decoded ahead or kept, so the whole decode happens while the window is watched.
bool MeasureAnsweringFirstShown(const Photos &photos) {
  const QStringList names = QDir(photos.answering).entryList(QDir::Files, QDir::Name);
  for (const QString &name : names.mid(1)) {
    StepPage p;
    RunEventLoop(kTailMs);
    AnswerProbe probe;
    probe.Start();
    const qint64 start = Now();
    const qint64 drawn = DropAndWaitForPicture(p, {QDir(photos.answering).filePath(name)});
    if (drawn < 0) {
      std::fprintf(stderr, "%s was not shown\n", qPrintable(name));
      return false;
    }
    RunEventLoop(kTailMs);
    const double gap = probe.Stop();
    std::printf(
        "answering %s, not decoded ahead: longest gap %.1f ms (target at most 50 ms); picture painted %.1f ms "
        "after the drop\n",
        qPrintable(QFileInfo(name).completeBaseName().mid(2)), gap, Ms(drawn - start));
  }
  return true;
}

// From the Down key, one a second, to the paint of the next photo's picture.
bool MeasureNextPhoto(const QString &folder, const char *kind) {
  StepPage p;
  if (!OpenAtFirstLine(p, folder, kStepPhotos))
    return false;
  std::vector<double> delays;
  qint64 lastKey = Now() - qint64(kKeyIntervalMs) * 1000000;
  for (int i = 1; i < kStepPhotos; ++i) {
    const qint64 waitMs = (lastKey + qint64(kKeyIntervalMs) * 1000000 - Now()) / 1000000;
    if (waitMs > 0)
      RunEventLoop(int(waitMs));
    const qint64 before = p.painted.DrawnKey();
    p.keys.Click(Qt::Key_Down);
    const qint64 drawn = p.painted.WaitForOtherThan(before);
    if (drawn < 0 || p.List().ItemIndex() != i) {
      std::fprintf(stderr, "%s: line %d was not shown\n", kind, i + 1);
      return false;
    }
    lastKey = p.keys.PressedAt();
    delays.push_back(Ms(drawn - lastKey));
  }
  QString each;
  for (const double d : delays)
    each += QStringLiteral(" %1").arg(d, 0, 'f', 1);
  std::sort(delays.begin(), delays.end());
  const std::size_t n = delays.size();
  const double median = n % 2 ? delays[n / 2] : (delays[n / 2 - 1] + delays[n / 2]) / 2;
  std::printf(
      "next photo %s: median %.1f ms, worst %.1f ms from the key to the picture painted, %zu keys a second "
      "apart (target within 16 ms of the key); each in turn:%s ms\n",
      kind, median, delays.back(), n, qPrintable(each));
  return true;
}

// From the photo dropped into the empty list to its picture painted, beside the format's own
// decoder on the same file; best of `runs` each, all taking turns.
bool MeasureFirstPhoto(const Photos &photos, const QTemporaryDir &dir, int runs) {
  const QString heifOut = dir.filePath(QStringLiteral("heif-convert.jpg"));
  const struct {
    const char *kind;
    QString path;
    std::function<bool()> reference;
    const char *referenceName;
    const char *target;
  } measures[] = {
      {"24 MP JPEG", photos.jpegs[0], [&] { return RunDjpeg(photos.jpegs[0]); }, "djpeg", "at most 0.35"},
      {"12 MP HEIC", photos.heics[0],
       [&] {
         return Run(QStringLiteral("heif-convert"), {photos.heics[0], heifOut});
       },
       "heif-convert to JPEG", "at most 1.0"},
  };
  constexpr std::size_t kMeasures = std::size(measures);
  double bestShow[kMeasures];
  double bestReference[kMeasures];
  std::fill(std::begin(bestShow), std::end(bestShow), std::numeric_limits<double>::infinity());
  std::fill(std::begin(bestReference), std::end(bestReference), std::numeric_limits<double>::infinity());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t m = 0; m < kMeasures; ++m) {
      // A page of its own each time, so that nothing of the photo is kept from the run before.
      StepPage p;
      RunEventLoop(kTailMs);
      const qint64 start = Now();
      const qint64 drawn = DropAndWaitForPicture(p, {measures[m].path});
      // The full picture decoded meanwhile must not take the processor from the reference.
      RunEventLoop(kTailMs);
      const double reference = Seconds(measures[m].reference);
      if (drawn < 0 || reference < 0) {
        std::fprintf(stderr, "%s: the photo was not shown, or %s failed\n", measures[m].kind,
                     measures[m].referenceName);
        return false;
      }
      bestShow[m] = std::min(bestShow[m], double(drawn - start) / 1e9);
      bestReference[m] = std::min(bestReference[m], reference);
    }
  }
  for (std::size_t m = 0; m < kMeasures; ++m)
    std::printf("first photo %s: painted %.3f s after the drop, %s %.3f s: ratio %.2f (target %s)\n", measures[m].kind,
                bestShow[m], measures[m].referenceName, bestReference[m], bestShow[m] / bestReference[m],
                measures[m].target);
  return true;
}

// The resident size while stepping through the memory folder, each key as soon as the picture
// before has been painted.
bool MeasureMemory(const Photos &photos) {
  // What making the photos left behind is not the page's.
  malloc_trim(0);
  StepPage p;
  const double start = StatusMegabytes("VmRSS");
  const bool peakReset = ResetPeakResident();
  double sampled = start;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] { sampled = std::max(sampled, StatusMegabytes("VmRSS")); });
  sampler.start(10);
  if (!OpenAtFirstLine(p, photos.memoryFolder, kMemoryPhotos))
    return false;
  const qint64 begin = Now();
  for (int i = 1; i < kMemoryPhotos; ++i) {
    const qint64 before = p.painted.DrawnKey();
    p.keys.Click(Qt::Key_Down);
    if (p.painted.WaitForOtherThan(before) < 0) {
      std::fprintf(stderr, "memory: line %d was not shown\n", i + 1);
      return false;
    }
    sampled = std::max(sampled, StatusMegabytes("VmRSS"));
  }
  const double seconds = double(Now() - begin) / 1e9;
  RunEventLoop(kTailMs);
  sampled = std::max(sampled, StatusMegabytes("VmRSS"));
  const double peak = peakReset ? std::max(sampled, StatusMegabytes("VmHWM")) : sampled;
  std::printf(
      "memory stepping through %d photos of 24 MP: peak resident size %.0f MB (target under 600 MB); "
      "%.0f MB before the list was opened, at most %.0f MB read while stepping, %.1f s for the %d keys%s\n",
      kMemoryPhotos, peak, start, sampled, seconds, kMemoryPhotos - 1,
      peakReset ? "" : " (VmHWM could not be reset: the peak is the one sampled)");
  return true;
}

} // namespace

int main(int argc, char **argv) {
  const BenchStart bench(argc, argv, BenchPlatform::AsNamed);
  const std::optional<Photos> photos = MakePhotos(bench.dir, bench.runs);
  if (!photos)
    return 1;
  const bool measured = MeasureAnswering(*photos) && MeasureAnsweringFirstShown(*photos) &&
                        MeasureNextPhoto(photos->jpegFolder, "24 MP JPEG") &&
                        MeasureNextPhoto(photos->heicFolder, "12 MP HEIC") &&
                        MeasureFirstPhoto(*photos, bench.dir, bench.runs) && MeasureMemory(*photos);
  return measured ? 0 : 1;
}
