#pragma once
// Typed actions: user commands (QActions) that also carry one persistent setting. Each class
// holds a value of one type, obtains its default through its default handlers, applies a new
// value through its apply handlers, and loads and saves the value under its ScriptName through
// the preferences component.
//
// Every handler has a published slot, set by the page that uses the action, and an internal
// twin (Internal...), set by a component that owns the action for its own use. Wherever both
// are called the published one runs first; an empty one is skipped.
//
// An action named with a two-letter kind prefix ("iaMarge") takes the rest of its name as its
// caption and ScriptName, and its whole name as its InternalId, unless these were set otherwise.

#include <QAction>
#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class TPrefsValues;
class TMVActionList;
class TPSScript;

// The process-wide script log: after every Execute that applied a value, the action's call
// text is appended to it. None is set up by the program, so nothing is recorded by default.
void SetScriptLog(QList<QByteArray> *log);

class TCustomAbstractAction : public QAction {
public:
  using TImageChangedEvent = std::function<void(const QList<QIcon> *imglist, int imageindex)>;
  using TScriptMethod = std::function<void()>;

  // The action belongs to the nearest widget (form or page) found from `owner` up through the
  // parents; to `owner` itself when there is none.
  explicit TCustomAbstractAction(QObject *owner);
  // An action that a component makes for itself: owned as above, found by `internalId`, a
  // member of `actionList`, in the category "internal".
  TCustomAbstractAction(const QString &internalId, TMVActionList *actionList);
  ~TCustomAbstractAction() override;

  bool IncludePrefs = true;   // loaded and saved by its list
  QString InternalId;         // how an owning component finds it again
  TScriptMethod ScriptMethod; // what a script engine calls: the action's Apply
  QString Variables;          // parameter name in the script declaration
  QStringList Comments;       // free notes
  bool ApplyWhenLoad = false; // apply the loaded value at once
  QString ScriptName;         // the value's name in the preferences and in scripts
  QString Switch;             // command-line switch name, for GetSwitchText
  bool AutoCheck = false;
  TImageChangedEvent OnImageChanged;

  QString Name() const { return objectName(); }
  // Renames the action (made unique within its owner); the caption, ScriptName and InternalId
  // that still follow the old name follow the new one.
  void SetName(const QString &name);
  QString Caption() const { return text(); }
  void SetCaption(const QString &caption) { setText(caption); }
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint);
  QString Category() const;
  void SetCategory(const QString &category);
  int ImageIndex() const { return m_imageIndex; }
  void SetImageIndex(int index);

  TMVActionList *ActionList() const { return m_actionList; }
  // Leaves the current list, if any, and joins `list` as its last action (none: no list).
  void SetActionList(TMVActionList *list);

  virtual bool RegisterInScript(TPSScript &script);
  virtual void Execute() = 0;
  virtual QString GetScriptDeclaration() = 0;
  virtual QString GetSwitchText() = 0;
  // Clears the category, ScriptName and shortcuts; subclasses also detach their internal handlers.
  virtual void ResetAction();
  virtual void Apply() = 0;
  virtual bool LoadFromPrefs(TPrefsValues &gp) = 0;
  virtual bool SaveToPrefs(TPrefsValues &gp) = 0;

protected:
  // Gives Variables its default name when it is empty, and answers it.
  const QString &VariablesOr(const QString &defaultName);
  // Appends `call` to the script log, if one is set up.
  static void LogCall(const QString &call);

private:
  friend class TMVActionList;
  TMVActionList *m_actionList = nullptr; // cleared by the list when it goes first
  int m_imageIndex = -1;
};

// The usual command properties; no new data.
class TAbstractAction : public TCustomAbstractAction {
public:
  using TCustomAbstractAction::TCustomAbstractAction;
};

// An action without a value: a plain command with prepare and apply handlers.
class TNopeAction : public TAbstractAction {
public:
  using TPrepareNopeEvent = std::function<bool()>;
  using TApplyNopeEvent = std::function<void()>;
  using TAbstractAction::TAbstractAction;

  TPrepareNopeEvent OnPrepare;
  TApplyNopeEvent OnApply;
  TPrepareNopeEvent BeforeSave;
  TPrepareNopeEvent InternalOnPrepare;
  TApplyNopeEvent InternalOnApply;
  TPrepareNopeEvent InternalBeforeSave;

  void Execute() override;
  QString GetScriptDeclaration() override;
  QString GetSwitchText() override;
  void ResetAction() override;
  void Apply() override;
  // Reads nothing; applies when ApplyWhenLoad. Answers true.
  bool LoadFromPrefs(TPrefsValues &gp) override;
  // Runs the before-save handlers; writes nothing. Answers true.
  bool SaveToPrefs(TPrefsValues &gp) override;
};

// The protocol of the actions that hold one value of type T. Execute offers a fresh value to
// the prepare handlers and sets it unless one of them declines; with no prepare handler at all
// Execute does nothing. SetValue runs the apply handlers with the new value before keeping it.
template <typename T>
class TValuedAction : public TAbstractAction {
public:
  using TPrepareEvent = std::function<bool(T &)>;
  using TApplyEvent = std::function<void(const T &)>;
  using TAbstractAction::TAbstractAction;

  T DefaultValue{};
  TPrepareEvent OnPrepare;
  TPrepareEvent OnDefault;
  TPrepareEvent BeforeSave;
  TApplyEvent OnApply;
  TPrepareEvent InternalOnPrepare;
  TPrepareEvent InternalOnDefault;
  TPrepareEvent InternalBeforeSave;
  TApplyEvent InternalOnApply;

  const T &Value() const { return m_value; }

  void SetValue(const T &value) {
    const T v = value; // the handlers may change what `value` refers to
    if (OnApply)
      OnApply(v);
    if (InternalOnApply)
      InternalOnApply(v);
    m_value = v;
  }

  void Execute() override {
    if (!OnPrepare && !InternalOnPrepare)
      return;
    T v{};
    if (OnPrepare && !OnPrepare(v))
      return;
    if (InternalOnPrepare && !InternalOnPrepare(v))
      return;
    SetValue(v);
    LogCall(ScriptName + QLatin1Char('(') + CallArguments() + QStringLiteral(");"));
  }

  void Apply() override {
    const T v = m_value;
    if (OnApply)
      OnApply(v);
    if (InternalOnApply)
      InternalOnApply(v);
  }

  // The default handlers compute DefaultValue, then the stored value (or that default) becomes
  // the value, applied at once when ApplyWhenLoad. False if anything failed on the way.
  bool LoadFromPrefs(TPrefsValues &gp) override {
    try {
      if (OnDefault)
        OnDefault(DefaultValue);
      if (InternalOnDefault)
        InternalOnDefault(DefaultValue);
      m_value = Read(gp, ScriptName, DefaultValue);
      if (ApplyWhenLoad)
        Apply();
      return true;
    } catch (...) {
      return false;
    }
  }

  // The before-save handlers may adjust the value, which stays the action's; then it is written.
  bool SaveToPrefs(TPrefsValues &gp) override {
    try {
      if (BeforeSave)
        BeforeSave(m_value);
      if (InternalBeforeSave)
        InternalBeforeSave(m_value);
      return Write(gp, ScriptName, m_value);
    } catch (...) {
      return false;
    }
  }

  void ResetAction() override {
    TAbstractAction::ResetAction();
    InternalOnPrepare = nullptr;
    InternalOnDefault = nullptr;
    InternalBeforeSave = nullptr;
    InternalOnApply = nullptr;
  }

  QString GetScriptDeclaration() override {
    return QStringLiteral("procedure ") + ScriptName + QStringLiteral("(const ") + VariablesOr(DefaultVariables()) +
           QLatin1Char(':') + ScriptType() + QStringLiteral(");");
  }

  QString GetSwitchText() override {
    return QLatin1Char('/') + Switch + QLatin1Char('=') + VariablesOr(DefaultVariables());
  }

protected:
  virtual T Read(TPrefsValues &gp, const QString &name, const T &defaultValue) = 0;
  virtual bool Write(TPrefsValues &gp, const QString &name, const T &value) = 0;
  virtual QString DefaultVariables() const = 0;
  virtual QString ScriptType() const = 0;
  // The arguments of the call text that Execute logs.
  virtual QString CallArguments() const = 0;

  T m_value{};
};

class TWidestringAction : public TValuedAction<QString> {
public:
  using TValuedAction::TValuedAction;

protected:
  QString Read(TPrefsValues &gp, const QString &name, const QString &defaultValue) override;
  bool Write(TPrefsValues &gp, const QString &name, const QString &value) override;
  QString DefaultVariables() const override { return QStringLiteral("aWidestring"); }
  QString ScriptType() const override { return QStringLiteral("widestring"); }
  QString CallArguments() const override;
};

// 8-bit text in the original program; texts here are Unicode throughout, so a printer name
// with any character keeps it. Only the script declaration says "string".
class TStringAction : public TValuedAction<QString> {
public:
  using TValuedAction::TValuedAction;

protected:
  QString Read(TPrefsValues &gp, const QString &name, const QString &defaultValue) override;
  bool Write(TPrefsValues &gp, const QString &name, const QString &value) override;
  QString DefaultVariables() const override { return QStringLiteral("aString"); }
  QString ScriptType() const override { return QStringLiteral("string"); }
  QString CallArguments() const override;
};

class TIntegerAction : public TValuedAction<qint32> {
public:
  using TValuedAction::TValuedAction;

protected:
  qint32 Read(TPrefsValues &gp, const QString &name, const qint32 &defaultValue) override;
  bool Write(TPrefsValues &gp, const QString &name, const qint32 &value) override;
  QString DefaultVariables() const override { return QStringLiteral("aInteger"); }
  QString ScriptType() const override { return QStringLiteral("integer"); }
  QString CallArguments() const override;
};

class TSingleAction : public TValuedAction<float> {
public:
  using TValuedAction::TValuedAction;

protected:
  float Read(TPrefsValues &gp, const QString &name, const float &defaultValue) override;
  bool Write(TPrefsValues &gp, const QString &name, const float &value) override;
  QString DefaultVariables() const override { return QStringLiteral("aSingle"); }
  QString ScriptType() const override { return QStringLiteral("Single"); }
  QString CallArguments() const override;
};

// A list of texts: the stored list, or the default's items when none is stored.
class TWStringsAction : public TValuedAction<QStringList> {
public:
  using TValuedAction::TValuedAction;

protected:
  QStringList Read(TPrefsValues &gp, const QString &name, const QStringList &defaultValue) override;
  bool Write(TPrefsValues &gp, const QString &name, const QStringList &value) override;
  QString DefaultVariables() const override { return QStringLiteral("aWStrings"); }
  QString ScriptType() const override { return QStringLiteral("Array of widestring"); }
  QString CallArguments() const override;
};

// A Boolean setting: the command's checked state, with a caption, hint and image for each
// state. Setting Checked runs the true or false apply handlers even when the state does not
// change; setting DefaultValue shows that state without running any.
class TCheckAction : public TCustomAbstractAction {
public:
  using TPrepareNopeEvent = std::function<bool()>;
  using TApplyNopeEvent = std::function<void()>;
  using TPrepareBooleanEvent = std::function<bool(bool &)>;

  explicit TCheckAction(QObject *owner);
  TCheckAction(const QString &internalId, TMVActionList *actionList);

  QString TrueCaption;
  QString FalseCaption;
  int TrueImageIndex = -1;
  int FalseImageIndex = -1;
  QString TrueHint;
  QString FalseHint;
  TApplyNopeEvent OnTrueApply;
  TApplyNopeEvent OnFalseApply;
  TPrepareNopeEvent OnPrepare;
  TPrepareBooleanEvent OnDefault;
  TPrepareBooleanEvent BeforeSave;
  TApplyNopeEvent InternalOnTrueApply;
  TApplyNopeEvent InternalOnFalseApply;
  TPrepareNopeEvent InternalOnPrepare;
  TPrepareBooleanEvent InternalOnDefault;
  TPrepareBooleanEvent InternalBeforeSave;
  std::function<void(bool)> ScriptSetChecked; // for a script: set the state
  std::function<void()> ScriptToggle;         // for a script: toggle it

  bool Checked() const { return m_checked; }
  void SetChecked(bool checked);
  bool DefaultValue() const { return m_default; }
  void SetDefaultValue(bool value);
  // Shows the caption, hint and image of the current state.
  void ShowStateLook();

  bool RegisterInScript(TPSScript &script) override;
  void Execute() override;
  QString GetScriptDeclaration() override;
  QString GetSwitchText() override;
  void ResetAction() override;
  void Apply() override;
  bool LoadFromPrefs(TPrefsValues &gp) override;
  // Offers a copy of the state to the before-save handlers and writes that copy.
  bool SaveToPrefs(TPrefsValues &gp) override;

private:
  void init();
  // The checked state and its mark on menus and buttons, without any apply handler.
  void setState(bool checked);

  bool m_checked = false;
  bool m_default = false;
};
