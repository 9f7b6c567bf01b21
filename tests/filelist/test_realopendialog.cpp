// The open-files command as a user meets it on a real X server: Ctrl+O pressed on the main
// window opens Qt's own file dialog with its French title; names typed and Return list the
// files. Skipped without TOLVANE_TEST_DISPLAY; xdotool presses the keys.
#include "app/mainwindow.h"
#include "imprimeframeseam.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "programdisplay.h"
#include "programwindow.h"
#include "realx.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestRealOpenDialog : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { TOLVANE_SKIP_WITHOUT_TEST_DISPLAY(); }

  void ctrlOTypedNamesReturn() {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(root));
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const char *name : {"a.jpg", "b.png", "c.bmp", "d.jpg"})
      QVERIFY(picture.save(root + QLatin1Char('/') + QLatin1String(name)));

    ProgramWindow program(QPoint(50, 50));
    TForm1 &form = program.form;
    form.setWindowTitle(QStringLiteral("TolvaneDialogTest"));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ImprimeFrame->OpenFolderSetting().SetValue(root);
    TFichierListbox *list = &form.ImprimeFrame->List();
    QSignalSpy end(list, &TFichierListbox::OpenEnd);

    // The dialog's part, started first because the dialog runs its own loop until it closes:
    // waits for the dialog by its title (the desktop may append the program's name), types two
    // names, then presses Return.
    QProcess dialogHand;
    dialogHand.start(QStringLiteral("sh"),
                     {"-c",
                      "xdotool search --sync --onlyvisible --name '^Sélectionnez les fichiers à ouvrir( |$)' "
                      "windowfocus --sync %1 sleep 0.5 type --delay 30 '\"a.jpg\" \"c.bmp\"' "
                      "&& sleep 0.3 && xdotool key Return"});
    QVERIFY(dialogHand.waitForStarted());
    // Ctrl+O on the main window.
    QProcess keys;
    keys.start(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--name", "^TolvaneDialogTest",
                                           "windowfocus", "--sync", "%1", "key", "ctrl+o"});
    QVERIFY(keys.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(end.size(), 1, 30000);
    // The names reached the list through the dialog found by its title; the hand's own ending
    // is not what is tested (xdotool may linger on a second match of its search).
    if (!dialogHand.waitForFinished(10000))
      dialogHand.kill();
    if (!keys.waitForFinished(10000))
      keys.kill();
    QCOMPARE(list->GetFileNames(), QStringList({root + QStringLiteral("/a.jpg"), root + QStringLiteral("/c.bmp")}));
  }
};

TOLVANE_PROGRAM_DISPLAY_MAIN(QApplication, TestRealOpenDialog)

#include "test_realopendialog.moc"
