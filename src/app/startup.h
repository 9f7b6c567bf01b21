#pragma once
// What the program sets up before its first window: its names, its icon, Qt's French texts for
// the standard dialogs, and the window font; and the files named on its command line.

#include <QList>
#include <QStringList>
#include <QUrl>

class QTranslator;

// Runs once the application object exists; `translator` must live as long as it.
void SetUpApplication(QTranslator &translator);

// The files and folders named on the command line (what the menu entry and "Open with" pass),
// as a drop on the window carries them: local files, made absolute against `currentFolder`.
// `arguments` are the program's arguments without its own name, every one a name.
QList<QUrl> CommandLineDrop(const QStringList &arguments, const QString &currentFolder);
