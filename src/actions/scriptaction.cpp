/*
 * Runs user commands that carry a stored setting. A trigger of the QAction reaches the virtual
 * Execute, which asks the prepare handlers, applies the result and then appends the call text to
 * the shared script log. LoadFromPrefs and SaveToPrefs move the value through TPrefsValues under
 * ScriptName, and the small Read, Write and CallArguments overrides fit the TValuedAction template
 * to each value type. TCheckAction has its own version of this path and also keeps its state in
 * step with Qt's check mark.
 */
#include "actions/scriptaction.h"

#include "actions/actionlist.h"
#include "actions/prefsvalues.h"
#include "actions/scriptengine.h"

#include <charconv>

namespace {

// Not owned: whoever sets it must keep the list alive until another pointer or null replaces it.
// While it is null, LogCall records nothing.
QList<QByteArray> *scriptLog = nullptr;

// The nearest widget (a form or a page) from `owner` up through the parents, or `owner`.
QObject *ownerFor(QObject *owner) {
  // A null `owner` skips the loop and comes back as null, which leaves the action without a
  // parent.
  for (QObject *o = owner; o; o = o->parent())
    if (o->isWidgetType())
      return o;
  return owner;
}

bool ownerHasName(const QObject *owner, const QObject *self, const QString &name) {
  if (!owner)
    return false;
  // findChildren searches at every depth, so a name is taken wherever it occurs below the owner,
  // in any letter case. Skipping `self` keeps an action from clashing with its own name.
  const QList<QObject *> children = owner->findChildren<QObject *>();
  for (const QObject *child : children)
    if (child != self && child->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString quoted(const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

} // namespace

void SetScriptLog(QList<QByteArray> *log) { scriptLog = log; }

TCustomAbstractAction::TCustomAbstractAction(QObject *owner) : QAction(ownerFor(owner)) {
  // Both bindings go through virtual functions, so the subclass's Apply and Execute run although
  // they are bound in the base constructor.
  ScriptMethod = [this] { Apply(); };
  connect(this, &QAction::triggered, this, &TCustomAbstractAction::Execute);
}

TCustomAbstractAction::TCustomAbstractAction(const QString &internalId, TMVActionList *actionList)
    : TCustomAbstractAction(static_cast<QObject *>(actionList)) {
  // Set before joining, so that AddAction already sees the id. The category is still unset then
  // and the subclass is not built yet, so AddAction must not call the pure virtual methods.
  InternalId = internalId;
  SetActionList(actionList);
  SetCategory(QStringLiteral("internal"));
}

TCustomAbstractAction::~TCustomAbstractAction() { SetActionList(nullptr); }

void TCustomAbstractAction::SetName(const QString &name) {
  const QString old = objectName();
  if (name == old)
    return;
  QString given = name;
  if (!name.isEmpty()) {
    const QObject *owner = parent();
    // If "iaMarge" is taken, "iaMarge2" is tried next, then "iaMarge3". A candidate is also
    // refused when the same name with "_" added exists. An empty name skips this search.
    for (int n = 2; ownerHasName(owner, this, given) || ownerHasName(owner, this, given + QLatin1Char('_')); ++n)
      given = name + QString::number(n);
  }
  // With the old name "iaMarge", a caption still reading "Marge" becomes "Bord" on a rename to
  // "iaBord", while any other caption stays. The number added for uniqueness is carried over too.
  const QString oldRest = old.mid(2);
  const bool captionFollows = Caption() == oldRest;
  const bool scriptNameFollows = ScriptName == oldRest;
  const bool idFollows = InternalId == old;
  setObjectName(given);
  if (captionFollows)
    SetCaption(given.mid(2));
  if (scriptNameFollows)
    ScriptName = given.mid(2);
  if (idFollows)
    InternalId = given;
}

void TCustomAbstractAction::SetHint(const QString &hint) {
  setToolTip(hint);
  setStatusTip(hint);
}

QString TCustomAbstractAction::Category() const { return property("category").toString(); }

void TCustomAbstractAction::SetCategory(const QString &category) { setProperty("category", category); }

void TCustomAbstractAction::SetImageIndex(int index) {
  if (index == m_imageIndex)
    return;
  m_imageIndex = index;
  const QList<QIcon> *images = m_actionList ? &m_actionList->Images : nullptr;
  // Without a list or images the icon is left alone and just the index is remembered. With images,
  // an index outside them, such as -1, clears the icon.
  if (images && !images->isEmpty())
    setIcon(index >= 0 && index < images->size() ? images->at(index) : QIcon());
  if (OnImageChanged)
    OnImageChanged(images, index);
}

void TCustomAbstractAction::SetActionList(TMVActionList *list) {
  if (list == m_actionList)
    return;
  TMVActionList *old = m_actionList;
  // Stored before either list is called, so a nested call with the same list stops at the check
  // above.
  m_actionList = list;
  if (old)
    old->RemoveAction(this);
  if (list)
    list->AddAction(this);
}

bool TCustomAbstractAction::RegisterInScript(TPSScript &script) {
  return script.AddMethod(this, ScriptMethod, GetScriptDeclaration().toLocal8Bit());
}

void TCustomAbstractAction::ResetAction() {
  SetCategory(QString());
  ScriptName.clear();
  setShortcuts({});
}

const QString &TCustomAbstractAction::VariablesOr(const QString &defaultName) {
  // The default is stored, not just returned, so a later call with another default still answers
  // the first one.
  if (Variables.isEmpty())
    Variables = defaultName;
  return Variables;
}

void TCustomAbstractAction::LogCall(const QString &call) {
  if (scriptLog)
    scriptLog->append(call.toLocal8Bit());
}

// --- no value ---

void TNopeAction::Execute() {
  // An empty handler counts as consent, so a command without prepare handlers still runs, unlike a
  // TValuedAction. The log entry comes last: if Apply throws, nothing is logged.
  if (OnPrepare && !OnPrepare())
    return;
  if (InternalOnPrepare && !InternalOnPrepare())
    return;
  Apply();
  LogCall(ScriptName + QLatin1Char(';'));
}

QString TNopeAction::GetScriptDeclaration() { return QStringLiteral("procedure ") + ScriptName + QLatin1Char(';'); }

QString TNopeAction::GetSwitchText() { return QLatin1Char('/') + Switch; }

void TNopeAction::ResetAction() {
  TAbstractAction::ResetAction();
  InternalOnPrepare = nullptr;
  InternalOnApply = nullptr;
  InternalBeforeSave = nullptr;
}

void TNopeAction::Apply() {
  if (OnApply)
    OnApply();
  if (InternalOnApply)
    InternalOnApply();
}

bool TNopeAction::LoadFromPrefs(TPrefsValues &) {
  if (ApplyWhenLoad)
    Apply();
  return true;
}

bool TNopeAction::SaveToPrefs(TPrefsValues &) {
  // The handlers' answers are ignored here, so they cannot cancel the save.
  if (BeforeSave)
    BeforeSave();
  if (InternalBeforeSave)
    InternalBeforeSave();
  return true;
}

// --- valued classes: reading, writing and call texts ---

QString TWidestringAction::Read(TPrefsValues &gp, const QString &name, const QString &defaultValue) {
  return gp.ReadString(name, defaultValue);
}

bool TWidestringAction::Write(TPrefsValues &gp, const QString &name, const QString &value) {
  return gp.WriteString(name, value);
}

QString TWidestringAction::CallArguments() const { return quoted(m_value); }

QString TStringAction::Read(TPrefsValues &gp, const QString &name, const QString &defaultValue) {
  return gp.ReadString(name, defaultValue);
}

bool TStringAction::Write(TPrefsValues &gp, const QString &name, const QString &value) {
  return gp.WriteString(name, value);
}

QString TStringAction::CallArguments() const { return quoted(m_value); }

qint32 TIntegerAction::Read(TPrefsValues &gp, const QString &name, const qint32 &defaultValue) {
  return gp.ReadInteger(name, defaultValue);
}

bool TIntegerAction::Write(TPrefsValues &gp, const QString &name, const qint32 &value) {
  return gp.WriteInteger(name, value);
}

QString TIntegerAction::CallArguments() const { return QString::number(m_value); }

float TSingleAction::Read(TPrefsValues &gp, const QString &name, const float &defaultValue) {
  return gp.ReadSingle(name, defaultValue);
}

bool TSingleAction::Write(TPrefsValues &gp, const QString &name, const float &value) {
  return gp.WriteSingle(name, value);
}

QString TSingleAction::CallArguments() const {
  // The shortest text that reads back as the same single: 0.8, not 0.800000011920929.
  char buffer[32];
  // to_chars writes no terminating zero, so the length has to come from result.ptr. It also
  // ignores the locale: the decimal sign is a point.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, m_value);
  return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QStringList TWStringsAction::Read(TPrefsValues &gp, const QString &name, const QStringList &defaultValue) {
  QStringList list;
  gp.ReadStrings(name, defaultValue, list);
  return list;
}

bool TWStringsAction::Write(TPrefsValues &gp, const QString &name, const QStringList &value) {
  return gp.WriteStrings(name, value);
}

QString TWStringsAction::CallArguments() const {
  QStringList items;
  for (const QString &item : m_value)
    items.append(quoted(item));
  // Items a and b give 'a', 'b'; an empty list gives an empty text, so the logged call has empty
  // parentheses.
  return items.join(QStringLiteral(", "));
}

// --- check ---

TCheckAction::TCheckAction(QObject *owner) : TCustomAbstractAction(owner) { init(); }

TCheckAction::TCheckAction(const QString &internalId, TMVActionList *actionList)
    : TCustomAbstractAction(internalId, actionList) {
  init();
}

void TCheckAction::init() {
  AutoCheck = false;
  // Checkable so that menus and buttons show the state; Execute undoes Qt's own toggle.
  setCheckable(true);
  // Both go straight to SetChecked, so the prepare handlers are not asked and nothing is logged.
  ScriptSetChecked = [this](bool checked) { SetChecked(checked); };
  ScriptToggle = [this] { SetChecked(!m_checked); };
}

void TCheckAction::setState(bool checked) {
  m_checked = checked;
  // setChecked emits toggled but not triggered, so moving the mark here does not start Execute
  // again.
  setChecked(checked);
}

void TCheckAction::ShowStateLook() {
  SetCaption(m_checked ? TrueCaption : FalseCaption);
  SetHint(m_checked ? TrueHint : FalseHint);
  SetImageIndex(m_checked ? TrueImageIndex : FalseImageIndex);
}

void TCheckAction::SetChecked(bool checked) {
  // The state changes before the handlers run, so they already read the new value from Checked();
  // TValuedAction keeps its value only after them. The look is refreshed last and follows
  // m_checked, so it stays right even if a handler changed the state again.
  setState(checked);
  if (checked) {
    if (OnTrueApply)
      OnTrueApply();
    if (InternalOnTrueApply)
      InternalOnTrueApply();
  } else {
    if (OnFalseApply)
      OnFalseApply();
    if (InternalOnFalseApply)
      InternalOnFalseApply();
  }
  ShowStateLook();
}

void TCheckAction::SetDefaultValue(bool value) {
  m_default = value;
  setState(value);
  ShowStateLook();
}

void TCheckAction::Apply() {
  if (m_checked) {
    if (OnTrueApply)
      OnTrueApply();
    if (InternalOnTrueApply)
      InternalOnTrueApply();
  } else {
    if (OnFalseApply)
      OnFalseApply();
    if (InternalOnFalseApply)
      InternalOnFalseApply();
  }
}

void TCheckAction::Execute() {
  // A checkable QAction has already flipped its mark when it reports the trigger.
  setState(m_checked);
  if (OnPrepare && !OnPrepare())
    return;
  if (InternalOnPrepare && !InternalOnPrepare())
    return;
  // From unchecked, a click makes Qt's mark true, setState puts it back to false, and this call
  // sets both to true. When a prepare handler declines, the mark has already been restored.
  SetChecked(!m_checked);
  LogCall(QStringLiteral("set") + ScriptName + QLatin1Char('(') +
          (m_checked ? QStringLiteral("True") : QStringLiteral("False")) + QStringLiteral(");"));
}

bool TCheckAction::RegisterInScript(TPSScript &script) {
  const QByteArray set =
      (QStringLiteral("procedure set") + ScriptName + QStringLiteral("(const aBoolean:Boolean);")).toLocal8Bit();
  return script.AddMethod(this, ScriptMethod, set) &&
         script.AddMethod(this, ScriptToggle,
                          (QStringLiteral("procedure ") + ScriptName + QLatin1Char(';')).toLocal8Bit());
}

QString TCheckAction::GetScriptDeclaration() {
  // For the ScriptName "Gras" this gives "procedure setGras(const fisTrue:Boolean);" and, on a
  // second line, "procedure Gras;".
  return QStringLiteral("procedure set") + ScriptName + QStringLiteral("(const ") +
         VariablesOr(QStringLiteral("fisTrue")) + QStringLiteral(":Boolean);\r\nprocedure ") + ScriptName +
         QLatin1Char(';');
}

QString TCheckAction::GetSwitchText() {
  VariablesOr(QStringLiteral("fisTrue"));
  return QLatin1Char('/') + Switch + QStringLiteral(" +") + Switch + QStringLiteral(" -") + Switch;
}

void TCheckAction::ResetAction() {
  TCustomAbstractAction::ResetAction();
  InternalOnTrueApply = nullptr;
  InternalOnFalseApply = nullptr;
  InternalOnPrepare = nullptr;
  InternalOnDefault = nullptr;
  InternalBeforeSave = nullptr;
}

bool TCheckAction::LoadFromPrefs(TPrefsValues &gp) {
  try {
    // The handlers write straight into m_default, the internal one starting from what the
    // published one left. ReadBool then falls back on that result when nothing is stored.
    if (OnDefault)
      OnDefault(m_default);
    if (InternalOnDefault)
      InternalOnDefault(m_default);
    setState(gp.ReadBool(ScriptName, m_default));
    ShowStateLook();
    if (ApplyWhenLoad)
      Apply();
    return true;
  } catch (...) {
    // Nothing is rolled back: if an apply handler throws, the loaded state stays although the
    // answer is false.
    return false;
  }
}

bool TCheckAction::SaveToPrefs(TPrefsValues &gp) {
  try {
    // If a handler turns true into false here, false is stored while the command stays checked.
    // TValuedAction passes its own value instead, so there the change sticks.
    bool copy = m_checked;
    if (BeforeSave)
      BeforeSave(copy);
    if (InternalBeforeSave)
      InternalBeforeSave(copy);
    return gp.WriteBool(ScriptName, copy);
  } catch (...) {
    return false;
  }
}
