#pragma once
// Starting another program (the image editor) on its own, its arguments local names.
//
// Qt's QProcess converts arguments through the locale's codec, which turns the bytes of a name
// that is not UTF-8 into "?": the program would be handed another file, or a neighbour whose
// name really holds a "?". Here every argument reaches the program with its own bytes
// (EncodeLocalName), as one argument each; no shell reads them.

#include <QString>
#include <QStringList>

// Starts `program` (a path to an executable file) with `arguments`, detached: it outlives us
// and leaves no zombie. Answers false when it could not be started.
bool StartDetachedProgram(const QString &program, const QStringList &arguments);
