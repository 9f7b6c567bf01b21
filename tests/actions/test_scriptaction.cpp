// Typed actions without a window: the order of their handlers, cancelling by a prepare
// handler, the load protocol through a real preferences store, the check action's states,
// renaming and the script texts.
#include "actions/scriptaction.h"
#include "actions/scriptengine.h"
#include "prefs/morvekpreferences.h"
#include "prefsstore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// An engine that records what it is asked to declare.
struct FakeScript : TPSScript {
  // Declarations in the order they were offered, so comparing the list checks both the texts and
  // their sequence.
  QList<QByteArray> declared;
  // The answer AddMethod gives; set to false, the engine refuses a declaration but still records
  // it.
  bool accepts = true;
  bool AddMethod(QObject *, std::function<void()>, const QByteArray &declaration) override {
    declared.append(declaration);
    return accepts;
  }
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test: it
// fills the table for the slot of the same name, which then runs once per row.
class TestScriptAction : public QObject {
  Q_OBJECT

private slots:
  void prepareAndApplyOrder_data();
  void prepareAndApplyOrder();
  void setValueRunsHandlersBeforeKeeping();
  void loadProtocol_data();
  void loadProtocol();
  void valuesSurviveTheStore();
  void notKeptGivesDefaultsAndSaveFails();
  void failuresInsideLoadAndSave();
  void checkActionStates();
  void checkActionLoadAndSave();
  void renaming();
  void scriptTexts_data();
  void scriptTexts();
  void callTextsGoToTheScriptLog();
  void registerInScript();
};

// The columns published and internal say which prepare handlers are installed, the two answers
// what they return. The last two hold the expected trace of calls and the value kept after one
// trigger.
void TestScriptAction::prepareAndApplyOrder_data() {
  QTest::addColumn<bool>("published");
  QTest::addColumn<bool>("publishedAnswer");
  QTest::addColumn<bool>("internal");
  QTest::addColumn<bool>("internalAnswer");
  QTest::addColumn<QString>("calls");
  QTest::addColumn<int>("value");

  // Both apply handlers are installed here too, yet neither runs: without a prepare handler to
  // supply a value, a trigger of a typed action does nothing.
  QTest::newRow("no prepare handler: ignored") << false << true << false << true << "" << 0;
  // Both prepare handlers work on one value: it starts as the kept 0, the published one makes it
  // 5, the internal one 6. Both apply handlers then get 6 while Value() still answers 0, and 6 is
  // kept last.
  QTest::newRow("both agree") << true << true << true << true
                              << "prepare(0) internalPrepare(5) apply(6,was 0) internalApply(6,was 0)" << 6;
  // The internal handler is installed but never asked, and the 5 written before declining is
  // dropped, so the value stays 0.
  QTest::newRow("published declines") << true << false << true << true << "prepare(0)" << 0;
  QTest::newRow("internal declines") << true << true << true << false << "prepare(0) internalPrepare(5)" << 0;
  // With no published handler the internal one gets the kept 0 itself and makes it 1.
  QTest::newRow("internal only") << false << true << true << true
                                 << "internalPrepare(0) apply(1,was 0) internalApply(1,was 0)" << 1;
}

void TestScriptAction::prepareAndApplyOrder() {
  QFETCH(bool, published);
  QFETCH(bool, publishedAnswer);
  QFETCH(bool, internal);
  QFETCH(bool, internalAnswer);
  QObject owner;
  auto *a = new TIntegerAction(&owner);
  QStringList calls;
  if (published)
    a->OnPrepare = [&](qint32 &v) {
      // The value is recorded before it is changed, so the trace shows what the handler was given
      // and not what it hands on.
      calls << QStringLiteral("prepare(%1)").arg(v);
      v = 5;
      return publishedAnswer;
    };
  if (internal)
    a->InternalOnPrepare = [&](qint32 &v) {
      calls << QStringLiteral("internalPrepare(%1)").arg(v);
      v += 1;
      return internalAnswer;
    };
  // Reading a->Value() inside the handler is what proves that the new value is not yet kept while
  // the apply handlers run.
  a->OnApply = [&](const qint32 &v) { calls << QStringLiteral("apply(%1,was %2)").arg(v).arg(a->Value()); };
  a->InternalOnApply = [&](const qint32 &v) {
    calls << QStringLiteral("internalApply(%1,was %2)").arg(v).arg(a->Value());
  };
  a->trigger(); // as a menu, button or shortcut does
  QTEST(calls.join(QLatin1Char(' ')), "calls");
  QTEST(int(a->Value()), "value");
}

void TestScriptAction::setValueRunsHandlersBeforeKeeping() {
  QObject owner;
  auto *a = new TWStringsAction(&owner);
  QStringList seen;
  // Each run adds two entries, the value being set and the one still kept. Setting a+b and then c
  // therefore gives "a+b", "", "c", "a+b".
  a->OnApply = [&](const QStringList &v) { seen << v.join(QLatin1Char('+')) << a->Value().join(QLatin1Char('+')); };
  a->SetValue({QStringLiteral("a"), QStringLiteral("b")});
  a->SetValue({QStringLiteral("c")});
  QCOMPARE(seen, QStringList({"a+b", "", "c", "a+b"}));
  QCOMPARE(a->Value(), QStringList{QStringLiteral("c")});
  // An empty list is a value like any other and replaces the "c" kept before.
  a->SetValue({});
  QVERIFY(a->Value().isEmpty());
  // Apply re-runs the handlers with the value kept.
  seen.clear();
  a->SetValue({QStringLiteral("d")});
  // SetValue has just run the handler and filled the list; without this second clear its entries
  // would stand before those of Apply.
  seen.clear();
  a->Apply();
  // The two entries are equal because Apply passes on the value already kept.
  QCOMPARE(seen, QStringList({"d", "d"}));
}

void TestScriptAction::loadProtocol_data() {
  QTest::addColumn<bool>("stored");
  QTest::addColumn<bool>("applyWhenLoad");
  QTest::addColumn<QString>("calls");
  QTest::addColumn<int>("value");

  // The default starts at 0, the handlers make it 7 and then 8, and with nothing in the store 8
  // becomes the value and is applied.
  QTest::newRow("nothing stored, applied") << false << true << "default(0) internalDefault(7) apply(8)" << 8;
  // The default handlers run even though a stored value exists; the 42 read afterwards wins over
  // their 8.
  QTest::newRow("stored, applied") << true << true << "default(0) internalDefault(7) apply(42)" << 42;
  // Without ApplyWhenLoad the stored 42 still becomes the value; just the apply handler is left
  // out.
  QTest::newRow("stored, not applied") << true << false << "default(0) internalDefault(7)" << 42;
}

void TestScriptAction::loadProtocol() {
  QFETCH(bool, stored);
  QFETCH(bool, applyWhenLoad);
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  // Written by hand under "Marge", the action's name iaMarge without its two-letter prefix, which
  // is the key the load has to find.
  if (stored)
    prefs.gp.WriteInteger(QStringLiteral("Marge"), 42);

  QObject owner;
  auto *a = new TIntegerAction(&owner);
  a->SetName(QStringLiteral("iaMarge"));
  a->ApplyWhenLoad = applyWhenLoad;
  QStringList calls;
  // The default handlers compute the default before the stored value is read.
  a->OnDefault = [&](qint32 &v) {
    calls << QStringLiteral("default(%1)").arg(v);
    v = 7;
    return false; // the answer is not used
  };
  a->InternalOnDefault = [&](qint32 &v) {
    calls << QStringLiteral("internalDefault(%1)").arg(v);
    v += 1;
    return true;
  };
  a->OnApply = [&](const qint32 &v) { calls << QStringLiteral("apply(%1)").arg(v); };
  QVERIFY(a->LoadFromPrefs(prefs.gp));
  QTEST(calls.join(QLatin1Char(' ')), "calls");
  QTEST(int(a->Value()), "value");
  // The handlers' result is stored in DefaultValue itself, so it is 8 in all rows, including those
  // where 42 was loaded.
  QCOMPARE(a->DefaultValue, 8);
}

// Saves one action of each valued type through the base class, empties them all and loads them
// back from a second store on the same folder.
void TestScriptAction::valuesSurviveTheStore() {
  QTemporaryDir dir;
  QObject owner;
  auto *w = new TWidestringAction(&owner);
  w->SetName(QStringLiteral("waEditeur"));
  auto *s = new TStringAction(&owner);
  s->SetName(QStringLiteral("saImprimante"));
  auto *i = new TIntegerAction(&owner);
  i->SetName(QStringLiteral("iaCopies"));
  auto *f = new TSingleAction(&owner);
  f->SetName(QStringLiteral("saCorrection"));
  auto *l = new TWStringsAction(&owner);
  l->SetName(QStringLiteral("waRecents"));
  {
    // The inner scope matters: the file is written when this store is destroyed, so the store
    // opened further down would find nothing if both lived together.
    PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
    w->SetValue(QStringLiteral("/usr/bin/gimp é"));
    s->SetValue(QStringLiteral("Imprimante «bureau»"));
    i->SetValue(-3);
    f->SetValue(0.75f);
    l->SetValue({QStringLiteral("un"), QStringLiteral("deux")});
    // What a before-save handler changes is written and stays the value.
    i->BeforeSave = [](qint32 &v) {
      v *= 2;
      return true;
    };
    for (TCustomAbstractAction *a : std::initializer_list<TCustomAbstractAction *>{w, s, i, f, l})
      QVERIFY(a->SaveToPrefs(prefs.gp));
    // The handler doubled -3 to -6 in place, and the action keeps the changed number. A check
    // action differs: its handler changes a copy.
    QCOMPARE(i->Value(), -6);
  } // the ini store writes its file here
  // Each value is reset to something other than what was saved, so a load that did nothing could
  // not pass the comparisons below.
  w->SetValue({});
  s->SetValue({});
  i->SetValue(0);
  f->SetValue(0);
  l->SetValue({});
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  for (TCustomAbstractAction *a : std::initializer_list<TCustomAbstractAction *>{w, s, i, f, l})
    QVERIFY(a->LoadFromPrefs(prefs.gp));
  // The slashes, the accented letter and, in the next value, the guillemets show that text comes
  // back from the file unaltered.
  QCOMPARE(w->Value(), QStringLiteral("/usr/bin/gimp é"));
  QCOMPARE(s->Value(), QStringLiteral("Imprimante «bureau»"));
  QCOMPARE(i->Value(), -6);
  QCOMPARE(f->Value(), 0.75f);
  QCOMPARE(l->Value(), QStringList({"un", "deux"}));
}

// With spNone a load still answers true and gives the default, from a handler or from
// DefaultValue, while saving an action that has a value answers false.
void TestScriptAction::notKeptGivesDefaultsAndSaveFails() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spNone);
  QObject owner;
  auto *w = new TWidestringAction(&owner);
  w->SetName(QStringLiteral("waDossierOuvrir"));
  w->OnDefault = [](QString &v) {
    v = QStringLiteral("/home/photos");
    return true;
  };
  auto *f = new TSingleAction(&owner);
  f->SetName(QStringLiteral("saCorrection"));
  f->DefaultValue = 0.8f; // no default handler: the published default
  auto *n = new TNopeAction(&owner);
  QVERIFY(w->LoadFromPrefs(prefs.gp));
  QVERIFY(f->LoadFromPrefs(prefs.gp));
  QCOMPARE(w->Value(), QStringLiteral("/home/photos"));
  QCOMPARE(f->Value(), 0.8f);
  QVERIFY(!w->SaveToPrefs(prefs.gp));
  QVERIFY(!f->SaveToPrefs(prefs.gp));
  // An action without value has nothing to write, so its save succeeds even where nothing is kept.
  QVERIFY(n->SaveToPrefs(prefs.gp));
}

// Typed actions and the check action catch what their handlers throw and turn it into a false
// answer; the action without value does not.
void TestScriptAction::failuresInsideLoadAndSave() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  QObject owner;
  auto *i = new TIntegerAction(&owner);
  // The return type must be spelled out: a lambda that just throws is deduced to return void,
  // which does not convert to a handler answering bool.
  i->OnDefault = [](qint32 &) -> bool { throw std::runtime_error("default"); };
  i->BeforeSave = [](qint32 &) -> bool { throw std::runtime_error("save"); };
  QVERIFY(!i->LoadFromPrefs(prefs.gp));
  QVERIFY(!i->SaveToPrefs(prefs.gp));
  auto *c = new TCheckAction(&owner);
  c->ApplyWhenLoad = true;
  // Both handlers throw, so the test does not depend on which state the load arrives at.
  c->OnTrueApply = c->OnFalseApply = [] { throw std::runtime_error("apply"); };
  QVERIFY(!c->LoadFromPrefs(prefs.gp));
  // An action without value lets what its handlers raise go to its caller.
  auto *n = new TNopeAction(&owner);
  // Needed for the test to mean anything: the load reaches OnApply because this flag is set.
  n->ApplyWhenLoad = true;
  n->OnApply = [] { throw std::runtime_error("nope"); };
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, n->LoadFromPrefs(prefs.gp));
}

void TestScriptAction::checkActionStates() {
  QObject owner;
  auto *c = new TCheckAction(&owner);
  c->SetName(QStringLiteral("caBasculerListe"));
  c->TrueCaption = QStringLiteral("Cacher");
  c->FalseCaption = QStringLiteral("Montrer");
  c->TrueHint = QStringLiteral("vrai");
  c->FalseHint = QStringLiteral("faux");
  // No image is given for the false state, which is why ImageIndex is expected to be -1 after the
  // toggle below.
  c->TrueImageIndex = 3;
  QStringList calls;
  c->OnTrueApply = [&] { calls << QStringLiteral("true"); };
  c->InternalOnTrueApply = [&] { calls << QStringLiteral("internalTrue"); };
  c->OnFalseApply = [&] { calls << QStringLiteral("false"); };

  // The default shows its state without any apply handler.
  c->SetDefaultValue(true);
  QVERIFY(calls.isEmpty());
  // Checked() is the action's own state and isChecked() the mark Qt shows in menus and buttons;
  // the test compares both after each step because they must agree.
  QVERIFY(c->Checked());
  QVERIFY(c->isChecked());
  QCOMPARE(c->Caption(), QStringLiteral("Cacher"));
  QCOMPARE(c->Hint(), QStringLiteral("vrai"));
  QCOMPARE(c->ImageIndex(), 3);

  // Setting the state it already has runs its handlers again.
  c->SetChecked(true);
  QCOMPARE(calls, QStringList({"true", "internalTrue"}));

  // A trigger (menu, key) toggles once.
  calls.clear();
  // Unlike an integer action, a check action needs no prepare handler here: the trigger itself
  // decides the new value, from true to false.
  c->trigger();
  QVERIFY(!c->Checked());
  QVERIFY(!c->isChecked());
  QCOMPARE(calls, QStringList{"false"});
  QCOMPARE(c->Caption(), QStringLiteral("Montrer"));
  QCOMPARE(c->ImageIndex(), -1);

  // A prepare handler that declines leaves the state and its mark alone.
  calls.clear();
  // Qt by itself flips the mark of a checkable action when it is activated, so a declined trigger
  // has to leave the mark, and not just the state, as it was.
  c->InternalOnPrepare = [] { return false; };
  c->trigger();
  QVERIFY(!c->Checked());
  QVERIFY(!c->isChecked());
  QVERIFY(calls.isEmpty());
}

void TestScriptAction::checkActionLoadAndSave() {
  QTemporaryDir dir;
  QObject owner;
  auto *c = new TCheckAction(&owner);
  c->SetName(QStringLiteral("caProprietes"));
  c->TrueCaption = QStringLiteral("oui");
  c->FalseCaption = QStringLiteral("non");
  int applied = 0;
  c->OnTrueApply = c->OnFalseApply = [&] { ++applied; };
  {
    PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
    // The copy offered before saving is what is written; the state stays.
    c->SetChecked(true);
    // The state is true and the handler turns its copy to false: false goes to the store, while
    // Checked() still answers true afterwards.
    c->BeforeSave = [](bool &v) {
      v = false;
      return true;
    };
    QVERIFY(c->SaveToPrefs(prefs.gp));
    QVERIFY(c->Checked());
  }
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  // SetChecked(true) above already counted one run; the count starts again so that it covers the
  // loads alone.
  applied = 0;
  // The default is true and the stored state false, so finding the action unchecked after the load
  // proves that the store was read.
  c->OnDefault = [](bool &v) {
    v = true;
    return true;
  };
  // Not applied at load: the look follows the loaded state, no handler runs.
  QVERIFY(c->LoadFromPrefs(prefs.gp));
  QVERIFY(!c->Checked());
  QCOMPARE(c->Caption(), QStringLiteral("non"));
  QCOMPARE(applied, 0);
  QVERIFY(c->DefaultValue());
  c->ApplyWhenLoad = true;
  QVERIFY(c->LoadFromPrefs(prefs.gp));
  // The state was already false before this second load, yet the handler runs: applying does not
  // depend on a change.
  QCOMPARE(applied, 1);
}

void TestScriptAction::renaming() {
  QWidget page;
  QObject *inner = new QObject(&page);
  auto *a = new TIntegerAction(inner);
  QCOMPARE(a->parent(), &page); // owned by the page found above its given owner
  a->SetName(QStringLiteral("iaMarge"));
  QCOMPARE(a->Caption(), QStringLiteral("Marge"));
  QCOMPARE(a->ScriptName, QStringLiteral("Marge"));
  QCOMPARE(a->InternalId, QStringLiteral("iaMarge"));
  // The caption and the script name still match the old name, so they follow the new one.
  a->SetName(QStringLiteral("iaBord"));
  QCOMPARE(a->Caption(), QStringLiteral("Bord"));
  QCOMPARE(a->ScriptName, QStringLiteral("Bord"));
  QCOMPARE(a->InternalId, QStringLiteral("iaBord"));

  auto *w = new TWidestringAction(&page);
  w->SetName(QStringLiteral("waDossierPreferre"));
  // Script name and caption now differ from what the name would give, so the renaming below leaves
  // them alone; InternalId follows the name regardless.
  w->ScriptName = QStringLiteral("DossierPrefere");
  w->SetCaption(QStringLiteral("Dossier"));
  w->SetName(QStringLiteral("waDossier"));
  QCOMPARE(w->ScriptName, QStringLiteral("DossierPrefere"));
  QCOMPARE(w->Caption(), QStringLiteral("Dossier"));
  QCOMPARE(w->InternalId, QStringLiteral("waDossier"));

  // Names are unique within the owner, ignoring case, and a name followed by "_" counts too.
  auto *b = new TIntegerAction(&page);
  // The action a is owned by the same page and is now called iaBord, which differs in case alone,
  // so a 2 is appended.
  b->SetName(QStringLiteral("IABORD"));
  QCOMPARE(b->Name(), QStringLiteral("IABORD2"));
  auto *taken = new QObject(&page);
  taken->setObjectName(QStringLiteral("naFin_"));
  auto *n = new TNopeAction(&page);
  n->SetName(QStringLiteral("naFin"));
  QCOMPARE(n->Name(), QStringLiteral("naFin2"));
  // The script name comes from the name finally given, naFin2, and not from the naFin asked for.
  QCOMPARE(n->ScriptName, QStringLiteral("Fin2"));
}

// The kind column just picks the class to create in scriptTexts; it is not the name's prefix, as
// all the actions there are named iaMarge.
void TestScriptAction::scriptTexts_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("declaration");
  QTest::addColumn<QString>("switchText");
  QTest::addColumn<QString>("variables");

  // Without a value there is no parameter, no "=" part in the switch text, and Variables stays
  // empty.
  QTest::newRow("nope") << "na"
                        << "procedure Marge;"
                        << "/m"
                        << "";
  QTest::newRow("widestring") << "wa"
                              << "procedure Marge(const aWidestring:widestring);"
                              << "/m=aWidestring"
                              << "aWidestring";
  QTest::newRow("string") << "sa"
                          << "procedure Marge(const aString:string);"
                          << "/m=aString"
                          << "aString";
  QTest::newRow("integer") << "ia"
                           << "procedure Marge(const aInteger:integer);"
                           << "/m=aInteger"
                           << "aInteger";
  QTest::newRow("single") << "sf"
                          << "procedure Marge(const aSingle:Single);"
                          << "/m=aSingle"
                          << "aSingle";
  QTest::newRow("strings") << "wl"
                           << "procedure Marge(const aWStrings:Array of widestring);"
                           << "/m=aWStrings"
                           << "aWStrings";
  // A check action declares two procedures in one text, one that sets the state and one without
  // parameter, and its switch has three forms.
  QTest::newRow("check") << "ca"
                         << "procedure setMarge(const fisTrue:Boolean);\r\nprocedure Marge;"
                         << "/m +m -m"
                         << "fisTrue";
}

void TestScriptAction::scriptTexts() {
  QFETCH(QString, kind);
  QObject owner;
  TCustomAbstractAction *a = nullptr;
  if (kind == QLatin1String("na"))
    a = new TNopeAction(&owner);
  else if (kind == QLatin1String("wa"))
    a = new TWidestringAction(&owner);
  else if (kind == QLatin1String("sa"))
    a = new TStringAction(&owner);
  else if (kind == QLatin1String("ia"))
    a = new TIntegerAction(&owner);
  else if (kind == QLatin1String("sf"))
    a = new TSingleAction(&owner);
  else if (kind == QLatin1String("wl"))
    a = new TWStringsAction(&owner);
  else
    a = new TCheckAction(&owner);
  a->SetName(QStringLiteral("iaMarge"));
  a->Switch = QStringLiteral("m");
  QVERIFY(a->Variables.isEmpty());
  // Has to come before the check of Variables, which was empty until this call filled in the
  // default parameter name.
  QTEST(a->GetScriptDeclaration(), "declaration");
  QTEST(a->Variables, "variables"); // the declaration gave it its default name
  QTEST(a->GetSwitchText(), "switchText");
  // A name set by hand is used in place of the default: the integer action now declares "const
  // x:integer".
  a->Variables = QStringLiteral("x");
  if (kind == QLatin1String("ia"))
    QCOMPARE(a->GetScriptDeclaration(), QStringLiteral("procedure Marge(const x:integer);"));
}

void TestScriptAction::callTextsGoToTheScriptLog() {
  QObject owner;
  auto *i = new TIntegerAction(&owner);
  i->SetName(QStringLiteral("iaMarge"));
  i->OnPrepare = [](qint32 &v) {
    v = -12;
    return true;
  };
  auto *f = new TSingleAction(&owner);
  f->SetName(QStringLiteral("saCorrection"));
  // The log must show 0.8, not the longer digits that appear when this float is widened to double
  // and printed in full.
  f->OnPrepare = [](float &v) {
    v = 0.8f;
    return true;
  };
  auto *l = new TWStringsAction(&owner);
  l->SetName(QStringLiteral("waListe"));
  l->OnPrepare = [](QStringList &v) {
    v = QStringList({"a", "b c"});
    return true;
  };
  auto *n = new TNopeAction(&owner);
  n->SetName(QStringLiteral("naVider"));
  // Starts unchecked, so its trigger turns it on and is logged as the setting call setListe(True),
  // not as the parameterless Liste.
  auto *c = new TCheckAction(&owner);
  c->SetName(QStringLiteral("caListe"));

  // This first trigger already keeps -12, so the logged one below sets the same value again and is
  // recorded all the same.
  i->trigger(); // no log set up: nothing is recorded, nothing breaks
  QList<QByteArray> log;
  SetScriptLog(&log);
  for (QAction *a : std::initializer_list<QAction *>{i, f, l, n, c})
    a->trigger();
  // The log is a local list handed over by address, so it is detached before it goes out of scope.
  SetScriptLog(nullptr);
  QCOMPARE(log,
           QList<QByteArray>({"Marge(-12);", "Correction(0.8);", "Liste('a', 'b c');", "Vider;", "setListe(True);"}));
}

void TestScriptAction::registerInScript() {
  QObject owner;
  FakeScript script;
  auto *i = new TIntegerAction(&owner);
  i->SetName(QStringLiteral("iaMarge"));
  QVERIFY(i->RegisterInScript(script));
  auto *c = new TCheckAction(&owner);
  c->SetName(QStringLiteral("caListe"));
  // The check action registers its two procedures one by one, with aBoolean as parameter, whereas
  // GetScriptDeclaration gives a single text that uses fisTrue.
  QVERIFY(c->RegisterInScript(script));
  QCOMPARE(script.declared, QList<QByteArray>({"procedure Marge(const aInteger:integer);",
                                               "procedure setListe(const aBoolean:Boolean);", "procedure Liste;"}));
  // A refused first declaration stops the check action's second one.
  script.accepts = false;
  script.declared.clear();
  QVERIFY(!c->RegisterInScript(script));
  // The engine records even what it refuses, so one entry means the second declaration was never
  // offered.
  QCOMPARE(script.declared.size(), 1);
}

// Built with Qt Widgets, this macro creates the QApplication that the QWidget in renaming needs.
QTEST_MAIN(TestScriptAction)
#include "test_scriptaction.moc"
