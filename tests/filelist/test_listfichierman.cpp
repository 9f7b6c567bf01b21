// The list manager: its sixteen actions, each command on a real list box and real folders, the
// dialogs it prepares (answered through its dialog seam), the playlist it writes byte for byte,
// what happens when the file cannot be written, and every command once the list box is gone.
#include "filelist/listfichierman.h"
#include "filelist/playlistreader.h"
#include "filelist/playlistwriter.h"
#include "fulldisk.h"
#include "testfiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// What a command's dialog showed, and what the "user" answers.
struct DialogScript {
  // Script() overwrites the fields from here to directory at each dialog, so a test reads what the
  // latest one showed. They must be checked before the next command runs.
  QString title;
  QStringList filters;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
  QString directory;
  // Adds up over all the dialogs shown with the same script.
  int shown = 0;
  // What the seam returns: false plays the user pressing Cancel. The answer is handed over even
  // then, so a command that went by the chosen names instead of this result would be caught.
  bool confirm = true;
  QStringList answer;
};

// Replaces the running of a dialog: the command builds its QFileDialog as usual, the script notes
// its settings and nothing is shown on screen. The script is held by reference, so it must outlive
// the last command triggered on the manager.
void Script(TListFichierMan &man, DialogScript &script) {
  man.RunDialog = [&script](QFileDialog &dialog, QStringList &chosen) {
    ++script.shown;
    script.title = dialog.windowTitle();
    script.filters = dialog.nameFilters();
    script.mode = dialog.fileMode();
    script.accept = dialog.acceptMode();
    script.directory = dialog.directory().absolutePath();
    chosen = script.answer;
    return script.confirm;
  };
}

// Runs until the list box's running worker ends.
void WaitForEnd(TFichierListbox &list, QSignalSpy &ends, int count = 1) {
  // The wait runs the event loop, which lets the worker's signals arrive. The count is the total
  // since the spy was made, so a test's second opening waits for 2 and its third for 3. A failed
  // check leaves this helper, not the test that called it.
  QTRY_VERIFY_WITH_TIMEOUT(ends.size() >= count, 20000);
  QVERIFY(!list.Running());
}

QStringList Paths(const TFichierListbox &list) { return list.GetFileNames(); }

// A list box and its manager, the errors it tells noted.
struct ManagedList {
  // Declared before the manager, so it is destroyed after it: the manager's list box is there for
  // its whole life. commandsAfterTheListBoxIsGone() tests the opposite order.
  TFichierListbox list;
  TListFichierMan man;
  QStringList errors;
  ManagedList() {
    man.Loaded();
    man.SetFichierListBox(&list);
    // Holds `this`, as AnswerSaveOnce() does, so the struct must stay where it was built. Tests
    // take references to its members instead of moving them out.
    man.ShowError = [this](const QString &m) { errors.append(m); };
  }
  // The save dialog answers `path` once, then is cancelled whenever it comes back.
  int dialogs = 0;
  // The second answer has to be a cancel: after a "no" to replacing a file the command comes back
  // to the dialog, and a yes with the same name would ask again without end. `dialogs` then tells
  // how often it was shown, 1 or 2.
  void AnswerSaveOnce(const QString &path) {
    man.RunDialog = [this, path](QFileDialog &, QStringList &answer) {
      answer = {path};
      return ++dialogs == 1;
    };
  }
};

// Reads a UTF-16 little-endian playlist as its lines, without their CR LF. A wrong start or end
// comes back as one telling line in angle brackets, which then shows in the failed comparison; a
// file that cannot be opened gives an empty list.
QStringList ReadLines(const QString &fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = f.readAll();
  if (!bytes.startsWith("\xFF\xFE"))
    return {QStringLiteral("<no byte-order mark>")};
  // Skips the two bytes of the mark and counts in 16-bit units: a file of 8 bytes holds (8 - 2) /
  // 2 = 3 of them, for example one letter, CR and LF.
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
  if (!text.endsWith(QStringLiteral("\r\n")))
    return {QStringLiteral("<last line without CR LF>")};
  // Without this the split would end in an extra empty line, and the line counts in the tests
  // would be one too high.
  text.chop(2);
  return text.split(QStringLiteral("\r\n"));
}

} // namespace

// The tests share one temporary folder. The photos in it are made anew around each test, but
// playlists written beside them stay until the end, so tests use names of their own or a folder of
// their own.
class TestListFichierMan : public QObject {
  Q_OBJECT

private slots:
  // Runs before each test and each data row. Three images at the top and one in a sub-folder give
  // the count of 4 that the folder tests expect.
  void init() {
    QVERIFY(m_dir.isValid());
    m_photos = m_dir.filePath(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(m_photos + QStringLiteral("/sub")));
    for (const char *name : {"a.jpg", "b.png", "c.bmp"})
      Touch(m_photos + QLatin1Char('/') + QLatin1String(name));
    Touch(m_photos + QStringLiteral("/sub/d.jpeg"));
  }
  void cleanup() { QDir(m_photos).removeRecursively(); }

  void actionsAsCreated() {
    TListFichierMan man;
    man.Loaded();
    const QStringList order{"saOpenFiles",
                            "waOpenFolder",
                            "waOpenPlayList",
                            "naOpenPreferredFolder",
                            "naOpenPreferredPlayList",
                            "naPasteFiles",
                            "naOpenAll",
                            "naClearAll",
                            "naClearSelected",
                            "naAbort",
                            "waSavePlayList",
                            "saSaveFileNames",
                            "naSavePreferredPlayList",
                            "naParentFolder",
                            "waSetPreferredFolder",
                            "waSetPreferredPlayList"};
    QStringList names;
    for (QAction *a : man.Actions())
      names.append(a->objectName());
    QCOMPARE(names, order);
    // The sixteen share their category and IncludePrefs. ApplyWhenLoad is true for saOpenFiles and
    // false for the other fifteen.
    for (const QString &id : order) {
      auto *a = man.FindAction(id);
      QVERIFY(a);
      QCOMPARE(a->Category(), QStringLiteral("internal"));
      QVERIFY(a->IncludePrefs);
      QCOMPARE(a->ApplyWhenLoad, id == QStringLiteral("saOpenFiles"));
    }
    QCOMPARE(man.naOpenPreferredPlayList->shortcut(), QKeySequence(Qt::Key_F8));
    QCOMPARE(man.naSavePreferredPlayList->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(man.naParentFolder->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(man.naAbort->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(man.naClearAll->Hint(), QStringLiteral("Vider la liste"));
    QCOMPARE(man.waSetPreferredFolder->Caption(), QStringLiteral("Dossier préféré"));
    QCOMPARE(man.waSavePlayList->ScriptName, QStringLiteral("SavePlayList"));
    // Loading again finds the same actions instead of making new ones.
    man.Loaded();
    QCOMPARE(man.Actions().size(), 16);
  }

  void openFilesFolderAndClear() {
    TFichierListbox list;
    TListFichierMan man;
    man.Loaded();
    man.SetFichierListBox(&list);
    // The spaces and separators are uneven on purpose: the text before the bar must be shown as it
    // stands, while the patterns after it are trimmed and joined by single spaces, as Qt's name
    // filters need. An entry for all files is added after it.
    man.Filter = QStringLiteral("Fichiers images (*.jpg, *.bmp,*.png; *.jpeg)| *.jpg; *.bmp; *.png ;*.jpeg");
    man.SetInitialDir(m_photos);
    QSignalSpy ends(&list, &TFichierListbox::OpenEnd);
    DialogScript dialog;
    Script(man, dialog);

    dialog.answer = {m_photos + QStringLiteral("/a.jpg"), m_photos + QStringLiteral("/c.bmp")};
    man.saOpenFiles->trigger();
    WaitForEnd(list, ends);
    QCOMPARE(dialog.title, QStringLiteral("Sélectionnez les fichiers à ouvrir"));
    QCOMPARE(dialog.mode, QFileDialog::ExistingFiles);
    QCOMPARE(dialog.directory, m_photos);
    QCOMPARE(dialog.filters, QStringList({"Fichiers images (*.jpg, *.bmp,*.png; *.jpeg) (*.jpg *.bmp *.png *.jpeg)",
                                          "Tous fichiers (*.*) (*)"}));
    // The list is sorted, so this comparison holds because the answer was given in that order too,
    // a.jpg before c.bmp.
    QCOMPARE(Paths(list), dialog.answer);

    // The folder dialog; its sub-folders are walked too.
    dialog.answer = {m_photos};
    man.waOpenFolder->trigger();
    WaitForEnd(list, ends, 2);
    QCOMPARE(dialog.title, QStringLiteral("Sélectionnez un dossier"));
    QCOMPARE(dialog.mode, QFileDialog::Directory);
    // a.jpg and c.bmp were listed by the command before and are in this folder too: the count is
    // 4, not 6.
    QCOMPARE(list.count(), 4);
    QVERIFY(Paths(list).contains(m_photos + QStringLiteral("/sub/d.jpeg")));

    // Cancelling ends the command without change.
    dialog.confirm = false;
    // With nothing selected, clearing the selection takes the current line, set here to the first:
    // 4 lines become 3.
    list.setItemIndex(0);
    list.SelectAll(false);
    man.naClearSelected->trigger();
    QCOMPARE(list.count(), 3);
    man.naClearAll->trigger();
    QCOMPARE(list.count(), 0);
    man.waOpenFolder->trigger();
    man.saOpenFiles->trigger();
    // Still the two ends of the openings above: the cancelled dialogs started no worker. The
    // dialog's answer was still filled in, so the empty list shows that it was ignored.
    QCOMPARE(ends.size(), 2);
    QCOMPARE(list.count(), 0);
  }

  void savedPlayListBytes_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("countLine");
    // The three wordings of the count line: none, one and several. Only the last writes the number
    // in digits.
    QTest::newRow("empty") << 0 << QStringLiteral("# Aucun fichier - tri par ordre alphabétique");
    QTest::newRow("one") << 1 << QStringLiteral("# Un fichier - tri par ordre alphabétique");
    QTest::newRow("four") << 4 << QStringLiteral("# 4 fichiers triés par ordre alphabétique");
  }
  void savedPlayListBytes() {
    QFETCH(int, files);
    QFETCH(QString, countLine);
    TFichierListbox list;
    QStringList paths;
    for (int i = 0; i < files; ++i) {
      // The accents and the space check the encoding and that the reader keeps a path whole. The
      // rising number makes the order of adding the sorted order, so `paths` can be compared line
      // by line.
      paths.append(m_photos + QStringLiteral("/été %1.jpg").arg(i));
      Touch(paths.last());
      list.AddFile(paths.last());
    }
    const QString name = m_dir.filePath(QStringLiteral("liste.doc"));
    QVERIFY(list.SavePlayList(name, QStringLiteral("Un programme de Orvanel"), QStringLiteral("Visitez")));
    QVERIFY(!QFile::exists(name));
    const QStringList lines = ReadLines(m_dir.filePath(QStringLiteral("liste.txt")));
    // Ten header lines, the files, then four: an empty line, a rule, the count and the date. With
    // 4 files that is 18 lines, the paths at 10 to 13, the count at 16 and the date at 17.
    QCOMPARE(lines.size(), 14 + files);
    const QString rule = QStringLiteral("#") + QString(61, QLatin1Char('-'));
    const QStringList header{rule, "#", "#   Un programme de Orvanel", "#", rule, "#", "#   Visitez", "#", rule, ""};
    QCOMPARE(lines.mid(0, 10), header);
    for (int i = 0; i < files; ++i)
      QCOMPARE(lines[10 + i], QStringLiteral("     ") + paths[i]);
    QCOMPARE(lines[10 + files], QString());
    QCOMPARE(lines[11 + files], rule);
    QCOMPARE(lines[12 + files], countLine);
    const QString made =
        QStringLiteral("# Fait le ") + QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat) + u' ';
    QVERIFY(lines[13 + files].startsWith(made));
    // The long time alone: hours, minutes and seconds, no time zone.
    const QString time = lines[13 + files].mid(made.size());
    // Anchored at both ends, so a time zone or anything else after the seconds fails.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$")).match(time).hasMatch(),
             qPrintable(time));
    // Read back by the worker's reader: the same paths in the same order.
    QFile f(m_dir.filePath(QStringLiteral("liste.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The reader must drop the five spaces of indent, the comment lines and the empty ones. With
    // no files it gives an empty list.
    QCOMPARE(PlayListPatterns(f.readAll()), paths);
  }

  void playListFileNames_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("extension") << "liste.doc"
                               << "liste.txt";
    QTest::newRow("none") << "liste"
                          << "liste.txt";
    QTest::newRow("dot in folder") << "/a.b/liste"
                                   << "/a.b/liste.txt";
    QTest::newRow("empty") << ""
                           << ".txt";
    QTest::newRow("two dots") << "x.tar.gz"
                              << "x.tar.txt";
    QTest::newRow("upper case") << "liste.TXT"
                                << "liste.TXT";
    QTest::newRow("mixed case") << "/a/liste.Txt"
                                << "/a/liste.Txt";
  }
  // The last extension is replaced by ".txt", or ".txt" is added when there is none. Dots in the
  // folder part do not count, and an extension that is already "txt" in any letter case is kept as
  // typed, which spares a second file differing only in case.
  void playListFileNames() {
    QFETCH(QString, given);
    QFETCH(QString, written);
    QCOMPARE(PlayListFileName(given), written);
  }

  void savingOverAPlayListAsksFirst_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("replace");
    QTest::newRow("the chosen name, kept: no") << "liste.TXT"
                                               << "liste.TXT" << false;
    QTest::newRow("the chosen name, kept: yes") << "liste.TXT"
                                                << "liste.TXT" << true;
    QTest::newRow("the name made to end in .txt: no") << "liste.doc"
                                                      << "liste.txt" << false;
    QTest::newRow("the name made to end in .txt: yes") << "liste"
                                                       << "liste.txt" << true;
  }
  // The question must be about the file that will be written, not the name typed: for "liste.doc"
  // it names liste.txt. A "no" leaves that file as it was and shows the dialog again.
  void savingOverAPlayListAsksFirst() {
    QFETCH(QString, chosen);
    QFETCH(QString, existing);
    QFETCH(bool, replace);
    // A folder of its own, since the rows use the same names again and the whole content is
    // compared below.
    QTemporaryDir dir;
    ManagedList managed;
    TFichierListbox &list = managed.list;
    TListFichierMan &man = managed.man;
    QStringList &errors = managed.errors;
    list.AddFile(m_photos + QStringLiteral("/a.jpg"));
    const QString existingPath = dir.filePath(existing);
    Touch(existingPath);
    managed.AnswerSaveOnce(dir.filePath(chosen));
    QStringList asked;
    // Stands in for the message box, which would otherwise wait for a click. The next test leaves
    // it unset to get the real one.
    man.ConfirmReplace = [&](const QString &fileName) {
      asked.append(fileName);
      return replace;
    };
    man.waSavePlayList->trigger();
    QCOMPARE(asked, QStringList{existingPath});
    QCOMPARE(managed.dialogs, replace ? 1 : 2); // "no" comes back to the dialog
    // Touch() makes an empty file, so any size above 0 means the playlist was written over it.
    QCOMPARE(QFileInfo(existingPath).size() > 0, replace);
    // Never a second file beside the one chosen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{existing});
    QVERIFY(errors.isEmpty());
  }

  // The program's own question, in a real message box: Qt's file dialog's question in French.
  void replacingAPlayListAsksQtsOwnQuestion() {
    QTranslator french;
    QVERIFY(french.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&french);
    QTemporaryDir dir;
    ManagedList managed;
    TFichierListbox &list = managed.list;
    TListFichierMan &man = managed.man;
    QStringList &errors = managed.errors;
    list.AddFile(m_photos + QStringLiteral("/a.jpg"));
    Touch(dir.filePath(QStringLiteral("liste.txt")));
    managed.AnswerSaveOnce(dir.filePath(QStringLiteral("liste")));
    QString asked;
    QTimer answer;
    // The trigger below blocks in the message box's own event loop, so the click has to come from
    // a timer. Until the box is up the cast gives null and the next tick, 20 ms later, tries
    // again.
    connect(&answer, &QTimer::timeout, &answer, [&] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->button(QMessageBox::Yes)->click();
      }
    });
    answer.start(20);
    man.waSavePlayList->trigger();
    QCoreApplication::removeTranslator(&french);
    // The question names the file without its folder, and with the .txt that was added to the
    // "liste" chosen.
    QCOMPARE(asked, QStringLiteral("Le fichier liste.txt existe déjà\nVoulez-vous l'écraser ?"));
    QCOMPARE(managed.dialogs, 1);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("liste.txt"))).size() > 0);
    QVERIFY(errors.isEmpty());
  }

  void saveThenOpenPlayListThroughTheCommands() {
    TFichierListbox list;
    TListFichierMan man;
    man.Loaded();
    man.SetFichierListBox(&list);
    QSignalSpy ends(&list, &TFichierListbox::OpenEnd);
    DialogScript dialog;
    Script(man, dialog);
    list.OpenFolder(m_photos);
    WaitForEnd(list, ends);
    const QStringList before = Paths(list);
    QCOMPARE(before.size(), 4);

    dialog.answer = {m_dir.filePath(QStringLiteral("mes photos"))};
    man.waSavePlayList->trigger();
    QCOMPARE(dialog.title, QStringLiteral("Sauver la playlist sous..."));
    QCOMPARE(dialog.accept, QFileDialog::AcceptSave);
    // One filter alone: unlike the dialog that opens files, this one offers no entry for all
    // files.
    QCOMPARE(dialog.filters, QStringList{"Fichiers texte (*.txt) (*.txt)"});
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("mes photos.txt"))));

    man.naClearAll->trigger();
    QCOMPARE(list.count(), 0);
    // The full name this time, with the extension that saving added: opening needs the file as it
    // is on disk.
    dialog.answer = {m_dir.filePath(QStringLiteral("mes photos.txt"))};
    man.waOpenPlayList->trigger();
    WaitForEnd(list, ends, 2);
    QCOMPARE(dialog.title, QStringLiteral("Sélectionnez la playlist à ouvrir"));
    QCOMPARE(Paths(list), before);

    // The preferred playlist: chosen, saved to and opened.
    man.waSetPreferredPlayList->trigger();
    QCOMPARE(dialog.title, QStringLiteral("Choisir la playlist préférée"));
    QCOMPARE(list.PreferredPlayList, dialog.answer.first());
    man.naClearAll->trigger();
    man.naOpenPreferredPlayList->trigger();
    // The third end, not the fourth: choosing the preferred playlist noted its name and started no
    // worker.
    WaitForEnd(list, ends, 3);
    QCOMPARE(Paths(list), before);
  }

  void otherEncodingsOpen_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A UTF-8 mark, tabs as indent and CR LF line ends; %1 becomes the photos folder in the test.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF# c\r\n\t\t%1/été.jpg\r\n");
    // Without a mark each é is the single byte E9, as in Latin-1. The lines end in LF alone. The
    // hex escapes stop at "t" and ".", which are no hex digits.
    QTest::newRow("8-bit") << QByteArray("  %1/\xE9t\xE9.jpg\n# end\n");
  }
  void otherEncodingsOpen() {
    QFETCH(QByteArray, bytes);
    Touch(m_photos + QStringLiteral("/été.jpg"));
    const QString playlist = m_dir.filePath(QStringLiteral("autre.txt"));
    QFile f(playlist);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The folder is put in as Latin-1 in both rows, which gives the right bytes for UTF-8 too as
    // long as its path is plain ASCII.
    f.write(bytes.replace("%1", m_photos.toLatin1()));
    f.close();
    TFichierListbox list;
    TListFichierMan man;
    man.Loaded();
    man.SetFichierListBox(&list);
    QSignalSpy ends(&list, &TFichierListbox::OpenEnd);
    list.PreferredPlayList = playlist;
    man.naOpenPreferredPlayList->trigger();
    WaitForEnd(list, ends);
    QCOMPARE(Paths(list), QStringList{m_photos + QStringLiteral("/été.jpg")});
  }

  void failedSaveKeepsListAndOldFile() {
    ManagedList managed;
    TFichierListbox &list = managed.list;
    TListFichierMan &man = managed.man;
    QStringList &errors = managed.errors;
    list.AddFile(m_photos + QStringLiteral("/a.jpg"));
    // A folder that is a regular file: no playlist can be made in it (even by root).
    const QString notAFolder = m_dir.filePath(QStringLiteral("fichier"));
    Touch(notAFolder);
    list.PreferredPlayList = notAFolder + QStringLiteral("/liste");
    man.naSavePreferredPlayList->trigger();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("Impossible d'enregistrer la playlist")), qPrintable(errors[0]));
    QCOMPARE(list.count(), 1);
    // The file standing in the folder's place is still empty: the failed save wrote nothing into
    // it.
    QCOMPARE(QFileInfo(notAFolder).size(), 0);

    // A playlist that cannot be replaced stays whole: its name is taken by a folder.
    const QString existing = m_dir.filePath(QStringLiteral("garde.txt"));
    QVERIFY(QDir().mkpath(existing));
    list.PreferredPlayList = existing;
    man.naSavePreferredPlayList->trigger();
    QCOMPARE(errors.size(), 2);
    QVERIFY(QFileInfo(existing).isDir());
    // The folder itself is left out by QDir::Files, so an empty result means that no temporary
    // file, hidden ones included, stayed behind.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("garde")), QStringList());
  }

  void fullDiskKeepsThePreviousPlayList() {
    ManagedList managed;
    TFichierListbox &list = managed.list;
    TListFichierMan &man = managed.man;
    QStringList &errors = managed.errors;
    // By the format checked in savedPlayListBytes(), each path line takes at least 26 characters,
    // or 52 bytes in UTF-16: 1040 for the twenty, before the header is counted.
    for (int i = 0; i < 20; ++i) {
      Touch(m_photos + QStringLiteral("/photo %1.jpg").arg(i));
      list.AddFile(m_photos + QStringLiteral("/photo %1.jpg").arg(i));
    }
    const QString playlist = m_dir.filePath(QStringLiteral("pleine.txt"));
    QFile previous(playlist);
    QVERIFY(previous.open(QIODevice::WriteOnly));
    previous.write("previous");
    previous.close();
    list.PreferredPlayList = playlist;
    // The whole list takes more than 1000 bytes: the disk fills up in the middle of it, and the
    // user is told (the child answers what it was told).
    const int outcome = RunOnFullDisk(1000, [&] {
      man.naSavePreferredPlayList->trigger();
      return errors.size() == 1 && errors[0].startsWith(QStringLiteral("Impossible d'enregistrer la playlist")) ? 0 : 1;
    });
    QCOMPARE(outcome, 0);
    QFile after(playlist);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("previous"));
    // One file of that name, hidden ones included: the half-written playlist was cleared away.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("pleine")),
             QStringList{"pleine.txt"});
    // Without the limit the same command writes the whole list.
    man.naSavePreferredPlayList->trigger();
    QVERIFY(errors.isEmpty());
    QCOMPARE(ReadLines(playlist).filter(QStringLiteral("photo ")).size(), 20);
  }

  void emptyPreferredNames() {
    TFichierListbox list;
    TListFichierMan man;
    man.Loaded();
    man.SetFichierListBox(&list);
    QSignalSpy ends(&list, &TFichierListbox::OpenEnd);
    // No preferred playlist: nothing is opened, no worker starts.
    man.naOpenPreferredPlayList->trigger();
    QCOMPARE(list.Running(), false);
    QCOMPARE(ends.size(), 0);
    // Saved to it: ".txt" in the current folder.
    const QString old = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back right after the command,
    // before a check could leave the test early.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    man.naSavePreferredPlayList->trigger();
    QDir::setCurrent(old);
    // The removal is the check itself, and it also keeps the file from being found by
    // commandsAfterTheListBoxIsGone(), which expects no such file in this folder.
    QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral(".txt"))));
    // No current line: the parent folder command does nothing.
    man.naParentFolder->trigger();
    QVERIFY(!man.GetActiveFichier());
  }

  void emptyPreferredFolderStaysOnItsFileSystem() {
    // The root of the current folder's file system is walked, never /proc: stopped at once.
    TFichierListbox list;
    TListFichierMan man;
    man.Loaded();
    man.SetFichierListBox(&list);
    QSignalSpy ends(&list, &TFichierListbox::OpenEnd);
    QSignalSpy folders(&list, &TFichierListbox::OpenFolderFound);
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_photos));
    man.naOpenPreferredFolder->trigger();
    QDir::setCurrent(old);
    // Twenty-one folders are enough to look at; the second condition covers a file system so small
    // that its walk ends first.
    QTRY_VERIFY_WITH_TIMEOUT(folders.size() > 20 || ends.size() == 1, 20000);
    man.naAbort->trigger();
    WaitForEnd(list, ends);
    // QSignalSpy is a list of argument lists, and f[0] is the signal's first argument, the folder.
    // The slash after "/proc" and "/sys" keeps other names that merely start the same from
    // matching.
    for (const QList<QVariant> &f : std::as_const(folders)) {
      const QString folder = f[0].toString();
      QVERIFY2(!folder.startsWith(QStringLiteral("/proc/")) && !folder.startsWith(QStringLiteral("/sys/")),
               qPrintable(folder));
    }
  }

  void abortKeepsWhatWasListed() {
    // A large tree: Esc stops the walk and the lines listed so far stay.
    const QString big = m_dir.filePath(QStringLiteral("big"));
    // 40 folders of 200 files make 8000, so that the walk is likely to be still running when the
    // first file is reported.
    for (int d = 0; d < 40; ++d) {
      const QString folder = big + QStringLiteral("/d%1").arg(d);
      QVERIFY(QDir().mkpath(folder));
      for (int i = 0; i < 200; ++i)
        Touch(folder + QStringLiteral("/f%1.jpg").arg(i));
    }
    TFichierListbox list;
    TListFichierMan man;
    man.Loaded();
    man.SetFichierListBox(&list);
    QSignalSpy ends(&list, &TFichierListbox::OpenEnd);
    QSignalSpy found(&list, &TFichierListbox::OpenFileFound);
    list.OpenFolder(big);
    // The end counts too, so a walk that finishes before the abort does not leave the test
    // waiting.
    QTRY_VERIFY_WITH_TIMEOUT(found.size() > 0 || ends.size() > 0, 20000);
    man.naAbort->trigger();
    // No wait comes between the command and these checks: when it returns, the worker has stopped
    // and its end has been signalled, once.
    QVERIFY(!list.Running());
    QCOMPARE(ends.size(), 1);
    const int kept = list.count();
    QVERIFY(kept > 0);
    // Lets the event loop run, so that lines still queued from the stopped worker would show up as
    // a higher count.
    QTest::qWait(50);
    QCOMPARE(list.count(), kept);
    // cleanup() removes the photos folder alone, so this tree is removed here.
    QDir(big).removeRecursively();
  }

  void saveFileNamesSetting() {
    TFichierListbox list;
    TListFichierMan man;
    man.Loaded();
    man.SetFichierListBox(&list);
    QStringList v{"keep"};
    // While the setting is off the answer is false and the given list is left untouched. Once it
    // is on, "keep" is replaced by the listed names in the list's order, not in the order they
    // were added.
    QVERIFY(!man.CollectFileNames(v));
    QCOMPARE(v, QStringList{"keep"});
    man.SaveFileNames = true;
    list.AddFile(m_photos + QStringLiteral("/b.png"));
    list.AddFile(m_photos + QStringLiteral("/a.jpg"));
    QVERIFY(man.CollectFileNames(v));
    QCOMPARE(v, QStringList({m_photos + QStringLiteral("/a.jpg"), m_photos + QStringLiteral("/b.png")}));
    // Applying the value adds the names; invoking the command does nothing.
    TFichierListbox other;
    // A second, empty list box shows that the action works on the one set now, not the one the
    // names came from.
    man.SetFichierListBox(&other);
    man.saSaveFileNames->trigger();
    QCOMPARE(other.count(), 0);
    man.saSaveFileNames->SetValue(v);
    QCOMPARE(other.GetFileNames(), v);
  }

  void commandsAfterTheListBoxIsGone() {
    TListFichierMan man;
    man.Loaded();
    DialogScript dialog;
    Script(man, dialog);
    QStringList errors;
    man.ShowError = [&errors](const QString &m) { errors.append(m); };
    {
      // Destroyed at the end of this block while the manager still has it set; the manager must
      // then answer null instead of keeping a dangling pointer.
      TFichierListbox list;
      man.SetFichierListBox(&list);
    }
    QVERIFY(!man.FichierListBox());
    QVERIFY(!man.GetActiveFichier());
    dialog.answer = {m_photos + QStringLiteral("/a.jpg")};
    const QString old = QDir::currentPath();
    // An empty preferred playlist name would be written as ".txt" in the current folder, so a
    // stray save would land where the last checks look.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    for (QAction *a : man.Actions())
      a->trigger();
    man.saSaveFileNames->SetValue({m_photos + QStringLiteral("/a.jpg")});
    QDir::setCurrent(old);
    // Its dialogs are still shown; nothing is written, nothing fails.
    QCOMPARE(dialog.shown, 6);
    QVERIFY(errors.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral(".txt"))));
    // The save dialog was answered with a.jpg, which a save would have turned into a.txt.
    QVERIFY(!QFile::exists(m_photos + QStringLiteral("/a.txt")));
  }

private:
  QTemporaryDir m_dir;
  QString m_photos;
};

// Makes a full QApplication, which the list boxes, file dialogs and message box need.
QTEST_MAIN(TestListFichierMan)
#include "test_listfichierman.moc"
