// The normal-mode store on QSettings, kept in a temporary folder.
#include "fulldisk.h"
#include "prefs/regpreferencesman.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Runs the settings store against real files in a throwaway folder and checks what comes back
// through a second store object. Most tests write inside a block so that the writing store is
// destroyed before another one opens the same location; stores that write pass true as the last
// argument, those that only read pass false. The last two tests go below the store to the files
// themselves: they compare bytes, links and folder listings around a save that fails or was cut
// short. They share the helpers that fill and check one known set of forty values.
class TestRegPreferencesMan : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before each test function and again before each data row, so no case sees
  // files left by another. Replacing the pointer deletes the previous folder, which is why the
  // location must be rebuilt from the new path at the same time.
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_location = TUserSettingsLocation(m_dir->path());
  }
  void valuesSurviveTheStoreIgnoringCase();
  void openingMissingKeyFailsAndStays();
  void emptyKeysAndListsPersist();
  void booleansOtherThanZeroOrOneKeepTheDefault();
  void listsKeepTheirOrderPastTen();
  void readsRegistryStringWithoutCreating();
  void deletesBranchThenOrvanelWhenEmpty();
  // Qt Test pairs a `_data` slot with its test by name and runs it first; renaming one without the
  // other leaves the test without its rows.
  void fullDiskKeepsThePreviousFile_data();
  void fullDiskKeepsThePreviousFile();
  void keptCopyOfACutSaveIsTakenBack_data();
  void keptCopyOfACutSaveIsTakenBack();

private:
  std::unique_ptr<QTemporaryDir> m_dir;
  TUserSettingsLocation m_location;
};

void TestRegPreferencesMan::valuesSurviveTheStoreIgnoringCase() {
  {
    TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
    QVERIFY(store.WriteString(QStringLiteral("Dernière Sauvegarde"), QStringLiteral("13/12/2024 10:05:00")));
    QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), true));
    QVERIFY(store.WriteInteger(QStringLiteral("Marge"), -50));
    // 0.8f widened to double is about 0.8000000119, not 0.8. QCOMPARE on doubles tolerates only a
    // relative difference of about 1e-12, so a store that shortened the number to 0.8 on the way
    // would fail the comparison below.
    QVERIFY(store.WriteFloat(QStringLiteral("Correction"), double(0.8f)));
    QVERIFY(store.WriteBool(QStringLiteral("Proprietes"), true));
    QVERIFY(store.WriteString(QStringLiteral("MARGE"), QStringLiteral("60"))); // same value, other case
    QVERIFY(store.Flush());
  }
  QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Orvanel/Tolvane.conf"))));
  TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), false);
  QString stamp;
  QVERIFY(store.ReadString(QStringLiteral("dernière sauvegarde"), stamp));
  QCOMPARE(stamp, QStringLiteral("13/12/2024 10:05:00"));
  QVERIFY(store.OpenKey(QStringLiteral("imprimeframe"), false));
  // The path shows the spelling the key was created with, not the one just asked for.
  QCOMPARE(store.CurrentPath(), QStringLiteral("ImprimeFrame"));
  qint32 marge = 0;
  QVERIFY(store.ReadInteger(QStringLiteral("Marge"), marge));
  // 60 was written as a string under MARGE, replacing the integer -50, and must still be readable
  // as an integer.
  QCOMPARE(marge, 60);
  double correction = 0;
  QVERIFY(store.ReadFloat(QStringLiteral("Correction"), correction));
  QCOMPARE(correction, double(0.8f));
  bool proprietes = false;
  QVERIFY(store.ReadBool(QStringLiteral("Proprietes"), proprietes));
  QVERIFY(proprietes);
  QStringList names;
  store.GetValueNames(names);
  // One entry for Marge, in its first spelling: the write to MARGE added no second value. The
  // names are not sorted here, so the store itself has to give them in this order.
  QCOMPARE(names, (QStringList{"Correction", "Marge", "Proprietes"}));
}

void TestRegPreferencesMan::openingMissingKeyFailsAndStays() {
  TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
  QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), true));
  QVERIFY(!store.OpenKey(QStringLiteral("Absent"), false));
  QCOMPARE(store.CurrentPath(), QStringLiteral("ImprimeFrame"));
  QStringList keys;
  store.GetKeyNames(keys);
  // The refused open has not created Absent on the way.
  QVERIFY(keys.isEmpty());
  store.CloseKey();
  QCOMPARE(store.CurrentPath(), QString());
  store.CloseKey(); // from the root, the root again
  QCOMPARE(store.CurrentPath(), QString());
}

void TestRegPreferencesMan::emptyKeysAndListsPersist() {
  {
    TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
    QVERIFY(WriteStringList(store, QStringLiteral("Dossiers"), {QStringLiteral("/a")}));
    // Writing an empty list must remove the old item yet leave the list itself known. No Flush
    // follows in this block, so the data has to reach the next store without one.
    QVERIFY(WriteStringList(store, QStringLiteral("Dossiers"), {}));
    QVERIFY(store.OpenKey(QStringLiteral("Vide\\Plus bas"), true));
  }
  TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), false);
  QStringList list{QStringLiteral("before")};
  QVERIFY(ReadStringList(store, QStringLiteral("Dossiers"), list));
  // A stored empty list is reported as found but leaves the caller's list alone. Had "/a" survived
  // the second write, it would show up here instead of "before".
  QCOMPARE(list, QStringList{QStringLiteral("before")});
  QVERIFY(store.OpenKey(QStringLiteral("vide\\plus bas"), false));
  QStringList names;
  store.GetValueNames(names);
  QVERIFY(names.isEmpty()); // the key's marker is not a value
  // A list that was never written gives false, which is how callers tell it from an empty one.
  QVERIFY(!ReadStringList(store, QStringLiteral("Never"), list));
}

void TestRegPreferencesMan::booleansOtherThanZeroOrOneKeepTheDefault() {
  TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
  store.WriteInteger(QStringLiteral("Two"), 2);
  store.WriteString(QStringLiteral("Word"), QStringLiteral("yes"));
  // Starts at true so that a read wrongly storing false is noticed. The number 2 still counts as a
  // successful read, whereas a word or a missing value makes ReadBool return false.
  bool flag = true;
  QVERIFY(store.ReadBool(QStringLiteral("Two"), flag));
  QVERIFY(flag);
  QVERIFY(!store.ReadBool(QStringLiteral("Word"), flag));
  QVERIFY(!store.ReadBool(QStringLiteral("Missing"), flag));
  QVERIFY(flag);
}

void TestRegPreferencesMan::listsKeepTheirOrderPastTen() {
  QStringList items;
  // Twelve items give two-digit numbers: sorted as text, "item 10" would come before "item 2", so
  // any ordering by text rather than by number breaks the comparison.
  for (int i = 0; i < 12; ++i) {
    items << QStringLiteral("item %1").arg(i);
  }
  {
    TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
    QVERIFY(WriteStringList(store, QStringLiteral("Liste"), items));
  }
  TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), false);
  QStringList read;
  QVERIFY(ReadStringList(store, QStringLiteral("Liste"), read));
  QCOMPARE(read, items);
}

void TestRegPreferencesMan::readsRegistryStringWithoutCreating() {
  QCOMPARE(ReadRegistryString(m_location, QStringLiteral("Tolvane"), QStringLiteral("Exename")), QString());
  // Asking for a missing value must not leave an empty settings folder behind.
  QVERIFY(!QDir(m_dir->filePath(QStringLiteral("Orvanel"))).exists());
  {
    TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
    store.WriteString(QStringLiteral("ExeName"), QStringLiteral("/opt/Tolvane/tolvane"));
  }
  QCOMPARE(ReadRegistryString(m_location, QStringLiteral("Tolvane"), QStringLiteral("Exename")),
           QStringLiteral("/opt/Tolvane/tolvane"));
}

void TestRegPreferencesMan::deletesBranchThenOrvanelWhenEmpty() {
  // Two titles share one folder. Each store is destroyed at the end of its turn, before the
  // deletions start.
  for (const QString &title : {QStringLiteral("Tolvane"), QStringLiteral("Autre")}) {
    TRegPreferencesMan store(m_location, title, true);
    store.WriteString(QStringLiteral("ExeName"), title);
  }
  const QString orvanel = m_dir->filePath(QStringLiteral("Orvanel"));
  QVERIFY(DeleteRegistryPrefs(m_location, QStringLiteral("Tolvane")));
  QCOMPARE(ReadRegistryString(m_location, QStringLiteral("Tolvane"), QStringLiteral("ExeName")), QString());
  // The folder must outlive the first deletion because the other title's settings are still in it;
  // only the second deletion empties it.
  QVERIFY(QDir(orvanel).exists());
  QCOMPARE(ReadRegistryString(m_location, QStringLiteral("Autre"), QStringLiteral("ExeName")), QStringLiteral("Autre"));
  QVERIFY(DeleteRegistryPrefs(m_location, QStringLiteral("Autre")));
  QVERIFY(!QDir(orvanel).exists());
  QVERIFY(DeleteRegistryPrefs(m_location, QStringLiteral("Autre"))); // nothing left to delete
}

namespace {

// Gives the same empty result for a missing file and an empty one, so callers that need to tell
// them apart also check the folder listing.
QByteArray ReadWhole(const QString &name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a link says, empty when `name` is not one.
QByteArray LinkText(const QString &name) {
  char buffer[4096];
  // readlink adds no terminating zero, so the returned size sets the length. It gives -1 for a
  // missing name or an ordinary file.
  const ssize_t size = readlink(QFile::encodeName(name).constData(), buffer, sizeof buffer);
  return size < 0 ? QByteArray() : QByteArray(buffer, size);
}

QStringList Entries(const QString &folder) {
  // Hidden brings leftover dot files into view, and System is needed for QDir to list a link whose
  // target does not exist, as in the row where the first save through a link fails.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Fills the key ImprimeFrame with forty values of fifty letters, a few kilobytes in all.
void WriteMany(TRegPreferencesMan &store) {
  store.OpenKey(QStringLiteral("ImprimeFrame"), true);
  // The letters alone come to 40 x 50 = 2000 bytes, well past the 200 bytes of room the full-disk
  // test allows.
  for (int i = 0; i < 40; ++i)
    store.WriteString(QStringLiteral("Valeur%1").arg(i), QString(50, QLatin1Char('x')));
  store.CloseKey();
}

bool HoldsMany(TRegPreferencesMan &store) {
  QStringList names;
  const bool opened = store.OpenKey(QStringLiteral("ImprimeFrame"), false);
  if (opened)
    store.GetValueNames(names);
  QString last;
  // Counting the names catches a file cut inside the key, and the full read of one value catches
  // damaged content. When the key did not open, the count stays 0 and nothing is read.
  const bool whole = opened && names.size() == 40 && store.ReadString(QStringLiteral("Valeur39"), last) &&
                     last == QString(50, QLatin1Char('x'));
  // Runs even if the open failed, which is harmless at the root, where callers start. It leaves
  // the store at the root, so a caller's next write lands there and not in ImprimeFrame.
  store.CloseKey();
  return whole;
}

} // namespace

// `link` is what the settings file links to (a dotfile manager's link into dotfiles/), empty
// when it is a file of its own.
void TestRegPreferencesMan::fullDiskKeepsThePreviousFile_data() {
  QTest::addColumn<bool>("previous");
  QTest::addColumn<QString>("link");
  QTest::newRow("a previous file") << true << QString();
  QTest::newRow("the first file") << false << QString();
  // The link text is relative to the folder holding the link, so "../dotfiles/Tolvane.conf" leads
  // to the `dotfiles` folder beside `orvanel`.
  QTest::newRow("a previous file through a link") << true << QStringLiteral("../dotfiles/Tolvane.conf");
  QTest::newRow("the first file through a link") << false << QStringLiteral("../dotfiles/Tolvane.conf");
}

void TestRegPreferencesMan::fullDiskKeepsThePreviousFile() {
  QFETCH(bool, previous);
  QFETCH(QString, link);
  const QString orvanel = m_dir->filePath(QStringLiteral("Orvanel"));
  const QString dotfiles = m_dir->filePath(QStringLiteral("dotfiles"));
  const QString file = orvanel + QStringLiteral("/Tolvane.conf");
  // `file` is the name the store uses, `real` the place where the bytes end up; they differ only
  // in the rows with a link.
  const QString real = link.isEmpty() ? file : dotfiles + QStringLiteral("/Tolvane.conf");
  QVERIFY(QDir().mkpath(orvanel));
  QVERIFY(QDir().mkpath(dotfiles));
  // Made before any store opens. In the row without a previous file the link points at nothing
  // yet.
  if (!link.isEmpty())
    QCOMPARE(symlink(QFile::encodeName(link).constData(), QFile::encodeName(file).constData()), 0);
  if (previous) {
    TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
    QVERIFY(store.WriteString(QStringLiteral("Ancienne"), QStringLiteral("valeur")));
    QVERIFY(store.Flush());
  }
  const QByteArray before = ReadWhole(real);
  // Checks the setup: with a link, the earlier save must have gone through it to `real`, or
  // `before` would be empty.
  QCOMPARE(before.isEmpty(), !previous);
  // The disk fills up 200 bytes past the old file's size, in the middle of the new one.
  const int outcome = RunOnFullDisk(rlim_t(before.size() + 200), [this, &file] {
    TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
    WriteMany(store);
    QString error;
    if (store.Flush(&error))
      return 1;
    // 1 means the save claimed success, 2 that the message lacks the name. With a link, the name
    // looked for is the link's own path, not its target.
    return error.contains(file) ? 0 : 2;
  });
  QCOMPARE(outcome, 0); // the failure is told, with the file's name
  QCOMPARE(ReadWhole(real), before);
  QCOMPARE(LinkText(file), link.toUtf8()); // the user's link stays, pointing where it did
  // Exactly this may remain where the real file lives: the old file, or nothing if there was none.
  // A partly written or temporary file would make the listing longer.
  const QStringList realFiles = previous ? QStringList{"Tolvane.conf"} : QStringList();
  QCOMPARE(Entries(orvanel), link.isEmpty() ? realFiles : QStringList{"Tolvane.conf"});
  QCOMPARE(Entries(dotfiles), link.isEmpty() ? QStringList() : realFiles);
  // Without the limit the same values are written whole, and nothing is kept beside them.
  {
    // Also shows that the failed attempt left nothing that blocks the next save.
    TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
    WriteMany(store);
    QVERIFY(store.Flush());
  }
  QCOMPARE(LinkText(file), link.toUtf8());
  QCOMPARE(Entries(orvanel), QStringList{"Tolvane.conf"});
  QCOMPARE(Entries(dotfiles), link.isEmpty() ? QStringList() : QStringList{"Tolvane.conf"});
  TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), false);
  QVERIFY(HoldsMany(store));
}

// A save cut off between the writing of the new file and its check (a crash, a power cut)
// leaves the new file, perhaps cut, and the previous one kept beside it as Tolvane.conf.ancien.
// `whileOpen`: that happens while a store is already open (another run of the program).
void TestRegPreferencesMan::keptCopyOfACutSaveIsTakenBack_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<bool>("whileOpen");
  QTest::newRow("found at the start") << QString() << false;
  QTest::newRow("found at the next save") << QString() << true;
  QTest::newRow("found at the start, through a link") << QStringLiteral("../dotfiles/Tolvane.conf") << false;
  QTest::newRow("found at the next save, through a link") << QStringLiteral("../dotfiles/Tolvane.conf") << true;
}

void TestRegPreferencesMan::keptCopyOfACutSaveIsTakenBack() {
  QFETCH(QString, link);
  QFETCH(bool, whileOpen);
  const QString orvanel = m_dir->filePath(QStringLiteral("Orvanel"));
  const QString dotfiles = m_dir->filePath(QStringLiteral("dotfiles"));
  const QString file = orvanel + QStringLiteral("/Tolvane.conf");
  const QString real = link.isEmpty() ? file : dotfiles + QStringLiteral("/Tolvane.conf");
  // The kept copy lies beside the real file, not beside the link.
  const QString kept = real + QStringLiteral(".ancien");
  QVERIFY(QDir().mkpath(orvanel));
  QVERIFY(QDir().mkpath(dotfiles));
  if (!link.isEmpty())
    QCOMPARE(symlink(QFile::encodeName(link).constData(), QFile::encodeName(file).constData()), 0);
  {
    TRegPreferencesMan store(m_location, QStringLiteral("Tolvane"), true);
    WriteMany(store);
    QVERIFY(store.Flush());
  }
  // A completed save leaves no kept copy. The simulated crash relies on that, since link() fails
  // if the new name already exists.
  QVERIFY(!QFileInfo::exists(kept));
  const QByteArray good = ReadWhole(real);
  // `::link` needs its colons because the local string `link` hides the system call.
  const auto crash = [&] {
    // The save keeps the good file under a second name, then puts a new one, here cut in the
    // middle of ImprimeFrame, in its place.
    QCOMPARE(::link(QFile::encodeName(real).constData(), QFile::encodeName(kept).constData()), 0);
    // The cut content goes into a separate file that is then renamed over `real`. Writing into
    // `real` directly would also damage the kept copy, as both names lead to the same file after
    // the hard link.
    QFile cut(real + QStringLiteral(".nouveau"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    QCOMPARE(cut.write(good.left(good.size() / 2)), good.size() / 2);
    // Closing writes out QFile's buffer, so the renamed file really holds its half.
    cut.close();
    QCOMPARE(rename(QFile::encodeName(cut.fileName()).constData(), QFile::encodeName(real).constData()), 0);
  };
  std::unique_ptr<TRegPreferencesMan> store;
  // This store opened while the file was still whole, so it can only meet the kept copy when it
  // saves.
  if (whileOpen)
    store = std::make_unique<TRegPreferencesMan>(m_location, QStringLiteral("Tolvane"), true);
  crash();
  if (!whileOpen) {
    store = std::make_unique<TRegPreferencesMan>(m_location, QStringLiteral("Tolvane"), true);
    // A store opened after the crash must show all forty values at once, before any save.
    QVERIFY(HoldsMany(*store));
  }
  QVERIFY(store->WriteString(QStringLiteral("Nouvelle"), QStringLiteral("valeur")));
  QVERIFY(store->Flush());
  // Destroyed first, so that the listings below and the store reading back see everything it does
  // on its way out.
  store.reset();
  QCOMPARE(LinkText(file), link.toUtf8());
  QVERIFY(!QFileInfo::exists(kept));
  QCOMPARE(Entries(orvanel), QStringList{"Tolvane.conf"});
  QCOMPARE(Entries(dotfiles), link.isEmpty() ? QStringList() : QStringList{"Tolvane.conf"});
  TRegPreferencesMan back(m_location, QStringLiteral("Tolvane"), false);
  // Both the old forty values and the new one must be there: taking the kept copy back may not
  // lose the write made since.
  QVERIFY(HoldsMany(back));
  QString nouvelle;
  QVERIFY(back.ReadString(QStringLiteral("Nouvelle"), nouvelle));
  QCOMPARE(nouvelle, QStringLiteral("valeur"));
}

// Provides a main() with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestRegPreferencesMan)
#include "test_regpreferencesman.moc"
