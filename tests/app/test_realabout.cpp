// The about page driven by real keys and mouse on an X server of its own (TOLVANE_TEST_DISPLAY;
// skipped without it): F1 shows it and gives the window its size back, and choosing the portable
// mode there then quitting with CTRL+Q writes the ini file without asking.
#include "app/aproposframe.h"
#include "app/mainwindow.h"
#include "prefs/morvekpreferences.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "programdisplay.h"
#include "programwindow.h"
#include "realx.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestRealAbout : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { TOLVANE_SKIP_WITHOUT_TEST_DISPLAY(); }

  void f1ThenPortableModeAndQuit() {
    ProgramWindow program(QPoint(50, 50));
    TForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(form.winId())}));
    QTRY_VERIFY(form.isActiveWindow());
    TAproposFrame &page = *form.AproposFrame;

    // F1 shows the page with its client area; the shortcut tab lists "Imprimer Tous".
    QVERIFY(PressKey(QStringLiteral("F1")));
    QTRY_VERIFY(page.isVisible());
    QTRY_COMPARE(form.size(), QSize(759, 534));
    QTabBar *tabs = page.PageControl1->tabBar();
    QVERIFY(ClickAt(tabs->mapToGlobal(tabs->tabRect(1).center())));
    QTRY_COMPARE(page.PageControl1->currentIndex(), 1);
    QTableWidget *list = page.ValueListEditor1;
    const QList<QTableWidgetItem *> found = list->findItems(QStringLiteral("Imprimer Tous"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QCOMPARE(list->item(found[0]->row(), 1)->text(), QStringLiteral("CTRL+F8"));

    // F1 again gives the window its width back.
    QVERIFY(PressKey(QStringLiteral("F1")));
    QTRY_VERIFY(!page.isVisible());
    QTRY_COMPARE(form.size(), QSize(400, 640));

    // The portable mode, chosen with the mouse, applies at once; CTRL+Q then quits without a
    // question and writes the ini file. A question left open would be closed (and the test fail).
    QVERIFY(PressKey(QStringLiteral("F1")));
    QTRY_VERIFY(page.isVisible());
    QVERIFY(ClickAt(tabs->mapToGlobal(tabs->tabRect(0).center())));
    QTRY_COMPARE(page.PageControl1->currentIndex(), 0);
    QRadioButton *portable = page.rgPrefs->findChildren<QRadioButton *>().value(1);
    QVERIFY(portable);
    QCOMPARE(portable->text(), QStringLiteral("Mode portable (clé USB)"));
    QVERIFY(ClickAt(portable->mapToGlobal(QPoint(6, portable->height() / 2))));
    QTRY_COMPARE(form.gp->Mode(), TSavePreferences::spPortable);
    bool asked = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &form, [&] {
      if (QWidget *dialog = QApplication::activeModalWidget()) {
        asked = true;
        dialog->close();
      }
    });
    watch.start(200);
    QVERIFY(PressKey(QStringLiteral("ctrl+q")));
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(!asked);
    QVERIFY(QFile::exists(program.places.filePath(QStringLiteral("Tolvane.ini"))));
  }
};

TOLVANE_PROGRAM_DISPLAY_MAIN(QApplication, TestRealAbout)

#include "test_realabout.moc"
