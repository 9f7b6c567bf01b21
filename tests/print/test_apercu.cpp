// The preview window: its size from the page, what it paints, the wheel, and how it docks
// against the main window, centres and fits itself to the screen.
#include "imaging/screendecode.h"
#include "pictures.h"
#include "print/apercu.h"
#include "print/apercumath.h"
#include "print/printstate.h"
#include "testfiles.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);

QImage Solid(int w, int h, QRgb colour) {
  QImage img(w, h, QImage::Format_RGB888);
  img.fill(colour);
  return img;
}

// Landscape photo paper 150 x 100 mm at 96 dpi with the usual correction.
void PhotoPaper(TPrintState &st) {
  st.ShortSide = 1000;
  st.LongSide = 1500;
  st.Landscape = true;
  st.Correction = 0.8f;
  st.Zoom = 1.0f;
}

void Wheel(QWidget *w, int angle) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(w, &event);
}

QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

// A door that a held decode waits at until the test opens it. It gives up after a minute, so
// that a paint which waits for the decode fails the test instead of hanging it.
class Gate {
public:
  void Open() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_open = true;
    }
    m_opened.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_opened.wait_for(lock, std::chrono::minutes(1), [&] { return m_open; });
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_opened;
  bool m_open = false;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

} // namespace

class TestApercu : public QObject {
  Q_OBJECT
private slots:
  void init() {
    m_state = std::make_unique<TPrintState>(96.0);
    PhotoPaper(*m_state);
    m_main = std::make_unique<QWidget>();
    m_main->setGeometry(100, 50, 400, 300);
    m_main->show();
    m_preview = new TApercuForm(*m_state, m_main.get());
  }
  void cleanup() {
    m_main.reset(); // deletes the preview with it
    m_state.reset();
  }

  void createdOutOfSight() {
    QVERIFY(!m_preview->isVisible());
    QCOMPARE(m_preview->x(), Screen().right() + 1);
    QCOMPARE(m_preview->windowTitle(), QStringLiteral("Aperçu avant impression"));
  }

  void layoutSizesTheWindowToThePage_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("tenths");
    QTest::newRow("landscape") << true << QSize(486, 334) << QSize(1500, 1000);
    QTest::newRow("portrait") << false << QSize(334, 486) << QSize(1000, 1500);
  }
  void layoutSizesTheWindowToThePage() {
    QFETCH(bool, landscape);
    QFETCH(QSize, client);
    QFETCH(QSize, tenths);
    m_state->Landscape = landscape;
    m_preview->PreviewLayout();
    QVERIFY(m_preview->isVisible());
    QCOMPARE(m_preview->size(), client);
    QCOMPARE(QSize(m_state->PageWidth, m_state->PageHeight), tenths);
  }

  void paintsBorderPageMarginAndImage() {
    m_state->Margin = 100; // 10 mm: ToScreen(100) = 30 pixels of white around the image area
    m_state->Crop = 1;
    m_state->Source = Solid(300, 200, kRed);
    m_state->Rebuild();
    m_preview->PreviewLayout();
    const QImage shot = m_preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(486, 334));
    QCOMPARE(shot.pixel(5, 5), kSilver);
    QCOMPARE(shot.pixel(15, 100), kSilver);
    QCOMPARE(shot.pixel(470, 100), kSilver);
    QCOMPARE(shot.pixel(16, 16), kWhite);
    QCOMPARE(shot.pixel(45, 45), kWhite);           // last pixel of the white band
    QCOMPARE(shot.pixel(46, 46), kRed);             // first pixel of the image area
    QCOMPARE(shot.pixel(486 - 47, 334 - 47), kRed); // last pixel of the image area
    QCOMPARE(shot.pixel(486 - 46, 334 - 46), kWhite);
    QCOMPARE(shot.pixel(486 - 17, 334 - 17), kWhite);

    // The zoom text is written inside the bottom border, nowhere else in the border.
    int inkBottom = 0;
    int inkTop = 0;
    for (int x = 16; x < 200; ++x)
      for (int y = 0; y < 16; ++y) {
        inkBottom += qGray(shot.pixel(x, 334 - 16 + y)) < 100;
        inkTop += qGray(shot.pixel(x, y)) < 100;
      }
    QVERIFY(inkBottom > 20);
    QCOMPARE(inkTop, 0);
  }

  // A sheet of several photos: the preview shows the cells the print fills (the photo's copies,
  // the other cells outlined empty), the paper between them, and how many sheets it takes.
  void paintsTheSheetOfTheShownPhoto() {
    m_state->Margin = 100;
    m_state->Crop = 1;
    m_state->Source = Solid(300, 200, kRed);
    m_state->Sheet.disposition = TDisposition::Grid;
    m_state->Sheet.columns = 2;
    m_state->Sheet.rows = 2;
    m_state->Sheet.gutter = 100;
    m_state->Sheet.copies = 3;
    m_state->Rebuild();
    m_preview->PreviewLayout();
    const QImage shot = m_preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TSheetLayout layout = SheetLayoutOf(*m_state);
    QCOMPARE(layout.cells.size(), 4);
    const double scale = double(m_state->ToScreen(10000)) / 10000;
    const auto at = [&](double x, double y) {
      return shot.pixel(kPreviewBorder + int(x * scale), kPreviewBorder + int(y * scale));
    };
    for (int i = 0; i < 4; ++i) {
      const TRect cell = layout.cells[i].place;
      const QRgb centre = at((cell.Left + cell.Right) / 2.0, (cell.Top + cell.Bottom) / 2.0);
      QCOMPARE(centre, i < 3 ? kRed : kWhite); // three copies; the fourth cell is empty
    }
    // The gutter between the first two cells is paper.
    const TRect first = layout.cells[0].place;
    QCOMPARE(at(first.Right + 50, (first.Top + first.Bottom) / 2.0), kWhite);
    // One sheet: nothing said of sheets. Five copies take two.
    QCOMPARE(SheetsOfShownPhoto(*m_state), 1);
    m_state->Sheet.copies = 5;
    QCOMPARE(SheetsOfShownPhoto(*m_state), 2);
  }

  // A large photo is shown from its screen copy while its full picture is decoded. The preview
  // paints at once, even at a zoom that shows more than the copy holds (where the full picture
  // serves once it is there), with the full decode held at a gate; when the decode ends, the
  // state says so once and the preview paints again.
  void paintsWithoutWaitingForTheFullPicture_data() {
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<TPictureState>("ended");
    QTest::newRow("decoded") << true << TPictureState::FullReady;
    QTest::newRow("decode failed") << false << TPictureState::Failed;
  }
  void paintsWithoutWaitingForTheFullPicture() {
    QFETCH(bool, decodes);
    QFETCH(TPictureState, ended);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.jpg"));
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.write(MakeJpeg(GradientPhoto(3200, 2400), JpegColors::Rgb, 90)) > 0);
    }
    // Decoded as the print page decodes a photo: a reduced copy now, the full picture later.
    std::optional<ScreenDecode> decoded = DecodeFileForScreen(path, ImageKind::Jpeg, m_state->ScreenShortSide());
    QVERIFY(decoded && decoded->full);
    const auto gate = std::make_shared<Gate>();
    const auto openAtEnd = qScopeGuard([gate] { gate->Open(); });
    const auto decodeEnded = std::make_shared<std::atomic<bool>>(false);
    TSourcePicture picture{std::move(decoded->screen.image), decoded->screen.fullSize, decoded->screen.depth, {}};
    picture.full = [gate, decodeEnded, decodes,
                    full = std::move(decoded->full)](const std::atomic<bool> &cancel) -> std::optional<QImage> {
      gate->Wait();
      std::optional<DecodedImage> image = full(cancel);
      *decodeEnded = true;
      if (!image || !decodes) // short of memory, say
        return std::nullopt;
      return std::move(image->image);
    };
    m_state->Zoom = 3.0f;
    m_state->Crop = 1; // the photo fills the page
    m_state->SetSource(std::move(picture));
    QCOMPARE(m_state->PictureState(), TPictureState::ScreenReady);
    QSignalSpy spy(m_state.get(), &TPrintState::PictureStateChange);
    m_state->Rebuild();
    m_preview->PreviewLayout(); // shows the window and paints it there and then
    const QImage shot = m_preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!decodeEnded->load(), "the paint waited for the full decode");
    QCOMPARE(m_state->PictureState(), TPictureState::ScreenReady);
    // At this zoom the page shows more pixels than the screen copy holds.
    QVERIFY(m_state->ScreenSource().width() < m_preview->width() - 2 * kPreviewBorder);
    // The photo is painted from its copy: the gradient's dark top left and light bottom right.
    const QRect page = m_preview->rect().adjusted(kPreviewBorder, kPreviewBorder, -kPreviewBorder, -kPreviewBorder);
    QVERIFY(qRed(shot.pixel(page.topLeft() + QPoint(20, 20))) < 40);
    QVERIFY(qGreen(shot.pixel(page.topLeft() + QPoint(20, 20))) < 40);
    QVERIFY(qRed(shot.pixel(page.bottomRight() - QPoint(20, 20))) > 215);
    QVERIFY(qGreen(shot.pixel(page.bottomRight() - QPoint(20, 20))) > 215);

    QCoreApplication::processEvents();
    PaintCounter counter;
    m_preview->installEventFilter(&counter);
    gate->Open();
    QVERIFY(spy.wait());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<TPictureState>(), ended);
    QCOMPARE(m_state->PictureState(), ended);
    QCOMPARE(m_state->FullPictureMissing(), !decodes);
    if (decodes)
      QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(spy.size(), 1);
  }

  void resolutionBesideTheZoom_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRgb>("ink"); // the most coloured pixel of the bottom line
    QTest::newRow("sharp: 508 ppp") << QSize(3000, 2000) << qRgb(0, 0, 0);
    QTest::newRow("soft: 102 ppp") << QSize(600, 400) << qRgb(176, 96, 0);
    QTest::newRow("blurred: 51 ppp") << QSize(300, 200) << qRgb(200, 0, 0);
  }
  // The bottom line tells the photo's resolution on the paper, in colour when it is low, and
  // follows the options: cropping a landscape photo to fill portrait paper enlarges it.
  void resolutionBesideTheZoom() {
    QFETCH(QSize, picture);
    QFETCH(QRgb, ink);
    const auto mostColoured = [this] {
      const QImage shot = m_preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
      QRgb most = kSilver;
      for (int y = shot.height() - 16; y < shot.height(); ++y)
        for (int x = 16; x < shot.width(); ++x) {
          const QRgb p = shot.pixel(x, y);
          if (qRed(p) - qBlue(p) > qRed(most) - qBlue(most) || (most == kSilver && qGray(p) < 60))
            most = p;
        }
      return most;
    };
    const auto near = [](QRgb a, QRgb b) {
      return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40 &&
             std::abs(qBlue(a) - qBlue(b)) <= 40;
    };
    m_state->Source = Solid(picture.width(), picture.height(), kWhite);
    m_state->Rebuild();
    m_preview->PreviewLayout();
    QVERIFY2(near(mostColoured(), ink), qPrintable(QString::number(mostColoured(), 16)));
    // Portrait paper, cropped to fill: a third fewer pixels per inch.
    m_state->Landscape = false;
    m_state->Crop = 1;
    m_state->Rebuild();
    const QRgb after = picture.width() == 600 ? qRgb(200, 0, 0) : ink;
    QVERIFY2(near(mostColoured(), after), qPrintable(QString::number(mostColoured(), 16)));
  }

  void wholeImageIsCentredInThePage() {
    m_state->Margin = 0;
    m_state->Crop = 0;
    m_state->Source = Solid(100, 100, kRed); // square on a 454 x 302 page: 302 x 302 in the middle
    m_state->Rebuild();
    m_preview->PreviewLayout();
    const QImage shot = m_preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int left = 16 + (454 - 302) / 2;
    QCOMPARE(shot.pixel(left - 1, 150), kWhite);
    QCOMPARE(shot.pixel(left, 150), kRed);
    QCOMPARE(shot.pixel(left + 301, 150), kRed);
    QCOMPARE(shot.pixel(left + 302, 150), kWhite);
  }

  void noPaperPaintsOnlyTheBorder() {
    m_state->ShortSide = 0;
    m_state->LongSide = 0;
    m_state->Source = Solid(10, 10, kRed);
    m_state->Rebuild();
    m_preview->PreviewLayout();
    QCOMPARE(m_preview->size(), QSize(32, 32));
    const QImage shot = m_preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.pixel(16, 8), kSilver);
  }

  void wheelZoomsWithinTheLimits_data() {
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("turns");
    QTest::addColumn<float>("zoom");
    QTest::newRow("five away from the user") << 120 << 5 << 0.2f;
    QTest::newRow("further away keeps 0.2") << 120 << 8 << 0.2f;
    QTest::newRow("ten towards the user") << -120 << 10 << 3.0f;
    QTest::newRow("one towards the user") << -120 << 1 << 1.2f;
  }
  void wheelZoomsWithinTheLimits() {
    QFETCH(int, angle);
    QFETCH(int, turns);
    QFETCH(float, zoom);
    m_preview->PreviewLayout();
    for (int i = 0; i < turns; ++i)
      Wheel(m_preview, angle);
    QVERIFY(qAbs(m_state->Zoom - zoom) < 1e-6f);
    QCOMPARE(m_preview->size(), QSize(m_state->ToScreen(1500) + 32, m_state->ToScreen(1000) + 32));
  }

  void wheelDoesNothingWhileHidden() {
    QVERIFY(!m_preview->WheelTurned(-120));
    QVERIFY(!m_preview->FormMouseWheelDown());
    m_preview->aiZoomOutExecute();
    QCOMPARE(m_state->Zoom, 1.0f);
    QVERIFY(!m_preview->isVisible());
    m_preview->PreviewLayout();
    QVERIFY(m_preview->WheelTurned(-120));
    QCOMPARE(m_state->Zoom, 1.2f);
  }

  void rebuildLaysOutOnlyAVisiblePreview() {
    m_state->Source = Solid(30, 20, kRed);
    m_state->Rebuild();
    QVERIFY(!m_preview->isVisible());
    m_preview->PreviewLayout();
    m_state->Landscape = false;
    m_state->Rebuild();
    QCOMPARE(m_preview->size(), QSize(334, 486));
  }

  void toggleShowsWhatChangedWhileHidden() {
    m_preview->PreviewLayout();
    m_preview->aiBasculerVisibleExecute();
    QVERIFY(!m_preview->isVisible());
    m_state->Landscape = false;
    m_state->Rebuild();
    QCOMPARE(m_preview->size(), QSize(486, 334)); // hidden: not laid out
    m_preview->aiBasculerVisibleExecute();
    QVERIFY(m_preview->isVisible());
    QCOMPARE(m_preview->size(), QSize(334, 486));
  }

  void anyShowingLaysOutThePageAsItIsNow() {
    // The print page shows the window with a plain show(), as for a click on its picture.
    m_preview->PreviewLayout();
    m_preview->hide();
    m_state->Landscape = false;
    m_state->Rebuild();
    m_preview->show();
    QCOMPARE(m_preview->size(), QSize(334, 486));
  }

  void fullPageToggle() {
    m_preview->PreviewLayout();
    m_preview->WheelTurned(-240);
    QCOMPARE(m_state->Zoom, ZoomedOut(1.2f));
    m_preview->aiPleinePageExecute();
    QVERIFY(m_preview->FullPage());
    QCOMPARE(m_state->Zoom, ZoomedOut(1.2f)); // setting it keeps the zoom
    m_preview->WheelTurned(120);              // the wheel clears it
    QVERIFY(!m_preview->FullPage());
    m_preview->aiPleinePageExecute();
    m_preview->aiPleinePageExecute(); // clearing it comes back to zoom 1
    QVERIFY(!m_preview->FullPage());
    QCOMPARE(m_state->Zoom, 1.0f);
    QCOMPARE(m_preview->size(), QSize(486, 334));
  }

  void docksAgainstTheMainWindow() {
    const QRect main = m_main->frameGeometry();
    m_preview->PreviewLayout();
    QCOMPARE(m_preview->pos(), QPoint(main.x() + main.width(), main.y()));

    // Moved left of the main window's right side by the user: showing again leaves it there.
    m_preview->move(120, 20);
    m_preview->aiBasculerVisibleExecute();
    m_preview->aiBasculerVisibleExecute();
    QCOMPARE(m_preview->pos(), QPoint(120, 20));

    // Fitting to the screen puts it back against the main window.
    m_preview->aiOptimiserAffichageExecute();
    const QRect moved = m_main->frameGeometry();
    QCOMPARE(moved.x(), Screen().x());
    QCOMPARE(moved.y(), Screen().y() + (Screen().height() - moved.height()) / 2);
    QCOMPARE(m_preview->x(), moved.x() + moved.width());
    QVERIFY(!m_preview->FullPage());
  }

  void fittingUsesTheFreeScreenSpace() {
    m_preview->PreviewLayout();
    m_preview->aiPleinePageExecute();
    m_preview->aiOptimiserAffichageExecute();
    const QRect screen = Screen();
    const float expected =
        FittedZoom(screen.width() - m_main->frameGeometry().width(), screen.height(), 1500, 1000, m_state->ScreenScale);
    QCOMPARE(m_state->Zoom, expected);
    QVERIFY(!m_preview->FullPage());
    // The page, plus its border, lies within the free width beside the main window.
    QVERIFY(m_preview->frameGeometry().right() <= screen.right());
    QVERIFY(m_preview->frameGeometry().bottom() <= screen.bottom());
  }

  void centring_data() {
    QTest::addColumn<int>("mainWidth");
    QTest::addColumn<bool>("visibleFirst");
    QTest::addColumn<bool>("docked");
    // The screen's centre for a 486 wide window lies left of a wide main window's right side,
    // but at or beyond a narrow one's: showing a hidden window then docks it.
    QTest::newRow("hidden, wide main window") << 700 << false << false;
    QTest::newRow("hidden, narrow main window") << 60 << false << true;
    QTest::newRow("visible, narrow main window") << 60 << true << false;
  }
  void centring() {
    QFETCH(int, mainWidth);
    QFETCH(bool, visibleFirst);
    QFETCH(bool, docked);
    const QRect screen = Screen();
    m_main->setGeometry(screen.x(), screen.y() + 10, mainWidth, 200);
    if (visibleFirst)
      m_preview->PreviewLayout();
    m_preview->aiCentrerExecute();
    QVERIFY(m_preview->isVisible());
    const QRect main = m_main->frameGeometry();
    const QSize outer = m_preview->frameGeometry().size();
    const QPoint centre =
        screen.topLeft() + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    QCOMPARE(m_preview->pos(), docked ? QPoint(main.x() + main.width(), main.y()) : centre);
  }

private:
  std::unique_ptr<TPrintState> m_state;
  std::unique_ptr<QWidget> m_main;
  TApercuForm *m_preview = nullptr;
};

QTEST_MAIN(TestApercu)
#include "test_apercu.moc"
