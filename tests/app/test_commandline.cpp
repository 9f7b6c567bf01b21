// The real program started with files on its command line, as the menu entry and "Open with"
// start it: what the command line names comes into the list exactly as a drop on the window.
// libheif comes into the program with the first HEIF photo, not at start-up.
#include "core/localfile.h"
#include "shownrun.h"
#include "testfiles.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

class TestCommandLine : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void namedFilesComeInAsADrop_data();
  void namedFilesComeInAsADrop();
  void namesThatAreNotUtf8KeepTheirBytes();
  void libheifLoadedWithTheFirstHeifPhoto();

private:
  void Write(const QString &name, const QByteArray &bytes);
  // Starts the program in the test folder with `arguments` and answers the paths it listed.
  QStringList ListedBy(const QStringList &arguments);
  // The same through `sh`, so that an argument can be any bytes `printf` makes.
  QStringList ListedByShell(const QString &command);
  QStringList Run(const QString &program, const QStringList &arguments);

  QTemporaryDir m_dir;
};

void TestCommandLine::Write(const QString &name, const QByteArray &bytes) {
  QFile file(m_dir.filePath(name));
  QVERIFY(QDir().mkpath(QFileInfo(file).path()));
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

void TestCommandLine::initTestCase() {
  QVERIFY(m_dir.isValid());
  QImage picture(32, 24, QImage::Format_RGB32);
  picture.fill(QColor(120, 180, 235));
  const QByteArray jpeg = MakeJpeg(picture);
  PngSpec spec;
  spec.width = 2;
  spec.height = 1;
  spec.samples = {0, 255};
  const QByteArray png = MakePng(spec);
  Write(QStringLiteral("a.jpg"), jpeg);
  Write(QStringLiteral("b.png"), png);
  Write(QStringLiteral("été.jpg"), jpeg);
  Write(QStringLiteral("lisezmoi.md"), "Des photos.\n");
  Write(QStringLiteral("dossier/d.jpg"), jpeg);
  Write(QStringLiteral("dossier/sous-dossier/e.png"), png);
  Write(QStringLiteral("dossier/notes.txt"), "pas une photo\n");
  Write(QStringLiteral("liste.txt"), QFile::encodeName(m_dir.filePath(QStringLiteral("b.png"))) + "\r\n");
  // Names that Qt would read as its own options, beside names that would be their values: a
  // platform that does not exist (Qt would end the program without it), a folder of platform
  // plugins, a style. Each holds a photo when it is a folder, so that it shows in the list.
  Write(QStringLiteral("-platform"), "pas une photo\n");
  Write(QStringLiteral("aucune/f.jpg"), jpeg);
  Write(QStringLiteral("-platformpluginpath"), "pas une photo\n");
  Write(QStringLiteral("greffons/g.jpg"), jpeg);
  Write(QStringLiteral("-style/s.jpg"), jpeg);
  Write(QStringLiteral("-stylesheet"), "QWidget { color: red; }\n");
  Write(QStringLiteral("-qwindowgeometry"), "pas une photo\n");
  Write(QStringLiteral("-session"), "pas une photo\n");
  Write(QStringLiteral("-reverse.jpg"), jpeg);
}

void TestCommandLine::namedFilesComeInAsADrop_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("listed"); // relative to the test folder

  const QString absolute = m_dir.filePath(QStringLiteral("a.jpg"));
  QTest::newRow("two files") << QStringList{"a.jpg", "b.png"} << QStringList{"a.jpg", "b.png"};
  QTest::newRow("absolute and relative paths")
      << QStringList{absolute, "./dossier/../b.png", "été.jpg"} << QStringList{"a.jpg", "b.png", "été.jpg"};
  // A folder is walked with its sub-folders, whether or not it ends with a slash.
  QTest::newRow("folder") << QStringList{"dossier/"} << QStringList{"dossier/d.jpg", "dossier/sous-dossier/e.png"};
  QTest::newRow("folder without slash") << QStringList{"dossier"}
                                        << QStringList{"dossier/d.jpg", "dossier/sous-dossier/e.png"};
  // A ".txt" file is read as a playlist, as in a drop.
  QTest::newRow("playlist") << QStringList{"liste.txt"} << QStringList{"b.png"};
  // Every argument is a name, even one that Qt would read as its own option with its value.
  QTest::newRow("-platform and a platform name")
      << QStringList{"-platform", "aucune", "a.jpg"} << QStringList{"aucune/f.jpg", "a.jpg"};
  QTest::newRow("-platformpluginpath and a folder")
      << QStringList{"-platformpluginpath", "greffons", "a.jpg"} << QStringList{"greffons/g.jpg", "a.jpg"};
  QTest::newRow("-style, a folder, and a style name")
      << QStringList{"-style", "a.jpg", "fusion"} << QStringList{"-style/s.jpg", "a.jpg"};
  QTest::newRow("more of Qt's options") << QStringList{"-stylesheet", "a.jpg",   "-qwindowgeometry", "b.png",
                                                       "-session",    "été.jpg", "-display",         "-reverse.jpg"}
                                        << QStringList{"-reverse.jpg", "a.jpg", "b.png", "été.jpg"};
  // Several of them together, in the order a shell's "tolvane *" gives them.
  QTest::newRow("all of them")
      << QStringList{"-platform", "-platformpluginpath", "-reverse.jpg", "-style", "a.jpg", "aucune", "greffons"}
      << QStringList{"-reverse.jpg", "-style/s.jpg", "a.jpg", "aucune/f.jpg", "greffons/g.jpg"};
  QTest::newRow("others left out") << QStringList{"lisezmoi.md", "absente.jpg", "", "a.jpg"} << QStringList{"a.jpg"};
}

QStringList TestCommandLine::ListedBy(const QStringList &arguments) {
  return Run(QStringLiteral(TOLVANE_EXE), arguments);
}

QStringList TestCommandLine::ListedByShell(const QString &command) {
  return Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command, QStringLiteral(TOLVANE_EXE)});
}

QStringList TestCommandLine::Run(const QString &executable, const QStringList &arguments) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TOLVANE_TEST_LIST_AND_QUIT"), QStringLiteral("1"));
  env.insert(QStringLiteral("TOLVANE_EXE_DIR"), m_dir.filePath(QStringLiteral("exe")));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(m_dir.path());
  program.start(executable, arguments);
  if (!program.waitForFinished(30000)) {
    program.kill();
    program.waitForFinished();
    return {QStringLiteral("(the program did not end)")};
  }
  if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
    return {QStringLiteral("(the program failed) ") + QString::fromLocal8Bit(program.readAllStandardError())};
  // The program writes each path as its bytes on disk.
  QStringList listed;
  for (const QByteArray &line : program.readAllStandardOutput().split('\n'))
    if (!line.isEmpty())
      listed.append(DecodeLocalName(line));
  listed.sort();
  return listed;
}

void TestCommandLine::namedFilesComeInAsADrop() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, listed);
  for (QString &name : listed)
    name = m_dir.filePath(name);
  listed.sort();
  QCOMPARE(ListedBy(arguments), listed);
}

// Two Latin-1 names that differ in one byte ("café", "cafè") are two files: each one named on
// the command line comes into the list with its own bytes.
void TestCommandLine::namesThatAreNotUtf8KeepTheirBytes() {
  const QByteArray folder = QFile::encodeName(m_dir.path());
  QStringList expected;
  for (const char *name : {"/caf\xe9.jpg", "/caf\xe8.jpg"}) {
    const QByteArray path = folder + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QByteArray jpeg = MakeJpeg(picture);
    QCOMPARE(::write(fd, jpeg.constData(), size_t(jpeg.size())), ssize_t(jpeg.size()));
    ::close(fd);
    expected.append(DecodeLocalName(path));
  }
  expected.sort();
  QCOMPARE(ListedByShell(QStringLiteral(R"sh(exec "$0" "$(printf 'caf\351.jpg')" "$(printf 'caf\350.jpg')")sh")),
           expected);
}

// Start-up does not pay for libheif and its video codecs: a JPEG shown, neither they nor the
// HEIF module are loaded; a HEIC shown, the module built here is, and brings libheif.
void TestCommandLine::libheifLoadedWithTheFirstHeifPhoto() {
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(QColor(200, 120, 40));
  const QString png = m_dir.filePath(QStringLiteral("heif/photo.png"));
  const QString heic = m_dir.filePath(QStringLiteral("heif/photo.heic"));
  QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("heif"))));
  QVERIFY(picture.save(png));
  const ToolRun encode = RunTool(QStringLiteral("heif-enc"), {png, QStringLiteral("-o"), heic});
  QVERIFY2(encode.exitCode == 0, qPrintable(encode.output));

  const ShownRun jpeg = ShowPhoto(QStringLiteral(TOLVANE_EXE), m_dir.filePath(QStringLiteral("a.jpg")), m_dir.path());
  QVERIFY2(jpeg.shown, qPrintable(jpeg.errors));
  QVERIFY(jpeg.loadedLibrary(QStringLiteral("libQt6Gui.so."))); // the loader's report was read
  QVERIFY(!jpeg.loadedLibrary(QStringLiteral("libheif.so.")));
  QVERIFY(!jpeg.loadedLibrary(QStringLiteral("libde265.so.")));
  QVERIFY(!jpeg.loadedFile(QStringLiteral(TOLVANE_HEIF_MODULE)));

  const ShownRun heif = ShowPhoto(QStringLiteral(TOLVANE_EXE), heic, m_dir.path());
  QVERIFY2(heif.shown, qPrintable(heif.errors));
  QVERIFY(heif.loadedFile(QStringLiteral(TOLVANE_HEIF_MODULE)));
  QVERIFY(heif.loadedLibrary(QStringLiteral("libheif.so.")));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
