// scripts/run.sh as users meet it, in a copy of the tree whose build step is a stand-in (it
// writes a program that says who started it): an ordinary user builds and starts the program
// as themself, and is asked for sudo only when packages are missing; root builds (as the
// clone's owner when it is a user's) and says the program is meant for a desktop user instead
// of starting it; a build folder holding another user's files is refused with a clear message.
// sudo, apt-get and, for missing packages, dpkg-query are stand-ins that say how they were
// called. Cases with two users need root (a user is made for them); the others run as the user
// running the test.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("tolvane-script");

bool WriteScript(const QString &path, const QByteArray &text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(text);
  file.close();
  return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

bool Run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestRunScript : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void runAs_data();
  void runAs();

private:
  bool m_root = ::geteuid() == 0;
  bool m_madeUser = false;
  QString m_self = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
};

void TestRunScript::initTestCase() {
  if (!m_root || ::getpwnam(kUser.toLatin1().constData()))
    return;
  QVERIFY(Run(QStringLiteral("useradd"),
              {QStringLiteral("--system"), QStringLiteral("--user-group"), QStringLiteral("--no-create-home"),
               QStringLiteral("--home-dir"), QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
               QStringLiteral("/usr/sbin/nologin"), kUser}));
  m_madeUser = true;
}

void TestRunScript::cleanupTestCase() {
  if (m_madeUser && !Run(QStringLiteral("userdel"), {kUser}))
    qWarning("the test user %s could not be removed", qPrintable(kUser));
}

void TestRunScript::runAs_data() {
  QTest::addColumn<bool>("asRoot");         // the script run by root, else by the ordinary user
  QTest::addColumn<bool>("rootsClone");     // the clone belongs to root, else to the ordinary user
  QTest::addColumn<bool>("missing");        // dpkg knows none of the packages
  QTest::addColumn<bool>("rootsBuildFile"); // root left a file in the build folder
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QStringList>("said"); // "USER" stands for the ordinary user
  QTest::addColumn<QStringList>("notSaid");

  QTest::newRow("user, nothing missing")
      << false << false << false << false << 0
      << QStringList{"Les paquets nécessaires sont déjà installés.",
                     "construit par USER avec : -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF",
                     "lancé par USER : photo.jpg"}
      << QStringList{"sudo", "apt-get"};
  QTest::newRow("user, packages missing")
      << false << false << true << false << 0
      << QStringList{"Paquets à installer : qt6-base-dev", "sudo peut demander votre mot de passe",
                     "sudo appelé : ./scripts/deps.sh --run", "construit par USER", "lancé par USER : photo.jpg"}
      // Only what running needs: no test tools, no benchmarks or tests built.
      << QStringList{"apt-get appelé", "weston",      "lintian", "avahi-daemon",
                     "clang",          "imagemagick", "xvfb",    "TOLVANE_BUILD_TESTS=ON"};
  QTest::newRow("user, root's file in the build folder")
      << false << false << false << true << 1
      << QStringList{"Le dossier build contient des fichiers d'un autre utilisateur (root)", "sudo rm -rf build"}
      << QStringList{"construit par", "lancé par"};
  QTest::newRow("root on its own clone") << true << true << false << false << 0
                                         << QStringList{"construit par root", "il n'est pas lancé", "pas par root"}
                                         << QStringList{"lancé par", "sudo"};
  QTest::newRow("root on a user's clone")
      << true << false << false << false << 0
      << QStringList{"Construction sous le nom de USER", "construit par USER", "il n'est pas lancé"}
      << QStringList{"lancé par", "construit par root"};
  QTest::newRow("root, packages missing")
      << true << true << true << false << 0
      << QStringList{"apt-get appelé : update", "apt-get appelé : install -y --no-install-recommends qt6-base-dev",
                     "construit par root"}
      << QStringList{"sudo appelé", "lancé par"};
}

void TestRunScript::runAs() {
  QFETCH(bool, asRoot);
  QFETCH(bool, rootsClone);
  QFETCH(bool, missing);
  QFETCH(bool, rootsBuildFile);
  QFETCH(int, exitCode);
  QFETCH(QStringList, said);
  QFETCH(QStringList, notSaid);
  const bool twoUsers = asRoot || rootsClone || rootsBuildFile;
  if (twoUsers && !m_root)
    QSKIP("needs root, to run as two users");
  const QString user = m_root ? kUser : m_self;

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QVERIFY(QFile::setPermissions(
      dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
  const QString tree = dir.filePath(QStringLiteral("clone"));
  const QString bin = dir.filePath(QStringLiteral("bin"));
  QVERIFY(QDir().mkpath(tree + QStringLiteral("/scripts")));
  QVERIFY(QDir().mkpath(bin));
  for (const char *script : {"run.sh", "deps.sh", "buildowner.sh"})
    QVERIFY(QFile::copy(QStringLiteral(SOURCE_DIR "/scripts/") + QString::fromLatin1(script),
                        tree + QStringLiteral("/scripts/") + QString::fromLatin1(script)));
  QVERIFY(WriteScript(tree + QStringLiteral("/scripts/build.sh"), R"sh(#!/bin/sh
set -eu
cd "$(dirname "$0")/.."
mkdir -p build/src/app
printf '#!/bin/sh\necho "lancé par $(id -un) : $*"\n' >build/src/app/tolvane
chmod +x build/src/app/tolvane
echo "construit par $(id -un) avec : $*"
)sh"));
  QVERIFY(WriteScript(bin + QStringLiteral("/sudo"), "#!/bin/sh\necho \"sudo appelé : $*\"\n"));
  QVERIFY(WriteScript(bin + QStringLiteral("/apt-get"), "#!/bin/sh\necho \"apt-get appelé : $*\"\n"));
  if (missing)
    QVERIFY(WriteScript(bin + QStringLiteral("/dpkg-query"), "#!/bin/sh\nexit 1\n"));
  if (rootsBuildFile) {
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/build")));
    QFile file(tree + QStringLiteral("/build/CMakeCache.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  if (!rootsClone && m_root) {
    QVERIFY(Run(QStringLiteral("chown"), {QStringLiteral("-R"), user + QLatin1Char(':') + user, tree}));
    if (rootsBuildFile)
      QVERIFY(
          Run(QStringLiteral("chown"), {QStringLiteral("root:root"), tree + QStringLiteral("/build/CMakeCache.txt")}));
  }

  QProcessEnvironment env;
  env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/sbin:/usr/bin:/sbin:/bin"));
  env.insert(QStringLiteral("HOME"), dir.path());
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  QProcess script;
  script.setProcessEnvironment(env);
  script.setProcessChannelMode(QProcess::MergedChannels);
  const QString run = tree + QStringLiteral("/scripts/run.sh");
  if (m_root && !asRoot)
    script.start(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user, QStringLiteral("--init-groups"),
                  QStringLiteral("--"), run, QStringLiteral("photo.jpg")});
  else
    script.start(run, {QStringLiteral("photo.jpg")});
  QVERIFY(script.waitForFinished(60000));
  const QString output = QString::fromUtf8(script.readAll());
  QVERIFY2(script.exitCode() == exitCode, qPrintable(output));
  for (QString text : said) {
    text.replace(QLatin1String("USER"), user);
    QVERIFY2(output.contains(text), qPrintable(text + QStringLiteral("\n--- said:\n") + output));
  }
  for (QString text : notSaid) {
    text.replace(QLatin1String("USER"), user);
    QVERIFY2(!output.contains(text), qPrintable(text + QStringLiteral("\n--- said:\n") + output));
  }
}

QTEST_GUILESS_MAIN(TestRunScript)
#include "test_runscript.moc"
