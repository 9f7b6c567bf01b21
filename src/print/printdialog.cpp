#include "print/printdialog.h"

#include "print/printerlist.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace {

// Qt builds the page settings (paper, orientation, pages per sheet) in a window of their own
// inside the dialog, created when the user opens it or, at the latest, when the dialog is
// accepted. They are found by their class name: Qt does not publish them.
QWidget *PageSettingsIn(const QObject *root) {
  for (QWidget *w : root->findChildren<QWidget *>())
    if (qstrcmp(w->metaObject()->className(), "QPageSetupWidget") == 0)
      return w;
  return nullptr;
}

// What the page settings show, enough to tell whether the user changed any of them: the
// choice of every list (the unit list only changes how sizes are written) and every option.
QStringList ControlState(const QWidget *page) {
  QStringList state;
  for (const QWidget *w : page->findChildren<QWidget *>()) {
    if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
      if (combo->objectName() != QLatin1String("unitCombo"))
        state << combo->objectName() + QLatin1Char('=') + QString::number(combo->currentIndex());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && button->isCheckable()) {
      state << button->objectName() + QLatin1Char('=') + QLatin1Char(button->isChecked() ? '1' : '0');
    }
  }
  return state;
}

// The page settings as they looked when the user first saw them, kept on the settings widget
// itself: the dialog makes new ones when the user picks another printer.
constexpr char kFirstSeen[] = "tolvaneFirstSeen";

// Watches, while the dialog runs, for its page settings being shown to the user.
class PageSettingsWatch : public QObject {
public:
  explicit PageSettingsWatch(const QWidget *dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
  ~PageSettingsWatch() override { qApp->removeEventFilter(this); }
  PageSettingsWatch(const PageSettingsWatch &) = delete;
  PageSettingsWatch &operator=(const PageSettingsWatch &) = delete;

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto *window = static_cast<QWidget *>(watched);
      if (window->isWindow() && window != m_dialog && InsideDialog(window))
        if (QWidget *page = PageSettingsIn(window); page && !page->property(kFirstSeen).isValid())
          page->setProperty(kFirstSeen, ControlState(page));
    }
    return QObject::eventFilter(watched, event);
  }

private:
  bool InsideDialog(const QWidget *w) const {
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
      if (p == m_dialog)
        return true;
    return false;
  }

  const QWidget *m_dialog;
};

// True when the user changed the page settings of the dialog's current printer.
bool PageSettingsChanged(const QPrintDialog &dialog) {
  const QWidget *page = PageSettingsIn(&dialog);
  if (!page)
    return false;
  const QVariant seen = page->property(kFirstSeen);
  return seen.isValid() && seen.toStringList() != ControlState(page);
}

} // namespace

bool ExecPrintDialog(QPrinter &printer, QWidget *parent) {
  const QPageLayout before = printer.pageLayout();
  // The dialog lists the printers CUPS named last, rather than searching the network again
  // while the window waits.
  TPrinterList::Instance().Wait();
  std::optional<TKnownDestinations> known(std::in_place);
  QPrintDialog dialog(&printer, parent);
  known.reset();
  // No page range, selection or file output; the printer's properties (paper, orientation)
  // stay within reach, as behind a printer dialog's "Propriétés" button.
  dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
  const PageSettingsWatch watch(&dialog);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  if (!PageSettingsChanged(dialog)) {
    // The user left the page alone: the job's paper and orientation, on whichever printer
    // was chosen.
    printer.setPageSize(before.pageSize());
    printer.setPageOrientation(before.orientation());
  }
  return true;
}
