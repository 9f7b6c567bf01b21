/*
 * Runs a modal box with literal text and reduces its outcome to one button.
 */
#include "widgets/plainmessagebox.h"

QMessageBox::StandardButton PlainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  if (defaultButton != QMessageBox::NoButton)
    box.setDefaultButton(defaultButton);
  // Cancel can be the answer even when `buttons` does not offer it, so callers must expect it.
  if (box.exec() == -1)
    return QMessageBox::Cancel;
  return box.standardButton(box.clickedButton());
}
