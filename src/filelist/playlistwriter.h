#pragma once
// Writing a playlist: the text file that lists the paths of the list, one per line, between a
// comment header (title and slogan) and a footer (count, order, date). It is written in UTF-16
// little-endian with a byte-order mark and CR LF after every line, and read back by the opening
// worker's playlist reader.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The file name a playlist saved as `name` gets: its extension replaced by ".txt", or ".txt"
// appended when it has none ("liste.doc" and "liste" both give "liste.txt"); a name ending in
// ".txt" in any letter case is kept as it is.
QString PlayListFileName(const QString &name);

// The count text of the footer: "Aucun fichier - tri ", "Un fichier - tri ", "n fichiers triés ".
QString PlayListCountText(qsizetype n);

// The line that names `path` in a playlist: the path itself whenever the reader takes that line
// back as exactly this one file, else kPlayListNamePrefix and the path's bytes, percent-encoded
// (playlistreader.h). The second form is for a path with a line break, blanks at either end,
// "*" or "?", a "#" first, or bytes that are not UTF-8 (which UTF-16 text cannot carry).
QString PlayListLine(const QString &path);

// The whole file, byte-order mark included, one PlayListLine per path. `now` is written in the user's long date and time
// formats.
QByteArray PlayListBytes(const QStringList &paths, const QString &titre, const QString &slogan,
                         const QString &sortDescription, const QDateTime &now);

// Replaces `fileName` with `bytes` as a whole: on failure the previous file stays as it was, no
// partial file is left, and `error` (when given) says why, in French.
bool WritePlayListFile(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);
