// Print options survive a restart, as a new user meets it: the options are chosen with the
// real controls, the window is closed and a save mode is chosen in the real save-mode dialog,
// then a second window on the same places shows the options again (or, with "Aucun", the
// defaults).
#include "app/mainwindow.h"
#include "app/startup.h"
#include "pagecontrols.h"
#include "prefs/inifile.h"
#include "prefs/regpreferencesman.h"
#include "prefs/saveprefsform.h"
#include "print/apercu.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"
#include "print/radiogroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// Clicks `button` of the save-mode dialog once it is shown modally.
void AnswerDialogWith(std::function<QPushButton *(TSavePrefsForm &)> button) {
  // The window's close() runs the dialog in a nested event loop and returns only once it is
  // answered, so the click has to be arranged beforehand. The timer lives on the heap because it
  // must outlast this function; it looks for the dialog every 10 ms and does nothing while no
  // dialog of that type is the active modal widget.
  auto *timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
    if (auto *dialog = qobject_cast<TSavePrefsForm *>(QApplication::activeModalWidget())) {
      // Stopped before the click, so no later tick can click a second time. The deletion is
      // deferred because this lambda runs inside the timer's own signal.
      timer->stop();
      timer->deleteLater();
      QTest::mouseClick(button(*dialog), Qt::LeftButton);
    }
  });
  timer->start(10);
}

// Selecting the old value first makes the typed digits replace it instead of being inserted beside
// it.
void TypeInto(QSpinBox *box, const QString &text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

// `item` counts the group's buttons in the order findChildren returns them. That order must match
// the group's own numbering, since a click on item 1 is later checked as ItemIndex() 1.
void Click(TRadioGroup *group, int item) {
  QTest::mouseClick(group->findChildren<QAbstractButton *>().at(item), Qt::LeftButton);
}

} // namespace

class TestSettingsRun : public QObject {
  Q_OBJECT
  QTranslator m_french;

private slots:
  void initTestCase() { SetUpApplication(m_french); }
  void optionsComeBack_data();
  void optionsComeBack();
};

// Each row is the visible label of the button to press. It also selects the checks: "Normal"
// expects the user settings file and no ini file, "Portable" the reverse, "Aucun" neither.
void TestSettingsRun::optionsComeBack_data() {
  QTest::addColumn<QString>("button");
  QTest::newRow("Normal") << "Normal";
  QTest::newRow("Portable") << "Portable";
  QTest::newRow("Aucun") << "Aucun";
}

// Two windows run one after the other, each with a fresh state. They share only `places`, so the
// options can reach the second window only through what the first one stored there.
void TestSettingsRun::optionsComeBack() {
  QFETCH(QString, button);
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("config"));
  // Both locations lie inside the temporary folder, so each row starts with no stored settings and
  // leaves the real user's alone.
  const TPrefsPlaces places =
      TPrefsPlaces::WithExeFolder(dir.filePath(QStringLiteral("exe")), TUserSettingsLocation(config));
  QDir(dir.path()).mkpath(QStringLiteral("exe"));
  const QString iniFile = places.IniFileName(QStringLiteral("Tolvane"));
  const QString confFile = config + QStringLiteral("/Orvanel/Tolvane.conf");

  {
    // The state is declared before the form so that it outlives it. The enclosing block destroys
    // both before the stored files are examined.
    TPrintState state;
    TForm1 form(state, places);
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TImprimeFrame &page = *form.ImprimeFrame;
    TypeInto(Control<QSpinBox>(page, "seMarge"), QStringLiteral("12"));
    Click(Control<TRadioGroup>(page, "rgOrientation"), 1); // "Paysage" (selected at creation, set back by the defaults)
    Click(Control<TRadioGroup>(page, "rgCadre"), 1);       // "Image rognée"
    TypeInto(Control<QSpinBox>(page, "seCopies"), QStringLiteral("3"));
    // The box takes 12 while the state holds ten times that, 120. The stores hold the state's
    // figure, hence "Marge" 120 below, but the second window's box must show 12 again.
    QCOMPARE(state.Margin, 120);
    QVERIFY(state.Landscape);

    AnswerDialogWith([button](TSavePrefsForm &dialog) {
      // The label is compared without its mnemonic mark, so "&Normal" matches "Normal". text()
      // returns a copy, so the button keeps its mark.
      for (QPushButton *b : {dialog.NormalBtn(), dialog.PortableBtn(), dialog.AucunBtn()})
        if (b->text().remove(QLatin1Char('&')) == button)
          return b;
      // The cast is needed because every return of the lambda must deduce the same type, and a
      // bare nullptr would not.
      return static_cast<QPushButton *>(nullptr);
    });
    QVERIFY(form.close());
  }

  if (button == QLatin1String("Normal")) {
    QVERIFY(!QFile::exists(iniFile));
    TRegPreferencesMan store(TUserSettingsLocation(config), QStringLiteral("Tolvane"), false);
    QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), false));
    const std::pair<const char *, qint32> values[] = {{"Marge", 120}, {"Orientation", 1}, {"Cadre", 1}, {"Copies", 3}};
    for (const auto &[name, expected] : values) {
      // -1 is none of the expected values, so a read that reports success without filling in the
      // value still fails the comparison.
      qint32 value = -1;
      QVERIFY2(store.ReadInteger(QString::fromLatin1(name), value), name);
      QCOMPARE(value, expected);
    }
  } else if (button == QLatin1String("Portable")) {
    QVERIFY(!QFile::exists(confFile));
    QFile file(iniFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // These two bytes are the byte order mark of UTF-16 little-endian.
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    const QStringList lines = DecodeIniLines(bytes);
    const qsizetype section = lines.indexOf(QStringLiteral("[ImprimeFrame]"));
    QVERIFY(section > 0);
    // indexOf starts at the section header and gives -1 for a missing line, so "> section" rejects
    // both an absent line and one that stands only before the header.
    for (const char *line : {"PapierActif=0", "Marge=120", "Orientation=1", "Cadre=1", "Ratio=0", "Copies=3",
                             "Proprietes=True", "BasculerListe=False", "Editeur="})
      QVERIFY2(lines.indexOf(QString::fromLatin1(line), section) > section, line);
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^DossierPrefere=.+"))) > section);
    // The decimal mark may be a point or a comma, and more digits may follow the 8: 0.8, 0,8 and
    // 0.80000001 all pass.
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^Correction=0[.,]8\\d*$"))) > section);
  } else {
    QVERIFY(!QFile::exists(iniFile));
    QVERIFY(!QFile::exists(confFile));
  }

  // The next start.
  TPrintState state;
  TForm1 form(state, places);
  form.FormCreate();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  TImprimeFrame &page = *form.ImprimeFrame;
  const bool kept = button != QLatin1String("Aucun");
  QCOMPARE(Control<QSpinBox>(page, "seMarge")->value(), kept ? 12 : 0);
  QCOMPARE(Control<TRadioGroup>(page, "rgOrientation")->ItemIndex(), kept ? 1 : 0);
  QCOMPARE(Control<TRadioGroup>(page, "rgCadre")->ItemIndex(), kept ? 1 : 0);
  QCOMPARE(Control<QSpinBox>(page, "seCopies")->value(), kept ? 3 : 1);
  QCOMPARE(state.Margin, kept ? 120 : 0);
  QCOMPARE(state.Landscape, kept);
  // The layout is run before the page size is read, so that the comparison sees the page as the
  // restored orientation lays it out.
  form.Apercu->PreviewLayout();
  QCOMPARE(state.PageWidth > state.PageHeight, kept); // the preview's page lies on its side
  form.Apercu->hide();
}

QTEST_MAIN(TestSettingsRun)
#include "test_settingsrun.moc"
