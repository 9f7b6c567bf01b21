// The portable store, read back from the files it writes.
#include "inistamp.h"
#include "prefs/inifile.h"
#include "prefs/inipreferencesman.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

namespace {

// Writes preferences through a store, then checks the file's bytes, its decoded lines or what a
// second store reads from it. A store writes its lines when it is destroyed, so the inner blocks
// matter: the file may be examined only after the block that holds the store has closed, unless
// the test calls Flush itself. Tests that look at a store still open use its Lines or its read
// methods instead. An unreadable file becomes one marker line here, so a comparison fails with a
// visible reason rather than looking like an empty file.
QStringList ReadLines(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return {QStringLiteral("<unreadable>")};
  }
  return DecodeIniLines(file.readAll());
}

// Takes raw bytes so that a test can choose the encoding and line ends itself. The file closes on
// return, so the bytes are in place before a store opens it.
void WriteFile(const QString &fileName, const QByteArray &bytes) {
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

} // namespace

// The temporary folder lives as long as the test object and is shared by the slots, which also use
// the same file name. They stay independent because the file is removed between them.
class TestIniPreferencesMan : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before each test and before each data row, so a store never loads what an
  // earlier row wrote. Removing a file that is not there fails harmlessly, and the answer is
  // ignored.
  void init() {
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("Tolvane.ini"));
    QFile::remove(m_file);
  }
  void newStoreWritesBracketsOnly();
  void writesTheDocumentedLayout();
  void writeReplacesInPlaceOrAppendsBeforeEmptyLine();
  void valuesAfterEmptyLineAreInvisible();
  void readsBooleansCaseSensitively_data();
  void readsBooleansCaseSensitively();
  void readsIntegers_data();
  void readsIntegers();
  void readsFloatsWithUserSeparator();
  void openingMissingKeyAppendsSection();
  void keyNamesFollowPrefix();
  void deletesAndListsValues();
  void stringListsReadBackInOrder();
  void failedWriteKeepsPreviousFile();
  void valuesWithLineBreaksRoundTrip_data();
  void valuesWithLineBreaksRoundTrip();
  void plainFileStaysByteForByte();
  void unreadableFileIsKept_data();
  void unreadableFileIsKept();

private:
  QTemporaryDir m_dir;
  QString m_file;
};

void TestIniPreferencesMan::newStoreWritesBracketsOnly() {
  { TIniPreferencesMan store(m_file, true, QStringLiteral(",")); }
  QFile file(m_file);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Even a store that was given no value writes its root section: 2 bytes of mark, 4 for the
  // brackets and 4 for CR LF.
  QCOMPARE(file.readAll(), QByteArray("\xFF\xFE[\0]\0\r\0\n\0", 10));
}

void TestIniPreferencesMan::writesTheDocumentedLayout() {
  {
    TIniPreferencesMan store(m_file, true, QStringLiteral(","));
    QVERIFY(store.WriteString(QStringLiteral("Version"), IniVersion()));
    QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), true));
    QVERIFY(store.WriteInteger(QStringLiteral("PapierActif"), 0));
    QVERIFY(store.WriteBool(QStringLiteral("Proprietes"), true));
    QVERIFY(store.WriteFloat(QStringLiteral("Correction"), double(0.8f)));
    // The path is relative to the key already open, so two levels are added below ImprimeFrame at
    // once.
    QVERIFY(store.OpenKey(QStringLiteral("Papiers\\Photo 165x105"), true));
    QVERIFY(store.WriteInteger(QStringLiteral("Hauteur"), 1050));
    QCOMPARE(store.CurrentPath(), QStringLiteral("ImprimeFrame\\Papiers\\Photo 165x105"));
    // Closing goes up one level, not back to the key that was open before OpenKey. The parent has
    // no section yet, so this step adds the empty one that ends the expected lines.
    store.CloseKey();
    QCOMPARE(store.CurrentPath(), QStringLiteral("ImprimeFrame\\Papiers"));
  }
  QCOMPARE(ReadLines(m_file),
           (QStringList{"[]", "Version=" + IniVersion(), "", "[ImprimeFrame]", "PapierActif=0", "Proprietes=True",
                        "Correction=0,800000011920929", "", "[ImprimeFrame\\Papiers\\Photo 165x105]", "Hauteur=1050",
                        "", "[ImprimeFrame\\Papiers]"}));
  // The file reads back as it was written, whatever the case of the names asked.
  TIniPreferencesMan store(m_file, false, QStringLiteral(","));
  QString version;
  QVERIFY(store.ReadString(QStringLiteral("VERSION"), version));
  QCOMPARE(version, IniVersion());
  // Section names match without regard to case along the whole path, down to the X in 165X105.
  QVERIFY(store.OpenKey(QStringLiteral("imprimeframe\\papiers\\photo 165X105"), false));
  qint32 hauteur = 0;
  QVERIFY(store.ReadInteger(QStringLiteral("hauteur"), hauteur));
  QCOMPARE(hauteur, 1050);
}

void TestIniPreferencesMan::writeReplacesInPlaceOrAppendsBeforeEmptyLine() {
  WriteFile(m_file, "[]\r\nA=1\r\nB=2\r\n\r\n[Next]\r\nC=3\r\n");
  {
    TIniPreferencesMan store(m_file, true, QStringLiteral("."));
    // The name matches A without regard to case. The line keeps its place but takes the spelling
    // of the caller, so A=1 becomes a=one.
    QVERIFY(store.WriteString(QStringLiteral("a"), QStringLiteral("one")));
    // A new value goes after B=2 and before the empty line. Placed after that line, it would no
    // longer belong to the section.
    QVERIFY(store.WriteString(QStringLiteral("New"), QStringLiteral("x")));
  }
  QCOMPARE(ReadLines(m_file), (QStringList{"[]", "a=one", "B=2", "New=x", "", "[Next]", "C=3"}));
}

void TestIniPreferencesMan::valuesAfterEmptyLineAreInvisible() {
  // The empty line inside Key ends the section for the store, although no new header follows it.
  // B=2 is therefore outside any reachable key.
  WriteFile(m_file, "[]\r\n[Key]\r\nA=1\r\n\r\nB=2\r\n[Other]\r\n");
  TIniPreferencesMan store(m_file, true, QStringLiteral("."));
  QVERIFY(store.OpenKey(QStringLiteral("Key"), false));
  QString value;
  QVERIFY(!store.ReadString(QStringLiteral("B"), value));
  QStringList names;
  store.GetValueNames(names);
  QCOMPARE(names, QStringList{QStringLiteral("A")});
  QVERIFY(store.WriteString(QStringLiteral("B"), QStringLiteral("3")));
  // As B was not found, the write adds B=3 before the empty line and leaves the stranded B=2
  // untouched.
  QCOMPARE(store.Lines(), (QStringList{"[]", "[Key]", "A=1", "B=3", "", "B=2", "[Other]"}));
}

void TestIniPreferencesMan::readsBooleansCaseSensitively_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("value");
  QTest::newRow("True") << "True" << true << true;
  QTest::newRow("False") << "False" << true << false;
  // Unlike the names of keys and values, the words True and False must match in exact case.
  QTest::newRow("lower case") << "true" << false << false;
  QTest::newRow("one") << "1" << false << false;
}

void TestIniPreferencesMan::readsBooleansCaseSensitively() {
  QFETCH(QString, text);
  QFETCH(bool, answer);
  QFETCH(bool, value);
  TIniPreferencesMan store(m_file, true, QStringLiteral("."));
  // Written as a string to put any text behind the name, since WriteBool could not produce "true"
  // or "1".
  store.WriteString(QStringLiteral("Flag"), text);
  // The caller's variable keeps its default (here true) unless a Boolean was read.
  bool flag = !answer || value;
  QCOMPARE(store.ReadBool(QStringLiteral("Flag"), flag), answer);
  QCOMPARE(flag, answer ? value : true);
}

// These texts all belong to a value that exists, so reading answers true even where the text is no
// number and the result is 0.
void TestIniPreferencesMan::readsIntegers_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");
  QTest::newRow("blanks around") << "  12 " << 12;
  QTest::newRow("letter among digits") << "1a2" << 0;
  QTest::newRow("empty") << "" << 0;
}

void TestIniPreferencesMan::readsIntegers() {
  QFETCH(QString, text);
  QFETCH(int, value);
  TIniPreferencesMan store(m_file, true, QStringLiteral("."));
  store.WriteString(QStringLiteral("N"), text);
  // 99 differs from each expected value, so it shows whether the variable was written.
  qint32 number = 99;
  QVERIFY(store.ReadInteger(QStringLiteral("N"), number));
  QCOMPARE(number, value);
  number = 99;
  QVERIFY(!store.ReadInteger(QStringLiteral("Missing"), number));
  // A missing value leaves the caller's variable alone, so a default set beforehand survives. An
  // unreadable text does not: it replaces the default with 0.
  QCOMPARE(number, 99);
}

void TestIniPreferencesMan::readsFloatsWithUserSeparator() {
  TIniPreferencesMan store(m_file, true, QStringLiteral(","));
  store.WriteString(QStringLiteral("Comma"), QStringLiteral("0,5"));
  store.WriteString(QStringLiteral("Point"), QStringLiteral("0.5"));
  double value = 7;
  QVERIFY(store.ReadFloat(QStringLiteral("Comma"), value));
  QCOMPARE(value, 0.5);
  QVERIFY(store.ReadFloat(QStringLiteral("Point"), value));
  // The point is not the separator of this store, so 0.5 does not parse. The answer is still true
  // because the value exists, and the result is 0.
  QCOMPARE(value, 0.0);
  value = 7;
  QVERIFY(!store.ReadFloat(QStringLiteral("Missing"), value));
  // A missing float sets the variable to 0, where ReadInteger would have kept the 7. A caller must
  // use the answer to keep its own default.
  QCOMPARE(value, 0.0);
}

void TestIniPreferencesMan::openingMissingKeyAppendsSection() {
  TIniPreferencesMan store(m_file, true, QStringLiteral("."));
  // Passing false does not stop the section from being created. The call succeeds and adds an
  // empty line and the header to the lines in memory.
  QVERIFY(store.OpenKey(QStringLiteral("Absent"), false));
  QCOMPARE(store.Lines(), (QStringList{"[]", "", "[Absent]"}));
}

void TestIniPreferencesMan::keyNamesFollowPrefix() {
  // The sections probe the prefix "[A\": a\B differs in case, A\B\C lies two levels down, AB
  // shares only the letter, and A\D lacks its closing bracket.
  WriteFile(m_file, "[]\r\n\r\n[A]\r\n\r\n[a\\B]\r\n\r\n[A\\B\\C]\r\n\r\n[AB]\r\n\r\n[A\\D\r\n");
  TIniPreferencesMan store(m_file, true, QStringLiteral("."));
  QStringList names;
  QVERIFY(store.GetKeyNames(names));
  QCOMPARE(names, QStringList()); // the root's prefix "[\" matches no section
  QVERIFY(store.OpenKey(QStringLiteral("A"), false));
  QVERIFY(store.GetKeyNames(names));
  // Deeper keys are listed with the rest of their path, not just the direct children. AB and the
  // unclosed header are left out.
  QCOMPARE(names, (QStringList{"B", "B\\C"}));
}

void TestIniPreferencesMan::deletesAndListsValues() {
  TIniPreferencesMan store(m_file, true, QStringLiteral("."));
  store.WriteString(QStringLiteral("A"), QStringLiteral("1"));
  store.WriteString(QStringLiteral("B"), QStringLiteral("2"));
  QVERIFY(store.DeleteValue(QStringLiteral("a")));
  // The second deletion finds nothing and answers false, which proves that the first one removed
  // the line despite the difference in case.
  QVERIFY(!store.DeleteValue(QStringLiteral("a")));
  QStringList names;
  store.GetValueNames(names);
  QCOMPARE(names, QStringList{QStringLiteral("B")});
}

void TestIniPreferencesMan::stringListsReadBackInOrder() {
  QStringList twelve;
  for (int i = 0; i < 12; ++i) {
    twelve << QStringLiteral("item %1").arg(i);
  }
  {
    TIniPreferencesMan store(m_file, true, QStringLiteral("."));
    QVERIFY(WriteStringList(store, QStringLiteral("Liste"), twelve));
    // Writing two items over twelve must clear the ten left over, or the reading below would
    // return them too.
    QVERIFY(WriteStringList(store, QStringLiteral("Liste"), twelve.mid(0, 2)));
  }
  TIniPreferencesMan store(m_file, true, QStringLiteral("."));
  // Reading appends to the list it is given, so the entry already there must stay in front.
  QStringList read{QStringLiteral("kept")};
  QVERIFY(ReadStringList(store, QStringLiteral("liste"), read));
  QCOMPARE(read, (QStringList{"kept", "item 0", "item 1"}));
  QStringList never;
  QVERIFY(ReadStringList(store, QStringLiteral("Never"), never)); // opening always succeeds here
  QVERIFY(never.isEmpty());
}

void TestIniPreferencesMan::failedWriteKeepsPreviousFile() {
  WriteFile(m_file, "[]\r\nA=old\r\n");
  {
    TIniPreferencesMan store(m_file, true, QStringLiteral("."));
    // The file would need 818 bytes with this value, far above the limit of 100 set below.
    store.WriteString(QStringLiteral("A"), QString(400, QLatin1Char('x')));
    // A file size limit makes the write fail part way, as a full disk would.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. Once it is ignored,
    // the write returns an error instead, and this stays so for the second block.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = store.Flush(&error);
    // The limit is lifted before the result is checked, because a failing QVERIFY leaves the
    // function at once and the limit would then apply to the tests that follow.
    setrlimit(RLIMIT_FSIZE, &previous);
    QVERIFY(!written);
    QVERIFY(error.contains(m_file));
  }
  // The store wrote again at its end, now without the limit.
  QCOMPARE(ReadLines(m_file).value(1).size(), 402);
  WriteFile(m_file, "[]\r\nA=old\r\n");
  {
    TIniPreferencesMan store(m_file, true, QStringLiteral("."));
    store.WriteString(QStringLiteral("A"), QString(400, QLatin1Char('x')));
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    QVERIFY(!store.Flush());
    // Read while the store still exists, since its end writes once more. The old lines must be
    // intact, so a failed write may not have cut or partly overwritten the file.
    QCOMPARE(ReadLines(m_file), (QStringList{"[]", "A=old"}));
    // The end of the store under the same limit fails too and leaves the file whole.
    setrlimit(RLIMIT_FSIZE, &previous);
  }
  // A folder that does not exist fails without leaving anything behind.
  const QString missing = m_dir.filePath(QStringLiteral("no/such/Tolvane.ini"));
  {
    TIniPreferencesMan store(missing, true, QStringLiteral("."));
    QVERIFY(!store.Flush());
  }
  // Checked after the block, so it covers the store's attempt at its end as well as the explicit
  // Flush.
  QVERIFY(!QFile::exists(missing));
}

void TestIniPreferencesMan::valuesWithLineBreaksRoundTrip_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("line"); // as it stands in the file
  // A value holding a line break is marked with @Esc: and written on one line, with the break
  // spelled as a backslash and a letter.
  QTest::newRow("line feed") << "/photos/a\nb"
                             << "Editeur=@Esc:/photos/a\\nb";
  // Under the mark, backslashes are doubled. Otherwise the \n of C:\new would be read back as a
  // line feed.
  QTest::newRow("CR LF and backslash") << "C:\\new\r\nx"
                                       << "Editeur=@Esc:C:\\\\new\\r\\nx";
  // Written raw, the empty line in the middle would end the section and hide what follows.
  QTest::newRow("empty line inside") << "a\n\nb"
                                     << "Editeur=@Esc:a\\n\\nb";
  // There is no line break here, but the value starts like an escaped one. Without a second mark
  // in front, reading would strip the first and decode the rest.
  QTest::newRow("begins with the mark") << "@Esc:x\\n"
                                        << "Editeur=@Esc:@Esc:x\\\\n";
  // Backslashes alone need no escaping, so ordinary paths stay as they are in the file.
  QTest::newRow("backslashes only") << "C:\\new\\r"
                                    << "Editeur=C:\\new\\r";
}

void TestIniPreferencesMan::valuesWithLineBreaksRoundTrip() {
  QFETCH(QString, value);
  QFETCH(QString, line);
  // The first run only writes. The next two load the file of the run before, check the value and
  // write it again, so escaping that piled up would show in the final lines.
  for (int run = 0; run < 3; ++run) {
    TIniPreferencesMan store(m_file, true, QStringLiteral(","));
    QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), true));
    QString read;
    if (run > 0) {
      QVERIFY(store.ReadString(QStringLiteral("Editeur"), read));
      QCOMPARE(read, value);
    }
    QVERIFY(store.WriteString(QStringLiteral("Editeur"), value));
    // Written after the escaped value on purpose: a stray empty line between them would make this
    // one unreachable.
    QVERIFY(store.WriteInteger(QStringLiteral("Copies"), 2));
  }
  // Every run writes the same lines: no stray line, and the value after it stays visible.
  QCOMPARE(ReadLines(m_file), (QStringList{"[]", "", "[ImprimeFrame]", line, "Copies=2"}));
  TIniPreferencesMan store(m_file, true, QStringLiteral(","));
  QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), false));
  qint32 copies = 0;
  QVERIFY(store.ReadInteger(QStringLiteral("Copies"), copies));
  QCOMPARE(copies, 2);
}

void TestIniPreferencesMan::plainFileStaysByteForByte() {
  // The texts "\x" and "\n" here are a backslash and a letter in unmarked values, so they must be
  // neither decoded on reading nor escaped on writing.
  const QStringList lines{"[]",       "Version=" + IniVersion(), "ExeName=/opt/T\\x/tolvane",
                          "",         "[ImprimeFrame]",          "DossierOuvrir=/home/é \\n",
                          "Editeur=", "Correction=0,8"};
  // The bytes start in the form the store itself writes, so any difference at the end comes from
  // the values and not from a change of encoding.
  const QByteArray bytes = EncodeIniLines(lines);
  WriteFile(m_file, bytes);
  {
    TIniPreferencesMan store(m_file, true, QStringLiteral(","));
    QString value;
    QVERIFY(store.ReadString(QStringLiteral("ExeName"), value));
    QVERIFY(store.WriteString(QStringLiteral("ExeName"), value));
    QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), false));
    QVERIFY(store.ReadString(QStringLiteral("DossierOuvrir"), value));
    QCOMPARE(value, QStringLiteral("/home/é \\n"));
    QVERIFY(store.WriteString(QStringLiteral("DossierOuvrir"), value));
  }
  QFile file(m_file);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), bytes);
}

void TestIniPreferencesMan::unreadableFileIsKept_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("larger than the limit") << "large";
  QTest::newRow("named pipe") << "fifo";
}

void TestIniPreferencesMan::unreadableFileIsKept() {
  QFETCH(QString, kind);
  QByteArray before;
  if (kind == QLatin1String("large")) {
    before = EncodeIniLines({"[]", "Version=x"});
    WriteFile(m_file, before);
    QFile file(m_file);
    // The file starts with valid lines and is stretched to one byte over the limit, so size alone
    // is the reason to refuse it.
    QVERIFY(file.resize(kMaxIniFileBytes + 1));
    before.resize(kMaxIniFileBytes + 1, '\0');
  } else {
    // Opening a named pipe for reading normally waits for a writer, and there is none here. A
    // store that simply opened it would hang the test.
    QCOMPARE(mkfifo(QFile::encodeName(m_file).constData(), 0600), 0);
  }
  {
    TIniPreferencesMan store(m_file, true, QStringLiteral(","));
    QVERIFY(store.LoadProblem().contains(m_file));
    QString value;
    // Nothing is taken from the file, not even the Version line that the large one begins with.
    QVERIFY(!store.ReadString(QStringLiteral("Version"), value));
    // The store still accepts values in memory. It is Flush that refuses, so a caller learns of
    // the loss there or from LoadProblem.
    QVERIFY(store.WriteString(QStringLiteral("Version"), QStringLiteral("new")));
    QString error;
    QVERIFY(!store.Flush(&error));
    QVERIFY(error.contains(QStringLiteral("gardé tel quel")));
  }
  if (kind == QLatin1String("large")) {
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
  } else {
    // Had the store put a new file in place of the pipe, the path would now be a regular file.
    QVERIFY(QFileInfo(m_file).isSymLink() || !QFileInfo(m_file).isFile());
  }
  QFile::remove(m_file);
}

QTEST_GUILESS_MAIN(TestIniPreferencesMan)
#include "test_inipreferencesman.moc"
