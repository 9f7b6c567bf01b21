// The folder box with the real folder dialog, under an X server of its own (TOLVANE_TEST_DISPLAY;
// skipped without it): xdotool clicks the browse button, types the folder's path into the
// dialog and presses Return, as a user's hand would.
#include "realx.h"
#include "widgets/widedialogedit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TestRealFolderDialog : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { TOLVANE_SKIP_WITHOUT_TEST_DISPLAY(); }

  void folderChosenWithKeys() {
    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("Mes Photos"));
    QVERIFY(QDir().mkpath(photos));

    QWidget page;
    page.setWindowFlag(Qt::FramelessWindowHint);
    page.setGeometry(100, 100, 260, 60);
    TWideDirectoryEdit box(&page);
    box.setGeometry(16, 20, 209, 21);
    box.SetDialogTitle(QStringLiteral("Choisir un dossier"));
    box.SetFolder(dir.path());
    QStringList after;
    box.SetOnAfterDialog([&after](QObject *, const QString &folder) { after << folder; });
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // One script: the dialog runs its own loop once the button is clicked. Should the dialog
    // stay open, it is closed after a while so the test fails instead of hanging.
    QTimer::singleShot(30000, [] {
      if (QWidget *dialog = QApplication::activeModalWidget())
        dialog->close();
    });
    const QPoint button = box.TntSpeedButton->mapToGlobal(box.TntSpeedButton->rect().center());
    QProcess xdotool;
    xdotool.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("xdotool mousemove %1 %2 click 1 search --sync --onlyvisible --name "
                                  "'^Choisir un dossier$' windowfocus --sync sleep 0.5 type --delay 30 \"$1\" && "
                                  "sleep 0.5 && xdotool key Return")
                       .arg(button.x())
                       .arg(button.y()),
                   QStringLiteral("sh"), photos});
    QVERIFY(xdotool.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(after.size(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 20000);
    QCOMPARE(after.value(0), photos + QLatin1Char('/'));
    QCOMPARE(box.Folder(), photos + QLatin1Char('/'));
    QCOMPARE(box.TntEdit->text(), photos + QLatin1Char('/'));
  }
};

int main(int argc, char **argv) {
  UseTestDisplay(true); // Qt's own dialog, the same on every desktop
  QApplication app(argc, argv);
  TestRealFolderDialog test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_realfolderdialog.moc"
