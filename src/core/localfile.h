#pragma once
// Local file names and the opening of files we only read.
//
// On Linux a file name is a string of bytes, and not every name is valid UTF-8 (Latin-1 names
// from an old camera card or archive). Qt's own conversions turn each bad byte into U+FFFD, so
// two such names would become one. Here a name is decoded as UTF-8 where it is valid, and every
// byte of an invalid sequence becomes the lone surrogate U+DC80..U+DCFF of that byte (the way
// Python keeps such names); encoding gives the very bytes back. Every path the program found on
// disk must reach the system through EncodeLocalName (or the functions below), never through
// QFile's own name conversion.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QMimeData;

QString DecodeLocalName(QByteArrayView bytes);
QByteArray EncodeLocalName(const QString &name);

// A file URL whose path carries the file's own bytes (percent-encoded), for drags and the
// clipboard; QUrl::fromLocalFile would lose the bytes of a name that is not UTF-8.
QUrl LocalFileUrl(const QString &path);
// The local path a file URL names, its bytes kept; empty when the URL is not a local file.
QString LocalPathFromUrl(const QUrl &url);

// The local paths among `urls`, in their order; other URLs are skipped.
QStringList localFilesFromUrls(const QList<QUrl> &urls);
// The local files a drop or the clipboard carries: its URL list (text/uri-list) read as
// localFilesFromUrls does. Plain text is not taken for a list of files, even when it reads as
// one. No data gives no files.
QStringList localFilesFromMimeData(const QMimeData *data);

// Replaces the file `path` with `bytes` as a whole: the bytes go to a new file beside it, which
// takes the old one's place only once it is complete. On failure (a full disk included) the
// previous file stays as it was, no partial file is left, and `reason` (when given) says why,
// in French.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Why OpenRegularFile refused a file.
enum class TOpenRefusal { None, Missing, NotRegular, Unreadable, TooLarge };

// Opens `path` for reading when it names a regular file (a link to one counts) of at most
// `maxBytes` bytes. Pipes, sockets and device files are never opened in a way that can block,
// and never read. `file` is left closed on refusal.
TOpenRefusal OpenRegularFile(const QString &path, QFile &file, qint64 maxBytes);
