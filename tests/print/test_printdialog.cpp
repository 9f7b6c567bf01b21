// The printer's own dialog as a user meets it: the program on a real X server, F8 pressed on
// the main window, the real print dialog answered with keys, and the PDF that CUPS was handed.
// Accepted as it opens, the dialog prints on the chosen paper, orientation and copies; what
// the user changes in it (paper, orientation, copies, printer) is what prints. Needs
// TOLVANE_TEST_DISPLAY (an X server), xdotool and the CUPS queues of the test script.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "print/imprimeframe.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "printcups.h"
#include "programwindow.h"
#include "realx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMarginsF>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {

// Presses keys on the X server as a keyboard would, without waiting: the caller may be inside
// a dialog's event loop, which must go on running to receive them.
void PressKeys(const QStringList &keys) {
  QProcess::startDetached(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
}

// Runs `step` once `ready` answers true, from inside whichever event loop is running then (a
// dialog's own, while it is up).
void WhenReady(std::function<bool()> ready, std::function<void()> step) {
  auto *timer = new QTimer;
  timer->setInterval(100);
  QObject::connect(timer, &QTimer::timeout, [timer, ready, step] {
    if (!ready())
      return;
    timer->stop();
    timer->deleteLater();
    step();
  });
  timer->start();
}

// Runs `step` once a modal window of class `className` is up and has the keyboard.
void WhenModalShown(const char *className, std::function<void(QWidget *)> step) {
  WhenReady(
      [className] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && qstrcmp(modal->metaObject()->className(), className) == 0 && modal->isActiveWindow();
      },
      [step] { step(QApplication::activeModalWidget()); });
}

// A click of the left button in the middle of `widget`, not waited for (the caller may be inside
// a dialog's event loop).
void ClickWithoutWaiting(const QWidget *widget) {
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  QProcess::startDetached(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
}

QAbstractButton *ButtonStartingWith(QWidget *dialog, const QString &text) {
  for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
    if (b->text().remove(QLatin1Char('&')).startsWith(text))
      return b;
  return nullptr;
}

template <typename T>
T *Child(QWidget *dialog, const char *name) {
  return dialog->findChild<T *>(QString::fromLatin1(name));
}

QImage Photo() {
  QImage img(600, 400, QImage::Format_RGB888);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, qRgb(x * 255 / 599, 40, 200));
  return img;
}

// What the user does in the dialog before printing.
enum class InDialog { Nothing, Copies, Printer, PageSettingsOpened, PaperAndOrientation };

// Opens the page settings from the dialog's "Propriétés" button (shown once "Options >>" has
// opened the dialog out), both clicked with the mouse; chooses A5 and landscape there when
// `change` is set; closes them with Return; and, back in the dialog, where the keyboard is
// still on "Propriétés", prints with a click on the dialog's print button.
void ThroughPageSettings(QWidget *dialog, bool change, bool &accepted) {
  auto *properties = Child<QAbstractButton>(dialog, "properties");
  QAbstractButton *more = ButtonStartingWith(dialog, QStringLiteral("Options"));
  QVERIFY(properties && more);
  WhenModalShown("QPrintPropertiesDialog", [&accepted, dialog, change](QWidget *sheet) {
    auto *tabs = sheet->findChild<QTabWidget *>();
    auto *paper = Child<QComboBox>(sheet, "pageSizeCombo");
    auto *turned = Child<QAbstractButton>(sheet, "landscape");
    QVERIFY(tabs && paper && turned);
    tabs->setCurrentWidget(Child<QWidget>(sheet, "tabPage"));
    if (change) {
      const int a5 = paper->findText(QStringLiteral("A5"));
      QVERIFY(a5 >= 0);
      paper->setCurrentIndex(a5);
      turned->click();
    }
    const QPointer<QWidget> open(sheet);
    WhenReady([dialog, open] { return (!open || !open->isVisible()) && QApplication::activeModalWidget() == dialog; },
              [&accepted, dialog] {
                auto *buttons = dialog->findChild<QDialogButtonBox *>();
                QVERIFY(buttons && buttons->button(QDialogButtonBox::Ok));
                accepted = true;
                ClickWithoutWaiting(buttons->button(QDialogButtonBox::Ok));
              });
    PressKeys({QStringLiteral("Return")});
  });
  if (!properties->isVisible())
    ClickWithoutWaiting(more);
  WhenReady([properties] { return properties->isVisible(); }, [properties] { ClickWithoutWaiting(properties); });
}

// Plans what the user does once the dialog is up; `accepted` is set when the last step, the
// one that prints, is under way.
void InTheDialog(InDialog what, const QString &otherQueue, bool &accepted) {
  WhenModalShown("QPrintDialog", [what, otherQueue, &accepted](QWidget *dialog) {
    switch (what) {
      case InDialog::Nothing: break;
      case InDialog::Copies: {
        auto *tabs = Child<QTabWidget>(dialog, "tabs");
        auto *spin = Child<QSpinBox>(dialog, "copies");
        QVERIFY(tabs && spin);
        tabs->setCurrentWidget(Child<QWidget>(dialog, "copiesTab"));
        spin->setFocus();
        spin->selectAll();
        accepted = true;
        PressKeys({QStringLiteral("3"), QStringLiteral("Return")});
        return;
      }
      case InDialog::Printer: {
        auto *printers = Child<QComboBox>(dialog, "printers");
        QVERIFY(printers);
        const int other = printers->findText(otherQueue);
        QVERIFY(other >= 0);
        printers->setFocus();
        printers->setCurrentIndex(other);
        break;
      }
      case InDialog::PageSettingsOpened:
      case InDialog::PaperAndOrientation:
        ThroughPageSettings(dialog, what == InDialog::PaperAndOrientation, accepted);
        return;
    }
    accepted = true;
    PressKeys({QStringLiteral("Return")});
  });
}

} // namespace

class TestPrintDialog : public QObject {
  Q_OBJECT
  QTranslator m_french;
  CupsSetup m_cups;

private slots:
  void initTestCase() {
    TOLVANE_SKIP_WITHOUT_TEST_DISPLAY();
    const auto cups = CupsSetup::fromEnvironment();
    if (!cups)
      QSKIP("no CUPS queues for the tests (TOLVANE_CUPS_* unset, or the spool folder unreadable)");
    m_cups = *cups;
    SetUpApplication(m_french);
  }

  void printsWhatTheDialogShows_data() {
    QTest::addColumn<int>("inDialog");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("printer"); // the queue that prints; empty: the test's own queue
    QTest::addColumn<QSizeF>("page");     // points, as the PDF says
    QTest::addColumn<int>("copies");
    QTest::addColumn<QMarginsF>("borders"); // the printer's unprintable strips, points
    // "Photo 165x105" is 298 x 468 points once Qt rounds it to whole points.
    QTest::newRow("accepted untouched, landscape")
        << int(InDialog::Nothing) << true << QString() << QSizeF(468, 298) << 2 << QMarginsF();
    QTest::newRow("accepted untouched, portrait")
        << int(InDialog::Nothing) << false << QString() << QSizeF(298, 468) << 2 << QMarginsF();
    QTest::newRow("copies changed") << int(InDialog::Copies) << true << QString() << QSizeF(468, 298) << 3
                                    << QMarginsF();
    QTest::newRow("page settings opened, nothing changed")
        << int(InDialog::PageSettingsOpened) << true << QString() << QSizeF(468, 298) << 2 << QMarginsF();
    QTest::newRow("paper and orientation changed")
        << int(InDialog::PaperAndOrientation) << false << QString() << QSizeF(595, 420) << 2 << QMarginsF();
    // That queue cannot print its borders (upright L9 T24 R12 B18 points, turned for landscape).
    QTest::newRow("printer changed") << int(InDialog::Printer) << true << QStringLiteral("borders") << QSizeF(468, 298)
                                     << 2 << QMarginsF(18, 9, 24, 12);
  }
  void printsWhatTheDialogShows() {
    QFETCH(int, inDialog);
    QFETCH(bool, landscape);
    QFETCH(QString, printer);
    QFETCH(QSizeF, page);
    QFETCH(int, copies);
    QFETCH(QMarginsF, borders);
    const QString printingQueue = printer.isEmpty() ? m_cups.queue : m_cups.bordersQueue;

    ProgramWindow program;
    TForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TImprimeFrame *p = program.page;
    // The options as the user sets them on the page: the test's queue, the first paper
    // ("Photo 165x105"), a 10 mm margin (wider than any queue's unprintable strips), two copies.
    const int index = Control<QComboBox>(*p, "cbImprimantes")->findText(m_cups.queue);
    QVERIFY(index >= 0);
    Control<QComboBox>(*p, "cbImprimantes")->setCurrentIndex(index);
    emit Control<QComboBox>(*p, "cbImprimantes")->activated(index);
    QCOMPARE(Control<QComboBox>(*p, "cbPapiers")->currentIndex(), 0);
    Setting<TIntegerAction>(*p, "iaMarge")->SetValue(100);
    Setting<TIntegerAction>(*p, "iaOrientation")->SetValue(landscape ? 1 : 0);
    Setting<TIntegerAction>(*p, "iaCopies")->SetValue(2);
    QVERIFY(Control<QCheckBox>(*p, "cbProprietes")->isChecked());
    PasteImage(*p, Photo());
    p->ShowMessage = [](QWidget *, QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
      qWarning("unexpected question: %s", qPrintable(text));
      return QMessageBox::Cancel;
    };

    bool accepted = false;
    InTheDialog(InDialog(inDialog), m_cups.bordersQueue, accepted);

    const int before = LastJobId(m_cups);
    // The keyboard on the main window, as after a click on it.
    QVERIFY(FocusWindow(&form));
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F8")});
    QVERIFY(QTest::qWaitFor([&] { return accepted && !QApplication::activeModalWidget(); }, 30000));

    const QList<SpooledJob> jobs = WaitForJobs(m_cups, before, 1);
    QCOMPARE(jobs.size(), 1);
    QVERIFY2(jobs[0].printerUri.endsWith(QLatin1Char('/') + printingQueue), qPrintable(jobs[0].printerUri));
    QCOMPARE(jobs[0].copies, copies);
    const auto pdf = ReadPdf(jobs[0].pdfPath);
    QVERIFY(pdf);
    QCOMPARE(pdf->pageSize, page);
    QCOMPARE(pdf->pages, 1);
    // Laid out for the page that printed: the whole image, as large as fits inside the 10 mm
    // margin, centred.
    QCOMPARE(pdf->images.size(), 1);
    const QRectF placed = pdf->images[0].rect;
    const qreal margin = 100 / 254.0 * 72;
    // The margin runs from the paper's left and top edges; the area it leaves is centred on
    // what the printer can print.
    const QPointF centre = QRectF(QPointF(0, 0), page).marginsRemoved(borders).center();
    const QSizeF inside(page.width() - 2 * margin + borders.left() - borders.right(),
                        page.height() - 2 * margin + borders.top() - borders.bottom());
    QVERIFY2(qAbs(placed.center().x() - centre.x()) < 0.5 && qAbs(placed.center().y() - centre.y()) < 0.5,
             qPrintable(QStringLiteral("%1,%2").arg(placed.center().x()).arg(placed.center().y())));
    QVERIFY(placed.width() <= inside.width() + 0.5 && placed.height() <= inside.height() + 0.5);
    QVERIFY(qAbs(placed.width() - inside.width()) < 0.5 || qAbs(placed.height() - inside.height()) < 0.5);

    // The printer box shows the printer that printed.
    QCOMPARE(Control<QComboBox>(*p, "cbImprimantes")->currentText(), printingQueue);
    QCOMPARE(Control<QComboBox>(*p, "cbImprimantes")->currentIndex(),
             Control<QComboBox>(*p, "cbImprimantes")->findText(printingQueue));
  }
};

TOLVANE_TEST_DISPLAY_MAIN(QApplication, TestPrintDialog)

#include "test_printdialog.moc"
