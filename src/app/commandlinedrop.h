#pragma once
// The files named on the program's command line, as a drop on its window would carry them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The files and folders named on the command line (what the menu entry and "Open with" pass),
// as a drop on the window carries them: local files, made absolute against `currentFolder`.
// `arguments` are the program's arguments without its own name, every one a name.
QList<QUrl> CommandLineDrop(const QStringList &arguments, const QString &currentFolder);
