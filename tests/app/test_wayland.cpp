// The program in a Wayland session, on a compositor of the test's own (weston's headless
// backend, on a socket of its own in a runtime folder of its own, stopped by its pid at the
// end). The program started as a desktop starts it chooses Wayland by itself and names its
// windows there; in this test's own process, on the Wayland platform, a photo dropped on the
// window is shown in the preview, the keypad keys zoom it, it prints to cups-pdf and the window
// closes with the save-mode question answered. Skipped without weston.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "pagecontrols.h"
#include "prefs/saveprefsform.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "printcups.h"
#include "programwindow.h"
#include "testfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

extern char **environ;

namespace {

// weston on its headless backend, for the life of the test.
class Compositor {
public:
  Compositor() {
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()) {
      m_missing = QStringLiteral("weston is missing (scripts/deps.sh installs it)");
      return;
    }
    // Wayland wants its runtime folder private.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_socket = QStringLiteral("tolvane-test-%1").arg(::getpid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    const QByteArray socketArg = "--socket=" + m_socket.toLatin1();
    const QByteArray log = QFile::encodeName(m_runtime.filePath(QStringLiteral("weston.log")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char *argv[] = {"weston", "--backend=headless-backend.so", socketArg.constData(), "--idle-time=0", nullptr};
    const int failed = posix_spawnp(&m_pid, "weston", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
      m_pid = 0;
      m_missing = QStringLiteral("weston did not start");
      return;
    }
    const QString socket = m_runtime.filePath(m_socket);
    for (int i = 0; i < 200 && !QFile::exists(socket); ++i)
      ::usleep(50000);
    if (!QFile::exists(socket))
      m_missing = QStringLiteral("weston made no socket: ") + QString::fromLocal8Bit(Log());
  }
  ~Compositor() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  QString missing() const { return m_missing; }
  QString socket() const { return m_socket; }
  QString runtime() const { return m_runtime.path(); }
  QByteArray Log() const {
    QFile file(m_runtime.filePath(QStringLiteral("weston.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

private:
  QTemporaryDir m_runtime;
  QString m_socket;
  QString m_missing;
  pid_t m_pid = 0;
};

Compositor *g_compositor = nullptr;

void AnswerNormal() {
  auto *timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    if (auto *dialog = qobject_cast<TSavePrefsForm *>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      QTest::mouseClick(dialog->NormalBtn(), Qt::LeftButton);
    }
  });
  timer->start(10);
}

} // namespace

class TestWayland : public QObject {
  Q_OBJECT
  QTranslator m_french;
  QTemporaryDir m_photos;

private slots:
  void initTestCase();
  void startsNativelyAndNamesItsWindows();
  void previewZoomPrintAndClose();

private:
  QString Photo() const { return m_photos.filePath(QStringLiteral("mer.jpg")); }
};

void TestWayland::initTestCase() {
  if (!g_compositor->missing().isEmpty())
    QSKIP(qPrintable(g_compositor->missing()));
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
  SetUpApplication(m_french);
  QVERIFY(m_photos.isValid());
  QImage picture(90, 60, QImage::Format_RGB32);
  picture.fill(QColor(40, 110, 190));
  QFile file(Photo());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(MakeJpeg(picture));
}

void TestWayland::startsNativelyAndNamesItsWindows() {
  // A Wayland session as the desktop gives it: no X display, no platform chosen for Qt.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  env.insert(QStringLiteral("WAYLAND_DISPLAY"), g_compositor->socket());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), g_compositor->runtime());
  // What the program asks of the compositor, as libwayland prints it.
  env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
  env.insert(QStringLiteral("TOLVANE_TEST_LIST_AND_QUIT"), QStringLiteral("1"));
  env.insert(QStringLiteral("TOLVANE_EXE_DIR"), m_photos.filePath(QStringLiteral("exe")));
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TOLVANE_EXE), {Photo()});
  QVERIFY(program.waitForFinished(30000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  QVERIFY2(program.exitCode() == 0, qPrintable(log.right(3000)));
  QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).trimmed(), Photo());
  // Its windows are the compositor's own, with their titles and the menu entry's name.
  QVERIFY2(log.contains(QLatin1String(".set_title(\"Tolvane de Orvanel\")")), qPrintable(log.right(2000)));
  QVERIFY2(log.contains(QLatin1String(".set_app_id(\"fr.orvanel.tolvane\")")), qPrintable(log.right(2000)));
  QVERIFY2(log.contains(QStringLiteral(".set_title(\"Aperçu de mer.jpg\")")), qPrintable(log.right(2000)));
}

void TestWayland::previewZoomPrintAndClose() {
  const auto cups = CupsSetup::fromEnvironment();
  auto *program = new ProgramWindow;
  TImprimeFrame *page = program->page;
  QSignalSpy ended(&page->List(), &TFichierListbox::OpenEnd);
  page->FilesDropped(CommandLineDrop({Photo()}, QDir::currentPath()));
  QVERIFY(ended.wait(10000));
  TApercuForm *preview = program->form.Apercu;
  QTRY_VERIFY(preview->isVisible());
  QTRY_COMPARE(preview->windowTitle(), QStringLiteral("Aperçu de mer.jpg"));
  QVERIFY(QTest::qWaitForWindowExposed(preview));

  // The keypad keys, as the platform hands them to the window that has the keyboard.
  QWindow *window = program->form.windowHandle();
  QTest::keyClick(window, Qt::Key_Plus, Qt::KeypadModifier);
  QTRY_COMPARE(program->state.Zoom, 1.2f);
  QTest::keyClick(window, Qt::Key_Plus, Qt::KeypadModifier);
  QTRY_COMPARE(program->state.Zoom, 1.4f);
  QTest::keyClick(preview->windowHandle(), Qt::Key_Minus, Qt::KeypadModifier);
  QTRY_COMPARE(program->state.Zoom, 1.2f);
  // The keys of the main keyboard are not the zoom keys.
  QTest::keyClick(window, Qt::Key_Minus);
  QTest::qWait(100);
  QCOMPARE(program->state.Zoom, 1.2f);

  if (cups) {
    const int index = Control<QComboBox>(*page, "cbImprimantes")->findText(cups->queue);
    QVERIFY(index >= 0);
    Control<QComboBox>(*page, "cbImprimantes")->setCurrentIndex(index);
    emit Control<QComboBox>(*page, "cbImprimantes")->activated(index);
    Control<QCheckBox>(*page, "cbProprietes")->click(); // print at once, without the printer's dialog
    const int before = LastJobId(*cups);
    program->command("aiImprimer")->trigger();
    const QList<SpooledJob> jobs = WaitForJobs(*cups, before, 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].name, QStringLiteral("Tolvane imprime mer.jpg"));
    const auto pdf = ReadPdf(jobs[0].pdfPath);
    QVERIFY(pdf);
    QCOMPARE(pdf->images.size(), 1);
  } else {
    qWarning("no CUPS queues for the tests: the print is not tried");
  }

  AnswerNormal();
  QVERIFY(program->form.close());
  QTRY_VERIFY(!preview->isVisible());
  delete program;
}

int main(int argc, char **argv) {
  Compositor compositor;
  g_compositor = &compositor;
  if (compositor.missing().isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("WAYLAND_DISPLAY", compositor.socket().toLatin1());
    qunsetenv("DISPLAY");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  TestWayland test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_wayland.moc"
