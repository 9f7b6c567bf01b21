// The list box: AddFichier's cases, the current line, Delete, counts and hints, drag threshold,
// entry classes, and its workers on real folders.
#include "core/localfile.h"
#include "fichierlistboxseam.h"
#include "filelist/fichierlistbox.h"
#include "filelist/playlistreader.h"
#include "listentries.h"
#include "testfiles.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A list box that counts its drag-outs instead of running them.
class CountingListbox : public TFichierListbox {
public:
  int drags = 0;

protected:
  void StartDragOut() override { ++drags; }
};

QStringList Names(const TFichierListbox &list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i)
    out.append(list.entryAt(i)->Name());
  return out;
}

// Drops `data` on the list as a drag from another program does: whether the list took it.
bool DropOn(TFichierListbox &list, const QMimeData &data) {
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &drop);
  return drop.isAccepted();
}

// Fills a list with lines a.jpg ... of the given names, the first active.
void Fill(TFichierListbox &list, const QStringList &names) {
  for (const QString &n : names)
    list.AddFichier(Entry(QStringLiteral("/p/") + n), false);
}

} // namespace

class TestFichierListbox : public QObject {
  Q_OBJECT

private slots:
  void firstEntry() {
    TFichierListbox list;
    QSignalSpy active(&list, &TFichierListbox::ActiveChange);
    QSignalSpy counts(&list, &TFichierListbox::CountsChange);
    auto e = Entry(QStringLiteral("/p/a.jpg"));
    QCOMPARE(list.AddFichier(e, false), 0);
    QCOMPARE(list.ItemIndex(), 0);
    QVERIFY(list.isSelected(0));
    QCOMPARE(active.size(), 1);
    QCOMPARE(active[0][0].value<std::shared_ptr<TAbstractListFichier>>(), e);
    QCOMPARE(counts.last(), QList<QVariant>({1, 1}));
    QCOMPARE(list.toolTip(), QStringLiteral("Un fichier sélectionné sur 1"));
    // Later entries do not change the active one.
    list.AddFichier(Entry(QStringLiteral("/p/0.jpg")), false);
    QCOMPARE(active.size(), 1);
    QCOMPARE(list.entryAt(list.ItemIndex()), e);
    QCOMPARE(counts.last(), QList<QVariant>({1, 2}));
  }

  // In every order, and with the collator's keys as in the C locale's: the listed entry leaves,
  // the new one takes its place.
  void readdingAListedPath_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("locale");
    for (const TSortIndex &order : {siAlpha, siTaille, siModify, siExtension, siPath}) {
      QTest::newRow(qPrintable(order.Key)) << order.Key << QStringLiteral("C");
      QTest::newRow(qPrintable(order.Key + QStringLiteral(" fr"))) << order.Key << QStringLiteral("fr_FR");
    }
  }
  void readdingAListedPath() {
    QFETCH(QString, order);
    QFETCH(QString, locale);
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    TFichierListbox list;
    for (const TSortIndex &index : {siAlpha, siTaille, siModify, siExtension, siPath})
      if (index.Key == order)
        list.setSortIndex(index);
    Fill(list, {"a.jpg", "b.jpg", "c.jpg"});
    auto old = list.entryAt(1);
    auto fresh = Entry(QStringLiteral("/p/b.jpg"));
    QCOMPARE(list.AddFichier(fresh, false), 1);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.entryAt(1), fresh);
    QCOMPARE(list.IndexOfPath(QStringLiteral("/p/b.jpg")), 1);
    QVERIFY(old.use_count() == 1); // out of the list, held only here
  }

  void readdingTheCurrentLine() {
    TFichierListbox list;
    Fill(list, {"a.jpg", "b.jpg", "c.jpg"});
    list.setItemIndex(1);
    list.AddFichier(Entry(QStringLiteral("/p/b.jpg")), false);
    QCOMPARE(list.ItemIndex(), 0);
  }

  void addingBeforeTheCurrentLine() {
    TFichierListbox list;
    Fill(list, {"m.jpg", "n.jpg"});
    list.setItemIndex(1);
    const auto current = list.entryAt(1);
    QCOMPARE(list.AddFichier(Entry(QStringLiteral("/p/a.jpg")), true), 0);
    QCOMPARE(list.entryAt(list.ItemIndex()), current);
    QVERIFY(list.isSelected(0));
  }

  void pathsDifferingInCase() {
    TFichierListbox list;
    Fill(list, {"img.jpg", "IMG.JPG"});
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.GetFileNames().size(), 2);
  }

  void deleteKey_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("remaining");
    QTest::newRow("plain") << int(Qt::NoModifier) << 3;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << 5;
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << 5;
    QTest::newRow("alt") << int(Qt::AltModifier) << 5;
  }
  void deleteKey() {
    QFETCH(int, modifiers);
    TFichierListbox list;
    Fill(list, {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"});
    QSignalSpy active(&list, &TFichierListbox::ActiveChange);
    list.SelectAll(false);
    FichierListboxTestSeam::SetSelected(list, 0, false);
    FichierListboxTestSeam::SetSelected(list, 1, true);
    FichierListboxTestSeam::SetSelected(list, 2, true);
    list.setItemIndex(2);
    QTest::keyClick(&list, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
    QTEST(list.count(), "remaining");
    if (list.count() == 3) {
      QCOMPARE(Names(list), QStringList({"1.jpg", "4.jpg", "5.jpg"}));
      QCOMPARE(list.ItemIndex(), 0);
      QCOMPARE(active.last()[0].value<std::shared_ptr<TAbstractListFichier>>(), list.entryAt(0));
    }
  }

  void deletingEverything() {
    TFichierListbox list;
    QSignalSpy active(&list, &TFichierListbox::ActiveChange);
    QSignalSpy counts(&list, &TFichierListbox::CountsChange);
    Fill(list, {"1.jpg", "2.jpg"});
    std::weak_ptr<TAbstractListFichier> first = list.entryAt(0);
    active.clear();
    list.SelectAll(true);
    list.RemoveSelected();
    QCOMPARE(list.count(), 0);
    QCOMPARE(active.size(), 1);
    QVERIFY(!active[0][0].value<std::shared_ptr<TAbstractListFichier>>());
    QCOMPARE(counts.last(), QList<QVariant>({0, 0}));
    QCOMPARE(list.toolTip(), QStringLiteral("Aucun fichier sélectionné sur 0"));
    active.clear();
    QVERIFY(first.expired()); // nothing shows it any more: released
  }

  void countsAndHints() {
    TFichierListbox list;
    QSignalSpy counts(&list, &TFichierListbox::CountsChange);
    Fill(list, {"1.jpg", "2.jpg", "3.jpg"});
    list.SelectAll(true);
    QCOMPARE(counts.last(), QList<QVariant>({3, 3}));
    QCOMPARE(list.toolTip(), QStringLiteral("Un fichier sélectionné sur 3")); // SelectAll leaves the hint
    // Releasing a moving key reports the counts and sets the hint.
    QTest::keyRelease(&list, Qt::Key_Up);
    QCOMPARE(list.toolTip(), QStringLiteral("3 fichiers sélectionnés sur 3"));
    const int before = counts.size();
    QTest::keyRelease(&list, Qt::Key_Up); // unchanged counts are reported all the same
    QCOMPARE(counts.size(), before + 1);
    list.SelectAll(false);
    QCOMPARE(list.selectedCount(), 1);
    QVERIFY(list.isSelected(list.ItemIndex()));
  }

  void setActiveOutOfRange() {
    TFichierListbox list;
    QSignalSpy active(&list, &TFichierListbox::ActiveChange);
    Fill(list, {"1.jpg", "2.jpg"});
    active.clear();
    FichierListboxTestSeam::SetActive(list, -2);
    FichierListboxTestSeam::SetActive(list, 2);
    QCOMPARE(list.ItemIndex(), 0);
    QCOMPARE(active.size(), 0);
    list.setItemIndex(1); // moves the focus only
    QCOMPARE(active.size(), 0);
    FichierListboxTestSeam::SetActive(list, -1);
    QCOMPARE(active.size(), 1);
    QCOMPARE(list.ItemIndex(), -1);
  }

  void removedActiveEntryStaysAliveWhileShown() {
    TFichierListbox list;
    std::shared_ptr<TAbstractListFichier> shown;
    connect(&list, &TFichierListbox::ActiveChange, this,
            [&shown](std::shared_ptr<TAbstractListFichier> e) { shown = std::move(e); });
    Fill(list, {"1.jpg", "2.jpg"});
    std::weak_ptr<TAbstractListFichier> first = list.entryAt(0);
    list.RemoveFichier(list.entryAt(0).get());
    QCOMPARE(shown, list.entryAt(0)); // the next line became active
    QVERIFY(first.expired());
  }

  void dragThreshold_data() {
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("drags");
    QTest::newRow("9,9") << QPoint(9, 9) << int(Qt::LeftButton) << 0;
    QTest::newRow("10 right") << QPoint(10, 0) << int(Qt::LeftButton) << 1;
    QTest::newRow("10 up") << QPoint(0, -10) << int(Qt::LeftButton) << 1;
    QTest::newRow("right button") << QPoint(-10, 0) << int(Qt::RightButton) << 1;
  }
  void dragThreshold() {
    QFETCH(QPoint, move);
    QFETCH(int, button);
    CountingListbox list;
    list.resize(200, 200);
    Fill(list, {"1.jpg", "2.jpg"});
    const QPoint down(30, 20);
    const auto b = Qt::MouseButton(button);
    QMouseEvent press(QEvent::MouseButtonPress, down, list.viewport()->mapToGlobal(down), b, b, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &press);
    const QPoint to = down + move;
    QMouseEvent moveEvent(QEvent::MouseMove, to, list.viewport()->mapToGlobal(to), Qt::NoButton, b, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &moveEvent);
    QTEST(list.drags, "drags");
  }

  void entryClassFromOwner() {
    TFichierListbox list;
    QTemporaryDir dir;
    Touch(dir.filePath("a.png"));
    Touch(dir.filePath("b.png"));
    int asked = 0;
    list.OnCreateFichier = [&asked](const QString &ext) {
      ++asked;
      return ext == QLatin1String(".png") ? TlfCLass::Of<TImageFichier>() : TlfCLass();
    };
    TSearchRecord found;
    QVERIFY(StatSearchRecord(dir.filePath("a.png"), found));
    QVERIFY(
        std::dynamic_pointer_cast<TImageFichier>(FichierListboxTestSeam::CreateFichier(list, dir.path() + "/", found)));
    list.OnCreateFichier = nullptr;
    // The class answered stays for later entries, AddFile's included.
    QVERIFY(std::dynamic_pointer_cast<TImageFichier>(list.AddFile(dir.filePath("b.png"))));
    QCOMPARE(asked, 1);
    // A listed path gives the listed entry.
    QCOMPARE(list.AddFile(dir.filePath("b.png")), list.entryAt(0));
  }

  void openFolderSorted() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("Zeta/sub"));
    for (const char *n : {"Zeta/b.JPG", "Zeta/sub/a.png", "Zeta/sub/C.jpeg", "Zeta/notes.txt", "Zeta/.d.bmp"})
      Touch(dir.filePath(QString::fromUtf8(n)));
    QVERIFY(QFile::link(dir.filePath("Zeta"), dir.filePath("Zeta/sub/parent")));
    TFichierListbox list;
    list.setFichierClass(TlfCLass::Of<TImageFichier>());
    list.OnOpenTestExtension = IsImage;
    QSignalSpy end(&list, &TFichierListbox::OpenEnd);
    QSignalSpy active(&list, &TFichierListbox::ActiveChange);
    list.OpenFolder(dir.filePath("Zeta"));
    QVERIFY(end.wait(5000));
    QCOMPARE(end[0][0].toInt(), 4);
    QCOMPARE(Names(list), QStringList({".d.bmp", "a.png", "b.JPG", "C.jpeg"}));
    QVERIFY(!list.Running());
    QCOMPARE(active.size(), 1);
    QVERIFY(std::dynamic_pointer_cast<TImageFichier>(list.entryAt(0)));
  }

  // Sorted by size or by date, a walk reads each file's data as it lists it.
  void openFolderBySizeAndDate_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("taille") << "taille" << QStringList({"small.jpg", "mid.png", "big.jpg"});
    QTest::newRow("modify") << "modify" << QStringList({"mid.png", "small.jpg", "big.jpg"});
  }
  void openFolderBySizeAndDate() {
    QFETCH(QString, order);
    QTemporaryDir dir;
    const DatedFile files[] = {{"small.jpg", 10, 2011}, {"big.jpg", 3000, 2012}, {"mid.png", 200, 2010}};
    MakeDatedFiles(dir.path(), files, QDate(2000, 1, 1), QTime(12, 0));
    TFichierListbox list;
    list.setSortIndex(order == QLatin1String("taille") ? siTaille : siModify);
    list.OnOpenTestExtension = IsImage;
    QSignalSpy end(&list, &TFichierListbox::OpenEnd);
    list.OpenFolder(dir.path());
    QVERIFY(end.wait(5000));
    QTEST(Names(list), "names");
    // The data was read when the file was listed: changing the files now changes nothing.
    for (const auto &file : files)
      QVERIFY(QFile(dir.filePath(QString::fromUtf8(file.name))).resize(1));
    const auto big = std::dynamic_pointer_cast<TSRFichier>(list.entryAt(list.IndexOfPath(dir.filePath("big.jpg"))));
    QVERIFY(big);
    QCOMPARE(big->Size(), quint64(3000));
    QCOMPARE(big->Modified(), QDateTime(QDate(2012, 1, 1), QTime(12, 0)));
  }

  // A large folder arrives in batches: lines at their sorted places, the first entry found
  // active and staying so, the counts reported after each batch and right at the end.
  void openLargeFolderInBatches() {
    QTemporaryDir dir;
    for (int f = 0; f < 900; ++f)
      Touch(dir.filePath(QStringLiteral("f%1.jpg").arg((f * 7919) % 900, 4, 10, QLatin1Char('0'))));
    TFichierListbox list;
    list.OnOpenTestExtension = IsImage;
    QSignalSpy end(&list, &TFichierListbox::OpenEnd);
    QSignalSpy active(&list, &TFichierListbox::ActiveChange);
    QList<int> counts;
    connect(&list, &TFichierListbox::CountsChange, this, [&](int, int count) { counts.append(count); });
    std::shared_ptr<TAbstractListFichier> first;
    connect(&list, &TFichierListbox::OpenFileFound, this,
            [&](const QString &, std::shared_ptr<TAbstractListFichier> e) {
              if (!first)
                first = e;
            });
    list.OpenFolder(dir.path());
    QVERIFY(end.wait(10000));
    QCOMPARE(end[0][0].toInt(), 900);
    QCOMPARE(list.count(), 900);
    QStringList sorted = Names(list);
    QStringList expected = sorted;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(sorted, expected);
    QCOMPARE(active.size(), 1);
    QVERIFY(first);
    QCOMPARE(list.entryAt(list.ItemIndex()), first);
    QVERIFY(!counts.isEmpty());
    QCOMPARE(counts.last(), 900);
    QVERIFY(std::is_sorted(counts.begin(), counts.end()));
    QVERIFY(counts.size() < 900);
  }

  void dropAndAbort() {
    QTemporaryDir dir;
    for (int d = 0; d < 30; ++d) {
      QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("d%1").arg(d)));
      for (int f = 0; f < 100; ++f)
        Touch(dir.filePath(QStringLiteral("d%1/f%2.jpg").arg(d).arg(f)));
    }
    TFichierListbox list;
    QSignalSpy end(&list, &TFichierListbox::OpenEnd);
    // The walk is faster than one turn of the event loop: past its 1000th file the worker waits
    // until the stop has been asked for, so that the stop surely lands in the middle.
    std::atomic<int> tested{0};
    std::atomic<bool> stopAsked{false};
    list.OnOpenTestExtension = [&](const QString &) {
      if (++tested > 1000)
        for (int i = 0; i < 1000 && !stopAsked.load(); ++i)
          QThread::msleep(10);
      return true;
    };
    int seen = 0;
    connect(&list, &TFichierListbox::OpenFileFound, this, [&](const QString &, std::shared_ptr<TAbstractListFichier>) {
      if (++seen == 50)
        QTimer::singleShot(0, &list, [&] {
          stopAsked.store(true);
          list.Abort();
        });
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.path())});
    QVERIFY(DropOn(list, data));
    QVERIFY(end.wait(10000));
    QVERIFY(!list.Running());
    QCOMPARE(end[0][0].toInt(), list.count());
    QVERIFY2(list.count() >= 50 && list.count() <= 1001, qPrintable(QString::number(list.count())));
    list.Abort(); // nothing runs: nothing happens
  }

  void hostileDrop() {
    // A Latin-1 name, a pipe named like a playlist and a playlist above the size limit, dropped
    // together: the photo is listed under its own bytes, nothing blocks, the user is told once.
    QTemporaryDir dir;
    const QByteArray latin = QFile::encodeName(dir.path()) + "/caf\xE9.jpg";
    auto cleanup = qScopeGuard([&latin] { unlink(latin.constData()); });
    const int fd = open(latin.constData(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    close(fd);
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("list.txt")).constData(), 0600), 0);
    QFile big(dir.filePath("big.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(kMaxPlayListBytes + 1));
    big.close();
    TFichierListbox list;
    QSignalSpy end(&list, &TFichierListbox::OpenEnd);
    QSignalSpy refused(&list, &TFichierListbox::OpenRefused);
    QMimeData data;
    data.setUrls({LocalFileUrl(DecodeLocalName(latin)), QUrl::fromLocalFile(dir.filePath("list.txt")),
                  QUrl::fromLocalFile(dir.filePath("big.txt"))});
    QVERIFY(DropOn(list, data));
    QVERIFY(end.wait(10000));
    QCOMPARE(list.count(), 1);
    QCOMPARE(EncodeLocalName(list.entryAt(0)->Path), latin);
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused[0][0].toString().contains(QStringLiteral("big.txt")));
  }

  // Abort() from an OpenEnd handler while another worker runs: it asks that worker to stop and
  // returns, and the other worker then ends on its own.
  void abortFromOpenEnd() {
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("a.jpg")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("lent")));
    for (int f = 0; f < 50; ++f)
      Touch(dir.filePath(QStringLiteral("lent/f%1.jpg").arg(f)));
    TFichierListbox list;
    // The folder's worker waits at its first file until the first end has been handled.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    list.OnOpenTestExtension = [&](const QString &name) {
      if (name.startsWith(QLatin1String("f"))) {
        held.store(true);
        for (int i = 0; i < 1000 && !release.load(); ++i)
          QThread::msleep(10);
      }
      return true;
    };
    QList<int> ends;
    connect(&list, &TFichierListbox::OpenEnd, this, [&](int total) {
      ends.append(total);
      if (ends.size() == 1) {
        list.Abort();
        release.store(true);
      }
    });
    list.OpenFolder(dir.filePath(QStringLiteral("lent")));
    QTRY_VERIFY(held.load());
    list.OpenFiles({dir.filePath(QStringLiteral("a.jpg"))});
    QTRY_COMPARE(ends.size(), 2);
    QVERIFY(!list.Running());
    QCOMPARE(ends[0], 1);
    QCOMPARE(ends[1], 0); // stopped before it took any file
    QCOMPARE(list.count(), 1);
  }

  // A hand-over that throws (here the list's own check of each entry): the opening ends with
  // what was added, Abort() does not wait for ever, and the list takes files again.
  void handOverThatThrows() {
    QTemporaryDir dir;
    QStringList photos;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
      photos.append(dir.filePath(QString::fromLatin1(name)));
      Touch(photos.last());
    }
    TFichierListbox list;
    list.OnOpenTestExtension = IsImage;
    list.BeforeLister = [](const std::shared_ptr<TAbstractListFichier> &entry) {
      if (entry->Name() == QLatin1String("b.jpg"))
        throw std::runtime_error("plus de mémoire");
      return true;
    };
    QSignalSpy end(&list, &TFichierListbox::OpenEnd);
    QList<int> counts;
    connect(&list, &TFichierListbox::CountsChange, this, [&](int, int count) { counts.append(count); });
    QTest::ignoreMessage(QtWarningMsg, "A hand-over of the opening failed: plus de mémoire");
    list.OpenFiles(photos);
    QVERIFY(end.wait(10000));
    QVERIFY(!list.Running());
    QCOMPARE(list.GetFileNames(), QStringList{photos[0]});
    QCOMPARE(end[0][0].toInt(), 1);
    QVERIFY(!counts.isEmpty());
    QCOMPARE(counts.last(), 1);
    list.Abort(); // nothing runs: returns at once
    list.BeforeLister = {};
    list.OpenFiles(photos);
    QVERIFY(end.wait(10000));
    QCOMPARE(list.GetFileNames(), photos);
    QCOMPARE(counts.last(), 3);
  }

  void destroyedWhileOpening() {
    QTemporaryDir dir;
    for (int f = 0; f < 500; ++f)
      Touch(dir.filePath(QStringLiteral("f%1.jpg").arg(f)));
    // The workers' first question waits until the test lets it go: the list is destroyed with
    // its workers surely in the middle of the folder.
    std::atomic<int> asked{0};
    std::atomic<int> inside{0};
    std::atomic<bool> release{false};
    auto list = std::make_unique<TFichierListbox>();
    list->OnOpenTestExtension = [&](const QString &) {
      ++inside;
      ++asked;
      for (int i = 0; i < 1000 && !release.load(); ++i)
        QThread::msleep(10);
      --inside;
      return true;
    };
    list->OpenFolder(dir.path());
    list->OpenFolder(dir.path());
    QTRY_VERIFY(asked.load() > 0);
    release.store(true);
    list.reset(); // must neither hang nor touch the dead list
    // Every worker has ended with the list: none is inside a callback, none asks again later.
    QCOMPARE(inside.load(), 0);
    const int askedAtEnd = asked.load();
    QTest::qWait(20);
    QCOMPARE(asked.load(), askedAtEnd);
  }

  void acceptFilesOff() {
    TFichierListbox list;
    list.setAcceptFiles(false);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp")});
    QVERIFY(!DropOn(list, data));
    QVERIFY(!list.Running());
  }
};

QTEST_MAIN(TestFichierListbox)
#include "test_fichierlistbox.moc"
