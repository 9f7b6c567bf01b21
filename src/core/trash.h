#pragma once
// Moving a local file into the desktop's trash, as the freedesktop.org trash specification
// describes it: the home trash for files on the home's own disk, else the trash at the top of
// the file's own disk. The file is only ever renamed there, never copied and deleted: a file
// that cannot go to the trash stays where it was.
//
// Names are the program's local names (localfile.h): a name that is not UTF-8 reaches the system
// with its own bytes, and a neighbour whose name reads the same on screen is never touched. A
// name too long to carry the ".trashinfo" suffix is shortened in the trash (the info file keeps
// the whole original path).

#include <QString>

// Moves `path` into the trash. On failure answers false and, when `reason` is given, why (in
// French); the file is then left as it was.
bool MoveToTrash(const QString &path, QString *reason = nullptr);

// The home trash, $XDG_DATA_HOME/Trash (its "files" and "info" folders are made when missing).
QString HomeTrashFolder();

// The rename that moves a file into the trash, renameat2(2) without replacing anything; a test
// puts another in its place to play a file system that does not know RENAME_NOREPLACE.
using TrashRenameFunction = int (*)(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags);
extern TrashRenameFunction TrashRename;
