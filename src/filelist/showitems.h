#pragma once
// Showing a file in the desktop's file manager, selected in its folder: the freedesktop
// org.freedesktop.FileManager1.ShowItems call on the session bus, and the folder opened with
// the desktop's default handler when no file manager answers. The path travels as a file URL;
// no shell is involved.

#include <QString>

class QObject;

// Asks the file manager to show `path` and returns at once; the fallback runs when the call
// fails. `context` ends the wait for the answer when it is destroyed (none: the application).
void ShowItemInFileManager(const QString &path, QObject *context = nullptr);
