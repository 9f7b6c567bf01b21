// The opening worker on real folders the test makes: which files it hands over, on which
// thread, link loops, playlists, drops, stopping.
#include "filelist/threadopen.h"
#include "testfiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// What one run handed over.
struct Run {
  QStringList files;    // paths, in hand-over order
  QStringList folders;  // folder hand-overs
  QStringList events;   // "folder " or "file " and the path, in hand-over order
  int batches = 0;      // batches of files handed over
  int largestBatch = 0;
  int started = 0;
  int total = -1;
  bool wrongThread = false;
};

// Runs a worker to its end, serving its hand-overs here. `onFile` may request a stop.
Run RunWorker(TOpenMode mode, const QStringList &inputs, std::function<bool(const QString &)> test = IsImage,
              std::function<void(Run &, TOpenFlags &)> onFile = {}) {
  Run run;
  auto channel = std::make_shared<TOpenChannel>();
  auto flags = std::make_shared<TOpenFlags>();
  QThread *ui = QThread::currentThread();
  QEventLoop loop;
  TOpenHandlers h;
  h.TestExtension = [test, ui, &run](const QString &name) {
    if (QThread::currentThread() == ui)
      run.wrongThread = true;
    return test ? test(name) : true;
  };
  h.Start = [&] { ++run.started; };
  h.FolderFound = [&](const QString &folder) {
    run.folders.append(folder);
    run.events.append(QStringLiteral("folder ") + folder);
  };
  int inBatch = 0;
  h.FilesFound = [&] {
    ++run.batches;
    run.largestBatch = std::max(run.largestBatch, inBatch);
    inBatch = 0;
  };
  h.FileFound = [&](const QString &, const std::shared_ptr<TSRFichier> &entry, TListKey key) {
    if (QThread::currentThread() != ui || !key.Collated)
      run.wrongThread = true;
    ++inBatch;
    run.files.append(entry->Path);
    run.events.append(QStringLiteral("file ") + entry->Path);
    if (onFile)
      onFile(run, *flags);
  };
  h.End = [&](int total) {
    run.total = total;
    loop.quit();
  };
  h.SortIndex = siAlpha;
  QThread *thread = TThreadOpen::Start(mode, inputs, h, channel, flags);
  QPointer<QThread> guard(thread);
  loop.exec();
  if (guard)
    guard->wait();
  return run;
}

}  // namespace

class TestThreadOpen : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  QString P(const QString &rel) const { return m_dir.filePath(rel); }

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QDir d(m_dir.path());
    QVERIFY(d.mkpath(QStringLiteral("photos/sub/deeper")));
    Touch(P("photos/a.jpg"));
    Touch(P("photos/notes.txt"));
    Touch(P("photos/.hidden.PNG"));
    Touch(P("photos/sub/b.png"));
    Touch(P("photos/sub/deeper/c.jpeg"));
    // A link back to a parent folder must not be followed (it would loop forever).
    QVERIFY(QFile::link(P("photos"), P("photos/sub/loop")));
    Touch(P("other.jpg"));
    Touch(P("LIST.TXT"));
    QFile list(P("list.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(QStringLiteral("# comment\r\n  %1  \r\n%2\r\n%3\r\n")
                   .arg(P("photos/*.jpg"), P("photos/sub"), P("other.jpg"))
                   .toUtf8());
  }

  void folderWalk() {
    const Run run = RunWorker(TOpenMode::omFolder, {P("photos")});
    QVERIFY(!run.wrongThread);
    QCOMPARE(run.started, 1);
    QStringList files = run.files;
    files.sort();
    QCOMPARE(files, QStringList({P("photos/.hidden.PNG"), P("photos/a.jpg"), P("photos/sub/b.png"),
                                 P("photos/sub/deeper/c.jpeg")}));
    QCOMPARE(run.total, 4);
    QStringList folders = run.folders;
    folders.sort();
    QCOMPARE(folders, QStringList({P("photos/"), P("photos/sub/"), P("photos/sub/deeper/")}));
  }

  void refusedFilesDoNotCount() {
    const Run run = RunWorker(TOpenMode::omFolder, {P("photos")}, [](const QString &) { return false; });
    QVERIFY(run.files.isEmpty());
    QCOMPARE(run.total, 0);
  }

  void filesModeEntersNoFolder() {
    const Run run = RunWorker(TOpenMode::omFiles, {P("photos"), P("other.jpg"), P("missing.jpg")});
    QCOMPARE(run.files, QStringList{P("other.jpg")});
    QCOMPARE(run.total, 1);
    QVERIFY(run.folders.isEmpty());
  }

  void dropOpensFoldersAndPlaylists() {
    // list.txt is a playlist; LIST.TXT is a file like any other.
    const Run run = RunWorker(TOpenMode::omDrop, {P("list.txt"), P("LIST.TXT"), P("photos/sub")},
                              [](const QString &) { return true; });
    QStringList files = run.files;
    files.sort();
    QCOMPARE(files, QStringList({P("LIST.TXT"), P("other.jpg"), P("photos/a.jpg"), P("photos/sub/b.png"),
                                 P("photos/sub/deeper/c.jpeg")}));
    QCOMPARE(run.total, 5);
  }

  void playlistPatterns() {
    // A wildcard line lists that folder only; a line naming a folder adds nothing.
    const Run run = RunWorker(TOpenMode::omPlayList, {P("list.txt")});
    QCOMPARE(run.files, QStringList({P("photos/a.jpg"), P("other.jpg")}));
    QCOMPARE(run.total, 2);
    const Run missing = RunWorker(TOpenMode::omPlayList, {P("nothing.txt")});
    QCOMPARE(missing.total, 0);
  }

  void emptyPaste() {
    const Run run = RunWorker(TOpenMode::omClipboard, {});
    QCOMPARE(run.started, 1);
    QCOMPARE(run.total, 0);
  }

  void longNamesSkipped() {
    const Run run = RunWorker(TOpenMode::omDrop, {QString(kMaxDroppedName + 1, QLatin1Char('a')), P("other.jpg")});
    QCOMPARE(run.files, QStringList{P("other.jpg")});
  }

  void stopDuringLongWalk() {
    QTemporaryDir big;
    for (int d = 0; d < 20; ++d) {
      QVERIFY(QDir(big.path()).mkpath(QStringLiteral("d%1").arg(d)));
      for (int f = 0; f < 100; ++f)
        Touch(big.filePath(QStringLiteral("d%1/f%2.jpg").arg(d).arg(f)));
    }
    const Run run = RunWorker(TOpenMode::omFolder, {big.path()}, IsImage, [](Run &r, TOpenFlags &flags) {
      if (r.files.size() == 25)
        flags.StopRequested.store(true);
    });
    // Nothing is handed over after the request; the end still reports the count reached.
    QCOMPARE(run.files.size(), 25);
    QCOMPARE(run.total, 25);
  }

  // Files travel in batches, yet every hand-over keeps the order of the walk: a file comes after
  // the hand-over of its own folder and before that of the next folder.
  void batchesKeepTheWalkOrder() {
    QTemporaryDir big;
    for (int d = 0; d < 4; ++d) {
      QVERIFY(QDir(big.path()).mkpath(QStringLiteral("d%1").arg(d)));
      for (int f = 0; f < 300; ++f)
        Touch(big.filePath(QStringLiteral("d%1/f%2.jpg").arg(d).arg(f)));
    }
    const Run run = RunWorker(TOpenMode::omFolder, {big.path()});
    QVERIFY(!run.wrongThread);
    QCOMPARE(run.files.size(), 1200);
    QCOMPARE(run.total, 1200);
    QVERIFY(run.batches >= 4 && run.batches < 1200);
    QVERIFY(run.largestBatch <= int(TThreadOpen::kBatchFiles));
    QString folder;
    for (const QString &event : run.events) {
      if (event.startsWith(QLatin1String("folder ")))
        folder = event.mid(7);
      else
        QCOMPARE(PathFolder(event.mid(5)), folder);
    }
  }

  void mountInfo() {
    const QByteArray info =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:21 / /proc rw - proc proc rw\n"
        "24 22 8:2 / /home/my\\040files rw - xfs /dev/sda2 rw\n"
        "25 22 7:0 / /snap/core rw - squashfs /dev/loop0 ro\n"
        "26 22 0:45 / /mnt/nas rw - nfs4 server:/export rw\n"
        "27 22 0:50 / /tmp rw - tmpfs tmpfs rw\n"
        "28 22 7:1 / /mnt/img rw - ext4 /dev/loop1 rw\n";
    QCOMPARE(LocalDiskMountsFrom(info), QStringList({"/", "/home/my files"}));
  }
};

QTEST_GUILESS_MAIN(TestThreadOpen)
#include "test_threadopen.moc"
