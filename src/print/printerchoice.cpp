/*
 * Default and Apply go straight to the callbacks once m_known is set; before that they only note
 * what was asked. SetKnown replays those notes a single time, with Listed first, then
 * DefaultKnown, then Choose. A callback left unset is skipped.
 */
#include "print/printerchoice.h"

#include <utility>

int PrinterIndex(const QStringList &items, const QString &name) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString ChosenPrinter(const QStringList &items, const QString &name, const QString &defaultName) {
  const int i = PrinterIndex(items, name);
  return i >= 0 ? items[i] : defaultName;
}

QString TPrinterChoice::Default() {
  if (!m_known) {
    m_defaultPending = true;
    return QString();
  }
  return ChooseDefault ? ChooseDefault() : QString();
}

void TPrinterChoice::Apply(const QString &name) {
  if (!m_known) {
    m_pendingName = name;
    m_pending = true;
    return;
  }
  if (Choose)
    Choose(name);
}

bool TPrinterChoice::SetKnown() {
  if (m_known)
    return false;
  // Set before Listed runs, so a Default or Apply made from inside that callback acts at once.
  m_known = true;
  if (Listed)
    Listed();
  const bool pending = std::exchange(m_pending, false);
  if (std::exchange(m_defaultPending, false)) {
    const QString name = ChooseDefault ? ChooseDefault() : QString();
    // No printer was saved: the setting takes the default printer, as it would have at once.
    const bool apply = pending && m_pendingName.isEmpty();
    if (DefaultKnown)
      DefaultKnown(name, apply);
    // ChooseDefault above already made that printer current: no Choose with an empty name.
    if (apply)
      return true;
  }
  if (pending && Choose)
    Choose(m_pendingName);
  return true;
}
