// The Debian package as a user gets it: `cpack -G DEB` in the build folder makes
// tolvane_<version>_<arch>.deb, whose control fields name its libraries (worked out from the
// program) and whose files are the program, its menu entry, description, icons, manual page and
// Debian's own documents, all owned by root; its dependency on libheif comes from the HEIF
// module. lintian finds no error in it; the program inside it runs without the build tree and
// reads a HEIC through the module the package holds. As root, where tolvane is not installed
// yet, apt-get installs it (on the PATH, in the menu, reading HEIC) and removes it without a
// trace, even when the test is stopped half-way (killed by ctest's timeout, or crashed).
#include "shownrun.h"
#include "testfiles.h"
#include "toolrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#include <signal.h>
#include <unistd.h>

namespace {

const QString kId = QStringLiteral("fr.orvanel.tolvane");

// Set for the test run as a child of itself: the package it installs, already built, and
// whether it kills itself right after installing it.
const char kGivenDeb[] = "TOLVANE_TEST_DEB";
const char kKillAfterInstall[] = "TOLVANE_TEST_KILL_AFTER_INSTALL";

// Made by the test process `pid` right before it installs the package, gone once it removed
// the package itself: while it is there, the package on the machine is the test's.
QString InstalledMarker(qint64 pid) {
  return QDir::tempPath() + QStringLiteral("/tolvane-debpackage-%1.installed").arg(pid);
}

// dpkg's two letters for tolvane ("ii" installed, "rc" configuration left), or what dpkg-query
// says when it knows of no such package.
QString PackageStatus() {
  return RunTool(QStringLiteral("dpkg-query"),
                 {QStringLiteral("-W"), QStringLiteral("-f=${db:Status-Abbrev}"), QStringLiteral("tolvane")})
      .output;
}

bool IsOnTheMachine(const QString &status) {
  return status.startsWith(QLatin1String("ii")) || status.startsWith(QLatin1String("rc"));
}

// Removes the package once this process is gone, however it went, if `marker` is still there
// then: a test killed half-way (by ctest's timeout, say) leaves no package behind it. The
// watcher, a shell of its own session, outlives the process; with the marker gone (the test
// removed the package itself), it does nothing.
bool WatchForEnd(const QString &marker, const QProcessEnvironment &env) {
  QProcess watcher;
  watcher.setProgram(QStringLiteral("/bin/sh"));
  // apt-get refuses to work after a dpkg killed half-way; dpkg itself still removes the package.
  watcher.setArguments({QStringLiteral("-c"),
                        QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.5; done; "
                                       "if [ -e \"$2\" ]; then "
                                       "apt-get -o DPkg::Lock::Timeout=120 remove -y tolvane || "
                                       "dpkg --remove tolvane; rm -f -- \"$2\"; fi"),
                        QStringLiteral("sh"), QString::number(getpid()), marker});
  watcher.setProcessEnvironment(env);
  watcher.setStandardInputFile(QProcess::nullDevice());
  watcher.setStandardOutputFile(QProcess::nullDevice());
  watcher.setStandardErrorFile(QProcess::nullDevice());
  return watcher.startDetached();
}

// What the package installs, below the root.
QStringList ExpectedFiles() {
  return {QStringLiteral("usr/bin/tolvane"),
          QStringLiteral("usr/" HEIF_MODULE),
          QStringLiteral("usr/share/applications/%1.desktop").arg(kId),
          QStringLiteral("usr/share/doc/tolvane/changelog.gz"),
          QStringLiteral("usr/share/doc/tolvane/copyright"),
          QStringLiteral("usr/share/icons/hicolor/256x256/apps/%1.png").arg(kId),
          QStringLiteral("usr/share/icons/hicolor/48x48/apps/%1.png").arg(kId),
          QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(kId),
          QStringLiteral("usr/share/man/fr/man1/tolvane.1.gz"),
          QStringLiteral("usr/share/man/man1/tolvane.1.gz"),
          QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(kId),
          QStringLiteral("usr/share/tolvane/translations/tolvane_en.qm")};
}

} // namespace

class TestDebPackage : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void controlFields_data();
  void controlFields();
  void contents();
  void lintianFindsNoError();
  void programRunsFromThePackage();
  void heicReadThroughThePackagedModule();
  void installsAndRemovesCleanly();
  void removedWhenKilledAfterInstalling();

private:
  QString Field(const QString &name) const;
  // Starts `program` with the photos folder on its command line, on the offscreen platform; the
  // paths it listed, one a line.
  QString ListedBy(const QString &program);

  QTemporaryDir m_out;
  QTemporaryDir m_photos;
  QTemporaryDir m_heifPhotos; // photo.heic, and the folders the HEIC runs take for their own
  QString m_heic;
  QString m_deb;
  // cpack writes the build folder's install manifest: the user's own is put back after.
  std::optional<KeptFile> m_manifest;
};

void TestDebPackage::initTestCase() {
  if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
    QSKIP("dpkg-deb or dpkg-shlibdeps is missing (scripts/deps.sh installs dpkg-dev)");
  QVERIFY(m_out.isValid());
  QVERIFY(m_photos.isValid());
  QVERIFY(m_heifPhotos.isValid());

  if (qEnvironmentVariableIsSet(kGivenDeb)) {
    // Run by the test itself, with the package it built.
    m_deb = qEnvironmentVariable(kGivenDeb);
  } else {
    m_manifest.emplace(QStringLiteral(BUILD_DIR "/install_manifest.txt"));
    const ToolRun cpack = RunTool(QStringLiteral(CPACK_EXE),
                                  {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_out.path()},
                                  QProcessEnvironment::systemEnvironment(), QStringLiteral(BUILD_DIR));
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    const QString arch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).output.trimmed();
    m_deb = m_out.filePath(QStringLiteral("tolvane_%1_%2.deb").arg(QStringLiteral(PACKAGE_VERSION), arch));
  }
  QVERIFY2(QFileInfo(m_deb).isFile(), qPrintable(m_deb));

  QImage picture(24, 16, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  QFile photo(m_photos.filePath(QStringLiteral("île.jpg")));
  QVERIFY(photo.open(QIODevice::WriteOnly));
  photo.write(MakeJpeg(picture));

  const QString png = m_heifPhotos.filePath(QStringLiteral("photo.png"));
  m_heic = m_heifPhotos.filePath(QStringLiteral("photo.heic"));
  QVERIFY(picture.save(png));
  const ToolRun encode = RunTool(QStringLiteral("heif-enc"), {png, QStringLiteral("-o"), m_heic});
  QVERIFY2(encode.exitCode == 0, qPrintable(encode.output));
}

void TestDebPackage::cleanupTestCase() { m_manifest.reset(); }

QString TestDebPackage::Field(const QString &name) const {
  return RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb, name}).output.trimmed();
}

void TestDebPackage::controlFields_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("expected"); // a regular expression the whole value matches
  QTest::newRow("name") << "Package"
                        << "tolvane";
  QTest::newRow("version") << "Version" << QRegularExpression::escape(QStringLiteral(PACKAGE_VERSION));
  QTest::newRow("section") << "Section"
                           << "graphics";
  QTest::newRow("maintainer") << "Maintainer"
                              << "Orvanel <contact@orvanel\\.fr>";
  // Worked out from the libraries of the program and of its HEIF module (libheif), with their
  // versions (an epoch may come first).
  const QStringList libraries = {"libqt6widgets6",  "libqt6printsupport6",
                                 "libjpeg62-turbo", "libpng16-16",
                                 "libc6",           "libcups2",
                                 "libheif1",        "libwebp7",
                                 "libtiff6",        "liblcms2-2",
                                 "libexif12"};
  for (const QString &library : libraries)
    QTest::newRow(qPrintable(library))
        << "Depends" << QStringLiteral(".*\\b%1 \\(>= [0-9][^)]*\\).*").arg(QRegularExpression::escape(library));
  QTest::newRow("summary") << "Description"
                           << "imprimer des photos, une par feuille de papier photo\n.*";
}

void TestDebPackage::controlFields() {
  QFETCH(QString, field);
  QFETCH(QString, expected);
  const QString value = Field(field);
  const QRegularExpression pattern(QRegularExpression::anchoredPattern(expected),
                                   QRegularExpression::DotMatchesEverythingOption);
  QVERIFY2(pattern.match(value).hasMatch(), qPrintable(field + QStringLiteral(": ") + value));
}

void TestDebPackage::contents() {
  // Each line: "mode owner/group size date time ./path".
  const ToolRun listing = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
  QCOMPARE(listing.exitCode, 0);
  QStringList files;
  for (const QString &line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY2(columns.size() >= 6, qPrintable(line));
    QCOMPARE(columns[1], QStringLiteral("root/root"));
    const QString path = columns.last().mid(2);
    if (columns[0].startsWith(QLatin1Char('d'))) {
      QCOMPARE(columns[0], QStringLiteral("drwxr-xr-x"));
      continue;
    }
    QCOMPARE(columns[0],
             path == QLatin1String("usr/bin/tolvane") ? QStringLiteral("-rwxr-xr-x") : QStringLiteral("-rw-r--r--"));
    files.append(path);
  }
  files.sort();
  QCOMPARE(files, ExpectedFiles());

  // The menu entry and the description, as the package installs them, pass the validators.
  QTemporaryDir root;
  QCOMPARE(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, root.path()}).exitCode, 0);
  const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (!validate.isEmpty()) {
    const ToolRun entry =
        RunTool(validate, {root.filePath(QStringLiteral("usr/share/applications/%1.desktop").arg(kId))});
    QVERIFY2(entry.exitCode == 0 && !entry.output.contains(QLatin1String("error")), qPrintable(entry.output));
  }
  const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
  if (!appstream.isEmpty()) {
    const ToolRun tree =
        RunTool(appstream, {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), root.filePath("usr")});
    QVERIFY2(tree.exitCode == 0, qPrintable(tree.output));
  }
  // The changelog and the manual page are compressed without a name or a time in them, as
  // Debian asks.
  for (const char *name : {"usr/share/doc/tolvane/changelog.gz", "usr/share/man/man1/tolvane.1.gz"}) {
    QFile file(root.filePath(QString::fromLatin1(name)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(10);
    QCOMPARE(head.left(2), QByteArray("\x1f\x8b"));
    QCOMPARE(int(head[3]) & 0x08, 0);              // no file name
    QCOMPARE(head.mid(4, 4), QByteArray(4, '\0')); // no time
  }
}

void TestDebPackage::lintianFindsNoError() {
  const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
  if (lintian.isEmpty())
    QSKIP("lintian is missing (scripts/deps.sh installs it)");
  const ToolRun run = RunTool(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error"), m_deb});
  QVERIFY2(run.exitCode == 0, qPrintable(run.output));
  QStringList errors;
  for (const QString &line : run.output.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("E: ")))
      errors.append(line);
  QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

QString TestDebPackage::ListedBy(const QString &program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TOLVANE_TEST_LIST_AND_QUIT"), QStringLiteral("1"));
  env.insert(QStringLiteral("TOLVANE_EXE_DIR"), m_photos.filePath(QStringLiteral("exe")));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, {m_photos.path()});
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return QStringLiteral("(did not end)");
  }
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestDebPackage::programRunsFromThePackage() {
  // Taken out of the package, away from the build tree, the program starts and takes a photo
  // named on its command line.
  QTemporaryDir root;
  QCOMPARE(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, root.path()}).exitCode, 0);
  QCOMPARE(ListedBy(root.filePath(QStringLiteral("usr/bin/tolvane"))), m_photos.filePath(QStringLiteral("île.jpg")));
}

void TestDebPackage::heicReadThroughThePackagedModule() {
  // Taken out of the package, beside this build tree, the program shows a HEIC through the HEIF
  // module the package holds, which brings libheif. Without that module (never the build
  // tree's instead), the HEIC is shown as unreadable and the program goes on.
  QTemporaryDir root;
  QCOMPARE(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, root.path()}).exitCode, 0);
  const QString program = root.filePath(QStringLiteral("usr/bin/tolvane"));
  const QString module = root.filePath(QStringLiteral("usr/" HEIF_MODULE));
  const ShownRun packaged = ShowPhoto(program, m_heic, m_heifPhotos.path());
  QVERIFY2(packaged.shown, qPrintable(packaged.errors));
  QVERIFY2(packaged.loadedFile(module), qPrintable(packaged.loaded.join(QLatin1Char('\n'))));
  QVERIFY(packaged.loadedLibrary(QStringLiteral("libheif.so.")));

  QVERIFY(QFile::remove(module));
  const ShownRun without = ShowPhoto(program, m_heic, m_heifPhotos.path());
  QVERIFY2(without.shown, qPrintable(without.errors));
  QVERIFY(!without.loadedLibrary(QStringLiteral("tolvane_heif.so")));
  QVERIFY(!without.loadedLibrary(QStringLiteral("libheif.so.")));
}

void TestDebPackage::installsAndRemovesCleanly() {
  if (geteuid() != 0)
    QSKIP("installing a package needs root");
  if (IsOnTheMachine(PackageStatus()))
    QSKIP("tolvane is already installed on this machine: left as it is");

  const QStringList lockWait{QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=120")};
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
  // Whatever happens next, the machine is left without the package: removed here, or, when
  // this process is stopped before, by the watcher once it is gone.
  const QString marker = InstalledMarker(QCoreApplication::applicationPid());
  QVERIFY(WatchForEnd(marker, env));
  {
    QFile made(marker);
    QVERIFY2(made.open(QIODevice::WriteOnly), qPrintable(made.errorString()));
  }
  const auto removeIt = [&] {
    const ToolRun run =
        RunTool(QStringLiteral("apt-get"),
                lockWait + QStringList{QStringLiteral("remove"), QStringLiteral("-y"), QStringLiteral("tolvane")}, env);
    // Left for the watcher to try again when it failed.
    if (run.exitCode == 0)
      QFile::remove(marker);
    return run;
  };
  struct Remover {
    std::function<ToolRun()> remove;
    bool done = false;
    ~Remover() {
      if (!done)
        remove();
    }
  } remover{removeIt};
  const ToolRun install = RunTool(QStringLiteral("apt-get"),
                                  lockWait + QStringList{QStringLiteral("install"), QStringLiteral("-y"),
                                                         QStringLiteral("--no-install-recommends"), m_deb},
                                  env);
  QVERIFY2(install.exitCode == 0, qPrintable(install.output));
  if (qEnvironmentVariableIsSet(kKillAfterInstall))
    raise(SIGKILL);

  // On the PATH, in the menu, and working.
  QCOMPARE(QStandardPaths::findExecutable(QStringLiteral("tolvane"), {QStringLiteral("/usr/bin")}),
           QStringLiteral("/usr/bin/tolvane"));
  QVERIFY(QFile::exists(QStringLiteral("/usr/share/applications/%1.desktop").arg(kId)));
  QCOMPARE(ListedBy(QStringLiteral("/usr/bin/tolvane")), m_photos.filePath(QStringLiteral("île.jpg")));
  const ShownRun heic = ShowPhoto(QStringLiteral("/usr/bin/tolvane"), m_heic, m_heifPhotos.path());
  QVERIFY2(heic.shown, qPrintable(heic.errors));
  QVERIFY(heic.loadedFile(QStringLiteral("/usr/" HEIF_MODULE)));
  QVERIFY(heic.loadedLibrary(QStringLiteral("libheif.so.")));
  const QStringList listed =
      RunTool(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), QStringLiteral("tolvane")}).output.split('\n');

  const ToolRun remove = removeIt();
  remover.done = true;
  QVERIFY2(remove.exitCode == 0, qPrintable(remove.output));
  // Nothing of it is left: no file, no folder of its own, no configuration kept by dpkg.
  for (const QString &file : ExpectedFiles())
    QVERIFY2(!QFile::exists(QLatin1Char('/') + file), qPrintable(file));
  QVERIFY(!QFileInfo::exists(QStringLiteral("/usr/share/doc/tolvane")));
  for (const QString &path : listed)
    if (path.contains(QLatin1String("tolvane")))
      QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
  const QString after = PackageStatus();
  QVERIFY2(!IsOnTheMachine(after), qPrintable(after));
  QVERIFY(!QFile::exists(marker));
}

void TestDebPackage::removedWhenKilledAfterInstalling() {
  if (geteuid() != 0)
    QSKIP("installing a package needs root");
  if (qEnvironmentVariableIsSet(kGivenDeb))
    QSKIP("run by the test itself");
  if (IsOnTheMachine(PackageStatus()))
    QSKIP("tolvane is already installed on this machine: left as it is");
  // Should the package outlive the child, it goes all the same, this test's child having
  // installed it: at the end of this test, or once this process is gone if it is stopped first.
  QProcessEnvironment aptEnv = QProcessEnvironment::systemEnvironment();
  aptEnv.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
  const QString ownMarker = InstalledMarker(QCoreApplication::applicationPid());
  QVERIFY(WatchForEnd(ownMarker, aptEnv));
  {
    QFile made(ownMarker);
    QVERIFY2(made.open(QIODevice::WriteOnly), qPrintable(made.errorString()));
  }
  const auto removeLeftover = qScopeGuard([&] {
    if (IsOnTheMachine(PackageStatus()))
      RunTool(QStringLiteral("apt-get"),
              {QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=120"), QStringLiteral("purge"),
               QStringLiteral("-y"), QStringLiteral("tolvane")},
              aptEnv);
    if (!IsOnTheMachine(PackageStatus()))
      QFile::remove(ownMarker);
  });

  // This test, run again, killed (as by ctest's timeout) right once the package is installed.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kGivenDeb), m_deb);
  env.insert(QString::fromLatin1(kKillAfterInstall), QStringLiteral("1"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("installsAndRemovesCleanly")});
  QVERIFY(child.waitForStarted());
  const QString marker = InstalledMarker(child.processId());
  const auto removeMarker = qScopeGuard([&] { QFile::remove(marker); });
  QVERIFY(child.waitForFinished(120000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  QVERIFY2(child.exitStatus() == QProcess::CrashExit, qPrintable(output));
  QVERIFY2(child.exitCode() == SIGKILL, qPrintable(output));

  // Gone from the machine, and the marker with it. (Waited for without QTRY, whose second,
  // longer wait on a failure would outlast the test function's own time limit.)
  const bool gone = QTest::qWaitFor([&] { return !IsOnTheMachine(PackageStatus()) && !QFile::exists(marker); }, 150000);
  QVERIFY2(gone, qPrintable(PackageStatus() + (QFile::exists(marker) ? QStringLiteral(", marker left") : QString())));
}

QTEST_GUILESS_MAIN(TestDebPackage)
#include "test_debpackage.moc"
