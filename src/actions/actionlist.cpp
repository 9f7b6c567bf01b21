/*
 * Holds commands through guarded pointers and walks a fresh copy of the live ones, so a deleted
 * action drops out of searches, loads and saves by itself. Membership is recorded on both sides,
 * in the list and in the typed action, and the two are kept in step. An attached engine gets a
 * compile handler that runs the engine's own one first, then registers the typed actions.
 */
#include "actions/actionlist.h"

#include "actions/scriptaction.h"
#include "actions/scriptengine.h"

TMVActionList::TMVActionList(QObject *owner) : QObject(owner) {}

TMVActionList::~TMVActionList() {
  // The handler installed in the engine captures this list, so it has to be taken out before the
  // list goes.
  SetScript(nullptr);
  // Actions outlive their list when their owner is another object: they forget it.
  for (const QPointer<QAction> &a : std::as_const(m_actions))
    if (auto *typed = dynamic_cast<TCustomAbstractAction *>(a.data()))
      typed->m_actionList = nullptr;
}

void TMVActionList::AddAction(QAction *action) {
  if (!action || m_actions.contains(action))
    return;
  // Listed before SetActionList runs, because that calls AddAction again: the second call finds
  // the action present and returns, which ends the recursion.
  m_actions.append(action);
  if (auto *typed = dynamic_cast<TCustomAbstractAction *>(action); typed && typed->ActionList() != this)
    typed->SetActionList(this);
}

void TMVActionList::RemoveAction(QAction *action) {
  m_actions.removeAll(action);
  // An action that already names another list is left alone, so moving it does not undo the new
  // membership.
  if (auto *typed = dynamic_cast<TCustomAbstractAction *>(action); typed && typed->ActionList() == this)
    typed->SetActionList(nullptr);
}

QList<QAction *> TMVActionList::Actions() const {
  QList<QAction *> actions;
  for (const QPointer<QAction> &a : m_actions)
    if (a)
      actions.append(a);
  return actions;
}

TCustomAbstractAction *TMVActionList::FindAction(const QString &internalId) const {
  for (QAction *a : Actions())
    if (auto *typed = dynamic_cast<TCustomAbstractAction *>(a); typed && typed->InternalId == internalId)
      return typed;
  return nullptr;
}

bool TMVActionList::LoadFromPrefs(TPrefsValues &gp) {
  bool result = true;
  try {
    // If the second of three actions answers false, the third still loads and the result is false;
    // if it throws, the third and OnLoadFromPrefs are skipped and the result stays as it was.
    for (QAction *a : Actions())
      if (auto *typed = dynamic_cast<TCustomAbstractAction *>(a); typed && typed->IncludePrefs)
        if (!typed->LoadFromPrefs(gp))
          result = false;
    if (OnLoadFromPrefs && !OnLoadFromPrefs(gp))
      result = false;
  } catch (...) {
    // What escaped ends the loading where it stood; the actions before it keep their values.
  }
  return result;
}

bool TMVActionList::SaveToPrefs(TPrefsValues &gp) {
  bool result = true;
  try {
    for (QAction *a : Actions())
      if (auto *typed = dynamic_cast<TCustomAbstractAction *>(a); typed && typed->IncludePrefs)
        if (!typed->SaveToPrefs(gp))
          result = false;
    if (OnSaveToPrefs && !OnSaveToPrefs(gp))
      result = false;
  } catch (...) {
    // As for loading: the rest is not saved.
  }
  return result;
}

void TMVActionList::SetScript(TPSScript *engine) {
  if (m_script) {
    QObject::disconnect(m_scriptDestroyed);
    if (!engine) {
      m_script->OnCompile = std::move(m_savedCompile);
      m_savedCompile = nullptr;
    }
  }
  m_script = engine;
  if (engine) {
    m_savedCompile = std::move(engine->OnCompile);
    engine->OnCompile = [this](TPSScript &sender) { scriptCompiling(sender); };
    m_scriptDestroyed = connect(engine, &QObject::destroyed, this, &TMVActionList::forgetScript);
  }
}

void TMVActionList::forgetScript() {
  // The engine is being destroyed, so its saved handler is dropped rather than given back.
  m_script = nullptr;
  m_savedCompile = nullptr;
}

void TMVActionList::scriptCompiling(TPSScript &engine) {
  if (m_savedCompile)
    m_savedCompile(engine);
  for (QAction *a : Actions())
    if (auto *typed = dynamic_cast<TCustomAbstractAction *>(a))
      typed->RegisterInScript(engine);
}

TMVActionComponent::TMVActionComponent(QObject *owner) : TMVActionList(owner) {}

void TMVActionComponent::Loaded() {
  if (!m_created) {
    // Set before CreateActions, so a nested Loaded() cannot create the actions twice.
    m_created = true;
    CreateActions();
  }
  FindActions();
  AttachActions();
}
