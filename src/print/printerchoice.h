#pragma once
// The printer the page's setting chooses, held until CUPS has listed the printers and then handed to the print jobs.
//
// The printer box is filled once CUPS has answered (TPrinterList), off the user-interface thread;
// the printer setting, read meanwhile, waits for that answer. The choice itself needs no window
// and no printer: it is made through the callbacks, which the page connects to its print jobs.

#include <QString>
#include <QStringList>

#include <functional>

// The line of the printer box `items` that names the printer `name`, letter case ignored; -1
// for none.
int PrinterIndex(const QStringList &items, const QString &name);
// The printer a name chooses among `items`: the listed one, as the box spells it, or
// `defaultName` when none has that name.
QString ChosenPrinter(const QStringList &items, const QString &name, const QString &defaultName);

class TPrinterChoice {
public:
  // The printers are listed: the page fills its printer box, before anything waiting is chosen.
  std::function<void()> Listed;
  // Makes the system's default printer current; answers its name (empty without printer).
  std::function<QString()> ChooseDefault;
  // Makes the printer of that name current (the default one when none is listed by that name).
  std::function<void(const QString &name)> Choose;
  // The setting's default became known once the printers were listed: `name`; `apply`: the
  // setting takes it now, as no printer was saved.
  std::function<void(const QString &name, bool apply)> DefaultKnown;

  // CUPS has listed the printers.
  bool Known() const { return m_known; }
  // The setting's default: the default printer once the printers are known; until then empty,
  // and given by DefaultKnown when they are.
  QString Default();
  // The setting applied: the printer chosen at once when the printers are known, else once they are.
  void Apply(const QString &name);
  // The printers are known now: what waited is done. False when they were known already.
  bool SetKnown();

private:
  bool m_known = false;          // CUPS has answered
  bool m_pending = false;        // a setting waits: m_pendingName
  bool m_defaultPending = false; // the setting's default waits
  QString m_pendingName;
};
