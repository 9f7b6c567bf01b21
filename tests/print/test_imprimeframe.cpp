// The print page driven as a user drives it: real image files shown, options chosen, the list
// growing and shrinking, a pasted image kept or given up.
#include "actions/commandlist.h"
#include "filelist/fichier.h"
#include "imaging/pictureloader.h"
#include "imprimeframeseam.h"
#include "listentries.h"
#include "pagecontrols.h"
#include "pictures.h"
#include "print/imprimeframe.h"
#include "print/picturebox.h"
#include "print/pictures.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "print/videframe.h"
#include "printpage.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A photo-like picture (gradients) so the JPEG coder has something to code.
QImage photo(int w, int h, QImage::Format format = QImage::Format_RGB888) {
  // The format chosen here sets the depth of the file written from the picture: the Format_Mono
  // row is saved as a 1-bit BMP, the 64-bit formats as PNGs with 16 bits a sample.
  return GradientPhoto(w, h).convertToFormat(format);
}

// A page with its options put at known values, so that what a test expects does not hang on the
// values the settings start with. The window is shown last because Qt reports a child widget as
// visible only when its parents are shown too, and many checks here read isVisible().
struct Page : PrintPage {
  Page() {
    Setting<TIntegerAction>(page, "iaPapierActif")->SetValue(0);
    Setting<TIntegerAction>(page, "iaOrientation")->SetValue(0);
    Setting<TIntegerAction>(page, "iaCadre")->SetValue(0);
    Setting<TIntegerAction>(page, "iaRatio")->SetValue(0);
    state.Correction = 0.8f;
    window.show();
  }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the rows for
// the slot of the same name. The tests build a Page of their own, so page state does not pass from
// one to the next. The temporary folder does: one object serves the whole run, so a file saved by
// one test is still there for those after it, and file names must be picked with that in mind.
class TestImprimeFrame : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // Saving under a name already used replaces the file, which prefetchedScreenCopy relies on. A
  // failed write ends the run through qFatal, since QVERIFY returns without a value and cannot
  // stand in a function that returns a string.
  QString save(const QString &name, const QImage &img, const char *format) {
    const QString path = m_dir.filePath(name);
    if (!img.save(path, format))
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }

private slots:
  void startsEmptyAndNarrow() {
    Page p;
    // 400 is the width without the list; listCountsDriveTheWidth shows it grow to 640 when the
    // list opens.
    QCOMPARE(p.window.width(), 400);
    QVERIFY(Control<TVideFrame>(p.page, "VideFrame")->isVisible());
    QCOMPARE(Control<TVideFrame>(p.page, "VideFrame")->geometry(), QRect(0, 40, 400, 524));
    QVERIFY(!p.page.List().isVisible());
    // With nothing listed or shown, the commands that need a picture are off, while those that set
    // up the paper and the format can already be used.
    QVERIFY(!p.page.Command("aiImprimer")->isEnabled());
    QVERIFY(!p.page.Command("aiEditer")->isEnabled());
    QVERIFY(!p.page.Command("naClearAll")->isEnabled());
    QVERIFY(p.page.Command("aiFormatsPapier")->isEnabled());
    QVERIFY(p.page.Command("aiChangerFormat")->isEnabled());
    QCOMPARE(p.page.Command("aiAide")->toolTip(), QStringLiteral("Pour avoir des informations sur Tolvane et Orvanel"));
    QCOMPARE(p.page.Command("aiQuitter")->toolTip(), QStringLiteral("Quitter Tolvane"));
    QCOMPARE(Control<QComboBox>(p.page, "cbPapiers")->count(), 5);
    // Sides are held in tenths of a millimetre, so paper 0, chosen by Page, measures 105 x 165 mm.
    // In the same unit optionControls expects 2100 x 2970 for A4.
    QCOMPARE(p.state.ShortSide, 1050);
    QCOMPARE(p.state.LongSide, 1650);
  }

  void commandTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("shortcuts");
    QTest::newRow("save") << "aiEnregistrerFichier"
                          << "Image"
                          << "Ctrl+S";
    QTest::newRow("delete file") << "aiSupprimerFichier"
                                 << "Image"
                                 << "Shift+Del";
    QTest::newRow("papers") << "aiFormatsPapier"
                            << "Global"
                            << "Alt+P";
    QTest::newRow("quit") << "aiQuitter"
                          << "Global"
                          << "Alt+F4, Ctrl+Q";
    QTest::newRow("full page") << "aiPleinePage"
                               << "Apercu"
                               << "F11";
    QTest::newRow("preview toggle") << "aiBasculerVisible"
                                    << "Apercu"
                                    << "Space";
    // In Qt's portable text "Num+" is the keypad modifier and what follows is the key, so "Num+-"
    // is the keypad minus and "Num++" the keypad plus.
    QTest::newRow("zoom in is keypad minus") << "aiZoomIn"
                                             << "Apercu"
                                             << "Num+-";
    QTest::newRow("zoom out is keypad plus") << "aiZoomOut"
                                             << "Apercu"
                                             << "Num++";
    QTest::newRow("print") << "aiImprimer"
                           << "Image"
                           << "F8, Ctrl+P";
    QTest::newRow("print all") << "aiImprimerTous"
                               << "Liste"
                               << "Ctrl+F8";
    QTest::newRow("orientation") << "aiChangerorientation"
                                 << "Image"
                                 << "F4";
    QTest::newRow("copy") << "aiCopierImage"
                          << "Image"
                          << "Ctrl+C";
  }
  void commandTable() {
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, shortcuts);
    Page p;
    QAction *a = p.page.Command(name);
    QVERIFY(a);
    QCOMPARE(a->property("category").toString(), category);
    QStringList keys;
    // Keys are joined in the order the action holds them, so the order counts too: quit must give
    // Alt+F4 before Ctrl+Q. Portable text keeps the names the same on each platform and in each
    // language.
    for (const QKeySequence &k : a->shortcuts())
      keys << k.toString(QKeySequence::PortableText);
    QCOMPARE(keys.join(QStringLiteral(", ")), shortcuts);
  }

  void suspendedListKeepsEnabledStates() {
    Page p;
    QAction *print = p.page.Command("aiImprimer");
    QAction *papers = p.page.Command("aiFormatsPapier");
    p.page.SuspendCommands(true);
    // Suspending takes the shortcuts off the print command as well as disabling it, and resuming
    // has to bring back both of them, F8 and Ctrl+P.
    QVERIFY(print->shortcuts().isEmpty());
    QVERIFY(!print->isEnabled());
    QVERIFY(papers->isEnabled());
    p.page.SuspendCommands(false);
    QCOMPARE(print->shortcuts().size(), 2);
    // Nothing is shown on this page, so print was already off before the suspension. Resuming must
    // give back that state and not simply enable the command.
    QVERIFY(!print->isEnabled());
  }

  void showEntryReadsEachKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QRect>("picture");
    // Large JPEG files are shown from a copy decoded at a reduced scale (`reduced`); what the
    // page shows of their sizes and places stays that of the full picture.
    QTest::addColumn<bool>("reduced");
    // The expected places fit the picture in an area 368 wide and 208 high, keep its proportions,
    // centre it and drop fractions. Here the height limits: 208 * 1600 / 1200 = 277.3 gives 277,
    // and the left edge is (368 - 277) / 2 = 45.5, so 45.
    QTest::newRow("24-bit JPEG") << "a.jpg" << photo(1600, 1200) << QByteArray("JPEG") << "24 bits 1600x1200"
                                 << QRect(45, 0, 277, 208) << true;
    // A wider picture is limited by the width: 368 * 1080 / 1920 = 207 high, and the one pixel
    // left over gives a top of 0.
    QTest::newRow("capital JPG") << "b.JPG" << photo(1920, 1080) << QByteArray("JPEG") << "24 bits 1920x1080"
                                 << QRect(0, 0, 368, 207) << true;
    QTest::newRow("jpeg") << "c.jpeg" << photo(300, 300) << QByteArray("JPEG") << "24 bits 300x300"
                          << QRect(80, 0, 208, 208) << false;
    QTest::newRow("1-bit BMP") << "d.bmp" << photo(640, 480, QImage::Format_Mono) << QByteArray("BMP") << "1 bit640x480"
                               << QRect(45, 0, 277, 208) << false;
    // An upright picture: 208 * 208 / 368 = 117.6 gives a width of 117, and (368 - 117) / 2 =
    // 125.5 a left edge of 125.
    QTest::newRow("PNG") << "e.png" << photo(208, 368) << QByteArray("PNG") << "24 bits 208x368"
                         << QRect(125, 0, 117, 208) << false;
    // 16 bits a sample: the depth of the picture as decoded for printing.
    QTest::newRow("48-bit PNG") << "f.png" << photo(208, 368, QImage::Format_RGBX64) << QByteArray("PNG")
                                << "24 bits 208x368" << QRect(125, 0, 117, 208) << false;
    QTest::newRow("64-bit PNG") << "g.png" << photo(208, 368, QImage::Format_RGBA64) << QByteArray("PNG")
                                << "32 bits 208x368" << QRect(125, 0, 117, 208) << false;
  }
  void showEntryReadsEachKind() {
    QFETCH(QString, name);
    QFETCH(QImage, image);
    QFETCH(QByteArray, format);
    QFETCH(QString, size);
    QFETCH(QRect, picture);
    QFETCH(bool, reduced);
    Page p;
    const auto entry = EntryFromFile(save(name, image, format.constData()));
    ImprimeFrameTestSeam::ShowEntry(p.page, entry);
    QCOMPARE(Control<QLabel>(p.page, "nomlabel")->text(), name);
    QCOMPARE(Control<QLabel>(p.page, "taillelabel")->text(), size);
    QCOMPARE(Control<TPictureBox>(p.page, "Image1")->geometry(), picture);
    QCOMPARE(p.state.Output.size(), image.size());
    QVERIFY(p.apercu.isVisible());
    QCOMPARE(p.apercu.windowTitle(), QStringLiteral("Aperçu de ") + name);
    // The label and the place were checked against the full size above; this tells whether the
    // copy used for the screen is smaller than the file's picture, as expected for the two large
    // JPEG rows.
    QCOMPARE(p.state.ScreenSource().size() != image.size(), reduced);
    // The full picture, decoded meanwhile, is the file's own, pixel for pixel up to the JPEG coding.
    const QImage full = p.state.Output;
    QCOMPARE(full.size(), image.size());
    // The reference is the image as handed to save(), after its change of format, and not the
    // gradient it came from. For the 1-bit row the pixels compared are therefore the black and
    // white ones really written.
    const QImage expected = image.convertToFormat(QImage::Format_RGB888);
    for (const QPoint at :
         {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1), QPoint(image.width() / 3, image.height() / 2)}) {
      const QColor a = full.pixelColor(at);
      const QColor b = expected.pixelColor(at);
      // Each colour channel may differ by up to 8 out of 255, which leaves room for JPEG loss. The
      // two opposite corners would show a picture that is shifted or cut, and the third point
      // samples the inside: (533, 600) for 1600x1200.
      QVERIFY2(qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8,
               qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    }
  }

  // The photo named on the command line is decoded for the screen while start-up goes on; its
  // first showing uses that copy only when it holds the short side the preview needs by then.
  void prefetchedScreenCopy_data() {
    QTest::addColumn<float>("zoomAfter");
    QTest::newRow("same shortSide: the prefetched copy") << 1.0f;
    QTest::newRow("more shortSide needed: decoded again") << 3.0f;
  }
  void prefetchedScreenCopy() {
    QFETCH(float, zoomAfter);
    Page p;
    const QString path = save("ahead.jpg", photo(4000, 3000), "JPEG");
    TPictureLoader &loader = p.state.Loader();
    // The screen copy is decoded for the short side needed at the zoom in force now, and awaited,
    // so that it is complete before the zoom changes below.
    loader.Await(loader.Load(path, p.state.ScreenShortSide(), TPictureLoader::Priority::Shown));
    // Read after the prefetch, so that the difference taken later counts just the decodes caused
    // by showing the entry.
    const int decodes = loader.ScreenDecodes();
    p.state.Zoom = zoomAfter;
    // Worked out again after the zoom has changed: this is the size the showing must satisfy, not
    // the one the prefetch was asked for.
    const int shortSide = p.state.ScreenShortSide();
    const auto entry = EntryFromFile(path);
    ImprimeFrameTestSeam::ShowEntry(p.page, entry);
    const QImage shown = p.state.ScreenSource();
    QVERIFY(std::min(shown.width(), shown.height()) >= shortSide);
    QCOMPARE(Control<QLabel>(p.page, "taillelabel")->text(), QStringLiteral("24 bits 4000x3000"));
    const bool decodedAgain = zoomAfter > 1.0f;
    // At zoom 1 the prefetched copy serves and the count stays the same; at zoom 3 it is too small
    // and one more decode is expected, not several.
    QCOMPARE(loader.ScreenDecodes() - decodes, decodedAgain ? 1 : 0);
    // Another picture written in its place (edited in another program): the next showing reads
    // the file as it is, not the copy kept. The gradient grows to the right in the first
    // picture, to the left in the second.
    save("ahead.jpg", photo(4000, 3000).mirrored(true, false), "JPEG");
    // The entry and the path are the same as before, so nothing but the file itself can tell that
    // the kept copy is out of date.
    ImprimeFrameTestSeam::ShowEntry(p.page, entry);
    const QImage again = p.state.ScreenSource();
    // Red is compared near both ends of the middle row. In the first picture it rises to the
    // right, so a lower value on the right proves that the mirrored file was read.
    QVERIFY(qRed(again.pixel(again.width() - 2, again.height() / 2)) < qRed(again.pixel(1, again.height() / 2)));
  }

  // At start-up the photo's full picture is decoded once its screen copy has been painted, so
  // that decoding does not take the processor from the window's first drawing; a read before
  // then decodes it at once.
  void prefetchedPhotoDecodedInFullOncePainted_data() {
    QTest::addColumn<bool>("readFirst");
    QTest::newRow("painted first") << false;
    QTest::newRow("read before any painting") << true;
  }
  void prefetchedPhotoDecodedInFullOncePainted() {
    QFETCH(bool, readFirst);
    Page p;
    // Page shows its window when built; left visible, it could paint the photo at once and end the
    // wait this test looks at.
    p.window.hide(); // the window is drawn once the photo is listed, as at start-up
    const QImage image = photo(1600, 1200);
    const QString path = save("painted.jpg", image, "JPEG");
    // Not awaited, unlike in prefetchedScreenCopy: the file is listed while its decoding may still
    // be going on. The hold below must be set before the file is dropped, or the full decode could
    // start as soon as the photo is shown.
    p.state.Loader().Load(path, p.state.ScreenShortSide(), TPictureLoader::Priority::Shown);
    p.page.HoldFullDecodesUntilShown();
    p.page.FilesDropped({QUrl::fromLocalFile(path)});
    // The dropped file becomes the current entry some time after the call, so the check is
    // repeated while events are handled.
    QTRY_VERIFY(p.page.Shown().Current() && p.page.Shown().Current()->Path == path);
    ImprimeFrameTestSeam::WaitForShown(p.page);
    // Gives a full decode that was wrongly queued the chance to start, so that the two checks
    // below mean something.
    QCoreApplication::processEvents();
    QVERIFY(p.state.FullDecodeWaiting());
    QCOMPARE(p.state.PictureState(), TPictureState::ScreenReady);
    if (readFirst) {
      // Asking for the print picture ends the wait and gives the full size, though the window is
      // still hidden. The rest of the test is about painting, so this row stops here.
      QCOMPARE(p.state.PrintOutput().size(), image.size());
      QVERIFY(!p.state.FullDecodeWaiting());
      return;
    }
    p.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    QTRY_COMPARE(p.state.PictureState(), TPictureState::FullReady);
    QCOMPARE(p.state.Output.size(), image.size());
    // Once painted, the next photo shown is decoded in full at once.
    const auto next = EntryFromFile(save("next.jpg", photo(1200, 1600), "JPEG"));
    // The hold covers the first painting and is not renewed: a later photo must not be left
    // waiting, and it reaches the full state without any further call.
    ImprimeFrameTestSeam::ShowEntry(p.page, next);
    QVERIFY(!p.state.FullDecodeWaiting());
    QTRY_COMPARE(p.state.PictureState(), TPictureState::FullReady);
  }

  void unreadableFilesShowTheErrorPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // The PNG signature followed by four characters that form no chunk, so the file cannot be
    // decoded as a PNG any more than as the JPEG its name announces.
    QTest::newRow("PNG named .jpg") << "png.jpg" << QByteArray("\x89PNG\r\n\x1a\n0000", 12);
    QTest::newRow("empty .png") << "empty.png" << QByteArray();
    QTest::newRow("text named .bmp") << "text.bmp" << QByteArray("BM not really a bitmap");
    // The content "-" is a mark for the test, which then writes no file. No other test may save a
    // "missing.jpg", as the folder is shared.
    QTest::newRow("missing file") << "missing.jpg" << QByteArray("-");
  }
  void unreadableFilesShowTheErrorPicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    Page p;
    const QString path = m_dir.filePath(name);
    if (content != "-") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    auto entry = Entry<TImageFichier>(path);
    ImprimeFrameTestSeam::ShowEntry(p.page, entry);
    // A file that cannot be read gives no empty page: the error picture takes its place as the
    // source, and the size label describes that picture, 105x105.
    QCOMPARE(p.state.Source, ErrorPicture());
    QCOMPARE(Control<QLabel>(p.page, "taillelabel")->text(), QStringLiteral("24 bits 105x105"));
  }

  void perImageChoicesComeBack() {
    Page p;
    const auto a = EntryFromFile(save("A.png", photo(40, 30), "PNG"));
    const auto b = EntryFromFile(save("B.png", photo(30, 40), "PNG"));
    auto show = [&](const std::shared_ptr<TImageFichier> &e) { ImprimeFrameTestSeam::ShowEntry(p.page, e); };
    show(a);
    Control<TRadioGroup>(p.page, "rgFormat")->SetItemIndex(1);
    QCOMPARE(a->ImageRatio, quint8(1));
    // Set straight on the entry while it is shown; it is looked for in the page's state when A is
    // shown again.
    a->ImageRotation = 2;
    show(b); // never changed: takes what the groups show
    QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), 1);
    QCOMPARE(p.state.Ratio, quint8(1));
    // Rotation is not carried over as the ratio is: B starts at 0 although A, shown just before,
    // has 2.
    QCOMPARE(p.state.Rotation, 0);
    // 3 marks an entry whose ratio was not chosen. Showing B uses the group's value 1 but must not
    // write it into the entry, or B would stop following the groups.
    QCOMPARE(b->ImageRatio, quint8(3));
    Control<TRadioGroup>(p.page, "rgFormat")->SetItemIndex(0);
    Control<TRadioGroup>(p.page, "rgCadre")->SetItemIndex(1);
    QCOMPARE(b->ImageRatio, quint8(0));
    QCOMPARE(b->ImageCrop, quint8(1));
    // A now gets back its own ratio 1, although the group was set to 0 for B. Its crop was not
    // chosen, so it takes the 1 left in the group by B.
    show(a);
    QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), 1);
    QCOMPARE(p.state.Ratio, quint8(1));
    QCOMPARE(p.state.Crop, quint8(1)); // A has no crop of its own
    QCOMPARE(p.state.Rotation, 2);
    QCOMPARE(p.state.Output.size(), QSize(40, 30));

    // While a pasted image is shown no entry changes.
    PasteImage(p.page, photo(7, 7));
    Control<TRadioGroup>(p.page, "rgFormat")->SetItemIndex(2);
    Control<TRadioGroup>(p.page, "rgCadre")->SetItemIndex(0);
    QCOMPARE(a->ImageRatio, quint8(1));
    // 2 is the mark for a crop not chosen. Had the change of the group to 0 reached A, the last
    // entry shown, it would read 0 here.
    QCOMPARE(a->ImageCrop, quint8(2));
  }

  void confirmPasted_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("named"); // the save dialog answers a name
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<bool>("stillPasted");
    // Counts the save dialogs opened, not the files written: in the last row the dialog opens once
    // and is cancelled, so no file results.
    QTest::addColumn<int>("saves");
    QTest::newRow("cancel keeps the pasted image") << int(QMessageBox::Cancel) << true << false << true << 0;
    QTest::newRow("no drops it") << int(QMessageBox::No) << true << true << false << 0;
    QTest::newRow("yes saves it first") << int(QMessageBox::Yes) << true << true << false << 1;
    QTest::newRow("yes, the save cancelled, keeps it") << int(QMessageBox::Yes) << false << false << true << 1;
  }
  void confirmPasted() {
    QFETCH(int, answer);
    QFETCH(bool, named);
    QFETCH(bool, goOn);
    QFETCH(bool, stillPasted);
    QFETCH(int, saves);
    Page p;
    // A folder for each row, apart from the shared one, so that the file saved by the "yes" row
    // cannot be found by the row after it.
    QTemporaryDir dir;
    // The question comes before the list is emptied ("Vider la liste"): the list's line shows
    // whether it went ahead. Nothing pasted, nothing is asked.
    const auto listed = [&] {
      p.page.List().AddFichier(EntryFromFile(save("listed.png", photo(8, 8), "PNG")), true);
      return p.page.List().count() > 0;
    };
    const auto clearAll = [&] {
      p.page.Command("naClearAll")->trigger();
      return p.page.List().count() == 0;
    };
    // First round with nothing pasted: the list is emptied and no question is recorded, so the
    // single question counted at the end comes from the second round.
    QVERIFY(listed());
    QVERIFY(clearAll());
    QVERIFY(p.questions.empty());
    // The list is filled before the image is pasted, because adding a file while a pasted image is
    // shown would raise the question too, as commandRules shows.
    QVERIFY(listed());
    int dialogs = 0;
    // Stands in for the save dialog; an empty name means that the user cancelled it.
    p.page.AskSaveName = [&](QWidget *, const QString &) {
      ++dialogs;
      return named ? dir.filePath(QStringLiteral("collee.png")) : QString();
    };
    PasteImage(p.page, photo(7, 7));
    p.answer = QMessageBox::StandardButton(answer);
    QCOMPARE(clearAll(), goOn);
    QCOMPARE(p.page.Shown().Pasted(), stillPasted);
    QCOMPARE(dialogs, saves);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("collee.png"))), saves == 1 && named);
    QCOMPARE(p.questions.size(), size_t(1));
    QCOMPARE(p.questions[0], QStringLiteral("Voulez-vous enregistrer d'abord l'image collée?\r\n"
                                            "Si vous ne le faites pas, elle sera effacée de la mémoire de Tolvane."));
  }

  void activeChangeKeepsAPastedImageOnCancel() {
    Page p;
    const auto a = EntryFromFile(save("kept.png", photo(20, 10), "PNG"));
    PasteImage(p.page, photo(7, 7));
    // The answer is left as the page starts with it, and the change is turned down: no entry
    // becomes current and the 7x7 pasted image remains. After No, the same call goes through and
    // shows the 20x10 file.
    ImprimeFrameTestSeam::listbox1ActiveChange(p.page, a);
    QVERIFY(!p.page.Shown().Current());
    QCOMPARE(p.state.Source.size(), QSize(7, 7));
    p.answer = QMessageBox::No;
    ImprimeFrameTestSeam::listbox1ActiveChange(p.page, a);
    QCOMPARE(p.page.Shown().Current(), a);
    QCOMPARE(p.state.Source.size(), QSize(20, 10));
  }

  void listCountsDriveTheWidth() {
    Page p;
    // Opened by hand, since no picture is shown here; the later checks need a preview that can
    // stay open with one file and close with none.
    p.apercu.show();
    ImprimeFrameTestSeam::listbox1CountsChange(p.page, 1, 2);
    QCOMPARE(p.window.width(), 640);
    QCOMPARE(p.page.width(), 640);
    QVERIFY(p.page.List().isVisible());
    QVERIFY(!Control<TVideFrame>(p.page, "VideFrame")->isVisible());
    Setting<TCheckAction>(p.page, "caBasculerListe")->trigger(); // F6 hides the list ...
    QCOMPARE(p.window.width(), 400);
    ImprimeFrameTestSeam::listbox1CountsChange(p.page, 0, 2); // ... until the next count update
    QCOMPARE(p.window.width(), 640);
    // The second number decides the layout: with 2 the list is open and the window 640 wide, with
    // 1 the window is narrow but the empty-page panel stays hidden, and with 0 that panel returns
    // and the preview closes.
    ImprimeFrameTestSeam::listbox1CountsChange(p.page, 1, 1);
    QCOMPARE(p.window.width(), 400);
    QVERIFY(!Control<TVideFrame>(p.page, "VideFrame")->isVisible());
    QVERIFY(p.apercu.isVisible());
    ImprimeFrameTestSeam::listbox1CountsChange(p.page, 0, 0);
    QVERIFY(Control<TVideFrame>(p.page, "VideFrame")->isVisible());
    QVERIFY(!p.apercu.isVisible());
  }

  void commandRules() {
    Page p;
    PasteImage(p.page, photo(7, 7));
    QVERIFY(p.page.Command("aiImprimer")->isEnabled());
    // A pasted image can be printed and cleared although the list is empty. Editing and going to
    // the parent folder need a file, which it does not have.
    QVERIFY(p.page.Command("naClearAll")->isEnabled());
    QVERIFY(!p.page.Command("aiEditer")->isEnabled());
    QVERIFY(!p.page.Command("naParentFolder")->isEnabled());
    // A file added to the list, the pasted image dropped ("Non" to saving it first).
    p.answer = QMessageBox::No;
    // The answer has to be set before this call, since adding the file asks about the pasted image
    // and makes the new entry current before it returns.
    p.page.List().AddFichier(EntryFromFile(save("listed.png", photo(8, 8), "PNG")), true);
    QVERIFY(p.page.Shown().Current() && !p.page.Shown().Pasted());
    QVERIFY(p.page.Command("aiEditer")->isEnabled());
    QVERIFY(p.page.Command("waSavePlayList")->isEnabled());
  }

  void openTestExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wanted");
    QTest::newRow("jpg") << "/a/photo.jpg" << true;
    QTest::newRow("JPEG in capitals") << "/a/PHOTO.JPEG" << true;
    QTest::newRow("png") << "x.png" << true;
    QTest::newRow("bmp") << "/a.b/c.Bmp" << true;
    QTest::newRow("gif") << "/a/anim.gif" << false;
    QTest::newRow("no extension") << "/a/README" << false;
    QTest::newRow("dot in the folder only") << "/a.jpg/file" << false;
    QTest::newRow("jpg inside the name") << "/a/x.jpg.txt" << false;
  }
  void openTestExtension() {
    QFETCH(QString, name);
    QFETCH(bool, wanted);
    // As the list's opening workers ask it.
    Page p;
    // What counts is the text after the last dot of the file name, in any case: "x.jpg.txt" is
    // refused for its txt, and "/a.jpg/file" because its dot belongs to the folder.
    QCOMPARE(p.page.List().OnOpenTestExtension(name), wanted);
  }

  void optionControls() {
    Page p;
    // The box shows millimetres and the state holds tenths, so 12 becomes 120. Values set through
    // the action are in tenths and are kept within 0 to 500: 777 becomes 500, shown as 50, and -5
    // becomes 0.
    Control<QSpinBox>(p.page, "seMarge")->setValue(12);
    QCOMPARE(p.state.Margin, 120);
    Setting<TIntegerAction>(p.page, "iaMarge")->SetValue(777);
    QCOMPARE(p.state.Margin, 500);
    QCOMPARE(Control<QSpinBox>(p.page, "seMarge")->value(), 50);
    Setting<TIntegerAction>(p.page, "iaMarge")->SetValue(-5);
    QCOMPARE(p.state.Margin, 0);

    // The command steps through the formats and wraps round, so three steps must end on the
    // starting choice, whichever it was.
    const int start = Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex();
    for (int i = 0; i < 3; ++i)
      p.page.Command("aiChangerFormat")->trigger();
    QCOMPARE(Control<TRadioGroup>(p.page, "rgFormat")->ItemIndex(), start);

    Setting<TIntegerAction>(p.page, "iaOrientation")->SetValue(0);
    p.page.Command("aiChangerorientation")->trigger();
    QVERIFY(p.state.Landscape);
    p.page.Command("aiChangerorientation")->trigger();
    QVERIFY(!p.state.Landscape);

    Setting<TIntegerAction>(p.page, "iaPapierActif")->SetValue(2); // A4, stored with its long side first
    // The sides are put in order whatever way round the paper is stored, so the short one is 2100
    // here too.
    QCOMPARE(p.state.ShortSide, 2100);
    QCOMPARE(p.state.LongSide, 2970);
    p.apercu.show();
    // The page has five papers, 0 to 4, so 9 names none. The preview closes, and the sizes of the
    // last valid paper are kept.
    Setting<TIntegerAction>(p.page, "iaPapierActif")->SetValue(9);
    QVERIFY(!p.apercu.isVisible());
    QCOMPARE(p.state.LongSide, 2970);
  }
};

// Makes the application object the widgets need and runs the tests. The class is declared in this
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestImprimeFrame)
#include "test_imprimeframe.moc"
