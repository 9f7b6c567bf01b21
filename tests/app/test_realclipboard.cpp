// The built program and other programs sharing the X clipboard, as a user meets them: the shown
// photo copied with Ctrl+C and read by another program, then a picture or files copied in
// another program and pasted with Ctrl+V, while the program keeps the keyboard throughout (no
// window manager takes it away). A small helper plays the other programs; the preview's title
// tells what is shown. Needs TOLVANE_TEST_DISPLAY (an X server without a window manager) and
// xdotool.
#include "pictures.h"
#include "programrun.h"
#include "realx.h"

#include <QColor>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestRealClipboard : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void pasteAfterAnotherProgramReadTheCopy_data();
  void pasteAfterAnotherProgramReadTheCopy();

private:
  QTemporaryDir m_dir;
  ProgramRun m_run;
};

void TestRealClipboard::initTestCase() {
  TOLVANE_SKIP_WITHOUT_TEST_DISPLAY();
  QVERIFY(m_dir.isValid());
  m_run = {qEnvironmentVariable("TOLVANE_TEST_DISPLAY"), m_dir.path()};
  QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exe")));
  QVERIFY(GradientPhoto(640, 480).save(m_dir.filePath(QStringLiteral("x.jpg")), "JPEG", 95));
  QImage orange(320, 240, QImage::Format_RGB32);
  orange.fill(QColor(255, 165, 0));
  QVERIFY(orange.save(m_dir.filePath(QStringLiteral("orange.png"))));
}

void TestRealClipboard::pasteAfterAnotherProgramReadTheCopy_data() {
  QTest::addColumn<QStringList>("copy");
  QTest::addColumn<QStringList>("keysBeforePaste");
  QTest::addColumn<QString>("shown");
  QTest::newRow("picture") << QStringList{"--own", "300", "200"} << QStringList{}
                           << QStringLiteral("Aperçu d'une image collée");
  // The list is emptied first (Ctrl+Shift+X) so that the pasted file, its first line, is shown.
  QTest::newRow("files copied in a file manager")
      << QStringList{"--own-files", m_dir.filePath(QStringLiteral("orange.png"))} << QStringList{"ctrl+shift+x"}
      << QStringLiteral("Aperçu de orange.png");
}

void TestRealClipboard::pasteAfterAnotherProgramReadTheCopy() {
  QFETCH(QStringList, copy);
  QFETCH(QStringList, keysBeforePaste);
  QFETCH(QString, shown);
  const QString helper = QStringLiteral(CLIPBOARD_HELPER);
  // Nothing to paste when the program starts.
  m_run.run(helper, {QStringLiteral("--clear")});

  QProcess program;
  QVERIFY(m_run.start(program, QStringLiteral(TOLVANE_EXE), {m_dir.filePath(QStringLiteral("x.jpg"))}));
  const QString window = m_run.findWindow(QStringLiteral("Tolvane de Orvanel"));
  QVERIFY(!window.isEmpty());
  QVERIFY(!m_run.findWindow(QStringLiteral("Aperçu de x.jpg")).isEmpty());
  m_run.run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

  // Ctrl+C, and another program reads the copy.
  m_run.keys({QStringLiteral("ctrl+c")});
  QVERIFY(m_run.run(helper, {QStringLiteral("--read")}).startsWith(QStringLiteral("image 640 480 ")));

  // Another program copies, and Ctrl+V takes what it copied.
  QProcess other;
  other.setProcessEnvironment(m_run.environment());
  other.start(helper, copy);
  QVERIFY(other.waitForReadyRead(10000));
  QVERIFY(other.readLine().startsWith("ready"));
  m_run.keys(keysBeforePaste + QStringList{QStringLiteral("ctrl+v")});
  const bool pasted = !m_run.findWindow(shown).isEmpty();

  other.kill();
  other.waitForFinished();
  program.kill();
  program.waitForFinished();
  QVERIFY2(pasted, qPrintable(shown));
}

QTEST_GUILESS_MAIN(TestRealClipboard)
#include "test_realclipboard.moc"
