// Action lists: finding an action, loading and saving all of them in list order through a
// real store, what stops the loop and what does not, the script engine hook, and a component
// that creates, finds and attaches its own actions.
#include "actions/actionlist.h"
#include "actions/scriptaction.h"
#include "actions/scriptengine.h"
#include "prefs/morvekpreferences.h"
#include "prefsstore.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

struct FakeScript : TPSScript {
  QList<QByteArray> declared;
  bool AddMethod(QObject *, std::function<void()>, const QByteArray &declaration) override {
    declared.append(declaration);
    return true;
  }
  void Compile() {
    if (OnCompile)
      OnCompile(*this);
  }
};

// A component in the manner of the file list manager: two actions of its own.
class TwoActions : public TMVActionComponent {
public:
  explicit TwoActions(QObject *owner) : TMVActionComponent(owner) {}
  TNopeAction *naVider = nullptr;
  TIntegerAction *iaTaille = nullptr;
  QStringList calls;
  int created = 0;

protected:
  void CreateActions() override {
    ++created;
    NewAction<TNopeAction>(QStringLiteral("naVider"))->SetCaption(QStringLiteral("Vider"));
    NewAction<TIntegerAction>(QStringLiteral("iaTaille"));
  }
  void FindActions() override {
    naVider = dynamic_cast<TNopeAction *>(FindAction(QStringLiteral("naVider")));
    iaTaille = dynamic_cast<TIntegerAction *>(FindAction(QStringLiteral("iaTaille")));
  }
  void AttachActions() override {
    if (naVider)
      naVider->InternalOnApply = [this] { calls << QStringLiteral("vider"); };
    if (iaTaille)
      iaTaille->InternalOnApply = [this](const qint32 &v) { calls << QStringLiteral("taille %1").arg(v); };
  }
};

} // namespace

class TestActionList : public QObject {
  Q_OBJECT

private slots:
  void findAction();
  void loadAndSaveInListOrder();
  void failuresAndEscapes();
  void notKept();
  void scriptHook();
  void componentOwnsItsActions();
};

void TestActionList::findAction() {
  QWidget page;
  TMVActionList list(&page);
  QVERIFY(!list.FindAction(QStringLiteral("iaMarge")));
  auto *plain = new QAction(&page);
  list.AddAction(plain);
  auto *a = new TIntegerAction(QStringLiteral("iaMarge"), &list);
  auto *b = new TIntegerAction(QStringLiteral("iaMarge"), &list);
  QCOMPARE(a->Category(), QStringLiteral("internal"));
  QCOMPARE(a->parent(), &page);
  QCOMPARE(list.Actions(), QList<QAction *>({plain, a, b}));
  QCOMPARE(list.FindAction(QStringLiteral("iaMarge")), a);
  QVERIFY(!list.FindAction(QStringLiteral("IAMARGE")));
  delete a;
  QCOMPARE(list.FindAction(QStringLiteral("iaMarge")), b);
  b->SetActionList(nullptr);
  QVERIFY(!list.FindAction(QStringLiteral("iaMarge")));
}

void TestActionList::loadAndSaveInListOrder() {
  QTemporaryDir dir;
  QWidget page;
  TMVActionList list(&page);
  QStringList applied;
  auto add = [&](const QString &name, int defaultValue) {
    auto *a = new TIntegerAction(&page);
    a->SetName(name);
    a->SetActionList(&list);
    a->DefaultValue = defaultValue;
    a->ApplyWhenLoad = true;
    a->OnApply = [&applied, name](const qint32 &v) { applied << QStringLiteral("%1=%2").arg(name).arg(v); };
    return a;
  };
  auto *papier = add(QStringLiteral("iaPapierActif"), 0);
  auto *marge = add(QStringLiteral("iaMarge"), 0);
  auto *copies = add(QStringLiteral("iaCopies"), 1);
  copies->IncludePrefs = false;
  list.AddAction(new QAction(&page)); // a plain command is skipped
  {
    PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
    papier->SetValue(2);
    marge->SetValue(120);
    copies->SetValue(3);
    QVERIFY(list.SaveToPrefs(prefs.gp));
    QCOMPARE(prefs.gp.ReadInteger(QStringLiteral("Copies"), -1), -1);
  }
  applied.clear();
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  int raised = 0;
  list.OnLoadFromPrefs = [&](TPrefsValues &) {
    ++raised;
    return true;
  };
  QVERIFY(list.LoadFromPrefs(prefs.gp));
  QCOMPARE(applied, QStringList({"iaPapierActif=2", "iaMarge=120"}));
  QCOMPARE(copies->Value(), 3); // not loaded
  QCOMPARE(raised, 1);
}

void TestActionList::failuresAndEscapes() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spPortable);
  QWidget page;
  TMVActionList list(&page);
  QStringList loaded;
  auto *failing = new TIntegerAction(QStringLiteral("iaA"), &list);
  failing->OnDefault = [](qint32 &) -> bool { throw std::runtime_error("caught by the action"); };
  auto *next = new TIntegerAction(QStringLiteral("iaB"), &list);
  next->OnDefault = [&](qint32 &) {
    loaded << QStringLiteral("B");
    return true;
  };
  // A false answer of an action or of the event makes the list's answer false; the others load.
  list.OnLoadFromPrefs = [&](TPrefsValues &) {
    loaded << QStringLiteral("event");
    return false;
  };
  QVERIFY(!list.LoadFromPrefs(prefs.gp));
  QCOMPARE(loaded, QStringList({"B", "event"}));

  // An exception escaping an action without value ends the loop, unseen by the caller.
  loaded.clear();
  delete failing;
  auto *escaping = new TNopeAction(QStringLiteral("naC"), &list);
  escaping->ApplyWhenLoad = true;
  escaping->OnApply = [] { throw std::runtime_error("escapes"); };
  auto *after = new TIntegerAction(QStringLiteral("iaD"), &list);
  after->OnDefault = [&](qint32 &) {
    loaded << QStringLiteral("D");
    return true;
  };
  list.OnLoadFromPrefs = nullptr;
  QVERIFY(list.LoadFromPrefs(prefs.gp)); // the answer is what it was when the loop stopped
  QCOMPARE(loaded, QStringList{"B"});
}

void TestActionList::notKept() {
  QTemporaryDir dir;
  PrefsStore prefs(dir.path(), TSavePreferences::spNone);
  QWidget page;
  TMVActionList list(&page);
  auto *c = new TCheckAction(QStringLiteral("caProprietes"), &list);
  c->SetName(QStringLiteral("caProprietes"));
  c->SetDefaultValue(true);
  c->ApplyWhenLoad = true;
  int trueApplied = 0;
  c->OnTrueApply = [&] { ++trueApplied; };
  auto *n = new TNopeAction(QStringLiteral("naRien"), &list);
  QVERIFY(list.LoadFromPrefs(prefs.gp));
  QCOMPARE(trueApplied, 1);
  QVERIFY(c->Checked());
  QVERIFY(!list.SaveToPrefs(prefs.gp));
  c->SetActionList(nullptr);
  QVERIFY(list.SaveToPrefs(prefs.gp)); // an action without value answers true
  QVERIFY(n->ActionList() == &list);
}

void TestActionList::scriptHook() {
  QWidget page;
  TMVActionList list(&page);
  auto *i = new TIntegerAction(QStringLiteral("iaMarge"), &list);
  i->SetName(QStringLiteral("iaMarge"));
  auto *n = new TNopeAction(QStringLiteral("naVider"), &list);
  n->SetName(QStringLiteral("naVider"));
  list.AddAction(new QAction(&page));

  auto *engine = new FakeScript;
  QStringList compiled;
  engine->OnCompile = [&](TPSScript &) { compiled << QStringLiteral("own"); };
  list.SetScript(engine);
  QCOMPARE(list.script(), engine);
  engine->Compile();
  QCOMPARE(compiled, QStringList{"own"}); // the engine's own handler first
  QCOMPARE(engine->declared, QList<QByteArray>({"procedure Marge(const aInteger:integer);", "procedure Vider;"}));

  // Detached, the engine has its own handler back and the list declares nothing more.
  list.SetScript(nullptr);
  engine->declared.clear();
  engine->Compile();
  QCOMPARE(compiled, QStringList({"own", "own"}));
  QVERIFY(engine->declared.isEmpty());

  // An engine destroyed while attached leaves no reference behind.
  list.SetScript(engine);
  delete engine;
  QVERIFY(!list.script());
  list.SetScript(nullptr);
}

void TestActionList::componentOwnsItsActions() {
  QWidget page;
  TwoActions component(&page);
  component.Loaded();
  QVERIFY(component.naVider && component.iaTaille);
  QCOMPARE(component.naVider->Caption(), QStringLiteral("Vider"));
  QCOMPARE(component.naVider->Category(), QStringLiteral("internal"));
  QCOMPARE(component.iaTaille->ScriptName, QStringLiteral("Taille"));
  QCOMPARE(component.iaTaille->parent(), &page);

  // The page's published handler runs before the component's internal one.
  component.naVider->OnApply = [&] { component.calls << QStringLiteral("page"); };
  component.naVider->trigger();
  component.iaTaille->SetValue(4);
  QCOMPARE(component.calls, QStringList({"page", "vider", "taille 4"}));

  // Loading again finds the same actions and makes no new ones.
  component.Loaded();
  QCOMPARE(component.created, 1);
  QCOMPARE(component.Actions().size(), 2);

  // A component whose actions are missing remembers none and attaches nothing.
  delete component.naVider;
  component.Loaded();
  QVERIFY(!component.naVider);
  QVERIFY(component.iaTaille);
}

QTEST_MAIN(TestActionList)
#include "test_actionlist.moc"
