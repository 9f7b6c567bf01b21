// Photos shown from the picture loader on the main window, with real keys on the test X server
// (skipped without it): while a photo is held at the start of its decode, the window goes on
// painting and taking keys, the line and the name are current at once, and copying waits for
// the picture without the window stopping; the neighbours of the photo shown are decoded before
// the key that shows them.
#include "app/application.h"
#include "filelist/fichierlistbox.h"
#include "imaging/pictureloader.h"
#include "pagecontrols.h"
#include "pictures.h"
#include "print/picturebox.h"
#include "print/printerlist.h"
#include "print/radiogroup.h"
#include "programdisplay.h"
#include "programwindow.h"
#include "realx.h"
#include "referencetools.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace {

// Holds the decode of one path at its start until opened.
class Gate {
public:
  explicit Gate(QString path) : m_path(std::move(path)) {}
  void Hold(const QString &path) {
    if (path != m_path)
      return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_reached = true;
    m_changed.wait(lock, [&] { return m_open; });
  }
  void Open() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  bool Reached() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_reached;
  }

private:
  const QString m_path;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
  bool m_reached = false;
};

// The thread checker of this compiler does not follow a program started from a test (a fork):
// in that run, the keys go to the widget holding the keyboard through Qt's test keys instead of
// xdotool.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLVANE_UNDER_TSAN
#endif
#endif

bool Key(const QString &name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
#ifdef TOLVANE_UNDER_TSAN
  Q_UNUSED(name);
  QWidget *focus = QApplication::focusWidget();
  if (!focus)
    return false;
  QTest::keyClick(focus, key, modifiers);
  return true;
#else
  Q_UNUSED(key);
  Q_UNUSED(modifiers);
  return PressKey(name);
#endif
}

bool GiveKeyboard(QWidget *window) {
#ifdef TOLVANE_UNDER_TSAN
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
#else
  return FocusWindow(window) && QTest::qWaitForWindowActive(window);
#endif
}

// Counts the paints of a widget.
struct PaintCount : QObject {
  int paints = 0;
  explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

// The photos in `dir`, in the list's order: a JPEG, the one of `kind` (1200 x 900), a JPEG.
QStringList MakePhotos(const QTemporaryDir &dir, const QString &kind) {
  const QString start = dir.filePath(QStringLiteral("1 start.jpg"));
  const QString held = dir.filePath(QStringLiteral("2 held.") + kind);
  const QString end = dir.filePath(QStringLiteral("3 end.jpg"));
  if (!GradientPhoto(320, 240).save(start, "JPEG") || !GradientPhoto(320, 240).save(end, "JPEG"))
    return {};
  if (kind == QLatin1String("heic")) {
    if (!EncodeHeicInProcess(GradientPhoto(1200, 900), held))
      return {};
  } else if (!GradientPhoto(1200, 900).save(held, "PNG")) {
    return {};
  }
  return {start, held, end};
}

} // namespace

class TestPageLoading : public QObject {
  Q_OBJECT

  // Drops `paths` on the window and waits until the first is shown, the list holding the keys.
  static bool DropAndShowFirst(ProgramWindow &p, const QStringList &paths) {
    QList<QUrl> urls;
    for (const QString &path : paths)
      urls << QUrl::fromLocalFile(path);
    p.page->FilesDropped(urls);
    const QString first = QFileInfo(paths.front()).fileName();
    if (!QTest::qWaitFor(
            [&] {
              return p.page->List().count() == paths.size() &&
                     Control<QLabel>(*p.page, "taillelabel")->text().endsWith(QLatin1String("320x240"));
            },
            20000))
      return false;
    p.form.activateWindow();
    if (!GiveKeyboard(&p.form))
      return false;
    p.page->List().setFocus();
    return Control<QLabel>(*p.page, "nomlabel")->text() == first;
  }

private slots:
  void initTestCase() {
    TOLVANE_SKIP_WITHOUT_TEST_DISPLAY();
    // No printer is needed here: CUPS' own threads stay out of the thread checker's run.
    TPrinterList::Instance().Question = [] { return TPrinterList::TAnswer{}; };
  }

  void windowGoesOnWhileAPhotoDecodes_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("iPhone HEIC") << QStringLiteral("heic");
    QTest::newRow("PNG") << QStringLiteral("png");
  }
  void windowGoesOnWhileAPhotoDecodes() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QStringList photos = MakePhotos(dir, kind);
    QVERIFY(!photos.isEmpty());
    ProgramWindow p(QPoint(200, 80));
    Gate gate(photos[1]);
    p.state.Loader().SetDecodeGate([&](const QString &path) { gate.Hold(path); });
    QVERIFY(DropAndShowFirst(p, photos));
    // The next photo is on its way (decoded ahead of the key) and held there.
    QTRY_VERIFY(gate.Reached());
    auto *picture = Control<TPictureBox>(*p.page, "Image1");
    const qint64 before = picture->Picture().cacheKey();

    QVERIFY(Key(QStringLiteral("Down"), Qt::Key_Down));
    // The line and the name follow the key at once; the picture before stays meanwhile.
    QTRY_COMPARE(p.page->List().ItemIndex(), 1);
    QCOMPARE(Control<QLabel>(*p.page, "nomlabel")->text(), QFileInfo(photos[1]).fileName());
    QCOMPARE(picture->Picture().cacheKey(), before);
    QVERIFY(Control<QLabel>(*p.page, "taillelabel")->text().isEmpty());
    // The window paints and takes the keys of commands that need no pixels.
    const PaintCount painted(&p.form);
    p.form.update();
    QTRY_VERIFY(painted.paints > 0);
    auto *orientation = Control<TRadioGroup>(*p.page, "rgOrientation");
    const int turned = 1 - orientation->ItemIndex();
    QVERIFY(Key(QStringLiteral("F4"), Qt::Key_F4));
    QTRY_COMPARE(orientation->ItemIndex(), turned);

    // Copying waits for the photo named on the page, the window going on meanwhile: its timers
    // run while the decode is held, then the picture comes and is copied.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (++ticks == 5)
        gate.Open();
    });
    ticker.start(20);
    QVERIFY(Key(QStringLiteral("ctrl+c"), Qt::Key_C, Qt::ControlModifier));
    QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), QSize(1200, 900));
    QVERIFY(ticks >= 5);
    QVERIFY(picture->Picture().cacheKey() != before);
    QVERIFY(Control<QLabel>(*p.page, "taillelabel")->text().endsWith(QLatin1String("1200x900")));
  }

  // With a photo shown, the lines beside it are decoded before the user asks: the key finds its
  // picture ready, shown without a decode; a jump to the end makes its neighbours the new ones.
  void neighboursReadyBeforeTheKey() {
    QTemporaryDir dir;
    QStringList photos;
    for (int i = 0; i < 5; ++i) {
      photos << dir.filePath(QStringLiteral("%1 photo.jpg").arg(i + 1));
      QVERIFY(GradientPhoto(320, 240).mirrored(i % 2, false).save(photos.back(), "JPEG"));
    }
    ProgramWindow p(QPoint(200, 80));
    TPictureLoader &loader = p.state.Loader();
    QVERIFY(DropAndShowFirst(p, photos));
    const int shortSide = p.state.ScreenShortSide();
    QTRY_VERIFY(loader.Cached(photos[1], shortSide) && loader.Cached(photos[2], shortSide));
    const int decodes = loader.ScreenDecodes();
    auto *picture = Control<TPictureBox>(*p.page, "Image1");
    const qint64 before = picture->Picture().cacheKey();
    QVERIFY(Key(QStringLiteral("Down"), Qt::Key_Down));
    QTRY_COMPARE(p.page->List().ItemIndex(), 1);
    QVERIFY(picture->Picture().cacheKey() != before);
    // Going down, the line after the next is asked for now; the one shown was ready.
    QTRY_VERIFY(loader.Cached(photos[3], shortSide));
    QCOMPARE(loader.ScreenDecodes(), decodes + 1);

    QVERIFY(Key(QStringLiteral("End"), Qt::Key_End));
    QTRY_COMPARE(p.page->List().ItemIndex(), 4);
    QTRY_VERIFY(loader.Cached(photos[4], shortSide) && loader.Cached(photos[3], shortSide));
  }
};

TOLVANE_PROGRAM_DISPLAY_MAIN(TApplication, TestPageLoading)
#include "test_pageloading.moc"
