// The URL label: its look at rest and under the mouse, its hint, and the address a click opens
// through the desktop's URL handling.
#include "widgets/urllabel.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QTest>

// Stands for the desktop's program for an address scheme.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  // Addresses are kept in the order they arrive, so the size of the list tells how many times a
  // click opened something.
  QList<QUrl> opened;
public slots:
  void open(const QUrl &url) { opened << url; }
};

class TestUrlLabel : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs these slots in the order declared here. They share no members, so the order
  // carries no state from one to the next.
  void construction();
  void hintFollowsAddress();
  void lightsUpUnderMouse();
  void detectMouseOffUnderlinesForGood();
  void clickOpensEncodedUrl();
};

namespace {

// Reads the palette role a label draws its text with, so the colour checks need no painting and no
// shown window.
QColor TextColor(const QLabel &label) { return label.palette().color(QPalette::WindowText); }

void Enter(QWidget &w) {
  // One point serves as local, scene and global position.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  // sendEvent delivers before it returns, so a test can check the label on the very next line
  // without running the event loop.
  QCoreApplication::sendEvent(&w, &enter);
}

void Leave(QWidget &w) {
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&w, &leave);
}

} // namespace

void TestUrlLabel::construction() {
  TUrlLabel label;
  // At rest the text already has the inactive colour, before any mouse event has come.
  QCOMPARE(TextColor(label), QColor(0, 0, 128));
  QCOMPARE(label.ActiveColor(), QColor(0, 0, 255));
  QCOMPARE(label.InactiveColor(), QColor(0, 0, 128));
  QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
  // The font reports the family that was asked for, so the expected name depends on whether this
  // machine has Verdana.
  QCOMPARE(label.font().family(),
           QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana") : QStringLiteral("Arial"));
  QVERIFY(label.DetectMouse());
  QVERIFY(label.ShowUrlHint());
  QCOMPARE(label.URLType(), TUrlType::utHttp);
  QVERIFY(label.URL().isEmpty() && label.MailSubject().isEmpty() && label.CustomURLType().isEmpty());
}

void TestUrlLabel::hintFollowsAddress() {
  TUrlLabel label;
  label.SetURLType(TUrlType::utMail);
  label.SetURL(QStringLiteral("contact@orvanel.fr"));
  QCOMPARE(label.toolTip(), QStringLiteral("mailto:contact@orvanel.fr"));
  label.SetMailSubject(QStringLiteral("Bonjour"));
  label.SetMailBody(QStringLiteral("Merci"));
  QCOMPARE(label.toolTip(), QStringLiteral("mailto:contact@orvanel.fr?Subject=Bonjour&Body=Merci"));
  // Off: the address hint goes, and a later address does not come back as the hint.
  label.SetShowUrlHint(false);
  QVERIFY(label.toolTip().isEmpty());
  label.SetURL(QStringLiteral("autre@orvanel.fr"));
  QVERIFY(label.toolTip().isEmpty());
  // A hint of the program's own stays when the address hint is switched off.
  label.SetShowUrlHint(true);
  // Switching the hint on builds it from the current address, including the one set while it was
  // off. Subject and body are still there from before.
  QCOMPARE(label.toolTip(), QStringLiteral("mailto:autre@orvanel.fr?Subject=Bonjour&Body=Merci"));
  label.setToolTip(QStringLiteral("Écrivez-nous"));
  label.SetShowUrlHint(false);
  QCOMPARE(label.toolTip(), QStringLiteral("Écrivez-nous"));
}

void TestUrlLabel::lightsUpUnderMouse() {
  TUrlLabel label;
  // A bold font makes the label's own style visible: if lighting up merely added an underline, the
  // bold check below would fail.
  QFont bold = label.font();
  bold.setBold(true);
  label.setFont(bold);
  QStringList events;
  label.SetOnMouseEnter([&](QObject *sender) {
    QCOMPARE(sender, &label);
    // Raised after the label has lit up.
    events << QStringLiteral("enter") + (label.font().underline() ? QStringLiteral(" underlined") : QString());
  });
  label.SetOnMouseLeave([&](QObject *) {
    // The suffix shows the order on the way out: a plain "leave" means the underline was already
    // gone when the event was raised.
    events << QStringLiteral("leave") + (label.font().underline() ? QStringLiteral(" underlined") : QString());
  });
  // Red differs from the default active colour, so the next check proves that the property is
  // used.
  label.SetActiveColor(Qt::red);
  Enter(label);
  QCOMPARE(TextColor(label), QColor(Qt::red));
  QVERIFY(label.font().underline());
  QVERIFY(!label.font().bold()); // the underline alone
  Leave(label);
  QCOMPARE(TextColor(label), QColor(0, 0, 128));
  QVERIFY(!label.font().underline());
  QCOMPARE(events, QStringList({QStringLiteral("enter underlined"), QStringLiteral("leave")}));
}

void TestUrlLabel::detectMouseOffUnderlinesForGood() {
  TUrlLabel label;
  QStringList events;
  label.SetOnMouseEnter([&](QObject *) { events << QStringLiteral("enter"); });
  label.SetDetectMouse(false);
  // The underline is there as soon as detection goes off, with no mouse event needed.
  QVERIFY(label.font().underline());
  Enter(label);
  Leave(label);
  // Checked after Leave, which takes the underline away when detection is on.
  QVERIFY(label.font().underline());
  QCOMPARE(TextColor(label), QColor(0, 0, 128));
  QCOMPARE(events, QStringList{QStringLiteral("enter")}); // the event still comes
  label.SetDetectMouse(true);
  QVERIFY(!label.font().underline());
}

void TestUrlLabel::clickOpensEncodedUrl() {
  UrlCatcher catcher;
  // The desktop's URL handling calls the catcher by its slot's name.
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
  TUrlLabel label;
  label.setText(QStringLiteral("e-mail de Orvanel"));
  label.resize(label.sizeHint());
  label.SetURLType(TUrlType::utMail);
  label.SetURL(QStringLiteral("contact@orvanel.fr"));
  // The two spaces and the ampersand are deliberate: each space must become %20, and the ampersand
  // %26, or it would start a new field of the address. The two macros must be string literals, as
  // they are joined to their neighbours at compile time.
  label.SetMailSubject(QStringLiteral("A propos de " EXPECTED_NAME " " EXPECTED_VERSION " fr  avec Linux & Qt"));
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(3, 3));
  // Done before the checks, because a failing QCOMPARE leaves the function at once and would skip
  // it.
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  // Guards the reads of opened[0] below, which need an entry.
  QCOMPARE(catcher.opened.size(), 1);
  // Compares the encoded bytes, since the readable form of a QUrl may show escapes decoded.
  QCOMPARE(catcher.opened[0].toEncoded(),
           QByteArray("mailto:contact@orvanel.fr?Subject=A%20propos%20de%20" EXPECTED_NAME "%20" EXPECTED_VERSION
                      "%20fr%20%20avec%20Linux%20%26%20Qt"));
  QCOMPARE(catcher.opened[0].scheme(), QStringLiteral("mailto"));
}

QTEST_MAIN(TestUrlLabel)
#include "test_urllabel.moc"
