// The image commands through the real desktop services, under an X server of its own
// (scripts/test.sh starts Xvfb and names it in TOLVANE_TEST_DISPLAY; skipped without it): the
// real save dialog and trash question answered with real keys, and the real X clipboard shared
// with another program (a small helper). xdotool plays the user's keyboard.
#include "app/mainwindow.h"
#include "filelist/fichierlistbox.h"
#include "imaging/imagefile.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "pictures.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "programdisplay.h"
#include "programwindow.h"
#include "realx.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The main window holding the keyboard.
struct Program : ProgramWindow {
  Program() : ProgramWindow(QPoint(300, 100)) {
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
      qWarning("the main window did not get the keyboard");
  }
};

// Another program reads the clipboard, as a browser or an image editor pasting does; our side
// answers it while we wait. Answers what the helper printed.
QByteArray readByAnotherProgram() {
  QProcess reader;
  reader.start(QStringLiteral(CLIPBOARD_HELPER), {QStringLiteral("--read")});
  if (!reader.waitForStarted() || !QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 20000))
    return QByteArray();
  return reader.readAllStandardOutput().trimmed();
}

// Another program puts `arguments` (see the helper) on the clipboard and keeps them there until
// `owner` is killed. Answers whether it said it was ready.
bool ownedByAnotherProgram(QProcess &owner, const QStringList &arguments) {
  owner.start(QStringLiteral(CLIPBOARD_HELPER), arguments);
  return owner.waitForReadyRead(10000) && owner.readLine().startsWith("ready");
}

// Notes the text of every message box shown while it runs.
struct QuestionWatch {
  QStringList texts;
  QTimer look;
  QuestionWatch() {
    QObject::connect(&look, &QTimer::timeout, &look, [this] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        if (!texts.contains(box->text()))
          texts.append(box->text());
    });
    look.start(50);
  }
};

// The helper program owning the X clipboard with a 300 x 200 image, ready to answer.
bool OwnClipboard(QProcess &owner) {
  owner.start(QStringLiteral(CLIPBOARD_HELPER),
              {QStringLiteral("--own"), QStringLiteral("300"), QStringLiteral("200")});
  return owner.waitForReadyRead(10000) && owner.readLine().startsWith("ready");
}

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRealImageCommands : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { TOLVANE_SKIP_WITHOUT_TEST_DISPLAY(); }

  void turnAndSaveThroughTheRealDialog() {
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(GradientPhoto(640, 480).save(shown, "JPEG", 95));
    Program p;
    p.page->List().AddFile(shown);
    QVERIFY(p.page->Shown().Current());

    // Ctrl+R, then Ctrl+S; the dialog opens in the photo's folder, the name is typed, Return.
    QVERIFY(
        RunXdotoolScript(QStringLiteral("xdotool key ctrl+r && xdotool key ctrl+s && "
                                        "xdotool search --sync --onlyvisible --name Enregistrer windowfocus --sync && "
                                        "sleep 0.5 && xdotool type --delay 20 tourne.png && xdotool key Return")));
    const QString saved = dir.filePath(QStringLiteral("tourne.png"));
    QTRY_VERIFY_WITH_TIMEOUT(p.page->List().IndexOfPath(saved) >= 0, 10000);
    QCOMPARE(p.state.Rotation, 3);
    const std::optional<DecodedImage> back = DecodeFile(saved, ImageKindFromPath(saved));
    QVERIFY(back);
    QCOMPARE(back->image.size(), QSize(480, 640));
    QVERIFY(p.page->List().isSelected(p.page->List().IndexOfPath(saved)));
  }

  // Saving over an existing file asks first, with the question of Qt's own dialog in French:
  // "Non" comes back to the dialog and writes nothing, "Oui" replaces the file.
  void savingOverAFileAsksFirst() {
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(GradientPhoto(640, 480).save(shown, "JPEG", 95));
    const QByteArray before = readAll(shown);
    Program p;
    p.page->List().AddFile(shown);
    QVERIFY(p.page->Shown().Current());
    QuestionWatch questions;
    const QString question = QStringLiteral("Le fichier photo.jpg existe déjà\nVoulez-vous l'écraser ?");

    // Ctrl+R, Ctrl+S, the shown photo's own name, Return: the question; Escape answers "Non"
    // and the dialog is back; Escape closes it. The turn stays.
    const QString open = QStringLiteral(
        "xdotool key ctrl+s && "
        "xdotool search --sync --onlyvisible --name Enregistrer windowfocus --sync && "
        "sleep 0.5 && xdotool type --delay 20 photo.jpg && xdotool key Return && sleep 1 && ");
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key ctrl+r && ") + open +
                             QStringLiteral("xdotool key Escape && sleep 0.5 && xdotool key Escape")));
    QTRY_COMPARE_WITH_TIMEOUT(questions.texts, QStringList{question}, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
    QCOMPARE(readAll(shown), before);
    QCOMPARE(p.state.Rotation, 3);

    // Again, answered "Oui" (Alt+O): the turned photo replaces the file.
    questions.texts.clear();
    p.form.activateWindow(); // no window manager gives the keyboard back after the dialog
    QVERIFY(QTest::qWaitForWindowActive(&p.form));
    QVERIFY(RunXdotoolScript(open + QStringLiteral("xdotool key alt+o")));
    QTRY_COMPARE_WITH_TIMEOUT(questions.texts, QStringList{question}, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(readAll(shown) != before, 10000);
    const std::optional<DecodedImage> back = DecodeFile(shown, ImageKindFromPath(shown));
    QVERIFY(back);
    QCOMPARE(back->image.size(), QSize(480, 640));
  }

  void copyReachesAnotherProgram() {
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("photo.png"));
    QImage original = GradientPhoto(640, 480);
    original.setPixel(0, 0, qRgb(0, 255, 0));
    QVERIFY(original.save(shown));
    Program p;
    p.page->List().AddFile(shown);
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key ctrl+l && xdotool key ctrl+c")));
    QCOMPARE(readByAnotherProgram(), QByteArray("image 640 480 #00ff00"));
  }

  void trashQuestionThroughTheRealMessageBox() {
    // On the home's own disk, so the move goes to the home's trash.
    QVERIFY(QDir().mkpath(QDir::homePath()));
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/corbeille-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("vieille photo.png"));
    QVERIFY(GradientPhoto(64, 48).save(path));
    Program p;
    p.page->List().AddFile(path);
    QVERIFY(p.page->Shown().Current());

    // Notes the questions shown while the keys are pressed.
    QStringList questions;
    QTimer look;
    connect(&look, &QTimer::timeout, &look, [&] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        if (!questions.contains(box->text()))
          questions.append(box->text());
    });
    look.start(50);
    const QString question =
        QStringLiteral("Voulez-vous vraiment envoyer le fichier vieille photo.png à la corbeille ?");

    // Escape answers "Non": nothing changes.
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key shift+Delete && sleep 1 && xdotool key Escape")));
    QCOMPARE(questions, QStringList{question});
    QVERIFY(QFile::exists(path));
    QCOMPARE(p.page->List().count(), 1);

    // Return takes the default answer, "Oui": the file goes to the trash and its line away.
    questions.clear();
    p.form.activateWindow(); // no window manager gives the keyboard back after the box
    QVERIFY(QTest::qWaitForWindowActive(&p.form));
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key shift+Delete && sleep 1 && xdotool key Return")));
    QCOMPARE(questions, QStringList{question});
    QTRY_COMPARE_WITH_TIMEOUT(p.page->List().count(), 0, 5000);
    QVERIFY(!QFile::exists(path));
    const QString inTrash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/Trash/files/vieille photo.png");
    QVERIFY(QFile::exists(inTrash));
    QVERIFY(QFile::remove(inTrash));
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/Trash/info/vieille photo.png.trashinfo"));
  }

  void pasteFromAnotherProgram() {
    QProcess owner;
    QVERIFY(ownedByAnotherProgram(owner, {QStringLiteral("--own"), QStringLiteral("300"), QStringLiteral("200")}));

    Program p;
    // As when the user comes back from the other program.
    p.form.AppEventsActivate();
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key ctrl+v")));
    QTRY_VERIFY_WITH_TIMEOUT(p.page->Shown().Pasted(), 10000);
    owner.kill();
    owner.waitForFinished();

    QCOMPARE(p.state.Source.size(), QSize(300, 200));
    QCOMPARE(p.state.Source.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(p.state.Source.pixel(10, 10), qRgb(0, 0, 255));
    QCOMPARE(p.form.Apercu->windowTitle(), QStringLiteral("Aperçu d'une image collée"));
    QVERIFY(p.form.Apercu->isVisible());
    QCOMPARE(Control<QLabel>(*p.page, "nomlabel")->text(), QStringLiteral("Image collée"));
    QCOMPARE(Control<QLabel>(*p.page, "taillelabel")->text(), QStringLiteral("300x200"));
  }

  // The program keeps the keyboard throughout, as it does when the other side is a clipboard
  // tool or a copy made without leaving it: the paste command follows the clipboard all the
  // same, after another program has read our own copy and then put its picture, or a file
  // manager its files, in its place.
  void pasteAfterAnotherProgramReadOurCopy_data() {
    QTest::addColumn<bool>("files");
    QTest::newRow("picture") << false;
    QTest::newRow("files copied in a file manager") << true;
  }

  void pasteAfterAnotherProgramReadOurCopy() {
    QFETCH(bool, files);
    QTemporaryDir dir;
    const QString shown = dir.filePath(QStringLiteral("x.jpg"));
    QVERIFY(GradientPhoto(640, 480).save(shown, "JPEG", 95));
    const QString copied = dir.filePath(QStringLiteral("orange.png"));
    QImage orange(320, 240, QImage::Format_RGB32);
    orange.fill(QColor(255, 165, 0));
    QVERIFY(orange.save(copied));

    // Nothing to paste when the program gets the keyboard.
    QGuiApplication::clipboard()->clear();
    Program p;
    p.page->List().AddFile(shown);
    QCOMPARE(p.form.Apercu->windowTitle(), QStringLiteral("Aperçu de x.jpg"));
    QAction *paste = p.command("naPasteFiles");
    QTRY_VERIFY(!paste->isEnabled());

    // Ctrl+C: our own copy can be pasted at once.
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key ctrl+c")));
    QTRY_VERIFY(paste->isEnabled());
    QVERIFY(readByAnotherProgram().startsWith("image 640 480 "));

    QProcess owner;
    QVERIFY(ownedByAnotherProgram(
        owner, files ? QStringList{QStringLiteral("--own-files"), copied}
                     : QStringList{QStringLiteral("--own"), QStringLiteral("300"), QStringLiteral("200")}));
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key ctrl+v")));
    if (files) {
      QTRY_VERIFY_WITH_TIMEOUT(p.page->List().IndexOfPath(copied) >= 0, 10000);
      QCOMPARE(p.page->List().count(), 2);
      QVERIFY(!p.page->Shown().Pasted());
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(p.page->Shown().Pasted(), 10000);
      QCOMPARE(p.state.Source.size(), QSize(300, 200));
      QCOMPARE(p.form.Apercu->windowTitle(), QStringLiteral("Aperçu d'une image collée"));
    }

    // The other program quits and takes its data with it: nothing is left to paste.
    owner.kill();
    owner.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(!paste->isEnabled(), 5000);
  }

  // Ctrl+Shift+X with an image pasted over a listed photo: the save question comes first, in
  // its real message box. "Annuler" (Escape) keeps list and image; "Non" empties the list.
  void emptyingTheListAsksAboutAPastedImage() {
    QTemporaryDir dir;
    const QString listed = dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(GradientPhoto(64, 48).save(listed));
    QProcess owner;
    QVERIFY(OwnClipboard(owner));
    Program p;
    p.page->List().AddFile(listed);
    QVERIFY(p.page->Shown().Current());
    p.form.AppEventsActivate();
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key ctrl+v")));
    QTRY_VERIFY_WITH_TIMEOUT(p.page->Shown().Pasted(), 10000);
    owner.kill();
    owner.waitForFinished();

    QuestionWatch questions;
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key ctrl+shift+x && sleep 1 && xdotool key Escape")));
    QTRY_COMPARE_WITH_TIMEOUT(questions.texts.size(), 1, 5000);
    QVERIFY(questions.texts[0].startsWith(QStringLiteral("Voulez-vous enregistrer d'abord l'image collée?")));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
    QCOMPARE(p.page->List().count(), 1);
    QVERIFY(p.page->Shown().Pasted());
    QCOMPARE(p.state.Source.size(), QSize(300, 200));

    questions.texts.clear();
    p.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.form));
    QVERIFY(RunXdotoolScript(QStringLiteral("xdotool key ctrl+shift+x && sleep 1 && xdotool key alt+n")));
    QTRY_COMPARE_WITH_TIMEOUT(p.page->List().count(), 0, 5000);
    QVERIFY(!p.page->Shown().Pasted());
    QCOMPARE(questions.texts.size(), 1);
    QVERIFY(questions.texts[0].startsWith(QStringLiteral("Voulez-vous enregistrer d'abord l'image collée?")));
  }
};

TOLVANE_PROGRAM_DISPLAY_MAIN(QApplication, TestRealImageCommands)

#include "test_realimagecommands.moc"
