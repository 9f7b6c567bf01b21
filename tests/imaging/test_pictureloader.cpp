// The picture loader with real files: answers handed over on the loader's thread, kept copies
// served without a decode and dropped when the file changes, work decoded ahead dropped when the
// user goes elsewhere, a wait that holds the other answers back, and the budget kept.
#include "imaging/pictureloader.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {

// Holds the workers at the start of each decode until opened; remembers what they started.
class Gate {
public:
  void Hold(const QString &path) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_started.append(path);
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_open; });
  }
  void Open() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  // Waits until `count` decodes have started.
  bool WaitStarted(int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_started.size() >= count; });
  }
  QStringList Started() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
  QStringList m_started;
};

} // namespace

class TestPictureLoader : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString write(const QString &name, const QByteArray &bytes) {
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
      return QString();
    return path;
  }
  QString jpeg(const QString &name, int w = 1600, int h = 1200) { return write(name, MakeJpeg(Noise(w, h))); }

private slots:
  // The answer comes on the loader's thread after the call that asked; asked again, it is
  // served from what was kept; a file changed since is decoded again.
  void answersComeLaterAndAreKept() {
    TPictureLoader loader;
    const QString path = jpeg(QStringLiteral("a.jpg"));
    TLoaded got;
    QThread *answeredOn = nullptr;
    loader.Load(path, 300, TPictureLoader::Priority::Shown, [&](const TLoaded &picture) {
      got = picture;
      answeredOn = QThread::currentThread();
    });
    QVERIFY(!got);
    QTRY_VERIFY(got);
    QCOMPARE(answeredOn, QThread::currentThread());
    QVERIFY(got->decoded);
    QCOMPARE(got->decoded->fullSize, QSize(1600, 1200));
    QVERIFY(got->decoded->image.height() >= 300 && got->decoded->image.height() < 1200);
    QCOMPARE(loader.ScreenDecodes(), 1);

    // Kept: served without a decode, even asked through Load (and still not from inside it).
    QCOMPARE(loader.Cached(path, 300), got);
    TLoaded again;
    loader.Load(path, 200, TPictureLoader::Priority::Shown, [&](const TLoaded &picture) { again = picture; });
    QVERIFY(!again);
    QTRY_VERIFY(again);
    QCOMPARE(again, got);
    QCOMPARE(loader.ScreenDecodes(), 1);
    // A longer short side than kept: decoded again.
    QVERIFY(!loader.Cached(path, 1100));

    // The file written again (another size): what was kept no longer serves.
    QVERIFY(!jpeg(QStringLiteral("a.jpg"), 1000, 800).isEmpty());
    QVERIFY(!loader.Cached(path, 300));
  }

  // A picture of a format decoded whole (PNG here) gives a reduced screen copy, and its full
  // picture is kept for printing: asked for, it comes without another decode.
  void wholePicturesKeepTheirFullPicture() {
    TLoaded got;
    int decodes = 0;
    {
      TPictureLoader loader;
      loader.SetDecodeGate([&](const QString &) { ++decodes; });
      const QString path = m_dir.filePath(QStringLiteral("b.png"));
      QVERIFY(Noise(2400, 1800).save(path, "PNG"));
      loader.Await(loader.Load(path, 400, TPictureLoader::Priority::Shown, [&](const TLoaded &p) { got = p; }));
      QVERIFY(got && got->decoded);
      QCOMPARE(got->decoded->image.size(), QSize(533, 400));
      QCOMPARE(got->decoded->fullSize, QSize(2400, 1800));
      QCOMPARE(loader.KeptNow().fullPictures, 1);
      const std::atomic<bool> going{false};
      const std::optional<DecodedImage> full = loader.FullPicture(path, going);
      QVERIFY(full);
      QCOMPARE(full->image.size(), QSize(2400, 1800));
      QCOMPARE(decodes, 1);
    }
  }

  // Photos decoded ahead are served in the order of need; going elsewhere drops what has not
  // started, and a cancelled request is never answered.
  void aheadWorkDroppedWhenTheUserJumps() {
    Gate gate;
    TPictureLoader loader(1);
    loader.SetDecodeGate([&](const QString &path) { gate.Hold(path); });
    QStringList near;
    for (const char *name : {"n1.jpg", "n2.jpg", "n3.jpg", "far1.jpg", "far2.jpg"})
      near.append(jpeg(QString::fromLatin1(name), 640, 480));
    const QString shown = jpeg(QStringLiteral("shown.jpg"), 640, 480);

    loader.SetAhead(near.mid(0, 3), 200);
    QVERIFY(gate.WaitStarted(1)); // n1 is decoding, n2 and n3 wait
    // The photo shown goes before what is decoded ahead; a cancelled one never answers.
    bool cancelledAnswered = false;
    const TPictureLoader::Ticket cancelled =
        loader.Load(jpeg(QStringLiteral("gone.jpg"), 640, 480), 200, TPictureLoader::Priority::Shown,
                    [&](const TLoaded &) { cancelledAnswered = true; });
    TLoaded got;
    loader.Load(shown, 200, TPictureLoader::Priority::Shown, [&](const TLoaded &p) { got = p; });
    loader.Cancel(cancelled);
    // The user jumps to the end of the list: n2 and n3 are no longer near.
    loader.SetAhead(near.mid(3, 2), 200);
    gate.Open();
    QTRY_VERIFY(got);
    QTRY_VERIFY(loader.Cached(near[4], 200));
    QCOMPARE(gate.Started(), (QStringList{near[0], shown, near[3], near[4]}));
    QVERIFY(!cancelledAnswered);
    // n1, decoded when the user jumped, is kept all the same.
    QVERIFY(loader.Cached(near[0], 200));
  }

  // A wait for one answer keeps the others back until it ends, so that the command waiting sees
  // the same page before and after; they come once it has returned.
  void awaitHoldsTheOtherAnswers() {
    TPictureLoader loader(1);
    const QString first = jpeg(QStringLiteral("first.jpg"));
    const QString second = jpeg(QStringLiteral("second.jpg"));
    QStringList order;
    loader.Load(first, 300, TPictureLoader::Priority::Shown, [&](const TLoaded &) { order.append("first"); });
    const TPictureLoader::Ticket awaited =
        loader.Load(second, 300, TPictureLoader::Priority::Ahead, [&](const TLoaded &) { order.append("second"); });
    loader.Await(awaited);
    QCOMPARE(order, QStringList{"second"});
    QVERIFY(!loader.Pending(awaited));
    QTRY_COMPARE(order, (QStringList{"second", "first"}));
  }

  // However many photos go by, what is kept stays within the budget.
  void keptWithinTheBudget() {
    TPictureBudget budget;
    budget.screenCopies = 3;
    budget.fullPictures = 1;
    TPictureLoader loader(2, budget);
    for (int i = 0; i < 6; ++i) {
      const QString path = jpeg(QStringLiteral("k%1.jpg").arg(i), 800, 600);
      loader.Await(loader.Load(path, 200, TPictureLoader::Priority::Shown));
      const std::atomic<bool> going{false};
      QVERIFY(loader.FullPicture(path, going));
    }
    const TPictureLoader::Kept kept = loader.KeptNow();
    QCOMPARE(kept.screenCopies, 3);
    QCOMPARE(kept.fullPictures, 1);
    QCOMPARE(kept.fullBytes, qint64(800 * 600 * 4));
  }

  // A damaged file answers no picture, and that answer is kept too.
  void damagedFileAnswersNoPicture() {
    TPictureLoader loader;
    const QString path = write(QStringLiteral("bad.jpg"), QByteArray("\xff\xd8 not a jpeg", 13));
    TLoaded got;
    loader.Await(loader.Load(path, 100, TPictureLoader::Priority::Shown, [&](const TLoaded &p) { got = p; }));
    QVERIFY(got);
    QVERIFY(!got->decoded);
    QVERIFY(loader.Cached(path, 100));
  }
};

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "test_pictureloader.moc"
