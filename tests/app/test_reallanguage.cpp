// The built program speaks the user's language as the desktop sets it (LANG, LANGUAGE): English
// for an English desktop, French, its own texts, for a French one and when no language is set.
// Seen from outside on the test X server (TOLVANE_TEST_DISPLAY; skipped without it): the main
// window's title, then the save-mode question its close box asks on a first run.
#include "programrun.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestRealLanguage : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("TOLVANE_TEST_DISPLAY"))
      QSKIP("TOLVANE_TEST_DISPLAY names no X display");
  }

  void windowsInTheUsersLanguage_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language"); // LANGUAGE, empty for none
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<QString>("questionTitle");
    const QString french = QStringLiteral("Tolvane de Orvanel");
    const QString frenchQuestion = QStringLiteral("Enregistrement des préférences de Tolvane");
    const QString english = QStringLiteral("Tolvane by Orvanel");
    const QString englishQuestion = QStringLiteral("Saving the preferences of Tolvane");
    QTest::newRow("LANG=en_US.UTF-8") << "en_US.UTF-8"
                                      << "" << english << englishQuestion;
    QTest::newRow("LANG=de_DE.UTF-8") << "de_DE.UTF-8"
                                      << "" << english << englishQuestion;
    QTest::newRow("LANG=C") << "C"
                            << "" << french << frenchQuestion;
    QTest::newRow("LANG=fr_FR.UTF-8") << "fr_FR.UTF-8"
                                      << "" << french << frenchQuestion;
    QTest::newRow("LANG=en_US.UTF-8, LANGUAGE=fr:en") << "en_US.UTF-8"
                                                      << "fr:en" << french << frenchQuestion;
  }

  void windowsInTheUsersLanguage() {
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QString, windowTitle);
    QFETCH(QString, questionTitle);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("exe")));
    ProgramRun run{qEnvironmentVariable("TOLVANE_TEST_DISPLAY"), dir.path()};
    QProcessEnvironment env = run.environment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
      env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), lang);
    if (!language.isEmpty())
      env.insert(QStringLiteral("LANGUAGE"), language);

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TOLVANE_EXE));
    QVERIFY(program.waitForStarted());
    const auto stop = qScopeGuard([&] {
      if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
      }
    });
    const QString window = run.findWindow(windowTitle);
    QVERIFY2(!window.isEmpty(), qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));
    // A close box pressed while the window is still being set up goes unheard: pressed again.
    QString question;
    for (int attempt = 0; attempt < 3 && question.isEmpty(); ++attempt) {
      QVERIFY(run.close(window));
      // Found by its letters outside ASCII as any: a program in the C locale writes its old-style
      // window name (WM_NAME, which xdotool's search reads too) in Latin-1; the exact name, as
      // window managers show it (_NET_WM_NAME), is compared below.
      question = run.findWindow(
          QString(questionTitle).replace(QRegularExpression(QStringLiteral("[^ -~]")), QStringLiteral(".+")));
    }
    QVERIFY(!question.isEmpty());
    QCOMPARE(run.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), question}), questionTitle);
    run.clickAt(question, 434, 316); // "Aucun", "None": nothing is kept
    QVERIFY(program.waitForFinished(15000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }
};

QTEST_GUILESS_MAIN(TestRealLanguage)
#include "test_reallanguage.moc"
