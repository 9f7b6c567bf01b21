// Playlist figures: saving a list of 100,000 entries, reading that playlist back through the
// worker (against `find` over the same tree), and how long Esc takes to stop a walk.
// Usage: playlistbench [folder to fill]
#include "filelist/fichierlistbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Must be called after the opening has been started and before control returns to the event loop:
// an OpenEnd emitted before the connection is made would be missed, and the loop would go on
// waiting.
void WaitForEnd(TFichierListbox &list) {
  QEventLoop loop;
  QObject::connect(&list, &TFichierListbox::OpenEnd, &loop, &QEventLoop::quit);
  loop.exec();
}

} // namespace

int main(int argc, char **argv) {
  // Set before the application is made, since the platform is chosen in its constructor.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir tmp;
  const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath(QStringLiteral("tree"));
  const int kFolders = 100, kFiles = 1000;
  for (int d = 0; d < kFolders; ++d) {
    const QString folder = root + QStringLiteral("/d%1").arg(d);
    // QDir counts "." and ".." as well, so a full folder holds 1002 entries. A folder given on the
    // command line is thus filled once and reused by later runs.
    if (QDir(folder).count() >= uint(kFiles + 2))
      continue;
    QDir().mkpath(folder);
    for (int i = 0; i < kFiles; ++i)
      QFile(folder + QStringLiteral("/photo %1.jpg").arg(i)).open(QIODevice::WriteOnly);
  }

  TFichierListbox list;
  list.setFichierClass(TlfCLass::Of<TSRFichier>());
  QElapsedTimer walk;
  walk.start();
  list.OpenFolder(root);
  WaitForEnd(list);
  std::printf("folder walk: %.3f s (%d entries)\n", walk.nsecsElapsed() / 1e9, list.count());

  // The playlist goes to the temporary folder even when the tree is elsewhere, so it never adds a
  // file to the tree being walked.
  const QString playlist = tmp.filePath(QStringLiteral("liste.txt"));
  QElapsedTimer t;
  t.start();
  if (!list.SavePlayList(playlist, QStringLiteral("Titre"), QStringLiteral("Slogan")))
    return 1;
  std::printf("save playlist: %.3f s (%lld bytes)\n", t.nsecsElapsed() / 1e9, QFile(playlist).size());

  // Emptied first, so that the count printed below comes from the playlist alone.
  list.ClearAll();
  t.restart();
  list.OpenPlayList(playlist);
  WaitForEnd(list);
  const double read = t.nsecsElapsed() / 1e9;
  std::printf("read playlist back: %.3f s (%d entries)\n", read, list.count());

  QProcess find;
  t.restart();
  // Without a type filter find lists the folders too, and its output comes back through a pipe
  // that is read within the timed part.
  find.start(QStringLiteral("find"), {root});
  find.waitForFinished(-1);
  find.readAllStandardOutput();
  const double findTime = t.nsecsElapsed() / 1e9;
  std::printf("find over the tree: %.3f s\n", findTime);
  std::printf("read-back ratio %.2f (target at most 3)\n", read / findTime);

  // Esc: stop a walk 50 ms after it began; what was listed stays.
  list.ClearAll();
  list.OpenFolder(root);
  // The wait runs an event loop instead of sleeping, so events are still handled while the walk is
  // under way.
  QEventLoop wait;
  QTimer::singleShot(50, &wait, &QEventLoop::quit);
  wait.exec();
  // Restarted here so that the 50 ms wait stays out of the figure.
  t.restart();
  list.Abort();
  std::printf("abort: %.1f ms, %d entries kept, running %d\n", t.nsecsElapsed() / 1e6, list.count(), list.Running());
  return 0;
}
