// The preferences component on a window: mode detection, loading on show, the question and
// the saving at close, with the ini file and the user settings kept in a temporary folder.
#include "inistamp.h"
#include "prefs/inifile.h"
#include "prefs/morvekpreferences.h"
#include "prefs/saveprefsform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// Acts on the save-mode dialog once it is shown modally; deleting the answer stops the watch.
QTimer *WhenDialogShows(std::function<void(TSavePrefsForm &)> act, int *shown = nullptr) {
  // The timer has no parent, so it lives until a dialog appears and the callback below schedules
  // its deletion. A caller that expects no dialog must own the returned pointer itself, as
  // portableRunClosesWithoutAsking does with a unique_ptr.
  auto *timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act, shown] {
    if (auto *dialog = qobject_cast<TSavePrefsForm *>(QApplication::activeModalWidget())) {
      // The watch ends before act runs: act may click or close the dialog while its event loop is
      // still running, and another tick would then act twice. deleteLater is needed because the
      // timer is still emitting the signal that led here.
      timer->deleteLater();
      timer->stop();
      if (shown) {
        // The counter belongs to the caller and is written through a plain pointer, so it must
        // outlive the watch.
        ++*shown;
      }
      act(*dialog);
    }
  });
  // Polling works although the test is blocked inside window.close(): the modal dialog runs its
  // own event loop, which delivers these timeouts.
  timer->start(10);
  return timer;
}

// Gives an empty list when the file is missing or cannot be opened, so a later contains() check
// simply fails.
QStringList ReadLines(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? DecodeIniLines(file.readAll()) : QStringList();
}

} // namespace

// Runs the component against a real window and real files. The handlers installed by MakeGp append
// to m_calls and m_errors, and the tests compare those lists exactly, so the order of the
// notifications is part of what is checked.
class TestMorvekPreferences : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before each test function and again before each data row, so no row sees
  // files or calls left by another.
  void init();
  void detectsMode_data();
  void detectsMode();
  void firstRunLoadsDefaultsThenAsksAtClose();
  void choicesKeepOnePlace_data();
  void choicesKeepOnePlace();
  void portableRunClosesWithoutAsking();
  void setModeWithCurrentModeDoesNothing();
  void switchWritesNewPlaceBeforeRemovingOld();
  void portableInUnwritableFolderKeepsMode();
  void unreadableIniIsKeptAndReported();
  void stampUsesLocaleSeparators_data();
  void stampUsesLocaleSeparators();

private:
  // The tests declare the window before the component, so the component is destroyed first and
  // does not outlive the window it was given.
  std::unique_ptr<TMorvekPreferences> MakeGp(QWidget &window);
  void WriteSettings(const QString &exeName);

  // Replacing the pointer in init() destroys the previous QTemporaryDir, which removes its folder
  // from the disk.
  std::unique_ptr<QTemporaryDir> m_dir;
  TPrefsPlaces m_places;
  // Trace of the handler calls in the order they happen. Tests clear it before the step they want
  // to look at.
  QStringList m_calls;
  QStringList m_errors;
};

void TestMorvekPreferences::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  // The tests create the ini file here with QFile, which does not make missing folders, so the
  // executable's folder has to exist first.
  QDir(m_dir->path()).mkpath(QStringLiteral("Tolvane exe"));
  m_places = TPrefsPlaces::WithExeFolder(m_dir->filePath(QStringLiteral("Tolvane exe")),
                                         TUserSettingsLocation(m_dir->filePath(QStringLiteral("config"))));
  m_calls.clear();
  m_errors.clear();
}

std::unique_ptr<TMorvekPreferences> TestMorvekPreferences::MakeGp(QWidget &window) {
  auto gp = std::make_unique<TMorvekPreferences>(&window, m_places);
  gp->SetTitre(QStringLiteral("Tolvane"));
  gp->SetVersion(IniVersion());
  gp->SetLocale(QLocale(QLocale::French, QLocale::France));
  gp->SetErrorReporter([this](const QString &message) { m_errors << message; });
  // The mode is recorded as its number: 0 is spRegistre, 1 is spPortable and 2 is spNone, so "mode
  // 1" means a change to portable.
  gp->SetOnChangeMode([this](TSavePreferences mode) { m_calls << QStringLiteral("mode %1").arg(int(mode)); });
  gp->SetOnLoadPrefs([this](TMorvekPreferences &prefs) {
    m_calls << QStringLiteral("load");
    // With nothing stored the key cannot be opened, and the read that follows gives its default of
    // 50. CloseKey is then skipped, since no key was entered.
    const bool opened = prefs.OpenKey(QStringLiteral("ImprimeFrame"));
    m_calls << QStringLiteral("marge %1").arg(prefs.ReadInteger(QStringLiteral("Marge"), 50));
    if (opened) {
      prefs.CloseKey();
    }
  });
  gp->SetOnSavePrefs([this](TMorvekPreferences &prefs) {
    m_calls << QStringLiteral("save");
    prefs.OpenKey(QStringLiteral("ImprimeFrame"));
    // 70 differs from the default of 50 and from the 30 that some tests put in the ini file, so
    // finding it proves that this handler wrote it.
    prefs.WriteInteger(QStringLiteral("Marge"), 70);
    prefs.WriteSingle(QStringLiteral("Correction"), 0.8f);
    prefs.CloseKey();
  });
  // Stands for the window's own show code. Its place in the trace shows that the preferences are
  // loaded before that code runs.
  gp->SetOwnerShowHandler([this] { m_calls << QStringLiteral("FormShow"); });
  return gp;
}

// Writes the ExeName that mode detection compares with the path of the running executable. There
// is no Flush: the value reaches the disk when the store is destroyed at the end of the function.
void TestMorvekPreferences::WriteSettings(const QString &exeName) {
  TRegPreferencesMan store(m_places.settings, QStringLiteral("Tolvane"), true);
  store.WriteString(QStringLiteral("ExeName"), exeName);
}

void TestMorvekPreferences::detectsMode_data() {
  QTest::addColumn<bool>("ini");
  QTest::addColumn<QString>("exeName"); // "" for no user settings; "*" for this executable
  QTest::addColumn<int>("mode");
  QTest::newRow("nothing") << false << "" << int(TSavePreferences::spNone);
  QTest::newRow("ini file") << true << "" << int(TSavePreferences::spPortable);
  QTest::newRow("settings of this executable") << false << "*" << int(TSavePreferences::spRegistre);
  QTest::newRow("settings differing in case only") << false << "upper" << int(TSavePreferences::spRegistre);
  // Settings written for a different path do not count as ours, so the result is the same as with
  // no settings.
  QTest::newRow("settings of another executable") << false << "/elsewhere/tolvane" << int(TSavePreferences::spNone);
  QTest::newRow("ini file and settings") << true << "*" << int(TSavePreferences::spPortable);
}

void TestMorvekPreferences::detectsMode() {
  QFETCH(bool, ini);
  QFETCH(QString, exeName);
  QFETCH(int, mode);
  if (ini) {
    QFile file(m_places.IniFileName(QStringLiteral("Tolvane")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A file holding just the unnamed section is enough for portable mode, with no preference in
    // it.
    file.write(EncodeIniLines({QStringLiteral("[]")}));
  }
  if (exeName == QLatin1String("*")) {
    WriteSettings(m_places.exePath);
  } else if (exeName == QLatin1String("upper")) {
    WriteSettings(m_places.exePath.toUpper());
  } else if (!exeName.isEmpty()) {
    WriteSettings(exeName);
  }
  QCOMPARE(int(DetectMode(m_places, QStringLiteral("Tolvane"))), mode);
}

// Nothing is stored at the start, so the mode is spNone: the load handler sees defaults and the
// close has to ask where to save.
void TestMorvekPreferences::firstRunLoadsDefaultsThenAsksAtClose() {
  QWidget window;
  auto gp = MakeGp(window);
  QCOMPARE(gp->Dialog().windowTitle(), QStringLiteral("Enregistrement des préférences de Tolvane"));
  window.show();
  QCOMPARE(m_calls, (QStringList{"mode 2", "load", "marge 50", "FormShow"}));
  m_calls.clear();

  // The dialog's close box keeps the window open, and the next close asks again.
  int shown = 0;
  // Closing the dialog gives no answer, which must cancel the closing of the window without
  // changing the mode or saving.
  WhenDialogShows([](TSavePrefsForm &dialog) { dialog.close(); }, &shown);
  QVERIFY(!window.close());
  QCOMPARE(shown, 1);
  QVERIFY(window.isVisible());
  QVERIFY(m_calls.isEmpty());

  // The same counter is passed again, so going from 1 to 2 shows that the second close asked once
  // more.
  WhenDialogShows([](TSavePrefsForm &dialog) { dialog.PortableBtn()->click(); }, &shown);
  QVERIFY(window.close());
  QCOMPARE(shown, 2);
  // The mode change is announced before the save handler runs, so the values are written to the
  // newly chosen place.
  QCOMPARE(m_calls, (QStringList{"mode 1", "save"}));
  QVERIFY(m_errors.isEmpty());

  const QStringList lines = ReadLines(m_places.IniFileName(QStringLiteral("Tolvane")));
  // An empty text means that the stamp lines match. Otherwise the text says what differs and is
  // shown as the failure message.
  const QString stamp = IniStampMismatch(lines, m_places.exePath);
  QVERIFY2(stamp.isEmpty(), qPrintable(stamp));
  // The single 0.8f widened to double is 0.800000011920929, and the French locale set in MakeGp
  // gives the decimal comma.
  QVERIFY(lines.contains(QStringLiteral("Correction=0,800000011920929")));

  // Once closed, the window neither loads, asks nor saves again.
  m_calls.clear();
  window.show();
  QVERIFY(window.close());
  // The window's own show handler still runs on a second show; just the loading, asking and saving
  // are over.
  QCOMPARE(m_calls, QStringList{"FormShow"});
}

void TestMorvekPreferences::choicesKeepOnePlace_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("ini");
  QTest::addColumn<bool>("settings");
  QTest::newRow("Normal") << "Normal" << false << true;
  QTest::newRow("Portable") << "Portable" << true << false;
  QTest::newRow("Aucun") << "Aucun" << false << false;
}

// Each row clicks one button and then checks that the preferences are in the chosen place and
// nowhere else.
void TestMorvekPreferences::choicesKeepOnePlace() {
  QFETCH(QString, button);
  QFETCH(bool, ini);
  QFETCH(bool, settings);
  // Settings left by a copy of the program elsewhere: not ours, so the close asks.
  WriteSettings(QStringLiteral("/elsewhere/tolvane"));
  {
    QWidget window;
    auto gp = MakeGp(window);
    window.show();
    // The row's text is compared with the button captions, so the data must spell them exactly as
    // the dialog does.
    WhenDialogShows([button](TSavePrefsForm &dialog) {
      for (QPushButton *b : {dialog.NormalBtn(), dialog.PortableBtn(), dialog.AucunBtn()}) {
        if (b->text() == button) {
          b->click();
        }
      }
    });
    QVERIFY(window.close());
    QCOMPARE(m_calls.contains(QStringLiteral("save")), button != QLatin1String("Aucun"));
  }
  QCOMPARE(QFile::exists(m_places.IniFileName(QStringLiteral("Tolvane"))), ini);
  const QString exeName = ReadRegistryString(m_places.settings, QStringLiteral("Tolvane"), QStringLiteral("ExeName"));
  // The foreign "/elsewhere/tolvane" entry is gone in the three cases: Normal replaces it with
  // this executable's path, Portable and Aucun remove it.
  QCOMPARE(exeName, settings ? m_places.exePath : QString());
  // Detection as done at the next start must find the mode that was just chosen.
  QCOMPARE(int(DetectMode(m_places, QStringLiteral("Tolvane"))), int(ini        ? TSavePreferences::spPortable
                                                                     : settings ? TSavePreferences::spRegistre
                                                                                : TSavePreferences::spNone));
}

void TestMorvekPreferences::portableRunClosesWithoutAsking() {
  {
    QFile file(m_places.IniFileName(QStringLiteral("Tolvane")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(EncodeIniLines(
        {QStringLiteral("[]"), QString(), QStringLiteral("[ImprimeFrame]"), QStringLiteral("Marge=30")}));
  }
  WriteSettings(m_places.exePath); // ignored: the ini file wins
  QWidget window;
  auto gp = MakeGp(window);
  window.show();
  QCOMPARE(m_calls, (QStringList{"mode 1", "load", "marge 30", "FormShow"}));
  int shown = 0;
  // This watch is expected to stay idle, so it does not delete itself and the unique_ptr frees it.
  std::unique_ptr<QTimer> watch(WhenDialogShows([](TSavePrefsForm &dialog) { dialog.close(); }, &shown));
  QVERIFY(window.close());
  // Five polling periods of 10 ms, so a dialog that opened late would still be counted.
  QTest::qWait(50);
  QCOMPARE(shown, 0);
  QVERIFY(ReadLines(m_places.IniFileName(QStringLiteral("Tolvane"))).contains(QStringLiteral("Marge=70")));
}

void TestMorvekPreferences::setModeWithCurrentModeDoesNothing() {
  WriteSettings(m_places.exePath);
  QWidget window;
  auto gp = MakeGp(window);
  window.show();
  QCOMPARE(gp->Mode(), TSavePreferences::spRegistre);
  m_calls.clear();
  // Asking for the mode already in force must return before any handler runs; otherwise it would
  // save again without need.
  gp->SetMode(TSavePreferences::spRegistre);
  QVERIFY(m_calls.isEmpty());
  // Choosing no mode removes the stored preferences at once; the close then asks.
  gp->SetMode(TSavePreferences::spNone);
  QCOMPARE(m_calls, QStringList{"mode 2"});
  QCOMPARE(ReadRegistryString(m_places.settings, QStringLiteral("Tolvane"), QStringLiteral("ExeName")), QString());
  // Without a mode there is no store behind the component: keys do not open and reads give the
  // caller's default, even for Version, which a stored stamp would hold.
  QVERIFY(!gp->OpenKey(QStringLiteral("ImprimeFrame")));
  QCOMPARE(gp->ReadString(QStringLiteral("Version"), QStringLiteral("default")), QStringLiteral("default"));
  int shown = 0;
  WhenDialogShows([](TSavePrefsForm &dialog) { dialog.AucunBtn()->click(); }, &shown);
  QVERIFY(window.close());
  QCOMPARE(shown, 1);
}

void TestMorvekPreferences::switchWritesNewPlaceBeforeRemovingOld() {
  {
    QFile file(m_places.IniFileName(QStringLiteral("Tolvane")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(EncodeIniLines(
        {QStringLiteral("[]"), QString(), QStringLiteral("[ImprimeFrame]"), QStringLiteral("Marge=30")}));
  }
  QWidget window;
  auto gp = MakeGp(window);
  window.show();
  m_calls.clear();
  // Portable to normal: the user's settings hold the preferences at once, then the file goes.
  QVERIFY(gp->SetMode(TSavePreferences::spRegistre));
  // The save handler runs inside SetMode, once the new mode has been announced. The old place is
  // removed after that, so a failed write cannot lose the preferences.
  QCOMPARE(m_calls, (QStringList{"mode 0", "save"}));
  QVERIFY(!QFile::exists(m_places.IniFileName(QStringLiteral("Tolvane"))));
  {
    // A separate store opened on the same location reads what is really on disk, not what the
    // component holds in memory.
    TRegPreferencesMan store(m_places.settings, QStringLiteral("Tolvane"), false);
    QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), false));
    qint32 marge = 0;
    QVERIFY(store.ReadInteger(QStringLiteral("Marge"), marge));
    // 70 comes from the save handler; the file held 30. A switch writes the current preferences
    // anew and does not copy the old store.
    QCOMPARE(marge, 70);
  }
  // And back: the file is written, then the settings go.
  m_calls.clear();
  QVERIFY(gp->SetMode(TSavePreferences::spPortable));
  QCOMPARE(m_calls, (QStringList{"mode 1", "save"}));
  QVERIFY(ReadLines(m_places.IniFileName(QStringLiteral("Tolvane"))).contains(QStringLiteral("Marge=70")));
  QCOMPARE(ReadRegistryString(m_places.settings, QStringLiteral("Tolvane"), QStringLiteral("ExeName")), QString());
  QVERIFY(m_errors.isEmpty());
}

void TestMorvekPreferences::portableInUnwritableFolderKeepsMode() {
  // A folder that cannot hold a file (its parent is a plain file): even root cannot write there.
  QFile plain(m_dir->filePath(QStringLiteral("plain")));
  QVERIFY(plain.open(QIODevice::WriteOnly));
  plain.close();
  // The places must be replaced before MakeGp, which hands them to the component. The settings
  // location stays the same and remains writable.
  m_places = TPrefsPlaces::WithExeFolder(m_dir->filePath(QStringLiteral("plain/exe")), m_places.settings);
  WriteSettings(m_places.exePath);
  QWidget window;
  auto gp = MakeGp(window);
  window.show();
  QCOMPARE(gp->Mode(), TSavePreferences::spRegistre);
  m_calls.clear();
  QVERIFY(!gp->SetMode(TSavePreferences::spPortable));
  QCOMPARE(gp->Mode(), TSavePreferences::spRegistre);
  // The new mode is announced and the save handler runs before the write is found to fail, so a
  // second announcement takes listeners back to mode 0.
  QCOMPARE(m_calls, (QStringList{"mode 1", "save", "mode 0"}));
  QCOMPARE(m_errors.size(), 1);
  QVERIFY2(m_errors.first().startsWith(QStringLiteral("Le mode portable est impossible")),
           qPrintable(m_errors.first()));
  QVERIFY(m_errors.first().contains(QStringLiteral("Le mode actuel est conservé.")));
  // The old settings were not removed, because the new place was not written.
  QCOMPARE(ReadRegistryString(m_places.settings, QStringLiteral("Tolvane"), QStringLiteral("ExeName")),
           m_places.exePath);
  // After the way back the component works on the user settings again and its keys open.
  QVERIFY(gp->OpenKey(QStringLiteral("ImprimeFrame")));
  gp->CloseKey();

  // The same choice in the closing dialog keeps the window open, so another can be made.
  gp->SetMode(TSavePreferences::spNone);
  m_errors.clear();
  WhenDialogShows([](TSavePrefsForm &dialog) { dialog.PortableBtn()->click(); });
  QVERIFY(!window.close());
  QCOMPARE(m_errors.size(), 1);
  // The mode kept is the one in force before the attempt, here spNone and not portable.
  QCOMPARE(gp->Mode(), TSavePreferences::spNone);
  WhenDialogShows([](TSavePrefsForm &dialog) { dialog.NormalBtn()->click(); });
  QVERIFY(window.close());
  QCOMPARE(ReadRegistryString(m_places.settings, QStringLiteral("Tolvane"), QStringLiteral("ExeName")),
           m_places.exePath);
}

void TestMorvekPreferences::unreadableIniIsKeptAndReported() {
  const QString fileName = m_places.IniFileName(QStringLiteral("Tolvane"));
  QByteArray bytes =
      EncodeIniLines({QStringLiteral("[]"), QString(), QStringLiteral("[ImprimeFrame]"), QStringLiteral("Marge=30")});
  // Padding with spaces takes the file two bytes over the size limit, so it is refused although
  // its first lines are well formed.
  bytes.resize(kMaxIniFileBytes + 2, ' ');
  {
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  {
    QWidget window;
    auto gp = MakeGp(window);
    window.show();
    // The file exists, so the mode is portable, but its Marge=30 is not used and the default of 50
    // is loaded.
    QCOMPARE(m_calls, (QStringList{"mode 1", "load", "marge 50", "FormShow"}));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains(fileName), qPrintable(m_errors.first()));
    QVERIFY(window.close());
    QCOMPARE(m_errors.size(), 2); // and again at the close: nothing was saved
  }
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Byte for byte the same: a file that could not be read must not be overwritten by the save at
  // close.
  QCOMPARE(file.readAll(), bytes);
}

void TestMorvekPreferences::stampUsesLocaleSeparators_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("stamp");
  // Day 3 and month 2 show the order of day and month, and the single digits show the padding with
  // zeros. The locale changes just the date separator.
  QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "03/02/2024 09:05:07";
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "03.02.2024 09:05:07";
}

void TestMorvekPreferences::stampUsesLocaleSeparators() {
  QFETCH(QLocale, locale);
  QFETCH(QString, stamp);
  QCOMPARE(FormatSaveStamp(QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7)), locale), stamp);
}

QTEST_MAIN(TestMorvekPreferences)
#include "test_morvekpreferences.moc"
