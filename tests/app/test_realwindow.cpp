// The main window on a real X server, met as a user meets it: keypad keys pressed on the
// keyboard, titles as the window manager reads them, hints shown under the mouse, a printer
// name typed in the printer box, and an error escaping a command. Needs TOLVANE_TEST_DISPLAY
// and xdotool; skipped without them.
#include "app/application.h"
#include "app/aproposframe.h"
#include "app/mainwindow.h"
#include "filelist/fichierlistbox.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"
#include "print/apercu.h"
#include "print/apercumath.h"
#include "print/imprimeframe.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "print/videframe.h"
#include "programdisplay.h"
#include "programwindow.h"
#include "realx.h"
#include "x11windows.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <new>

namespace {

// The main window, shown, with the keyboard.
struct Program : ProgramWindow {
  Program() { FocusWindow(&form); }
  void showPicture() {
    QImage picture(60, 40, QImage::Format_RGB888);
    picture.fill(Qt::red);
    PasteImage(*page, picture);
    // The preview that pasting shows is left closed, and the window keeps the keyboard.
    form.Apercu->hide();
    FocusWindow(&form);
  }
};

// Moves the mouse over `widget` and answers the hint that then shows, if any.
QString HintShownOver(const QWidget *widget) {
  QToolTip::hideText();
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
    return QString();
  FocusWindow(widget->window()); // hints show over the active window
  Xdotool({QStringLiteral("mousemove"), QString::number(0), QString::number(0)});
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000))
    return QString();
  return QToolTip::text();
}

} // namespace

class TestRealWindow : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { TOLVANE_SKIP_WITHOUT_TEST_DISPLAY(); }

  void keypadKeysZoomThePreview() {
    Program p;
    p.showPicture();
    p.command("aiBasculerVisible")->trigger();
    QVERIFY(p.form.Apercu->isVisible());
    FocusWindow(&p.form);
    Xdotool({QStringLiteral("key"), QStringLiteral("KP_Add")});
    QTRY_COMPARE(p.state.Zoom, 1.2f);
    Xdotool({QStringLiteral("key"), QStringLiteral("KP_Add")});
    QTRY_COMPARE(p.state.Zoom, 1.4f);
    // Also while the preview has the keyboard.
    FocusWindow(p.form.Apercu);
    Xdotool({QStringLiteral("key"), QStringLiteral("KP_Subtract")});
    QTRY_COMPARE(p.state.Zoom, 1.2f);
    // The keys of the main keyboard are not the zoom keys.
    FocusWindow(&p.form);
    Xdotool({QStringLiteral("key"), QStringLiteral("minus")});
    QTest::qWait(300);
    QCOMPARE(p.state.Zoom, 1.2f);
  }

  // The keypad's + and - zoom the preview, except in a field the user types in: there they
  // are text.
  void keypadKeysStayInTextFields_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("margin") << "margin";
    QTest::newRow("copies") << "copies";
    QTest::newRow("printer name") << "printer";
    QTest::newRow("correction") << "correction";
  }
  void keypadKeysStayInTextFields() {
    QFETCH(QString, field);
    Program p;
    p.showPicture();
    p.command("aiBasculerVisible")->trigger();
    QVERIFY(p.form.Apercu->isVisible());
    QWidget *target =
        field == QLatin1String("margin")    ? static_cast<QWidget *>(Control<QSpinBox>(*p.page, "seMarge"))
        : field == QLatin1String("copies")  ? static_cast<QWidget *>(Control<QSpinBox>(*p.page, "seCopies"))
        : field == QLatin1String("printer") ? static_cast<QWidget *>(Control<QComboBox>(*p.page, "cbImprimantes"))
                                            : static_cast<QWidget *>(p.form.AproposFrame->edCorrection);
    if (field == QLatin1String("printer") && !Control<QComboBox>(*p.page, "cbImprimantes")->isEditable())
      QSKIP("the printer box takes no typing here");
    if (field == QLatin1String("correction")) {
      p.command("aiAide")->trigger();
      QVERIFY(p.form.AproposFrame->isVisible());
      p.form.AproposFrame->PageControl1->setCurrentWidget(p.form.AproposFrame->TabPreferences);
    }
    FocusWindow(&p.form);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    // Every keypad key that reaches the field.
    int reached = 0;
    struct Counter : QObject {
      int &count;
      explicit Counter(int &c) : count(c) {}
      bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->modifiers().testFlag(Qt::KeypadModifier))
          ++count;
        return false;
      }
    } counter(reached);
    QApplication::focusWidget()->installEventFilter(&counter);
    const float zoom = p.state.Zoom;
    Xdotool({QStringLiteral("key"), QStringLiteral("KP_Add")});
    QTRY_COMPARE(reached, 1);
    Xdotool({QStringLiteral("key"), QStringLiteral("KP_Subtract")});
    QTRY_COMPARE(reached, 2);
    QCOMPARE(p.state.Zoom, zoom);
    QApplication::focusWidget()->removeEventFilter(&counter);
    // Out of the field, the same key zooms.
    if (field == QLatin1String("correction"))
      p.form.AproposFrame->CloseAbout();
    FocusWindow(p.form.Apercu);
    Xdotool({QStringLiteral("key"), QStringLiteral("KP_Add")});
    QTRY_COMPARE(p.state.Zoom, ZoomedOut(zoom));
  }

  // The about page names Shift+Ctrl+Suppr for emptying the list: the key does it.
  void ctrlShiftDeleteEmptiesTheList() {
    QTemporaryDir dir;
    QStringList photos;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
      photos.append(dir.filePath(QString::fromLatin1(name)));
      QImage photo(30, 20, QImage::Format_RGB32);
      photo.fill(Qt::blue);
      QVERIFY(photo.save(photos.last(), "JPEG"));
    }
    Program p;
    p.page->List().OpenFiles(photos);
    QTRY_COMPARE(p.page->List().count(), 3);
    FocusWindow(&p.form);
    p.page->List().setFocus();
    QTRY_VERIFY(p.page->List().hasFocus());
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+Delete")});
    QTRY_COMPARE(p.page->List().count(), 0);
    // Every photo is still on the disk: the list only forgot them.
    for (const QString &photo : photos)
      QVERIFY(QFile::exists(photo));
  }

  void titlesAsTheWindowManagerReadsThem() {
    Program p;
    QTRY_COMPARE(NetWmName(p.form.winId()), QStringLiteral("Tolvane de Orvanel"));
    p.form.Apercu->setWindowTitle(QStringLiteral("Aperçu de a.jpg"));
    p.form.Apercu->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.form.Apercu));
    QTRY_COMPARE(NetWmName(p.form.Apercu->winId()), QStringLiteral("Aperçu de a.jpg"));
  }

  void buttonsShowTheirOwnHints() {
    Program p;
    p.showPicture(); // the commands change: enabled
    const QString keep = QStringLiteral("\nLe fichier de l'image est inchangé ");
    QCOMPARE(HintShownOver(Control<QToolButton>(*p.page, "sbRotateLeft")),
             QStringLiteral("Rotation de l'affichage de 90° vers la gauche.") + keep);
    QCOMPARE(HintShownOver(Control<QToolButton>(*p.page, "sbRotateRight")),
             QStringLiteral("Rotation de l'affichage de 90° vers la droite.") + keep);
    // The pasted image dropped with the list ("Non" to saving it first): nothing is shown, and
    // the commands are back as they were.
    p.page->ShowMessage = [](QWidget *, QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
      return QMessageBox::No;
    };
    p.command("naClearAll")->trigger();
    QVERIFY(!p.page->Shown().Shown());
    // The buttons stay in sight, as with a picture.
    Control<TVideFrame>(*p.page, "VideFrame")->hide();
    const QWidget *editor = Control<QToolBar>(*p.page, "ToolBar1")->widgetForAction(p.command("aiEditer"));
    QVERIFY(editor);
    QCOMPARE(HintShownOver(editor),
             QStringLiteral("Ouvrir l'image dans un éditeur d'images\nà définir dans les Préférences"));
    QCOMPARE(HintShownOver(Control<QToolButton>(*p.page, "sbRotateLeft")),
             QStringLiteral("Rotation de l'affichage de 90° vers la gauche.") + keep);
  }

  void printButtonFollowsItsCommand() {
    Program p;
    QAction *print = p.command("aiImprimer");
    QVERIFY(!print->isEnabled());
    QVERIFY(!Control<QPushButton>(*p.page, "ImprimerBtn")->isEnabled());
    p.showPicture();
    QVERIFY(print->isEnabled());
    QVERIFY(Control<QPushButton>(*p.page, "ImprimerBtn")->isEnabled());
  }

  void typedPrinterNameAddsNoItem() {
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty())
      QSKIP("no printer installed");
    Program p;
    p.showPicture(); // the empty-list page no longer covers the options
    QComboBox *box = Control<QComboBox>(*p.page, "cbImprimantes");
    QCOMPARE(box->count(), printers.size());
    const QString fallback =
        QPrinterInfo::defaultPrinterName().isEmpty() ? printers[0] : QPrinterInfo::defaultPrinterName();
    const QPoint at = box->mapToGlobal(box->rect().center());
    FocusWindow(&p.form);
    Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    QTRY_VERIFY(box->lineEdit()->hasFocus());
    // A name no printer has: the system's default printer, and no new item.
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    Xdotool({QStringLiteral("type"), QStringLiteral("Imprimante imaginaire")});
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE(box->currentText(), fallback);
    QCOMPARE(box->count(), printers.size());
    QCOMPARE(box->findText(QStringLiteral("Imprimante imaginaire")), -1);
    // A name typed in other letter case selects that printer.
    const QString wanted = printers.last();
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    Xdotool({QStringLiteral("type"), wanted.toLower()});
    Xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("Return")});
    QTRY_COMPARE(box->currentText(), wanted);
    QCOMPARE(box->count(), printers.size());
    QCOMPARE(ImprimeFrameTestSeam::PrintJobs(*p.page).Printer().printerName(), wanted);
  }

  void errorInACommandIsShownAndTheProgramGoesOn_data() {
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("shown");
    QTest::newRow("image that cannot be turned")
        << false
        << QStringLiteral("Une erreur est survenue :\nRotate90: out of memory\nL'opération en cours a été abandonnée.");
    QTest::newRow("allocation failure")
        << true
        << QStringLiteral("Mémoire insuffisante pour terminer l'opération.\nL'opération en cours a été abandonnée.");
  }
  void errorInACommandIsShownAndTheProgramGoesOn() {
    QFETCH(bool, outOfMemory);
    QFETCH(QString, shown);
    Program p;
    p.showPicture();
    // A command that fails the way turning a very large image fails.
    QObject failing;
    connect(p.command("aiRotationGauche"), &QAction::triggered, &failing, [outOfMemory] {
      if (outOfMemory)
        throw std::bad_alloc();
      throw EBitmapError("Rotate90: out of memory");
    });
    QString text;
    QString title;
    auto *timer = new QTimer(this);
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, [&text, &title, timer] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        text = box->text();
        title = box->windowTitle();
        timer->stop();
        box->button(QMessageBox::Ok)->click();
      }
    });
    timer->start();
    FocusWindow(&p.form);
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+l")});
    QTRY_COMPARE(text, shown);
    QCOMPARE(title, QStringLiteral("Tolvane"));
    delete timer;
    // The program goes on: the next command runs (the keyboard given back to the window, as
    // a window manager would once the message box is closed).
    FocusWindow(&p.form);
    const bool landscape = p.state.Landscape;
    Xdotool({QStringLiteral("key"), QStringLiteral("F4")});
    QTRY_VERIFY(p.state.Landscape != landscape);
  }
};

TOLVANE_PROGRAM_DISPLAY_MAIN(TApplication, TestRealWindow)

#include "test_realwindow.moc"
