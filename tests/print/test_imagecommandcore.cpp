// The commands on the image without the print page: saving the image as shown in the format
// its name asks for, the clipboard, the editor and the trash, on real files in the test's home.
#include "listentries.h"
#include "pictures.h"
#include "print/imagecommands.h"
#include "print/printstate.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The commands on a state of their own, their questions and the list's part recorded.
struct Commands {
  TPrintState state{96.0};
  TShownImage shown;
  TImageCommands commands{state, shown};
  QString saveName; // what the save dialog answers
  QString saveFolder;
  bool agree = true; // the answer to "Oui" or "Non"
  QStringList told;
  QStringList written;
  std::vector<std::shared_ptr<TImageFichier>> trashed;
  QList<QUrl> opened;

  Commands() {
    commands.AskSaveName = [this](const QString &folder) {
      saveFolder = folder;
      return saveName;
    };
    commands.Confirm = [this](const QString &text) {
      told << text;
      return agree;
    };
    commands.Tell = commands.Warn = [this](const QString &text) { told << text; };
    commands.Written = [this](const QString &path, bool replacesShown) {
      written << path + (replacesShown ? QStringLiteral(" (shown)") : QString());
    };
    commands.Trashed = [this](const std::shared_ptr<TImageFichier> &entry) { trashed.push_back(entry); };
    commands.OpenUrl = [this](const QUrl &url) {
      opened << url;
      return true;
    };
  }
  void show(const std::shared_ptr<TImageFichier> &entry, const QImage &picture) {
    shown.ShowEntry(entry);
    state.Source = picture;
    state.Rebuild();
  }
};

} // namespace

class TestImageCommandCore : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString save(const QString &name, const QImage &image) {
    const QString path = m_dir.filePath(name);
    if (!image.save(path))
      qFatal("could not write %s", qPrintable(path));
    return path;
  }

private slots:
  // The turned image is written in the format of its name, reads back under that name at its
  // turned size, and the list takes it; the entry keeps the turn.
  void saveWritesTheTurnedImage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bitmap") << "tournee.bmp" << QByteArray("bmp");
    QTest::newRow("PNG") << "tournee.png" << QByteArray("png");
    QTest::newRow("JPEG") << "tournee.jpeg" << QByteArray("jpeg");
  }
  void saveWritesTheTurnedImage() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    Commands c;
    const auto entry = EntryFromFile(save(QStringLiteral("source.png"), GradientPhoto(40, 30)));
    c.show(entry, GradientPhoto(40, 30));
    c.commands.TurnLeft();
    QCOMPARE(entry->ImageRotation, 1);
    c.saveName = m_dir.filePath(name);
    QVERIFY(c.commands.Save(QStringLiteral("source.png")));
    QCOMPARE(c.saveFolder, m_dir.path() + QLatin1Char('/')); // the image's folder
    QCOMPARE(c.written, QStringList{c.saveName});
    QImageReader reader(c.saveName);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.read().size(), QSize(30, 40));
    QVERIFY(c.told.isEmpty());
    // Turned back to the right, the entry holds no turn.
    c.commands.TurnRight();
    QCOMPARE(entry->ImageRotation, 0);
  }

  // A pasted image saved over the file shown, after a cancelled dialog: the first writes
  // nothing and keeps it pasted, the second is no longer pasted.
  void savePastedImage() {
    Commands c;
    QGuiApplication::clipboard()->setImage(GradientPhoto(16, 9));
    QVERIFY(c.commands.Paste());
    c.shown.ShowPasted(); // as the page shows it
    QCOMPARE(c.state.Source.size(), QSize(16, 9));
    QCOMPARE(c.state.SourceDepth, 24);
    c.saveName.clear();
    QVERIFY(!c.commands.Save(QStringLiteral("Image collée")));
    QVERIFY(c.shown.Pasted());
    c.saveName = m_dir.filePath(QStringLiteral("collee.png"));
    QVERIFY(c.commands.Save(QStringLiteral("Image collée")));
    QVERIFY(!c.shown.Pasted());
    QCOMPARE(QImage(c.saveName).size(), QSize(16, 9));
    // A pasted image already shown is asked about before another replaces it ("Annuler": it stays).
    c.shown.ShowPasted();
    c.shown.AskSaveFirst = [](const QString &) { return TAnswer::Cancel; };
    QGuiApplication::clipboard()->setImage(GradientPhoto(5, 5));
    QVERIFY(!c.commands.Paste());
    QCOMPARE(c.state.Source.size(), QSize(16, 9));
  }

  // A write that cannot be made (a folder in the file's place) is told, and nothing is listed.
  void failedSaveIsTold() {
    Commands c;
    c.show(EntryFromFile(save(QStringLiteral("vue.png"), GradientPhoto(8, 8))), GradientPhoto(8, 8));
    c.saveName = m_dir.filePath(QStringLiteral("dossier.png"));
    QVERIFY(QDir().mkpath(c.saveName));
    QVERIFY(!c.commands.Save(QStringLiteral("vue.png")));
    QCOMPARE(c.told.size(), 1);
    QVERIFY(c.written.isEmpty());
  }

  void copyHandsOverThePictureAsRead() {
    Commands c;
    c.show(EntryFromFile(save(QStringLiteral("copie.png"), GradientPhoto(20, 10))), GradientPhoto(20, 10));
    c.commands.TurnLeft();
    c.commands.Copy(QStringLiteral("copie.png"));
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(copied, GradientPhoto(20, 10));
  }

  // "Oui" sends the file to the trash and its line goes; "Non" leaves it; a file that is no
  // longer there stays listed and the user is told why.
  void trash_data() {
    QTest::addColumn<bool>("agree");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("gone");
    QTest::newRow("yes") << true << false << true;
    QTest::newRow("no") << false << false << false;
    QTest::newRow("file already gone") << true << true << false;
  }
  void trash() {
    QFETCH(bool, agree);
    QFETCH(bool, missing);
    QFETCH(bool, gone);
    Commands c;
    const QString path = save(QStringLiteral("corbeille.png"), GradientPhoto(8, 8));
    const auto entry = EntryFromFile(path);
    c.show(entry, GradientPhoto(8, 8));
    if (missing)
      QVERIFY(QFile::remove(path));
    c.agree = agree;
    c.commands.Trash();
    QCOMPARE(c.told.value(0), QStringLiteral("Voulez-vous vraiment envoyer le fichier corbeille.png à la corbeille ?"));
    QCOMPARE(c.trashed.size(), size_t(gone ? 1 : 0));
    QCOMPARE(QFile::exists(path), !gone && !missing);
    if (missing)
      QVERIFY(c.told.value(1).startsWith(QStringLiteral(
          "Le fichier corbeille.png n'a pas pu être envoyé à la corbeille ; il reste dans la liste.\n")));
    else
      QCOMPARE(c.told.size(), 1);
  }

  // The editor chosen gets the file's path as its one argument; without one, the desktop's
  // program for the type opens it.
  void editOpensTheFile() {
    Commands c;
    const QString path = save(QStringLiteral("à éditer.png"), GradientPhoto(8, 8));
    c.show(EntryFromFile(path), GradientPhoto(8, 8));
    c.commands.Edit();
    QCOMPARE(c.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    const QString seen = m_dir.filePath(QStringLiteral("vu"));
    const QString editor = m_dir.filePath(QStringLiteral("editeur"));
    QFile script(editor);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(seen).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    c.commands.EditorPath = editor;
    c.commands.Edit();
    QTRY_VERIFY_WITH_TIMEOUT(QFile(seen).size() > 0, 10000);
    QFile result(seen);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(result.readAll()), path);
    QCOMPARE(c.opened.size(), 1);
  }
};

QTEST_MAIN(TestImageCommandCore)
#include "test_imagecommandcore.moc"
