// The real program on an X server: the first run asks at closing, "Portable" writes the ini
// file beside the (stand-in) executable folder, and the next run closes without asking.
// Needs TOLVANE_TEST_DISPLAY (an X server without a window manager) and xdotool.
#include "inistamp.h"
#include "prefs/inifile.h"
#include "programrun.h"
#include "realx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestFirstRun : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void firstRunAsksThenPortableRunDoesNot();

private:
  QTemporaryDir m_dir;
  ProgramRun m_run;
};

void TestFirstRun::initTestCase() {
  TOLVANE_SKIP_WITHOUT_TEST_DISPLAY();
  QVERIFY(m_dir.isValid());
  m_run = {qEnvironmentVariable("TOLVANE_TEST_DISPLAY"), m_dir.path()};
}

void TestFirstRun::firstRunAsksThenPortableRunDoesNot() {
  QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exe")));
  const QString dialogTitle = QStringLiteral("Enregistrement des préférences de Tolvane");
  const QString iniFile = m_dir.filePath(QStringLiteral("exe/Tolvane.ini"));

  QProcess first;
  QVERIFY(m_run.start(first, QStringLiteral(TOLVANE_EXE)));
  const QString window = m_run.findWindow(QStringLiteral("Tolvane de Orvanel"));
  QVERIFY(!window.isEmpty());

  // The dialog's close box keeps the program open.
  QVERIFY(m_run.close(window));
  QString dialog = m_run.findWindow(dialogTitle);
  QVERIFY(!dialog.isEmpty());
  QVERIFY(m_run.close(dialog));
  QVERIFY(!first.waitForFinished(1000));

  // Asked again, "Portable" ends the program and writes the file.
  QVERIFY(m_run.close(window));
  dialog = m_run.findWindow(dialogTitle);
  QVERIFY(!dialog.isEmpty());
  m_run.clickAt(dialog, 266, 316); // "Portable"
  QVERIFY(first.waitForFinished(10000));
  QCOMPARE(first.exitCode(), 0);

  QFile file(iniFile);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.startsWith("\xFF\xFE[\0]\0\r\0\n\0"));
  QVERIFY(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
  const QStringList lines = DecodeIniLines(bytes);
  const QString stamp = IniStampMismatch(
      lines, m_dir.filePath(QStringLiteral("exe/")) + QFileInfo(QStringLiteral(TOLVANE_EXE)).fileName());
  QVERIFY2(stamp.isEmpty(), qPrintable(stamp));
  QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("config/Orvanel/Tolvane.conf"))));

  // The next run finds the ini file and closes without asking.
  QProcess second;
  QVERIFY(m_run.start(second, QStringLiteral(TOLVANE_EXE)));
  const QString again = m_run.findWindow(QStringLiteral("Tolvane de Orvanel"));
  QVERIFY(!again.isEmpty());
  QVERIFY(m_run.close(again));
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(QFile::exists(iniFile));
}

QTEST_GUILESS_MAIN(TestFirstRun)
#include "test_firstrun.moc"
