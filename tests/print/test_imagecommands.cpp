// The commands on the shown image, driven as a user drives them: turning, saving, copying and
// pasting through the clipboard, the image editor, and the trash. Files are real; the editor is
// a real program started by the page; the trash is the real one under the test's own home.
#include "core/localfile.h"
#include "core/trash.h"
#include "filelist/fichier.h"
#include "imaging/imagefile.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "picturememoryseam.h"
#include "pictures.h"
#include "print/apercumath.h"
#include "print/imprimeframe.h"
#include "print/pagepaint.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "printpage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace {

// A picture whose corners differ, so a turn or a squeeze shows in the pixels.
QImage photo(int w, int h) {
  // The red corner is a marker: after two quarter turns of a 64 x 48 picture it must be found at
  // (63, 47).
  QImage img = GradientPhoto(w, h);
  img.setPixel(0, 0, qRgb(255, 0, 0));
  return img;
}

// The print page with its save dialog and its opening of links replaced by recorders, so that a
// test sets the answer first, runs a command, then reads what was asked. Tests combine these with
// the questions, answers and state that come from the base.
struct Page : PrintPage {
  QString saveName; // what the save dialog answers
  int saveDialogs = 0;
  QList<QUrl> opened;

  Page() {
    // An empty saveName stands for a cancelled dialog. The count tells a dialog that was cancelled
    // from one that was not shown, since both leave no file.
    page.AskSaveName = [this](QWidget *, const QString &) {
      ++saveDialogs;
      return saveName;
    };
    page.OpenUrl = [this](const QUrl &url) {
      opened.append(url);
      return true;
    };
    Setting<TIntegerAction>(page, "iaPapierActif")->SetValue(0);
    Setting<TIntegerAction>(page, "iaCadre")->SetValue(0);
    Setting<TIntegerAction>(page, "iaRatio")->SetValue(0);
    state.Correction = 0.8f;
    window.show();
    window.activateWindow();
    // Shortcuts sent with keyClick need an active window. It is only a warning because tests that
    // go through run() trigger the action directly and do not depend on it.
    if (!QTest::qWaitForWindowActive(&window))
      qWarning("the window did not become active: shortcuts will not reach it");
  }

  // Lists the file; the first line of the list is shown at once.
  void add(const QString &path) {
    // The wait belongs here because callers read the page's state right after adding. A file added
    // to a list that already has a line is only listed; tests use ShowItem to bring it up.
    page.List().AddFile(path);
    WaitForPhoto();
  }
  void run(const char *command) { page.Command(QString::fromLatin1(command))->trigger(); }
  bool listedAndSelected(const QString &path) const {
    // The line is checked first because IndexOfPath answers a negative number for a path that is
    // not listed.
    const int line = page.List().IndexOfPath(path);
    return line >= 0 && page.List().isSelected(line);
  }
};

// Writes `image` as a JPEG under the exact bytes `name` in `folder`; answers the local name
// (localfile.h) that the program keeps for it.
QString writeJpegNamed(const QString &folder, const QByteArray &name, const QImage &image) {
  // The JPEG is encoded in memory and written through the system's own calls, because a QFile
  // would convert the name and could not produce a byte such as 0xE9 on its own in a UTF-8 locale.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", 95))
    qFatal("cannot encode a JPEG");
  const QByteArray path = EncodeLocalName(folder) + '/' + name;
  const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The conditions run in order, so nothing is written to a file that did not open. A short write
  // counts as a failure, and so does close, which may be the first to report a write error.
  if (fd < 0 || write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || close(fd) != 0)
    qFatal("cannot write %s", path.constData());
  return DecodeLocalName(path);
}

// An executable shell script at `path` running `body`.
bool writeScript(const QString &path, const char *body) {
  QFile script(path);
  if (!script.open(QIODevice::WriteOnly))
    return false;
  script.write(QByteArray("#!/bin/sh\n") + body);
  // Closed before it is made executable and run: the content is flushed, and Linux refuses to
  // execute a file that is still open for writing.
  script.close();
  return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The bytes of a file named by its local name.
QByteArray bytesOf(const QString &path) {
  // An empty answer means either a refused open or an empty file. Tests that use it to show that a
  // file has gone must first have seen it non-empty.
  QFile file;
  if (OpenRegularFile(path, file, 1 << 24) != TOpenRefusal::None)
    return {};
  return file.readAll();
}

// Decodes with the program's own reader, so a file that passes can also be shown again by the
// page. A failure gives a null image, whose 0 x 0 size makes the caller's comparison fail.
QImage readBack(const QString &path) {
  std::optional<DecodedImage> d = DecodeFile(path, ImageKindFromPath(path));
  return d ? d->image : QImage();
}

} // namespace

// Each test builds a Page of its own, lists real files, runs commands by name or by shortcut, and
// then checks the state, the list, the messages and the disk. Some things outlive a test, though:
// m_dir, where a name used again is overwritten, the clipboard and the home's trash. A test that
// depends on one of these must set it up or clear it first.
class TestImageCommands : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  QString save(const QString &name, const QImage &img) {
    const QString path = m_dir.filePath(name);
    if (!img.save(path))
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }

private slots:
  // The rotation counts quarter turns to the left, modulo 4: one right from 0 is 3, and four lefts
  // are 0 again. An odd count swaps the sides, 640 x 480 becoming 480 x 640.
  void quarterTurns_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("output");
    QTest::newRow("one left") << QStringList{"aiRotationGauche"} << 1 << QSize(480, 640);
    QTest::newRow("one right from 0 gives 3") << QStringList{"aiRotationDroite"} << 3 << QSize(480, 640);
    QTest::newRow("four left come back") << QStringList{"aiRotationGauche", "aiRotationGauche", "aiRotationGauche",
                                                        "aiRotationGauche"}
                                         << 0 << QSize(640, 480);
    QTest::newRow("left then right") << QStringList{"aiRotationGauche", "aiRotationDroite"} << 0 << QSize(640, 480);
    QTest::newRow("two right") << QStringList{"aiRotationDroite", "aiRotationDroite"} << 2 << QSize(640, 480);
  }
  void quarterTurns() {
    QFETCH(QStringList, commands);
    QFETCH(int, rotation);
    QFETCH(QSize, output);
    Page p;
    const QString path = save(QStringLiteral("tour.png"), photo(640, 480));
    p.add(path);
    QVERIFY(p.page.Shown().Current());
    for (const QString &c : commands)
      p.run(qPrintable(c));
    // The turn is held in two places, the page's state and the list entry, and both must agree:
    // the entry's copy is what brings the turn back when the image is shown again.
    QCOMPARE(p.state.Rotation, rotation);
    QCOMPARE(p.page.Shown().Current()->ImageRotation, rotation);
    QCOMPARE(p.state.Output.size(), output);
    // The page's own picture keeps the image unturned, and the file is left as it was.
    QCOMPARE(p.state.Source.size(), QSize(640, 480));
    QCOMPARE(readBack(path).size(), QSize(640, 480));
  }

  void turnComesBackWithTheImage() {
    Page p;
    const QString a = save(QStringLiteral("A.png"), photo(64, 48));
    const QString b = save(QStringLiteral("B.png"), photo(30, 20));
    p.add(a);
    p.add(b);
    // Adding B left A on screen, because only the first line is shown by itself, but the test
    // names its image explicitly before turning it.
    ImprimeFrameTestSeam::ShowItem(p.page, p.page.List().IndexOfPath(a));
    p.run("aiRotationGauche");
    p.run("aiRotationGauche");
    ImprimeFrameTestSeam::ShowItem(p.page, p.page.List().IndexOfPath(b));
    QCOMPARE(p.state.Rotation, 0);
    QCOMPARE(p.state.Output.size(), QSize(30, 20));
    ImprimeFrameTestSeam::ShowItem(p.page, p.page.List().IndexOfPath(a));
    QCOMPARE(p.state.Rotation, 2);
    QCOMPARE(p.state.Output.pixel(63, 47), qRgb(255, 0, 0)); // the top left corner went round

    // A pasted image turns without touching any entry.
    QGuiApplication::clipboard()->setImage(photo(30, 10));
    // A, turned twice, is on screen when the paste comes. The pasted image starts from 0, so one
    // turn to the right gives 3, while A's entry must still hold 2.
    p.run("naPasteFiles");
    QVERIFY(p.page.Shown().Pasted());
    p.run("aiRotationDroite");
    QCOMPARE(p.state.Rotation, 3);
    for (int i = 0; i < p.page.List().count(); ++i) {
      const auto e = std::dynamic_pointer_cast<TImageFichier>(p.page.List().entryAt(i));
      QCOMPARE(e->ImageRotation, e->Path == a ? 2 : 0);
    }
  }

  // The magic is the first bytes of the file, which show the real format whatever its name says.
  // The source is a JPEG, so the png and bmp rows prove that the name chosen decides. A hex escape
  // in a literal runs on to the first character that is not a hex digit, here the P of PNG.
  void saveWritesTheTurnedImageInTheChosenFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("png") << "tourne.png" << QByteArray("\x89PNG");
    QTest::newRow("bmp") << "x.bmp" << QByteArray("BM");
    QTest::newRow("jpg") << "x.jpg" << QByteArray("\xff\xd8\xff");
    QTest::newRow("jpeg") << "x.jpeg" << QByteArray("\xff\xd8\xff");
  }
  void saveWritesTheTurnedImageInTheChosenFormat() {
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    Page p;
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(photo(640, 480).save(shown, "JPEG", 95));
    p.add(shown);
    p.run("aiRotationDroite");
    p.saveName = dir.filePath(name);
    p.run("aiEnregistrerFichier");
    QCOMPARE(p.saveDialogs, 1);
    QVERIFY(p.questions.empty());
    QFile file(p.saveName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(magic.size()) == magic);
    // One turn to the right swaps the sides of the 640 x 480 photo in the file itself.
    QCOMPARE(readBack(p.saveName).size(), QSize(480, 640));
    QVERIFY(p.listedAndSelected(p.saveName));
    // The image shown stays the list's current one, turned as before.
    QCOMPARE(p.page.Shown().Current()->Path, shown);
    QCOMPARE(p.state.Rotation, 3);
  }

  // Saving over the file on screen must replace its content without listing it twice. The turn is
  // now in the pixels, so the entry's own turn has to go back to 0; kept at 1, it would turn the
  // photo a second time.
  void saveOverTheShownFile() {
    Page p;
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("b.png"));
    for (const char *name : {"a.png", "b.png", "c.png"}) {
      QVERIFY(photo(64, 48).save(dir.filePath(QString::fromLatin1(name))));
      p.add(dir.filePath(QString::fromLatin1(name)));
    }
    ImprimeFrameTestSeam::ShowItem(p.page, 1);
    p.run("aiRotationGauche");
    p.saveName = shown;
    p.run("aiEnregistrerFichier");
    // The saved file is read again for the screen, so the checks below must wait for it.
    ImprimeFrameTestSeam::WaitForShown(p.page);
    QCOMPARE(p.page.List().count(), 3);
    const int line = p.page.List().IndexOfPath(shown);
    // The middle one of three lines is used, so ending on a neighbour on either side would be
    // noticed.
    QCOMPARE(p.page.List().ItemIndex(), line);
    QVERIFY(p.page.Shown().Current() == p.page.List().entryAt(line));
    // The file now holds the turned photo, shown as it is.
    QCOMPARE(p.state.Rotation, 0);
    QCOMPARE(p.state.Source.size(), QSize(48, 64));
    QCOMPARE(p.state.Output.size(), QSize(48, 64));
  }

  // Three ways for a save to come to nothing, in one page. The questions add up over the test: a
  // cancelled dialog tells nothing, the refused type makes it one and the failed write makes it
  // two.
  void saveCancelledOrRefusedChangesNothing() {
    Page p;
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(photo(64, 48).save(shown));
    p.add(shown);
    p.run("aiEnregistrerFichier"); // cancelled: the dialog answers no name
    QCOMPARE(p.saveDialogs, 1);
    QCOMPARE(p.page.List().count(), 1);

    // A name whose type cannot be read back is refused with a message; no file, no line.
    p.saveName = dir.filePath(QStringLiteral("photo.gif"));
    p.run("aiEnregistrerFichier");
    QCOMPARE(p.questions.size(), size_t(1));
    QVERIFY(p.questions[0].contains(QStringLiteral(".bmp, .jpg, .jpeg ou .png")));
    QVERIFY(!QFile::exists(p.saveName));
    QCOMPARE(p.page.List().count(), 1);

    // A pasted image that cannot be written stays the pasted image.
    QGuiApplication::clipboard()->setImage(photo(30, 10));
    p.run("naPasteFiles");
    // The folder "absent" is not created, so the name has an accepted type and the failure comes
    // from the writing itself.
    p.saveName = dir.filePath(QStringLiteral("absent/collee.png"));
    p.run("aiEnregistrerFichier");
    QCOMPARE(p.questions.size(), size_t(2));
    QVERIFY(p.page.Shown().Pasted());
    QCOMPARE(p.page.List().count(), 1);
  }

  // Copying gives the picture as read, saving gives it as shown. Forced to 16:9, the 640 x 480
  // photo becomes 640 x 360, and turned left it is saved as 360 x 640.
  void copyIsUnturnedWhileSaveIsSqueezedAndTurned() {
    Page p;
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("photo.png"));
    const QImage original = photo(640, 480);
    QVERIFY(original.save(shown));
    p.add(shown);
    Control<TRadioGroup>(p.page, "rgFormat")->SetItemIndex(2); // forced 16:9
    p.run("aiRotationGauche");
    p.run("aiCopierImage");
    // QImage equality also compares pixel formats for such pictures, and the clipboard may hand
    // back another one, so the copy is brought to RGB888 first.
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(copied, original);
    p.saveName = dir.filePath(QStringLiteral("serre.png"));
    p.run("aiEnregistrerFichier");
    const QImage saved = readBack(p.saveName);
    QCOMPARE(saved.size(), QSize(360, 640));
    // PNG loses nothing, so the file must match the shown picture pixel for pixel; a JPEG could
    // not be compared this way.
    QCOMPARE(saved, p.state.Output);
  }

  void pasteShowsThePastedImage() {
    Page p;
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(photo(64, 48).save(shown));
    p.add(shown);
    p.add(save(QStringLiteral("autre.png"), photo(8, 8)));
    // The listed photo is turned before the paste so that the rotation of 0 found afterwards shows
    // that the pasted image does not inherit it.
    p.run("aiRotationGauche");
    QImage argb(300, 200, QImage::Format_ARGB32);
    argb.fill(qRgba(0, 0, 255, 255));
    QGuiApplication::clipboard()->setImage(argb);
    p.run("naPasteFiles");
    QVERIFY(p.questions.empty());
    QVERIFY(p.page.Shown().Pasted());
    // A pasted image has no list entry, hence no file. That is why printing and saving stay
    // enabled below while editing and sending to the trash are disabled, and why the list has no
    // line selected.
    QVERIFY(!p.page.Shown().Current());
    QCOMPARE(p.state.Source.format(), QImage::Format_RGB888);
    QCOMPARE(p.state.Source.size(), QSize(300, 200));
    QCOMPARE(p.state.Rotation, 0);
    QCOMPARE(p.state.Output.size(), QSize(300, 200));
    QCOMPARE(p.apercu.windowTitle(), QStringLiteral("Aperçu d'une image collée"));
    QVERIFY(p.apercu.isVisible());
    QCOMPARE(Control<QLabel>(p.page, "nomlabel")->text(), QStringLiteral("Image collée"));
    QCOMPARE(Control<QLabel>(p.page, "taillelabel")->text(), QStringLiteral("300x200"));
    QCOMPARE(p.page.List().ItemIndex(), -1);
    QCOMPARE(p.page.List().selectedCount(), 0);
    QVERIFY(p.page.Command("aiImprimer")->isEnabled());
    QVERIFY(p.page.Command("aiEnregistrerFichier")->isEnabled());
    QVERIFY(!p.page.Command("aiEditer")->isEnabled());
    QVERIFY(!p.page.Command("aiSupprimerFichier")->isEnabled());

    // Saving ends the pasted-image mode and lists the saved file, selected.
    p.saveName = dir.filePath(QStringLiteral("collee.bmp"));
    p.run("aiEnregistrerFichier");
    QVERIFY(!p.page.Shown().Pasted());
    QVERIFY(p.listedAndSelected(p.saveName));
    QCOMPARE(readBack(p.saveName).pixel(5, 5), qRgb(0, 0, 255));
  }

  // The first line added to an empty list is shown at once, in the place of the pasted image. The
  // pasted mode must be over by then, or the page would ask about an image already on disk.
  void savingAPastedImageIntoAnEmptyListShowsIt() {
    Page p;
    QTemporaryDir dir;
    QGuiApplication::clipboard()->setImage(photo(30, 10));
    p.run("naPasteFiles");
    QVERIFY(p.page.Shown().Pasted());
    p.saveName = dir.filePath(QStringLiteral("collee.png"));
    p.run("aiEnregistrerFichier");
    QVERIFY(p.questions.empty()); // not asked to save what was just saved
    QVERIFY(!p.page.Shown().Pasted());
    QVERIFY(p.page.Shown().Current());
    QCOMPARE(p.page.Shown().Current()->Path, p.saveName);
  }

  // The two pasted images have different sizes, 30 x 10 first and 50 x 40 second, so the size on
  // screen tells which one stayed. The saves column counts dialogs, not files written: it is 1 for
  // the cancelled and the failed save too.
  void pasteAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<int>("saves");
    QTest::newRow("cancel keeps the earlier image") << int(QMessageBox::Cancel) << QString() << QSize(30, 10) << 0;
    QTest::newRow("no drops it") << int(QMessageBox::No) << QString() << QSize(50, 40) << 0;
    QTest::newRow("yes saves it first") << int(QMessageBox::Yes) << QStringLiteral("collee.png") << QSize(50, 40) << 1;
    QTest::newRow("yes, the save cancelled, keeps it") << int(QMessageBox::Yes) << QString() << QSize(30, 10) << 1;
    QTest::newRow("yes, the save failed, keeps it")
        << int(QMessageBox::Yes) << QStringLiteral("absent/collee.png") << QSize(30, 10) << 1;
  }
  void pasteAsksFirst() {
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(QSize, shown);
    QFETCH(int, saves);
    Page p;
    QTemporaryDir dir;
    if (!saveAs.isEmpty())
      p.saveName = dir.filePath(saveAs);
    QGuiApplication::clipboard()->setImage(photo(30, 10));
    p.run("naPasteFiles");
    QGuiApplication::clipboard()->setImage(photo(50, 40));
    // Set only now because the first paste replaces nothing and asks nothing; the answer is meant
    // for the second.
    p.answers = {QMessageBox::StandardButton(answer)};
    p.run("naPasteFiles");
    QVERIFY(!p.questions.empty());
    QVERIFY(p.questions[0].startsWith(QStringLiteral("Voulez-vous enregistrer d'abord l'image collée?")));
    QCOMPARE(p.state.Source.size(), shown);
    QCOMPARE(p.saveDialogs, saves);
    QVERIFY(p.page.Shown().Pasted());
    // The first pasted image was written when the save went through.
    if (p.saveName.endsWith(QLatin1String("/collee.png")) && !saveAs.contains(QLatin1String("absent")))
      QCOMPARE(readBack(p.saveName).size(), QSize(30, 10));
  }

  void pasteWithoutAnImageDoesNothing() {
    Page p;
    // Not deleted here: the clipboard takes ownership of the mime data. It holds a file's address
    // and no picture, which is not something this command pastes.
    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(save(QStringLiteral("liste.png"), photo(8, 8)))});
    QGuiApplication::clipboard()->setMimeData(files);
    p.run("naPasteFiles");
    QVERIFY(!p.page.Shown().Pasted());
    QVERIFY(p.state.Source.isNull());
    PasteImage(p.page, photo(8, 8));
    QVERIFY(p.page.Shown().Pasted());
    QGuiApplication::clipboard()->clear();
    // The clipboard has to be looked at before the question is asked, otherwise the user would be
    // asked to save an image that nothing is about to replace.
    p.run("naPasteFiles");
    QVERIFY(p.questions.empty()); // nothing to paste: nothing asked
  }

  void clearAllAsksAboutAPastedImage_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("cancel keeps list and image") << int(QMessageBox::Cancel) << QString() << false;
    QTest::newRow("no drops the image and empties the list") << int(QMessageBox::No) << QString() << true;
    QTest::newRow("yes saves, then empties") << int(QMessageBox::Yes) << QStringLiteral("collee.png") << true;
    QTest::newRow("yes, the save cancelled, changes nothing") << int(QMessageBox::Yes) << QString() << false;
    QTest::newRow("yes, the save failed, changes nothing")
        << int(QMessageBox::Yes) << QStringLiteral("absent/collee.png") << false;
  }
  // Emptying the list also drops the pasted image, so the question decides both together. Cancel,
  // a cancelled save and a failed save must leave the list's line, the image and its label as they
  // were; only a refusal to save or a finished save lets the list be emptied.
  void clearAllAsksAboutAPastedImage() {
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, emptied);
    Page p;
    QTemporaryDir dir;
    if (!saveAs.isEmpty())
      p.saveName = dir.filePath(saveAs);
    // An entry shown, then an image pasted over it.
    p.add(save(QStringLiteral("liste.png"), photo(64, 48)));
    QVERIFY(p.page.Shown().Current());
    QGuiApplication::clipboard()->setImage(photo(30, 10));
    p.run("naPasteFiles");
    QVERIFY(p.page.Shown().Pasted());
    p.answers = {QMessageBox::StandardButton(answer)};
    QTest::keyClick(&p.window, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    // Asked once, while the list still holds its line.
    QCOMPARE(p.questions.size(), size_t(saveAs.endsWith(QLatin1String("absent/collee.png")) ? 2 : 1));
    QVERIFY(p.questions[0].startsWith(QStringLiteral("Voulez-vous enregistrer d'abord l'image collée?")));
    QCOMPARE(p.page.List().count(), emptied ? 0 : 1);
    QCOMPARE(p.page.Shown().Pasted(), !emptied);
    if (emptied) {
      QVERIFY(!p.page.Shown().Current());
      QVERIFY(!p.page.Command("aiImprimer")->isEnabled());
    } else {
      QCOMPARE(p.state.Source.size(), QSize(30, 10));
      QCOMPARE(Control<QLabel>(p.page, "nomlabel")->text(), QStringLiteral("Image collée"));
      QVERIFY(p.page.Command("aiImprimer")->isEnabled());
    }
    if (answer == QMessageBox::Yes && emptied)
      QCOMPARE(readBack(p.saveName).size(), QSize(30, 10));
  }

  void editorGetsThePathAsItsOnlyArgument() {
    Page p;
    QTemporaryDir dir;
    const QString editor = dir.filePath(QStringLiteral("editeur"));
    // The script writes the number of arguments and then each one on a line, into a ".part" file
    // that it renames at the end. The rename happens in one step, so once the test sees
    // "arguments" its content is complete.
    QVERIFY(writeScript(editor,
                        "out=\"$(dirname \"$0\")/arguments\"\n"
                        "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\"\n"
                        "mv \"$out.part\" \"$out\"\n"));
    // Spaces, quotes, a semicolon and a command substitution are in the name. Passed through a
    // shell it would be split or changed; the script must report one argument with exactly this
    // text.
    const QString image = dir.filePath(QStringLiteral("l'été \"au\" lac $(touch pris) ; x.png"));
    QVERIFY(photo(16, 16).save(image, "PNG"));
    p.add(image);
    p.page.EditorSetting().SetValue(editor);
    QTest::keyClick(&p.window, Qt::Key_F5);
    const QString arguments = dir.filePath(QStringLiteral("arguments"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(arguments), 10000);
    QFile out(arguments);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(out.readAll()), QStringLiteral("1\n") + image + QLatin1Char('\n'));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pris"))));
    // With an editor that starts, the desktop must not be asked to open the image as well.
    QVERIFY(p.opened.isEmpty());
  }

  // An editor path that leads nowhere counts as none set. The "#" in the file's name has to be
  // escaped in the URL, or what follows would be read as a fragment; QUrl::fromLocalFile does
  // that.
  void withoutAnEditorTheDesktopOpensTheImage_data() {
    QTest::addColumn<QString>("editor");
    QTest::newRow("none set") << QString();
    QTest::newRow("deleted") << QStringLiteral("/nulle/part/editeur");
  }
  void withoutAnEditorTheDesktopOpensTheImage() {
    QFETCH(QString, editor);
    Page p;
    const QString image = save(QStringLiteral("ouvrir #1.png"), photo(8, 8));
    p.add(image);
    p.page.EditorSetting().SetValue(editor);
    p.run("aiEditer");
    QCOMPARE(p.opened, QList<QUrl>{QUrl::fromLocalFile(image)});
  }

  void trash_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("trashed");
    QTest::addColumn<bool>("dataFolder");
    QTest::newRow("yes sends it to the trash") << int(QMessageBox::Yes) << true << true << true;
    QTest::newRow("the trash's folders are made") << int(QMessageBox::Yes) << true << true << false;
    QTest::newRow("no changes nothing") << int(QMessageBox::No) << true << false << true;
    QTest::newRow("a file that cannot go stays listed") << int(QMessageBox::Yes) << false << false << true;
  }
  void trash() {
    QFETCH(int, answer);
    QFETCH(bool, fileThere);
    QFETCH(bool, trashed);
    QFETCH(bool, dataFolder);
    Page p;
    // The trash goes inside the user's data folder, made when missing.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // This deletes the whole data folder of the current user, so the test must only run with a
    // home of its own. Starting from an empty trash also keeps an earlier "à jeter.png" from
    // giving the new one another name there.
    QVERIFY(QDir(data).removeRecursively()); // an empty trash, or none at all
    if (dataFolder)
      QVERIFY(QDir().mkpath(data));
    // On the home's own disk, so the move goes to the home's trash.
    QVERIFY(QDir().mkpath(QDir::homePath()));
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/corbeille-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("à jeter.png"));
    QVERIFY(photo(8, 8).save(path));
    p.add(path);
    QVERIFY(photo(8, 8).save(dir.filePath(QStringLiteral("autre.png"))));
    p.add(dir.filePath(QStringLiteral("autre.png")));
    QCOMPARE(p.page.List().count(), 2);
    ImprimeFrameTestSeam::ShowItem(p.page, p.page.List().IndexOfPath(path));
    // Removed only after the photo has been shown: the entry is still current and the command
    // still available, so the failure comes from the move to the trash.
    if (!fileThere)
      QVERIFY(QFile::remove(path));
    p.answers = {QMessageBox::StandardButton(answer)};
    QTest::keyClick(&p.window, Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(!p.questions.empty());
    QCOMPARE(p.questions[0], QStringLiteral("Voulez-vous vraiment envoyer le fichier à jeter.png à la corbeille ?"));
    const QString inTrash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/Trash/files/à jeter.png");
    QCOMPARE(QFile::exists(inTrash), trashed);
    // A relative path on purpose: nothing may land in a "files" folder under the working
    // directory.
    QVERIFY(!QFile::exists(QStringLiteral("files/à jeter.png")));
    // The file is still in its place only in the "no" row; in the last row the test itself removed
    // it.
    QCOMPARE(QFile::exists(path), fileThere && !trashed);
    QCOMPARE(p.page.List().IndexOfPath(path) >= 0, !trashed);
    QCOMPARE(p.page.List().count(), trashed ? 1 : 2);
    // The failure is told after the question, so there are two messages, and the line stays
    // although the file has gone.
    if (!fileThere) {
      QCOMPARE(p.questions.size(), size_t(2));
      QVERIFY(p.questions[1].contains(QStringLiteral("n'a pas pu être envoyé à la corbeille")));
    } else {
      QCOMPARE(p.questions.size(), size_t(1));
    }
  }

  // The question shows the file's name as it is, in Qt's own box: a name that looks like markup
  // is not read as markup.
  void trashQuestionShowsTheNameAsWritten_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a tag") << QStringLiteral("<u>x.jpg");
    QTest::newRow("an entity") << QStringLiteral("R&amp;D.jpg");
    QTest::newRow("an image tag") << QStringLiteral("<img src=y.png> été.jpg");
  }
  void trashQuestionShowsTheNameAsWritten() {
    QFETCH(QString, name);
    Page p;
    // Puts a real message box in place of the recorded answers, because the text format is a
    // property of the box itself.
    p.page.ShowMessage = p.messageBox;
    QVERIFY(QDir().mkpath(QDir::homePath()));
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/corbeille-XXXXXX"));
    const QString path = dir.filePath(name);
    QVERIFY(photo(8, 8).save(path, "JPEG"));
    p.add(path);
    QCOMPARE(p.page.List().count(), 1);

    // The box is read, then answered "Non", from inside its own event loop.
    QString text;
    // Starts with the value the test must not find: in AutoText, Qt displays a text that looks
    // like markup as rich text.
    Qt::TextFormat format = Qt::AutoText;
    bool seen = false;
    // The key press below does not return until the box is closed, so the box must be answered by
    // a timer running in its event loop. If the box is not up yet, the function schedules itself
    // again; it is a std::function because a lambda held in an auto variable cannot name itself.
    std::function<void()> answer = [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) {
        QTimer::singleShot(0, answer);
        return;
      }
      seen = true;
      text = box->text();
      format = box->textFormat();
      box->button(QMessageBox::No)->click();
    };
    QTimer::singleShot(0, answer);
    QTest::keyClick(&p.window, Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(seen);
    QCOMPARE(text, QStringLiteral("Voulez-vous vraiment envoyer le fichier %1 à la corbeille ?").arg(name));
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(QFile::exists(path));
    QCOMPARE(p.page.List().count(), 1);
  }

  // A Latin-1 name ("café.jpg" from an old camera card) beside a file literally named "caf?.jpg",
  // the name Qt's own conversion would make of it: every command reaches the first, never the
  // second.
  void latin1NamesReachTheirOwnFile_data() {
    // An empty command only checks that the right photo is shown, and "desktop" is not a command's
    // name but stands for aiEditer with no editor chosen.
    QTest::addColumn<QString>("command");
    QTest::newRow("shown") << "";
    QTest::newRow("editor") << "aiEditer";
    QTest::newRow("desktop") << "desktop";
    QTest::newRow("trash") << "aiSupprimerFichier";
  }
  void latin1NamesReachTheirOwnFile() {
    QFETCH(QString, command);
    Page p;
    QVERIFY(QDir().mkpath(QDir::homePath()));
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/latin1-XXXXXX"));
    // 0xE9 alone is not valid UTF-8, so the name cannot pass through an ordinary conversion
    // unchanged. The two photos differ in size, 64 x 48 and 32 x 32, so the state shows which file
    // was read.
    const QString cafe = writeJpegNamed(dir.path(), "caf\xE9.jpg", photo(64, 48));
    const QString neighbour = writeJpegNamed(dir.path(), "caf?.jpg", photo(32, 32));
    const QByteArray neighbourBytes = bytesOf(neighbour);
    const QByteArray cafeBytes = bytesOf(cafe);
    // Without this check, two files that could not be read would compare as equal further down.
    QVERIFY(!cafeBytes.isEmpty());
    p.add(cafe);
    QVERIFY(p.page.Shown().Current());
    QCOMPARE(p.page.Shown().Current()->Path, cafe);
    // Shown from its own bytes, not the error picture nor the neighbour.
    QCOMPARE(p.state.Source.size(), QSize(64, 48));

    if (command == QLatin1String("aiEditer")) {
      const QString editor = dir.filePath(QStringLiteral("editeur"));
      // The script compares the file it was given with "attendu" and writes "same" if the bytes
      // match, or "missing" if the path leads nowhere. Given some other existing file it writes
      // nothing, and the wait below runs out.
      QVERIFY(writeScript(editor,
                          "cmp -s \"$1\" \"$(dirname \"$0\")/attendu\" && echo same > \"$(dirname \"$0\")/vu\"\n"
                          "[ -e \"$1\" ] || echo missing > \"$(dirname \"$0\")/vu\"\n"));
      QFile expected(dir.filePath(QStringLiteral("attendu")));
      QVERIFY(expected.open(QIODevice::WriteOnly));
      expected.write(cafeBytes);
      expected.close();
      p.page.EditorSetting().SetValue(editor);
      QTest::keyClick(&p.window, Qt::Key_F5);
      const QString seen = dir.filePath(QStringLiteral("vu"));
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(seen), 10000);
      QFile out(seen);
      QVERIFY(out.open(QIODevice::ReadOnly));
      QCOMPARE(out.readAll(), QByteArray("same\n")); // the editor opened the very file
    } else if (command == QLatin1String("desktop")) {
      p.run("aiEditer");
      QCOMPARE(p.opened.size(), 1);
      // The URL must carry the name's single byte, %E9; the UTF-8 form %C3%A9 would name another
      // file.
      QVERIFY2(p.opened[0].toEncoded().endsWith("/caf%E9.jpg"), p.opened[0].toEncoded().constData());
    } else if (command == QLatin1String("aiSupprimerFichier")) {
      p.answers = {QMessageBox::Yes};
      QTest::keyClick(&p.window, Qt::Key_Delete, Qt::ShiftModifier);
      QCOMPARE(p.questions.size(), size_t(1)); // no failure told
      QCOMPARE(p.page.List().count(), 0);
      QVERIFY(bytesOf(cafe).isEmpty());
      // The file keeps its exact bytes as a name in the trash, and the Path line of its info file
      // holds them percent-encoded, with the slashes left as they are.
      const QString trashed = HomeTrashFolder() + QStringLiteral("/files/") + DecodeLocalName("caf\xE9.jpg");
      QCOMPARE(bytesOf(trashed), cafeBytes);
      const QString infoFile = HomeTrashFolder() + QStringLiteral("/info/") + DecodeLocalName("caf\xE9.jpg.trashinfo");
      QFile info;
      QVERIFY(OpenRegularFile(infoFile, info, 4096) == TOpenRefusal::None);
      QVERIFY(
          info.readAll().contains("\nPath=" + EncodeLocalName(dir.path()).toPercentEncoding("/") + "/caf%E9.jpg\n"));
      // Removed by their raw bytes, for the same reason that they were written that way; what is
      // left in the trash would otherwise be met by later tests.
      QCOMPARE(unlink(EncodeLocalName(trashed).constData()), 0);
      QCOMPARE(unlink(EncodeLocalName(infoFile).constData()), 0);
    }
    QCOMPARE(bytesOf(neighbour), neighbourBytes);
  }

  // A name too long for the trash's info file (".trashinfo" added to it passes the 255 bytes a
  // name may hold): the file goes to the trash under a shorter name, its info file keeps the
  // whole path.
  void longNamesGoToTheTrash() {
    Page p;
    QVERIFY(QDir().mkpath(QDir::homePath()));
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/long-XXXXXX"));
    // 246 letters, 2 bytes for "é" and 4 for ".png" make 252, which a file may have; with the 10
    // of ".trashinfo" it would be 262.
    const QString name = QString(246, QLatin1Char('e')) + QStringLiteral("é.png"); // 252 bytes
    const QString path = dir.filePath(name);
    QVERIFY(photo(8, 8).save(path));
    p.add(path);
    p.answers = {QMessageBox::Yes};
    QTest::keyClick(&p.window, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(p.questions.size(), size_t(1));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(p.page.List().count(), 0);
    const QStringList infos = QDir(HomeTrashFolder() + QStringLiteral("/info")).entryList({"eeee*"}, QDir::Files);
    QCOMPARE(infos.size(), 1);
    // The shortening takes from the middle or the stem of the name but keeps the extension, so the
    // trashed file still has its type.
    QVERIFY(infos[0].endsWith(QLatin1String(".png.trashinfo")));
    QFile info(HomeTrashFolder() + QStringLiteral("/info/") + infos[0]);
    QVERIFY(info.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(QByteArray::fromPercentEncoding(info.readAll())).contains(path));
    // Dropping the 10 characters of ".trashinfo" gives the file's name: both must share the same
    // shortened name, or the file could not be matched with its original path.
    const QString trashed = HomeTrashFolder() + QStringLiteral("/files/") + infos[0].chopped(10);
    QCOMPARE(readBack(trashed).size(), QSize(8, 8));
    QVERIFY(QFile::remove(trashed));
    QVERIFY(info.remove());
  }

  // A trash that cannot take the file says so, and the file stays where it was.
  void aTrashThatFailsKeepsTheFile() {
    Page p;
    QVERIFY(QDir().mkpath(QDir::homePath()));
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/garde-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("garde.png"));
    QVERIFY(photo(8, 8).save(path));
    p.add(path);
    // A file where the trash's folder should be.
    QVERIFY(QDir(HomeTrashFolder()).removeRecursively());
    QVERIFY(QDir().mkpath(QFileInfo(HomeTrashFolder()).path()));
    QFile blocker(HomeTrashFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    p.answers = {QMessageBox::Yes};
    QTest::keyClick(&p.window, Qt::Key_Delete, Qt::ShiftModifier);
    // Taken away before the checks: a check that fails leaves the method at once, and the blocker
    // would then break the later tests that use the trash.
    QVERIFY(blocker.remove());
    QCOMPARE(p.questions.size(), size_t(2));
    QVERIFY(p.questions[1].contains(QStringLiteral("n'a pas pu être envoyé à la corbeille")));
    QCOMPARE(readBack(path).size(), QSize(8, 8));
    QCOMPARE(p.page.List().count(), 1);
  }

  // The full picture of the shown photo cannot be decoded (short of memory, say): saving,
  // printing and copying tell so, and none hands over the screen's copy enlarged in its place.
  void aMissingFullPictureIsNeitherCopiedSavedNorPrinted_data() {
    QTest::addColumn<bool>("decodes");
    QTest::newRow("decoded") << true;
    QTest::newRow("decode failed") << false;
  }
  void aMissingFullPictureIsNeitherCopiedSavedNorPrinted() {
    QFETCH(bool, decodes);
    Page p;
    QTemporaryDir dir;
    p.add(save(QStringLiteral("grande.png"), photo(64, 48)));
    // As a large photo is shown: a reduced copy at once, its full picture decoded meanwhile.
    const QImage full = photo(640, 480);
    // Replaces the listed photo's picture in the state: a 64 x 48 copy for the screen, the full
    // size of 640 x 480, and a function that supplies the full picture or nothing. The function
    // captures its values by copy, since it may be called after this statement has ended.
    p.state.SetSource(TSourcePicture{full.scaled(64, 48), full.size(), 24,
                                     [decodes, full](const std::atomic<bool> &) -> std::optional<QImage> {
                                       if (!decodes)
                                         return std::nullopt;
                                       return full.convertToFormat(QImage::Format_RGB32);
                                     }});
    p.state.Rebuild();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&p.window, Qt::Key_C, Qt::ControlModifier);
    // A null image has a size of 0 x 0. The clipboard was cleared just before, so a picture found
    // here can only come from this copy, and 64 x 48 would mean that the screen's copy was handed
    // over.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), decodes ? QSize(640, 480) : QSize(0, 0));
    p.saveName = dir.filePath(QStringLiteral("copie.png"));
    QTest::keyClick(&p.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(QFile::exists(p.saveName), decodes);
    if (decodes)
      QCOMPARE(readBack(p.saveName).size(), QSize(640, 480));

    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    Setting<TCheckAction>(p.page, "caProprietes")->SetChecked(false);
    // With an empty printer name and a file name set, QPrinter writes a PDF, so whether the page
    // was printed can be seen from the file.
    ImprimeFrameTestSeam::PrintJobs(p.page).Printer().setPrinterName(QString());
    ImprimeFrameTestSeam::PrintJobs(p.page).Printer().setOutputFileName(pdf);
    QTest::keyClick(&p.window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(QFile::exists(pdf), decodes);
    if (decodes) {
      QVERIFY(p.questions.empty());
    } else {
      // One message for each of the copy, the save and the print, in the order of the key presses;
      // all three start alike and differ in what was not done.
      QCOMPARE(p.questions.size(), size_t(3));
      for (const QString &told : p.questions)
        QVERIFY2(told.startsWith(QStringLiteral("L'image grande.png n'a pas pu être décodée en pleine résolution")),
                 qPrintable(told));
      QVERIFY(p.questions[0].contains(QStringLiteral("pas été copiée")));
      QVERIFY(p.questions[1].contains(QStringLiteral("pas été enregistrée")));
      QVERIFY(p.questions[2].contains(QStringLiteral("pas été imprimée")));
    }
  }

  // Short of memory for the turned photo at full resolution: saving, "Imprimer" and "Imprimer
  // tout" tell so and write nothing, rather than the photo unturned or a blank page; copying
  // hands over the photo as read, which needs no turn.
  void aTurnShortOfMemoryIsNeitherSavedNorPrinted() {
    Page p;
    QTemporaryDir dir;
    p.add(save(QStringLiteral("grande.png"), photo(640, 480)));
    // The shortage stays in force while this object lives, through the turn and the commands that
    // follow, until the limit is lifted near the end of the test.
    const PictureMemoryTestSeam::Short shortOfMemory(100000);
    p.run("aiRotationGauche");
    QCOMPARE(p.state.Output.size(), QSize(480, 640));

    QGuiApplication::clipboard()->clear();
    p.run("aiCopierImage");
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(640, 480));
    p.saveName = dir.filePath(QStringLiteral("tournee.png"));
    p.run("aiEnregistrerFichier");
    QVERIFY(!QFile::exists(p.saveName));

    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    Setting<TCheckAction>(p.page, "caProprietes")->SetChecked(false);
    ImprimeFrameTestSeam::PrintJobs(p.page).Printer().setPrinterName(QString());
    ImprimeFrameTestSeam::PrintJobs(p.page).Printer().setOutputFileName(pdf);
    p.run("aiImprimer");
    QVERIFY(!QFile::exists(pdf));
    p.answers = {QMessageBox::Yes}; // "Imprimer tout" asks first
    p.run("aiImprimerTous");
    QVERIFY(!QFile::exists(pdf));

    // The four are the failed save, the failed print, the confirmation that "Imprimer tout" asks
    // for, and its failure. Copying added none. The third is only the confirmation, so it is not
    // compared below.
    QCOMPARE(p.questions.size(), size_t(4));
    const QString name = QStringLiteral("grande.png");
    QCOMPARE(p.questions[0], FullOutputMissingMessage(name, TFullPictureUse::Save));
    QCOMPARE(p.questions[1], FullOutputMissingMessage(name, TFullPictureUse::Print));
    QCOMPARE(p.questions[3], FullOutputMissingMessage(name, TFullPictureUse::Print));
    QVERIFY(p.questions[3].contains(QStringLiteral("mémoire insuffisante")));

    // With the memory back, the same commands save and print the photo turned.
    PictureMemoryTestSeam::SetRefusedFrom(0);
    p.run("aiEnregistrerFichier");
    QCOMPARE(readBack(p.saveName).size(), QSize(480, 640));
    p.run("aiImprimer");
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(p.questions.size(), size_t(4));
  }

  // The same for a sheet whose cells hold the photo turned: told, and no sheet with blank cells.
  void aTurnedCellShortOfMemoryIsNotPrinted() {
    Page p;
    QTemporaryDir dir;
    p.add(save(QStringLiteral("grande.png"), photo(640, 480)));
    p.state.Sheet.disposition = TDisposition::FixedSize;
    p.state.Sheet.cellWidth = 1400; // only turned does it fit across the paper
    p.state.Sheet.cellHeight = 900;
    p.state.Rebuild();
    // Makes sure that this layout really turns its photos; otherwise nothing would need the memory
    // and the test would prove nothing about turned cells.
    QVERIFY(TurnsPhotos(SheetLayoutOf(p.state)));
    const QString pdf = dir.filePath(QStringLiteral("feuille.pdf"));
    Setting<TCheckAction>(p.page, "caProprietes")->SetChecked(false);
    ImprimeFrameTestSeam::PrintJobs(p.page).Printer().setPrinterName(QString());
    ImprimeFrameTestSeam::PrintJobs(p.page).Printer().setOutputFileName(pdf);
    {
      // The braces end the shortage: it goes with the object, so the second print below has the
      // memory it needs and must succeed without another message.
      const PictureMemoryTestSeam::Short shortOfMemory(100000);
      p.run("aiImprimer");
    }
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(p.questions,
             std::vector<QString>{FullOutputMissingMessage(QStringLiteral("grande.png"), TFullPictureUse::Print)});
    p.run("aiImprimer");
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(p.questions.size(), size_t(1));
  }

  void quitClosesTheWindow() {
    Page p;
    // Checked first, since a window that had not been shown would pass the last check without the
    // shortcut doing anything.
    QVERIFY(p.window.isVisible());
    QTest::keyClick(&p.window, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!p.window.isVisible());
  }
};

QTEST_MAIN(TestImageCommands)
#include "test_imagecommands.moc"
