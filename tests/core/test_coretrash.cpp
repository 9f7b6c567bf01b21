// The freedesktop.org home trash, as a file manager reads it back: the files under their names,
// the same name twice under two names, the info files with the original paths' own bytes. And
// the trash of another disk, a tmpfs the test mounts (when it runs as root) and lays out as an
// ill-meaning user of a shared disk would.
#include "core/localfile.h"
#include "core/process.h"
#include "core/trash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Someone else on a shared disk.
constexpr uid_t kStranger = 12345;

// Whether the test could take its own mount table, in which its disks come and go.
bool gOwnMounts = false;

// A disk of its own for one test: a tmpfs open to all, as shared disks are, unmounted when the
// test ends however it ends.
class OtherDisk {
public:
  OtherDisk() {
    // The order counts: without a mount table of its own the test must not mount at all, and
    // without a folder there is nowhere to mount. A failure at any of the three leaves mounted_
    // false, and the tests that need the disk skip themselves.
    mounted_ = gOwnMounts && dir_.isValid() &&
               mount("tolvane-test", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "mode=1777") == 0;
  }
  ~OtherDisk() {
    // This runs before dir_ is destroyed, so the temporary folder is bare again when QTemporaryDir
    // removes it. MNT_DETACH lets go even of a busy disk, such as one with a folder bound on it by
    // a test.
    if (mounted_)
      umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  // One object answers for one mount; a copy would unmount the same path a second time.
  OtherDisk(const OtherDisk &) = delete;
  OtherDisk &operator=(const OtherDisk &) = delete;

  bool mounted() const { return mounted_; }
  QString path() const { return dir_.path(); }
  QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

QString Uid() { return QString::number(getuid()); }

// "$uid" in `text` read as the user's number.
QString WithUid(QString text) { return text.replace(QStringLiteral("$uid"), Uid()); }

// Lays out `steps` under `root`: "name mode owner" makes a folder of that (octal) mode and owner,
// "name -> target" a symbolic link.
bool Lay(const QString &root, const QStringList &steps) {
  // The steps are made in their order, so a folder must come before what lies in it. The words are
  // split at spaces, so no name here may hold one.
  for (const QString &step : steps) {
    const QStringList words = WithUid(step).split(' ');
    const QByteArray path = QFile::encodeName(root + '/' + words.at(0));
    // The target is written into the link as it stands, so a relative one counts from the link's
    // own folder: ".Trash/$uid -> ../ailleurs" leads to "ailleurs" at the root. It may be laid
    // after the link, since symlink() does not look at it.
    if (words.at(1) == QStringLiteral("->")) {
      if (symlink(QFile::encodeName(words.at(2)).constData(), path.constData()) != 0)
        return false;
      continue;
    }
    // Read in base 8, "1777" gives 01777: the sticky bit and every permission for all.
    const mode_t mode = mode_t(words.at(1).toUInt(nullptr, 8));
    const uid_t owner = uid_t(words.at(2).toUInt());
    // mkdir() cuts its mode by the umask, so chmod() sets the exact one. The owner's number serves
    // as the group's too, and giving a folder to a stranger needs root.
    if (mkdir(path.constData(), 0700) != 0 || chmod(path.constData(), mode) != 0 ||
        chown(path.constData(), owner, owner) != 0)
      return false;
  }
  return true;
}

// The plain files under `root`, by their paths below it, symbolic links not followed.
QStringList FilesUnder(const QString &root) {
  QStringList found;
  // Without QDir::Hidden the iterator would neither list names with a leading dot nor go down into
  // folders such as .Trash-0, and a misplaced file would go unseen.
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
    found << QDir(root).relativeFilePath(it.next());
  // The iterator follows the file system's order; sorted, the list can be compared with a fixed
  // one, "files/..." before "info/...".
  found.sort();
  return found;
}

// Whether `path` is a real folder of the user's own, of `mode` when one is asked.
bool OwnFolder(const QString &path, int mode = -1) {
  struct stat info {};
  // lstat() describes a symbolic link itself, so a link to a proper folder fails S_ISDIR. The mask
  // 07777 drops the file type but keeps the sticky bit: a folder of mode 01700 does not pass for
  // 0700.
  return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (mode < 0 || int(info.st_mode & 07777) == mode);
}

// Creates the file or replaces its contents. A failure ends the whole program, because a QVERIFY
// in here would only return from this helper and let the test go on.
void Touch(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened reads as empty, so comparing with the expected bytes also proves
// that the file is there.
QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file system without RENAME_NOREPLACE, answering `gRenameError` to it.
int gRenameError = 0;
// Counts the calls to the function below; the test using it sets it back to 0 first.
int gRenames = 0;
// Fails as a system call does, by -1 and errno, and moves nothing: a file that still reaches the
// trash got there by another way.
int RenameWithoutNoReplace(int, const char *, int, const char *, unsigned int) {
  ++gRenames;
  errno = gRenameError;
  return -1;
}

} // namespace

// Qt Test calls initTestCase() once, then init() before each test and each row of its data, so no
// test meets what another left in the home trash. The tests go through MoveToTrash() and then look
// at the disk itself: the file under its new name, its info file, and the old place empty. Those
// on another disk build it with OtherDisk and Lay(), and are skipped where it cannot be mounted.
class TestCoreTrash : public QObject {
  Q_OBJECT

private slots:
  // Both calls are needed in this order: a new mount table may still pass its changes on to the
  // system's, until MS_PRIVATE cuts the tie for everything below "/". If either is refused, the
  // tests on another disk are skipped and the rest run.
  void initTestCase() {
    // A mount table of the test's own, its changes seen by no one else and gone with the test.
    gOwnMounts = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }

  void init() {
    // Succeeds too when there is no trash yet. The names the tests expect, such as "photo 2.jpg",
    // hold only when the trash starts out empty.
    QVERIFY(QDir(HomeTrashFolder()).removeRecursively());
    // The tests make their temporary folders in the home, and QTemporaryDir does not create
    // missing parents.
    QVERIFY(QDir().mkpath(QDir::homePath()));
  }

  void sameNamesTakeTheirTurn() {
    // On the home's own disk, so the files go to the home trash.
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/corbeille-XXXXXX"));
    // Two folders, so that two files can bear the same name before they meet in the trash.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("un"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("deux"))));
    const QString first = dir.filePath(QStringLiteral("un/photo d'été.jpg"));
    const QString second = dir.filePath(QStringLiteral("deux/photo d'été.jpg"));
    Touch(first, "premier");
    Touch(second, "second");
    QString reason;
    QVERIFY2(MoveToTrash(first, &reason), qPrintable(reason));
    QVERIFY2(MoveToTrash(second, &reason), qPrintable(reason));
    QVERIFY(!QFile::exists(first));
    QVERIFY(!QFile::exists(second));
    const QString files = HomeTrashFolder() + QStringLiteral("/files/");
    QCOMPARE(ReadAll(files + QStringLiteral("photo d'été.jpg")), QByteArray("premier"));
    QCOMPARE(ReadAll(files + QStringLiteral("photo d'été 2.jpg")), QByteArray("second"));
    // The info file is named after the file in the trash, with its " 2", while its Path keeps the
    // original name without it. The bytes are percent-encoded except the slashes: "photo
    // d'été.jpg" becomes "photo%20d%27%C3%A9t%C3%A9.jpg". The date changes from run to run, so the
    // comparison stops before it.
    const QByteArray info = ReadAll(HomeTrashFolder() + QStringLiteral("/info/photo d'été 2.jpg.trashinfo"));
    QVERIFY2(info.startsWith("[Trash Info]\nPath=" + second.toUtf8().toPercentEncoding("/") + "\nDeletionDate="),
             info.constData());
  }

  // The rows have three outcomes: .Trash/$uid is used when .Trash will do, .Trash-$uid when it
  // will not, and when .Trash-$uid or a folder in it will not do either, the photo stays where it
  // is.
  void anotherDiskTakesOnlyTheUsersOwnTrash_data() {
    QTest::addColumn<QStringList>("laid");
    QTest::addColumn<QString>("trash");   // where the photo goes on the disk
    QTest::addColumn<bool>("made");       // whether the trash is made there, its folders 0700
    QTest::addColumn<QString>("refused"); // else the folder refused, the photo left in place
    // A complete trash of the user's own, for the links to lead to. Owner and mode are right once
    // a link is followed, so the link itself is all that can give it away.
    const QStringList elsewhere{QStringLiteral("ailleurs 0700 $uid"), QStringLiteral("ailleurs/files 0700 $uid"),
                                QStringLiteral("ailleurs/info 0700 $uid")};
    QTest::newRow("nothing there yet") << QStringList() << QStringLiteral(".Trash-$uid") << true << QString();
    QTest::newRow("the user's own .Trash-uid")
        << QStringList{QStringLiteral(".Trash-$uid 0700 $uid"), QStringLiteral(".Trash-$uid/files 0700 $uid"),
                       QStringLiteral(".Trash-$uid/info 0700 $uid")}
        << QStringLiteral(".Trash-$uid") << false << QString();
    QTest::newRow("a sticky .Trash") << QStringList{QStringLiteral(".Trash 1777 0")} << QStringLiteral(".Trash/$uid")
                                     << true << QString();
    // The folders inside belong to the user and are private, yet the missing sticky bit on .Trash
    // is enough to pass them over.
    QTest::newRow(".Trash without its sticky bit")
        << QStringList{QStringLiteral(".Trash 0777 0"), QStringLiteral(".Trash/$uid 0700 $uid"),
                       QStringLiteral(".Trash/$uid/files 0700 $uid"), QStringLiteral(".Trash/$uid/info 0700 $uid")}
        << QStringLiteral(".Trash-$uid") << true << QString();
    // The link's target has the very mode and owner accepted in the row of the sticky .Trash; only
    // the link differs.
    QTest::newRow("a symbolic link for .Trash")
        << QStringList{QStringLiteral("partage 1777 0"), QStringLiteral(".Trash -> partage")}
        << QStringLiteral(".Trash-$uid") << true << QString();
    // A bad .Trash/$uid is not refused with a message: .Trash-$uid is still left to try.
    QTest::newRow(".Trash/uid someone else's")
        << QStringList{QStringLiteral(".Trash 1777 0"), QStringLiteral(".Trash/$uid 0777 12345"),
                       QStringLiteral(".Trash/$uid/files 0777 12345"), QStringLiteral(".Trash/$uid/info 0777 12345")}
        << QStringLiteral(".Trash-$uid") << true << QString();
    QTest::newRow("a symbolic link for .Trash/uid")
        << QStringList{QStringLiteral(".Trash 1777 0"), QStringLiteral(".Trash/$uid -> ../ailleurs")} + elsewhere
        << QStringLiteral(".Trash-$uid") << true << QString();
    // Here no other place is left on the disk, so the move is refused and the reason names this
    // folder.
    QTest::newRow(".Trash-uid someone else's")
        << QStringList{QStringLiteral(".Trash-$uid 0777 12345"), QStringLiteral(".Trash-$uid/files 0777 12345"),
                       QStringLiteral(".Trash-$uid/info 0777 12345")}
        << QString() << false << QStringLiteral(".Trash-$uid");
    QTest::newRow("a symbolic link for .Trash-uid")
        << elsewhere + QStringList{QStringLiteral(".Trash-$uid -> ailleurs")} << QString() << false
        << QStringLiteral(".Trash-$uid");
    QTest::newRow("files someone else's")
        << QStringList{QStringLiteral(".Trash-$uid 0700 $uid"), QStringLiteral(".Trash-$uid/files 0777 12345"),
                       QStringLiteral(".Trash-$uid/info 0700 $uid")}
        << QString() << false << QStringLiteral(".Trash-$uid/files");
    QTest::newRow("a symbolic link for files")
        << elsewhere + QStringList{QStringLiteral(".Trash-$uid 0700 $uid"),
                                   QStringLiteral(".Trash-$uid/files -> ../ailleurs/files"),
                                   QStringLiteral(".Trash-$uid/info 0700 $uid")}
        << QString() << false << QStringLiteral(".Trash-$uid/files");
    // The files folder is in order here, so this also shows that the photo does not stay in it
    // when info is refused.
    QTest::newRow("info someone else's") << QStringList{QStringLiteral(".Trash-$uid 0700 $uid"),
                                                        QStringLiteral(".Trash-$uid/files 0700 $uid"),
                                                        QStringLiteral(".Trash-$uid/info 0777 12345")}
                                         << QString() << false << QStringLiteral(".Trash-$uid/info");
    QTest::newRow("a symbolic link for info")
        << elsewhere + QStringList{QStringLiteral(".Trash-$uid 0700 $uid"),
                                   QStringLiteral(".Trash-$uid/files 0700 $uid"),
                                   QStringLiteral(".Trash-$uid/info -> ../ailleurs/info")}
        << QString() << false << QStringLiteral(".Trash-$uid/info");
  }

  void anotherDiskTakesOnlyTheUsersOwnTrash() {
    QFETCH(QStringList, laid);
    QFETCH(QString, trash);
    QFETCH(bool, made);
    QFETCH(QString, refused);
    // For that user the folders laid as a stranger's would be his own, and the refusals expected
    // would not come.
    if (getuid() == kStranger)
      QSKIP("the test's stranger is the user running it");
    OtherDisk disk;
    if (!disk.mounted())
      QSKIP("no disk of the test's own (it mounts a tmpfs, which needs root)");
    QVERIFY(Lay(disk.path(), laid));
    QVERIFY(Lay(disk.path(), {QStringLiteral("DCIM 0755 $uid")}));
    const QString photo = disk.filePath(QStringLiteral("DCIM/photo.jpg"));
    Touch(photo, "photo");
    QString reason;
    const bool moved = MoveToTrash(photo, &reason);
    // Holds for both outcomes: a photo refused by its own disk's trash is not sent to the home's
    // instead. A folder that does not exist counts as empty.
    QVERIFY(QDir(HomeTrashFolder() + QStringLiteral("/files")).isEmpty());
    if (!refused.isEmpty()) {
      QVERIFY(!moved);
      QCOMPARE(reason, QStringLiteral("La corbeille de ce disque, %1, n'est pas un dossier qui vous appartient ; "
                                      "elle n'a pas été utilisée.")
                           .arg(disk.filePath(WithUid(refused))));
      QCOMPARE(ReadAll(photo), QByteArray("photo"));
      // The photo is the one file on the whole disk, so the refused move left no info file behind.
      QCOMPARE(FilesUnder(disk.path()), QStringList{QStringLiteral("DCIM/photo.jpg")});
      return;
    }
    QVERIFY2(moved, qPrintable(reason));
    QVERIFY(!QFile::exists(photo));
    const QString place = disk.filePath(WithUid(trash));
    // The list covers the whole disk, so it also proves that nothing was written in the folders
    // passed over. For root the first entry is ".Trash-0/files/photo.jpg".
    QCOMPARE(FilesUnder(disk.path()), QStringList({WithUid(trash) + QStringLiteral("/files/photo.jpg"),
                                                   WithUid(trash) + QStringLiteral("/info/photo.jpg.trashinfo")}));
    QCOMPARE(ReadAll(place + QStringLiteral("/files/photo.jpg")), QByteArray("photo"));
    const QByteArray info = ReadAll(place + QStringLiteral("/info/photo.jpg.trashinfo"));
    // On another disk the path is given from the disk's root, without the folder it is mounted on;
    // the home trash gives it whole.
    QVERIFY2(info.startsWith("[Trash Info]\nPath=DCIM/photo.jpg\nDeletionDate="), info.constData());
    // The exact mode is asked only of folders the move had to make; for those laid beforehand, -1
    // leaves just the type and the owner to check.
    const int mode = made ? 0700 : -1;
    QVERIFY(OwnFolder(place, mode));
    QVERIFY(OwnFolder(place + QStringLiteral("/files"), mode));
    QVERIFY(OwnFolder(place + QStringLiteral("/info"), mode));
  }

  void aFolderReachedByALinkIsTrashedOnItsOwnDisk_data() {
    // In the paths, $disk is the other disk and $home a folder in the home.
    QTest::addColumn<QStringList>("links"); // "path -> target" a symbolic link, "path on folder" a mount
    QTest::addColumn<QString>("photo");     // where the photo is
    QTest::addColumn<QString>("given");     // the path it is trashed by
    QTest::addColumn<QString>("trash");     // the trash taking it
    QTest::addColumn<QString>("shown");     // the path its info file gives
    // The path given is in the home but the photo is on the disk: the trash and the Path both
    // follow the real place, DCIM, and not the link's name, Photos.
    QTest::newRow("a folder of the home on the disk")
        << QStringList{QStringLiteral("$home/Photos -> $disk/DCIM")} << QStringLiteral("$disk/DCIM/photo.jpg")
        << QStringLiteral("$home/Photos/photo.jpg") << QStringLiteral("$disk/.Trash-$uid")
        << QStringLiteral("DCIM/photo.jpg");
    QTest::newRow("a folder of the disk in the home")
        << QStringList{QStringLiteral("$disk/DCIM/maison -> $home/Images")} << QStringLiteral("$home/Images/photo.jpg")
        << QStringLiteral("$disk/DCIM/maison/photo.jpg") << HomeTrashFolder()
        << QStringLiteral("$home/Images/photo.jpg");
    // A bind mount shows one file system at two places, but Linux refuses a rename from one mount
    // to the other. The trash therefore belongs at the top of the mount the path goes through,
    // $disk/copie, and the Path is the bare "photo.jpg".
    QTest::newRow("a folder of the disk mounted again on it")
        << QStringList{QStringLiteral("$disk/DCIM/Photos on $disk/copie")}
        << QStringLiteral("$disk/DCIM/Photos/photo.jpg") << QStringLiteral("$disk/copie/photo.jpg")
        << QStringLiteral("$disk/copie/.Trash-$uid") << QStringLiteral("photo.jpg");
  }

  void aFolderReachedByALinkIsTrashedOnItsOwnDisk() {
    QFETCH(QStringList, links);
    QFETCH(QString, photo);
    QFETCH(QString, given);
    QFETCH(QString, trash);
    QFETCH(QString, shown);
    OtherDisk disk;
    if (!disk.mounted())
      QSKIP("no disk of the test's own (it mounts a tmpfs, which needs root)");
    QTemporaryDir home(QDir::homePath() + QStringLiteral("/corbeille-XXXXXX"));
    // The info file is expected to give the resolved path, which would differ from this one if the
    // home itself were reached by a link.
    const QString homePath = QFileInfo(home.path()).canonicalFilePath();
    // Takes its text by value, since replace() changes the string it is called on.
    const auto place = [&](QString text) {
      return WithUid(text.replace(QStringLiteral("$disk"), disk.path()).replace(QStringLiteral("$home"), homePath));
    };
    QVERIFY(QDir().mkpath(place(QStringLiteral("$disk/DCIM/Photos"))));
    QVERIFY(QDir().mkpath(place(QStringLiteral("$disk/copie"))));
    QVERIFY(QDir().mkpath(place(QStringLiteral("$home/Images"))));
    // Guards the rows themselves: given and real folder must differ, or the row would test
    // nothing.
    QVERIFY(QFileInfo(photo).path() != QFileInfo(given).path());
    Touch(place(photo), "photo");
    for (const QString &link : links) {
      // The paths are put in before the split, so the temporary folders' names must hold no space
      // either. The first word is the link to make or the folder to mount, the third the link's
      // target or the mount point; hence the opposite order of arguments in the two calls below.
      const QStringList words = place(link).split(' ');
      const QByteArray path = QFile::encodeName(words.at(0));
      const QByteArray target = QFile::encodeName(words.at(2));
      if (words.at(1) == QStringLiteral("on"))
        QVERIFY(mount(path.constData(), target.constData(), nullptr, MS_BIND, nullptr) == 0);
      else
        QVERIFY(symlink(target.constData(), path.constData()) == 0);
    }
    QString reason;
    QVERIFY2(MoveToTrash(place(given), &reason), qPrintable(reason));
    QVERIFY(!QFile::exists(place(photo)));
    QCOMPARE(ReadAll(place(trash) + QStringLiteral("/files/photo.jpg")), QByteArray("photo"));
    const QByteArray info = ReadAll(place(trash) + QStringLiteral("/info/photo.jpg.trashinfo"));
    QVERIFY2(info.startsWith("[Trash Info]\nPath=" + QFile::encodeName(place(shown)).toPercentEncoding("/") +
                             "\nDeletionDate="),
             info.constData());
  }

  void withoutNoReplaceTheFileIsLinkedThere_data() {
    // By these errors a file system or kernel says that it does not know the flag, not that the
    // name is taken, so the move must go on by another way.
    QTest::addColumn<int>("error");
    QTest::newRow("EINVAL (NFS)") << EINVAL;
    QTest::newRow("ENOSYS") << ENOSYS;
    QTest::newRow("ENOTSUP (FUSE)") << ENOTSUP;
  }

  void withoutNoReplaceTheFileIsLinkedThere() {
    QFETCH(int, error);
    gRenameError = error;
    gRenames = 0;
    const TrashRenameFunction rename = TrashRename;
    TrashRename = RenameWithoutNoReplace;
    // QVERIFY and QCOMPARE leave the function when they fail; the guard puts the real function
    // back even then, for the tests that follow.
    const auto restore = qScopeGuard([rename] { TrashRename = rename; });
    // A file left in the trash without its info file holds the first name.
    const QString files = HomeTrashFolder() + QStringLiteral("/files/");
    QVERIFY(QDir().mkpath(files));
    QVERIFY(QDir().mkpath(HomeTrashFolder() + QStringLiteral("/info")));
    // The name is taken in files but free in info, so the clash shows only once the photo itself
    // is to be put in place.
    Touch(files + QStringLiteral("photo.jpg"), "restée");
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/corbeille-XXXXXX"));
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    Touch(photo, "jetée");
    QString reason;
    QVERIFY2(MoveToTrash(photo, &reason), qPrintable(reason));
    // One call for "photo.jpg", whose place is taken, and one for "photo 2.jpg": the rename is
    // tried again for the second name.
    QCOMPARE(gRenames, 2);
    QVERIFY(!QFile::exists(photo));
    QCOMPARE(ReadAll(files + QStringLiteral("photo.jpg")), QByteArray("restée"));
    QCOMPARE(ReadAll(files + QStringLiteral("photo 2.jpg")), QByteArray("jetée"));
    // A single info file: the name given up, "photo.jpg", keeps none.
    QCOMPARE(QDir(HomeTrashFolder() + QStringLiteral("/info")).entryList(QDir::Files),
             QStringList{QStringLiteral("photo 2.jpg.trashinfo")});
  }

  // Unlike the trash of another disk, the home's may be a symbolic link. The link needs a free
  // name, which init() has seen to.
  void aHomeTrashLinkedByTheUserServes() {
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/corbeille-XXXXXX"));
    const QString real = dir.filePath(QStringLiteral("vraie corbeille"));
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QFile::link(real, HomeTrashFolder()));
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    Touch(photo, "photo");
    QString reason;
    const bool moved = MoveToTrash(photo, &reason);
    // Removes the link, not the folder behind it, and does so before the result is checked: after
    // a failure, a link to a folder deleted along with dir would otherwise stay for the next
    // tests.
    QVERIFY(QFile::remove(HomeTrashFolder()));
    QVERIFY2(moved, qPrintable(reason));
    QCOMPARE(ReadAll(real + QStringLiteral("/files/photo.jpg")), QByteArray("photo"));
  }

  void aMissingFileIsTold() {
    QString reason;
    QVERIFY(!MoveToTrash(QDir::homePath() + QStringLiteral("/absente.jpg"), &reason));
    QCOMPARE(reason, QStringLiteral("Le fichier n'existe plus."));
    // A failed move must not leave anything in the trash either.
    QVERIFY(QDir(HomeTrashFolder() + QStringLiteral("/files")).isEmpty());
  }

  // The failure to start must come back as false to the caller, even though the program would run
  // detached.
  void aProgramThatCannotStartIsTold() {
    QVERIFY(!StartDetachedProgram(QDir::homePath() + QStringLiteral("/pas-de-programme"), {}));
  }
};

// A main without a graphical application, so the tests need no display.
QTEST_GUILESS_MAIN(TestCoreTrash)
#include "test_coretrash.moc"
