#pragma once
// What the program sets up before its first window: its names, its icon, its language (its own
// texts and Qt's for the standard dialogs), and the window font; and the files named on its
// command line.

#include <QList>
#include <QStringList>
#include <QUrl>

class QTranslator;

// Runs once the application object exists; `translator` (Qt's own texts, in the program's
// language) must live as long as it. The program's own translation, when it speaks another
// language than French, belongs to the application object.
void SetUpApplication(QTranslator &translator);

// The files and folders named on the command line (what the menu entry and "Open with" pass),
// as a drop on the window carries them: local files, made absolute against `currentFolder`.
// `arguments` are the program's arguments without its own name, every one a name.
QList<QUrl> CommandLineDrop(const QStringList &arguments, const QString &currentFolder);
