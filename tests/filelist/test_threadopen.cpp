// The opening worker on real folders the test makes: which files it hands over, on which
// thread, link loops, playlists, drops, stopping.
#include "core/localfile.h"
#include "filelist/playlistreader.h"
#include "filelist/playlistwriter.h"
#include "filelist/sortorders.h"
#include "filelist/threadopen.h"
#include "testfiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <deque>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one run handed over.
struct Run {
  QStringList files;   // paths, in hand-over order
  QStringList folders; // folder hand-overs
  QStringList events;  // "folder " or "file " and the path, in hand-over order
  int batches = 0;     // batches of files handed over
  int largestBatch = 0;
  int started = 0;
  QStringList refused; // messages of files the worker would not read
  int total = -1;
  bool wrongThread = false;
  // Each file's entry and what its key is: the order it was made for, its kind ("derived",
  // "weighed", "bytes" or "collator") and, held as bytes, those bytes.
  QList<std::shared_ptr<TSRFichier>> entries;
  QStringList keyOrders;
  QStringList keyKinds;
  QList<QByteArray> keyBytes;
  std::shared_ptr<std::vector<TListKey>> keys = std::make_shared<std::vector<TListKey>>();
  int madeOnWorker = 0; // entries made on the worker's thread
  int madeHere = 0;     // and on the thread that serves the hand-overs
};

QString KindOf(const TCollatedKey &key) {
  if (key.isWeighed())
    return QStringLiteral("weighed");
  if (key.isDerived())
    return QStringLiteral("derived");
  return key.isBytes() ? QStringLiteral("bytes") : QStringLiteral("collator");
}

// Runs a worker to its end, serving its hand-overs here. `onFile` may request a stop; `during`
// is told of each hand-over as it begins ("start", "folder", "file", "files", "end") and may
// throw.
Run RunWorker(TOpenMode mode, const QStringList &inputs, std::function<bool(const QString &)> test = IsImage,
              std::function<void(Run &, TOpenFlags &)> onFile = {},
              std::function<void(const QString &handOver)> during = {}, const TSortIndex &sortIndex = siAlpha) {
  const auto begin = [&during](const char *handOver) {
    if (during)
      during(QString::fromLatin1(handOver));
  };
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
  std::atomic<int> madeOnWorker{0};
  std::atomic<int> madeHere{0};
  h.CreateFichier = [ui, &madeOnWorker, &madeHere](const QString &folder, const TSearchRecord &found) {
    ++(QThread::currentThread() == ui ? madeHere : madeOnWorker);
    return TlfCLass().CreateFromSearch(folder, found);
  };
  h.Start = [&] {
    begin("start");
    ++run.started;
  };
  h.FolderFound = [&](const QString &folder) {
    begin("folder");
    run.folders.append(folder);
    run.events.append(QStringLiteral("folder ") + folder);
  };
  int inBatch = 0;
  h.FilesFound = [&] {
    begin("files");
    ++run.batches;
    run.largestBatch = std::max(run.largestBatch, inBatch);
    inBatch = 0;
  };
  h.FileFound = [&](const QString &, const std::shared_ptr<TSRFichier> &entry, TListKey key) {
    if (QThread::currentThread() != ui || !key.Collated)
      run.wrongThread = true;
    begin("file");
    ++inBatch;
    run.files.append(entry->Path);
    run.events.append(QStringLiteral("file ") + entry->Path);
    run.entries.append(entry);
    run.keyOrders.append(key.Order);
    run.keyKinds.append(KindOf(key.Collated));
    run.keyBytes.append(key.Collated.bytes() ? QByteArray(key.Collated.bytes()) : QByteArray());
    run.keys->push_back(std::move(key));
    if (onFile)
      onFile(run, *flags);
  };
  h.Refused = [&](const QString &message) { run.refused.append(message); };
  h.End = [&](int total) {
    run.total = total;
    loop.quit();
    begin("end");
  };
  h.SortIndex = sortIndex;
  QThread *thread = TThreadOpen::Start(mode, inputs, h, channel, flags);
  QPointer<QThread> guard(thread);
  loop.exec();
  if (guard)
    guard->wait();
  run.madeOnWorker = madeOnWorker.load();
  run.madeHere = madeHere.load();
  return run;
}

} // namespace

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

  // A long playlist finds the files of a folder it names often in that folder's listing: it
  // adds exactly what naming each file alone would add, in the playlist's order.
  void longPlaylistInOneFolder() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("many/sub.jpg")));
    const auto in = [&dir](const QString &name) { return dir.filePath(QStringLiteral("many/") + name); };
    QStringList lines, expected;
    for (int i = 0; i < 3 * TFolderNames::kListAfter; ++i) {
      const QString name = QStringLiteral("p%1.jpg").arg(i);
      if (i % 5 != 4) // every fifth file named but missing
        Touch(in(name));
      lines.append(in(name));
      if (i % 5 != 4)
        expected.append(in(name));
      if (i == 2 * TFolderNames::kListAfter) {
        // A link to a file, a hidden file, a folder, a name in another letter case and a refused
        // name, once the folder has been listed.
        QVERIFY(QFile::link(in(QStringLiteral("p0.jpg")), in(QStringLiteral("link.jpg"))));
        Touch(in(QStringLiteral(".h.jpg")));
        Touch(in(QStringLiteral("notes.txt")));
        lines << in(QStringLiteral("link.jpg")) << in(QStringLiteral(".h.jpg")) << in(QStringLiteral("sub.jpg"))
              << in(QStringLiteral("P1.JPG")) << in(QStringLiteral("notes.txt"));
        expected << in(QStringLiteral("link.jpg")) << in(QStringLiteral(".h.jpg"));
      }
    }
    QFile list(dir.filePath(QStringLiteral("long.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    list.close();
    const Run run = RunWorker(TOpenMode::omPlayList, {list.fileName()});
    QCOMPARE(run.files, expected);
    QCOMPARE(run.total, int(expected.size()));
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

  void nonUtf8NamesKeepTheirBytes() {
    // Latin-1 names from an old card: two files differing in one byte, and such a folder.
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    const QList<QByteArray> files{root + "caf\xE9.jpg", root + "caf\xE8.jpg", root + "dossier\xE9/x.jpg"};
    // QTemporaryDir cannot remove names that are not UTF-8: they go by their bytes.
    auto cleanup = qScopeGuard([&] {
      for (const QByteArray &name : files)
        unlink(name.constData());
      rmdir((root + "dossier\xE9").constData());
    });
    QCOMPARE(mkdir((root + "dossier\xE9").constData(), 0700), 0);
    for (const QByteArray &name : files) {
      const int fd = open(name.constData(), O_WRONLY | O_CREAT, 0600);
      QVERIFY(fd >= 0);
      close(fd);
    }
    for (const TOpenMode mode : {TOpenMode::omFolder, TOpenMode::omDrop}) {
      const Run run = RunWorker(mode, {dir.path()});
      QList<QByteArray> found;
      for (const QString &path : run.files)
        found.append(EncodeLocalName(path));
      std::sort(found.begin(), found.end());
      QList<QByteArray> expected = files;
      std::sort(expected.begin(), expected.end());
      QCOMPARE(found, expected);
    }
    // A dropped name arrives as a URL and comes back to the same bytes.
    const QString latin = DecodeLocalName(files.first());
    const Run dropped = RunWorker(TOpenMode::omDrop, {LocalPathFromUrl(LocalFileUrl(latin))});
    QCOMPARE(dropped.files, QStringList{latin});
  }

  void specialFilesAreSkipped() {
    // A pipe named like a photo is not listed; one named like a playlist is not read (a plain
    // open would wait for a writer for ever).
    QTemporaryDir dir;
    Touch(dir.filePath("real.jpg"));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("a.jpg")).constData(), 0600), 0);
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("list.txt")).constData(), 0600), 0);
    const Run walk = RunWorker(TOpenMode::omFolder, {dir.path()});
    QCOMPARE(walk.files, QStringList{dir.filePath("real.jpg")});
    const Run drop = RunWorker(TOpenMode::omDrop, {dir.filePath("list.txt"), dir.filePath("a.jpg")});
    QCOMPARE(drop.total, 0);
    const Run playlist = RunWorker(TOpenMode::omPlayList, {dir.filePath("list.txt")});
    QCOMPARE(playlist.total, 0);
    QVERIFY(playlist.refused.isEmpty());
  }

  void droppedNamesAreLiteral() {
    QTemporaryDir dir;
    for (const char *name : {"photo?.jpg", "photo1.jpg", "photo2.jpg", "*.jpg"})
      Touch(dir.filePath(QString::fromLatin1(name)));
    for (const TOpenMode mode : {TOpenMode::omDrop, TOpenMode::omClipboard, TOpenMode::omFiles}) {
      QCOMPARE(RunWorker(mode, {dir.filePath("photo?.jpg")}).files, QStringList{dir.filePath("photo?.jpg")});
      QCOMPARE(RunWorker(mode, {dir.filePath("*.jpg")}).files, QStringList{dir.filePath("*.jpg")});
      QCOMPARE(RunWorker(mode, {dir.filePath("photo*.jpg")}).total, 0);
    }
    // Playlist lines stay patterns.
    const QString list = dir.filePath("list.txt");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dir.filePath("photo?.jpg").toUtf8() + "\n");
    file.close();
    QCOMPARE(RunWorker(TOpenMode::omPlayList, {list}).total, 3);
  }

  // A saved playlist opens every file it was saved with, whatever its name: exactly that file,
  // once, and not the look-alikes beside it that a plain line would name. Names the reader takes
  // back as they are keep being written as they always were.
  void savedNamesComeBack_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QList<QByteArray>>("beside");
    QTest::addColumn<bool>("plain");
    QTest::newRow("line feed") << QByteArray("un.jpg\ndeux.jpg") << QList<QByteArray>{"un.jpg"} << false;
    QTest::newRow("carriage return") << QByteArray("un.jpg\rdeux.jpg") << QList<QByteArray>{"un.jpg"} << false;
    QTest::newRow("line separator") << QByteArray(
                                           "un.jpg\xE2\x80\xA8"
                                           "deux.jpg")
                                    << QList<QByteArray>{"un.jpg"} << false;
    QTest::newRow("trailing blank") << QByteArray("fin.jpg ") << QList<QByteArray>{"fin.jpg"} << false;
    QTest::newRow("trailing tab") << QByteArray("fin.jpg\t") << QList<QByteArray>{"fin.jpg"} << false;
    QTest::newRow("star") << QByteArray("a*.jpg") << QList<QByteArray>{"ab.jpg", "a.jpg"} << false;
    QTest::newRow("question mark") << QByteArray("b?.jpg") << QList<QByteArray>{"bc.jpg"} << false;
    QTest::newRow("not utf-8") << QByteArray("caf\xE9.jpg") << QList<QByteArray>{"caf\xC3\xA9.jpg", "caf\xE8.jpg"}
                               << false;
    QTest::newRow("not utf-8 and star") << QByteArray("\xE9*.jpg") << QList<QByteArray>{"\xE9t\xE9.jpg"} << false;
    // The line begins with the folder: blanks and comment marks at the start of the name are
    // inside it.
    QTest::newRow("leading blank") << QByteArray(" debut.jpg") << QList<QByteArray>{"debut.jpg"} << true;
    QTest::newRow("hash first") << QByteArray("#photo.jpg") << QList<QByteArray>{"photo.jpg"} << true;
    QTest::newRow("semicolon first") << QByteArray(";photo.jpg") << QList<QByteArray>{"photo.jpg"} << true;
    QTest::newRow("bracket") << QByteArray("[1].jpg") << QList<QByteArray>{"1.jpg"} << true;
    QTest::newRow("percent") << QByteArray("100%25.jpg") << QList<QByteArray>{"100%.jpg"} << true;
    QTest::newRow("url look") << QByteArray("file:%2A.jpg") << QList<QByteArray>{"file:*.jpg"} << true;
    QTest::newRow("accents and blanks") << QByteArray("\xC3\xA9t\xC3\xA9 2024.jpg") << QList<QByteArray>{} << true;
    QTest::newRow("ascii") << QByteArray("a.jpg") << QList<QByteArray>{"b.jpg"} << true;
  }
  void savedNamesComeBack() {
    QFETCH(QByteArray, name);
    QFETCH(QList<QByteArray>, beside);
    QFETCH(bool, plain);
    QTemporaryDir dir;
    const QByteArray root = EncodeLocalName(dir.path()) + '/';
    QList<QByteArray> made{root + name};
    for (const QByteArray &other : beside)
      made.append(root + other);
    // QTemporaryDir cannot remove names that are not UTF-8: they go by their bytes.
    auto cleanup = qScopeGuard([&made] {
      for (const QByteArray &file : made)
        unlink(file.constData());
    });
    for (const QByteArray &file : made) {
      const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      QVERIFY2(fd >= 0, file.constData());
      close(fd);
    }
    const QString path = DecodeLocalName(root + name);
    const QString list = dir.filePath(QStringLiteral("saved.txt"));
    QVERIFY(
        WritePlayListFile(list, PlayListBytes({path}, QStringLiteral("Titre"), QStringLiteral("Slogan"),
                                              QStringLiteral("par ordre alphabétique"), QDateTime::currentDateTime())));
    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = SplitPlayListLines(DecodePlayListText(file.readAll()));
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines[10] == QStringLiteral("     ") + path, plain);

    const Run run = RunWorker(TOpenMode::omPlayList, {list}, [](const QString &) { return true; });
    QList<QByteArray> found;
    for (const QString &f : run.files)
      found.append(EncodeLocalName(f));
    QCOMPARE(found, QList<QByteArray>{root + name});
    QCOMPARE(run.total, 1);
  }

  void oversizedPlaylistIsRefused() {
    QTemporaryDir dir;
    Touch(dir.filePath("a.jpg"));
    const QString list = dir.filePath("big.txt");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dir.filePath("a.jpg").toUtf8() + "\n");
    QVERIFY(file.resize(kMaxPlayListBytes + 1)); // sparse: costs no disk
    file.close();
    const Run run = RunWorker(TOpenMode::omDrop, {list});
    QCOMPARE(run.total, 0);
    QCOMPARE(run.refused.size(), 1);
    QVERIFY2(run.refused.first().contains(list), qPrintable(run.refused.first()));
    QCOMPARE(RunWorker(TOpenMode::omPlayList, {list}).refused.size(), 1);
  }

  void systemFoldersAreNeverWalked() {
    for (const char *folder : {"/proc/self", "/sys/kernel", "/dev"}) {
      const QString path = QString::fromLatin1(folder);
      QCOMPARE(RunWorker(TOpenMode::omFolder, {path}, {}).total, 0);
      const Run drop = RunWorker(TOpenMode::omDrop, {path}, {});
      QCOMPARE(drop.total, 0);
      QVERIFY(drop.folders.filter(QStringLiteral("/proc/")).isEmpty());
    }
    QCOMPARE(RunWorker(TOpenMode::omPlayList, {QStringLiteral("/proc/self/status")}, {}).total, 0);
  }

  void walkStaysOnItsFileSystem() {
    // A file system mounted inside the folder walked is not entered (needs the right to mount).
    QTemporaryDir dir;
    Touch(dir.filePath("here.jpg"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("mounted")));
    const QByteArray point = QFile::encodeName(dir.filePath("mounted"));
    if (mount("tolvane-test", point.constData(), "tmpfs", 0, "size=1m") != 0)
      QSKIP("mounting a file system needs root");
    auto unmount = qScopeGuard([&point] { umount2(point.constData(), MNT_DETACH); });
    Touch(dir.filePath("mounted/there.jpg"));
    for (const TOpenMode mode : {TOpenMode::omFolder, TOpenMode::omDrop})
      QCOMPARE(RunWorker(mode, {dir.path()}).files, QStringList{dir.filePath("here.jpg")});
    // Started inside the mount, the walk lists it.
    QCOMPARE(RunWorker(TOpenMode::omFolder, {dir.filePath("mounted")}).files,
             QStringList{dir.filePath("mounted/there.jpg")});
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

  // Workers that post many calls ahead of the user interface: each worker's calls run here, in
  // the order it made them, while the event loop also turns; closing the channel releases a
  // worker that waits and drops its later calls.
  void channelKeepsEachWorkersOrder() {
    auto channel = std::make_shared<TOpenChannel>();
    QThread *const ui = QThread::currentThread();
    std::vector<int> seen[2];
    bool wrongThread = false;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(1);
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
      workers.emplace_back([&, w] {
        std::deque<std::shared_ptr<TOpenChannel::Completion>> ahead;
        for (int n = 0; n < 3000; ++n) {
          ahead.push_back(channel->Post([&, w, n] {
            wrongThread = wrongThread || QThread::currentThread() != ui;
            seen[w].push_back(n);
          }));
          if (ahead.size() > std::size_t(1 + n % 7)) { // as far ahead as 7 calls
            channel->Wait(ahead.front());
            ahead.pop_front();
          }
        }
        for (const auto &done : ahead)
          channel->Wait(done);
        ++finished;
      });
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.load(), 2, 20000);
    for (std::thread &t : workers)
      t.join();
    QVERIFY(!wrongThread);
    QVERIFY(ticks > 0);
    for (const std::vector<int> &calls : seen) {
      QCOMPARE(int(calls.size()), 3000);
      QVERIFY(std::is_sorted(calls.begin(), calls.end()));
    }
    // A worker waiting on a closed channel is let go; its call that was not served never runs.
    bool ran = false;
    std::atomic<bool> posted{false};
    bool stillOpen = true;
    std::thread late([&] {
      auto done = channel->Post([&ran] { ran = true; });
      posted = true;
      stillOpen = channel->Wait(done);
    });
    while (!posted.load())
      QThread::usleep(100);
    channel->Close();
    late.join();
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    QVERIFY(!stillOpen);
    QVERIFY(!channel->Post([] {}));
  }

  // A call that throws on the channel's thread: its caller is let go and told, the exception
  // stays there, and the channel goes on serving.
  void channelCallThatThrows() {
    auto channel = std::make_shared<TOpenChannel>();
    std::atomic<int> answers{0};
    bool failedTold = false;
    bool laterRan = false;
    bool laterTold = false;
    std::thread worker([&] {
      failedTold = !channel->Call([] { throw std::runtime_error("plus de mémoire"); });
      ++answers;
      laterTold = channel->Call([&laterRan] { laterRan = true; });
      ++answers;
    });
    QTest::ignoreMessage(QtWarningMsg, "A hand-over of the opening failed: plus de mémoire");
    QTRY_COMPARE_WITH_TIMEOUT(answers.load(), 2, 20000);
    worker.join();
    QVERIFY(failedTold);
    QVERIFY(laterRan);
    QVERIFY(laterTold);
    QVERIFY(!channel->IsClosed());
  }

  // A hand-over that throws ends the walk as a stop does: the worker still makes its end
  // hand-over, with the count of what was added, and ends.
  void handOverThatThrowsEndsTheWalk_data() {
    QTest::addColumn<QString>("handOver");
    QTest::newRow("start") << "start";
    QTest::newRow("folder") << "folder";
    QTest::newRow("file") << "file";
    QTest::newRow("files") << "files";
    QTest::newRow("end") << "end";
  }
  void handOverThatThrowsEndsTheWalk() {
    QFETCH(QString, handOver);
    QTemporaryDir dir;
    for (int d = 0; d < 4; ++d) {
      QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("d%1").arg(d)));
      for (int f = 0; f < 700; ++f)
        Touch(dir.filePath(QStringLiteral("d%1/f%2.jpg").arg(d).arg(f)));
    }
    QTest::ignoreMessage(QtWarningMsg, "A hand-over of the opening failed: disque arraché");
    int thrown = 0;
    const Run run = RunWorker(TOpenMode::omFolder, {dir.path()}, IsImage, {}, [&](const QString &now) {
      if (now == handOver && thrown++ == 0)
        throw std::runtime_error("disque arraché");
    });
    QVERIFY(thrown > 0);
    QVERIFY(!run.wrongThread);
    if (handOver == QLatin1String("start")) {
      QVERIFY(run.files.isEmpty()); // nothing walked
      QCOMPARE(run.total, 0);
    } else if (handOver == QLatin1String("end")) {
      QCOMPARE(run.total, 2800);
    } else {
      // Only what was found before the failure, at most the batches already on their way, is
      // added; the file whose hand-over failed does not count.
      QVERIFY2(run.files.size() < 2800, qPrintable(QString::number(run.files.size())));
      QCOMPARE(run.total, run.files.size());
    }
  }

  // In every order the worker hands over entries with keys made for that order. In the orders
  // made from the path the key is read from the path (the entry is made as it is added, here);
  // in the size and date orders the worker makes the entry with the file's data and holds the
  // key, whose text is the entry's own key for the order, byte for byte in the C locale.
  void keysInEveryOrder_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("sorted"); // the names in the order's order
    const QStringList byName{"a.jpg", "b.png", "c.JPG"};
    const QStringList byExtension{"a.jpg", "c.JPG", "b.png"};
    const QStringList bySize{"c.JPG", "a.jpg", "b.png"};
    const QStringList byDate{"b.png", "c.JPG", "a.jpg"};
    for (const char *locale : {"C", "fr_FR"}) {
      const bool c = qstrcmp(locale, "C") == 0;
      const QString pathKind = c ? QStringLiteral("derived") : QStringLiteral("weighed");
      const QString heldKind = c ? QStringLiteral("bytes") : QStringLiteral("collator");
      const auto row = [locale](const char *order) -> QTestData & {
        return QTest::addRow("%s %s", order, locale) << QString::fromLatin1(order) << QString::fromLatin1(locale);
      };
      row("alpha") << pathKind << byName;
      row("extension") << pathKind << byExtension;
      row("path") << pathKind << byName;
      row("taille") << heldKind << bySize;
      row("modify") << heldKind << byDate;
    }
  }
  void keysInEveryOrder() {
    QFETCH(QString, order);
    QFETCH(QString, locale);
    QFETCH(QString, kind);
    QFETCH(QStringList, sorted);
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    QTemporaryDir dir;
    const DatedFile files[] = {{"a.jpg", 300, 2014}, {"b.png", 4000, 2010}, {"c.JPG", 20, 2012}};
    MakeDatedFiles(dir.path(), files, QDate(2000, 6, 1), QTime(8, 0));
    const TSortIndex &sortIndex = SortIndexOf(FindSortOrder(order)->Order);
    const Run run = RunWorker(TOpenMode::omFolder, {dir.path()}, IsImage, {}, {}, sortIndex);
    QVERIFY(!run.wrongThread);
    QCOMPARE(run.total, 3);
    QCOMPARE(run.keyOrders, QStringList(3, order));
    QCOMPARE(run.keyKinds, QStringList(3, kind));
    const bool pathOrder = kind == QLatin1String("derived") || kind == QLatin1String("weighed");
    QCOMPARE(run.madeHere, pathOrder ? 3 : 0);
    QCOMPARE(run.madeOnWorker, pathOrder ? 0 : 3);
    for (int i = 0; i < run.entries.size(); ++i) {
      const TSRFichier &entry = *run.entries[i];
      const auto &file = *std::find_if(std::begin(files), std::end(files),
                                       [&entry](const auto &f) { return entry.Name() == QLatin1String(f.name); });
      QCOMPARE(entry.Size(), quint64(file.size));
      QCOMPARE(entry.Modified(), QDateTime(QDate(file.year, 6, 1), QTime(8, 0)));
      if (kind == QLatin1String("bytes"))
        QCOMPARE(run.keyBytes[i], entry.GetSortKey(sortIndex).toUtf8());
    }
    // The worker's keys order the files as the order says.
    TFichierOrder lines;
    for (int i = 0; i < run.entries.size(); ++i)
      lines.insert(run.entries[i], std::move((*run.keys)[std::size_t(i)]), false);
    QStringList names;
    lines.forEach([&names](int, const TFichierLine &line) { names.append(line.Entry->Name()); });
    QCOMPARE(names, sorted);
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
