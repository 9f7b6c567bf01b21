// The real program on an X server, driven with real keys: F4 and F2 choose "Paysage" and
// "Image rognée" (the option controls themselves stay under the empty-list page until the list
// has an image), then "Normal" is clicked in the save-mode dialog at close. The user's settings then hold the options, and a second run,
// which loads them and saves them again at its close, keeps them.
// Needs TOLVANE_TEST_DISPLAY (an X server without a window manager) and xdotool.
#include "prefs/regpreferencesman.h"
#include "programrun.h"
#include "realx.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsX11 : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void keysChooseOptionsThatAreKept();

private:
  void ExpectStored(const std::pair<const char *, qint32> (&values)[3]) const;

  QTemporaryDir m_dir;
  ProgramRun m_run;
};

void TestSettingsX11::initTestCase() {
  TOLVANE_SKIP_WITHOUT_TEST_DISPLAY();
  QVERIFY(m_dir.isValid());
  QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exe")));
  m_run = {qEnvironmentVariable("TOLVANE_TEST_DISPLAY"), m_dir.path()};
}

void TestSettingsX11::ExpectStored(const std::pair<const char *, qint32> (&values)[3]) const {
  TRegPreferencesMan store(TUserSettingsLocation(m_dir.filePath(QStringLiteral("config"))), QStringLiteral("Tolvane"),
                           false);
  QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), false));
  for (const auto &[name, expected] : values) {
    qint32 value = -1;
    QVERIFY2(store.ReadInteger(QString::fromLatin1(name), value), name);
    QCOMPARE(value, expected);
  }
}

void TestSettingsX11::keysChooseOptionsThatAreKept() {
  const QString title = QStringLiteral("Tolvane de Orvanel");
  QProcess first;
  QVERIFY(m_run.start(first, QStringLiteral(TOLVANE_EXE)));
  const QString window = m_run.findWindow(title);
  QVERIFY(!window.isEmpty());

  m_run.clickAt(window, 200, 150);                          // the keyboard goes to the window under the hand
  m_run.keys({QStringLiteral("F4"), QStringLiteral("F2")}); // "Paysage", "Image rognée"

  QVERIFY(m_run.close(window));
  const QString dialog = m_run.findWindow(QStringLiteral("Enregistrement des préférences de Tolvane"));
  QVERIFY(!dialog.isEmpty());
  m_run.clickAt(dialog, 99, 316); // "Normal"
  QVERIFY(first.waitForFinished(10000));
  QCOMPARE(first.exitCode(), 0);
  QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("exe/Tolvane.ini"))));
  const std::pair<const char *, qint32> chosen[3] = {{"Orientation", 1}, {"Cadre", 1}, {"Copies", 1}};
  ExpectStored(chosen);

  // The next run loads them, asks nothing at its close and writes them back unchanged.
  QProcess second;
  QVERIFY(m_run.start(second, QStringLiteral(TOLVANE_EXE)));
  const QString again = m_run.findWindow(title);
  QVERIFY(!again.isEmpty());
  QVERIFY(m_run.close(again));
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitCode(), 0);
  ExpectStored(chosen);
}

QTEST_GUILESS_MAIN(TestSettingsX11)
#include "test_settingsx11.moc"
