// The preview and the print jobs as the main window and the print page wire them: the print
// button's look after the printer-properties box, the preview's commands, shortcuts, context
// menu and the wheel over the main window, and a print through the page's own controls.
#include "app/mainwindow.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/printjobs.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "printcups.h"
#include "programwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// Sends one wheel turn to the middle of `w`, with local and global positions that agree. `angle`
// is in eighths of a degree, so 120 is one notch of a usual mouse and a negative value turns
// towards the user. `sendEvent` delivers at once: the effect can be checked as soon as this
// returns.
void Wheel(QWidget *w, int angle) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(w, &event);
}

// The main window, shown.
struct Program : ProgramWindow {
  void showPicture() {
    QImage picture(60, 40, QImage::Format_RGB888);
    picture.fill(Qt::red);
    PasteImage(*page, picture);
    // A paste shows the preview, as it does for the user; these tests begin with it hidden.
    if (form.Apercu->isVisible())
      command("aiBasculerVisible")->trigger();
  }
};

} // namespace

class TestPrintWiring : public QObject {
  Q_OBJECT
private slots:
  void printButtonFollowsTheProperties() {
    Program p;
    QVERIFY(Control<QCheckBox>(*p.page, "cbProprietes")->isChecked());
    QCOMPARE(Control<QPushButton>(*p.page, "ImprimerBtn")->palette().color(QPalette::Button), QColor(222, 254, 244));
    QCOMPARE(Control<QPushButton>(*p.page, "ImprimerBtn")->toolTip(),
             QStringLiteral("Définir les paramètres de l'impression\npuis Imprimer ou Annuler"));
    // `click()` also emits `clicked`, which `setChecked()` would not.
    Control<QCheckBox>(*p.page, "cbProprietes")->click();
    QVERIFY(!Control<QCheckBox>(*p.page, "cbProprietes")->isChecked());
    QCOMPARE(Control<QPushButton>(*p.page, "ImprimerBtn")->palette().color(QPalette::Button), QColor(248, 213, 173));
    QVERIFY(Control<QPushButton>(*p.page, "ImprimerBtn")
                ->toolTip()
                .startsWith(QStringLiteral("Imprimer directement, sans modifier")));
    Control<QCheckBox>(*p.page, "cbProprietes")->click();
    QCOMPARE(Control<QPushButton>(*p.page, "ImprimerBtn")->palette().color(QPalette::Button), QColor(222, 254, 244));
  }

  void previewStartsOutOfSightAndFollowsItsCommands() {
    Program p;
    TApercuForm *preview = p.form.Apercu;
    QVERIFY(!preview->isVisible());
    QCOMPARE(preview->x(), preview->screen()->geometry().right() + 1);

    p.showPicture();
    p.state.Rebuild();
    QVERIFY(!preview->isVisible()); // a rebuild does not show a hidden preview
    p.command("aiBasculerVisible")->trigger();
    QVERIFY(preview->isVisible());
    const QRect main = p.form.frameGeometry();
    QCOMPARE(preview->pos(), QPoint(main.x() + main.width(), main.y()));

    p.command("aiZoomOut")->trigger();
    QCOMPARE(p.state.Zoom, 1.2f);
    p.command("aiZoomIn")->trigger();
    QVERIFY(qAbs(p.state.Zoom - 1.0f) < 1e-6f);
    p.command("aiPleinePage")->trigger();
    QVERIFY(preview->FullPage());
    p.command("aiOptimiserAffichage")->trigger();
    QVERIFY(!preview->FullPage());
    QCOMPARE(p.form.x(), p.form.screen()->geometry().x());
    p.command("aiCentrer")->trigger();
    QVERIFY(preview->isVisible());

    // The page's shortcuts also work while the preview has the keyboard.
    QVERIFY(preview->actions().contains(p.command("aiImprimer")));
    QVERIFY(preview->actions().contains(p.command("aiBasculerVisible")));
  }

  void wheelOverTheMainWindowZoomsTheShownPreview() {
    Program p;
    p.showPicture();
    p.command("aiBasculerVisible")->trigger();
    // A spin box normally steps its value on a wheel turn; the unchanged margin shows that the
    // preview took the turn instead.
    const int margin = Control<QSpinBox>(*p.page, "seMarge")->value();
    Wheel(Control<QSpinBox>(*p.page, "seMarge"), -120); // towards the user, over a control of the main window
    QCOMPARE(p.state.Zoom, 1.2f);
    QCOMPARE(Control<QSpinBox>(*p.page, "seMarge")->value(), margin);

    // The second trigger hides the preview. The zoom then stays at 1.2: neither hiding nor the
    // wheel changes it.
    p.command("aiBasculerVisible")->trigger();
    QVERIFY(!p.form.Apercu->isVisible());
    Wheel(p.page, -120);
    QCOMPARE(p.state.Zoom, 1.2f);
  }

  void previewContextMenuIsThePagesMenu() {
    Program p;
    p.showPicture();
    p.command("aiBasculerVisible")->trigger();
    QVERIFY(p.form.Apercu->isVisible());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), p.form.Apercu->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(p.form.Apercu, &event);
    // Reached only because the menu opens without blocking; one run with `exec()` would hold
    // `sendEvent` until it was closed.
    QVERIFY(Control<QMenu>(*p.page, "PopImprime")->isVisible());
    Control<QMenu>(*p.page, "PopImprime")->close();
  }

  void printingThroughThePage() {
    const auto cups = CupsSetup::fromEnvironment();
    if (!cups)
      QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
    Program p;
    QStringList asked;
    p.page->ShowMessage = [&](QWidget *, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
      asked << text;
      return icon == QMessageBox::Warning ? QMessageBox::Yes : QMessageBox::Ok;
    };
    // The printer box lists the system's printers; choosing one selects it.
    const int index = Control<QComboBox>(*p.page, "cbImprimantes")->findText(cups->bordersQueue);
    QVERIFY(index >= 0);
    Control<QComboBox>(*p.page, "cbImprimantes")->setCurrentIndex(index);
    emit Control<QComboBox>(*p.page, "cbImprimantes")->activated(index);
    QCOMPARE(ImprimeFrameTestSeam::PrintJobs(*p.page).Printer().printerName(), cups->bordersQueue);

    Control<QCheckBox>(*p.page, "cbProprietes")->click();     // print at once
    Setting<TIntegerAction>(*p.page, "iaMarge")->SetValue(0); // into the unprintable borders: the question comes
    p.showPicture();
    const int before = LastJobId(*cups);
    p.command("aiImprimer")->trigger();
    QCOMPARE(asked, QStringList{OverflowQuestion()});
    QCOMPARE(p.page->Shown().JobName(), PastedJobName());
    const QList<SpooledJob> jobs = WaitForJobs(*cups, before, 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].name, QStringLiteral("Tolvane imprime Image collée"));
    QCOMPARE(jobs[0].media, QStringLiteral("Custom.105x165mm"));
  }
};

QTEST_MAIN(TestPrintWiring)
#include "test_printwiring.moc"
