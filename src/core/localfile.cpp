// Round-trip safe local file names, file URLs, the files a drop carries and opening only
// regular files.
#include "core/localfile.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QSaveFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte, for bytes 0x80..0xFF

// Length of the valid UTF-8 sequence at `p` (of `n` bytes), 0 when it is not one.
int ValidSequence(const unsigned char *p, qsizetype n, char32_t &code) {
  const unsigned char b = p[0];
  int length = 0;
  char32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, code = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, code = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, code = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (n < length)
    return 0;
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  // Overlong forms, encoded surrogates and code points past U+10FFFF are not valid UTF-8.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

void AppendUtf8(QByteArray &out, char32_t code) {
  if (code < 0x80) {
    out.append(char(code));
  } else if (code < 0x800) {
    out.append(char(0xC0 | (code >> 6)));
    out.append(char(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.append(char(0xE0 | (code >> 12)));
    out.append(char(0x80 | ((code >> 6) & 0x3F)));
    out.append(char(0x80 | (code & 0x3F)));
  } else {
    out.append(char(0xF0 | (code >> 18)));
    out.append(char(0x80 | ((code >> 12) & 0x3F)));
    out.append(char(0x80 | ((code >> 6) & 0x3F)));
    out.append(char(0x80 | (code & 0x3F)));
  }
}

} // namespace

QString DecodeLocalName(QByteArrayView bytes) {
  // Most names are ASCII: their characters are their bytes.
  const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
  if (std::all_of(begin, begin + bytes.size(), [](unsigned char b) { return b < 0x80; }))
    return QString::fromLatin1(bytes.data(), bytes.size());
  QString name;
  name.reserve(bytes.size());
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    if (p[i] < 0x80) {
      name.append(QChar(char16_t(p[i++])));
      continue;
    }
    char32_t code = 0;
    if (const int length = ValidSequence(p + i, n - i, code)) {
      if (code >= 0x10000) {
        name.append(QChar(QChar::highSurrogate(code)));
        name.append(QChar(QChar::lowSurrogate(code)));
      } else {
        name.append(QChar(char16_t(code)));
      }
      i += length;
    } else {
      name.append(QChar(char16_t(kEscapeBase + p[i++])));
    }
  }
  return name;
}

QByteArray EncodeLocalName(const QString &name) {
  QByteArray bytes;
  bytes.reserve(name.size() + 8);
  const qsizetype n = name.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t unit = name.at(i).unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
      AppendUtf8(bytes, QChar::surrogateToUcs4(unit, name.at(i + 1).unicode()));
      ++i;
    } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      bytes.append(char(unit - kEscapeBase));
    } else {
      AppendUtf8(bytes, unit);
    }
  }
  return bytes;
}

QUrl LocalFileUrl(const QString &path) {
  return QUrl::fromEncoded(QByteArray("file://") + EncodeLocalName(path).toPercentEncoding("/"));
}

QString LocalPathFromUrl(const QUrl &url) {
  if (!url.isLocalFile())
    return {};
  const QString host = url.host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
    return url.toLocalFile(); // a share's name, as Qt gives it
  }
  return DecodeLocalName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QStringList localFilesFromUrls(const QList<QUrl> &urls) {
  QStringList paths;
  for (const QUrl &url : urls)
    if (url.isLocalFile())
      paths.append(LocalPathFromUrl(url));
  return paths;
}

QStringList localFilesFromMimeData(const QMimeData *data) {
  if (!data || !data->hasUrls())
    return {};
  return localFilesFromUrls(data->urls());
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *reason) {
  // Unbuffered, so that a short write (a full disk) shows in write()'s count: through Qt's
  // buffer the last block is written by commit(), which does not see it fail, and a cut file
  // would take the old one's place.
  QSaveFile file(path);
  QString problem;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    problem = file.errorString();
  else if (file.write(bytes) != bytes.size())
    problem = QCoreApplication::translate("LocalFile", "écriture incomplète (disque plein ?)");
  else if (!file.commit())
    problem = file.errorString();
  if (problem.isEmpty())
    return true;
  file.cancelWriting();
  if (reason)
    *reason = problem;
  return false;
}

TOpenRefusal OpenRegularFile(const QString &path, QFile &file, qint64 maxBytes) {
  const QByteArray name = EncodeLocalName(path);
  // Looked at before it is opened, so that no device is ever opened; checked again on what was
  // opened, in case the name changed hands in between.
  struct stat before {};
  if (stat(name.constData(), &before) != 0)
    return TOpenRefusal::Missing;
  if (!S_ISREG(before.st_mode))
    return TOpenRefusal::NotRegular;
  const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return TOpenRefusal::Unreadable;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return TOpenRefusal::NotRegular;
  }
  if (opened.st_size > maxBytes) {
    close(fd);
    return TOpenRefusal::TooLarge;
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    close(fd);
    return TOpenRefusal::Unreadable;
  }
  return TOpenRefusal::None;
}
