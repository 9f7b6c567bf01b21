// The main window as the program starts it.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "print/videframe.h"
#include "programwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

class TestMainWindow : public QObject {
  Q_OBJECT
  QTranslator m_french;

private slots:
  void initTestCase() { SetUpApplication(m_french); }

  void startUp() {
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Tolvane"));
    TPrintState state;
    QTemporaryDir places;
    TForm1 form(state, TPrefsPlaces::WithExeFolder(places.path(), TUserSettingsLocation(places.path())));
    QCOMPARE(form.width(), 410);
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Tolvane de Orvanel"));
    QCOMPARE(form.StatusBar1->text(), QStringLiteral("Réservé à un usage personnel"));
    QCOMPARE(form.StatusBar1->geometry(), QRect(0, 621, 400, 19));
    form.ImprimeFrame->SetListVisible(true);
    QCOMPARE(form.StatusBar1->geometry(), QRect(0, 621, 640, 19));
    form.ImprimeFrame->SetListVisible(false);
    QCOMPARE(form.width(), 400);
    QVERIFY(form.ImprimeFrame->VideFrame->isVisible());
    QCOMPARE(form.ImprimeFrame->VideFrame->Memo1->toPlainText(),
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
    for (const QWidget *window : {static_cast<QWidget *>(&form), static_cast<QWidget *>(form.Apercu)}) {
      const QIcon icon = window->windowIcon();
      QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(48, 48), QSize(256, 256)}));
      QCOMPARE(icon.pixmap(QSize(256, 256)).size(), QSize(256, 256));
    }
  }

  void commandLineDrop_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("relative files") << QStringList{"photo1.jpg", "vacances/photo2.png"}
                                    << QStringList{"/home/marie/photo1.jpg", "/home/marie/vacances/photo2.png"};
    QTest::newRow("folder with a slash") << QStringList{"dossier/"} << QStringList{"/home/marie/dossier"};
    QTest::newRow("absolute and parent") << QStringList{"/tmp/a.png", "../paul/./b.bmp", "/"}
                                         << QStringList{"/tmp/a.png", "/home/paul/b.bmp", "/"};
    // An empty argument names nothing; taken as the current folder, it would open all of it.
    QTest::newRow("empty argument") << QStringList{"", "a.jpg"} << QStringList{"/home/marie/a.jpg"};
    QTest::newRow("characters that mean something in a URL")
        << QStringList{"photo #1 100%?.jpg", "été/ü.png"}
        << QStringList{"/home/marie/photo #1 100%?.jpg", "/home/marie/été/ü.png"};
  }

  void commandLineDrop() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, dropped);
    QStringList paths;
    for (const QUrl &url : CommandLineDrop(arguments, QStringLiteral("/home/marie"))) {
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
    QCOMPARE(paste->isEnabled(), !enabled);
    const QString photo = p.places.filePath(QStringLiteral("photo.jpg"));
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

  void standardButtonsSpeakFrench() {
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Oui"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Non"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
  }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
