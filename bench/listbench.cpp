// Opens a tree of 100,000 image files (empty files in nested folders) through the opening
// worker into a list box (offscreen), and prints the time until the end hand-over beside the
// time of `find DIR -type f` over the same tree, their ratio, the peak memory, and the longest
// time the user interface went without processing a timer event during the walk. It prints the
// locale it ran in: the list's keys follow the locale's collation (run it with LANG=C and with
// LANG=fr_FR.UTF-8; scripts/bench.sh does both).
//
// Usage: listbench [DIR] [FILES]   (default DIR: a folder under the system's temporary folder,
// kept between runs; FILES: 100000)

#include "core/imageext.h"
#include "filelist/fichierlistbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <clocale>
#include <cstdio>

namespace {

// Makes DIR/aN/bN/cN/IMG_n.jpg files until `files` exist; answers false on failure.
bool MakeTree(const QString &root, int files) {
  const QString marker = root + QStringLiteral("/.complete-%1").arg(files);
  if (QFile::exists(marker))
    return true;
  QDir().mkpath(root);
  const int perFolder = 100;
  const QStringList exts{".jpg", ".JPG", ".png", ".jpeg", ".bmp"};
  for (int n = 0; n < files; ++n) {
    const int folder = n / perFolder;
    const QString dir = root + QStringLiteral("/a%1/b%2/c%3").arg(folder / 100).arg(folder / 10 % 10).arg(folder % 10);
    if (n % perFolder == 0 && !QDir().mkpath(dir))
      return false;
    QFile f(dir + QStringLiteral("/IMG_%1%2").arg(n, 6, 10, QLatin1Char('0')).arg(exts[n % exts.size()]));
    if (!f.open(QIODevice::WriteOnly))
      return false;
  }
  QFile m(marker);
  return m.open(QIODevice::WriteOnly);
}

double FindSeconds(const QString &root) {
  QProcess find;
  find.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
  find.waitForFinished(-1);
  return t.nsecsElapsed() / 1e9;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C"); // figures with a decimal point in every locale
  const QStringList args = app.arguments();
  const QString root = args.size() > 1 ? args[1] : QDir::tempPath() + QStringLiteral("/tolvane-listbench");
  const int files = args.size() > 2 ? args[2].toInt() : 100000;
  if (!MakeTree(root, files)) {
    std::fprintf(stderr, "cannot make the tree under %s\n", qPrintable(root));
    return 1;
  }
  FindSeconds(root); // warm the cache for both
  const double findSeconds = FindSeconds(root);
  const long baseKiB = PeakKiB();

  TFichierListbox list;
  list.resize(209, 500);
  list.show();
  list.setFichierClass(TlfCLass::Of<TImageFichier>());
  list.OnOpenTestExtension = isImageExtension; // the print page's test

  // A timer that wants to run every millisecond: the gaps between its runs are how long the
  // user interface went without processing events.
  QElapsedTimer clock;
  qint64 last = -1, longestGap = 0;
  bool walking = false;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (walking && last >= 0)
      longestGap = std::max(longestGap, now - last);
    last = now;
  });
  int reported = -1;
  double openSeconds = 0;
  QObject::connect(&list, &TFichierListbox::OpenEnd, [&](int total) {
    openSeconds = clock.nsecsElapsed() / 1e9;
    reported = total;
    walking = false;
    app.quit();
  });
  QTimer::singleShot(0, [&] {
    tick.start();
    clock.start();
    last = 0;
    walking = true;
    list.OpenFolder(root);
  });
  app.exec();

  std::printf("locale                %s (LANG=%s)\n", qPrintable(QLocale().name()), qgetenv("LANG").constData());
  std::printf("files listed          %d (of %d)\n", reported, files);
  std::printf("find -type f          %.3f s\n", findSeconds);
  std::printf("open to end hand-over %.3f s\n", openSeconds);
  std::printf("ratio                 %.2f (target at most 3)\n", openSeconds / findSeconds);
  const long peakKiB = PeakKiB();
  std::printf("peak memory           %.1f MiB (%.1f MiB before opening)\n", peakKiB / 1024.0, baseKiB / 1024.0);
  std::printf("memory per entry      %.0f bytes (target at most 600)\n",
              reported > 0 ? double(peakKiB - baseKiB) * 1024.0 / reported : 0.0);
  std::printf("longest event gap     %.1f ms (target at most 100 ms)\n", longestGap / 1e6);
  return reported == files ? 0 : 2;
}
