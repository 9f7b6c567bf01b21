// The built program started and ended again and again on the test X server, as a user opens it
// from the menu (no photo) and with a photo from "Open with": every start reaches the display,
// shows its window and ends by itself with status 0. The platform is the one the program picks
// itself (QT_QPA_PLATFORM unset), as on a desktop. A start that fails says what the program
// wrote and how it ended, and how many clients the X server had then.
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts of each kind: with a photo, and with only an empty folder.
constexpr int kStartsOfEachKind = 25;

struct Start {
  bool ok = false;
  QString report; // what went wrong, with the program's output
};

} // namespace

class TestManyStarts : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void everyStartShowsItsWindowAndEnds();

private:
  QProcessEnvironment Environment() const;
  Start StartOnce(const QStringList &arguments, const QByteArray &expected, bool listAndQuit) const;
  // The X server's clients, as xlsclients counts those with a window; -1 without it.
  int XClients() const;

  QTemporaryDir m_dir;
  QString m_display;
};

void TestManyStarts::initTestCase() {
  m_display = qEnvironmentVariable("TOLVANE_TEST_DISPLAY");
  if (m_display.isEmpty())
    QSKIP("TOLVANE_TEST_DISPLAY names no X display");
  QVERIFY(m_dir.isValid());
  QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exe")));
  QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("vide")));
  QImage picture(320, 240, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  QFile photo(m_dir.filePath(QStringLiteral("plage.jpg")));
  QVERIFY(photo.open(QIODevice::WriteOnly));
  photo.write(MakeJpeg(picture));
}

QProcessEnvironment TestManyStarts::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("DISPLAY"), m_display);
  env.insert(QStringLiteral("TOLVANE_EXE_DIR"), m_dir.filePath(QStringLiteral("exe")));
  env.insert(QStringLiteral("HOME"), m_dir.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
  return env;
}

int TestManyStarts::XClients() const {
  if (QStandardPaths::findExecutable(QStringLiteral("xlsclients")).isEmpty())
    return -1;
  QProcess xlsclients;
  xlsclients.start(QStringLiteral("xlsclients"), {QStringLiteral("-display"), m_display});
  if (!xlsclients.waitForFinished(10000) || xlsclients.exitCode() != 0)
    return -1;
  return int(xlsclients.readAllStandardOutput().count('\n'));
}

Start TestManyStarts::StartOnce(const QStringList &arguments, const QByteArray &expected, bool listAndQuit) const {
  QProcessEnvironment env = Environment();
  // Either ends the program by itself: once the photo is painted, or once the folder is read.
  env.insert(listAndQuit ? QStringLiteral("TOLVANE_TEST_LIST_AND_QUIT") : QStringLiteral("TOLVANE_BENCH_SHOWN"),
             QStringLiteral("1"));
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(m_dir.path());
  program.start(QStringLiteral(TOLVANE_EXE), arguments);
  const bool ended = program.waitForFinished(60000);
  if (!ended) {
    program.kill();
    program.waitForFinished();
  }
  const QByteArray out = program.readAllStandardOutput();
  Start start;
  start.ok = ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0 && out == expected;
  if (!start.ok)
    start.report =
        QStringLiteral("%1 %2, status %3 (%4), X clients %5\nout: %6\nerr: %7")
            .arg(QStringLiteral(TOLVANE_EXE), arguments.join(QLatin1Char(' ')), QString::number(program.exitCode()),
                 !ended                                         ? QStringLiteral("did not end")
                 : program.exitStatus() == QProcess::NormalExit ? QStringLiteral("ended")
                                                                : QStringLiteral("crashed"),
                 QString::number(XClients()), QString::fromLocal8Bit(out),
                 QString::fromLocal8Bit(program.readAllStandardError()));
  return start;
}

void TestManyStarts::everyStartShowsItsWindowAndEnds() {
  QStringList failures;
  for (int i = 0; i < kStartsOfEachKind; ++i) {
    for (const bool withPhoto : {true, false}) {
      const Start start = withPhoto ? StartOnce({QStringLiteral("plage.jpg")}, "shown\n", false)
                                    : StartOnce({QStringLiteral("vide")}, QByteArray(), true);
      if (!start.ok)
        failures.append(start.report);
    }
  }
  QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 of %2 starts failed:\n%3")
                                              .arg(failures.size())
                                              .arg(2 * kStartsOfEachKind)
                                              .arg(failures.join(QLatin1Char('\n')))));
}

QTEST_GUILESS_MAIN(TestManyStarts)
#include "test_manystarts.moc"
