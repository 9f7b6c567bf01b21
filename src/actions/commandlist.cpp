/*
 * Creates commands as actions owned by the list, and keeps the shortcuts assigned to each apart
 * from those active on it, so that all can be switched off and later restored.
 */
#include "actions/commandlist.h"

QAction *TCommandList::Add(const QString &name, const QString &category, const QString &caption,
                           const QList<QKeySequence> &shortcuts, const QString &hint) {
  auto *action = new QAction(caption, this);
  action->setObjectName(name);
  action->setProperty("category", category);
  action->setShortcutContext(Qt::WindowShortcut);
  if (!hint.isEmpty()) {
    // Hints keep the program's "\r\n" line breaks; a tooltip shows plain "\n".
    action->setToolTip(QString(hint).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    action->setStatusTip(hint);
  }
  m_actions.append(action);
  SetShortcuts(action, shortcuts);
  return action;
}

QAction *TCommandList::Find(const QString &name) const {
  for (QAction *a : m_actions)
    if (a->objectName() == name)
      return a;
  // Names are not checked for duplicates in Add; the earliest added wins.
  return nullptr;
}

void TCommandList::SetShortcuts(QAction *action, const QList<QKeySequence> &shortcuts) {
  // Recorded even while suspended: Ctrl+L assigned then stays inactive until SetSuspended(false)
  // applies it from this map.
  m_shortcuts[action] = shortcuts;
  action->setShortcuts(m_suspended ? QList<QKeySequence>() : shortcuts);
}

void TCommandList::SetSuspended(bool suspended) {
  if (suspended == m_suspended)
    return;
  m_suspended = suspended;
  for (QAction *a : m_actions)
    a->setShortcuts(suspended ? QList<QKeySequence>() : m_shortcuts[a]);
}
