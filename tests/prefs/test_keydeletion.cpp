// Removing a key with all it holds, in the ini file and in the user's settings, and reading
// the store back afterwards.
#include "prefs/inipreferencesman.h"
#include "prefs/regpreferencesman.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using StoreMaker = std::function<std::unique_ptr<TPreferencesMan>(const QString &folder)>;

std::unique_ptr<TPreferencesMan> MakeIni(const QString &folder) {
  return std::make_unique<TIniPreferencesMan>(folder + QStringLiteral("/Tolvane.ini"), true, QStringLiteral(","));
}

std::unique_ptr<TPreferencesMan> MakeReg(const QString &folder) {
  return std::make_unique<TRegPreferencesMan>(TUserSettingsLocation(folder), QStringLiteral("Tolvane"), true);
}

// Fills ImprimeFrame with a value, two formats below "Papiers" (one with a key below it), and a
// key after them that must survive.
void Fill(TPreferencesMan &store) {
  QVERIFY(store.OpenKey(QStringLiteral("ImprimeFrame"), true));
  QVERIFY(store.WriteInteger(QStringLiteral("Marge"), 50));
  for (const char *name : {"Papiers\\A4", "Papiers\\Photo\\Plus bas", "Papiers\\Photo", "Autre"}) {
    QVERIFY(store.OpenKey(QString::fromUtf8(name), true));
    QVERIFY(store.WriteInteger(QStringLiteral("Largeur"), 10));
    store.CloseKey();
    if (QByteArray(name).count('\\') == 2) {
      store.CloseKey();
    }
    if (QByteArray(name).contains('\\')) {
      store.CloseKey();
    }
  }
}

} // namespace

Q_DECLARE_METATYPE(StoreMaker)

class TestKeyDeletion : public QObject {
  Q_OBJECT

private slots:
  void removesTheKeyAndAllBelowIt_data() {
    QTest::addColumn<StoreMaker>("make");
    QTest::newRow("ini file") << StoreMaker(MakeIni);
    QTest::newRow("user settings") << StoreMaker(MakeReg);
  }

  void removesTheKeyAndAllBelowIt() {
    QFETCH(StoreMaker, make);
    QTemporaryDir dir;
    {
      const std::unique_ptr<TPreferencesMan> store = make(dir.path());
      Fill(*store);
      QVERIFY(store->DeleteKey(QStringLiteral("PAPIERS"))); // names match without case
      QVERIFY(!store->DeleteKey(QStringLiteral("Papiers")));
      QVERIFY(!store->DeleteKey(QString()));
      // The current key is still ImprimeFrame, and writing there still works.
      QVERIFY(store->WriteInteger(QStringLiteral("Copies"), 2));
      // The emptied list can be made again and stays as an empty key.
      QVERIFY(store->OpenKey(QStringLiteral("Papiers"), true));
      store->CloseKey();
      QVERIFY(store->Flush());
    }
    const std::unique_ptr<TPreferencesMan> store = make(dir.path());
    QVERIFY(store->OpenKey(QStringLiteral("ImprimeFrame"), false));
    QStringList keys;
    store->GetKeyNames(keys);
    keys.sort();
    QCOMPARE(keys, (QStringList{"Autre", "Papiers"}));
    qint32 marge = 0;
    qint32 copies = 0;
    QVERIFY(store->ReadInteger(QStringLiteral("Marge"), marge));
    QVERIFY(store->ReadInteger(QStringLiteral("Copies"), copies));
    QCOMPARE(marge, 50);
    QCOMPARE(copies, 2);
    QVERIFY(store->OpenKey(QStringLiteral("Papiers"), false));
    keys.clear();
    store->GetKeyNames(keys);
    QVERIFY(keys.isEmpty());
    store->CloseKey();
    QVERIFY(store->OpenKey(QStringLiteral("Autre"), false));
    qint32 largeur = 0;
    QVERIFY(store->ReadInteger(QStringLiteral("Largeur"), largeur));
    QCOMPARE(largeur, 10);
  }

  void iniFileKeepsOneEmptyLineBetweenSections() {
    QTemporaryDir dir;
    TIniPreferencesMan store(dir.filePath(QStringLiteral("Tolvane.ini")), true, QStringLiteral(","));
    Fill(store);
    QVERIFY(store.DeleteKey(QStringLiteral("Papiers")));
    QCOMPARE(store.Lines(),
             (QStringList{"[]", "", "[ImprimeFrame]", "Marge=50", "", "[ImprimeFrame\\Autre]", "Largeur=10"}));
  }

  void noneStoreAnswersDone() {
    TNonePreferencesMan store;
    QVERIFY(store.DeleteKey(QStringLiteral("Papiers")));
  }
};

QTEST_GUILESS_MAIN(TestKeyDeletion)
#include "test_keydeletion.moc"
