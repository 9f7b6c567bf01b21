// The built program as a desktop user meets it: started as an ordinary user (one made for the
// test when it runs as root, else the user running it) with a home of its own, a photo named on
// its command line, printed with F8 and the print dialog's Return to the cups-pdf queue, then
// closed with the "Normal" save mode. Its settings and the PDF are written, owned by that user,
// and nothing else is. Needs TOLVANE_TEST_DISPLAY, xdotool and the test CUPS queues.
#include "printcups.h"
#include "programrun.h"
#include "realx.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("tolvane-essai");

// Every file and folder below `folder`, as paths relative to `base`.
QStringList Entries(const QString &base, const QString &folder) {
  QStringList found;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    found.append(QDir(base).relativeFilePath(it.next()));
  found.sort();
  return found;
}

// Runs `program` to its end with `input` on its standard input; its output, or nothing when it
// failed.
std::optional<QByteArray> RunWithInput(const QString &program, const QStringList &arguments, const QByteArray &input) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted())
    return std::nullopt;
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    process.kill();
    process.waitForFinished();
    return std::nullopt;
  }
  return process.readAllStandardOutput();
}

uid_t OwnerOf(const QString &path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

} // namespace

class TestRunAsUser : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void printsAndKeepsOnlyItsOwnFiles();

private:
  bool Own(const QString &path) const { return ::chown(QFile::encodeName(path).constData(), m_uid, m_gid) == 0; }
  // The cookie of the test X server, when it asks for one, in a file of the user's own.
  void HandOverDisplayCookie();

  QTemporaryDir m_dir;
  ProgramRun m_run;
  std::optional<CupsSetup> m_cups;
  bool m_madeUser = false;
  QString m_xauthority; // the user's copy of the display's cookie; empty when none is needed
  uid_t m_uid = ::getuid();
  gid_t m_gid = ::getgid();
};

void TestRunAsUser::initTestCase() {
  TOLVANE_SKIP_WITHOUT_TEST_DISPLAY();
  m_cups = CupsSetup::fromEnvironment();
  if (!m_cups)
    QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
  if (m_cups->out.isEmpty())
    QSKIP("TOLVANE_CUPS_OUT, cups-pdf's output folder, is unset");
  QVERIFY(m_dir.isValid());
  // The user's folders lie below a folder everyone may cross, as /home is.
  QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
  if (::geteuid() == 0) {
    if (!::getpwnam(kUser.toLatin1().constData())) {
      QProcess useradd;
      useradd.start(QStringLiteral("useradd"),
                    {QStringLiteral("--system"), QStringLiteral("--user-group"), QStringLiteral("--no-create-home"),
                     QStringLiteral("--home-dir"), QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                     QStringLiteral("/usr/sbin/nologin"), kUser});
      QVERIFY(useradd.waitForFinished(30000));
      QCOMPARE(useradd.exitCode(), 0);
      m_madeUser = true;
    }
    const passwd *user = ::getpwnam(kUser.toLatin1().constData());
    QVERIFY(user);
    m_uid = user->pw_uid;
    m_gid = user->pw_gid;
  }
  for (const char *folder : {"home", "exe", "run", "photos"}) {
    QVERIFY(QDir(m_dir.path()).mkpath(QString::fromLatin1(folder)));
    QVERIFY(Own(m_dir.filePath(QString::fromLatin1(folder))));
  }
  QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // The program as built, in a folder of the user's (where its portable settings would go).
  const QString exe = m_dir.filePath(QStringLiteral("exe/tolvane"));
  QVERIFY(QFile::copy(QStringLiteral(TOLVANE_EXE), exe));
  QVERIFY(Own(exe));
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(QColor(200, 90, 40));
  QFile photo(m_dir.filePath(QStringLiteral("photos/plage.jpg")));
  QVERIFY(photo.open(QIODevice::WriteOnly));
  photo.write(MakeJpeg(picture));
  photo.close();
  m_run = {qEnvironmentVariable("TOLVANE_TEST_DISPLAY"), m_dir.path()};
  HandOverDisplayCookie();
}

// A desktop user reaches the display through the cookie their session gave them; the user made
// for the test cannot read the test's own (root's) authority file, so without a copy of its own
// an X server with access control turns the program away at start-up ("Authorization required",
// then "could not connect to display"). The copy lies beside the user's folders, written before
// the program runs, and is not among the files it writes.
void TestRunAsUser::HandOverDisplayCookie() {
  if (QStandardPaths::findExecutable(QStringLiteral("xauth")).isEmpty())
    return;
  const std::optional<QByteArray> cookie =
      RunWithInput(QStringLiteral("xauth"), {QStringLiteral("nlist"), m_run.display}, {});
  if (!cookie || cookie->trimmed().isEmpty())
    return; // the display lets every local client in
  const QString file = m_dir.filePath(QStringLiteral("xauthority"));
  QVERIFY(RunWithInput(
      QStringLiteral("xauth"),
      {QStringLiteral("-q"), QStringLiteral("-f"), file, QStringLiteral("nmerge"), QStringLiteral("-")}, *cookie));
  QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
  QVERIFY(Own(file));
  m_xauthority = file;
}

void TestRunAsUser::cleanupTestCase() {
  if (!m_madeUser)
    return;
  // The user goes once its last process (the program, or the printer's writer) has ended.
  const bool removed = QTest::qWaitFor(
      [] {
        QProcess userdel;
        userdel.start(QStringLiteral("userdel"), {kUser});
        return userdel.waitForFinished(30000) && userdel.exitCode() == 0;
      },
      20000);
  if (!removed)
    qWarning("the test user %s could not be removed", qPrintable(kUser));
}

void TestRunAsUser::printsAndKeepsOnlyItsOwnFiles() {
  const QStringList before = Entries(m_dir.path(), m_dir.path());
  const QStringList pdfsBefore = QDir(m_cups->out).entryList(QDir::Files);
  const int lastJob = LastJobId(*m_cups);

  // A desktop session's environment, nothing of the test's: the user's home and runtime
  // folder, the display, and the printer the user chose as theirs.
  QProcessEnvironment env;
  env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
  env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
  env.insert(QStringLiteral("DISPLAY"), m_run.display);
  if (!m_xauthority.isEmpty())
    env.insert(QStringLiteral("XAUTHORITY"), m_xauthority);
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  env.insert(QStringLiteral("PRINTER"), m_cups->queue);
  // A sanitized build keeps its checker's settings (the leaks of system libraries left out),
  // and the program reaches the tests' scheduler where the desktop would reach the system's.
  const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
  for (const QString &name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"),
                              QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("CUPS_SERVER")})
    if (own.contains(name))
      env.insert(name, own.value(name));
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(m_dir.filePath(QStringLiteral("photos")));
  const QString exe = m_dir.filePath(QStringLiteral("exe/tolvane"));
  if (::geteuid() == 0)
    program.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
                   QStringLiteral("--init-groups"), QStringLiteral("--"), exe, QStringLiteral("plage.jpg")});
  else
    program.start(exe, {QStringLiteral("plage.jpg")});
  QVERIFY(program.waitForStarted());
  const auto stop = qScopeGuard([&] {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
  });

  const QString window = m_run.findWindow(QStringLiteral("Tolvane de Orvanel"));
  QVERIFY(!window.isEmpty());
  // The photo is shown once its preview bears its name.
  QVERIFY(!m_run.findWindow(QStringLiteral("Aperçu de plage.jpg")).isEmpty());
  m_run.clickAt(window, 200, 150); // the keyboard goes to the window under the hand
  m_run.keys({QStringLiteral("F8")});
  QVERIFY(!m_run.findWindow(QStringLiteral("Imprimer")).isEmpty());
  m_run.keys({QStringLiteral("Return")});

  const QList<SpooledJob> jobs = WaitForJobs(*m_cups, lastJob, 1);
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].name, QStringLiteral("Tolvane imprime plage.jpg"));
  // cups-pdf writes the PDF as the user who printed.
  QString pdf;
  QVERIFY(QTest::qWaitFor(
      [&] {
        for (const QString &name : QDir(m_cups->out).entryList({QStringLiteral("*plage*.pdf")}, QDir::Files))
          if (!pdfsBefore.contains(name))
            pdf = QDir(m_cups->out).filePath(name);
        return !pdf.isEmpty();
      },
      20000));
  const auto removePdf = qScopeGuard([&] { QFile::remove(pdf); });
  QCOMPARE(OwnerOf(pdf), m_uid);

  QVERIFY(m_run.close(window));
  const QString dialog = m_run.findWindow(QStringLiteral("Enregistrement des préférences de Tolvane"));
  QVERIFY(!dialog.isEmpty());
  m_run.clickAt(dialog, 99, 316); // "Normal"
  QVERIFY(program.waitForFinished(15000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);

  // The settings, in the user's own place, and nothing else (no cache, nothing beside the
  // program, nothing in the runtime folder), all the user's.
  QStringList written;
  for (const QString &entry : Entries(m_dir.path(), m_dir.path()))
    if (!before.contains(entry))
      written.append(entry);
  const QString settings = QStringLiteral("home/.config/Orvanel/Tolvane.conf");
  // No file dialog was opened, so Qt keeps no dialog state beside them.
  const QStringList expected{QStringLiteral("home/.config"), QStringLiteral("home/.config/Orvanel"), settings};
  QVERIFY2(written == expected, qPrintable(written.join(QLatin1Char(' '))));
  for (const QString &entry : std::as_const(written))
    QVERIFY2(OwnerOf(m_dir.filePath(entry)) == m_uid, qPrintable(entry));
  QSettings stored(m_dir.filePath(settings), QSettings::NativeFormat);
  QVERIFY2(stored.childGroups().contains(QStringLiteral("ImprimeFrame")), qPrintable(stored.childGroups().join(',')));
}

QTEST_GUILESS_MAIN(TestRunAsUser)
#include "test_runasuser.moc"
