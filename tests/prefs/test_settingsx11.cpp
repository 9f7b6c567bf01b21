// The real program on an X server, driven with real keys: F4 and F2 choose "Paysage" and
// "Image rognée" (the option controls themselves stay under the empty-list page until the list
// has an image), then "Normal" is clicked in the save-mode dialog at close. The user's settings then hold the options, and a second run,
// which loads them and saves them again at its close, keeps them.
// Needs TOLVANE_TEST_DISPLAY (an X server without a window manager) and xdotool.
#include "prefs/regpreferencesman.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsX11 : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void keysChooseOptionsThatAreKept();

private:
  QProcessEnvironment Environment() const;
  QString Run(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const;
  QString FindWindow(const QString &title) const;
  void ClickAt(const QString &window, int x, int y) const;
  void Keys(const QStringList &keys) const;
  void ExpectStored(const std::pair<const char *, qint32> (&values)[3]) const;

  QString m_display;
  QTemporaryDir m_dir;
};

void TestSettingsX11::initTestCase() {
  m_display = qEnvironmentVariable("TOLVANE_TEST_DISPLAY");
  if (m_display.isEmpty())
    QSKIP("TOLVANE_TEST_DISPLAY names no X server");
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("xdotool is missing");
  QVERIFY(m_dir.isValid());
  QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exe")));
}

QProcessEnvironment TestSettingsX11::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("TOLVANE_EXE_DIR"), m_dir.filePath(QStringLiteral("exe")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("HOME"), m_dir.path());
  return env;
}

QString TestSettingsX11::Run(const QString &program, const QStringList &arguments, int timeoutMs) const {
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

QString TestSettingsX11::FindWindow(const QString &title) const {
  const QString found = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')});
  return found.split(QLatin1Char('\n')).value(0);
}

void TestSettingsX11::ClickAt(const QString &window, int x, int y) const {
  Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                                  QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

void TestSettingsX11::Keys(const QStringList &keys) const {
  Run(QStringLiteral("xdotool"),
      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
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
  first.setProcessEnvironment(Environment());
  first.start(QStringLiteral(TOLVANE_EXE), {});
  QVERIFY(first.waitForStarted());
  const QString window = FindWindow(title);
  QVERIFY(!window.isEmpty());

  ClickAt(window, 200, 150);                          // the keyboard goes to the window under the hand
  Keys({QStringLiteral("F4"), QStringLiteral("F2")}); // "Paysage", "Image rognée"

  Run(QStringLiteral(X11CLOSE), {window});
  const QString dialog = FindWindow(QStringLiteral("Enregistrement des préférences de Tolvane"));
  QVERIFY(!dialog.isEmpty());
  ClickAt(dialog, 99, 316); // "Normal"
  QVERIFY(first.waitForFinished(10000));
  QCOMPARE(first.exitCode(), 0);
  QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("exe/Tolvane.ini"))));
  const std::pair<const char *, qint32> chosen[3] = {{"Orientation", 1}, {"Cadre", 1}, {"Copies", 1}};
  ExpectStored(chosen);

  // The next run loads them, asks nothing at its close and writes them back unchanged.
  QProcess second;
  second.setProcessEnvironment(Environment());
  second.start(QStringLiteral(TOLVANE_EXE), {});
  QVERIFY(second.waitForStarted());
  const QString again = FindWindow(title);
  QVERIFY(!again.isEmpty());
  Run(QStringLiteral(X11CLOSE), {again});
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitCode(), 0);
  ExpectStored(chosen);
}

QTEST_GUILESS_MAIN(TestSettingsX11)
#include "test_settingsx11.moc"
