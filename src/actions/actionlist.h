#pragma once
// Action lists that know the typed actions: a list finds an action by its InternalId, loads
// and saves the values of all its typed actions in one call, in list order (which is the order
// of applying at load), and declares them to an attached script engine when it compiles.
//
// TMVActionComponent is a list that owns the actions it works with: a subclass creates them
// (CreateActions), finds them again by InternalId (FindActions) and installs its own handlers
// as their internal handlers (AttachActions). Loaded() runs the three in that order.

#include "actions/scriptengine.h"

#include <QAction>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TCustomAbstractAction;
class TPrefsValues;

class TMVActionList : public QObject {
public:
  using TListLoadEvent = std::function<bool(TPrefsValues &gp)>;
  using TListSaveEvent = std::function<bool(TPrefsValues &gp)>;

  explicit TMVActionList(QObject *owner = nullptr);
  ~TMVActionList() override;

  TListLoadEvent OnLoadFromPrefs; // raised after the actions were loaded
  TListSaveEvent OnSaveToPrefs;   // raised after the actions were saved
  QList<QIcon> Images;            // the pictures that the actions' ImageIndex picks

  // Any command may be listed; only typed actions are loaded, saved, found and declared.
  // A typed action joins with its SetActionList, which calls this.
  void AddAction(QAction *action);
  void RemoveAction(QAction *action);
  QList<QAction *> Actions() const;

  // The first typed action, in list order, whose InternalId is `internalId` (case counts).
  TCustomAbstractAction *FindAction(const QString &internalId) const;
  // Loads every typed action that takes part in the preferences, then raises OnLoadFromPrefs.
  // A false answer of one of them makes the answer false and the others still load; an
  // exception ends the work where it was raised, unseen.
  bool LoadFromPrefs(TPrefsValues &gp);
  bool SaveToPrefs(TPrefsValues &gp);

  TPSScript *script() const { return m_script; }
  // Attaches a script engine (none: detaches, giving the engine its own compile handler back).
  void SetScript(TPSScript *engine);

private:
  void scriptCompiling(TPSScript &engine);
  void forgetScript();

  QList<QPointer<QAction>> m_actions;
  QPointer<TPSScript> m_script;
  std::function<void(TPSScript &)> m_savedCompile;
  QMetaObject::Connection m_scriptDestroyed;
};

// A component that is itself an action list and owns its actions. Subclasses override the
// three operations below and call Loaded() once they are built.
class TMVActionComponent : public TMVActionList {
public:
  explicit TMVActionComponent(QObject *owner = nullptr);

  // Creates the actions (the first time only), then finds them and attaches their handlers.
  void Loaded();

protected:
  // Install the component's handlers as its remembered actions' internal handlers.
  virtual void AttachActions() {}
  // Create the component's own actions, with NewAction.
  virtual void CreateActions() {}
  // Look each action up with FindAction and remember it (none when it is missing).
  virtual void FindActions() {}

  // A new action of class A that the component makes for itself: named and identified
  // `internalId`, category "internal", joined to this list.
  template <class A>
  A *NewAction(const QString &internalId) {
    auto *action = new A(internalId, this);
    action->SetName(internalId);
    return action;
  }

private:
  bool m_created = false;
};
