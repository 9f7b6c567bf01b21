// Real drags between programs: a folder dropped from another program onto the main window,
// and selected entries dragged out of the list into another program; under an X server of its
// own (scripts/test.sh starts Xvfb and names it in TOLVANE_TEST_DISPLAY; skipped without it).
// xdotool drives the mouse; a small helper program is the drag source.
#include "app/mainwindow.h"
#include "fichierlistboxseam.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "programdisplay.h"
#include "programwindow.h"
#include "realx.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Waits until the helper program says its window is on the screen, ten seconds at most.
bool HelperReady(QProcess &helper) {
  QDeadlineTimer deadline(10000);
  while (!helper.canReadLine()) {
    if (deadline.hasExpired() || helper.state() == QProcess::NotRunning)
      return false;
    helper.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
  }
  return helper.readLine().startsWith("ready");
}

} // namespace

class TestRealDrag : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { TOLVANE_SKIP_WITHOUT_TEST_DISPLAY(); }

  void dropFolderOnMainWindow() {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Vacances"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/plage/soir")));
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const char *name : {"plage/Zèbre.jpg", "b.PNG", "plage/soir/a.bmp", "Coucher.jpeg"})
      QVERIFY(picture.save(root + QLatin1Char('/') + QString::fromUtf8(name)));
    for (const char *name : {"notes.txt", "plage/film.mp4", "sans extension"}) {
      QFile f(root + QLatin1Char('/') + QString::fromUtf8(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A link from deep inside back to the dropped folder: never entered.
    QVERIFY(QFile::link(root, root + QStringLiteral("/plage/soir/retour")));

    ProgramWindow program(QPoint(400, 100));
    TForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TFichierListbox *list = &form.ImprimeFrame->List();
    QSignalSpy end(list, &TFichierListbox::OpenEnd);

    QProcess source;
    source.start(QStringLiteral(DRAG_SOURCE_HELPER), {QStringLiteral("50"), QStringLiteral("100"), root});
    QVERIFY(HelperReady(source));

    // Press in the helper's window, pull out of it, release over the picture area.
    const QPoint target = form.mapToGlobal(QPoint(200, 150));
    QVERIFY(DragWithMouse(QPoint(100, 150), target));
    QTRY_COMPARE_WITH_TIMEOUT(end.size(), 1, 10000);
    source.kill();
    source.waitForFinished();

    QCOMPARE(end[0][0].toInt(), 4);
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
      names.append(list->entryAt(i)->Name());
    QCOMPARE(names, QStringList({"a.bmp", "b.PNG", "Coucher.jpeg", "Zèbre.jpg"}));
    QVERIFY(list->isVisible());
    QCOMPARE(form.width(), 640);
    QVERIFY(form.ImprimeFrame->Shown().Current());
    QCOMPARE(form.ImprimeFrame->Shown().Current()->Name(), QStringLiteral("a.bmp"));
    QCOMPARE(Control<QLabel>(*form.ImprimeFrame, "nomlabel")->text(), QStringLiteral("a.bmp"));
  }

  void dragOutOfTheList() {
    QTemporaryDir dir;
    QStringList paths;
    for (const char *name : {"un.jpg", "deux.jpg", "trois.jpg"}) {
      paths.append(dir.filePath(QString::fromUtf8(name)));
      QFile f(paths.last());
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TFichierListbox list;
    list.setWindowFlag(Qt::FramelessWindowHint);
    list.setGeometry(700, 100, 209, 200);
    for (const QString &p : paths)
      list.AddFile(p); // lines: deux, trois, un
    FichierListboxTestSeam::SetSelected(list, 1, true);
    FichierListboxTestSeam::SetSelected(list, 2, true);
    FichierListboxTestSeam::SetSelected(list, 0, false);
    list.setItemIndex(1);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    QProcess target;
    target.start(QStringLiteral(DRAG_SOURCE_HELPER),
                 {QStringLiteral("--target"), QStringLiteral("50"), QStringLiteral("100")});
    QVERIFY(HelperReady(target));

    // Press on the second line (selected), pull it out over the other program, release.
    const QPoint from = list.viewport()->mapToGlobal(QPoint(40, TFichierListbox::kItemHeight + 8));
    const QPoint to(150, 200);
    QVERIFY(DragWithMouse(from, to));
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += target.readAll()).contains("end\n"), 10000);
    target.kill();
    target.waitForFinished();
    const QList<QByteArray> lines = out.split('\n');
    const qsizetype at = lines.indexOf("drop");
    QVERIFY(at >= 0);
    // The selected entries, in line order.
    QCOMPARE(QString::fromUtf8(lines.value(at + 1)), paths[2]);
    QCOMPARE(QString::fromUtf8(lines.value(at + 2)), paths[0]);
    QCOMPARE(lines.value(at + 3), QByteArray("end"));
    QCOMPARE(list.count(), 3); // copied, not taken away
  }
};

TOLVANE_PROGRAM_DISPLAY_MAIN(QApplication, TestRealDrag)

#include "test_realdrag.moc"
