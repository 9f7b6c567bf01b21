#pragma once
// A list of plain commands: each is a QAction with a name, a category, a caption, a hint and
// its shortcuts. A suspended list ignores its shortcuts (while another page has the keyboard)
// and keeps every command's enabled state for when it comes back.

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <map>

class TCommandList : public QObject {
  Q_OBJECT
public:
  explicit TCommandList(QObject *parent = nullptr) : QObject(parent) {}

  QAction *Add(const QString &name, const QString &category, const QString &caption,
               const QList<QKeySequence> &shortcuts = {}, const QString &hint = QString());
  // The command called `name`, or none.
  QAction *Find(const QString &name) const;
  const QList<QAction *> &Actions() const { return m_actions; }

  // Gives a command new shortcuts; kept for later while the list is suspended.
  void SetShortcuts(QAction *action, const QList<QKeySequence> &shortcuts);

  bool Suspended() const { return m_suspended; }
  void SetSuspended(bool suspended);

private:
  QList<QAction *> m_actions;
  std::map<QAction *, QList<QKeySequence>> m_shortcuts;
  bool m_suspended = false;
};
