// Writing a playlist file.
#include "filelist/playlistwriter.h"

#include "core/localfile.h"
#include "filelist/fichier.h"
#include "filelist/playlistreader.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringEncoder>

namespace {

// Sixty-two characters in all; the leading "#" makes the playlist reader skip the line as a
// comment.
const QString kRule = QStringLiteral("#") + QString(61, QLatin1Char('-'));

// Whether the reader would take `path`, written as it is, for something else than that one file.
bool NeedsNameLine(const QString &path) {
  if (path.isEmpty())
    return false; // an empty line, as it always was: it names nothing either way
  if (TrimPlayListLine(path).size() != path.size() || path.startsWith(QLatin1Char('#')))
    return true;
  const qsizetype n = path.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = path.at(i).unicode();
    switch (c) {
      case u'\r':
      case u'\n':
      case u'\0':
      case u'\u2028':
      case u'*':
      case u'?': return true;
      default: break;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(path.at(i + 1).unicode())) {
      ++i;
      continue;
    }
    // A lone surrogate: the byte of a name that is not UTF-8.
    if (QChar::isSurrogate(c))
      return true;
  }
  return false;
}

} // namespace

QString PlayListLine(const QString &path) {
  if (!NeedsNameLine(path))
    return path;
  return QLatin1String(kPlayListNamePrefix) + QString::fromLatin1(EncodeLocalName(path).toPercentEncoding("/"));
}

QString PlayListFileName(const QString &name) {
  const QString ext = PathExtension(name);
  // "liste.TXT" is a playlist already; on Linux "liste.txt" would be another file beside it.
  if (ext.compare(QLatin1String(".txt"), Qt::CaseInsensitive) == 0)
    return name;
  return name.left(name.size() - ext.size()) + QStringLiteral(".txt");
}

// The sort order's description is appended directly, so each of the three texts ends with a space.
QString PlayListCountText(qsizetype n) {
  if (n == 0)
    return QStringLiteral("Aucun fichier - tri ");
  if (n == 1)
    return QStringLiteral("Un fichier - tri ");
  return QString::number(n) + QStringLiteral(" fichiers triés ");
}

QByteArray PlayListBytes(const QStringList &paths, const QString &titre, const QString &slogan,
                         const QString &sortDescription, const QDateTime &now) {
  const QString eol = QStringLiteral("\r\n");
  const QString indent = QStringLiteral("     ");
  qsizetype size = 1024 + titre.size() + slogan.size();
  for (const QString &path : paths)
    size += path.size() + indent.size() + eol.size();
  QString text;
  text.reserve(size);
  const auto line = [&text, &eol](const QString &s) {
    text += s;
    text += eol;
  };
  line(kRule);
  line(QStringLiteral("#"));
  line(QStringLiteral("#   ") + titre);
  line(QStringLiteral("#"));
  line(kRule);
  line(QStringLiteral("#"));
  line(QStringLiteral("#   ") + slogan);
  line(QStringLiteral("#"));
  line(kRule);
  line(QString());
  for (const QString &path : paths) {
    text += indent;
    text += PlayListLine(path);
    text += eol;
  }
  line(QString());
  line(kRule);
  line(QStringLiteral("# ") + PlayListCountText(paths.size()) + sortDescription);
  // The long time is hours, minutes and seconds: Qt's long time format adds the time zone.
  const QLocale locale = QLocale::system();
  line(QStringLiteral("# Fait le ") + locale.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ') +
       locale.toString(now.time(), QStringLiteral("HH:mm:ss")));

  QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  return encoder.encode(text);
}

bool WritePlayListFile(const QString &fileName, const QByteArray &bytes, QString *error) {
  QString reason;
  if (WriteFileAtomically(fileName, bytes, &reason))
    return true;
  if (error)
    *error = QCoreApplication::translate("PlayListWriter", "Impossible d'enregistrer la playlist \"%1\" :\n%2")
                 .arg(fileName, reason);
  return false;
}
