// The real program on an X server: the first run asks at closing, "Portable" writes the ini
// file beside the (stand-in) executable folder, and the next run closes without asking.
// Needs TOLVANE_TEST_DISPLAY (an X server without a window manager) and xdotool.
#include "prefs/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestFirstRun : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void firstRunAsksThenPortableRunDoesNot();

private:
  QProcessEnvironment Environment() const;
  // Runs a helper to its end and answers its output, trimmed.
  QString Run(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const;
  QString FindWindow(const QString &title) const;

  QString m_display;
  QTemporaryDir m_dir;
};

void TestFirstRun::initTestCase() {
  m_display = qEnvironmentVariable("TOLVANE_TEST_DISPLAY");
  if (m_display.isEmpty()) {
    QSKIP("TOLVANE_TEST_DISPLAY names no X server");
  }
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
    QSKIP("xdotool is missing");
  }
  QVERIFY(m_dir.isValid());
}

QProcessEnvironment TestFirstRun::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("TOLVANE_EXE_DIR"), m_dir.filePath(QStringLiteral("exe")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("HOME"), m_dir.path());
  return env;
}

QString TestFirstRun::Run(const QString &program, const QStringList &arguments, int timeoutMs) const {
  QProcess process;
  process.setProcessEnvironment(Environment());
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return QString();
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString TestFirstRun::FindWindow(const QString &title) const {
  const QString found = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')});
  return found.split(QLatin1Char('\n')).value(0);
}

void TestFirstRun::firstRunAsksThenPortableRunDoesNot() {
  QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exe")));
  const QString dialogTitle = QStringLiteral("Enregistrement des préférences de Tolvane");
  const QString iniFile = m_dir.filePath(QStringLiteral("exe/Tolvane.ini"));

  QProcess first;
  first.setProcessEnvironment(Environment());
  first.start(QStringLiteral(TOLVANE_EXE), {});
  QVERIFY(first.waitForStarted());
  const QString window = FindWindow(QStringLiteral("Tolvane de Orvanel"));
  QVERIFY(!window.isEmpty());

  // The dialog's close box keeps the program open.
  Run(QStringLiteral(X11CLOSE), {window});
  QString dialog = FindWindow(dialogTitle);
  QVERIFY(!dialog.isEmpty());
  Run(QStringLiteral(X11CLOSE), {dialog});
  QVERIFY(!first.waitForFinished(1000));

  // Asked again, "Portable" ends the program and writes the file.
  Run(QStringLiteral(X11CLOSE), {window});
  dialog = FindWindow(dialogTitle);
  QVERIFY(!dialog.isEmpty());
  Run(QStringLiteral("xdotool"),
      {QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("266"), QStringLiteral("316"),
       QStringLiteral("click"), QStringLiteral("1")});
  QVERIFY(first.waitForFinished(10000));
  QCOMPARE(first.exitCode(), 0);

  QFile file(iniFile);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.startsWith("\xFF\xFE[\0]\0\r\0\n\0"));
  QVERIFY(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
  const QStringList lines = DecodeIniLines(bytes);
  QCOMPARE(lines.value(0), QStringLiteral("[]"));
  QCOMPARE(lines.value(1), QStringLiteral("Version=Tolvane 3.1.1 fr de Orvanel"));
  QVERIFY2(QRegularExpression(QStringLiteral("^Dernière Sauvegarde=\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
               .match(lines.value(2))
               .hasMatch(),
           qPrintable(lines.value(2)));
  QCOMPARE(lines.value(3), QStringLiteral("ExeName=") + m_dir.filePath(QStringLiteral("exe/")) +
                               QFileInfo(QStringLiteral(TOLVANE_EXE)).fileName());
  QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("config/Orvanel/Tolvane.conf"))));

  // The next run finds the ini file and closes without asking.
  QProcess second;
  second.setProcessEnvironment(Environment());
  second.start(QStringLiteral(TOLVANE_EXE), {});
  QVERIFY(second.waitForStarted());
  const QString again = FindWindow(QStringLiteral("Tolvane de Orvanel"));
  QVERIFY(!again.isEmpty());
  Run(QStringLiteral(X11CLOSE), {again});
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(QFile::exists(iniFile));
}

QTEST_GUILESS_MAIN(TestFirstRun)
#include "test_firstrun.moc"
