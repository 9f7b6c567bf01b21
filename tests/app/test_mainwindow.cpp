// The main window as the program starts it.
#include "app/aproposframe.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "filelist/fichierlistbox.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/papierframe.h"
#include "print/printstate.h"
#include "print/videframe.h"
#include "programwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

// Drives the main window built on a print state and a preferences folder that are thrown away
// after the test, then reads back sizes, texts, icons and enabled commands. The tests that build a
// form themselves call FormCreate before show, since it finishes the layout and makes the widgets
// they look up. Those widgets and settings are found by name in ImprimeFrame, while the print
// state is read directly to see what the form wrote there. The command-line and message-box tests
// need no form. The translator is shared by the whole run.
class TestMainWindow : public QObject {
  Q_OBJECT
  QTranslator m_french;

private slots:
  // Runs once before the tests. The translator is a member so that it lives as long as they do;
  // the French captions checked below depend on this setup.
  void initTestCase() { SetUpApplication(m_french); }

  void startUp() {
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Tolvane"));
    TPrintState state;
    QTemporaryDir places;
    // state and places are declared before the form, so they are destroyed after it and stay valid
    // while it closes.
    TForm1 form(state, TPrefsPlaces::WithExeFolder(places.path(), TUserSettingsLocation(places.path())));
    QCOMPARE(form.width(), 410);
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Tolvane de Orvanel"));
    QCOMPARE(form.StatusBar1->text(), QStringLiteral("Réservé à un usage personnel"));
    // The bar closes the window at the bottom: 621 + 19 = 640. Its width follows the list, 400
    // without it and 640 with it.
    QCOMPARE(form.StatusBar1->geometry(), QRect(0, 621, 400, 19));
    // The list toggle (F6).
    Setting<TCheckAction>(*form.ImprimeFrame, "caBasculerListe")->SetChecked(true);
    QCOMPARE(form.StatusBar1->geometry(), QRect(0, 621, 640, 19));
    // The list toggle (F6).
    Setting<TCheckAction>(*form.ImprimeFrame, "caBasculerListe")->SetChecked(false);
    QCOMPARE(form.width(), 400);
    QVERIFY(Control<TVideFrame>(*form.ImprimeFrame, "VideFrame")->isVisible());
    // A text edit gives its lines back separated by a single line feed, so the CR LF pairs of the
    // source text are reduced before the comparison.
    QCOMPARE(Control<TVideFrame>(*form.ImprimeFrame, "VideFrame")->Memo1->toPlainText(),
             TVideFrame::InstructionsText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Defaults until preferences are loaded: the first built-in paper, correction 0.8.
    QCOMPARE(state.LongSide, 1650);
    QCOMPARE(state.Correction, 0.8f);
  }

  void windowsCarryTheIcon() {
    TPrintState state;
    QTemporaryDir places;
    TForm1 form(state, TPrefsPlaces::WithExeFolder(places.path(), TUserSettingsLocation(places.path())));
    form.FormCreate();
    form.show();
    // The preview is a window of its own and could lose the icon while the form keeps it. The
    // casts give the braces one element type, which the loop needs.
    for (const QWidget *window : {static_cast<QWidget *>(&form), static_cast<QWidget *>(form.Apercu)}) {
      const QIcon icon = window->windowIcon();
      QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(48, 48), QSize(256, 256)}));
      // QIcon may return a smaller pixmap than asked for but does not enlarge one, so getting 256
      // x 256 proves that a picture of that size is really there.
      QCOMPARE(icon.pixmap(QSize(256, 256)).size(), QSize(256, 256));
    }
  }

  void commandLineDrop_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("relative files") << QStringList{"photo1.jpg", "vacances/photo2.png"}
                                    << QStringList{"/home/marie/photo1.jpg", "/home/marie/vacances/photo2.png"};
    QTest::newRow("folder with a slash") << QStringList{"dossier/"} << QStringList{"/home/marie/dossier"};
    // Seen from /home/marie, ".." leads to /home and "./" drops out, which gives /home/paul/b.bmp.
    // The root keeps its slash, unlike "dossier/" in the row above.
    QTest::newRow("absolute and parent") << QStringList{"/tmp/a.png", "../paul/./b.bmp", "/"}
                                         << QStringList{"/tmp/a.png", "/home/paul/b.bmp", "/"};
    // An empty argument names nothing; taken as the current folder, it would open all of it.
    QTest::newRow("empty argument") << QStringList{"", "a.jpg"} << QStringList{"/home/marie/a.jpg"};
    // Read as URL text, "#" would begin a fragment, "?" a query and "%" an escape. The names have
    // to come back from toLocalFile() unchanged.
    QTest::newRow("characters that mean something in a URL")
        << QStringList{"photo #1 100%?.jpg", "été/ü.png"}
        << QStringList{"/home/marie/photo #1 100%?.jpg", "/home/marie/été/ü.png"};
  }

  void commandLineDrop() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, dropped);
    QStringList paths;
    for (const QUrl &url : CommandLineDrop(arguments, QStringLiteral("/home/marie"))) {
      // Checked first, because toLocalFile() gives an empty string for a URL that is not a local
      // file.
      QVERIFY(url.isLocalFile());
      paths.append(url.toLocalFile());
    }
    QCOMPARE(paths, dropped);
  }

  // While the program stays active the paste command follows every change of the clipboard:
  // enabled exactly when it offers a picture or local files.
  void pasteCommandFollowsTheClipboard_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("picture") << "picture" << true;
    QTest::newRow("local file") << "local file" << true;
    QTest::newRow("web address") << "web address" << false;
    QTest::newRow("text naming a file") << "text" << false;
    QTest::newRow("nothing") << "nothing" << false;
  }

  void pasteCommandFollowsTheClipboard() {
    QFETCH(QString, content);
    QFETCH(bool, enabled);
    ProgramWindow p;
    QAction *paste = p.command("naPasteFiles");
    QClipboard *clipboard = QGuiApplication::clipboard();

    // First the other state, then the content.
    if (enabled)
      clipboard->clear();
    else
      clipboard->setImage(QImage(8, 8, QImage::Format_RGB32));
    // Proves that the command started in the opposite state, so the last comparison sees a change
    // and not a value left over from before.
    QCOMPARE(paste->isEnabled(), !enabled);
    const QString photo = p.places.filePath(QStringLiteral("photo.jpg"));
    // The clipboard takes ownership in setMimeData, so nothing deletes it here. For "nothing" it
    // stays without any format.
    auto *data = new QMimeData;
    if (content == QLatin1String("picture"))
      data->setImageData(QImage(8, 8, QImage::Format_RGB32));
    else if (content == QLatin1String("local file"))
      data->setUrls({QUrl::fromLocalFile(photo)});
    else if (content == QLatin1String("web address"))
      data->setUrls({QUrl(QStringLiteral("https://example.org/photo.jpg"))});
    else if (content == QLatin1String("text"))
      data->setText(photo);
    clipboard->setMimeData(data);
    QCOMPARE(paste->isEnabled(), enabled);
  }

  // The about page and the paper editor size the window while they are shown; files arriving
  // (or leaving) meanwhile change the list's width only once the page is closed.
  void listWidthWaitsForCoveringPages_data() {
    QTest::addColumn<bool>("about");
    QTest::addColumn<bool>("filesArrive");
    QTest::addColumn<int>("coveredWidth");
    QTest::addColumn<int>("width");
    // The covered width belongs to the page alone, 759 or 400, whatever the list does. The last
    // column is the width after closing: 640 with the list, 400 without.
    QTest::newRow("about page, files arrive") << true << true << 759 << 640;
    QTest::newRow("about page, list emptied") << true << false << 759 << 400;
    QTest::newRow("paper editor, files arrive") << false << true << 400 << 640;
    QTest::newRow("paper editor, list emptied") << false << false << 400 << 400;
  }
  void listWidthWaitsForCoveringPages() {
    QFETCH(bool, about);
    QFETCH(bool, filesArrive);
    QFETCH(int, coveredWidth);
    QFETCH(int, width);
    QTemporaryDir dir;
    QStringList photos;
    for (const char *name : {"a.jpg", "b.jpg"}) {
      photos.append(dir.filePath(QString::fromLatin1(name)));
      QImage photo(30, 20, QImage::Format_RGB32);
      photo.fill(Qt::darkGreen);
      QVERIFY(photo.save(photos.last(), "JPEG"));
    }
    TPrintState state;
    TForm1 form(state, TPrefsPlaces::WithExeFolder(dir.path(), TUserSettingsLocation(dir.path())));
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TFichierListbox *list = &form.ImprimeFrame->List();
    // To be emptied later, the list must first be filled and the window widened to 640. Files are
    // taken in through the event loop, hence the retrying comparisons.
    if (!filesArrive) {
      list->OpenFiles(photos);
      QTRY_COMPARE(form.width(), 640);
    }
    if (about)
      form.ImprimeFrame->Command(QStringLiteral("aiAide"))->trigger();
    else
      form.ImprimeFrame->Command(QStringLiteral("aiFormatsPapier"))->trigger();
    QCOMPARE(form.width(), coveredWidth);
    if (filesArrive) {
      list->OpenFiles(photos);
      QTRY_COMPARE(list->count(), 2);
      QTRY_VERIFY(!list->isHidden());
    } else {
      form.ImprimeFrame->Command(QStringLiteral("naClearAll"))->trigger();
      QTRY_COMPARE(list->count(), 0);
      QVERIFY(list->isHidden());
    }
    // The list has already appeared or gone by now, yet the window must not have followed it.
    QCOMPARE(form.width(), coveredWidth);
    QTest::mouseClick(about ? form.AproposFrame->FermerBtn : form.PapierFrame->AnnulerBtn, Qt::LeftButton);
    // The width comes from the list as it is now, not from what it was on opening. With the paper
    // editor and an emptied list the window goes 640, 400 and stays at 400.
    QCOMPARE(form.width(), width);
    // The list, when shown, lies inside the window.
    if (filesArrive)
      QVERIFY(form.rect().contains(list->geometry().translated(list->parentWidget()->mapTo(&form, QPoint()))));
  }

  void standardButtonsSpeakFrench() {
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The box is never shown; its buttons exist as soon as it is built. The ampersand marking the
    // shortcut letter is removed, as its place is not what is tested.
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Oui"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Non"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
  }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
