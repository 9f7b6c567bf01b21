#pragma once
// Message boxes that show their text as it is written. Qt reads a box's text as markup as soon
// as it looks like some, and the program's messages carry names from outside: a photo named
// "<u>x.jpg" would be shown as another name, underlined, in the very question about it. Boxes
// made in place set Qt::PlainText themselves.

#include <QMessageBox>

// As QMessageBox's static warning(), critical() and the others, with the text shown as plain
// text (line breaks as line breaks): the answer is the button chosen, Cancel when the box is
// closed without one.
QMessageBox::StandardButton PlainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
